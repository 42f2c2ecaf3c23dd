// Drill-down fields (drill_down_fields.h).
#include "reports/fields/drill_down_fields.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "analysis/todo_list_entries.h"
#include "core/dates.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/change_rules.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "inventory/items_register.h"
#include "ledger/account_budgets_window.h"
#include "ledger/transaction_search.h"
#include "objects/fiscal_periods.h"
#include "objects/reversal.h"
#include "objects/transaction_lines.h"
#include "objects/window_kinds.h"
#include "windows/event_queues.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kAccountWindowKind = 16;
constexpr std::int16_t kFindTransactionsKind = 57;
constexpr std::int16_t kAccountPeriodKind = 228;
constexpr std::int32_t kBalanceSheetBudgetsReport = 84;
constexpr std::int16_t kReceivablesAnalysisKind = 52;
constexpr std::int16_t kItemWindowKind = 34;
constexpr std::int16_t kActivityWindowKind = 153;
constexpr std::int16_t kItemKindItem = 8;
constexpr std::int16_t kItemKindActivity = 57;
// Entry windows that open on their sale or purchase instead of a journal line.
constexpr std::int16_t kDocumentWindowKinds[] = {8, 9, 26, 27};
constexpr std::int16_t kNoSourceKind = -1;
// Statement rows that stand for no account: ids above this one.
constexpr std::int32_t kLastAccountRowId = 0x7FFFFFF8;
constexpr std::int32_t kLastSpecialRowTested = 0x7FFFFFFD;
// Reports over the Items Register's dates.
constexpr std::int32_t kItemsRegisterReport = 166;
constexpr std::int32_t kItemMonthReports[] = {165, 167};
// The find-transactions search that opens on the account tab with the dates
// handed to it.
constexpr std::int32_t kSearchAccountsWithDates = -1;
// Row sources whose rows are allocations, and the report listing them.
constexpr std::int32_t kCategoryRows = 5;
constexpr std::int32_t kJobRows = 6;
constexpr std::int32_t kAllocationReport = 376;
// The report numbers of the statements whose account rows drill into the
// find-transactions window over their dates.
constexpr std::int32_t kTrialBalanceReport = 1;
constexpr std::int32_t kBalanceSheetReport = 5;
constexpr std::int32_t kYearToDateReport = 31;
constexpr std::int32_t kToTodayReport = 59;
constexpr std::int32_t kYearToPeriodReport = 77;
constexpr std::int32_t kPeriodRangeReports[] = {6, 8, 9, 10, 12, 62, 63, 77};
constexpr std::int16_t kLastRegularPeriod = 12;
constexpr std::int16_t kListUpdateQueue = 3;

DayNumber FirstOfMonth(DayNumber day) {
  DateRec date{};
  DayNumberToDateRec(day, &date);
  return DayNumberOf(date.year, date.month, 1);
}

void PutFlag(char* out, bool value) { out[0] = value ? 1 : 0; }

void PutShort(char* out, std::int32_t value) {
  const auto v = static_cast<std::int16_t>(value);
  std::memcpy(out, &v, 2);
}

void PutLong(char* out, std::int32_t value) { std::memcpy(out, &value, 4); }

// The text a caller left in a value buffer, bounded by the buffer.
sys::CString BufferText(const char* out) {
  return sys::CString(std::string(out, strnlen(out, kReportValueSize - 1)).c_str());
}

bool RecordExists(std::int16_t recordType, std::int32_t id) {
  if (id <= 0 || UseRecord(recordType, id) == nullptr) return false;
  ReleaseRecord(recordType, id);
  return true;
}

bool OpensOnDocument(std::int16_t sourceKind) {
  for (std::int16_t kind : kDocumentWindowKinds) {
    if (kind == sourceKind) return true;
  }
  return false;
}

// The source window kind of a journal line; -1 for a line that is missing
// or was not entered through a window.
std::int16_t LineSourceKind(std::int32_t lineId) {
  if (lineId <= 0) return kNoSourceKind;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return kNoSourceKind;
  const auto kind = GetField<std::int16_t>(r, journal::kSourceKind);
  ReleaseRecord(kRecordTypeJournal, lineId);
  return kind;
}

// The last day of a period (1 to 13, others taken as the nearest) of a
// fiscal year.
DayNumber PeriodEnd(std::int32_t period, std::int32_t yearIndex) {
  DayNumber day = 0;
  std::int32_t isPeriod13 = 0;
  FiscalPeriodToDate(static_cast<std::int16_t>(std::clamp(period, 1, 13)), static_cast<std::int16_t>(yearIndex), false, &day, &isPeriod13);
  return day;
}

bool IsPeriodRangeReport(std::int32_t report) {
  for (std::int32_t i : kPeriodRangeReports) {
    if (i == report) return true;
  }
  return false;
}

// The find-transactions window opens next on the account tab searching
// from start to end.
void SearchAccountsBetween(DayNumber start, DayNumber end) {
  FindCriteria.requestedType = kSearchAccountsWithDates;
  SetFindFromDate(start, 0);
  SetFindToDate(end, 0);
}

// The dates an account row of a statement searches, by its report number;
// false for a statement that sets none.
bool StatementSearchDates(DayNumber* start, DayNumber* end) {
  const ReportRequest& r = CurrentReportRequest;
  const DayNumber yearStart = GetFiscalYearStartDate(1);
  const DayNumber yearEnd = PeriodEnd(kLastRegularPeriod, 1);
  const std::int32_t report = r.reportId;
  if (report == kTrialBalanceReport) {
    *start = yearStart;
    const bool inYear = FiscalDateBefore(r.asOfDate, r.asOfAdjustment, yearStart, 0) == 0 &&
                        FiscalDateBefore(yearEnd, 1, r.asOfDate, r.asOfAdjustment) == 0;
    *end = inYear ? r.asOfDate : yearEnd;
  } else if (report == kBalanceSheetReport) {
    *start = FirstOfMonth(r.fromDate);
    *end = r.fromDate;
  } else if (IsPeriodRangeReport(report)) {
    *start = FirstOfMonth(PeriodEnd(r.firstPeriod, r.fiscalYear));
    *end = PeriodEnd(r.lastPeriod, r.fiscalYear);
  } else if (report == kYearToDateReport || report == kToTodayReport) {
    *start = yearStart;
    *end = report == kYearToDateReport ? r.toDate : TodayDayNumber;
  } else {
    return false;
  }
  return true;
}

// Whether a statement row drills into the find-transactions window: a
// detail account's row of a report of the current or a later year.
bool DrillsIntoSearch(std::int32_t id, char* out) {
  AccountFlagField(id, out);
  return out[0] != 0 && CurrentReportRequest.fiscalYear > 0;
}

// Unless the user is barred from the budgets window, its next opening
// shows the balance-sheet accounts for the balance-sheet budgets (and report
// 6) and the next budget year when the report's headings are shifted a year.
void PresetAccountPeriodWindow() {
  if (IsWindowKindRestricted(kAccountPeriodKind, false)) return;
  const ReportRequest& r = CurrentReportRequest;
  const bool balanceSheet = r.reportNumber == kBalanceSheetBudgetsReport || r.reportNumber == 6;
  AccountBudgets_PresetNextOpening(balanceSheet ? 1 : 0, r.groupingStyle == 2 ? 1 : 0);
}

}  // namespace

void NegativeIdField(std::int32_t id, char* out) { PutFlag(out, id < 0); }

void NonZeroIdField(std::int32_t id, char* out) { PutShort(out, id != 0 ? 1 : 0); }

void NegatedAbsoluteIdField(std::int32_t id, char* out) {
  PutLong(out, id > 0 ? -id : id == INT32_MIN ? 0 : id);
}

void AlwaysOneField(std::int32_t /*id*/, char* out) { PutShort(out, 1); }

template <std::int16_t RecordType>
void ExistingRecordField(std::int32_t id, char* out) {
  PutFlag(out, RecordExists(RecordType, id));
}
template void ExistingRecordField<16>(std::int32_t, char*);
template void ExistingRecordField<19>(std::int32_t, char*);

void JobDetailOnField(std::int32_t /*id*/, char* out) { PutFlag(out, CurrentReportRequest.jobDetailOff == 0); }

void LedgerAnalysisKindField(std::int32_t /*id*/, char* out) {
  PutShort(out, kReceivablesAnalysisKind + CurrentReportRequest.ledgerSide);
}

void AccountLevelField(std::int32_t /*id*/, char* out) { PutShort(out, CurrentReportRequest.accountLevel); }

void ListVariantField(std::int32_t /*id*/, char* out) {
  const std::int32_t v = CurrentReportRequest.variant;
  PutFlag(out, v == 5 || v == 6 || v == 9);
}

void PositiveSelectionField(std::int32_t /*id*/, char* out) { PutFlag(out, CurrentReportRequest.reportMode > 0); }

void DateOptionDrillField(std::int32_t /*id*/, char* out) {
  const std::int32_t option = CurrentReportRequest.dateOption;
  PutFlag(out, option == 1 || option == 5);
}

void ToDoTabDrillField(std::int32_t /*id*/, char* out) {
  ToDoListSettingsNow().tab = CurrentReportRequest.dateOption;
  PutFlag(out, true);
}

template <std::int16_t Kind>
void WindowKindField(std::int32_t /*id*/, char* out) {
  PutShort(out, Kind);
}
template void WindowKindField<16>(std::int32_t, char*);
template void WindowKindField<40>(std::int32_t, char*);

void AccountOrSearchKindField(std::int32_t /*id*/, char* out) {
  PutShort(out, CurrentReportRequest.fiscalYear != 0 ? kFindTransactionsKind : kAccountWindowKind);
}

void AccountPeriodKindField(std::int32_t /*id*/, char* out) {
  PresetAccountPeriodWindow();
  PutShort(out, kAccountPeriodKind);
}

void AccountPeriodOrAccountKindField(std::int32_t id, char* out) {
  const std::int32_t v = CurrentReportRequest.variant;
  if (v == 1 || v == 3) {
    AccountPeriodKindField(id, out);
  } else {
    PutShort(out, kAccountWindowKind);
  }
}

void ItemDrillKindField(std::int32_t id, char* out) {
  std::int16_t kind = 0;
  if (id > 0) {
    if (const std::uint8_t* r = UseRecord(kRecordTypeItem, id)) {
      kind = RecordImageKind(r);
      ReleaseRecord(kRecordTypeItem, id);
    }
  }
  PutShort(out, kind == kItemKindItem ? kItemWindowKind : kind == kItemKindActivity ? kActivityWindowKind : 0);
}

void JournalEntryRecordField(std::int32_t id, char* out) {
  const std::int16_t kind = LineSourceKind(id);
  std::int32_t record = 0;
  if (kind != kNoSourceKind) {
    record = GetTransactionFirstLine(id);
    if (OpensOnDocument(kind)) record = GetTransactionSourceDocument(record);
  }
  PutLong(out, record);
}

void JournalEntryRecordTypeField(std::int32_t id, char* out) {
  const std::int16_t kind = LineSourceKind(id);
  PutShort(out, kind == kNoSourceKind ? 0 : OpensOnDocument(kind) ? kRecordTypeDocument : kRecordTypeJournal);
}

void ItemsRegisterDatesField(std::int32_t /*id*/, char* out) {
  const ReportRequest& r = CurrentReportRequest;
  if (r.reportNumber == kItemsRegisterReport) {
    ItemsRegister_SetReportDates(r.fromDate, r.fromAdjustment != 0, r.toDate, r.toAdjustment != 0);
  } else if (r.reportNumber == kItemMonthReports[0] || r.reportNumber == kItemMonthReports[1]) {
    ItemsRegister_SetReportDates(FirstOfMonth(r.fromDate), false, r.fromDate, r.fromAdjustment != 0);
  } else {
    ItemsRegister_SetReportDates(FirstOfMonth(TodayDayNumber), false, TodayDayNumber, false);
  }
  PutFlag(out, true);
}

void AccountFlagField(std::int32_t id, char* out) {
  const std::int32_t account = id == INT32_MIN ? 0 : id < 0 ? -id : id;
  bool flag = false;
  if (CurrentReportRequest.reportMode == 0 && account > 0 && account <= kLastAccountRowId) {
    if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize)) {
      flag = GetField<std::int16_t>(r, account::kDetail) != 0;
      ReleaseRecord(kRecordTypeAccount, account);
    }
  }
  PutFlag(out, flag);
}

void SpecialRowField(std::int32_t id, char* out) {
  PutFlag(out, id > kLastAccountRowId && id <= kLastSpecialRowTested && CurrentReportRequest.accountLevel >= 2);
}

void MultiCurrencyField(std::int32_t /*id*/, char* out) { PutFlag(out, IsMultiCurrencyEnabled()); }

void SearchByRowSourceField(std::int32_t id, char* out) {
  const ReportRequest& r = CurrentReportRequest;
  FindCriteria.requestedType = r.rowSource;
  const bool allocations = r.rowSource == kCategoryRows || r.rowSource == kJobRows || r.reportNumber == kAllocationReport;
  PutShort(out, RecordExists(allocations ? kRecordTypeAllocation : kRecordTypeJournal, id) ? 1 : 0);
}

void SearchReportDatesField(std::int32_t id, char* out) {
  const ReportRequest& r = CurrentReportRequest;
  FindCriteriaState& c = FindCriteria;
  c.requestedType = kSearchAccountsWithDates;
  c.presetFrom = r.fromDate;
  c.presetFromFlag = r.fromAdjustment;
  c.presetTo = r.toDate;
  c.presetToFlag = r.toAdjustment;
  const bool exists = id < 0 ? id != INT32_MIN && RecordExists(kRecordTypeAccount, -id) : RecordExists(kRecordTypeJournal, id);
  PutShort(out, exists ? 1 : 0);
}

void SearchStatementDatesField(std::int32_t id, char* out) {
  if (!DrillsIntoSearch(id, out)) return;
  DayNumber start = 0;
  DayNumber end = 0;
  if (StatementSearchDates(&start, &end)) {
    SearchAccountsBetween(start, end);
  } else {
    FindCriteria.requestedType = kSearchAccountsWithDates;
  }
}

void SearchYearToPeriodField(std::int32_t id, char* out) {
  if (!DrillsIntoSearch(id, out) || CurrentReportRequest.reportId != kYearToPeriodReport) return;
  const ReportRequest& r = CurrentReportRequest;
  SearchAccountsBetween(GetFiscalYearStartDate(static_cast<std::int16_t>(r.fiscalYear)), PeriodEnd(r.lastPeriod, r.fiscalYear));
}

void SearchJournalWriteBackField(std::int32_t /*id*/, char* out) {
  std::int16_t journal = 0;
  std::memcpy(&journal, out, sizeof journal);
  if (journal == FindCriteria.journalFilter) return;
  FindCriteria.journalFilter = journal;
  PostAppEvent(kListUpdateQueue, kFindResultsList, 0);
}

void SearchIdFromWriteBackField(std::int32_t /*id*/, char* out) {
  FindCriteria.idFrom = BufferText(out);
  PostAppEvent(kListUpdateQueue, kFindResultsList, 0);
}

void SearchIdToWriteBackField(std::int32_t /*id*/, char* out) {
  FindCriteria.idTo = BufferText(out);
  PostAppEvent(kListUpdateQueue, kFindResultsList, 0);
}
