// The checks every path runs before it records a sale or purchase, inside
// its update: the document must name what it refers to (number, card,
// salesperson, list entries, tax codes, items, locations, activities,
// accounts, jobs), its linked accounts must be set, a change must not
// leave item quantities or values inconsistent (inventory_projection.h),
// and the user answers the questions that come first (an empty document,
// a stored record changed meanwhile, a past date, a card on hold, a credit
// limit exceeded). A number left at the automatic text is drawn here and
// given back when a later check refuses; the payment recorded with the
// document is prepared last (payment_with_document.h).
//
// Numbers: a document number holds at most 8 characters; a longer one is
// refused here, so the number checked is the number stored.
#pragma once

#include "objects/sale_purchase_document.h"
#include "trade/record_check_options.h"

// True when recording may go on; on false the failure flag is set, which
// aborts the caller's update. A window caller is told of a bad reference
// through a check of its window kind (the window then shows the field).
// The document may change: a line's default location, a purchase's receipt
// code, its number and its payment texts.
bool SalePurchase_CheckBeforeRecord(SalePurchaseDocument* document, const RecordCheckOptions& options);
