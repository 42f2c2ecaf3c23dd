// The profit and loss analysis (kind 49): the rows of record list 14 with
// each account's name indented by its level (headers and the profit rows
// in bold, a total row after the sub-accounts of a header marked for one),
// its amount over the chosen periods and its year to date, last year's
// amount or the budget; in views 2 and 4 also the difference in money
// (Difference, 0x4016), the change in percent (Change, 0x4017) or, instead
// of the amounts, the shares of income (% of Income, 0x4018). Periods
// (0x400A) opens the analysis period dialog for the range and the view; Up
// a Level (0x400B) and Down a Level (0x400C) list fewer or more levels of
// the chart; Close (0x4000). List (0x401D, views 0, 1 and 3) and Chart
// (0x401E) choose between the list and a bar chart of the net profit of
// each period of the range (beside what it is compared with in views 2 and
// 4), which takes the place of the heading and the list. Field 501 is the
// heading, 511 to 513 the column headings. Print (0x401F) prints this
// year's or last year's Profit & Loss over the range to the level shown
// (views 0 and 1). Texts: string list 1170.
#pragma once

#include <cstdint>

#include "analysis/profit_loss_analysis.h"
#include "analysis/chart_analysis_window.h"

class ProfitLossAnalysisWindow : public ChartAnalysisWindow {
 public:
  ProfitLossAnalysisWindow();
  std::int32_t OnOpen() override;
  // After the period dialog's OK: its range and view.
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // Prints the view's report (analysis_print.h); false when it did not
  // start printing.
  std::int32_t OnPrint() override;
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // Lists one level fewer (up) or more; false at level 1 or 4 and while
  // the chart is shown.
  bool ChangeLevel(bool up);
  // Views 0, 1 and 3: 0 the list, 1 the chart; views 2 and 4: 1 difference,
  // 2 change, 3 shares of income, 4 the chart.
  bool ChooseDisplay(std::int32_t display);
  void OpenPeriods();
  // The period dialog's committed range and view.
  void ApplySelection();

 private:
  void ShowState();
  void BuildChart() override;
};

// The heading of the state: the first period's month, " to " and the last
// one's when they differ, and but in view 2 the calendar year.
sys::CString ProfitLossAnalysis_Heading(const ProfitLossAnalysisState& state);
// The texts the row's cells 1 to 3 show in the state.
struct ProfitLossCellTexts {
  sys::CString cells[3];
};
ProfitLossCellTexts ProfitLossAnalysis_CellTexts(const ProfitLossRow& row, const ProfitLossAnalysisState& state);

void RegisterProfitLossAnalysisWindow();
