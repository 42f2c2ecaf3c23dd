// The importer of sales (import kinds 10 to 14) and purchases (15 to 18)
// from delimited files. A transaction is a run of records up to a blank
// record or the file end; every record carries the transaction's header
// fields and one line. The transaction is checked record by record, then
// completed (defaults for the number, date, memo and terms, totals and
// taxes, a stock check for item sales, the payment made with it) and
// recorded through the sale and purchase recording, or refused whole.
//
// Design notes
// - Kinds and layouts: 10/15 service, 11/16 item, 12/17 professional,
//   13 time billing, 14/18 miscellaneous. Purchases hold their amounts and
//   quantities negated, as the purchase window does; the amount paid has
//   the opposite sign.
// - Fields read (codes of the shared field list): 1 and 2 card names, 77
//   card ID, 84 card record id, 3 to 6 ship-to lines, 7/8 number, 9 date,
//   10/11 card's reference, 14 line date, 15/16 description, 17/18
//   account, 19 item, 20 activity, 21 quantity, 22 hours, 23/24 price, 25
//   discount, 26/27 line total, 28 job, 29 comment, 30/31 journal memo,
//   32/33 salesperson, 34/35 promised date, 36 line tax code, 37/39/57 line
//   tax amounts (checked against the code), 40 freight, 41 freight tax
//   code, 45/46 status, 47/48 currency and rate, 49
//   to 53 terms, 55 tax-inclusive, 62 amount paid, 63 payment method, 73 category, 70
//   and 71 bank codes (checked), 79/80/83 received, billed and ordered
//   quantities, 81 location. The other codes are read and ignored.
// - Currencies: the file's currency must be the card's (a card quick-added
//   for the transaction takes it); without one the transaction takes the
//   card's, at the file's rate or the currency's own. Linked accounts,
//   the paying account and line accounts follow the currency.
// - Duplicates: a document number already used on the side, or a
//   reference the card already carries on another document of the side,
//   refuses the transaction; with duplicates allowed each is a warning.
// - Every division is guarded: a zero quantity, hours, price or a
//   discount of 100 leaves the value it would have changed alone.
// - The whole transaction, a card quick-added for it included, is written
//   in one update: a refused transaction leaves nothing behind.
// - Taxes are computed from the tax codes by the documents' own tax
//   calculation; typed tax amounts are checked against their code's type
//   and a code they do not fit is dropped.
// - Bank branch codes (code 70) take up to 7 digits or "-"; a longer text
//   of those is cut to 7 and kept with a warning.
#pragma once

#include <cstdint>

constexpr std::int32_t kFirstSaleImportKind = 10;
constexpr std::int32_t kLastSaleImportKind = 14;
constexpr std::int32_t kFirstPurchaseImportKind = 15;
constexpr std::int32_t kLastPurchaseImportKind = 18;

// Imports the transaction at the reader's position as a sale or purchase of
// the run's import kind; the record id of the document recorded, 0 when
// none was.
std::int32_t ImportSalesPurchases();
void ImportSalePurchaseRecord();
// The purchase rows (code 2) of the combined import, read in the columns
// of a service purchase (kind 15) that the combined import matched: one
// purchase runs to a blank row, a row of another code or the file end.
std::int32_t ImportCombinedPurchase();
constexpr std::int32_t kCombinedPurchaseKind = 15;
