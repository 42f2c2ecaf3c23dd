// The report list window (kind 63): the reports of the catalogue, one row
// each (record list 332 holds catalogue index + 1 per row), with the
// selected report's description under the list. Display, a double click or
// Return runs the selected report to the preview; Customize opens the
// customise window for it; Print prints it on the
// printer the user picks (a printer queue or the PDF file printer); Export writes it to a file in a
// format the user picks; Close closes the list. The saved custom reports
// follow the catalogue's (list index 1000 + n), each read into the list's
// report context before it runs.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int16_t kReportListRows = 332;
constexpr std::int32_t kReportPrintButton = 0x4010;
constexpr std::int32_t kReportExportButton = 0x4020;
constexpr std::int32_t kReportCustomiseButton = 0x4022;

class ReportListWindow : public ListWindowController {
 public:
  ReportListWindow();
  std::int32_t OnOpen() override;
  // Opens the list with the report of the list index selected (none for -1).
  std::int32_t OnOpenWithRecord(std::int32_t report, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnPrint() override;
  // Export: the selected report to a file in a format the user picks.
  std::int32_t OnExport();
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t OpenSelected() override;
  std::int32_t ClickRow(std::int32_t cellId, std::int32_t extend) override;
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  // The selected row is marked across its name, as the other lists mark theirs.
  ColumnRange SelectionBand() override { return {0, LastColumn()}; }
  using ListWindowController::OnKey;
  // Page Up, Page Down, Home and End move the selection, the list
  // scrolling with it; the other keys as in any list.
  std::int32_t OnKey(std::int32_t code) override;

 private:
  void DrawDescription();
};

// The catalogue index of the report selected in the list; -1 for none.
std::int32_t SelectedReportIndex();
void RegisterReportListWindow();
