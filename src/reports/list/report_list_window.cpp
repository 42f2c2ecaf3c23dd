// The report list window (report_list_window.h).
#include "reports/list/report_list_window.h"

#include <algorithm>

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "gfx/gdi.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/customise/customise_report_window.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "data/company_record.h"
#include "reports/list/recent_reports_menu.h"
#include "reports/list/report_commands.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/saved_custom_reports.h"
#include "sys/paths.h"
#include "win/controls.h"
#include "win/sysmetrics.h"
#include "windows/window_accessors.h"
#include "windows/procedure_registry.h"
#include "windows/field_state.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kDescriptionList = 9001;
constexpr std::int32_t kDescriptionField = 52;

std::int32_t gSelectedReport = -1;

// The catalogue's reports, then the saved custom reports (list index
// 1000 + n); each row holds its list index + 1.
void BuildReportRows(std::int16_t n) {
  for (std::int32_t i = 0; i < CountListedReports(); ++i) {
    if (GetReportDescriptionFlag(i) == 1) AppendToRecordList(n, i + 1);
  }
  RebuildCustomReportList();
  for (std::size_t c = 0; c < CustomReportNames.size(); ++c)
    AppendToRecordList(n, kFirstCustomReportIndex + static_cast<std::int32_t>(c) + 1);
}

bool IsCustomRow(std::int32_t listIndex) { return listIndex >= kFirstCustomReportIndex; }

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


}  // namespace

std::int32_t SelectedReportIndex() { return gSelectedReport; }

ReportListWindow::ReportListWindow() : ListWindowController(kReportListKind, kReportListRows, -1) {}

std::int32_t ReportListWindow::OnOpen() {
  SetRecordListCase(kReportListRows, BuildReportRows);
  return OpenBuiltList();
}

std::int32_t ReportListWindow::OnOpenWithRecord(std::int32_t report, std::int32_t /*doOpen*/) {
  const std::int32_t result = OnOpen();
  if (report >= 0 && SelectRecord(report + 1)) {
    gSelectedReport = report;
    DrawDescription();
  }
  return result;
}

std::int32_t ReportListWindow::ClickRow(std::int32_t cellId, std::int32_t extend) {
  const std::int32_t result = ListWindowController::ClickRow(cellId, extend);
  gSelectedReport = SelectedRecord() - 1;
  DrawDescription();
  return result;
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
    default: return ListWindowController::OnKey(code);
  }
  if (row < 0) return 1;
  SelectRow(row, true);
  gSelectedReport = SelectedRecord() - 1;
  DrawDescription();
  return 1;
}

std::int32_t ReportListWindow::OpenSelected() {
  gSelectedReport = SelectedRecord() - 1;
  if (gSelectedReport < 0) return 0;
  ProgramFailureFlag = 0;
  const std::int32_t catalogIndex = CatalogIndexOfRow(gSelectedReport);
  if (catalogIndex >= 0) RunReport(kDestinationScreen, catalogIndex, kReportListKind);
  return 1;
}

std::int32_t ReportListWindow::OnPrint() {
  gSelectedReport = SelectedRecord() - 1;
  if (gSelectedReport < 0) return 0;
  ProgramFailureFlag = 0;
  const std::int32_t catalogIndex = CatalogIndexOfRow(gSelectedReport);
  if (catalogIndex >= 0) RunReport(kDestinationPrinter, catalogIndex, kReportListKind);
  return 1;
}

std::int32_t ReportListWindow::OnExport() {
  gSelectedReport = SelectedRecord() - 1;
  if (gSelectedReport < 0) return 0;
  ProgramFailureFlag = 0;
  const std::int32_t catalogIndex = CatalogIndexOfRow(gSelectedReport);
  if (catalogIndex >= 0) ExportReportAskingFile(catalogIndex, kReportListKind);
  return 1;
}

std::int32_t ReportListWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kReportPrintButton) return OnPrint();
  if (GetControlId(control) == kReportExportButton) return OnExport();
  if (GetControlId(control) == kReportCustomiseButton) {
    gSelectedReport = SelectedRecord() - 1;
    CustomiseReport(gSelectedReport, kReportListKind);
    return 1;
  }
  return ListWindowController::OnItemHit(control);
}

std::int32_t ReportListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) {
    DrawRows(0, VisibleRows() - 1);
    DrawDescription();
  }
  return 1;
}

void ReportListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& p) {
    win::RECT cell = GetFieldRectById(p.firstCell, CurrentWindow);
    gdi::FillRect(p.dc, &cell, p.white);
    if (p.id > 0) DrawCellText(p.dc, cell, ReportListName(p.id - 1).c_str(), 0, gdi::DT_LEFT, false);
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
  const std::int32_t report = SelectedRecord() - 1;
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
