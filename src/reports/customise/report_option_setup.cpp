// Report option set-up and keeping (report_option_setup.h).
#include "reports/customise/report_option_setup.h"

#include <cstring>

#include "core/dates.h"
#include "reports/calculators/cash_basis_values.h"
#include "reports/customise/customise_report_window_rules.h"
#include "reports/customise/report_dates.h"
#include "reports/customise/report_option_checks.h"
#include "reports/engine/request_report.h"
#include "reports/list/report_contexts.h"

std::int32_t CurrentReportContextIndex = 0;

namespace {

ReportRequest& Request() { return CurrentReportRequest; }

constexpr std::int32_t kDetailedLedgerReport = 128;
// The profit and loss and the balance sheet counted on a cash basis.
constexpr std::int32_t kCashBasisProfitLossReport = 11;
constexpr std::int32_t kCashBasisBalanceSheetReport = 7;
// The report mode that walks all six journals.
constexpr std::int32_t kEveryJournalMode = 6;

// The slots a change of record list forgets; 5 and 6 survive it.
constexpr std::int32_t kSlotsForgottenAcrossLists[] = {0, 1, 2, 3, 4, 7, 8, 10, 9};

bool IsIn(std::int32_t value, std::initializer_list<std::int32_t> set) {
  for (std::int32_t v : set) {
    if (v == value) return true;
  }
  return false;
}

std::optional<ReportContext>* CurrentContext() {
  if (CurrentReportContextIndex < 0 || CurrentReportContextIndex >= kReportContextCount) return nullptr;
  return &ReportContexts[CurrentReportContextIndex];
}

void ClearPreviousPeriods() {
  PreviousRequest.firstPeriod = 0;
  PreviousRequest.lastPeriod = 0;
}

// The trial balance's accounts at the as-of date.
void SetUpAccountBalances(bool sameList, std::int32_t reportId) {
  ReportRequest& r = Request();
  if (reportId == 1) {
    r.asOfFlag = 1;
    if (sameList && PreviousRequest.asOfDate != 0) {
      r.asOfDate = PreviousRequest.asOfDate;
      r.asOfAdjustment = PreviousRequest.asOfAdjustment;
    } else {
      SetAsOfToday();
    }
    r.fromDate = r.asOfDate;
    r.fromAdjustment = r.asOfAdjustment;
    if (sameList) RestoreFilterSlot(0);
  }
  r.includeZeroRows = PreviousRequest.includeZeroRows;
}

// The pattern of the first text filter, as the last report of the list
// had it.
void RestoreTextFilter0() {
  Request().textFilterPattern = PreviousRequest.textFilterPattern;
  std::memcpy(Request().patternText, PreviousRequest.patternText, sizeof Request().patternText);
  if (Request().textFilterPattern != 0) Request().filterSlots[0].clear();
}

// The ledger's lines of each account over a date range. The detailed
// ledger has no row for an account without lines, so it leaves them out.
void SetUpLedgerLines(bool sameList, std::int32_t reportId) {
  ReportRequest& r = Request();
  if (reportId == 2) r.reportMode = 0;
  if (!sameList) r.includeZeroRows = reportId == kDetailedLedgerReport ? 0 : 1;
  if (sameList) {
    r.includeZeroRows = PreviousRequest.includeZeroRows;
    if (reportId == 2 && PreviousRequest.reportId == 2) r.reportMode = PreviousRequest.reportMode;
    RestoreFilterSlot(0);
    if (reportId != 2) RestoreTextFilter0();
  }
  TakePreviousDateRange(true);
  if (reportId == 2) r.checkOption504 = PreviousRequest.checkOption504;
}

// The cash-basis ledger walks every journal unless the same list was last
// run over one.
void SetUpCashLedgerLines(bool sameList) {
  ReportRequest& r = Request();
  r.reportMode = sameList ? PreviousRequest.reportMode : kEveryJournalMode;
  if (sameList) {
    r.includeZeroRows = PreviousRequest.includeZeroRows;
    RestoreFilterSlot(0);
  }
  TakePreviousDateRange(true);
}

// The statements over the accounts' period amounts.
void SetUpStatementAccounts(bool sameList, std::int32_t reportId, std::int32_t subKey) {
  ReportRequest& r = Request();
  if (IsIn(reportId, {62, 63, 84, 85})) r.usePeriods = 1;
  r.includeZeroRows = PreviousRequest.includeZeroRows;
  if (IsIn(PreviousRequest.listNumber, {339, 340})) r.reportMode = PreviousRequest.reportMode;
  if (reportId == kCashBasisProfitLossReport || reportId == kCashBasisBalanceSheetReport) r.reportMode = kCashBasisMode;
  if (reportId != 13) r.checkOption506 = PreviousRequest.checkOption506;
  r.checkOption504 = PreviousRequest.checkOption504;
  r.reportSubKey = subKey;
  if (reportId == 5 || reportId == kCashBasisBalanceSheetReport) {
    ClearPreviousPeriods();
    TakePreviousPeriods(true);
    r.asOfDate = r.fromDate;
    r.asOfAdjustment = r.fromAdjustment;
  } else if (IsIn(reportId, {8, 31, 63, kCashBasisProfitLossReport})) {
    if (!sameList) {
      SetMonthToDateInYear(false);
      PreviousRequest.firstPeriod = r.firstPeriod;
      PreviousRequest.lastPeriod = r.lastPeriod;
      PreviousRequest.fiscalYear = r.fiscalYear;
    }
    TakePreviousPeriodRange(false);
  } else if (reportId == 161) {
    ClearPreviousPeriods();
    TakePreviousPeriods(false);
  } else {
    ClearPreviousPeriods();
    r.firstPeriod = 0;
    r.lastPeriod = 0;
    DefaultPeriodsFromToday();
    if (r.listNumber == 339 && r.usePeriods == 0) r.firstPeriod = r.lastPeriod;
  }
  r.yearChoice = 2 - r.fiscalYear;
}

// The statement of cash flows runs over the periods of the last range asked
// for.
// The item sales history report reads one fiscal year of the items' sales
// history (analysis kind 1).
constexpr std::int32_t kItemSalesHistoryReport = 23;
constexpr std::int32_t kOneYearOfItemSales = 1;
// The cards' history: its sub-key is the analysis kind of list 345.
constexpr std::int32_t kCardHistoryReport = 25;

void SetUpCashFlowRows() {
  ClearPreviousPeriods();
  TakePreviousPeriods(false);
  Request().yearChoice = 2 - Request().fiscalYear;
}

// The choices the sales, purchases, card, item and tax reports start with:
// the side (1 vendors and purchases), the report mode and the second choice.
struct ReportChoices {
  std::int32_t reportId;
  std::int32_t side;
  std::int32_t reportMode;
  std::int32_t yearChoice;
};
constexpr ReportChoices kReportChoices[] = {
    {43, 0, 3, 0},  // sales of every posted status
    {132, 1, 0, 0}, {135, 1, 0, 0}, {136, 1, 0, 0},
    {68, 1, 3, 0},  // purchases of every posted status
    {75, 1, 0, 0},
    {192, 0, 0, 0}, {193, 1, 0, 0},  // the integrity check's receivables and payables exceptions
    {186, 0, 0, 0},  // the integrity check's entries without a job: every journal
    {187, 0, 6, 0},  // and document lines without one: every status, both sides
    {76, 0, 3, 0},  // items of posted sales
    {77, 1, 3, 0},  // items of posted purchases
    {54, 0, 3, 0},  // every item
    {78, 0, 0, 2},  // tax on both sides
    {121, 0, 6, 0},  // categories of every journal
    {140, 0, 2, 0},  // inventoried items
    {218, 0, 6, 0},  // the sales register's every sale
    {151, 1, 6, 0},  // the purchases register's every purchase
    {219, 0, 0, 1},  // open invoices (4: orders)
    {153, 1, 0, 1},  // open bills (4: orders)
    {191, 0, 6, 0},  // electronic payments waiting, of every journal
    {110, 0, 6, 0},  // electronic payments made, of every journal
    {156, 0, 6, 0},  // bank deposits, of every journal
    {343, 0, 6, 0},  // the bank register's lines, of every journal
    // The searched lines of Find Transactions' reports, of every journal.
    {50, 0, 6, 0}, {243, 0, 6, 0}, {244, 0, 6, 0}, {245, 0, 6, 0},
    {246, 1, 6, 0}, {168, 0, 6, 0}, {247, 0, 6, 0}, {88, 0, 6, 0},
};

// The register reports both sides share: the catalogue's sub-key is the
// side; the choice is the register tab's status, and for the recurring
// report the side's templates.
struct SharedRegisterChoices {
  std::int32_t reportId;
  std::int32_t reportMode;
  std::int32_t yearChoice;
};
constexpr SharedRegisterChoices kSharedRegisterChoices[] = {
    {154, 5, 1},  // quotes
    {155, 1, 0},  // credits
    {152, 2, 1},  // closed
};
constexpr std::int32_t kRecurringDocumentsReport = 19;

// The card lists open on their kind of card: the report mode, which the
// customise window's card-kind pop-up changes and the card list reads.
struct CardListMode {
  std::int32_t reportId;
  std::int32_t mode;
};
constexpr CardListMode kCardListModes[] = {{51, 1}, {52, 2}};

void ApplyReportChoices(std::int32_t reportId, std::int32_t subKey) {
  for (const ReportChoices& c : kReportChoices) {
    if (c.reportId != reportId) continue;
    Request().ledgerSide = c.side;
    Request().reportMode = c.reportMode;
    Request().yearChoice = c.yearChoice;
  }
  const std::int32_t side = subKey == 1 ? 1 : 0;
  for (const SharedRegisterChoices& c : kSharedRegisterChoices) {
    if (c.reportId != reportId) continue;
    Request().ledgerSide = side;
    Request().reportMode = c.reportMode;
    Request().yearChoice = c.yearChoice;
  }
  if (reportId == kRecurringDocumentsReport) Request().reportMode = side + 1;
  for (const CardListMode& c : kCardListModes) {
    if (c.reportId == reportId) Request().reportMode = c.mode;
  }
}

// The sales and purchases lines walk every journal, and keep the year
// choice and the card chosen when the same list runs again.
constexpr std::int32_t kEveryJournalOfSalesAndPurchases = 5;

void SetUpSalesAndPurchasesLines(bool sameList) {
  ReportRequest& r = Request();
  r.reportMode = kEveryJournalOfSalesAndPurchases;
  r.yearChoice = sameList ? PreviousRequest.yearChoice : 0;
  TakePreviousDateRange(true);
  if (sameList) RestoreFilterSlot(0);
}

// The tax exception documents' status choice: every posted status.
constexpr std::int32_t kEveryPostedStatusChoice = 3;

// The aging reports age as of one day, their single date: the last one
// asked for on the same list, else today.
void SetUpAgingDate(bool sameList) {
  ReportRequest& r = Request();
  r.fromDate = sameList && PreviousRequest.fromDate != 0 ? PreviousRequest.fromDate : TodayDayNumber;
  r.fromAdjustment = 0;
  r.asOfFlag = 1;
  r.asOfDate = r.fromDate;
  r.toDate = r.fromDate;
  r.toAdjustment = 0;
  if (sameList) r.includeZeroRows = PreviousRequest.includeZeroRows;
}

// The open sales and purchases start on open documents and orders both,
// or keep the second choice they last ran with.
constexpr std::int32_t kOpenAndOrdersChoice = 2;

void SetUpOpenDocumentsChoice(bool sameList, std::int32_t reportId) {
  if (reportId != 153 && reportId != 219) return;
  const bool sameReport = sameList && PreviousRequest.reportId == reportId;
  Request().reportChoice2 = sameReport ? PreviousRequest.reportChoice2 : kOpenAndOrdersChoice;
  TakeModeFromReportChoice();
}

// The payroll reports over history and paycheck lines run in the current
// payroll year unless the dates they take lie in the one before.
void SetUpPayrollYearDates(bool withFlags) {
  Request().payrollYearChoice = 1;
  TakePreviousDateRange(withFlags);
  UpdatePayrollYearChoice(Request().fromDate);
}

void ApplyListRule(std::int32_t listNumber, bool sameList, std::int32_t reportId, std::int32_t subKey) {
  ApplyReportChoices(reportId, subKey);
  // The lists of a side's documents take the cards of that side (their
  // selection, custom lists and choice lists).
  if (IsIn(listNumber, {344, 347, 362})) Request().cardKind = Request().ledgerSide;
  SetUpOpenDocumentsChoice(sameList, reportId);
  switch (listNumber) {
    case 337:
      SetUpAccountBalances(sameList, reportId);
      break;
    case 338:
      SetUpLedgerLines(sameList, reportId);
      break;
    case 339:
    case 340:
    case 418:
      SetUpStatementAccounts(sameList, reportId, subKey);
      break;
    case 420:
      SetUpCashLedgerLines(sameList);
      break;
    case 333:
      // The journal reports list the journal their catalogue entry names.
      Request().reportMode = subKey;
      TakePreviousDateRange(true);
      break;
    case 383:
      SetUpSalesAndPurchasesLines(sameList);
      break;
    case 411:
      // The tax exceptions are looked for in documents of every posted status.
      Request().reportMode = kEveryPostedStatusChoice;
      TakePreviousDateRange(true);
      break;
    case 440:
      SetUpCashFlowRows();
      break;
    case 426:
    case 392:
    case 393:
    case 394:
    case 395:
    case 396:
    case 397:
    case 439:
      ClearPreviousPeriods();
      TakePreviousPeriods(false);
      break;
    case 460:
      // The timesheet's week is the one that holds the last date asked for.
      Request().fromDate = PreviousRequest.toDate;
      break;
    case 345:
      ClearPreviousPeriods();
      TakePreviousPeriods(false);
      if (reportId == kItemSalesHistoryReport) Request().variant = kOneYearOfItemSales;
      if (reportId == kCardHistoryReport) Request().variant = subKey;
      break;
    case 344:
    case 362:
    case 444:
    case 445:
    case 441:
      SetUpAgingDate(sameList);
      break;
    case 342:
    case 343:
    case 346:
    case 347:
    case 350:
    case 352:
    case 353:
    case 361:
    case 363:
    case 398:
    case 405:
    case 386:
    case 388:
    case 389:
    case 404:
    case 412:
    case 410:
    case 421:
    case 423:
    case 424:
    case 449:
    case 459:
    case 469:
    case 368:
    case 369:
    case 377:
    case 378:
    case 385:
    case 400:
    case 414:
    case 433:
    case 437:
    case 438:
    case 466:
      TakePreviousDateRange(true);
      break;
    case 430:
    case 434:
    case 456:
    case 463:
      TakePreviousDateRange(false);
      break;
    case 367:
    case 470:
    case 471:
      SetUpPayrollYearDates(false);
      if (sameList) Request().yearChoice = PreviousRequest.yearChoice;
      break;
    case 429:
    case 435:
    case 436:
      SetUpPayrollYearDates(false);
      break;
    case 382:
      SetUpPayrollYearDates(true);
      Request().yearChoice = PreviousRequest.yearChoice;
      break;
    case 335:
      // The kind of record the lines are searched by is the entry's sub-key.
      Request().listSubKey = subKey;
      TakePreviousDateRange(true);
      break;
    default:
      break;
  }
}

}  // namespace

void ResetPreviousRequest() {
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  PreviousRequest = ReportRequest{};
  PreviousRequest.fromDate = DayNumberOf(today.year, today.month, 1);
  PreviousRequest.toDate = TodayDayNumber;
  PreviousRequest.firstPeriod = -1;
  PreviousRequest.lastPeriod = 0;
  PreviousRequest.fiscalYear = 1;
  PreviousRequest.payrollYearChoice = 1;
}

void SetUpReportOptions(std::int32_t listNumber, std::int32_t reportId, std::int32_t subKey) {
  const bool sameList = listNumber == PreviousRequest.listNumber;
  InitReportRequest(reportId, listNumber, PreviousRequest.destination);
  ReportRequest& r = Request();
  r.reportSubKey = subKey;
  r.fiscalYear = 1;
  r.secondFiscalYear = 1;
  if (!sameList) {
    for (std::int32_t slot : kSlotsForgottenAcrossLists) PreviousRequest.filterSlots[slot].clear();
  }
  ApplyListRule(listNumber, sameList, reportId, subKey);
  SaveContextRequest();
}

void LoadContextRequest(std::int32_t reportId) {
  std::optional<ReportContext>* context = CurrentContext();
  if (context != nullptr && context->has_value() && (*context)->holdsRequest) {
    CurrentReportRequest = (*context)->request;
    return;
  }
  CurrentReportRequest = ReportRequest{};
  CurrentReportRequest.reportId = reportId;
  CurrentReportRequest.reportClass = ReportClassOf(reportId);
}

void SaveContextRequest() {
  std::optional<ReportContext>* context = CurrentContext();
  if (context == nullptr) return;
  if (!context->has_value()) AllocateReportContext(CurrentReportContextIndex);
  (*context)->request = CurrentReportRequest;
  (*context)->holdsRequest = true;
}

void RestoreFilterSlot(std::int32_t slot) {
  if (slot < 0 || slot >= kFilterSlotCount || PreviousRequest.filterSlots[slot].empty()) return;
  Request().filterSlots[slot] = PreviousRequest.filterSlots[slot];
  if (!ValidateReportFilterSlots()) PreviousRequest.filterSlots[slot].clear();
}

void KeepReportOptions() {
  const ReportRequest& r = Request();
  ReportRequest& p = PreviousRequest;
  p.listNumber = r.listNumber;
  p.reportId = r.reportId;
  p.reportSubKey = r.reportSubKey;
  p.destination = r.destination;
  p.fromDate = r.fromDate;
  p.toDate = r.toDate;
  p.fromAdjustment = r.fromAdjustment;
  p.toAdjustment = r.toAdjustment;
  p.firstPeriod = r.firstPeriod;
  p.lastPeriod = r.lastPeriod;
  p.fiscalYear = r.fiscalYear;
  p.asOfDate = r.asOfDate;
  p.asOfAdjustment = r.asOfAdjustment;
  p.reportMode = r.reportMode;
  p.yearChoice = r.yearChoice;
  p.includeZeroRows = r.includeZeroRows;
  p.checkOption504 = r.checkOption504;
  p.checkOption506 = r.checkOption506;
  p.checkOption509 = r.checkOption509;
  for (std::int32_t slot = 0; slot < kFilterSlotCount; ++slot) p.filterSlots[slot] = r.filterSlots[slot];
  p.textFilterPattern = r.textFilterPattern;
  std::memcpy(p.patternText, r.patternText, sizeof p.patternText);
  p.reportChoice2 = r.reportChoice2;
}

void TakeModeFromReportChoice() {
  ReportRequest& r = Request();
  r.reportMode = DefaultModeForReportId(r.reportId, r.reportChoice2);
}
