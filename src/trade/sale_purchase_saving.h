// Writing a new sale or purchase into the company file inside the caller's
// update: its document record with texts, terms and currency, one record
// per line, its stored tax summary and, for every stage but the quote, its
// journal. The document is changed as it is written (texts handed over,
// line record ids renumbered, the receipt code stored), so a caller that
// may abort records from a copy (sale_purchase_recording.h).
//
// With company preference 731 (sales) or 732 (purchases) on, the card's
// contact log notes each document recorded with its number and total.
// An order's item lines join the items' committed or on-order quantities;
// an invoice, bill or receiving document moves its items as it posts. A
// conversion of received items (written by splitting off receipts) is
// refused by SalePurchase_CanSave before anything is written.
#pragma once

#include <cstdint>

#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"

// Whether the document is one this recording can write.
bool SalePurchase_CanSave(const SalePurchaseDocument& document);
// Writes the new document and gives its record id; a failing step sets
// the error flag and marks the update for abort.
std::int32_t SalePurchase_Save(SalePurchaseDocument* document, const TransactionCurrency& currency);
// Writes the line records of a document whose record exists, then posts it
// unless it is a quote; purgeReplaced settles the cost layers of the lines
// the new ones replaced once the posting has carried them over.
void SalePurchase_SaveLines(SalePurchaseDocument* document, std::int32_t documentId,
                            const TransactionCurrency& currency, bool purgeReplaced = false);
// Keeps the card's largest amount and last transaction date after posting.
void SalePurchase_UpdateCardStatistics(std::int32_t documentId);
