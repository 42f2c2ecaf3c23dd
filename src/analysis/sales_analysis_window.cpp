// The sales analysis window (sales_analysis_window.h).
#include "analysis/sales_analysis_window.h"

#include "analysis/analysis_chart.h"
#include "analysis/analysis_periods.h"
#include "analysis/analysis_print.h"
#include "core/company_links.h"
#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "gfx/gdi.h"
#include "objects/display_names.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "win/window.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kCloseButton = 0x4000;
constexpr std::int32_t kPeriodsButton = 0x400A;
constexpr std::int32_t kFirstDisplayButton = 0x4030;
constexpr std::int32_t kDisplayButtons = 6;
constexpr std::int32_t kPrintButton = 0x401F;
// The sales histories the catalogue prints, by rows: the items', the
// customers', the salespeople's.
constexpr AnalysisReport kHistoryReports[3] = {{23, 5, 0, 345}, {25, 3, 3, 345}, {25, 3, 7, 345}};
constexpr std::int32_t kHeadingField = 501;
constexpr std::int32_t kFirstColumnHeading = 511;  // the row's name, then the four figures
constexpr std::int32_t kFigureCells = 4;
constexpr std::int16_t kTexts = 1380;
constexpr std::int16_t kItemsNameItem = 1;
constexpr std::int16_t kCardsNameItem = 2;
constexpr std::int16_t kFirstDisplayHeadingItem = 31;  // four per display, from display 1
constexpr std::int16_t kFirstButtonTitleItem = 111;    // one per display, from display 1
constexpr std::int16_t kNoPercentItem = 25;
constexpr std::int16_t kRangeItem = 27;
constexpr std::int16_t kYearItem = 28;
constexpr std::int32_t kLastPeriod = 12;
constexpr std::int32_t kProcOpen = 16;
constexpr std::int32_t kProcOpenWithRecord = 1;

SalesAnalysisWindow* Controller() {
  WindowController** slot = KindControllerSlot(kSalesAnalysisKind);
  if (*slot == nullptr) *slot = new SalesAnalysisWindow();
  return static_cast<SalesAnalysisWindow*>(*slot);
}

bool rangeChosen = false;

// The list displays of the rows and mode, then their charts.
SalesDisplayGroup OfferedDisplays(const SalesAnalysisState& s) {
  SalesDisplayGroup all = SalesAnalysis_Displays(s.rows, s.mode);
  const SalesDisplayGroup charts = SalesAnalysis_ChartDisplays(s.rows, s.mode);
  for (std::int32_t k = 0; k < charts.count && all.count < kDisplayButtons; ++k) all.displays[all.count++] = charts.displays[k];
  return all;
}

const char* ItemLabel(std::int32_t item) {
  static sys::CString name;
  name = Item_GetName(item);
  return name.c_str();
}

}  // namespace

sys::CString SalesAnalysis_Heading(const SalesAnalysisState& s) {
  return AnalysisPeriodsHeading(s.first, s.last, s.mode <= 1, s.mode == 1 ? 1 : 0, GetIndString(kTexts, kRangeItem),
                                GetIndString(kTexts, kYearItem));
}

sys::CString SalesAnalysis_CellText(const SalesCell& cell) {
  switch (cell.kind) {
    case SalesCell::kMoney: return FormatAmount(cell.value, 0);
    case SalesCell::kUnits: return FormatGroupedNumber(cell.value, 3, 1);
    case SalesCell::kPercent: return FormatGroupedNumber(cell.value, 2, 1) + "%";
    case SalesCell::kNoPercent: return GetIndString(kTexts, kNoPercentItem);
    default: return {};
  }
}

SalesAnalysisWindow::SalesAnalysisWindow() : ChartAnalysisWindow(kSalesAnalysisKind, kSalesAnalysisRows, -1) {}

std::int32_t SalesAnalysisWindow::OnOpen() {
  SalesAnalysisState& s = SalesAnalysisNow();
  if (!rangeChosen) {
    s.first = s.last = std::min(AnalysisPeriodOfDay(TodayDayNumber), kLastPeriod);
    rangeChosen = true;
  }
  FreeRecordList(kSalesAnalysisRows);
  const std::int32_t opened = OpenBuiltList();
  if (opened == 0) return 0;
  BuildChart();
  ShowState();
  return opened;
}

std::int32_t SalesAnalysisWindow::OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() < 0) return OnOpen();
  ApplySelection();
  return 1;
}

std::int32_t SalesAnalysisWindow::OnPrint() {
  const SalesAnalysisState& s = SalesAnalysisNow();
  const std::int32_t yearsBack = s.mode == 1 ? 1 : 0;
  return RunReportPrintOrder(AnalysisPrint_PeriodsOrder(kHistoryReports[s.rows], s.first, s.last, yearsBack, 0)) ? 1 : 0;
}

void SalesAnalysisWindow::BuildChart() {
  const SalesAnalysisState& s = SalesAnalysisNow();
  const std::int32_t own = ControllerWindowIndex();
  const bool top = SalesAnalysis_IsTopChart(s.display);
  if (!top && !SalesAnalysis_IsPeriodChart(s.display)) {
    AnalysisChart_Remove(own, &chartValues_);
    return;
  }
  if (!AnalysisChart_Make(own, &chartValues_)) return;
  if (top) {
    SalesAnalysis_AddTopValues(s, chartValues_);
    AnalysisChart_ShowTopValues(own, chartValues_, ItemLabel, SalesAnalysis_Heading(s));
    return;
  }
  const SalesChartSeries series = SalesAnalysis_PeriodSeries(s);
  AnalysisChart_ShowPeriods(own, s.first, series.values, series.lastYear);
}

void SalesAnalysisWindow::ShowState() {
  const SalesAnalysisState& s = SalesAnalysisNow();
  cardTotal_ = SalesAnalysis_CardTotal(s);
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  const SalesDisplayGroup group = OfferedDisplays(s);
  for (std::int32_t k = 0; k < kDisplayButtons; ++k) {
    win::HWND button = FindChildWindowById(kFirstDisplayButton + k, own);
    if (button == nullptr) continue;
    const bool shown = k < group.count && group.count > 1;
    win::ShowWindow(button, shown ? win::SW_SHOW : win::SW_HIDE);
    if (!shown) continue;
    const auto item = static_cast<std::int16_t>(kFirstButtonTitleItem + group.displays[k] - 1);
    win::SetWindowText(button, GetIndString(kTexts, item).c_str());
    win::EnableWindow(button, group.displays[k] != s.display ? 1 : 0);
  }
  InvalidateWindowClient(own);
}

bool SalesAnalysisWindow::ChooseDisplay(std::int32_t k) {
  SalesAnalysisState& s = SalesAnalysisNow();
  const SalesDisplayGroup group = OfferedDisplays(s);
  if (k < 0 || k >= group.count) return false;
  s.display = group.displays[k];
  BuildChart();
  ShowState();
  return true;
}

void SalesAnalysisWindow::OpenPeriods() {
  const SalesAnalysisState& s = SalesAnalysisNow();
  AnalysisPeriodSelection.kind = kSalesAnalysisKind;
  AnalysisPeriodSelection.committed = AnalysisPeriods{s.first, s.last, s.mode, s.rows};
  PostOpenWindowOfKind(kAnalysisPeriodsKind);
}

void SalesAnalysisWindow::ApplySelection() {
  SalesAnalysisState& s = SalesAnalysisNow();
  const AnalysisPeriods& chosen = AnalysisPeriodSelection.committed;
  const bool rowsChanged = chosen.rows != s.rows;
  s.first = chosen.start;
  s.last = std::min(chosen.end, kLastPeriod);
  s.mode = chosen.view;
  s.rows = chosen.rows;
  const SalesDisplayGroup group = OfferedDisplays(s);
  bool inGroup = false;
  for (std::int32_t k = 0; k < group.count; ++k) inGroup = inGroup || group.displays[k] == s.display;
  if (!inGroup) s.display = group.displays[0];
  if (rowsChanged) RebuildShownList(true);
  BuildChart();
  ShowState();
}

std::int32_t SalesAnalysisWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kFirstDisplayButton && id < kFirstDisplayButton + kDisplayButtons) {
    ChooseDisplay(id - kFirstDisplayButton);
    return 1;
  }
  switch (id) {
    case kCloseButton: PostClose(); return 1;
    case kPeriodsButton: OpenPeriods(); return 1;
    case kPrintButton: OnPrint(); return 1;
    default: return ChartAnalysisWindow::OnItemHit(control);
  }
}

std::int32_t SalesAnalysisWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  // The chart stands over the heading and the list.
  if (AnalysisChart_Shown(own)) return 1;
  const SalesAnalysisState& s = SalesAnalysisNow();
  if (FindFieldIndexById(kHeadingField, own) >= 0) {
    gdi::RECT rect = GetFieldRectById(kHeadingField, own);
    EraseRect(&rect);
    DrawTextJustified(SalesAnalysis_Heading(s), kJustifyLeft, &rect);
  }
  for (std::int32_t k = 0; k <= kFigureCells; ++k) {
    const std::int32_t field = kFirstColumnHeading + k;
    if (FindFieldIndexById(field, own) < 0) continue;
    gdi::RECT rect = GetFieldRectById(field, own);
    EraseRect(&rect);
    const sys::CString text =
        k == 0 ? GetIndString(kTexts, s.rows == 0 ? kItemsNameItem : kCardsNameItem)
               : GetIndString(kTexts, static_cast<std::int16_t>(kFirstDisplayHeadingItem + 4 * (s.display - 1) + k - 1));
    DrawTextJustified(text, k == 0 ? kJustifyLeft : kJustifyRight, &rect);
  }
  LoadList(VisibleRows());
  return 1;
}

void SalesAnalysisWindow::DrawRows(std::int32_t first, std::int32_t last) {
  const SalesAnalysisState& s = SalesAnalysisNow();
  PaintRows(first, last, [&](const RowPaint& p) {
    const SalesRowCells cells = SalesAnalysis_Cells(p.id, s, cardTotal_);
    for (std::int32_t k = 0; k <= kFigureCells; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (p.id == 0) continue;
      if (k == 0) {
        const sys::CString name =
            s.rows == 0 ? Item_GetNumber(p.id) + "  " + Item_GetName(p.id) : Card_GetDisplayName(p.id);
        DrawCellText(p.dc, cell, name.c_str(), 0, gdi::DT_LEFT, false);
        continue;
      }
      DrawCellText(p.dc, cell, SalesAnalysis_CellText(cells.cells[k - 1]).c_str(), 0, gdi::DT_RIGHT, false);
    }
  });
}

void RegisterSalesAnalysisWindow() {
  RegisterKindProc(kProcOpen, kSalesAnalysisKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(kProcOpenWithRecord, kSalesAnalysisKind,
                   [](std::int32_t parameter) { Controller()->OnOpenWithRecord(parameter, 1); });
}
