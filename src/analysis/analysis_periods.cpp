// The analysis periods shared by the analyses and their dialog
// (analysis_periods.h).
#include "analysis/analysis_periods.h"

#include <algorithm>

#include "core/company_links.h"
#include "core/string_lists.h"
#include "objects/fiscal_periods.h"

AnalysisPeriodSelectionRecord AnalysisPeriodSelection;

namespace {

constexpr std::int32_t kMonths = 12;
constexpr std::int32_t kItemRows = 0;
constexpr std::int32_t kLastItemView = 3;
constexpr std::int32_t kLastCardView = 2;
constexpr std::int16_t kMonthNames = 514;

sys::CString MonthName(std::int32_t period) {
  return GetIndString(kMonthNames, static_cast<std::int16_t>(AnalysisPeriodMonthItem(CompanyFiscal.lastMonth, period)));
}

}  // namespace

std::int32_t AnalysisPeriodGroup(std::int32_t kind) {
  if (kind == kSalesAnalysisKind) return 1;
  if (kind == kInventoryAnalysisKind) return 2;
  return 0;
}

std::int32_t AnalysisPeriodBoxCount(std::int32_t kind, std::int32_t periodCount) {
  if (kind == kInventoryAnalysisKind) return 0;
  if (AnalysisPeriodGroup(kind) == 0 && periodCount == 13) return 13;
  return kMonths;
}

std::int32_t AnalysisPeriodMonth(std::int32_t lastFiscalMonth, std::int32_t position) {
  const std::int32_t month = lastFiscalMonth + position + 1;
  return month > kMonths ? month - kMonths : month;
}

std::int32_t AnalysisPeriodMonthItem(std::int32_t lastFiscalMonth, std::int32_t period) {
  constexpr std::int32_t kPeriod13 = 13;
  if (period == kPeriod13) return kPeriod13;
  return AnalysisPeriodMonth(lastFiscalMonth, period - 1);
}

std::int32_t AnalysisPeriodCalendarYear(std::int32_t lastFiscalMonth, std::int32_t fiscalYear, std::int32_t period) {
  if (period <= kMonths && AnalysisPeriodMonth(lastFiscalMonth, period - 1) > lastFiscalMonth) return fiscalYear - 1;
  return fiscalYear;
}

sys::CString AnalysisPeriodsHeading(std::int32_t first, std::int32_t last, bool withYear, std::int32_t yearsBack,
                                    const sys::CString& join, const sys::CString& yearJoin) {
  sys::CString text = MonthName(first);
  if (first != last) text = text + join + MonthName(last);
  if (!withYear) return text;
  sys::CString year;
  year.Format("%d", AnalysisPeriodCalendarYear(CompanyFiscal.lastMonth, CompanyFiscal.currentYear - yearsBack, last));
  return text + yearJoin + year;
}

std::int32_t AnalysisPeriodOfDay(DayNumber day) {
  std::int32_t yearIndex = 0;
  std::int16_t period = 1;
  Date_ToFiscalPeriod(day, false, &yearIndex, &period);
  if (yearIndex < 1) return 1;
  if (yearIndex > 1) return kMonths;
  return period;
}

void AnalysisPeriods_FitView(AnalysisPeriods* periods, std::int32_t group) {
  if (group == 0) return;
  const std::int32_t last = periods->rows == kItemRows ? kLastItemView : kLastCardView;
  if (periods->view > last) periods->view = 0;
}

std::int32_t AnalysisPeriodAt(const AnalysisPeriodRow& row, gdi::POINT mouse, std::int32_t clicked) {
  if (mouse.y < row.bounds.top || mouse.y >= row.bounds.bottom) return -1;
  if (mouse.x < row.bounds.left) return 1;
  if (mouse.x >= row.bounds.right) return row.lastPeriod;
  if (row.boxWidth <= 0) return clicked;
  return std::min(1 + (mouse.x - row.bounds.left) / row.boxWidth, row.lastPeriod);
}
