// The record lists of the sales tax reports, built from the current report
// request:
// - list 375: the journal lines of sales, purchases and money entries that
//   carry a tax record of the request's current tax code, newest first per
//   journal (sales, then purchases, then money received and paid); the tax
//   summary builds it once per code. The second choice picks the side: 0
//   money received, 1 money paid, 2 both.
// - list 361: the tax records of sales and purchases of the codes slot 0
//   holds, in slot order (report 112 and an empty slot: every code by
//   code), but those of consolidated codes; their sale or purchase posted,
//   of the side the choice takes (1 purchases, 2 and report 107 both, else
//   sales) and a window the user may open, dated in the range, in a
//   currency slot 9 takes; with identifiers asked or slot 1 set, its card
//   in slot 1 (but for report 112) carrying the identifiers.
// - list 405: the tax codes of the type that the choice picks (0: every
//   code), from filter slot 0 when it holds codes.
// - list 414: tax records whose stored tax is not taxable amount x rate, on
//   the sales side, or the purchases side when the fifth choice is 1.
// - lists 415 and 416: the tax records of the request's period range whose
//   tax account is chosen; the request's dates become the period range's.
// - list 458: those tax records, then each of their tax accounts' journal
//   lines in the range as negated ids, each line once.
// - list 410: the lines of general journal and money entries dated in the
//   range, of the sales, purchases and general journals the request takes,
//   whose tax code is an exception against their account's code.
// - list 411: for the sales and purchases the request takes, of the statuses
//   the choice picks, dated in the range and passing the document filters:
//   the document as its negated id when its freight tax code is an
//   exception against the card's freight code (and it has freight, unless
//   zero rows are included), then its lines whose code is an exception
//   against the code of the account they post to, or (the tax-code word
//   set) the card's code when the card's rules, else the item's code of the
//   side. The amount range bounds the freight and each line's amount.
// The exception rule is the second choice: 1 records without a tax code,
// any other non-zero value records whose code differs from the expected
// one, 0 both.
#pragma once

#include <cstdint>

constexpr std::int16_t kTaxLinesOfCodeList = 375;
constexpr std::int16_t kTaxCodesOfTypeList = 405;
constexpr std::int16_t kWrongTaxAmountList = 414;
constexpr std::int16_t kTaxRecordsOfPeriodsList = 415;
constexpr std::int16_t kTaxRecordsOfPeriodsList2 = 416;
constexpr std::int16_t kTaxRecordsWithLinesList = 458;
constexpr std::int16_t kTaxExceptionLinesList = 410;
constexpr std::int16_t kTaxExceptionDocumentsList = 411;
constexpr std::int16_t kTaxReportList = 361;

// Installs the builders of the lists above.
void RegisterReportTaxLists();
