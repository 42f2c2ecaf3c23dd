// The sales analysis (kind 50): the rows of record list 15, an item's
// number and name or a card's name, and four figures of the display
// chosen with the display buttons (0x4030 to 0x4035, titled for the rows
// and mode), or in their place a chart of the largest items or of each
// period; Periods (0x400A) opens the analysis period dialog for the range,
// the mode and the rows; Print (0x401F) prints the items', customers' or
// salespeople's sales histories over the range of the chosen year; Close
// (0x4000). Field 501 is the heading, 511 to 515 the column headings.
// Texts: string list 1380.
#pragma once

#include <cstdint>

#include "analysis/sales_analysis.h"
#include "analysis/chart_analysis_window.h"

class SalesAnalysisWindow : public ChartAnalysisWindow {
 public:
  SalesAnalysisWindow();
  std::int32_t OnOpen() override;
  // After the period dialog's OK: its range, mode and rows.
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // False when the report did not start printing.
  std::int32_t OnPrint() override;
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // The k-th display of the rows' and mode's group, its list displays
  // first and then its charts; false beyond it.
  bool ChooseDisplay(std::int32_t k);
  void OpenPeriods();
  void ApplySelection();

 private:
  void ShowState();
  void BuildChart() override;
  double cardTotal_ = 0;
};

// The heading: the first period's month, " to " and the last one's when
// they differ, and in modes 0 and 1 the calendar year.
sys::CString SalesAnalysis_Heading(const SalesAnalysisState& state);
sys::CString SalesAnalysis_CellText(const SalesCell& cell);

void RegisterSalesAnalysisWindow();
