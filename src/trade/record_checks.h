// The checks every path runs before it records a sale or purchase, inside
// its update: the document must name what it refers to (number, card,
// salesperson, list entries, tax codes, items, locations, activities,
// accounts, jobs), its linked accounts must be set, a change must not
// leave item quantities or values inconsistent (inventory_projection.h),
// and the user answers the questions that come first (an empty document,
// a stored record changed meanwhile, a past date, a card on hold, a credit
// limit exceeded), and a changed sale of items whose journal lies in a
// closed fiscal year is refused. A number left at the automatic text is drawn here and
// given back when a later check refuses; a number the window proposed that
// another user's sale took meanwhile becomes the next free one, and a typed
// number a stored sale carries is asked about when the side checks
// duplicates. The payment recorded with the document is prepared last
// (payment_with_document.h).
//
// Numbers: a document number holds at most 8 characters; a longer one is
// refused here, so the number checked is the number stored.
#pragma once

#include "objects/sale_purchase_document.h"
#include "trade/record_check_options.h"

// What a bad reference reported to a window names: the window shows its
// message and puts the editor on the field, or on the line, at fault.
enum RecordCheckFault : std::int32_t {
  kFaultNone = 0,
  kFaultCard,         // the card is gone or is not a customer (vendor)
  kFaultSalesperson,  // the salesperson is gone or is not an employee
  kFaultListEntry,    // a ship-via, payment-method or referral entry is gone
  kFaultTimeBilling,  // time billing is not available
  kFaultTaxSummary,   // a tax code of the summary changed its type or became consolidated
  kFaultTaxCode,      // the document's or the freight's tax code
  kFaultItem,         // a line's item is gone, not sold (bought) or not inventoried at a location
  kFaultLocation,     // a line's location is gone or may not be sold from
  kFaultActivity,     // a line's activity is gone or not sold
  kFaultAccount,      // a line's account is gone, a header or of another currency
  kFaultJob,          // a line's job is gone or a header
  kFaultLineTaxCode,  // a line's tax code
};
struct RecordCheckReport {
  RecordCheckFault fault = kFaultNone;
  std::int32_t line = -1;  // the line at fault, -1 for the header
};
// The last check's report to a window; kFaultNone when it reported none.
const RecordCheckReport& SalePurchase_LastCheckReport();

// True when recording may go on; on false the failure flag is set, which
// aborts the caller's update. A window caller is told of a bad reference
// through a check of its window kind (the window then shows the field).
// The document may change: a line's default location, a purchase's receipt
// code, its number and its payment texts.
bool SalePurchase_CheckBeforeRecord(SalePurchaseDocument* document, const RecordCheckOptions& options);
