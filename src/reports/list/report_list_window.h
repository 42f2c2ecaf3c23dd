// The report list window (kind 63): the reports in groups, one group at a
// time behind its tab (the group table of report_groups.h), each group's
// catalogue entries one row each, headings in bold and reports under them
// (record list 332 holds the list index + 1 per row), the group's picture
// above the rows and the selected report's description under them. Only a
// report's row can be selected; a group shown keeps the selection when it
// lies in the group, else selects the group's first report. Display, a double click or
// Return runs the selected report to the preview; Customize opens the
// customise window for it; Print prints it on the
// printer the user picks (a printer queue or the PDF file printer); Export writes it to a file in a
// format the user picks; Close closes the list. The saved custom reports
// are the last group (list index 1000 + n), each read into the list's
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
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  // A heading's row is passed over in the direction of the move.
  std::int32_t SelectRow(std::int32_t row, bool scroll) override;
  // Shows the group's rows, its tab chosen (the tabs' items 3 to 12).
  void SwitchGroup(std::int32_t group);
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  // The selected row is marked across its name, as the other lists mark theirs.
  ColumnRange SelectionBand() override { return {1, LastColumn()}; }
  using ListWindowController::OnKey;
  // Page Up, Page Down, Home and End move the selection, the list
  // scrolling with it; the other keys as in any list.
  std::int32_t OnKey(std::int32_t code) override;

 private:
  void DrawDescription();
  void DrawTabs();
  void PlaceTabs();
  void ShowGroup(std::int32_t group);
  bool IsHeadingRow(std::int32_t row) const;
};

// The list index of the report selected in the list; -1 for none.
std::int32_t SelectedReportIndex();
// The group the list shows (-1 before it first opens), and the one its
// next opening shows.
std::int32_t CurrentReportGroup();
void SetRequestedReportGroup(std::int32_t group);
// Opens the list at the group of the centre's Reports command, or at the
// group of the tab's place.
void OpenReportListForCentre(std::int32_t centre);
void OpenReportListAtTab(std::int32_t tabOrder);
void RegisterReportListWindow();
