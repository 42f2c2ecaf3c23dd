// Posting a sale's or purchase's journal inside the caller's update: the
// movements of its items (sale_purchase_item_moves.h), the document's own
// transaction (see sale_purchase_document_journal.h) under its number and
// memo with the card's and salesperson's period history, the automatic
// cost adjustments its layers call for, then the amount paid with it under
// the payment's number and memo. The memo texts pass to the journal and are emptied in
// the document. Failures mark the update for abort; the caller's EndUpdate
// rolls everything back.
#pragma once

#include <cstdint>

#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"

// purgeReplaced settles the layers of replaced lines that the posting did
// not carry over (a document written again over itself).
void SalePurchase_PostJournal(SalePurchaseDocument* document, std::int32_t documentId,
                              const TransactionCurrency& currency, bool purgeReplaced = false);

// A fresh journal header of the document: its date and year-end flag, the
// journal class and source kind, the memo (taken from the text, which is
// emptied) and the reference.
TransactionHeader* SalePurchase_NewJournalHeader(const SalePurchaseHeader& h, std::int32_t journalClass,
                                                 std::int32_t sourceKind, std::string* memo, const char* reference);
