// The journal a sale or purchase builds for itself, before anything is
// written: the header lines on the receivable or payable (its subtotal,
// tax and freight), income or expense per account and job, taxes per
// code account, freight and a sale's cost of items. A purchased
// inventoried item's line goes to its asset account with the items bought;
// stock movements at locations and cost layers are not built here
// (sale_purchase_item_moves.h).
// The amount paid with the document builds a journal of its own.
//
// Signs follow the document: a positive amount credits (a sale's income),
// a negative one debits (a purchase's expense); each header line carries
// the absolute value on the other side.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/linked_accounts.h"
#include "objects/sale_purchase_document.h"
#include "objects/transaction_lines.h"

// Builds the lines of an invoice or bill, or of a purchase receiving items,
// into *lines (which must be empty); false, with nothing built, for a quote
// or an order that receives nothing, and when no line, tax or freight
// amount is left beyond the header lines. *subtotal receives the sum of the
// line amounts. A receiving document posts what its lines received, to
// the received-items account, with the cost taxes of those lines only.
// With saleCosts (per line, sale_purchase_item_moves.h), a sale also books
// the cost of its items: cost of sales debited per item and job, stock
// credited on the item's asset account with the items that leave.
bool SalePurchase_BuildDocumentLines(const SalePurchaseDocument& document, std::int32_t documentId,
                                     const LinkedAccountBlock& linked, TransactionLine** lines, double* subtotal,
                                     const std::vector<double>& saleCosts = {});

// The two lines of the amount paid with the document: the money on the
// payment account (linked 7 for a sale, 13 for a purchase) and, on the
// other side, an invoice's or bill's receivable or payable (slot 1, a
// payment) or an order's deposit account (linked 9 or 16, slot 2, a
// deposit), naming the card and the document. False, with nothing built,
// when nothing is paid or it rounds to 0.
bool SalePurchase_BuildPaymentLines(const SalePurchaseDocument& document, std::int32_t documentId,
                                    const LinkedAccountBlock& linked, TransactionLine** lines);
