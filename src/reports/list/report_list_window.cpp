// The report list window (report_list_window.h).
#include "reports/list/report_list_window.h"

#include <algorithm>

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/pictures.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "gfx/gdi.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/customise/customise_report_window.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "objects/context_menus.h"
#include "reports/list/report_context_moves.h"
#include "reports/list/report_send_to.h"
#include "core/alerts.h"
#include "windows/param_alerts.h"
#include "reports/list/recent_reports_menu.h"
#include "reports/list/report_commands.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_groups.h"
#include "reports/list/saved_custom_reports.h"
#include "sys/paths.h"
#include "win/controls.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "windows/window_accessors.h"
#include "windows/procedure_registry.h"
#include "windows/field_state.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kDescriptionList = 9001;
constexpr std::int32_t kDescriptionField = 52;
constexpr std::int32_t kFrameField = 51;
constexpr std::int32_t kPictureField = 53;
constexpr std::int32_t kFirstTabItem = 3;
constexpr std::int32_t kLastTabItem = 12;
constexpr std::int32_t kFirstGroupPicture = 10000;
// The tabs stand one under another down the window's left side.
constexpr std::int32_t kTabTop = 12;
constexpr std::int32_t kTabLeft = 10;
constexpr std::int32_t kTabStep = 28;

std::int32_t gSelectedReport = -1;
std::int32_t gCurrentGroup = -1;
std::int32_t gRequestedGroup = 1;
// The saved report the list last displayed, which the preview shows while
// it is open on that report's catalogue entry.
std::int32_t gPreviewListReport = -1;
constexpr std::int16_t kDeleteItem = 1;
constexpr std::int16_t kDeleteQuestionItem = 2;
constexpr std::int16_t kDeleteFailedItem = 3;
constexpr std::int16_t kSelectFirstItem = 14;
constexpr std::int16_t kChangesLostItem = 24;
// The tabs' items 3 to 12 hold no list cell; a cell's id is above 4000.
bool IsTabItem(std::int32_t id) { return id >= kFirstTabItem && id <= kLastTabItem; }

bool IsCustomRow(std::int32_t listIndex) { return listIndex >= kFirstCustomReportIndex; }

// The rows of the group shown: its catalogue entries, headings and
// reports, or the saved custom reports; each row holds its list index + 1.
void BuildReportRows(std::int16_t n) {
  if (gCurrentGroup == kCustomReportGroup) RebuildCustomReportList();
  const std::int32_t count = ReportGroupRowCount(gCurrentGroup);
  for (std::int32_t row = 0; row < count; ++row) AppendToRecordList(n, ReportGroupRowReport(gCurrentGroup, row) + 1);
}

// A saved report's own description, read from its file without checks
// beyond the reader's; empty for a file that does not read.
std::string CustomReportDescription(std::int32_t listIndex) {
  const std::string path = GetCustomReportPath(GetCustomReportName(listIndex));
  CustomReportFile file;
  if (path.empty() || ReadCustomReportAt(sys::NativePath(path.c_str()), &file) != kCustomReportRead) return std::string();
  return file.description;
}

// The catalogue index of a row, a custom report's after it is loaded into
// the list's context; -1 when it cannot be had (after a message).
std::int32_t CatalogIndexOfRow(std::int32_t listIndex) {
  if (!IsCustomRow(listIndex)) return listIndex;
  return LoadCustomReportForRun(listIndex, GetReportContextIndex(kReportListKind));
}

bool IsHeading(std::int32_t listIndex) {
  return listIndex >= 0 && !IsCustomRow(listIndex) && GetReportDescriptionFlag(listIndex) != 1;
}

bool PreviewShows(std::int32_t listIndex) {
  if (listIndex < 0 || !IsKindOpen(kReportPreviewKind)) return false;
  return IsCustomRow(listIndex) ? gPreviewListReport == listIndex : PreviewReport == listIndex;
}

}  // namespace

std::int32_t PendingReportAction = kPendingDisplay;

std::string ReportHelpPage(const std::string& helpName) {
  std::string page = helpName;
  if (!page.empty() && page.front() == 'f') page.erase(0, 1);
  const std::size_t htm = page.find(".htm");
  if (htm != std::string::npos) page.replace(htm, 4, "-02.htm");
  return page;
}

void MoveContextsForListSelection(std::int32_t before, std::int32_t after, bool emptyOnSwitch) {
  if (before == after) return;
  MoveReportContextsForSelection(IsKindOpen(kReportPreviewKind), PreviewShows(before), PreviewShows(after), emptyOnSwitch);
}

std::int32_t SelectedReportIndex() { return gSelectedReport; }
std::int32_t CurrentReportGroup() { return gCurrentGroup; }
void SetRequestedReportGroup(std::int32_t group) { gRequestedGroup = group; }

void OpenReportListForCentre(std::int32_t centre) {
  gRequestedGroup = ReportGroupOfCentre(centre);
  PostAppEvent(kOpenKindQueue, kReportListKind);
}

void OpenReportListAtTab(std::int32_t tabOrder) {
  const std::int32_t group = ReportGroupAtTab(tabOrder);
  if (group >= 0) gRequestedGroup = group;
  PostAppEvent(kOpenKindQueue, kReportListKind);
}

ReportListWindow::ReportListWindow() : ListWindowController(kReportListKind, kReportListRows, -1) {}

std::int32_t ReportListWindow::OnOpen() {
  InitReportGroups();
  RebuildCustomReportList();
  if (!IsReportGroupShown(gRequestedGroup)) gRequestedGroup = 1;
  gCurrentGroup = gRequestedGroup;
  const std::int32_t selection = ReportGroupSelection(gCurrentGroup, gSelectedReport);
  SetRecordListCase(kReportListRows, BuildReportRows);
  const std::int32_t result = OpenBuiltList();
  gSelectedReport = selection;
  if (ControllerWindowIndex() >= 0) {
    PlaceTabs();
    SelectRecord(selection + 1);
    SelectRow(FindRowOfRecord(selection + 1), true);
    UpdateButtons();
  }
  return result;
}

std::int32_t ReportListWindow::OnOpenWithRecord(std::int32_t report, std::int32_t /*doOpen*/) {
  if (report == kRefreshSavedReports) {
    if (ControllerWindowIndex() >= 0) {
      const std::int32_t saved = CurrentWindow;
      CurrentWindow = ControllerWindowIndex();
      RefreshSavedReports();
      CurrentWindow = saved;
    }
    return 1;
  }
  if (report == kRunPendingReportAction) {
    if (ControllerWindowIndex() < 0) OnOpen();
    RunPendingAction();
    return 1;
  }
  if (report >= 0) {
    gSelectedReport = report;
    gRequestedGroup = ReportGroupOfReport(report);
  }
  if (ControllerWindowIndex() >= 0 && gRequestedGroup != gCurrentGroup) {
    ShowGroup(gRequestedGroup);
    return 1;
  }
  const std::int32_t result = OnOpen();
  if (report >= 0 && SelectRecord(report + 1)) DrawDescription();
  return result;
}

// Each shown group's tab at its place down the left side; the others hidden.
void ReportListWindow::PlaceTabs() {
  const std::int32_t n = ControllerWindowIndex();
  for (std::int32_t item = kFirstTabItem; item <= kLastTabItem; ++item) {
    const std::int32_t index = FindFieldIndexById(item, n);
    if (index < 0) continue;
    const std::int32_t group = ReportGroupOfTabItem(item);
    SetFieldHidden(index, group < 0 ? 1 : 0, 0, n);
    // A shown tab is enabled: reached by Tab, chosen by a click or Space.
    SetFieldEnabled(index, group < 0 ? 0 : 1, 0, -1, n);
    if (group < 0) continue;
    win::RECT change{};
    MoveFieldTo(index, kTabTop + kTabStep * (ReportGroupOf(group).TabOrder - 1), kTabLeft, &change);
  }
}

void ReportListWindow::ShowGroup(std::int32_t group) {
  if (group == gCurrentGroup || !IsReportGroupShown(group)) return;
  gCurrentGroup = group;
  gRequestedGroup = group;
  const std::int32_t before = gSelectedReport;
  const std::int32_t selection = ReportGroupSelection(group, gSelectedReport);
  RebuildShownList(true);
  gSelectedReport = selection;
  MoveContextsForListSelection(before, selection, true);
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = ControllerWindowIndex();
  SelectRecord(selection + 1);
  SelectRow(FindRowOfRecord(selection + 1), true);
  UpdateButtons();
  sys::CString text;
  SetEraseItemText(text);
  win::InvalidateRect(AppWindows[CurrentWindow].hwnd, nullptr, 1);
  CurrentWindow = saved;
}

void ReportListWindow::SwitchGroup(std::int32_t group) {
  if (ControllerWindowIndex() < 0) return;
  ShowGroup(group);
}

bool ReportListWindow::IsHeadingRow(std::int32_t row) const {
  if (row < 0 || row >= RecordListCount(kReportListRows)) return false;
  return IsHeading(RecordListBlock(kReportListRows)[row] - 1);
}

std::int32_t ReportListWindow::SelectRow(std::int32_t row, bool scroll) {
  const std::int32_t count = RecordListCount(kReportListRows);
  const std::int32_t step = row < CurrentRow() ? -1 : 1;
  std::int32_t target = row;
  while (IsHeadingRow(target)) target += step;
  if (target < 0 || target >= count) {
    target = row;
    while (IsHeadingRow(target)) target -= step;
  }
  // A row outside the list (an empty group) leaves no current row.
  if (target >= 0 && target < count) row = target;
  const std::int32_t before = gSelectedReport;
  const std::int32_t result = ListWindowController::SelectRow(row, scroll);
  if (CurrentRow() >= 0) gSelectedReport = SelectedRecord() - 1;
  NoteSelection(before);
  return result;
}

// A new selection moves the contexts and sets the buttons and the Edit menu.
void ReportListWindow::NoteSelection(std::int32_t before) {
  if (gSelectedReport == before) return;
  MoveContextsForListSelection(before, gSelectedReport, false);
  UpdateButtons();
  sys::CString text;
  SetEraseItemText(text);
}

// Print, Customize, Send To and Export need a selection; Display is the
// list's own.
void ReportListWindow::UpdateButtons() {
  const bool any = gSelectedReport >= 0;
  for (std::int32_t id : {kReportPrintButton, kReportCustomiseButton, kReportSendToButton, kReportExportButton}) {
    win::HWND button = FindChildWindowById(id, ControllerWindowIndex());
    if (button != nullptr && (win::IsWindowEnabled(button) != 0) != any) win::EnableWindow(button, any ? 1 : 0);
  }
}

std::int32_t ReportListWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (id >= kFirstTabItem && id <= kLastTabItem) {
    const std::int32_t group = ReportGroupOfTabItem(id);
    if (group >= 0) SwitchGroup(group);
    return 1;
  }
  if (id > 4000 && IsHeadingRow(TopRow() + VisibleRowOfCell(id))) return 1;
  return ListWindowController::OnFieldHit(fieldIndex);
}

std::int32_t ReportListWindow::ClickRow(std::int32_t cellId, std::int32_t extend) {
  if (IsHeadingRow(TopRow() + VisibleRowOfCell(cellId))) return 1;
  const std::int32_t before = gSelectedReport;
  const std::int32_t result = ListWindowController::ClickRow(cellId, extend);
  gSelectedReport = SelectedRecord() - 1;
  NoteSelection(before);
  DrawDescription();
  return result;
}

std::int32_t ReportListWindow::OnKey(KeyEvent key) {
  const AppWindowSlot* slot = CurrentSlot();
  const bool onTab = slot != nullptr && IsTabItem(slot->focusFieldId);
  if (onTab && (key.character == ' ' || key.character == '\r')) {
    const std::int32_t group = ReportGroupOfTabItem(slot->focusFieldId);
    if (group >= 0) SwitchGroup(group);
    return 1;
  }
  return ListWindowController::OnKey(key);
}

std::int32_t ReportListWindow::OnKey(std::int32_t code) {
  const std::int32_t last = RecordListCount(kReportListRows) - 1;
  const std::int32_t from = std::max(CurrentRow(), 0);
  std::int32_t row = 0;
  switch (code) {
    case kKeyPageUp: row = std::max(from - VisibleRows(), 0); break;
    case kKeyPageDown: row = std::min(from + VisibleRows(), last); break;
    case kKeyHome: row = 0; break;
    case kKeyEnd: row = last; break;
    default: {
      const std::int32_t handled = ListWindowController::OnKey(code);
      if (handled != 0) DrawDescription();
      return handled;
    }
  }
  if (row < 0) return 1;
  SelectRow(row, true);
  DrawDescription();
  return 1;
}

// With preference 760 on, the customise window opens first, remembering
// the action; its Display and Print run the report from there.
bool ReportListWindow::CustomiseFirst(std::int32_t action) {
  if (GetPreferenceValue(kCustomiseBeforeRunPreference) == 0) return false;
  PendingReportAction = action;
  CustomiseReport(gSelectedReport, kReportListKind);
  return true;
}

namespace {

// The selected report run to the screen or the printer.
void RunSelectedReport(std::int32_t destination) {
  ProgramFailureFlag = 0;
  const std::int32_t catalogIndex = CatalogIndexOfRow(gSelectedReport);
  if (catalogIndex < 0) return;
  if (destination == kDestinationScreen) gPreviewListReport = gSelectedReport;
  RunReport(destination, catalogIndex, kReportListKind);
}

}  // namespace

std::int32_t ReportListWindow::OpenSelected() {
  if (gSelectedReport < 0) return 0;
  if (!CustomiseFirst(kPendingDisplay)) RunSelectedReport(kDestinationScreen);
  return 1;
}

std::int32_t ReportListWindow::OnPrint() {
  if (gSelectedReport < 0) return 0;
  if (!CustomiseFirst(kPendingPrint)) RunSelectedReport(kDestinationPrinter);
  return 1;
}

void ReportListWindow::RunPendingAction() {
  if (gSelectedReport < 0) {
    AlertFromStringList(kCustomReportMessages, kSelectFirstItem);
    return;
  }
  switch (PendingReportAction) {
    case kPendingPrint: RunSelectedReport(kDestinationPrinter); return;
    case kPendingCustomise: CustomiseReport(gSelectedReport, kReportListKind); return;
    default: RunSelectedReport(kDestinationScreen); return;
  }
}

// The help page named by the selected report's catalogue entry (a saved
// report's, the entry it was saved from).
void ReportListWindow::OpenHelp() {
  if (gSelectedReport < 0) {
    AlertFromStringList(kCustomReportMessages, kSelectFirstItem);
    return;
  }
  ProgramFailureFlag = 0;
  const std::int32_t catalogIndex = CatalogIndexOfRow(gSelectedReport);
  if (catalogIndex < 0) return;
  const std::string page = ReportHelpPage(GetReportHelpName(catalogIndex).c_str());
  if (!page.empty()) OpenHelpPageByName(page);
}

// The send-to choices under the button; the report goes as the list's
// context has it set up.
void ReportListWindow::SendSelectedTo() {
  if (gSelectedReport < 0) {
    AlertFromStringList(kCustomReportMessages, kSelectFirstItem);
    return;
  }
  win::RECT at{};
  if (win::HWND control = FindChildWindowById(kReportSendToButton, CurrentWindow)) at = ButtonRect(control);
  const std::int32_t action = ChooseReportSendTo(at);
  if (action == kSendToNothing) return;
  ProgramFailureFlag = 0;
  const std::int32_t catalogIndex = CatalogIndexOfRow(gSelectedReport);
  if (catalogIndex >= 0) SendReportBy(action, catalogIndex, kReportListKind);
}

std::int32_t ReportListWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(gCurrentGroup == kCustomReportGroup && IsCustomRow(gSelectedReport), kReportListEditTexts,
                           kDeleteItem, text);
}

std::int32_t ReportListWindow::Revert() {
  DeleteSelectedSavedReport();
  return 1;
}

// The file goes once the user agrees; a preview on it closes unasked, the
// next file (or the new last one) is selected and read into context 0.
void ReportListWindow::DeleteSelectedSavedReport() {
  if (gCurrentGroup != kCustomReportGroup || !IsCustomRow(gSelectedReport)) return;
  const std::string name = GetCustomReportName(gSelectedReport);
  if (ConfirmFromStringList(kReportListEditTexts, kDeleteQuestionItem, StripExtension(name).c_str(), "", "", "") == 0)
    return;
  if (!DeleteCustomReportFile(gSelectedReport)) {
    AlertListStringParams(kReportListEditTexts, kDeleteFailedItem, StripExtension(name).c_str(), "", "", "");
    return;
  }
  if (PreviewShows(gSelectedReport)) {
    ForgetReportContextChanges();
    PostAppEvent(kCloseKindQueue, kReportPreviewKind, 0);
    gPreviewListReport = -1;
  }
  RebuildCustomReportList();
  const auto files = static_cast<std::int32_t>(CustomReportNames.size());
  const std::int32_t selection = std::min(gSelectedReport, kFirstCustomReportIndex + files - 1);
  EmptyReportContext(0);
  gSelectedReport = files > 0 ? selection : -1;
  gCurrentGroup = -1;
  ShowGroup(kCustomReportGroup);
  if (gSelectedReport >= 0) LoadCustomReportIntoContext(gSelectedReport, 0);
  UpdateButtons();
  sys::CString text;
  SetEraseItemText(text);
}

// Saved reports added or removed elsewhere while the program was in the
// background: the shown saved reports follow the folder.
void ReportListWindow::RefreshSavedReports() {
  const std::vector<std::string> before = CustomReportNames;
  RebuildCustomReportList();
  if (CustomReportNames == before || gCurrentGroup != kCustomReportGroup) return;
  if (AnyReportContextChanged()) AlertFromStringList(kCustomReportMessages, kChangesLostItem);
  const auto files = static_cast<std::int32_t>(CustomReportNames.size());
  if (gSelectedReport >= kFirstCustomReportIndex + files) gSelectedReport = files > 0 ? kFirstCustomReportIndex + files - 1 : -1;
  if (PreviewShows(gPreviewListReport)) {
    PostAppEvent(kCloseKindQueue, kReportPreviewKind, 0);
    EmptyReportContext(1);
  }
  EmptyReportContext(0);
  gCurrentGroup = -1;
  ShowGroup(kCustomReportGroup);
  if (gSelectedReport >= 0) LoadCustomReportIntoContext(gSelectedReport, 0);
  UpdateButtons();
}

std::int32_t ReportListWindow::OnExport() {
  if (gSelectedReport < 0) return 0;
  ProgramFailureFlag = 0;
  const std::int32_t catalogIndex = CatalogIndexOfRow(gSelectedReport);
  if (catalogIndex >= 0) ExportReportAskingFile(catalogIndex, kReportListKind);
  return 1;
}

std::int32_t ReportListWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kReportHelpButton) {
    OpenHelp();
    return 1;
  }
  if (GetControlId(control) == kReportSendToButton) {
    SendSelectedTo();
    return 1;
  }
  if (GetControlId(control) == kReportPrintButton) return OnPrint();
  if (GetControlId(control) == kReportExportButton) return OnExport();
  if (GetControlId(control) == kReportCustomiseButton) {
    if (gSelectedReport >= 0) CustomiseReport(gSelectedReport, kReportListKind);
    return 1;
  }
  return ListWindowController::OnItemHit(control);
}

std::int32_t ReportListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) {
    DrawTabs();
    const win::RECT picture = GetFieldRectById(kPictureField, CurrentWindow);
    DrawPicture(0, kFirstGroupPicture + 2 * gCurrentGroup, &picture, false);
    DrawRows(0, VisibleRows() - 1);
    DrawDescription();
  }
  return 1;
}

// The tabs: each shown group's title, the current group's tab white and
// joined to the frame around the rows, the others on the window's face.
void ReportListWindow::DrawTabs() {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  const win::RECT frame = GetFieldRectById(kFrameField, CurrentWindow);
  gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
  gdi::HBRUSH face = gdi::CreateSolidBrush(win::GetSysColor(win::COLOR_BTNFACE));
  gdi::HBRUSH edge = gdi::CreateSolidBrush(0x808080);
  win::RECT inside{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
  gdi::FrameRect(dc, &frame, edge);
  gdi::FillRect(dc, &inside, white);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, DataFont.font);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (std::int32_t item = kFirstTabItem; item <= kLastTabItem; ++item) {
    const std::int32_t group = ReportGroupOfTabItem(item);
    if (group < 0 || FindFieldIndexById(item, CurrentWindow) < 0) continue;
    win::RECT tab = GetFieldRectById(item, CurrentWindow);
    const bool current = group == gCurrentGroup;
    if (current) tab.right = frame.left + 1;
    gdi::FrameRect(dc, &tab, edge);
    win::RECT body{tab.left + 1, tab.top + 1, current ? tab.right + 1 : tab.right - 1, tab.bottom - 1};
    gdi::FillRect(dc, &body, current ? white : face);
    DrawCellText(dc, tab, GetReportGroupTitle(group, true).c_str(), 4, gdi::DT_LEFT, current);
    if (CurrentSlot() != nullptr && item == CurrentSlot()->focusFieldId) {
      win::RECT focus{tab.left + 3, tab.top + 3, tab.right - 3, tab.bottom - 3};
      gdi::DrawFocusRect(dc, &focus);
    }
  }
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(white);
  gdi::DeleteObject(face);
  gdi::DeleteObject(edge);
  if (release) ReleasePortDC(dc);
}

// A heading in bold across its row's first two cells; a report's name in
// the second cell, under its heading.
void ReportListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& p) {
    const win::RECT lead = GetFieldRectById(p.firstCell, CurrentWindow);
    win::RECT name = GetFieldRectById(p.firstCell + 1, CurrentWindow);
    win::RECT row{lead.left, lead.top, name.right, lead.bottom};
    gdi::FillRect(p.dc, &row, p.white);
    if (p.id <= 0) return;
    const std::int32_t report = p.id - 1;
    if (IsHeading(report)) {
      DrawCellText(p.dc, row, ReportListName(report).c_str(), 0, gdi::DT_LEFT, true);
    } else {
      DrawCellText(p.dc, name, ReportListName(report).c_str(), 0, gdi::DT_LEFT, false);
    }
  });
}

void ReportListWindow::DrawDescription() {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  win::RECT box = GetFieldRectById(kDescriptionField, CurrentWindow);
  gdi::HBRUSH face = gdi::CreateSolidBrush(win::GetSysColor(win::COLOR_BTNFACE));
  gdi::FillRect(dc, &box, face);
  gdi::DeleteObject(face);
  const std::int32_t report = gSelectedReport;
  if (report >= 0 && (IsCustomRow(report) || GetReportDescriptionFlag(report) == 1)) {
    gdi::HGDIOBJ old = gdi::SelectObject(dc, DataFont.font);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    const std::string text = IsCustomRow(report) ? CustomReportDescription(report)
                                                 : std::string(GetIndString(kDescriptionList, static_cast<std::int16_t>(
                                                                                                 GetReportDescriptionIndex(report)))
                                                                   .c_str());
    gdi::DrawText(dc, text.c_str(), -1, &box, gdi::DT_LEFT | gdi::DT_WORDBREAK);
    gdi::SelectObject(dc, old);
  }
  if (release) ReleasePortDC(dc);
}

// The list is a procedure window: its open procedures make its controller,
// which then answers the kind's other tables.
WindowController* ReportListController() {
  WindowController** slot = KindControllerSlot(kReportListKind);
  if (*slot == nullptr) *slot = new ReportListWindow();
  return *slot;
}

void RegisterReportListWindow() {
  SetUserMenusReloadProc(ReloadRecentReportsMenu);
  RegisterKindProc(16, kReportListKind, [](std::int32_t) { ReportListController()->OnOpen(); });
  RegisterKindProc(1, kReportListKind, [](std::int32_t report) { ReportListController()->OnOpenWithRecord(report, 1); });
}
