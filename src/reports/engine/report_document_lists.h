// The record lists of the receivables and payables reports, built from the
// current report request. Cards come from filter slot 0 in its order, or
// else every card of the request's side (customers, or vendors for side 1)
// in name order; each card's sales or purchases are walked by status.
// - list 344: the open sales or purchases of each card (statuses 2 and 3,
//   and 4 with zero rows included), for cards with a balance unless zero
//   rows are included.
// - list 347: each card's sales or purchases of the statuses the choice
//   picks (7: orders and open documents) that pass the report's document
//   filters; reports 56 and 100 take their lines instead, and the orders
//   report (217) the lines of stocked items of its posted orders.
// - list 362: what each card owed at the report's from date: its sales or
//   purchases of statuses 2 to 4 dated on or before that date with a
//   balance left at that date (any, with zero rows included).
// - list 363: the sales of the statuses the choice picks, by status, that
//   pass the document filters and whose card is in slot 0.
// - list 408: the same sales whose referral source slot 5 takes.
// - lists 346 and 390: the item lines of the side's item-layout sales or
//   purchases of the statuses the choice picks whose item slot 0 takes and
//   whose amount lies in the amount range; list 390 takes activity lines of
//   documents that pass the document filters.
// - list 348: the item lines of orders, sales then purchases, of the item
//   and plain layouts.
// - list 438: the lines without a job on income and expense accounts of
//   the sales (second choice 0 or 1) and purchases (0 or 2) of the
//   statuses the choice picks, dated in the range, whose card slot 3 takes.
// - list 454: each card's sales or purchases of statuses 2 to 4 dated on
//   or before the from date with a balance left at that date.
//
// Lists 344 and 362 age as of the from date, which becomes the request's
// as-of date. A sale or purchase of a window kind the user may not see is left out;
// filter slot 9 takes the card's (or document's) currency.
#pragma once

#include <cstdint>

constexpr std::int16_t kOpenCardDocumentsList = 344;
constexpr std::int16_t kDocumentLinesByStatusList = 346;
constexpr std::int16_t kCardDocumentsList = 347;
constexpr std::int16_t kOrderLinesList = 348;
constexpr std::int16_t kAgedCardDocumentsList = 362;
constexpr std::int16_t kSalesByStatusList = 363;
constexpr std::int16_t kActivityLinesList = 390;
constexpr std::int16_t kSalesBySourceList = 408;
constexpr std::int16_t kProfitLinesOfDocumentsList = 438;
constexpr std::int16_t kCardDocumentsWithBalanceList = 454;

// Installs the builders of the lists above.
void RegisterReportDocumentLists();
