// The payroll history fields (payroll_history_fields.h).
#include "reports/fields/payroll_history_fields.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kHoursSelector = 1;
constexpr std::int32_t kCurrentYearSlot = 1;
// The report over the employees' history (list 366) that takes its period
// from its dates.
constexpr std::int32_t kDatedHistoryReport = 70;
constexpr std::int16_t kJournalByPayrollCategory = 8;
constexpr std::uint32_t kNegatedAmountBit = 1u << 8;
constexpr std::uint32_t kPayrollBit12 = 1u << 12;
constexpr std::int16_t kUnpostedKinds[] = {98, 232};

constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kYearColumnItem = 42;
constexpr std::int16_t kEntitlementTypeItem = 49;
constexpr std::int16_t kContributionItem = 98;
constexpr std::int16_t kUncountedContributionItem = 99;
constexpr std::int16_t kCountedContributionItem = 100;
constexpr std::int16_t kDateRangeWords = 990;
constexpr std::int16_t kRangeWordItem = 140;
constexpr std::int16_t kDatePeriodNames = 586;
constexpr std::int16_t kAccrualPeriodNames = 587;
constexpr std::int16_t kPeriodNames = 575;
constexpr std::int16_t kPayrollPeriodNames = 20121;
constexpr std::int16_t kAccrualList = 382;
constexpr std::int32_t kPayrollTitleReports[] = {69, 70, 71, 94, 95, 109, 148, 177, 184, 185, 221, 222};

const ReportRequest& Request() { return CurrentReportRequest; }
double Round(bool hours, double x) { return RoundToDecimals(hours ? 3 : 2, x); }

// The report's period: D is 1 when the list takes its period from the dates.
struct Period {
  std::int32_t d = 0;
  std::int32_t code = 0;
  bool IsMonth() const { return code < d + 12; }
  bool IsQuarter() const { return !IsMonth() && code < d + 16; }
  bool IsYear() const { return !IsMonth() && !IsQuarter(); }
  bool ByDates() const { return d == 1 && code == 0; }
  std::int32_t Month() const { return code - d; }
  std::int32_t QuarterStart() const { return 3 * code + 3 * (1 - d) - 39; }
};

Period ReportPeriod() { return {ReportDerivesPeriodFromDates() ? 1 : 0, GetReportPeriodCode()}; }

std::int32_t YearSlot() { return Request().payrollYearChoice == 0 ? 0 : 1; }

struct History {
  RecordImage record;
  std::int32_t Category() const { return record.IdAt(payroll_history::kCategory); }
  std::int32_t Employee() const { return record.IdAt(payroll_history::kEmployee); }
  bool Hours() const { return record.Get<std::int16_t>(payroll_history::kSelector) == kHoursSelector; }
  // The month of the year slot; only the current payroll year is kept.
  double Month(std::int32_t index, std::int32_t yearSlot) const {
    if (yearSlot != kCurrentYearSlot || index < 0 || index > 11) return 0;
    return record.Get<double>(payroll_history::kMonthly + 8 * index);
  }
};

History ReadHistory(std::int32_t id) { return {RecordImage(kRecordTypePayrollHistory, id)}; }

std::int32_t MonthIndexOf(DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return rec.month - 1;
}

DateRec Civil(DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return rec;
}

bool IsCountedMode(std::int32_t category) { return PayrollModeIsCounted(PayrollCategory_GetModeBits(category)); }

// Whether a posted line of the category is part of its history.
bool LineCounts(std::int32_t category, std::uint32_t flags) {
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  if (type == payroll_category::kContributions && !IsCountedMode(category)) return true;
  if (type == payroll_category::kContributions || type == payroll_category::kWages ||
      type == payroll_category::kExpenses) {
    return (flags & kPayrollBit12) == 0;
  }
  return true;
}

// The lines of the part months outside from..to, to be taken out of the
// whole months' total.
double PartMonthLines(const History& h, DayNumber from, DayNumber to) {
  const DateRec start = Civil(from);
  const DateRec end = Civil(to);
  const DayNumber firstDay = DayNumberOf(start.year, start.month, 1);
  const DayNumber lastDay = DayNumberOf(end.year, end.month, DaysInMonth(end.month, end.year));
  if (from == firstDay && to == lastDay) return 0;
  const std::int32_t category = h.Category();
  std::uint8_t prefix[4];
  std::memcpy(prefix, &category, 4);
  double taken = 0;
  for (std::int32_t id = FindLastRecordId(kRecordTypeJournal, kJournalByPayrollCategory, prefix, 4, kRelationEqual);
       id != 0; id = PrevMatchingRecordId(kRecordTypeJournal, kJournalByPayrollCategory, prefix, 4, kRelationEqual)) {
    const RecordImage line(kRecordTypeJournal, id);
    const DayNumber day = line.Get<DayNumber>(journal::kDate);
    if (day < firstDay) break;
    const auto flags = line.Get<std::uint32_t>(journal::kFlags);
    const auto kind = line.Get<std::int16_t>(journal::kSourceKind);
    if (line.IdAt(journal::kCard) != h.Employee() || day > lastDay || (day >= from && day <= to) ||
        std::find(std::begin(kUnpostedKinds), std::end(kUnpostedKinds), kind) != std::end(kUnpostedKinds) ||
        !LineCounts(category, flags)) {
      continue;
    }
    double value = line.Get<double>(h.Hours() ? journal::kQuantity : journal::kAmount);
    if (!h.Hours() && ((flags & kPayrollBit12) != 0) != ((flags & kNegatedAmountBit) != 0)) value = -value;
    taken = Round(h.Hours(), taken + value);
  }
  return taken;
}

double SumOfHistory(const History& h, std::int32_t first, std::int32_t last, bool byDates, std::int32_t yearSlot) {
  if (!h.record.Exists()) return 0;
  const std::int32_t from = byDates ? MonthIndexOf(first) : first;
  const std::int32_t to = byDates ? MonthIndexOf(last) : last;
  double sum = 0;
  for (std::int32_t m = from; m <= to; ++m) sum = Round(h.Hours(), sum + h.Month(m, yearSlot));
  if (byDates && h.Category() != 0) sum = Round(h.Hours(), sum - PartMonthLines(h, first, last));
  return sum;
}

// The months from..to added without rounding.
double MonthsTotal(const History& h, std::int32_t from, std::int32_t to, std::int32_t yearSlot) {
  double sum = 0;
  for (std::int32_t m = from; m <= to; ++m) sum += h.Month(m, yearSlot);
  return sum;
}

double ColumnAmount(const History& h, std::int32_t column) {
  const Period p = ReportPeriod();
  const std::int32_t slot = YearSlot();
  if (column == 1) {
    if (p.ByDates()) return SumOfHistory(h, Request().fromDate, Request().toDate, true, slot);
    if (p.IsMonth()) return SumOfHistory(h, p.Month(), p.Month(), false, slot);
    if (p.IsQuarter()) return SumOfHistory(h, p.QuarterStart(), p.QuarterStart(), false, slot);
    return SumOfHistory(h, 0, 2, false, slot);
  }
  if (p.IsMonth()) return 0;
  if (p.IsQuarter()) {
    const std::int32_t q = p.QuarterStart();
    if (column == 4) return MonthsTotal(h, q, q + 2, slot);
    return column == 5 ? 0 : h.Month(q + column - 1, slot);
  }
  if (column == 5) return MonthsTotal(h, 0, 11, slot);
  return MonthsTotal(h, 3 * (column - 1), 3 * (column - 1) + 2, slot);
}

sys::CString DateRangeText() {
  std::string text = FormatDate(Request().fromDate, Request().fromAdjustment).c_str();
  if (Request().toDate != Request().fromDate || Request().toAdjustment != Request().fromAdjustment) {
    text += std::string(" ") + GetIndString(kDateRangeWords, kRangeWordItem).c_str() + " " +
            FormatDate(Request().toDate, Request().toAdjustment).c_str();
  }
  return sys::CString(text.c_str());
}

sys::CString PeriodName(std::int16_t list, std::int32_t item) {
  return item >= 1 && item <= 0x7FFF ? GetIndString(list, item) : sys::CString();
}

sys::CString ColumnHeading(std::int32_t column) {
  const Period p = ReportPeriod();
  const std::int16_t list = p.d == 1 ? kDatePeriodNames : kPeriodNames;
  const std::int32_t c = p.code;
  const std::int32_t d = p.d;
  if (column == 5) return p.IsYear() ? GetIndString(kFieldTexts, kYearColumnItem) : sys::CString();
  if (p.IsMonth()) {
    if (column > 1) return {};
    return p.ByDates() ? DateRangeText() : PeriodName(list, c + 1);
  }
  if (p.IsQuarter()) return PeriodName(list, column == 4 ? c + 1 : 3 * c - 2 * d - 36 + column);
  return PeriodName(list, d + 12 + column);
}

sys::CString PayrollPeriodTitle() {
  const Period p = ReportPeriod();
  if (p.ByDates()) return DateRangeText();
  const std::int32_t report = Request().reportId;
  if (PayrollAvailable && std::find(std::begin(kPayrollTitleReports), std::end(kPayrollTitleReports), report) !=
                              std::end(kPayrollTitleReports)) {
    const std::int32_t year = GetCurrentPayrollYear() - (YearSlot() == 0 ? 1 : 0);
    return sys::CString((std::string(PeriodName(kPayrollPeriodNames, p.code + 1 - p.d).c_str()) + " " +
                         std::to_string(year))
                            .c_str());
  }
  const std::int16_t list = p.d == 1                                  ? kDatePeriodNames
                            : Request().listNumber == kAccrualList ? kAccrualPeriodNames
                                                                   : kPeriodNames;
  return PeriodName(list, p.code + 1);
}

// Whether the category passes a filter of HistoryBySelection: 1 deductions
// and uncounted contributions, 2 expenses and counted contributions.
bool PassesFilter(std::int32_t category, std::int32_t filter) {
  if (filter == 0) return true;
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  const bool contribution = type == payroll_category::kContributions;
  if (filter == 1) return type == payroll_category::kDeductions || (contribution && !IsCountedMode(category));
  return type == payroll_category::kExpenses || (contribution && IsCountedMode(category));
}

double HistoryBySelection(const History& h, std::int32_t filter) {
  if (!h.record.Exists() || !PassesFilter(h.Category(), filter)) return 0;
  const std::int32_t s = Request().reportMode;
  const std::int32_t slot = YearSlot();
  if (s >= 0 && s <= 11) return h.Month(s, slot);
  if (s >= 12 && s <= 15) return MonthsTotal(h, 3 * s - 36, 3 * s - 34, slot);
  return s == 16 ? MonthsTotal(h, 0, 11, slot) : 0;
}

// The category of a journal line (positive id) or a history record
// (negative id).
std::int32_t LineOrHistoryCategory(std::int32_t id) {
  if (id > 0) return RecordImage(kRecordTypeJournal, id).IdAt(journal::kPayrollCategory);
  return id < 0 ? ReadHistory(-id).Category() : 0;
}

// The line's amount, negated by bit 8 as the side asks, when its category
// is of the side; else 0.
double LineSideAmount(std::int32_t lineId, bool expenses) {
  const RecordImage line(kRecordTypeJournal, lineId);
  const std::int32_t category = line.IdAt(journal::kPayrollCategory);
  if (category == 0 || !PassesFilter(category, expenses ? 2 : 1)) return 0;
  const double amount = line.Get<double>(journal::kAmount);
  const bool negated = (line.Get<std::uint32_t>(journal::kFlags) & kNegatedAmountBit) != 0;
  return negated == expenses ? -amount : amount;
}

}  // namespace

bool ReportDerivesPeriodFromDates() {
  const std::int32_t list = Request().listNumber;
  return list == 63 || list == 367 || list == 434 || list == 456 || list == 463 || list == 470 || list == 471 ||
         (list == 366 && Request().reportId == kDatedHistoryReport);
}

std::int32_t GetReportPeriodCode() {
  const std::int32_t code = Request().reportMode;
  if (code > 0 || !ReportDerivesPeriodFromDates()) return code;
  const DateRec from = Civil(Request().fromDate);
  const DateRec to = Civil(Request().toDate);
  if (from.day != 1 || to.day != DaysInMonth(to.month, to.year)) return 0;
  if (from.month == to.month) return from.month;
  struct Span {
    std::int32_t first, last, code;
  };
  static constexpr Span kSpans[] = {{1, 3, 13}, {4, 6, 14}, {7, 9, 15}, {10, 12, 16}, {1, 12, 17}};
  for (const Span& s : kSpans) {
    if (from.month == s.first && to.month == s.last) return s.code;
  }
  return 0;
}

double PayrollHistorySum(std::int32_t history, std::int32_t first, std::int32_t last, bool byDates,
                         std::int32_t yearSlot) {
  return SumOfHistory(ReadHistory(history), first, last, byDates, yearSlot);
}

sys::CString PayrollCategory_GetTypeName(std::int32_t category, bool withMode) {
  if (category == 0) return {};
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  if (type == payroll_category::kAccruals) return GetIndString(kFieldTexts, kEntitlementTypeItem);
  if (type != payroll_category::kContributions) return PeriodName(kFieldTexts, type);
  if (!withMode) return GetIndString(kFieldTexts, kContributionItem);
  return GetIndString(kFieldTexts, IsCountedMode(category) ? kCountedContributionItem : kUncountedContributionItem);
}

template <int Column>
void HistoryAmountColumnField(std::int32_t history, char* out) {
  WriteMoneyValue(ColumnAmount(ReadHistory(history), Column), out);
}

template <int Column>
void HistoryHoursColumnField(std::int32_t history, char* out) {
  const History row = ReadHistory(history);
  if (!row.record.Exists()) return WriteMoneyValue(0, out);
  const std::int32_t hours = FindPayrollHistoryRecord(row.Employee(), row.Category(), kHoursSelector);
  WriteMoneyValue(ColumnAmount(ReadHistory(hours), Column), out);
}

template <int Column>
void HistoryColumnHeadingField(std::int32_t /*history*/, char* out) {
  WriteTextValue(ColumnHeading(Column), out);
}

void PayrollPeriodTitleField(std::int32_t /*id*/, char* out) { WriteTextValue(PayrollPeriodTitle(), out); }

void PayrollPeriodYearTitleField(std::int32_t /*id*/, char* out) {
  std::string title = PayrollPeriodTitle().c_str();
  const std::int32_t code = ReportPeriod().code;
  const std::int32_t year = GetCurrentPayrollYear();
  if (code >= 0 && code <= 5) title += " " + std::to_string(year - 1);
  if (code >= 6 && code <= 11) title += " " + std::to_string(year);
  WriteTextValue(title, out);
}

void HistoryPeriodKindField(std::int32_t history, char* out) {
  const Period p = ReportPeriod();
  std::int32_t kind = p.IsYear() ? 2 : p.IsQuarter() ? 1 : 0;
  if (PayrollCategory_GetTypeCode(ReadHistory(history).Category()) == payroll_category::kAccruals) kind += 4;
  WriteShortValue(kind, out);
}

template <int Filter>
void HistoryBySelectionField(std::int32_t history, char* out) {
  WriteMoneyValue(HistoryBySelection(ReadHistory(history), Filter), out);
}

void EmployeeWagesTotalField(std::int32_t employee, char* out) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &employee, 4);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(kRecordTypePayrollHistory, 3, prefix, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypePayrollHistory, 3, prefix, 4, kRelationEqual)) {
    ids.push_back(id);
  }
  const Period p = ReportPeriod();
  double total = 0;
  for (const std::int32_t id : ids) {
    const History h = ReadHistory(id);
    if (h.Hours() || PayrollCategory_GetTypeCode(h.Category()) != payroll_category::kWages) continue;
    if (p.ByDates()) {
      total += SumOfHistory(h, Request().fromDate, Request().toDate, true, kCurrentYearSlot);
    } else if (p.IsMonth()) {
      total += SumOfHistory(h, p.Month(), p.Month(), false, kCurrentYearSlot);
    } else if (p.IsQuarter()) {
      total += SumOfHistory(h, p.QuarterStart(), p.QuarterStart() + 2, false, kCurrentYearSlot);
    } else {
      total += SumOfHistory(h, 0, 11, false, kCurrentYearSlot);
    }
  }
  WriteMoneyValue(RoundToDecimals(2, total), out);
}

void CategoryKindNumberField(std::int32_t category, char* out) {
  std::int32_t number = 1;
  switch (category == 0 ? 0 : PayrollCategory_GetTypeCode(category)) {
    case payroll_category::kDeductions: number = 2; break;
    case payroll_category::kTaxes: number = 3; break;
    case payroll_category::kExpenses: number = 4; break;
    case payroll_category::kAccruals: number = 5; break;
    case payroll_category::kContributions: number = 99; break;
    default: break;
  }
  WriteShortValue(number, out);
}

void CategoryTypeNameWithModeField(std::int32_t category, char* out) {
  WriteTextValue(PayrollCategory_GetTypeName(category < 0 ? -category : category, true), out);
}

void CategoryTypeNameField(std::int32_t category, char* out) {
  WriteTextValue(PayrollCategory_GetTypeName(category, false), out);
}

void CategoryNameField(std::int32_t category, char* out) {
  WriteTextValue(category > 0 ? PayrollCategory_GetName(category) : sys::CString(), out);
}

void LineOrHistoryCategoryNameField(std::int32_t id, char* out) { CategoryNameField(LineOrHistoryCategory(id), out); }

void LineOrHistoryCategoryTypeField(std::int32_t id, char* out) {
  WriteTextValue(PayrollCategory_GetTypeName(LineOrHistoryCategory(id), true), out);
}

void LineExpenseAmountField(std::int32_t line, char* out) { WriteMoneyValue(LineSideAmount(line, true), out); }

void LineDeductionAmountField(std::int32_t line, char* out) { WriteMoneyValue(LineSideAmount(line, false), out); }

template void HistoryAmountColumnField<1>(std::int32_t, char*);
template void HistoryAmountColumnField<2>(std::int32_t, char*);
template void HistoryAmountColumnField<3>(std::int32_t, char*);
template void HistoryAmountColumnField<4>(std::int32_t, char*);
template void HistoryAmountColumnField<5>(std::int32_t, char*);
template void HistoryHoursColumnField<1>(std::int32_t, char*);
template void HistoryHoursColumnField<2>(std::int32_t, char*);
template void HistoryHoursColumnField<3>(std::int32_t, char*);
template void HistoryHoursColumnField<4>(std::int32_t, char*);
template void HistoryHoursColumnField<5>(std::int32_t, char*);
template void HistoryColumnHeadingField<1>(std::int32_t, char*);
template void HistoryColumnHeadingField<2>(std::int32_t, char*);
template void HistoryColumnHeadingField<3>(std::int32_t, char*);
template void HistoryColumnHeadingField<4>(std::int32_t, char*);
template void HistoryColumnHeadingField<5>(std::int32_t, char*);
template void HistoryBySelectionField<0>(std::int32_t, char*);
template void HistoryBySelectionField<1>(std::int32_t, char*);
template void HistoryBySelectionField<2>(std::int32_t, char*);
