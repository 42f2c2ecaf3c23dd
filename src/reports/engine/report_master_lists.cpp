// The card, item, job, inventory, location and audit reports' record lists
// (report_master_lists.h).
#include "reports/engine/report_master_lists.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/collation.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/card_updates.h"
#include "objects/document_line_amounts.h"
#include "objects/fiscal_periods.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/job_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/report_selection_tests.h"
#include "objects/restricted_kinds.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_lines.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/item_location_pairs.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kCardsByName = 2;
constexpr std::int16_t kCardsOfKind = 4;
constexpr std::int16_t kContactLogByCard = 2;
constexpr int kContactDate = 24;
constexpr int kContactSecondDate = 32;
constexpr std::int16_t kItemsByNumber = 2;
constexpr std::int16_t kItemsByName = 3;
constexpr std::int16_t kInventoriedByNumber = 8;
constexpr std::int16_t kInventoriedByName = 9;
constexpr std::int32_t kJobTreeReport = 49;
constexpr std::int16_t kAccountsByDetailWord = 5;
constexpr std::int16_t kRecordTypeFormYear = 38;
constexpr std::int16_t kFormYearsInOrder = 2;
constexpr int kFormYearWord = 40;
constexpr int kActivityChoiceWord = 500;
constexpr std::int16_t kCurrenciesByCode = 3;

constexpr std::int16_t kRecordTypeAudit = 40;
constexpr std::int16_t kAuditByDate = 2;
constexpr std::int16_t kAuditByUser = 3;
constexpr int kAuditDate = 16;
constexpr int kAuditUser = 24;
constexpr std::int16_t kFirstAuditKind = 212;
constexpr std::int16_t kLastAuditKind = 215;
constexpr std::int16_t kItemAuditKind = 221;
constexpr int kAuditItem = 68;
constexpr std::int16_t kComponentsOfItem = 2;
constexpr std::int16_t kItemsByAssetAccount = 12;
constexpr std::int32_t kItemLinesReport = 166;
constexpr std::int16_t kJournalByItem = 19;
constexpr std::uint32_t kUnlistedLine = 0x8000;

constexpr std::int16_t kRecordTypeItemLocation = 42;
constexpr std::int16_t kLocationsByCode = 2;
constexpr std::int16_t kItemLocationsByItem = 2;
constexpr int kItemLocationItem = 16;
constexpr int kItemLocationLocation = 20;
constexpr int kItemLocationQuantity = 24;
constexpr int kLocationFlags = 62;
constexpr std::int16_t kHistoryByOwnerAndYear = 2;
constexpr int kCardHistoryAmounts = 24;
constexpr int kItemHistoryCosts = 224;
constexpr std::int16_t kSoldItems = 4;
constexpr std::int16_t kBoughtItems = 6;
constexpr std::int32_t kItemPurchasesAnalysis = 9;
constexpr std::int16_t kCustomerCard = 15;
constexpr std::int16_t kVendorCard = 16;
constexpr std::int16_t kSaleKind = 22;
constexpr std::int16_t kDocumentsByKind = 3;
constexpr std::int16_t kDocumentsByCard = 4;
// The statuses of posted invoices and bills: open, closed and credits.
constexpr std::int16_t kFirstPostedStatus = 2;
constexpr std::int16_t kLastPostedStatus = 4;
// The catalogue number of the item list of locations, which list 349 serves
// with item and location pairs.
constexpr std::int32_t kItemLocationsReport = 39;

const ReportRequest& Request() { return CurrentReportRequest; }

bool AnyCustomListChosen() {
  const std::int32_t* entries = Request().customListEntries;
  return entries[0] != 0 || entries[1] != 0 || entries[2] != 0;
}

// The contact tests of the card list, each when asked: the card's newest
// contact-log entry is dated before the last-contact date (a card without
// entries fails), and one of its entries has a follow-up date on or before
// the limit.
bool CardContactsPass(std::int32_t card) {
  const ReportRequest& r = Request();
  if (r.extraDate1Set == 0 && r.extraDate2Set == 0) return true;
  DayNumber newest = 0;
  bool any = false, due = false;
  for (std::int32_t id : RecordIdsUnder(kRecordTypeContactLog, kContactLogByCard, &card, 4)) {
    const RecordImage entry(kRecordTypeContactLog, id);
    newest = std::max(newest, entry.Get<DayNumber>(kContactDate));
    any = true;
    const auto followUp = entry.Get<DayNumber>(kContactSecondDate);
    due = due || (followUp != 0 && followUp <= r.extraDate2);
  }
  if (r.extraDate1Set != 0 && (!any || newest >= r.extraDate1)) return false;
  return r.extraDate2Set == 0 || due;
}

// A card of the card list: the identifiers asked for, the custom-list
// entries chosen (only for a chosen card kind) and the contact tests.
bool ReportCardPasses(std::int32_t card) {
  const ReportRequest& r = Request();
  if (ReportHasIdentifierFilter(r.rangeCode.data()) && !CardHasIdentifiers(r.rangeCode.data(), card)) return false;
  if (r.reportMode > 0 && AnyCustomListChosen() && !CardMatchesCustomLists(card, r.customListEntries)) return false;
  return CardContactsPass(card);
}

// Cards of the kind the report's mode picks (the customise window's card
// kind pop-up): 0 every card, 1 to 4 customers to personal contacts.
void BuildReportCards(std::int16_t n) {
  std::int32_t choice = Request().reportMode;
  if (choice < 0 || choice > 4) choice = 0;
  std::vector<std::int32_t> cards = Request().filterSlots[0];
  if (cards.empty()) {
    const auto kind = static_cast<std::int16_t>(choice + 14);
    cards = choice == 0 ? RecordIdsUnder(kRecordTypeCard, kCardsByName, nullptr, 0)
                        : RecordIdsUnder(kRecordTypeCard, kCardsOfKind, &kind, 2);
  }
  for (std::int32_t id : cards) {
    const RecordImage card(kRecordTypeCard, id);
    if (card.Exists() && SlotAccepts(9, card.Get<std::int32_t>(card::kCurrency)) && ReportCardPasses(id)) {
      AppendToRecordList(n, id);
    }
  }
}

// Employees (from slot 0 when it holds any) with both tax references.
void BuildReportEmployees(std::int16_t n) {
  const std::int16_t kind = card::kEmployee;
  std::vector<std::int32_t> cards = Request().filterSlots[0];
  if (cards.empty()) cards = RecordIdsUnder(kRecordTypeCard, kCardsOfKind, &kind, 2);
  for (std::int32_t id : cards) {
    const RecordImage card(kRecordTypeCard, id);
    if (card.Kind() == card::kEmployee && card.Get<std::int32_t>(card::kTaxRef308) != 0 &&
        card.Get<std::int32_t>(card::kTaxRef312) != 0) {
      AppendToRecordList(n, id);
    }
  }
}

// The accounts whose detail word is 1, by classification and number.
void BuildDetailWordAccounts(std::int16_t n) {
  const std::int16_t detail = 1;
  for (std::int32_t id : RecordIdsUnder(kRecordTypeAccount, kAccountsByDetailWord, &detail, 2)) AppendToRecordList(n, id);
}

// The year-end form records newest first, each three times (one per copy);
// the newest is passed over while its word at 40 is 0.
void BuildFormRecords(std::int16_t n) {
  std::vector<std::int32_t> records = RecordIdsUnder(kRecordTypeFormYear, kFormYearsInOrder, nullptr, 0);
  std::reverse(records.begin(), records.end());
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i == 0 && RecordImage(kRecordTypeFormYear, records[i]).Get<std::int32_t>(kFormYearWord) == 0) continue;
    for (int copy = 0; copy < 3; ++copy) AppendToRecordList(n, records[i]);
  }
}

void BuildContactLog(std::int16_t n) {
  const ReportRequest& r = Request();
  std::vector<std::int32_t> cards = r.filterSlots[0];
  if (cards.empty()) cards = RecordIdsUnder(kRecordTypeCard, kCardsByName, nullptr, 0);
  for (std::int32_t card : cards) {
    std::vector<std::int32_t> entries = RecordIdsUnder(kRecordTypeContactLog, kContactLogByCard, &card, 4);
    std::reverse(entries.begin(), entries.end());
    for (std::int32_t id : entries) {
      const auto day = RecordImage(kRecordTypeContactLog, id).Get<DayNumber>(kContactDate);
      if (day >= r.fromDate && day <= r.toDate) AppendToRecordList(n, id);
    }
  }
}

// An item of the item reports: the request's pattern when it has one, and
// the custom-list entries chosen.
bool ReportItemPasses(std::int32_t item) {
  return ItemPassesPattern(item) && (!AnyCustomListChosen() || ItemMatchesCustomLists(item, Request().customListEntries));
}

bool ItemKindChosen(const RecordImage& item) {
  switch (Request().reportMode) {
    case 0: return item.Get<std::int16_t>(item::kBought) != 0;
    case 1: return item.Get<std::int16_t>(item::kSold) != 0;
    case 2: return item.Get<std::int16_t>(item::kInventoried) != 0;
    default: return true;
  }
}

void BuildReportItems(std::int16_t n) {
  const std::int16_t kind = kKindItemRecord;
  const std::int16_t index = Request().yearChoice == 1 ? kItemsByName : kItemsByNumber;
  for (std::int32_t id : RecordIdsUnder(kRecordTypeItem, index, &kind, 2)) {
    const RecordImage item(kRecordTypeItem, id);
    if (!SlotAccepts(0, id) || !SlotAccepts(2, item.Get<std::int32_t>(item::kPrimarySupplier))) continue;
    if (!ItemKindChosen(item) || !ReportItemPasses(id)) continue;
    const bool inventoried = item.Get<std::int16_t>(item::kInventoried) != 0;
    if (inventoried && Request().includeZeroRows == 0 && item.Get<double>(item::kOnHand) == 0) continue;
    AppendToRecordList(n, id);
  }
}

void BuildReportJobs(std::int16_t n) {
  if (Request().reportId == kJobTreeReport) {
    AppendJobTree(n, 0, false, false, nullptr);
    return;
  }
  for (std::int32_t id : RecordIdsUnder(kRecordTypeJob, job::kIndexNumber, nullptr, 0)) {
    const RecordImage record(kRecordTypeJob, id);
    if (record.Kind() == kKindCategory) continue;
    if (SlotAccepts(4, id) && SlotAccepts(1, record.Get<std::int32_t>(job::kCustomer))) AppendToRecordList(n, id);
  }
}

// Activities by number (by name with the second choice 1) that slot 0
// takes: any (choice 0), or those whose word at 500 is set (1) or clear (2).
void BuildReportActivities(std::int16_t n) {
  const std::int16_t kind = kKindActivityRecord;
  const std::int16_t index = Request().yearChoice == 1 ? kItemsByName : kItemsByNumber;
  for (std::int32_t id : RecordIdsUnder(kRecordTypeItem, index, &kind, 2)) {
    if (!SlotAccepts(0, id) || !ReportItemPasses(id)) continue;
    const bool set = RecordImage(kRecordTypeItem, id).Get<std::int16_t>(kActivityChoiceWord) != 0;
    const std::int32_t choice = Request().reportMode;
    if (choice == 0 || (choice == 1 && set) || (choice == 2 && !set)) AppendToRecordList(n, id);
  }
}

void BuildCurrencies(std::int16_t n) {
  for (std::int32_t id : RecordIdsUnder(kRecordTypeCurrency, kCurrenciesByCode, nullptr, 0)) AppendToRecordList(n, id);
}

// Sold items with a price (any price with zero rows included): the chosen
// ones sorted by number (by name, then number, with the second choice 1),
// else every one in that order.
void BuildPricedItems(std::int16_t n) {
  const bool byName = Request().yearChoice == 1;
  const std::vector<std::int32_t>& chosen = Request().filterSlots[0];
  const std::int16_t kind = kKindItemRecord;
  const std::vector<std::int32_t> items =
      chosen.empty() ? RecordIdsUnder(kRecordTypeItem, byName ? kItemsByName : kItemsByNumber, &kind, 2) : chosen;
  for (std::int32_t id : items) {
    const RecordImage item(kRecordTypeItem, id);
    if (!item.Exists() || item.Get<std::int16_t>(item::kSold) == 0 || !ReportItemPasses(id)) continue;
    if (Request().includeZeroRows != 0 || item.Get<double>(item::kBasePrice) != 0) AppendToRecordList(n, id);
  }
  if (chosen.empty()) return;
  if (byName) {
    SortListBy({2652, 2650}, kRecordTypeItem);
  } else {
    SortListBy({2650}, kRecordTypeItem);
  }
}

// Sorts items by number, or by name then number.
void SortItems(std::vector<std::int32_t>* items, bool byName) {
  std::stable_sort(items->begin(), items->end(), [byName](std::int32_t a, std::int32_t b) {
    const RecordImage x(kRecordTypeItem, a);
    const RecordImage y(kRecordTypeItem, b);
    if (byName) {
      const int names = CompareNoCase(x.Text(item::kName, item::kTextLength).c_str(), y.Text(item::kName, item::kTextLength).c_str());
      if (names != 0) return names < 0;
    }
    return CompareNoCase(x.Text(item::kNumber, item::kTextLength).c_str(), y.Text(item::kNumber, item::kTextLength).c_str()) < 0;
  });
}

// The item's quantity record at the location; 0 for none.
std::int32_t ItemLocationRecord(std::int32_t item, std::int32_t location) {
  for (std::int32_t id : RecordIdsUnder(kRecordTypeItemLocation, kItemLocationsByItem, &item, 4)) {
    if (RecordImage(kRecordTypeItemLocation, id).IdAt(kItemLocationLocation) == location) return id;
  }
  return 0;
}

// The components of the chosen items (sorted as list 354 sorts them), or of
// every inventoried item by number (by name with the second choice 1).
void BuildItemComponents(std::int16_t n) {
  const bool byName = Request().yearChoice == 1;
  std::vector<std::int32_t> items = Request().filterSlots[0];
  if (items.empty()) {
    const std::int16_t key[2] = {kKindItemRecord, 1};
    items = RecordIdsUnder(kRecordTypeItem, byName ? kInventoriedByName : kInventoriedByNumber, key, 4);
  } else {
    SortItems(&items, byName);
  }
  for (std::int32_t item : items) {
    for (std::int32_t id : RecordIdsUnder(kRecordTypeItemComponent, kComponentsOfItem, &item, 4)) AppendToRecordList(n, id);
  }
}

// Items in the order of their inventory asset account, of the accounts slot
// 0 takes; sorted by account number (by name with the second choice 1).
void BuildItemsByAssetAccount(std::int16_t n) {
  std::vector<std::int32_t> items;
  for (std::int32_t id = FirstRecordId(kRecordTypeItem, kItemsByAssetAccount); id != 0;
       id = NextRecordId(kRecordTypeItem, kItemsByAssetAccount)) {
    items.push_back(id);
  }
  for (std::int32_t id : items) {
    if (SlotAccepts(0, RecordImage(kRecordTypeItem, id).Get<std::int32_t>(item::kAssetAccount))) AppendToRecordList(n, id);
  }
  SortListBy({Request().yearChoice == 1 ? 26871 : 25776}, kRecordTypeItem);
}

std::vector<std::int32_t> ChosenInventoriedItems() {
  const std::int16_t key[2] = {kKindItemRecord, 1};
  const std::int16_t index = Request().yearChoice == 1 ? kInventoriedByName : kInventoriedByNumber;
  std::vector<std::int32_t> items;
  for (std::int32_t id : RecordIdsUnder(kRecordTypeItem, index, key, 4)) {
    if (ItemChosen(id)) items.push_back(id);
  }
  return items;
}

// The item's journal lines dated in the report's range, in the item index's
// order; with several currencies or a restricted journal kind, lines kept
// off the lists and lines of a restricted kind are passed over.
void AppendItemLinesInRange(std::int16_t n, std::int32_t item) {
  const bool screened = IsMultiCurrencyEnabled() || HasRestrictedKinds(kRecordTypeJournal);
  for (std::int32_t id : RecordIdsUnder(kRecordTypeJournal, kJournalByItem, &item, 4)) {
    const RecordImage line(kRecordTypeJournal, id);
    const std::uint32_t flags = line.Get<std::uint32_t>(journal::kFlags);
    if (!InReportDateRange(line.Get<DayNumber>(journal::kDate), (flags & journal::kYearEnd) != 0)) continue;
    if (screened && ((flags & kUnlistedLine) != 0 || IsKindRestricted(line.Get<std::int16_t>(journal::kSourceKind)))) {
      continue;
    }
    AppendToRecordList(n, id);
  }
}

// The chosen inventoried items; for the items register's report, their
// journal lines in the report's range instead, item by item.
void BuildInventoriedItems(std::int16_t n) {
  const bool lines = Request().reportId == kItemLinesReport;
  for (std::int32_t id : ChosenInventoriedItems()) {
    if (lines) AppendItemLinesInRange(n, id);
    else AppendToRecordList(n, id);
  }
}

// The audit event kinds the choice picks: 0 every kind, 1 to 4 one kind.
void AuditKindRange(std::int16_t* first, std::int16_t* last) {
  const std::int32_t choice = Request().reportMode;
  if (choice >= 1 && choice <= 4) {
    *first = *last = static_cast<std::int16_t>(kFirstAuditKind + choice - 1);
  } else if (choice == 0) {
    *first = kFirstAuditKind;
    *last = kLastAuditKind;
  } else {
    *first = *last = kLastAuditKind;
  }
}

// The audit entries of the kinds first to last dated in the range and of a
// user slot 8 takes, whose item (when itemTest) slot 0 takes: by user
// (second choice 1) or sorted by date, user, kind and text (by date alone
// with 2).
void AppendAuditEntries(std::int16_t n, std::int16_t first, std::int16_t last, bool itemTest) {
  const ReportRequest& r = Request();
  const bool byUser = r.yearChoice == 1;
  for (std::int32_t id : RecordIdsUnder(kRecordTypeAudit, byUser ? kAuditByUser : kAuditByDate, nullptr, 0)) {
    const RecordImage entry(kRecordTypeAudit, id);
    const auto day = entry.Get<DayNumber>(kAuditDate);
    if (day < r.fromDate || day > r.toDate || !SlotAccepts(8, entry.Get<std::int32_t>(kAuditUser))) continue;
    if (entry.Kind() < first || entry.Kind() > last) continue;
    if (!itemTest || SlotAccepts(0, entry.Get<std::int32_t>(kAuditItem))) AppendToRecordList(n, id);
  }
  if (byUser) return;
  if (r.yearChoice == 2) {
    SortListBy({21001}, kRecordTypeAudit);
  } else {
    SortListBy({21003, 1004, 21002, 21009, 21001}, kRecordTypeAudit);
  }
}

void BuildAuditEntries(std::int16_t n) {
  std::int16_t first = 0;
  std::int16_t last = 0;
  AuditKindRange(&first, &last);
  AppendAuditEntries(n, first, last, false);
}

void BuildItemAuditEntries(std::int16_t n) { AppendAuditEntries(n, kItemAuditKind, kItemAuditKind, true); }

void BuildLocations(std::int16_t n) {
  AppendLocations(n, false, false);
  const std::vector<std::int32_t> all(RecordListBlock(n), RecordListBlock(n) + RecordListCount(n));
  for (const std::int32_t id : all) {
    if (!SlotAccepts(10, id)) RemoveFromRecordList(n, id);
  }
}

void BuildItemLocationQuantities(std::int16_t n) {
  for (std::int32_t id : RecordIdsUnder(kRecordTypeItemLocation, kItemLocationsByItem, nullptr, 0)) {
    const RecordImage row(kRecordTypeItemLocation, id);
    if (row.Get<double>(kItemLocationQuantity) == 0) continue;
    if (SlotAccepts(0, row.Get<std::int32_t>(kItemLocationItem)) &&
        SlotAccepts(10, row.Get<std::int32_t>(kItemLocationLocation))) {
      AppendToRecordList(n, id);
    }
  }
  SortListBy({Request().yearChoice != 0 ? 27258 : 27257}, kRecordTypeItem);
}

// The items of list 352 (built afresh for the walk) each paired with the
// locations it has a quantity record at, or with every location when zero
// rows are included; the list holds the pairs' numbers in a new table.
void BuildItemLocationPairs(std::int16_t n) {
  ItemLocationPairs_Free();
  FreeRecordList(kReportItemsList);
  BuildRecordList(kReportItemsList);
  std::vector<std::int32_t> items;
  {
    const RecordListInUse hold(kReportItemsList);
    const std::int32_t* block = RecordListBlock(kReportItemsList);
    if (block != nullptr) items.assign(block, block + RecordListCount(kReportItemsList));
  }
  FreeRecordList(kReportItemsList);
  const std::vector<std::int32_t> locations = RecordIdsUnder(kRecordTypeLocation, kLocationsByCode, nullptr, 0);
  for (std::int32_t item : items) {
    if (Request().includeZeroRows != 0) {
      for (std::int32_t location : locations) ItemLocationPairs_Append(item, location);
      continue;
    }
    for (std::int32_t id : RecordIdsUnder(kRecordTypeItemLocation, kItemLocationsByItem, &item, 4))
      ItemLocationPairs_Append(item, RecordImage(kRecordTypeItemLocation, id).IdAt(kItemLocationLocation));
  }
  for (std::int32_t number = 1; number <= ItemLocationPairs_Count(); ++number) AppendToRecordList(n, number);
}

// The (item, location) pairs of the item list of locations: the chosen
// items (sorted by number, by name with the second choice 1) or every item
// in that order, each with the locations it has a quantity record at, or
// with every location when zero rows are included; location by location
// with the choice set, else item by item. Numbers 1..n of a new pair table.
void AppendItemsWithLocations(std::int16_t n) {
  ItemLocationPairs_Free();
  const bool byName = Request().yearChoice == 1;
  std::vector<std::int32_t> items = Request().filterSlots[0];
  if (items.empty()) {
    const std::int16_t kind = kKindItemRecord;
    items = RecordIdsUnder(kRecordTypeItem, byName ? kItemsByName : kItemsByNumber, &kind, 2);
  } else {
    SortItems(&items, byName);
  }
  const std::vector<std::int32_t> locations = RecordIdsUnder(kRecordTypeLocation, kLocationsByCode, nullptr, 0);
  const auto paired = [](std::int32_t item, std::int32_t location) {
    return Request().includeZeroRows != 0 || ItemLocationRecord(item, location) != 0;
  };
  if (Request().reportMode != 0) {
    for (std::int32_t location : locations) {
      for (std::int32_t item : items) {
        if (paired(item, location)) ItemLocationPairs_Append(item, location);
      }
    }
  } else {
    for (std::int32_t item : items) {
      for (std::int32_t location : locations) {
        if (paired(item, location)) ItemLocationPairs_Append(item, location);
      }
    }
  }
  for (std::int32_t number = 1; number <= ItemLocationPairs_Count(); ++number) AppendToRecordList(n, number);
}

// List 349: for the item list of locations, its pairs when the file has
// several locations, else the chosen items that hold stock, value or an
// order (any with zero rows included); for other reports the chosen items
// in their order, else the report's items as list 352 takes them.
void BuildItemsOrLocationPairs(std::int16_t n) {
  const ReportRequest& r = Request();
  if (r.reportId == kItemLocationsReport && HasSeveralLocations()) {
    AppendItemsWithLocations(n);
    return;
  }
  if (r.filterSlots[0].empty()) {
    BuildReportItems(n);
    return;
  }
  const bool locationReport = r.reportId == kItemLocationsReport;
  for (std::int32_t id : r.filterSlots[0]) {
    const RecordImage item(kRecordTypeItem, id);
    if (!item.Exists()) continue;
    if (locationReport && r.includeZeroRows == 0 && item.Get<double>(item::kOnOrderQuantity) == 0 &&
        item.Get<double>(item::kCommittedQuantity) == 0 && item.Get<double>(item::kOnHand) == 0) {
      continue;
    }
    AppendToRecordList(n, id);
  }
  if (!locationReport) return;
  if (r.yearChoice == 1) {
    SortListBy({2652, 2650}, kRecordTypeItem);
  } else {
    SortListBy({2650}, kRecordTypeItem);
  }
}

// The locations of the item-location table, by code, or by name with both
// choices set; those slot 10 takes and whose inactive mark is clear.
std::vector<std::int32_t> TableLocations() {
  std::vector<std::int32_t> locations = RecordIdsUnder(kRecordTypeLocation, kLocationsByCode, nullptr, 0);
  if (Request().reportMode != 0 && Request().yearChoice != 0) {
    std::stable_sort(locations.begin(), locations.end(), [](std::int32_t a, std::int32_t b) {
      return CompareNoCase(RecordImage(kRecordTypeLocation, a).Text(location::kName, location::kNameLength).c_str(),
                           RecordImage(kRecordTypeLocation, b).Text(location::kName, location::kNameLength).c_str()) < 0;
    });
  }
  std::erase_if(locations, [](std::int32_t id) {
    return !SlotAccepts(10, id) || (RecordImage(kRecordTypeLocation, id).Get<std::uint16_t>(kLocationFlags) & 1) != 0;
  });
  return locations;
}

// The inventoried items of the table that slot 0 takes, by number (by name
// with the second choice set).
std::vector<std::int32_t> TableItems() {
  const std::int16_t kind = kKindItemRecord;
  std::vector<std::int32_t> items =
      RecordIdsUnder(kRecordTypeItem, Request().yearChoice != 0 ? kItemsByName : kItemsByNumber, &kind, 2);
  std::erase_if(items, [](std::int32_t id) {
    return !SlotAccepts(0, id) || RecordImage(kRecordTypeItem, id).Get<std::int16_t>(item::kInventoried) == 0;
  });
  return items;
}

// List 351: with several locations, the numbers 1..n of a new table of the
// (item, location) pairs whose quantity is not zero (any with zero rows
// included): location by location with the choice set, else item by item;
// with one location, the report's items as list 352 takes them.
void BuildItemLocationTable(std::int16_t n) {
  if (!HasSeveralLocations()) {
    BuildReportItems(n);
    return;
  }
  ItemLocationPairs_Free();
  const std::vector<std::int32_t> items = TableItems();
  const std::vector<std::int32_t> locations = TableLocations();
  const auto row = [n](std::int32_t item, std::int32_t location) {
    const std::int32_t record = ItemLocationRecord(item, location);
    const double quantity =
        record == 0 ? 0 : RecordImage(kRecordTypeItemLocation, record).Get<double>(kItemLocationQuantity);
    if (RoundToDecimals(3, quantity) != 0 || Request().includeZeroRows != 0)
      AppendToRecordList(n, ItemLocationPairs_Append(item, location));
  };
  if (Request().reportMode != 0) {
    for (std::int32_t location : locations) {
      for (std::int32_t item : items) row(item, location);
    }
  } else {
    for (std::int32_t item : items) {
      for (std::int32_t location : locations) row(item, location);
    }
  }
}

// The fiscal year columns of a sales or purchases analysis: the chosen year
// alone for an odd analysis kind; for an even one the years from the
// chosen one to the current one (or on to a later chosen year).
std::vector<std::int32_t> AnalysisYearColumns() {
  const ReportRequest& r = Request();
  if (r.variant % 2 != 0) return {r.fiscalYear};
  std::vector<std::int32_t> columns;
  const std::int32_t first = std::min(r.fiscalYear, 1);
  const std::int32_t last = std::max(r.fiscalYear, 1);
  for (std::int32_t y = first; y <= last; ++y) columns.push_back(y);
  return columns;
}

// The history record of a kind (card history, item sales or purchases),
// its owner and a year column; 0 for none.
std::int32_t HistoryOfColumn(std::int16_t recordType, std::int16_t kind, std::int32_t owner, std::int32_t column) {
  const auto year = static_cast<std::int16_t>(GetCurrentFiscalYear() + column - 1);
  std::uint8_t key[8];
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &owner, 4);
  std::memcpy(key + 6, &year, 2);
  return FindRecordId(recordType, kHistoryByOwnerAndYear, key, sizeof key, kRelationEqual);
}

// The sum of the thirteen period amounts from the offset over the chosen
// periods.
double ChosenPeriodsSum(const RecordImage& history, int offset) {
  const ReportRequest& r = Request();
  double sum = 0;
  for (std::int32_t p = std::max(1, r.firstPeriod); p <= std::min(13, r.lastPeriod); ++p)
    sum += history.Get<double>(offset + 8 * (p - 1));
  return sum;
}

// Whether one of the chosen periods' amounts from the offset is not zero.
bool AnyChosenPeriodHolds(const RecordImage& history, int offset) {
  const ReportRequest& r = Request();
  for (std::int32_t p = std::max(1, r.firstPeriod); p <= std::min(13, r.lastPeriod); ++p) {
    if (RoundToDecimals(2, history.Get<double>(offset + 8 * (p - 1))) != 0) return true;
  }
  return false;
}

// Whether one chosen period of a year column of the item's history holds
// a figure in the array at the offset.
bool ItemHistoryHoldsInAPeriod(std::int16_t historyKind, std::int32_t item, int offset) {
  for (std::int32_t column : AnalysisYearColumns()) {
    const RecordImage history(kRecordTypeHistory, HistoryOfColumn(kRecordTypeHistory, historyKind, item, column));
    if (history.Exists() && AnyChosenPeriodHolds(history, offset)) return true;
  }
  return false;
}

// The amounts a card's history holds for its posted sales or purchases of
// one period of a year whose date the test takes: a customer's sales, a
// vendor's purchases (negated, as its history holds them), an employee's
// sales as salesperson.
template <typename DateTest>
double CardDocumentsOfPeriod(std::int16_t cardKind, std::int32_t card, std::int32_t year, std::int32_t period,
                             DateTest taken) {
  double sum = 0;
  for (std::int16_t status = kFirstPostedStatus; status <= kLastPostedStatus; ++status) {
    std::vector<std::int32_t> documents;
    if (cardKind == kCustomerCard || cardKind == kVendorCard) {
      std::uint8_t key[6];
      std::memcpy(key, &card, 4);
      std::memcpy(key + 4, &status, 2);
      documents = RecordIdsUnder(kRecordTypeDocument, kDocumentsByCard, key, sizeof key);
    } else {
      const std::int16_t key[2] = {kSaleKind, status};
      documents = RecordIdsUnder(kRecordTypeDocument, kDocumentsByKind, key, sizeof key);
    }
    for (std::int32_t id : documents) {
      const RecordImage document(kRecordTypeDocument, id);
      if (document.Get<std::int16_t>(sale::kYearIndex) != year || document.Get<std::int16_t>(sale::kPeriod) != period) continue;
      if (cardKind != kCustomerCard && cardKind != kVendorCard && document.IdAt(sale::kSalesperson) != card) continue;
      if (!taken(document.Get<DayNumber>(sale::kDate))) continue;
      const double amount = document.Get<double>(sale::kSubtotal);
      sum += cardKind == kVendorCard ? -amount : amount;
    }
  }
  return sum;
}

// What a year column's first and last chosen periods hold for documents
// dated outside the request's dates (a period cut by the from or the to
// date).
// A year column's first and last chosen periods, and whether the request's
// from date cuts the first (early) and its to date the last (late).
struct ColumnEdges {
  std::int16_t year;
  std::int16_t first;
  std::int16_t last;
  bool early;
  bool late;
};

ColumnEdges EdgesOfColumn(std::int32_t column) {
  const ReportRequest& r = Request();
  ColumnEdges e{static_cast<std::int16_t>(column), static_cast<std::int16_t>(std::max(1, r.firstPeriod)),
                static_cast<std::int16_t>(std::min(13, r.lastPeriod)), false, false};
  DayNumber start = 0;
  DayNumber end = 0;
  std::int32_t isPeriod13 = 0;
  FiscalPeriodToDate(e.first, e.year, true, &start, &isPeriod13);
  FiscalPeriodToDate(e.last, e.year, false, &end, &isPeriod13);
  e.early = r.fromDate != 0 && start < r.fromDate;
  e.late = r.toDate != 0 && end > r.toDate;
  return e;
}

double CardDocumentsOutsideDates(std::int16_t cardKind, std::int32_t card, std::int32_t column) {
  const ReportRequest& r = Request();
  const ColumnEdges e = EdgesOfColumn(column);
  double outside = 0;
  if (e.early)
    outside += CardDocumentsOfPeriod(cardKind, card, e.year, e.first, [&](DayNumber day) { return day < r.fromDate; });
  if (e.late)
    outside += CardDocumentsOfPeriod(cardKind, card, e.year, e.last, [&](DayNumber day) { return day > r.toDate; });
  return outside;
}

// Whether the card's history holds an amount in a year column: one chosen
// period with the periods flag, else the chosen periods' sum less what
// documents outside the request's dates brought into its first and last.
bool CardHistoryHoldsAmount(std::int16_t cardKind, std::int32_t card) {
  for (std::int32_t column : AnalysisYearColumns()) {
    const RecordImage history(card_history::kRecordType,
                              HistoryOfColumn(card_history::kRecordType, card_history::kKind, card, column));
    if (!history.Exists()) continue;
    if (Request().usePeriods != 0) {
      if (AnyChosenPeriodHolds(history, kCardHistoryAmounts)) return true;
      continue;
    }
    const double sum = ChosenPeriodsSum(history, kCardHistoryAmounts) - CardDocumentsOutsideDates(cardKind, card, column);
    if (RoundToDecimals(2, sum) != 0) return true;
  }
  return false;
}

// The posted sales (purchases for the purchases analysis) of a year column
// that its first and last chosen periods hold but the request's dates leave
// out: those of the first period dated before the from date and those of
// the last dated after the to date.
std::vector<std::int32_t> DocumentsOutsideDates(std::int16_t documentKind, std::int32_t column) {
  const ReportRequest& r = Request();
  const auto [year, first, last, early, late] = EdgesOfColumn(column);
  std::vector<std::int32_t> outside;
  if (!early && !late) return outside;
  for (std::int16_t status = kFirstPostedStatus; status <= kLastPostedStatus; ++status) {
    const std::int16_t key[2] = {documentKind, status};
    for (std::int32_t id : RecordIdsUnder(kRecordTypeDocument, kDocumentsByKind, key, sizeof key)) {
      const RecordImage document(kRecordTypeDocument, id);
      if (document.Get<std::int16_t>(sale::kYearIndex) != year) continue;
      const std::int16_t period = document.Get<std::int16_t>(sale::kPeriod);
      const DayNumber date = document.Get<DayNumber>(sale::kDate);
      if ((early && period == first && date < r.fromDate) || (late && period == last && date > r.toDate)) {
        outside.push_back(id);
      }
    }
  }
  return outside;
}

// The documents outside the dates of each year column of the analysis.
struct ColumnDocuments {
  std::int32_t column;
  std::vector<std::int32_t> outside;
};

// Whether the item's history of a year column holds an amount or a
// quantity once the item's lines on the documents outside the dates are
// taken out as the history took them in: amounts in local currency, both
// negated on the purchases side.
bool ItemHistoryHoldsAmountInDates(std::int16_t historyKind, std::int32_t item,
                                   const std::vector<ColumnDocuments>& columns) {
  const double side = historyKind == kHistoryPurchases ? -1 : 1;
  for (const ColumnDocuments& c : columns) {
    const RecordImage history(kRecordTypeHistory, HistoryOfColumn(kRecordTypeHistory, historyKind, item, c.column));
    if (!history.Exists()) continue;
    double amount = ChosenPeriodsSum(history, item_history::kAmounts);
    double units = ChosenPeriodsSum(history, item_history::kUnits);
    for (std::int32_t document : c.outside) {
      double takenAmount = 0;
      double takenUnits = 0;
      SubtractLineAmountsOfKey(&takenAmount, nullptr, &takenUnits, document, item);
      amount += side * takenAmount;
      units += side * takenUnits;
    }
    if (RoundToDecimals(2, amount) != 0 || RoundToDecimals(3, units) != 0) return true;
  }
  return false;
}

// The analyses whose cards are filtered by the currency of slot 9.
bool WantsCurrencyFilter() {
  const std::int32_t report = Request().reportId;
  return !Request().filterSlots[9].empty() && IsMultiCurrencyEnabled() &&
         (report == 25 || report == 26 || report == 64);
}

// Whether a card of list 345 passes the request's identifiers and, unless
// the report or the request leaves them aside, its custom lists.
bool AnalysisCardPasses(std::int32_t card) {
  const ReportRequest& r = Request();
  if (ReportHasIdentifierFilter(r.rangeCode.data()) && !CardHasIdentifiers(r.rangeCode.data(), card)) return false;
  const bool customLists = AnyCustomListChosen() && r.reportId != 23 && r.reportId != 24 && r.reportId != 65 &&
                           r.customFieldsOff == 0;
  return !customLists || CardMatchesCustomLists(card, r.customListEntries);
}

// List 345: the cards or items of a sales or purchases analysis (the
// analysis kind in the variant) with history in its years and periods.
void BuildCardsOrItemsWithHistory(std::int16_t n) {
  const ReportRequest& r = Request();
  const std::int32_t kind = r.variant;
  const std::int32_t group = (kind - 1) / 2;
  const bool cards = group != 0 && kind != kItemPurchasesAnalysis;
  std::vector<std::int32_t> ids = r.filterSlots[0];
  const auto cardKind = static_cast<std::int16_t>(group + 14);
  if (ids.empty() && cards) {
    ids = RecordIdsUnder(kRecordTypeCard, kCardsOfKind, &cardKind, 2);
  } else if (ids.empty()) {
    const std::int16_t key[2] = {kKindItemRecord, 1};
    ids = RecordIdsUnder(kRecordTypeItem, kind == kItemPurchasesAnalysis ? kBoughtItems : kSoldItems, key, 4);
  }
  const std::int16_t itemHistory = kind == kItemPurchasesAnalysis ? kHistoryPurchases : kHistorySales;
  const int chosenArray = r.reportMode == 1 ? item_history::kUnits : r.reportMode == 2 ? kItemHistoryCosts : item_history::kAmounts;
  std::vector<ColumnDocuments> columns;
  if (!cards && r.includeZeroRows == 0 && r.usePeriods == 0) {
    const std::int16_t documentKind = kind == kItemPurchasesAnalysis ? kKindPurchase : kSaleKind;
    for (std::int32_t column : AnalysisYearColumns()) columns.push_back({column, DocumentsOutsideDates(documentKind, column)});
  }
  const bool currencyFilter = cards && WantsCurrencyFilter();
  for (std::int32_t id : ids) {
    const RecordImage record(cards ? kRecordTypeCard : kRecordTypeItem, id);
    if (!record.Exists()) continue;
    if (cards ? !AnalysisCardPasses(id) : AnyCustomListChosen() && !ItemMatchesCustomLists(id, r.customListEntries))
      continue;
    if (currencyFilter && !SlotAccepts(9, record.Get<std::int32_t>(card::kCurrency))) continue;
    bool kept = r.includeZeroRows != 0;
    if (!kept && cards) {
      kept = CardHistoryHoldsAmount(cardKind, id);
    } else if (!kept) {
      kept = r.usePeriods != 0 ? ItemHistoryHoldsInAPeriod(itemHistory, id, chosenArray)
                               : ItemHistoryHoldsAmountInDates(itemHistory, id, columns);
    }
    if (kept) AppendToRecordList(n, id);
  }
}

}  // namespace

void RegisterReportMasterLists() {
  SetRecordListCase(kReportCardsList, BuildReportCards);
  SetRecordListCase(kReportContactLogList, BuildContactLog);
  SetRecordListCase(kDetailWordAccountsList, BuildDetailWordAccounts);
  SetRecordListCase(kReportEmployeesList, BuildReportEmployees);
  SetRecordListCase(kFormRecordsList, BuildFormRecords);
  SetRecordListCase(kReportItemsList, BuildReportItems);
  SetRecordListCase(kReportJobsList, BuildReportJobs);
  SetRecordListCase(kInventoriedItemsList, BuildInventoriedItems);
  SetRecordListCase(kReportActivitiesList, BuildReportActivities);
  SetRecordListCase(kReportCurrenciesList, BuildCurrencies);
  SetRecordListCase(kAuditEntriesList, BuildAuditEntries);
  SetRecordListCase(kItemAuditEntriesList, BuildItemAuditEntries);
  SetRecordListCase(kPricedItemsList, BuildPricedItems);
  SetRecordListCase(kPricedItemsList2, BuildPricedItems);
  SetRecordListCase(kItemComponentsList, BuildItemComponents);
  SetRecordListCase(kItemsByAssetAccountList, BuildItemsByAssetAccount);
  SetRecordListCase(kReportLocationsList, BuildLocations);
  SetRecordListCase(kItemLocationQuantitiesList, BuildItemLocationQuantities);
  SetRecordListCase(kItemLocationPairsReportList, BuildItemLocationPairs);
  SetRecordListCase(kItemsOrLocationPairsList, BuildItemsOrLocationPairs);
  SetRecordListCase(kItemLocationTableList, BuildItemLocationTable);
  SetRecordListCase(kCardsOrItemsWithHistoryList, BuildCardsOrItemsWithHistory);
}
