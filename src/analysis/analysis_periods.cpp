// The analysis periods shared by the analyses and their dialog
// (analysis_periods.h).
#include "analysis/analysis_periods.h"

#include <algorithm>

AnalysisPeriodSelectionRecord AnalysisPeriodSelection;

namespace {

constexpr std::int32_t kMonths = 12;
constexpr std::int32_t kItemRows = 0;
constexpr std::int32_t kLastItemView = 3;
constexpr std::int32_t kLastCardView = 2;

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
