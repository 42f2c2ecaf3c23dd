// The balance sheet analysis (kind 48): the rows of record list 13 with
// each account's name indented by its level (headers in bold, a total row
// after the sub-accounts of a header marked for one), its balance at the
// end of the period in the view chosen and, in views 0, 1 and 3, its share
// of its classification; in views 2 and 4 what it is compared with and,
// as Difference (0x401D) or Percent (0x401E) chooses, the difference in
// money or the change in percent. Periods (0x400A) opens the
// analysis period dialog for the period and the view; Up a Level (0x400B)
// and Down a Level (0x400C) list fewer or more levels of the chart; Close
// (0x4000). In views 0, 1 and 3 List (0x4019) shows the list and Assets,
// Liabilities and Equity (0x401A to 0x401C) a chart of that
// classification's largest accounts in its place, titled with the heading.
// Print (0x401F) prints this year's or last year's Balance Sheet at the
// end of the period to the level shown (views 0 and 1).
// Field 501 is the heading, 511 to 514 the column headings. Texts: string
// list 4848.
#pragma once

#include <cstdint>

#include "analysis/chart_analysis_window.h"

class BalanceSheetAnalysisWindow : public ChartAnalysisWindow {
 public:
  BalanceSheetAnalysisWindow();
  std::int32_t OnOpen() override;
  // After the period dialog's OK: its period and view.
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // Prints the view's report (analysis_print.h); false when it did not
  // start printing.
  std::int32_t OnPrint() override;
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // Lists one level fewer (up) or more; false at level 1 or 4.
  bool ChangeLevel(bool up);
  void OpenPeriods();
  // Display 1 the list, 2 to 4 the chart of a classification (views 0, 1
  // and 3), or 1 the difference in money, 2 in percent (views 2 and 4);
  // false when the view offers no such display.
  bool ChooseDisplay(std::int32_t display);
  // The period dialog's committed period and view.
  void ApplySelection();

 private:
  void ShowState();
  void BuildChart() override;
};

void RegisterBalanceSheetAnalysisWindow();
