// The report preview window (report_preview_window.h).
#include "reports/preview/report_preview_window.h"

#include <cstring>

#include "core/dates.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "gfx/gdi.h"
#include "objects/date_text_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/customise/customise_report_window.h"
#include "reports/customise/report_dates.h"
#include "reports/customise/report_option_checks.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/list/report_commands.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_printing.h"
#include "reports/preview/preview_links.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "core/field_text.h"
#include "core/drawing_primitives.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/field_editing.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kRowFontHeight = -13;
constexpr std::int16_t kOpenKindForParameterQueue = 13;
// The lines start this far into their cells (as DrawCellText places text).
constexpr std::int32_t kTextInset = 4;
std::vector<std::string> gLines;

gdi::HFONT CreateRowFont() {
  gdi::LOGFONT face{};
  face.lfHeight = kRowFontHeight;
  std::strcpy(face.lfFaceName, "Courier New");
  return gdi::CreateFontIndirect(&face);
}

// The width of one character of the rows' fixed-pitch font.
std::int32_t RowCharWidth() {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return 0;
  gdi::HFONT font = CreateRowFont();
  gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
  gdi::SIZE size{};
  gdi::GetTextExtentPoint32(dc, "0", 1, &size);
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(font);
  if (release) ReleasePortDC(dc);
  return size.cx;
}

void BuildPreviewRows(std::int16_t n) {
  for (std::size_t i = 0; i < gLines.size(); ++i) AppendToRecordList(n, static_cast<std::int32_t>(i + 1));
}

bool SingleDate() {
  bool single = false;
  UsesPeriods(CurrentReportRequest.listNumber, CurrentReportRequest.reportId, &single);
  return single || CurrentReportRequest.asOfFlag != 0;
}

}  // namespace

const std::vector<std::string>& PreviewLines() { return gLines; }

void FillPreviewLines() {
  gLines = RenderReportLinesOf(PreviewReport, PreviewLinkStore());
}

ReportPreviewWindow::ReportPreviewWindow() : ListWindowController(kReportPreviewKind, kPreviewRows, -1) {}

std::int32_t ReportPreviewWindow::OnOpen() {
  SetRecordListCase(kPreviewRows, BuildPreviewRows);
  ProgramFailureFlag = 0;
  FillPreviewLines();
  // A run that was refused (its message shown) shows no report.
  if (ProgramFailureFlag != 0) return 0;
  return OpenBuiltList();
}

std::int32_t ReportPreviewWindow::OnClose() {
  gLines.clear();
  ReportPreview_ForgetLinks();
  return ListWindowController::OnClose();
}

void ReportPreviewWindow::RunAgain() {
  KeepReportOptions();
  FillPreviewLines();
  RebuildShownList(true);
  // The whole window again: the heading rows and the dates change together.
  if (const AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

sys::CString ReportPreviewWindow::FieldText(std::int32_t fieldId) {
  const ReportRequest& r = CurrentReportRequest;
  if (fieldId == kPreviewFromField) return FormatDate(r.asOfFlag != 0 ? r.asOfDate : r.fromDate, 0);
  if (fieldId == kPreviewToField && !SingleDate()) return FormatDate(r.toDate, 0);
  return sys::CString();
}

std::int32_t ReportPreviewWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  if (id == kPreviewFromField || id == kPreviewToField) {
    const ReportRequest& r = CurrentReportRequest;
    DateField_Display(id == kPreviewToField ? r.toDate : r.asOfFlag != 0 ? r.asOfDate : r.fromDate, 0, 0);
    text = EditString;
  }
  return ListWindowController::OnFieldEditBegin(text);
}

std::int32_t ReportPreviewWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  if (failed == 0 && ProgramFailureFlag == 0 && (id == kPreviewFromField || id == kPreviewToField) &&
      EditString != FieldText(id)) {
    sys::CString typed = EditString;
    if (ParseDate(typed, 0) == 0 || !TakeDate(id, ParsedDayNumber)) {
      ProgramFailureFlag = 1;
    } else {
      RunAgain();
    }
  }
  return ListWindowController::OnFieldEditEnd(failed);
}

std::int32_t ReportPreviewWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (id == kPreviewFromField) return WindowController::UpdateFieldEnable(fieldIndex, force, 1);
  if (id == kPreviewToField) return WindowController::UpdateFieldEnable(fieldIndex, force, SingleDate() ? 0 : 1);
  return ListWindowController::UpdateFieldEnable(fieldIndex, force, recordId);
}

bool ReportPreviewWindow::TakeDate(std::int32_t fieldId, DayNumber day) {
  ReportRequest& r = CurrentReportRequest;
  if (fieldId == kPreviewToField && SingleDate()) return false;
  const ReportRequest before = r;
  const bool isStart = fieldId == kPreviewFromField;
  if (isStart && SingleDate()) r.asOfDate = day;
  (isStart ? r.fromDate : r.toDate) = day;
  (isStart ? r.fromAdjustment : r.toAdjustment) = 0;
  // A date the report cannot cover, or options it then refuses, leave the
  // report as it was.
  std::int32_t field = 0;
  if (CustomizeReport_CommitDate(isStart) == 0 || CheckReportOptions(&field, false) != 0) {
    r = before;
    return false;
  }
  return true;
}

std::int32_t ReportPreviewWindow::OnPrint() {
  ProgramFailureFlag = 0;
  if (PreviewReport < 0) return 1;
  ResetRecordList(kRequestedReportList);
  AppendToRecordList(kRequestedReportList, PreviewReport);
  PostAppEvent(kOpenKindForParameterQueue, kReportPrintingKind, 0);
  return 1;
}

std::int32_t ReportPreviewWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kPreviewPrintButton) return OnPrint();
  if (GetControlId(control) == kPreviewSaveButton) {
    ProgramFailureFlag = 0;
    SaveReportAsCustom(PreviewReport);
    return 1;
  }
  if (GetControlId(control) == kPreviewCustomiseButton) {
    // The preview's context starts as the list's, with what was customised
    // there.
    SeedPreviewContext();
    CustomiseReport(PreviewReport, kReportPreviewKind);
    return 1;
  }
  return ListWindowController::OnItemHit(control);
}

std::int32_t ReportPreviewWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t id : {kPreviewFromField, kPreviewToField}) {
    if (id == slot->editFieldId) continue;
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    if (i < 0) continue;
    gdi::RECT rect = slot->fields[i].rect;
    EraseRect(&rect);
    rect.left += 3;
    DrawTextJustified(FieldText(id).c_str(), 0, &rect);
  }
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

std::int32_t ReportPreviewWindow::OnFieldHit(std::int32_t fieldIndex) {
  PreviewHotSpot spot;
  if (GetFieldIdAt(fieldIndex, CurrentWindow) > kListCellIdBase && ReportPreview_LinkAt(LastMousePosition, &spot)) {
    ProgramFailureFlag = 0;
    ReportPreview_FollowLink(spot);
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

void ReportPreviewWindow::DrawRows(std::int32_t first, std::int32_t last) {
  gdi::HFONT font = CreateRowFont();
  PaintRows(first, last, [font](const RowPaint& p) {
    win::RECT cell = GetFieldRectById(p.firstCell, CurrentWindow);
    gdi::FillRect(p.dc, &cell, p.white);
    if (p.id <= 0 || static_cast<std::size_t>(p.id) > gLines.size()) return;
    gdi::HGDIOBJ old = gdi::SelectObject(p.dc, font);
    DrawCellText(p.dc, cell, gLines[static_cast<std::size_t>(p.id - 1)].c_str(), 0, gdi::DT_LEFT, false);
    gdi::SelectObject(p.dc, old);
  });
  gdi::DeleteObject(font);
}

bool ReportPreview_LinkAt(win::POINT point, PreviewHotSpot* out) {
  auto* preview = static_cast<ReportPreviewWindow*>(GetKindController(kReportPreviewKind));
  const AppWindowSlot* slot = GetCurrentWindowRecord();
  if (preview == nullptr || slot == nullptr || slot->kind != kReportPreviewKind) return false;
  for (std::int32_t v = 0; v < preview->VisibleRows(); ++v) {
    const win::RECT cell = GetFieldRectById(GridRowFirstCellId(v, CurrentWindow), CurrentWindow);
    if (point.y < cell.top || point.y >= cell.bottom || point.x < cell.left + kTextInset || point.x >= cell.right)
      continue;
    const std::int32_t line = preview->RecordIdAtVisibleRow(v) - 1;
    const std::int32_t width = RowCharWidth();
    return line >= 0 && width > 0 &&
           ReportPreview_HitLink((point.x - cell.left - kTextInset) / width, line, out);
  }
  return false;
}

// A procedure window, as the report list is.
WindowController* ReportPreviewController() {
  WindowController** slot = KindControllerSlot(kReportPreviewKind);
  if (*slot == nullptr) *slot = new ReportPreviewWindow();
  return *slot;
}

void RegisterReportPreviewWindow() {
  RegisterKindProc(16, kReportPreviewKind, [](std::int32_t) { ReportPreviewController()->OnOpen(); });
  RegisterKindProc(1, kReportPreviewKind, [](std::int32_t) { ReportPreviewController()->OnOpen(); });
}
