// The record lists of the card, item, job, inventory, location and audit
// reports, built from the current report request (report_list_filters.h
// says which request words the lists read):
// - list 342: cards of the kind the report mode picks (0 every card, 1 to 4
//   customers, vendors, employees, personal), from slot 0 when it is set;
//   slot 9 takes the card's currency. A card must carry the identifiers
//   asked for, be on the chosen custom-list entries (for a chosen kind),
//   have its last contact before the last-contact date and a follow-up
//   due by the follow-up date, each when asked.
// - list 374: the accounts whose detail word is 1, by classification and
//   number.
// - list 384: the employees (of slot 0 when it holds any) with both tax
//   references.
// - list 452: the year-end form records newest first, each three times;
//   the newest is passed over while its word at 40 is 0.
// - list 350: each card's contact log entries dated in the range, newest
//   first; cards from slot 0 or every card by name.
// - list 352: items by number (by name with the second choice 1) that
//   slot 0 and slot 2 (the primary supplier) take and that are bought
//   (choice 0), sold (1), inventoried (2) or any (3); an inventoried item
//   without stock only with zero rows included. This list, 391, 354 and
//   355 keep only the items the request's pattern matches (when it has
//   one) and those on its chosen custom-list entries.
// - list 353: jobs (not categories) by number that slot 4 takes, whose
//   customer slot 1 takes; report 49 lists the job tree instead.
// - list 391: activities by number (by name with the second choice 1)
//   that slot 0 takes: any (choice 0), or those whose word at 500 is set
//   (1) or clear (2).
// - list 399: every currency by name, then code (currency index 3).
// - lists 354 and 355: sold items with a price (any price with zero rows
//   included): the chosen ones sorted by number (by name, then number, with
//   the second choice 1), else every one in that order.
// - list 360: the build components of the chosen items in that order, or of
//   every inventoried item by number (by name with the second choice 1).
// - list 421: the inventoried items that slot 0 takes, by number (by name
//   with the second choice 1); for report 166 each item's journal lines
//   dated in the range instead.
// - list 422: the items whose inventory asset account slot 0 takes, sorted
//   by that account's number (name with the second choice 1).
// - list 449: audit log entries of the event kinds the choice picks, dated
//   in the range and of a user slot 8 takes: by user (second choice 1) or
//   sorted by date, user, kind and text (by date alone with 2).
// - list 465: the audit entries of item changes, as list 449 takes them,
//   whose item slot 0 takes.
// - list 459: every location that slot 10 takes.
// - list 464: item-location quantities that are not zero, of items slot 0
//   takes at locations slot 10 takes, sorted by item number (by name with a
//   second choice).
// - list 469: the numbers 1..n of a new table of (item, location) pairs:
//   each item of list 352 with every location it has a quantity record at,
//   in the record's order, or with every location by code when zero rows
//   are included.
// - list 349: for report 39 (items by location) in a file of several
//   locations, the numbers 1..n of a new pair table: the chosen items (or
//   every item) by number (name with the second choice 1), each with the
//   locations it has a quantity record at (every location with zero rows
//   included), location by location with the choice set; with one location
//   the chosen items holding stock, an order or a commitment, sorted. Other
//   reports: the chosen items in slot order, else list 352's items.
// - list 351: in a file of several locations, the numbers 1..n of a new
//   pair table of the inventoried items slot 0 takes at the locations slot
//   10 takes (inactive ones left out) whose quantity there is not zero (any
//   with zero rows included), item by item, or location by location with
//   the choice set (locations by name when the second choice is set too);
//   with one location, list 352's items.
// - list 345: the cards or items of a sales or purchases analysis whose
//   history holds an amount in the request's periods of its year columns.
//   The analysis kind (the variant) k chooses: 1 and 2 items' sales, 3 and 4
//   customers, 5 and 6 vendors, 7 and 8 employees, 9 items' purchases; an
//   odd kind takes the chosen fiscal year, an even one every year from it to
//   the current one. Cards of the kind (slot 0's when it holds any) by
//   name; items sold (bought for 9) by number. A card keeps when a year's
//   period sum is not zero; an item when its amounts or quantities are not.
//   Each sum is held to the request's dates: what the invoices or bills of
//   the first and last periods dated outside them brought in is taken out
//   (an item's lines as its history took them: amounts in local currency,
//   purchases negated). With the periods flag any single period counts,
//   for items in the array the choice names (0 amounts, 1 quantities, 2
//   costs), and the dates do not. With zero rows every one is taken. The
//   card analyses 25, 26 and 64 keep only cards of slot 9's currencies
//   while multiple currencies are on.
#pragma once

#include <cstdint>

constexpr std::int16_t kReportCardsList = 342;
constexpr std::int16_t kReportContactLogList = 350;
constexpr std::int16_t kReportItemsList = 352;
constexpr std::int16_t kReportJobsList = 353;
constexpr std::int16_t kDetailWordAccountsList = 374;
constexpr std::int16_t kReportEmployeesList = 384;
constexpr std::int16_t kFormRecordsList = 452;
constexpr std::int16_t kPricedItemsList = 354;
constexpr std::int16_t kPricedItemsList2 = 355;
constexpr std::int16_t kItemComponentsList = 360;
constexpr std::int16_t kReportActivitiesList = 391;
constexpr std::int16_t kReportCurrenciesList = 399;
constexpr std::int16_t kInventoriedItemsList = 421;
constexpr std::int16_t kItemsByAssetAccountList = 422;
constexpr std::int16_t kAuditEntriesList = 449;
constexpr std::int16_t kItemAuditEntriesList = 465;
constexpr std::int16_t kReportLocationsList = 459;
constexpr std::int16_t kItemLocationQuantitiesList = 464;
constexpr std::int16_t kItemLocationPairsReportList = 469;
constexpr std::int16_t kItemsOrLocationPairsList = 349;
constexpr std::int16_t kItemLocationTableList = 351;
constexpr std::int16_t kCardsOrItemsWithHistoryList = 345;

// Installs the builders of the lists above.
void RegisterReportMasterLists();
