// The balance sheet analysis window (balance_sheet_analysis_window.h).
#include "analysis/balance_sheet_analysis_window.h"

#include "analysis/analysis_chart.h"
#include "analysis/analysis_periods.h"
#include "analysis/analysis_print.h"
#include "analysis/chart_level_buttons.h"
#include "analysis/balance_sheet_analysis.h"
#include "core/company_links.h"
#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "gfx/gdi.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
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
constexpr std::int32_t kFirstDisplayButton = 0x4019;  // + display - 1
constexpr std::int32_t kFirstComparingButton = 0x401D;  // + display - 1
constexpr std::int32_t kPrintButton = 0x401F;
constexpr std::int32_t kHeadingField = 501;
constexpr std::int32_t kFirstColumnHeading = 511;
constexpr std::int32_t kColumns = 5;
constexpr std::int32_t kIndentPerLevel = 10;
constexpr std::int16_t kTexts = 4848;
constexpr std::int16_t kNoPercentItem = 1;
constexpr std::int16_t kTotalItem = 2;
constexpr std::int16_t kAsOfItem = 3;
constexpr std::int16_t kFirstViewHeadingItem = 11;  // 4 per view
constexpr std::int32_t kProcOpen = 16;
constexpr std::int32_t kProcOpenWithRecord = 1;

BalanceSheetAnalysisWindow* Controller() {
  WindowController** slot = KindControllerSlot(kBalanceSheetAnalysisKind);
  if (*slot == nullptr) *slot = new BalanceSheetAnalysisWindow();
  return static_cast<BalanceSheetAnalysisWindow*>(*slot);
}

bool periodChosen = false;

sys::CString Heading(const BalanceSheetAnalysisState& s) {
  return AnalysisPeriodsHeading(s.period, s.period, s.view != 2, s.view == 1 ? 1 : 0, sys::CString(),
                                GetIndString(kTexts, kAsOfItem));
}

const char* AccountLabel(std::int32_t account) {
  static sys::CString name;
  name = Account_GetName(account);
  return name.c_str();
}

// The display a button chooses in the view; 0 for a button the view does
// not show.
std::int32_t DisplayOfButton(std::int32_t id, std::int32_t view) {
  const std::int32_t first = BalanceSheetView_Compares(view) ? kFirstComparingButton : kFirstDisplayButton;
  const std::int32_t display = id - first + 1;
  return display >= 1 && display <= BalanceSheet_LastDisplay(view) ? display : 0;
}

void ShowDisplayButtons(std::int32_t own, std::int32_t first, std::int32_t last, bool shown, std::int32_t chosen) {
  for (std::int32_t display = 1; display <= last; ++display) {
    win::HWND button = FindChildWindowById(first + display - 1, own);
    if (button == nullptr) continue;
    win::ShowWindow(button, shown ? win::SW_SHOW : win::SW_HIDE);
    win::EnableWindow(button, display != chosen ? 1 : 0);
  }
}

sys::CString PercentText(const BalanceSheetRow& row) {
  if (!row.hasPercent) return GetIndString(kTexts, kNoPercentItem);
  return FormatGroupedNumber(row.percent, 2, 1) + "%";
}

}  // namespace

BalanceSheetAnalysisWindow::BalanceSheetAnalysisWindow()
    : ChartAnalysisWindow(kBalanceSheetAnalysisKind, kBalanceSheetRows, -1) {}

std::int32_t BalanceSheetAnalysisWindow::OnOpen() {
  BalanceSheetAnalysisState& s = BalanceSheetAnalysisNow();
  if (!periodChosen) {
    s.period = AnalysisPeriodOfDay(TodayDayNumber);
    periodChosen = true;
  }
  FreeRecordList(kBalanceSheetRows);
  const std::int32_t opened = OpenBuiltList();
  if (opened == 0) return 0;
  BuildChart();
  ShowState();
  return opened;
}

std::int32_t BalanceSheetAnalysisWindow::OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() < 0) return OnOpen();
  ApplySelection();
  return 1;
}

void BalanceSheetAnalysisWindow::ShowState() {
  const BalanceSheetAnalysisState& s = BalanceSheetAnalysisNow();
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  ShowChartLevelButtons(own, s.level);
  const bool compares = BalanceSheetView_Compares(s.view);
  ShowDisplayButtons(own, kFirstDisplayButton, kBalanceSheetLastDisplay, !compares, s.display);
  ShowDisplayButtons(own, kFirstComparingButton, kBalanceSheetPercentDisplay, compares, s.display);
  InvalidateWindowClient(own);
}

void BalanceSheetAnalysisWindow::BuildChart() {
  const BalanceSheetAnalysisState& s = BalanceSheetAnalysisNow();
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t classification = BalanceSheet_ChartClassification(s);
  if (classification < 0) {
    AnalysisChart_Remove(own, &chartValues_);
    return;
  }
  if (!AnalysisChart_Make(own, &chartValues_)) return;
  BalanceSheet_AddChartValues(classification, s, chartValues_);
  AnalysisChart_ShowTopValues(own, chartValues_, AccountLabel, Heading(s));
}

std::int32_t BalanceSheetAnalysisWindow::OnPrint() {
  return RunReportPrintOrder(BalanceSheetAnalysis_PrintOrder(BalanceSheetAnalysisNow())) ? 1 : 0;
}

bool BalanceSheetAnalysisWindow::ChooseDisplay(std::int32_t display) {
  BalanceSheetAnalysisState& s = BalanceSheetAnalysisNow();
  if (display < 1 || display > BalanceSheet_LastDisplay(s.view)) return false;
  s.display = display;
  BuildChart();
  ShowState();
  return true;
}

bool BalanceSheetAnalysisWindow::ChangeLevel(bool up) {
  BalanceSheetAnalysisState& s = BalanceSheetAnalysisNow();
  if (!StepChartLevel(&s.level, up)) return false;
  RebuildShownList(true);
  BuildChart();
  ShowState();
  return true;
}

void BalanceSheetAnalysisWindow::OpenPeriods() {
  const BalanceSheetAnalysisState& s = BalanceSheetAnalysisNow();
  AnalysisPeriodSelection.kind = kBalanceSheetAnalysisKind;
  AnalysisPeriodSelection.committed = AnalysisPeriods{s.period, s.period, s.view, 0};
  PostOpenWindowOfKind(kAnalysisPeriodsKind);
}

void BalanceSheetAnalysisWindow::ApplySelection() {
  BalanceSheetAnalysisState& s = BalanceSheetAnalysisNow();
  s.period = AnalysisPeriodSelection.committed.end;
  // A new view starts on the list; a new period alone keeps the chart.
  if (AnalysisPeriodSelection.committed.view != s.view) {
    s.view = AnalysisPeriodSelection.committed.view;
    s.display = kBalanceSheetListDisplay;
  }
  RebuildShownList(true);
  BuildChart();
  ShowState();
}

std::int32_t BalanceSheetAnalysisWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kCloseButton: PostClose(); return 1;
    case kPeriodsButton: OpenPeriods(); return 1;
    case kPrintButton: OnPrint(); return 1;
    case kChartLevelUpButton: ChangeLevel(true); return 1;
    case kChartLevelDownButton: ChangeLevel(false); return 1;
    default: break;
  }
  const std::int32_t display = DisplayOfButton(GetControlId(control), BalanceSheetAnalysisNow().view);
  if (display != 0) {
    ChooseDisplay(display);
    return 1;
  }
  return ChartAnalysisWindow::OnItemHit(control);
}

std::int32_t BalanceSheetAnalysisWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  // The chart stands over the heading and the list.
  if (AnalysisChart_Shown(own)) return 1;
  const BalanceSheetAnalysisState& s = BalanceSheetAnalysisNow();
  if (FindFieldIndexById(kHeadingField, own) >= 0) {
    gdi::RECT rect = GetFieldRectById(kHeadingField, own);
    EraseRect(&rect);
    DrawTextJustified(Heading(s), kJustifyLeft, &rect);
  }
  const BalanceSheetColumns shown = BalanceSheet_ShownColumns(s);
  for (std::int32_t k = 0; k < kColumns - 1; ++k) {
    const std::int32_t field = kFirstColumnHeading + k;
    if (FindFieldIndexById(field, own) < 0) continue;
    gdi::RECT rect = GetFieldRectById(field, own);
    EraseRect(&rect);
    if ((k == 2 && !shown.difference) || (k == 3 && !shown.percent)) continue;
    const auto item = static_cast<std::int16_t>(kFirstViewHeadingItem + 4 * s.view + k);
    DrawTextJustified(GetIndString(kTexts, item), kJustifyRight, &rect);
  }
  LoadList(VisibleRows());
  return 1;
}

void BalanceSheetAnalysisWindow::DrawRows(std::int32_t first, std::int32_t last) {
  const BalanceSheetAnalysisState& s = BalanceSheetAnalysisNow();
  const bool compares = BalanceSheetView_Compares(s.view);
  const BalanceSheetColumns shown = BalanceSheet_ShownColumns(s);
  PaintRows(first, last, [&](const RowPaint& p) {
    const BalanceSheetRow row = p.id != 0 ? BalanceSheet_Row(p.id, s) : BalanceSheetRow{};
    for (std::int32_t k = 0; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (!row.shown) continue;
      sys::CString text;
      if (k == 0) {
        text = Account_GetName(row.account);
        if (row.total) text = GetIndString(kTexts, kTotalItem) + text;
        DrawCellText(p.dc, cell, text.c_str(), (row.level - 1) * kIndentPerLevel, gdi::DT_LEFT,
                     row.header && !row.total);
        continue;
      }
      if (!row.amounts) continue;
      if (k == 1) text = FormatAmount(row.balance, 0);
      if (k == 2 && compares) text = FormatAmount(row.comparison, 0);
      if (k == 3 && shown.difference) text = FormatAmount(row.balance - row.comparison, 0);
      if (k == 4 && shown.percent) text = PercentText(row);
      DrawCellText(p.dc, cell, text.c_str(), 0, gdi::DT_RIGHT, false);
    }
  });
}

void RegisterBalanceSheetAnalysisWindow() {
  RegisterKindProc(kProcOpen, kBalanceSheetAnalysisKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(kProcOpenWithRecord, kBalanceSheetAnalysisKind,
                   [](std::int32_t parameter) { Controller()->OnOpenWithRecord(parameter, 1); });
}
