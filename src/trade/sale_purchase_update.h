// Recording a stored sale or purchase again over itself: the document
// record keeps its id; what the old state recorded is taken back
// (sale_purchase_reversal.h), the record's fields are rewritten from the
// document, and its lines are written and posted again, the cost layers of
// the replaced lines carried over to the new ones. An order with a deposit
// that has become an invoice moves the deposit onto the invoice. Runs
// inside the caller's update; the document changes as a new one does when
// it is written (sale_purchase_saving.h), so a caller that may abort
// records from a copy (SalePurchase_RecordChange).
#pragma once

#include <cstdint>

#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"

// statusValue is the status an uninvoiced document takes (0 quote, 1 order);
// recordMode is the recording window's mode (2 a changeable stored
// transaction, 5 a stored quote or order). Gives the id.
std::int32_t SalePurchase_Update(std::int32_t documentId, SalePurchaseDocument* document, std::int16_t statusValue,
                                 std::int32_t recordMode, const TransactionCurrency& currency);
