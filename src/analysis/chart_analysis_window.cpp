// An analysis window with a chart (chart_analysis_window.h).
#include "analysis/chart_analysis_window.h"

#include "analysis/analysis_chart.h"

std::int32_t ChartAnalysisWindow::OnRefresh() {
  RebuildShownList(true);
  BuildChart();
  return 1;
}

std::int32_t ChartAnalysisWindow::OnClose() {
  AnalysisChart_Remove(ControllerWindowIndex(), &chartValues_);
  return ListWindowController::OnClose();
}
