// The report list window (kind 63): the reports in groups, one group at a
// time behind its tab (the group table of report_groups.h), each group's
// catalogue entries one row each, headings in bold and reports under them
// (record list 332 holds the list index + 1 per row), the group's picture
// above the rows and the selected report's description under them. Only a
// report's row can be selected; a group shown keeps the selection when it
// lies in the group, else selects the group's first report. Display, a double click or
// Return runs the selected report to the preview; Customize opens the
// customise window for it; Print prints it on the
// printer the user picks (a printer queue or the PDF file printer); Send To
// offers the other destinations; Export writes it to a file in a
// format the user picks; Help opens the report's help page; Close closes
// the list. With company preference 760 on, Display and Print open the
// customise window first. The saved custom reports
// are the last group (list index 1000 + n), each read into the list's
// report context before it runs; while they are shown, the Edit menu's
// delete item deletes the selected one's file. Tab reaches the tabs, and
// Space or Return on one shows its group.
//
// The list's selection keeps its work in report context 0; while the
// preview shows another report, the preview's is context 1, so a change of
// selection moves a context between the two.
#pragma once

#include <cstdint>
#include <string>

#include "objects/list_window_controller.h"

constexpr std::int16_t kReportListRows = 332;
constexpr std::int32_t kReportPrintButton = 0x4010;
constexpr std::int32_t kReportExportButton = 0x4020;
constexpr std::int32_t kReportCustomiseButton = 0x4022;
constexpr std::int32_t kReportHelpButton = 0x4023;
constexpr std::int32_t kReportSendToButton = 0x4024;
constexpr std::int16_t kReportListEditTexts = 9006;
constexpr std::int16_t kCustomiseBeforeRunPreference = 760;
// The list's open-with-parameter values: run the pending action, and
// refresh the saved reports after the program became active again.
constexpr std::int32_t kRunPendingReportAction = -1;
constexpr std::int32_t kRefreshSavedReports = -42;
// The pending action's buttons: display, print, customise.
constexpr std::int32_t kPendingDisplay = 1;
constexpr std::int32_t kPendingPrint = 20;
constexpr std::int32_t kPendingCustomise = 22;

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
  // Space or Return on a focused tab shows the tab's group.
  std::int32_t OnKey(KeyEvent key) override;
  // The Edit menu's delete item: named and enabled while a saved report
  // is selected; it deletes that report's file after asking.
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  // Runs PendingReportAction on the selected report.
  void RunPendingAction();

 private:
  void DrawDescription();
  void DrawTabs();
  void PlaceTabs();
  void ShowGroup(std::int32_t group);
  bool IsHeadingRow(std::int32_t row) const;
  bool CustomiseFirst(std::int32_t action);
  void OpenHelp();
  void SendSelectedTo();
  void DeleteSelectedSavedReport();
  void RefreshSavedReports();
  void UpdateButtons();
  void NoteSelection(std::int32_t before);
};

// The action the list runs when opened with kRunPendingReportAction.
extern std::int32_t PendingReportAction;
// The help page of a report's help name: a leading "f" goes and the first
// ".htm" becomes "-02.htm".
std::string ReportHelpPage(const std::string& helpName);
// Moves the report contexts for a change of the list's selection from
// before to after: with the preview open, the context of the report it
// shows goes to context 1 while the list selects another report, and back
// to context 0 when the list selects it again (report_context_moves.h).
void MoveContextsForListSelection(std::int32_t before, std::int32_t after, bool emptyOnSwitch);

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
