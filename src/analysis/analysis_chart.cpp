// The chart of an analysis window (analysis_chart.h).
#include "analysis/analysis_chart.h"

#include <algorithm>

#include "analysis/analysis_periods.h"
#include "core/company_links.h"
#include "core/string_lists.h"
#include "win/window.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kChartMonthNames = 20202;
// The scroll bar of list control 9.
constexpr std::int32_t kListScrollBar = 0x4000009;

// Runs the chart call with the window current, as the chart calls act on
// the current window.
template <typename Step>
void WithWindowCurrent(std::int32_t window, Step step) {
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = window;
  step();
  CurrentWindow = saved;
}

void ShowListScrollBar(std::int32_t window, bool shown) {
  if (win::HWND bar = FindChildWindowById(kListScrollBar, window)) win::ShowWindow(bar, shown ? win::SW_SHOW : win::SW_HIDE);
}

}  // namespace

bool AnalysisChart_Make(std::int32_t window, ChartValueList** values) {
  if (window < 0) return false;
  WithWindowCurrent(window, [&] {
    CreateChartWindow(values);
    ResizeChartWindow();
  });
  const bool made = AnalysisChart_Shown(window);
  if (made) ShowListScrollBar(window, false);
  return made;
}

void AnalysisChart_Remove(std::int32_t window, ChartValueList** values) {
  if (window < 0) return;
  WithWindowCurrent(window, [&] { DestroyChartWindow(values); });
  ShowListScrollBar(window, true);
}

bool AnalysisChart_Shown(std::int32_t window) {
  if (window < 0) return false;
  win::HWND chart = nullptr;
  WithWindowCurrent(window, [&] { chart = CurrentChartWindow(); });
  return chart != nullptr;
}

void AnalysisChart_ShowTopValues(std::int32_t window, const ChartValueList* values, ChartLabelProc label,
                                 const sys::CString& title) {
  WithWindowCurrent(window, [&] {
    FillChartValues(values, label);
    SetChartTitle(title.c_str());
  });
}

void AnalysisChart_ShowPeriods(std::int32_t window, std::int32_t first, const std::vector<double>& values,
                               const std::vector<double>& second) {
  const auto last = static_cast<std::int32_t>(first + std::max(values.size(), second.size()) - 1);
  const std::vector<std::string> labels = AnalysisChart_PeriodLabels(first, last);
  WithWindowCurrent(window, [&] { FillChartSeries(values, second, labels); });
}

std::vector<std::string> AnalysisChart_PeriodLabels(std::int32_t first, std::int32_t last) {
  std::vector<std::string> labels;
  for (std::int32_t p = first; p <= last; ++p) {
    const auto item = static_cast<std::int16_t>(AnalysisPeriodMonthItem(CompanyFiscal.lastMonth, p));
    labels.emplace_back(GetIndString(kChartMonthNames, item).c_str());
  }
  return labels;
}
