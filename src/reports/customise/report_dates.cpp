// Report date ranges and periods (report_dates.h).
#include "reports/customise/report_dates.h"

#include <algorithm>
#include <iterator>

#include "core/fatal.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/fiscal_periods.h"
#include "reports/engine/request_report.h"

namespace {

constexpr std::int32_t kQuarterChoiceLast = 16;
constexpr std::int32_t kLastRegularPeriod = 12;
constexpr std::int32_t kReportFiscalYearsBack = 345;
constexpr std::int32_t kReportAllYears = 105;
constexpr std::int32_t kReportStartInCurrentOrNext = 111;

ReportRequest& Request() { return CurrentReportRequest; }

bool IsIn(std::int32_t value, std::initializer_list<std::int32_t> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

struct YearPeriod {
  std::int32_t year;
  std::int16_t period;
};

YearPeriod PeriodOf(DayNumber day, std::int32_t flag) {
  YearPeriod result{0, 0};
  Date_ToFiscalPeriod(day, flag != 0, &result.year, &result.period);
  return result;
}

DayNumber PeriodDay(std::int32_t period, std::int32_t year, bool first, std::int32_t* flag) {
  DayNumber day = 0;
  std::int32_t adjustment = 0;
  FiscalPeriodToDate(static_cast<std::int16_t>(period), static_cast<std::int16_t>(year), first, &day, &adjustment);
  if (flag != nullptr) *flag = adjustment;
  return day;
}

DateRec RecOf(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  return rec;
}

DayNumber FirstOfMonth(DayNumber day) {
  const DateRec rec = RecOf(day);
  return DayNumberOf(rec.year, rec.month, 1);
}

void SetPeriods(std::int32_t from, std::int32_t to) {
  Request().firstPeriod = from;
  Request().lastPeriod = to;
}

// The string-list 991 item that refuses year index y for the edited end, 0
// when the year is allowed.
std::int16_t RefusedYear(std::int32_t y, bool isStart) {
  const ReportRequest& r = Request();
  if (isStart && r.reportId == kReportStartInCurrentOrNext && (y < 1 || y > 2)) return kStartOutsideCurrentOrNext;
  if (r.listNumber == kReportFiscalYearsBack && r.reportId != kReportAllYears) {
    return y < -4 || y > 2 ? kDateOutsideSixYears : 0;
  }
  return y < 0 || y > 2 ? kDateOutsideThreeYears : 0;
}

void ShowRefusal(std::int16_t item) { AlertInternalMessage(GetIndString(kReportOptionList, item)); }

// 1 in the current payroll year, 0 in the one before; -1 otherwise.
std::int32_t PayrollYearChoiceOf(DayNumber day) {
  const std::int32_t year = RecOf(day).year;
  const std::int32_t payrollYear = GetCurrentPayrollYear();
  return year == payrollYear ? 1 : year == payrollYear - 1 ? 0 : -1;
}

}  // namespace

// Reports 7 and 11, the balance sheet and the profit and loss on a cash
// basis, are dated as 5 and 8 are.
bool IsStartPeriodOnlyReportId(std::int32_t r) {
  return IsIn(r, {1, 5, 7, 18, 21, 22, 32, 33, 44, 45, 46, 48, 67, 133, 165, 167, 173, 192, 193, 194, 195});
}

bool UsesPeriods(std::int32_t l, std::int32_t r, bool* single) {
  if (single != nullptr) *single = IsStartPeriodOnlyReportId(r);
  return IsIn(l, {341, 420, 425, 426, 440}) || (l == 339 && IsIn(r, {5, 7})) ||
         (l == 340 && IsIn(r, {8, 11, 31, 63})) || (l == 345 && IsIn(r, {23, 24, 25, 64, 65, 117}));
}

bool IsPeriodChoiceYearToDate() {
  const ReportRequest& r = Request();
  return IsIn(r.reportId, {9, 84, 85}) || (r.reportId == 6 && r.reportSubKey == 1);
}

bool HasCustomPeriodChoice(std::int32_t l, std::int32_t r) {
  return IsIn(l, {367, 434, 456, 463, 470, 471}) || (l == 366 && r == 70);
}

bool AllowsPreviousPayrollYear(std::int32_t r) {
  return (InstalledFilesCode() & kInstalledDirectoryFile) != 0 &&
         IsIn(r, {69, 70, 71, 94, 95, 109, 148, 177, 184, 185, 221, 222});
}

void SetMonthToDate() {
  Request().fromDate = FirstOfMonth(TodayDayNumber);
  Request().toDate = TodayDayNumber;
  Request().fromAdjustment = 0;
  Request().toAdjustment = 0;
}

void SetMonthToDateInYear(bool single) {
  ReportRequest& r = Request();
  const YearPeriod today = PeriodOf(TodayDayNumber, 0);
  std::int32_t period = today.period;
  if (today.year == 1) {
    if (single) {
      r.fromDate = TodayDayNumber;
    } else {
      r.toDate = TodayDayNumber;
      r.fromDate = FirstOfMonth(TodayDayNumber);
    }
  } else if (today.year < 1) {
    r.fromDate = GetFiscalYearStartDate(1);
    if (!single) r.toDate = r.fromDate;
    period = 1;
  } else {
    const DayNumber last = PeriodDay(12, 1, false, nullptr);
    if (single) {
      r.fromDate = last;
    } else {
      r.toDate = last;
      r.fromDate = FirstOfMonth(last);
    }
    period = 12;
  }
  r.fromAdjustment = 0;
  if (!single) r.toAdjustment = 0;
  SetPeriods(period, period);
  r.fiscalYear = 1;
  r.secondFiscalYear = 1;
}

void SetMonthQuarterOrYear(std::int32_t n, std::int32_t yearSource) {
  ReportRequest& r = Request();
  if (HasCustomPeriodChoice(r.listNumber, r.reportId) && n == 0) return;
  const DateRec today = RecOf(TodayDayNumber);
  std::int32_t year = today.year;
  if (yearSource == 1) year = GetCurrentFiscalYear();
  if (yearSource == 3) year = GetCurrentPayrollYear() - (AllowsPreviousPayrollYear(r.reportId) && r.payrollYearChoice == 0);
  std::int32_t first = 1;
  std::int32_t last = 12;
  if (n == 0) {
    first = last = today.month;
  } else if (n <= 12) {
    first = last = n;
  } else if (n <= kQuarterChoiceLast) {
    first = 3 * n - 38;
    last = 3 * n - 36;
  }
  r.fromDate = DayNumberOf(year, first, 1);
  r.toDate = DayNumberOf(year, last, DaysInMonth(last, year));
}

DayNumber MoveDateToYearIndex(DayNumber day, std::int32_t yearIndex) {
  const DateRec rec = RecOf(day);
  std::int32_t target = yearIndex + GetCurrentFiscalYear() - 1;
  if (rec.month > GetLastFiscalMonth()) --target;
  std::int32_t dayOfMonth = rec.day;
  const std::int32_t lastOfTarget = DaysInMonth(rec.month, target);
  if (dayOfMonth == DaysInMonth(rec.month, rec.year) || dayOfMonth > lastOfTarget) dayOfMonth = lastOfTarget;
  return DayNumberOf(target, rec.month, dayOfMonth);
}

void DatesFromPeriods() {
  ReportRequest& r = Request();
  r.fromDate = PeriodDay(r.firstPeriod, r.fiscalYear, true, &r.fromAdjustment);
  r.toDate = PeriodDay(r.lastPeriod, r.fiscalYear, false, &r.toAdjustment);
}

void TakePreviousDateRange(bool withFlags) {
  ReportRequest& r = Request();
  r.fromDate = PreviousRequest.fromDate;
  r.toDate = PreviousRequest.toDate;
  if (withFlags) {
    r.fromAdjustment = PreviousRequest.fromAdjustment;
    r.toAdjustment = PreviousRequest.toAdjustment;
  }
  if (FiscalDateBefore(r.toDate, r.toAdjustment, r.fromDate, r.fromAdjustment)) SetMonthToDate();
  SetPeriods(PeriodOf(r.fromDate, withFlags ? r.fromAdjustment : 0).period,
             PeriodOf(r.toDate, withFlags ? r.toAdjustment : 0).period);
}

void UpdatePayrollYearChoice(DayNumber day) {
  const std::int32_t choice = PayrollYearChoiceOf(day);
  if (choice >= 0) Request().payrollYearChoice = choice;
}

std::int32_t CustomizeReport_CommitDate(bool isStart) {
  ReportRequest& r = Request();
  const DayNumber edited = isStart ? r.fromDate : r.toDate;
  const std::int32_t editedFlag = isStart ? r.fromAdjustment : r.toAdjustment;
  const YearPeriod at = PeriodOf(edited, editedFlag);
  const bool payroll = AllowsPreviousPayrollYear(r.reportId);
  std::int32_t payrollChoice = -1;
  bool single = false;
  if (UsesPeriods(r.listNumber, r.reportId, &single)) {
    const std::int16_t refusal = payroll ? 0 : RefusedYear(at.year, isStart);
    if (payroll) payrollChoice = PayrollYearChoiceOf(r.fromDate);
    if (payroll && payrollChoice < 0) {
      ShowRefusal(kDateOutsidePayrollYears);
      return 0;
    }
    if (refusal != 0) {
      ShowRefusal(refusal);
      return 0;
    }
    if (isStart) {
      r.firstPeriod = at.period;
      if (single) r.lastPeriod = at.period;
      if (at.year != r.fiscalYear) {
        r.fiscalYear = at.year;
        if (!single) r.toDate = MoveDateToYearIndex(r.toDate, at.year);
      }
    } else {
      r.lastPeriod = at.period;
      if (at.year != r.fiscalYear) {
        r.fiscalYear = at.year;
        r.fromDate = MoveDateToYearIndex(r.fromDate, at.year);
      }
    }
    if (r.firstPeriod > r.lastPeriod) {
      if (isStart) {
        r.lastPeriod = r.firstPeriod;
        r.toDate = PeriodDay(r.lastPeriod, at.year, false, &r.toAdjustment);
      } else {
        r.firstPeriod = r.lastPeriod;
        r.fromDate = PeriodDay(r.firstPeriod, at.year, true, &r.fromAdjustment);
      }
    }
  } else {
    if (payroll) payrollChoice = PayrollYearChoiceOf(edited);
    if (payroll && payrollChoice < 0) {
      ShowRefusal(kDateOutsidePayrollYears);
      return 0;
    }
    (isStart ? r.firstPeriod : r.lastPeriod) = at.period;
    if (isStart && single) r.lastPeriod = at.period;
    if (r.toDate < r.fromDate) {
      if (isStart) {
        r.lastPeriod = r.firstPeriod;
        r.toDate = PeriodDay(r.lastPeriod, PeriodOf(r.fromDate, r.fromAdjustment).year, false, &r.toAdjustment);
      } else {
        r.firstPeriod = r.lastPeriod;
        r.fromDate = PeriodDay(r.firstPeriod, PeriodOf(r.toDate, r.toAdjustment).year, true, &r.fromAdjustment);
      }
    }
  }
  if (payroll && payrollChoice >= 0) r.payrollYearChoice = payrollChoice;
  return 1;
}

void SetAsOfToday() {
  Request().asOfDate = TodayDayNumber;
  Request().asOfAdjustment = 0;
}

void DefaultPeriodsFromToday() {
  ReportRequest& r = Request();
  if (r.firstPeriod > 0) return;
  const YearPeriod today = PeriodOf(TodayDayNumber, 0);
  std::int32_t period = today.period;
  if (today.year < 1) period = 1;
  if (today.year > 1) period = kLastRegularPeriod;
  SetPeriods(period, period);
}

namespace {

bool UsableYear(std::int32_t y) { return y == 0 || y == 1; }

// The periods of the previous request with the dates they span in its
// year; the from-date is the to-period's last day for a single date.
void TakePeriodsOfPrevious(bool single) {
  ReportRequest& r = Request();
  const ReportRequest& p = PreviousRequest;
  r.lastPeriod = p.lastPeriod;
  r.fiscalYear = p.fiscalYear;
  if (single) {
    r.firstPeriod = p.lastPeriod;
    r.fromDate = PeriodDay(r.firstPeriod, r.fiscalYear, false, &r.fromAdjustment);
  } else {
    r.firstPeriod = p.firstPeriod;
    r.fromDate = PeriodDay(r.firstPeriod, r.fiscalYear, true, &r.fromAdjustment);
    r.toDate = PeriodDay(r.lastPeriod, r.fiscalYear, false, &r.toAdjustment);
  }
}

}  // namespace

void TakePreviousPeriods(bool single) {
  ReportRequest& r = Request();
  const ReportRequest& p = PreviousRequest;
  const bool hasDates = p.fromDate != 0 || p.fromAdjustment != 0 || p.toDate != 0 || p.toAdjustment != 0;
  const bool hasPeriods = p.firstPeriod > 0 || p.lastPeriod > 0;
  if (!hasDates && !hasPeriods) {
    SetMonthToDateInYear(single);
    return;
  }
  if (!hasDates) {
    if (UsableYear(p.fiscalYear)) {
      TakePeriodsOfPrevious(single);
    } else {
      SetMonthToDateInYear(single);
    }
    return;
  }
  if (!single && FiscalDateBefore(p.toDate, p.toAdjustment, p.fromDate, p.fromAdjustment)) {
    SetMonthToDateInYear(single);
    return;
  }
  const YearPeriod from = PeriodOf(p.fromDate, p.fromAdjustment);
  const YearPeriod to = PeriodOf(p.toDate, p.toAdjustment);
  if (!((single || to.year == from.year) && UsableYear(to.year))) {
    SetMonthToDateInYear(single);
    return;
  }
  if (single) {
    r.fromDate = p.toDate;
    r.fromAdjustment = p.toAdjustment;
    r.firstPeriod = to.period;
  } else {
    r.fromDate = p.fromDate;
    r.fromAdjustment = p.fromAdjustment;
    r.toDate = p.toDate;
    r.toAdjustment = p.toAdjustment;
    r.firstPeriod = from.period;
  }
  r.lastPeriod = to.period;
  r.fiscalYear = to.year;
}

void TakePreviousPeriodRange(bool single) {
  if (!UsableYear(PreviousRequest.fiscalYear)) {
    SetMonthToDateInYear(single);
    return;
  }
  TakePeriodsOfPrevious(single);
}
