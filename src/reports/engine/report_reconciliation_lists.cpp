// The receivables and payables reconciliation list
// (report_reconciliation_lists.h).
#include "reports/engine/report_reconciliation_lists.h"

#include <cstring>
#include <vector>

#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "ledger/account_period_balances.h"
#include "objects/item_as_of_date.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "reports/engine/report_list_filters.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/record_image.h"
#include "reports/fields/payroll_line_fields.h"
#include "reports/fields/report_currency_amounts.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kDocumentsBySideStatus = 3;
constexpr std::int16_t kJournalByAccountPeriod = 5;
constexpr std::int16_t kJournalByItem = 19;
constexpr std::int16_t kItemsByAssetAccount = 12;
constexpr int kItemAssetAccount = 96;
constexpr std::uint32_t kUnlistedLine = 0x8000;
constexpr std::uint32_t kCardLineKindMask = 0xC;
constexpr std::uint32_t kCardLineKind = 0x4;
// Window kinds whose lines never explain a difference here.
constexpr std::int16_t kExcludedWindows[] = {8, 9};

const ReportRequest& Request() { return CurrentReportRequest; }

std::int16_t SideKind() { return static_cast<std::int16_t>(Request().ledgerSide == 1 ? 23 : 22); }

bool DatedByFromDate(DayNumber day, bool yearEnd) {
  const ReportRequest& r = Request();
  return FiscalDateAfter(day, yearEnd ? 1 : 0, r.fromDate, r.fromAdjustment) == 0;
}

// What the side's open sales or purchases (statuses 2 to 4) dated by the
// from date still owed on that date, in the stored sign.
double OpenDocumentsTotal() {
  const std::int16_t kind = SideKind();
  double total = 0;
  for (std::int16_t status = 2; status <= 4; ++status) {
    std::uint8_t key[4];
    std::memcpy(key, &kind, 2);
    std::memcpy(key + 2, &status, 2);
    std::vector<std::int32_t> ids;
    for (std::int32_t id = FindRecordId(kRecordTypeDocument, kDocumentsBySideStatus, key, 4, kRelationEqual); id != 0;
         id = NextMatchingRecordId(kRecordTypeDocument, kDocumentsBySideStatus, key, 4, kRelationEqual)) {
      ids.push_back(id);
    }
    for (std::int32_t id : ids) {
      const RecordImage document(kRecordTypeDocument, id);
      if (DatedByFromDate(document.Get<DayNumber>(sale::kDate),
                          (document.Get<std::uint32_t>(sale::kFlags) & sale::kFlagYearEnd) != 0)) {
        total = RoundToDecimals(2, total + DocumentBalanceAsOf(id));
      }
    }
  }
  return total;
}

// A card line whose document is a sale or purchase of the report's side
// explains itself; so does every line of a window kind left out here.
bool ExplainsItself(const RecordImage& line) {
  const auto window = line.Get<std::int16_t>(journal::kSourceKind);
  for (std::int16_t excluded : kExcludedWindows) {
    if (window == excluded) return true;
  }
  const std::uint32_t flags = line.Get<std::uint32_t>(journal::kFlags);
  if (line.IdAt(journal::kBalanceCard) == 0 || (flags & kCardLineKindMask) != kCardLineKind) return false;
  const RecordImage document(kRecordTypeDocument, line.IdAt(journal::kDocument));
  return !document.Exists() || document.Kind() == SideKind();
}

bool LineCarriesItem(const RecordImage& line) { return line.IdAt(journal::kItem) != 0; }

constexpr std::int16_t kCategoriesByAccount = 3;
constexpr std::int16_t kPayrollSetupWindow = 98;
constexpr std::int32_t kListSortField = 25205;

// A payroll line, a line of the payroll set-up window or a line already
// listed (two accounts' walks never meet, one account is walked once).
bool ExplainedByPayroll(const RecordImage& line) {
  if (line.IdAt(journal::kPayrollCategory) != 0) return true;
  if (line.Get<std::int16_t>(journal::kSourceKind) == kPayrollSetupWindow) return true;
  const std::int32_t* listed = RecordListBlock(kPayrollAccountExceptionsList);
  const std::int32_t count = RecordListCount(kPayrollAccountExceptionsList);
  for (std::int32_t i = 0; listed != nullptr && i < count; ++i) {
    if (listed[i] == line.Id()) return true;
  }
  return false;
}

// The account's lines dated by the from date that the test does not
// explain.
void AppendUnexplainedLines(std::int16_t n, std::int32_t account, bool (*explains)(const RecordImage&)) {
  const bool restricted = HasRestrictedKinds(kRecordTypeJournal);
  std::vector<std::int32_t> lines;
  const auto* key = reinterpret_cast<const std::uint8_t*>(&account);
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, 4, kRelationEqual)) {
    lines.push_back(id);
  }
  for (std::int32_t id : lines) {
    const RecordImage line(kRecordTypeJournal, id);
    const std::uint32_t flags = line.Get<std::uint32_t>(journal::kFlags);
    if (!DatedByFromDate(line.Get<DayNumber>(journal::kDate), (flags & journal::kYearEnd) != 0)) break;
    if ((flags & kUnlistedLine) != 0) continue;
    if (restricted && IsKindRestricted(line.Get<std::int16_t>(journal::kSourceKind))) continue;
    if (!explains(line)) AppendToRecordList(n, id);
  }
}

// The lines of the item (item index) dated by the from date that post to
// another account than its asset account.
void AppendOtherItemLines(std::int16_t n, std::int32_t account, std::int32_t item) {
  std::vector<std::int32_t> lines;
  const auto* key = reinterpret_cast<const std::uint8_t*>(&item);
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByItem, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeJournal, kJournalByItem, key, 4, kRelationEqual)) {
    lines.push_back(id);
  }
  for (std::int32_t id : lines) {
    const RecordImage line(kRecordTypeJournal, id);
    if (!DatedByFromDate(line.Get<DayNumber>(journal::kDate),
                         (line.Get<std::uint32_t>(journal::kFlags) & journal::kYearEnd) != 0)) {
      break;
    }
    if (line.IdAt(journal::kAccount) != account) AppendToRecordList(n, id);
  }
}

// For each inventory asset account whose balance at the from date differs
// from the value of its items then: its lines that carry no item and the
// lines of its first item that post elsewhere, or its negated id.
void BuildItemAccountExceptions(std::int16_t n) {
  const ReportRequest& r = Request();
  std::vector<std::int32_t> items;
  for (std::int32_t id = FirstRecordId(kRecordTypeItem, kItemsByAssetAccount); id != 0;
       id = NextRecordId(kRecordTypeItem, kItemsByAssetAccount)) {
    items.push_back(id);
  }
  for (std::size_t first = 0; first < items.size();) {
    const std::int32_t account = RecordImage(kRecordTypeItem, items[first]).IdAt(kItemAssetAccount);
    std::size_t end = first;
    double value = 0;
    for (; end < items.size() && RecordImage(kRecordTypeItem, items[end]).IdAt(kItemAssetAccount) == account; ++end)
      value = RoundToDecimals(2, value + ItemValueAsOf(items[end], r.fromDate, r.fromAdjustment != 0));
    if (account != 0 && RoundToDecimals(2, GetAccountPeriodBalance(account, r.fromDate, r.fromAdjustment)) != value) {
      const std::int32_t before = RecordListCount(n);
      AppendUnexplainedLines(n, account, LineCarriesItem);
      AppendOtherItemLines(n, account, items[first]);
      if (RecordListCount(n) == before) AppendToRecordList(n, -account);
    }
    first = end;
  }
  SortListBy({r.yearChoice == 1 ? 25349 : 25205}, kRecordTypeItem);
}

// The accounts of the payroll categories in account order, each once.
std::vector<std::int32_t> PayrollCategoryAccounts() {
  std::vector<std::int32_t> accounts;
  for (std::int32_t id = FirstRecordId(kRecordTypePayrollCategory, kCategoriesByAccount); id != 0;
       id = NextRecordId(kRecordTypePayrollCategory, kCategoriesByAccount)) {
    const std::int32_t account = RecordImage(kRecordTypePayrollCategory, id).IdAt(payroll_category::kFirstAccount);
    if (accounts.empty() || accounts.back() != account) accounts.push_back(account);
  }
  return accounts;
}

void BuildPayrollAccountExceptions(std::int16_t n) {
  const ReportRequest& r = Request();
  for (std::int32_t account : PayrollCategoryAccounts()) {
    if (account == 0) continue;
    const double balance = RoundToDecimals(2, GetAccountPeriodBalance(account, r.fromDate, r.fromAdjustment));
    if (balance == Account_PayrollLiabilityTotal(account)) continue;
    const std::int32_t before = RecordListCount(n);
    AppendUnexplainedLines(n, account, ExplainedByPayroll);
    if (RecordListCount(n) == before) AppendToRecordList(n, -account);
  }
  SortListBy({kListSortField}, kRecordTypeJournal);
}

void BuildControlAccountExceptions(std::int16_t n) {
  const std::int32_t account = GetLinkedAccount(Request().ledgerSide == 1 ? kPayablesRole : kReceivablesRole, 0);
  if (account == 0) return;
  const double balance =
      RoundToDecimals(2, GetAccountPeriodBalance(account, Request().fromDate, Request().fromAdjustment));
  if (balance == OpenDocumentsTotal()) return;
  AppendUnexplainedLines(n, account, ExplainsItself);
  if (RecordListCount(n) == 0) AppendToRecordList(n, -1);
}

}  // namespace

void RegisterReportReconciliationLists() {
  SetRecordListCase(kControlAccountExceptionsList, BuildControlAccountExceptions);
  SetRecordListCase(kItemAccountExceptionsList, BuildItemAccountExceptions);
  SetRecordListCase(kPayrollAccountExceptionsList, BuildPayrollAccountExceptions);
}
