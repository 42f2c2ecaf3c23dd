// The report preview window (report_preview_window.h).
#include "reports/preview/report_preview_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/memory.h"
#include "core/pictures.h"
#include "core/resource_layouts.h"
#include "data/company_record.h"
#include "reports/list/report_send_to.h"
#include "reports/preview/preview_header.h"
#include "core/dates.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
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
#include "reports/list/save_report_window.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_printing.h"
#include "reports/list/saved_custom_reports.h"
#include "reports/preview/preview_columns.h"
#include "reports/preview/preview_links.h"
#include "reports/preview/preview_pages.h"
#include "data/preferences.h"
#include "windows/control_drawing.h"
#include "win/messagebox.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "core/field_text.h"
#include "core/drawing_primitives.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/list_scrolling.h"
#include "windows/focus_navigation.h"
#include "windows/field_editing.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kRowFontHeight = -13;
constexpr std::int16_t kOpenKindForParameterQueue = 13;
// The lines start this far into their cells (as DrawCellText places text).
constexpr std::int32_t kTextInset = 4;
// The preview's messages: the page could not be measured.
constexpr std::int16_t kPreviewTexts = 9500;
constexpr std::int16_t kPageNotMeasuredItem = 14;
// The list control whose columns are the horizontal scroll's steps across
// the band and the lines.
constexpr std::int32_t kSidewaysList = 10;
// The layout's rows end this far from the window's right edge (their
// scroll bar and a margin), and no further left than this.
constexpr std::int32_t kBodyRightMargin = 26;
constexpr std::int32_t kLayoutBodyRight = 614;
std::vector<std::string> gLines;
std::vector<ReportColumnSpan> gColumnSpans;
std::vector<std::string> gColumnNames;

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

// The preview's list control: the body and its rows; null while the
// window is not open.
const ControlEntry* BodyControl() {
  const std::int32_t n = FindWindowSlot(kReportPreviewKind);
  const std::int32_t index = n < 0 ? -1 : FindControlIndex(kListControl, n);
  return index < 0 ? nullptr : &AppWindows[n].controls[index];
}

// The preview's columns list; null while the window is not open.
ControlEntry* ColumnsControl() {
  const std::int32_t n = FindWindowSlot(kReportPreviewKind);
  const std::int32_t index = n < 0 ? -1 : FindListControlIndex(kSidewaysList, n);
  return index < 0 ? nullptr : &AppWindows[n].controls[index];
}

// How far the band and the lines are scrolled to the left, in pixels: the
// columns list's first column times its step; 0 in the page view.
std::int32_t ScrolledLeft() {
  const ControlEntry* columns = ColumnsControl();
  if (PreviewViewMode != kPreviewScreenReport || columns == nullptr) return 0;
  return columns->firstRow * columns->rowHeight;
}

// The widest of the lines and the headings, in characters.
std::int32_t ReportWidthInCharacters() {
  std::size_t width = 0;
  for (const std::string& line : gLines) width = std::max(width, line.size());
  for (const ReportColumnSpan& span : gColumnSpans) width = std::max(width, static_cast<std::size_t>(span.end + 1));
  return static_cast<std::int32_t>(width);
}

std::int32_t ScreenDpi() {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  const std::int32_t dpi = dc != nullptr ? gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY) : 96;
  if (release) ReleasePortDC(dc);
  return dpi > 0 ? dpi : 96;
}

// The body where the rows' cells lie, in the window's coordinates; empty
// while the window is not open.
win::RECT BodyRect() {
  const ControlEntry* body = BodyControl();
  const std::int32_t n = FindWindowSlot(kReportPreviewKind);
  if (body == nullptr || body->rows <= 0) return {};
  const std::int32_t first = GridRowFirstCellId(0, n);
  const win::RECT topLeft = GetFieldRectById(first, n);
  const win::RECT right = GetFieldRectById(first + (body->cellsPerRow > 0 ? body->cellsPerRow - 1 : 0), n);
  const win::RECT bottom = GetFieldRectById(GridRowFirstCellId(body->rows - 1, n), n);
  return {topLeft.left, topLeft.top, right.right, bottom.bottom};
}

PreviewPageView PageView() {
  const win::RECT body = BodyRect();
  return PreviewPages_View(body.right - body.left, ScreenDpi());
}

std::int32_t RowStep() {
  const ControlEntry* body = BodyControl();
  return body != nullptr && body->rowHeight > 0 ? body->rowHeight : 16;
}

// The first row that shows page n's top gap: its page is page n.
std::int32_t PageTopRow(std::int32_t n) {
  const std::int32_t gapTop = PageView().PageTop(n) - kPreviewPageGap;
  return (gapTop + RowStep() - 1) / RowStep();
}

// The page view's list rows are steps of a row's height down the pages.
std::int32_t PageViewRows() {
  const std::int32_t height = PreviewPages_TotalHeight(PageView());
  return (height + RowStep() - 1) / RowStep();
}

void BuildPreviewRows(std::int16_t n) {
  const auto rows = PreviewViewMode == kPreviewPageView ? static_cast<std::size_t>(PageViewRows()) : gLines.size();
  for (std::size_t i = 0; i < rows; ++i) AppendToRecordList(n, static_cast<std::int32_t>(i + 1));
}

// The headings band's rectangle; empty when the window has none.
win::RECT HeadingsRect() {
  return FindFieldIndexById(kPreviewHeadingsField, CurrentWindow) < 0
             ? win::RECT{}
             : GetFieldRectById(kPreviewHeadingsField, CurrentWindow);
}

// A shown column's heading in the band, where its column's text lies in
// the rows below (both scrolled alike).
win::RECT HeadingRect(const ReportColumnSpan& span, const win::RECT& band, std::int32_t charWidth) {
  const std::int32_t left = band.left + kTextInset - ScrolledLeft();
  return {left + span.first * charWidth, band.top, left + span.end * charWidth, band.bottom};
}

// The line and character under the point in the screen report's rows;
// false off the rows' text.
bool LineAndColumnAt(win::POINT point, std::int32_t* line, std::int32_t* column) {
  auto* preview = static_cast<ReportPreviewWindow*>(GetKindController(kReportPreviewKind));
  const AppWindowSlot* slot = GetCurrentWindowRecord();
  if (preview == nullptr || slot == nullptr || slot->kind != kReportPreviewKind) return false;
  for (std::int32_t v = 0; v < preview->VisibleRows(); ++v) {
    const win::RECT cell = GetFieldRectById(GridRowFirstCellId(v, CurrentWindow), CurrentWindow);
    if (point.y < cell.top || point.y >= cell.bottom || point.x < cell.left || point.x >= cell.right) continue;
    const std::int32_t width = RowCharWidth();
    const std::int32_t x = point.x - cell.left - kTextInset + ScrolledLeft();
    *line = preview->RecordIdAtVisibleRow(v) - 1;
    if (*line < 0 || width <= 0 || x < 0) return false;
    *column = x / width;
    return true;
  }
  return false;
}

bool SingleDate() {
  bool single = false;
  UsesPeriods(CurrentReportRequest.listNumber, CurrentReportRequest.reportId, &single);
  return single || CurrentReportRequest.asOfFlag != 0;
}

PreviewHeaderLayout HeaderLayout() {
  return PreviewHeader_Layout(CurrentReportRequest, GetReportSubKey(PreviewReport));
}

bool IsHeaderField(std::int32_t id) {
  return id >= kPreviewAsOfField && id <= kPreviewPeriodModeField && id != kPreviewViewField;
}

bool IsDateField(std::int32_t id) { return id >= kPreviewAsOfField && id <= kPreviewToField; }

bool IsPopupField(std::int32_t id) {
  return id == kPreviewFirstPeriodField || id == kPreviewLastPeriodField || id == kPreviewViewField ||
         id == kPreviewModeField || id == kPreviewPeriodModeField;
}

// The month name of fiscal period p (1 to 12), or the year-end period's
// name (13).
sys::CString PeriodName(std::int32_t p) {
  return GetIndString(kPreviewMonthNames, static_cast<std::int16_t>(PeriodMonth(p, GetLastFiscalMonth())));
}

std::int16_t ModeList(std::int32_t fieldId) {
  return fieldId == kPreviewModeField ? kPreviewModeNames : kPreviewPeriodModeNames;
}

// The "^" mark after a shown column's heading: the one character after it.
win::RECT DividerRect(const ReportColumnSpan& span, const win::RECT& band, std::int32_t charWidth) {
  const std::int32_t left = HeadingRect(span, band, charWidth).right;
  return {left, band.top, left + charWidth, band.bottom};
}

}  // namespace

std::int16_t PreviewViewMode = kPreviewScreenReport;

const std::vector<std::string>& PreviewLines() { return gLines; }

const std::vector<ReportColumnSpan>& PreviewColumnSpans() { return gColumnSpans; }

PictureList* PreviewPagePictures() {
  return PreviewViewMode == kPreviewPageView && PreviewPages_Count() > 0 ? &PreviewPages.pictures : nullptr;
}

void FillPreviewLines() {
  gLines.clear();
  gColumnSpans.clear();
  gColumnNames.clear();
  if (!ReloadReportFormat(PreviewReport)) return;
  gColumnSpans = PreviewColumns_Spans();
  gColumnNames = PreviewColumns_Names(gColumnSpans);
  gLines = RenderReportLinesOf(PreviewReport, PreviewLinkStore());
}

ReportPreviewWindow::ReportPreviewWindow() : ListWindowController(kReportPreviewKind, kPreviewRows, -1) {}

std::int32_t ReportPreviewWindow::OnOpen() {
  SetRecordListCase(kPreviewRows, BuildPreviewRows);
  ProgramFailureFlag = 0;
  const std::int32_t kept = GetPreferenceValue(kPrefPreviewView);
  PreviewViewMode = kept != 0 ? kPreviewPageView : kPreviewScreenReport;
  FillView();
  // A run that was refused (its message shown) shows no report.
  if (ProgramFailureFlag != 0) return 0;
  const std::int32_t opened = OpenBuiltList();
  FitBodyToWindow();
  SetTitle(ReportListName(PreviewReport).c_str());
  // The page view's rows follow the body, which a new window has only now.
  if (PreviewViewMode == kPreviewPageView) RebuildShownList(true);
  FitColumnsScroll(true);
  SetUpHeader();
  return opened;
}

void ReportPreviewWindow::FitColumnsScroll(bool toStart) {
  ControlEntry* columns = ColumnsControl();
  if (columns == nullptr) return;
  const std::int32_t step = columns->rowHeight > 0 ? columns->rowHeight : 1;
  const std::int32_t width = PreviewViewMode == kPreviewScreenReport ? ReportWidthInCharacters() : 0;
  if (toStart) columns->firstRow = 0;
  const std::int32_t count = width > 0 ? ((width + 2) * RowCharWidth() + kTextInset + step) / step : 0;
  SetControlData(kControlIdBase + kSidewaysList, count);
}

bool ReportPreviewWindow::FitBodyToWindow() {
  AppWindowSlot* slot = CurrentSlot();
  const std::int32_t bodyIndex = FindControlIndex(kListControl, CurrentWindow);
  const std::int32_t columnsIndex = FindListControlIndex(kSidewaysList, CurrentWindow);
  if (slot == nullptr || slot->kind != kReportPreviewKind || bodyIndex < 0 || columnsIndex < 0) return false;
  win::RECT client{};
  win::GetClientRect(slot->hwnd, &client);
  ControlEntry& body = slot->controls[bodyIndex];
  const std::int32_t right =
      std::max(client.right - ScaleHorizontal(kBodyRightMargin), ScaleHorizontal(kLayoutBodyRight));
  const std::int32_t dx = right - body.rect.right;
  ControlEntry& columns = slot->controls[columnsIndex];
  if (dx == 0 && columns.rect.bottom == body.rect.bottom) return false;
  win::RECT change{};
  // Each row's text cell widens, its mark cell at the end moves with it.
  const std::int32_t perRow = body.cellsPerRow > 0 ? body.cellsPerRow : 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id == kPreviewHeadingsField) {
      SetFieldBottom(i, field.rect.bottom, field.rect.right + dx, &change);
    } else if (field.id > kListCellIdBase && ListControlOfCell(field.id) == body.id) {
      const bool markCell = (field.id - kListCellIdBase - 1) % perRow == perRow - 1;
      if (markCell) {
        MoveFieldTo(i, field.rect.top, field.rect.left + dx, &change);
      } else {
        SetFieldBottom(i, field.rect.bottom, field.rect.right + dx, &change);
      }
    }
  }
  body.rect.right += dx;
  columns.rect.right += dx;
  columns.rect.bottom = body.rect.bottom;
  if (columns.rowHeight > 0) {
    columns.rows = static_cast<std::int16_t>((columns.rect.right - columns.rect.left + 1) / columns.rowHeight);
  }
  RebuildFieldRegions();
  PlaceScrollBar(body.rect, FindChildWindowById(kControlIdBase + kListControl, CurrentWindow));
  PlaceScrollBar(columns.rect, FindChildWindowById(kControlIdBase + kSidewaysList, CurrentWindow));
  FitColumnsScroll(false);
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return dx != 0;
}

std::int32_t ReportPreviewWindow::RefreshList(std::int32_t flag) {
  // The page view's pages are scaled to the rows' width: a new width
  // makes its rows again.
  if (FitBodyToWindow() && PreviewViewMode == kPreviewPageView) RebuildShownList(true);
  return ListWindowController::RefreshList(flag);
}

bool ReportPreviewWindow::ScrollColumns(std::int32_t request) {
  const ControlEntry* columns = ColumnsControl();
  win::HWND bar = FindChildWindowById(kControlIdBase + kSidewaysList, CurrentWindow);
  if (columns == nullptr || bar == nullptr || PreviewViewMode != kPreviewScreenReport) return false;
  const std::int32_t before = columns->firstRow;
  HandleListScrollBar(bar, request, 0);
  const ControlEntry* after = ColumnsControl();
  return after != nullptr && after->firstRow != before;
}

void ReportPreviewWindow::FillView() {
  restricted_ = IsReportRestrictedForUser(CurrentReportRequest);
  gLines.clear();
  gColumnSpans.clear();
  gColumnNames.clear();
  PreviewPages_Free();
  if (PreviewViewMode != kPreviewPageView) {
    FillPreviewLines();
    return;
  }
  // A report refused has said why; a page that could not be measured is
  // said here, and nothing is shown. The user's view goes back to the
  // screen report, which needs no printer, so that the next opening shows
  // the report.
  if (!PreviewPages_Build(PreviewReport) && ProgramFailureFlag == 0) {
    AlertFromStringList(kPreviewTexts, kPageNotMeasuredItem);
    PreviewViewMode = kPreviewScreenReport;
    SetPreferenceValue(kPrefPreviewView, kPreviewScreenReport);
    ProgramFailureFlag = 1;
  }
}

std::int32_t ReportPreviewWindow::OnClose() {
  gLines.clear();
  gColumnSpans.clear();
  gColumnNames.clear();
  PreviewPages_Free();
  ReportPreview_ForgetLinks();
  return ListWindowController::OnClose();
}

void ReportPreviewWindow::RunAgain() {
  ReportSourceKind = kReportPreviewKind;
  SaveContextRequest();
  KeepReportOptions();
  FillView();
  RebuildShownList(true);
  FitColumnsScroll(true);
  SetUpHeader();
  // The whole window again: the heading rows and the dates change together.
  if (const AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

bool ReportPreviewWindow::ShowView(std::int16_t mode) {
  if (mode == PreviewViewMode) return true;
  PreviewViewMode = mode;
  SetPreferenceValue(kPrefPreviewView, mode);
  ProgramFailureFlag = 0;
  FillView();
  // With nothing to show (and why said) the window goes, as a failed
  // opening shows none.
  if (ProgramFailureFlag != 0) {
    ProgramFailureFlag = 0;
    PostCloseWindowsOfKind(kReportPreviewKind);
    return false;
  }
  ScrollToRow(0);
  RebuildShownList(true);
  FitColumnsScroll(true);
  if (const AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return true;
}

std::int32_t ReportPreviewWindow::TopPage() {
  const std::int32_t n = PreviewPages_PageAt(PageView(), TopRow() * RowStep() + RowStep() - 1);
  return n < 0 ? 0 : n;
}

bool ReportPreviewWindow::ShowPage(std::int32_t n) {
  if (n < 0 || n >= PreviewPages_Count()) return false;
  if (!ScrollToRow(PageTopRow(n))) return false;
  if (const AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return true;
}

std::int32_t ReportPreviewWindow::OnKey(KeyEvent key) {
  const AppWindowSlot* slot = CurrentSlot();
  if (DropsPopupList(key) && slot != nullptr && slot->editFieldId == 0 && IsPopupField(slot->focusFieldId)) {
    const std::int32_t index = FindFieldIndexById(slot->focusFieldId, CurrentWindow);
    if (IsFieldUsable(index, CurrentWindow)) return OnFieldHit(index);
  }
  return ListWindowController::OnKey(key);
}

std::int32_t ReportPreviewWindow::OnKey(std::int32_t code) {
  // Left and Right scroll the screen report sideways, unless a date is
  // being typed, whose caret they move.
  if (code == kKeyLeft || code == kKeyRight) {
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr || slot->editFieldId != 0 || PreviewViewMode != kPreviewScreenReport) return 0;
    ScrollColumns(code == kKeyLeft ? win::SB_LINEUP : win::SB_LINEDOWN);
    return 1;
  }
  if (PreviewViewMode != kPreviewPageView) return ListWindowController::OnKey(code);
  std::int32_t top = TopRow();
  switch (code) {
    case kKeyPageDown: ShowPage(TopPage() + 1); return 1;
    case kKeyPageUp: {
      // From inside a page, back to its own top first.
      const std::int32_t page = TopPage();
      const bool atTop = PageTopRow(page) == TopRow();
      ShowPage(atTop ? page - 1 : page);
      return 1;
    }
    case kKeyHome: top = 0; break;
    case kKeyEnd: top = RecordListCount(kPreviewRows); break;
    case kKeyUp: --top; break;
    case kKeyDown: ++top; break;
    default: return 0;
  }
  if (ScrollToRow(top)) {
    if (const AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  }
  return 1;
}

bool ReportPreviewWindow::ScrollToRow(std::int32_t row) {
  const std::int32_t before = TopRow();
  if (row < 0) row = 0;
  // A row out of view scrolls to the top; one in view is taken out first.
  if (row != before && IsListRowVisible(row)) ScrollRowIntoView(row + 2 * VisibleRows());
  ScrollRowIntoView(row);
  return TopRow() != before;
}

sys::CString ReportPreviewWindow::FieldText(std::int32_t fieldId) {
  const ReportRequest& r = CurrentReportRequest;
  switch (fieldId) {
    case kPreviewViewField: return GetIndString(kPreviewViewNames, static_cast<std::int16_t>(PreviewViewMode + 1));
    case kPreviewAsOfField: return FormatDate(r.asOfDate != 0 ? r.asOfDate : r.fromDate, 0);
    case kPreviewFromField: return FormatDate(r.asOfFlag != 0 ? r.asOfDate : r.fromDate, 0);
    case kPreviewToField: return SingleDate() ? sys::CString() : FormatDate(r.toDate, 0);
    case kPreviewFirstPeriodField: return PeriodName(r.firstPeriod);
    case kPreviewLastPeriodField: return PeriodName(r.lastPeriod);
    case kPreviewModeField:
    case kPreviewPeriodModeField: return GetIndString(ModeList(fieldId), static_cast<std::int16_t>(r.reportMode + 1));
    default: return sys::CString();
  }
}

std::int32_t ReportPreviewWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  if (IsDateField(id)) {
    const ReportRequest& r = CurrentReportRequest;
    DayNumber day = r.toDate;
    if (id == kPreviewAsOfField) day = r.asOfDate != 0 ? r.asOfDate : r.fromDate;
    if (id == kPreviewFromField) day = r.asOfFlag != 0 ? r.asOfDate : r.fromDate;
    DateField_Display(day, 0, 0);
    text = EditString;
  }
  return ListWindowController::OnFieldEditBegin(text);
}

std::int32_t ReportPreviewWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  if (failed == 0 && ProgramFailureFlag == 0 && IsDateField(id) && EditString != FieldText(id)) {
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
  if (id == kPreviewViewField || id == kPreviewHeadingsField)
    return WindowController::UpdateFieldEnable(fieldIndex, force, 1);
  if (IsHeaderField(id)) {
    const std::int32_t shown = HeaderLayout().fieldShown[static_cast<std::size_t>(id)] ? 1 : 0;
    if (IsDateField(id)) return WindowController::UpdateFieldEnable(fieldIndex, force, shown);
    // A pop-up is shown and hidden as it is: it is never edited.
    SetFieldState(fieldIndex, shown, shown, 1, CurrentWindow);
    return 1;
  }
  // The restriction mark is drawn by the window, never clicked.
  if (id == kPreviewRestrictedField) return WindowController::UpdateFieldEnable(fieldIndex, force, 0);
  return ListWindowController::UpdateFieldEnable(fieldIndex, force, recordId);
}

void ReportPreviewWindow::SetUpHeader() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const PreviewHeaderLayout header = HeaderLayout();
  // A field the report does not take is hidden as well as disabled, so
  // that nothing of it shows; it is shown before it is enabled again.
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (!IsHeaderField(id)) continue;
    const bool shown = header.fieldShown[static_cast<std::size_t>(id)];
    if (shown) SetFieldHidden(i, 0, 1, CurrentWindow);
    UpdateFieldEnable(i, 1, -1);
    if (!shown) SetFieldHidden(i, 1, 1, CurrentWindow);
  }
  win::RECT change{};
  const std::int32_t top = ScaleVertical(kPreviewHeaderTop);
  MoveFieldTo(FindFieldIndexById(kPreviewAsOfField, CurrentWindow), top, ScaleHorizontal(header.asOfLeft), &change);
  MoveFieldTo(FindFieldIndexById(kPreviewFromField, CurrentWindow), top, ScaleHorizontal(header.fromLeft), &change);
  for (std::int32_t item = 3; item <= 12; ++item) {
    const std::int32_t index = FindItemIndexById(item, CurrentWindow);
    if (index < 0) continue;
    SetItemState(index, header.itemShown[static_cast<std::size_t>(item)] ? 1 : 0,
                 (slot->items[index].flags & kItemBanded) != 0 ? 1 : 0, 1);
  }
  MoveItemTo(FindItemIndexById(5, CurrentWindow), top, ScaleHorizontal(header.toCaptionLeft), &change);
  if (win::HWND save = FindChildWindowById(kPreviewSaveButton, CurrentWindow))
    win::EnableWindow(save, header.saveEnabled ? win::TRUE : win::FALSE);
  RebuildFieldRegions();
  // Erased as well: a hidden caption or field leaves nothing behind.
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  // A date switched off while its edit had the keyboard leaves it with no
  // window: the preview takes it, so that its keys come as plain keys and
  // Space or F4 reaches a focused pop-up.
  if (win::GetFocus() == nullptr && FrontWindow() == slot->hwnd) win::SetFocus(slot->hwnd);
}

bool ReportPreviewWindow::TakeDate(std::int32_t fieldId, DayNumber day) {
  ReportRequest& r = CurrentReportRequest;
  if (fieldId == kPreviewToField && SingleDate()) return false;
  const ReportRequest before = r;
  const bool isStart = fieldId != kPreviewToField;
  if (fieldId == kPreviewAsOfField || (isStart && SingleDate())) r.asOfDate = day;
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

bool ReportPreviewWindow::Redisplay() {
  std::int32_t field = 0;
  if (CheckReportOptions(&field, true) != 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  RunAgain();
  return ProgramFailureFlag == 0;
}

bool ReportPreviewWindow::ChoosePeriod(std::int32_t fieldId, std::int32_t p) {
  const ReportRequest before = CurrentReportRequest;
  const bool lastShown = HeaderLayout().fieldShown[kPreviewLastPeriodField];
  if (!PreviewHeader_ChoosePeriod(&CurrentReportRequest, GetReportSubKey(PreviewReport),
                                  fieldId == kPreviewLastPeriodField, lastShown, p))
    return false;
  if (!Redisplay()) {
    CurrentReportRequest = before;
    return false;
  }
  return true;
}

bool ReportPreviewWindow::ChooseMode(std::int32_t m) {
  if (m == CurrentReportRequest.reportMode || m < 0) return false;
  const ReportRequest before = CurrentReportRequest;
  CurrentReportRequest.reportMode = m;
  if (!Redisplay()) {
    CurrentReportRequest = before;
    return false;
  }
  return true;
}

std::int32_t ReportPreviewWindow::ChoosePeriodAt(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  // A date being typed is taken (or refused) first.
  CommitFieldEdit(0);
  if (ProgramFailureFlag != 0) return 1;
  // The periods with a name, in the order the list shows them.
  std::vector<std::int32_t> periods;
  void* list = NewEmptyStringList();
  for (std::int32_t p : PreviewHeader_PeriodChoices(CompanyFiscal.periodCount == 13, IsPeriodChoiceYearToDate())) {
    const sys::CString name = PeriodName(p);
    if (name.IsEmpty()) continue;
    AppendStringToList(name.c_str(), &list);
    periods.push_back(p);
  }
  const gdi::RECT rect = GetFieldRect(fieldIndex, CurrentWindow);
  const ReportRequest& r = CurrentReportRequest;
  const std::int32_t period = id == kPreviewLastPeriodField ? r.lastPeriod : r.firstPeriod;
  const auto shown = std::find(periods.begin(), periods.end(), period);
  const auto current = shown == periods.end() ? -1 : static_cast<std::int32_t>(shown - periods.begin());
  const std::int32_t chosen = PopupListSelectDefault(&rect, list, current, 0);
  DisposeHandle(list);
  ProgramFailureFlag = 0;
  if (chosen >= 0 && chosen != current && chosen < static_cast<std::int32_t>(periods.size()))
    ChoosePeriod(id, periods[static_cast<std::size_t>(chosen)]);
  if (ProgramFailureFlag == 0) CommitFieldEdit(kStartEdit);
  return 1;
}

std::int32_t ReportPreviewWindow::ChooseModeAt(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  CommitFieldEdit(0);
  if (ProgramFailureFlag != 0) return 1;
  std::int32_t chosen = CurrentReportRequest.reportMode;
  TrackFieldPopup(fieldIndex, ModeList(id), &chosen, 0);
  ProgramFailureFlag = 0;
  ChooseMode(chosen);
  if (ProgramFailureFlag == 0) CommitFieldEdit(kStartEdit);
  return 1;
}

// The send-to choices under the button; the report goes as the preview
// has it set up.
void ReportPreviewWindow::SendTo() {
  win::RECT at{};
  if (win::HWND control = FindChildWindowById(kPreviewSendToButton, CurrentWindow)) at = ButtonRect(control);
  const std::int32_t action = ChooseReportSendTo(at);
  if (action == kSendToNothing) return;
  ReportSourceKind = kReportPreviewKind;
  SaveContextRequest();
  SendReportBy(action, PreviewReport, kReportPreviewKind);
}

std::int32_t ReportPreviewWindow::OnPrint() {
  ProgramFailureFlag = 0;
  // The page view prints the pages it shows: the printing window takes them.
  if (PreviewReport < 0) return 1;
  ResetRecordList(kRequestedReportList);
  AppendToRecordList(kRequestedReportList, PreviewReport);
  PostAppEvent(kOpenKindForParameterQueue, kReportPrintingKind, 0);
  return 1;
}

std::int32_t ReportPreviewWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kPreviewPrintButton: return OnPrint();
    case kPreviewSaveButton:
      ProgramFailureFlag = 0;
      SaveReportAsCustom(PreviewReport);
      return 1;
    case kPreviewCustomiseButton:
      // The preview's context starts as the list's, with what was
      // customised there.
      SeedPreviewContext();
      CustomiseReport(PreviewReport, kReportPreviewKind);
      return 1;
    case kPreviewRedisplayButton:
      // A date being typed is taken (or refused) first; its edit opens
      // again after, as on opening.
      ProgramFailureFlag = 0;
      CommitFieldEdit(0);
      if (ProgramFailureFlag == 0 && Redisplay()) CommitFieldEdit(kStartEdit);
      return 1;
    case kPreviewSendToButton:
      ProgramFailureFlag = 0;
      CommitFieldEdit(0);
      if (ProgramFailureFlag != 0) return 1;
      SendTo();
      ProgramFailureFlag = 0;
      CommitFieldEdit(kStartEdit);
      return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

namespace {

// The pop-up that has the keyboard: a dotted frame in the margin around
// its box, which the field's erasing takes away again.
void DrawPopupFocusFrame(gdi::RECT rect) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  win::InflateRect(&rect, -1, 0);
  gdi::DrawFocusRect(dc, &rect);
  if (release) ReleasePortDC(dc);
}

}  // namespace

// The header's dates as text and its choices as pop-ups, each only while
// the report shows it; the date being typed draws itself.
void ReportPreviewWindow::DrawHeaderFields() {
  const AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t i = 0; slot != nullptr && i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id == kPreviewRestrictedField) {
      gdi::RECT rect = field.rect;
      EraseRect(&rect);
      if (restricted_) DrawPictureInRect(0, kPreviewRestrictedPicture, &rect, 2, true);
      continue;
    }
    if (!IsHeaderField(field.id) && field.id != kPreviewViewField) continue;
    if ((field.flags & kFieldEnabled) == 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    if (IsPopupField(field.id)) {
      EraseRect(&rect);
      DrawPopupFieldDefault(&rect, FieldText(field.id).c_str(), 0);
      if (field.id == slot->focusFieldId && slot->editFieldId == 0) DrawPopupFocusFrame(rect);
      continue;
    }
    EraseRect(&rect);
    rect.left += 3;
    DrawTextJustified(FieldText(field.id).c_str(), 0, &rect);
  }
}

std::int32_t ReportPreviewWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawHeaderFields();
  DrawHeadings();
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

// The shown columns' names over their columns, each underlined with a "^"
// mark after it; nothing in
// the page view, whose pages are as they print.
void ReportPreviewWindow::DrawHeadings() {
  win::RECT band = HeadingsRect();
  if (band.right <= band.left) return;
  EraseRect(&band);
  if (PreviewViewMode != kPreviewScreenReport) return;
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  const std::int32_t width = RowCharWidth();
  gdi::HFONT font = CreateRowFont();
  gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  // The headings scroll with the lines: only what lies over the band shows.
  const int saved = gdi::SaveDC(dc);
  gdi::IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
  for (std::size_t k = 0; k < gColumnSpans.size() && k < gColumnNames.size(); ++k) {
    const win::RECT heading = HeadingRect(gColumnSpans[k], band, width);
    if (heading.right <= band.left || heading.left >= band.right) continue;
    // Centred when the name fits, else from the left, cut at the column.
    gdi::SIZE size{};
    const std::string& name = gColumnNames[k];
    gdi::GetTextExtentPoint32(dc, name.c_str(), static_cast<int>(name.size()), &size);
    gdi::RECT text = heading;
    gdi::DrawText(dc, name.c_str(), static_cast<int>(name.size()), &text,
                  (size.cx <= heading.right - heading.left ? gdi::DT_CENTER : gdi::DT_LEFT) | gdi::DT_SINGLELINE |
                      gdi::DT_VCENTER);
    MoveTo(heading.left, heading.bottom - 2);
    LineTo(heading.right, heading.bottom - 2);
    gdi::RECT mark = DividerRect(gColumnSpans[k], band, width);
    gdi::DrawText(dc, "^", 1, &mark, gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  }
  gdi::RestoreDC(dc, saved);
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(font);
  if (release) ReleasePortDC(dc);
}

std::int32_t ReportPreviewWindow::ChooseView(std::int32_t fieldIndex) {
  std::int32_t chosen = PreviewViewMode;
  TrackFieldPopup(fieldIndex, kPreviewViewNames, &chosen, 0);
  if (chosen != PreviewViewMode) {
    // A date being typed is taken (or refused) first.
    CommitFieldEdit(0);
    if (ProgramFailureFlag != 0) return 1;
    // The date field's edit opens again, as on opening.
    if (ShowView(chosen == kPreviewPageView ? kPreviewPageView : kPreviewScreenReport)) CommitFieldEdit(kStartEdit);
  }
  return 1;
}

bool ReportPreviewWindow::ClickInPageView() {
  PreviewHotSpot spot;
  if (!ReportPreview_LinkAt(LastMousePosition, &spot)) {
    win::MessageBeep(win::MB_OK);
    return false;
  }
  ProgramFailureFlag = 0;
  ReportPreview_FollowLink(spot);
  return true;
}

std::int32_t ReportPreviewWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (id == kPreviewViewField) return ChooseView(fieldIndex);
  if (id == kPreviewFirstPeriodField || id == kPreviewLastPeriodField) return ChoosePeriodAt(fieldIndex);
  if (id == kPreviewModeField || id == kPreviewPeriodModeField) return ChooseModeAt(fieldIndex);
  if (id > kListCellIdBase && PreviewViewMode == kPreviewPageView) {
    ClickInPageView();
    return 1;
  }
  PreviewHotSpot spot;
  if (id > kListCellIdBase && ReportPreview_LinkAt(LastMousePosition, &spot)) {
    ProgramFailureFlag = 0;
    ReportPreview_FollowLink(spot);
    return 1;
  }
  if (id == kPreviewHeadingsField) {
    if (!DragDivider(LastMousePosition)) DragHeading(LastMousePosition);
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

bool ReportPreviewWindow::DropHeading(std::int32_t dragged, std::int32_t doubledCentre) {
  if (!PreviewColumns_Move(gColumnSpans, dragged, doubledCentre, PreviewReport >= kFirstCustomReportIndex)) return false;
  ProgramFailureFlag = 0;
  FillView();
  RebuildShownList(false);
  FitColumnsScroll(false);
  if (const AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return true;
}

bool ReportPreviewWindow::DropDivider(std::int32_t shown, std::int32_t x) {
  const std::int32_t width = RowCharWidth();
  if (shown < 0 || shown >= static_cast<std::int32_t>(gColumnSpans.size()) || width <= 0) return false;
  const win::RECT band = HeadingsRect();
  const win::RECT heading = HeadingRect(gColumnSpans[static_cast<std::size_t>(shown)], band, width);
  const std::int32_t held = std::clamp(x, heading.left, std::max(heading.left, band.right));
  if (!PreviewColumns_SetWidth(gColumnSpans, shown, (held - heading.left) / width,
                               PreviewReport >= kFirstCustomReportIndex))
    return false;
  ProgramFailureFlag = 0;
  FillView();
  RebuildShownList(false);
  FitColumnsScroll(false);
  if (const AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return true;
}

// Drags the "^" mark under the point as a line down the body while the
// button is down, then gives its column the width up to where it was let
// go; false when the point is on no mark.
bool ReportPreviewWindow::DragDivider(win::POINT start) {
  const std::int32_t shown = ReportPreview_DividerAt(start);
  const std::int32_t width = RowCharWidth();
  if (shown < 0 || width <= 0) return false;
  const win::RECT band = HeadingsRect();
  const win::RECT heading = HeadingRect(gColumnSpans[static_cast<std::size_t>(shown)], band, width);
  const win::RECT body = BodyRect();
  auto line = [&](std::int32_t x) {
    bool release = false;
    gdi::HDC dc = GetPortDC(&release);
    if (dc == nullptr) return;
    const gdi::RECT r{x, band.top, x + 1, std::max(body.bottom, band.bottom)};
    gdi::InvertRect(dc, &r);
    if (release) ReleasePortDC(dc);
  };
  auto held = [&](std::int32_t x) { return std::clamp(x, heading.left, std::max(heading.left, band.right)); };
  std::int32_t x = 0;
  bool drawn = false;
  while (StillDown()) {
    gdi::POINT mouse{};
    GetMouse(&mouse);
    const std::int32_t now = held(mouse.x);
    if (drawn && now == x) {
      WaitForMouseChange();
      continue;
    }
    if (drawn) line(x);
    x = now;
    line(x);
    drawn = true;
  }
  if (drawn) {
    line(x);
    DropDivider(shown, x);
  }
  return true;
}

// Drags the heading under the point along its line as an outline while the
// button is down, then moves its column to where it was let go.
bool ReportPreviewWindow::DragHeading(win::POINT start) {
  const std::int32_t dragged = ReportPreview_HeadingAt(start);
  const std::int32_t width = RowCharWidth();
  if (dragged < 0 || width <= 0) return false;
  const win::RECT cell = HeadingsRect();
  const ReportColumnSpan& span = gColumnSpans[static_cast<std::size_t>(dragged)];
  const win::RECT heading = HeadingRect(span, cell, width);
  std::int32_t dx = 0;
  bool drawn = false;
  // The port's context is taken for each step, so that each shows at once.
  auto outline = [&](std::int32_t offset) {
    bool release = false;
    gdi::HDC dc = GetPortDC(&release);
    if (dc == nullptr) return;
    const gdi::RECT r{std::max(heading.left + offset, cell.left), heading.top,
                      std::min(heading.right + offset, cell.right), heading.bottom};
    gdi::InvertRect(dc, &r);
    if (release) ReleasePortDC(dc);
  };
  while (StillDown()) {
    gdi::POINT mouse{};
    GetMouse(&mouse);
    const std::int32_t now = mouse.x - start.x;
    if (drawn && now == dx) {
      WaitForMouseChange();
      continue;
    }
    if (drawn) outline(dx);
    dx = now;
    outline(dx);
    drawn = true;
  }
  if (drawn) outline(dx);
  if (!drawn) return true;
  const auto doubledCentre = span.first + span.end + static_cast<std::int32_t>(std::lround(2.0 * dx / width));
  DropHeading(dragged, doubledCentre);
  return true;
}

void ReportPreviewWindow::DrawRows(std::int32_t first, std::int32_t last) {
  if (PreviewViewMode == kPreviewPageView) {
    const win::RECT body = BodyRect();
    bool release = false;
    gdi::HDC dc = GetPortDC(&release);
    if (body.right > body.left && dc != nullptr) PreviewPages_Draw(dc, body, TopRow() * RowStep(), PageView());
    if (release) ReleasePortDC(dc);
    return;
  }
  gdi::HFONT font = CreateRowFont();
  const std::int32_t scrolled = ScrolledLeft();
  PaintRows(first, last, [font, scrolled](const RowPaint& p) {
    win::RECT cell = GetFieldRectById(p.firstCell, CurrentWindow);
    gdi::FillRect(p.dc, &cell, p.white);
    if (p.id <= 0 || static_cast<std::size_t>(p.id) > gLines.size()) return;
    // The line scrolled sideways within its cell.
    const int saved = gdi::SaveDC(p.dc);
    gdi::IntersectClipRect(p.dc, cell.left, cell.top, cell.right, cell.bottom);
    gdi::HGDIOBJ old = gdi::SelectObject(p.dc, font);
    const win::RECT shifted{cell.left - scrolled, cell.top, cell.right, cell.bottom};
    DrawCellText(p.dc, shifted, gLines[static_cast<std::size_t>(p.id - 1)].c_str(), 0, gdi::DT_LEFT, false);
    gdi::SelectObject(p.dc, old);
    gdi::RestoreDC(p.dc, saved);
  });
  gdi::DeleteObject(font);
}

bool ReportPreview_LinkAt(win::POINT point, PreviewHotSpot* out) {
  auto* preview = static_cast<ReportPreviewWindow*>(GetKindController(kReportPreviewKind));
  const AppWindowSlot* slot = GetCurrentWindowRecord();
  if (preview == nullptr || slot == nullptr || slot->kind != kReportPreviewKind) return false;
  if (PreviewViewMode == kPreviewPageView) {
    const win::RECT body = BodyRect();
    if (point.x < body.left || point.x >= body.right || point.y < body.top || point.y >= body.bottom) return false;
    return PreviewPages_HitLink(PageView(), point.x - body.left, point.y - body.top + preview->TopRow() * RowStep(),
                                out);
  }
  std::int32_t line = 0;
  std::int32_t column = 0;
  return LineAndColumnAt(point, &line, &column) && ReportPreview_HitLink(column, line, out);
}

namespace {

// The column whose rectangle (its heading, or its width mark) in the
// heading band holds the point; -1 off the band or outside the screen report.
std::int32_t ColumnInBandAt(win::POINT point, win::RECT (*part)(const ReportColumnSpan&, const win::RECT&, std::int32_t)) {
  const AppWindowSlot* slot = GetCurrentWindowRecord();
  if (PreviewViewMode != kPreviewScreenReport || slot == nullptr || slot->kind != kReportPreviewKind) return -1;
  const win::RECT band = HeadingsRect();
  const std::int32_t width = RowCharWidth();
  if (width <= 0 || point.y < band.top || point.y >= band.bottom || point.x < band.left || point.x >= band.right)
    return -1;
  for (std::size_t k = 0; k < gColumnSpans.size(); ++k) {
    const win::RECT rect = part(gColumnSpans[k], band, width);
    if (point.x >= rect.left && point.x < rect.right) return static_cast<std::int32_t>(k);
  }
  return -1;
}

}  // namespace

std::int32_t ReportPreview_HeadingAt(win::POINT point) { return ColumnInBandAt(point, HeadingRect); }

std::int32_t ReportPreview_DividerAt(win::POINT point) { return ColumnInBandAt(point, DividerRect); }

const char* ReportPreview_CursorAt(win::POINT point) {
  if (ReportPreview_DividerAt(point) >= 0) return "ZORVCGui";
  PreviewHotSpot spot;
  if (ReportPreview_LinkAt(point, &spot)) return "ZORVGlas";
  if (ReportPreview_HeadingAt(point) >= 0) return "ZORVhand";
  return nullptr;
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
  RegisterSaveReportWindow();
}
