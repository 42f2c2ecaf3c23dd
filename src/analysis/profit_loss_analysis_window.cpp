// The profit and loss analysis window (profit_loss_analysis_window.h).
#include "analysis/profit_loss_analysis_window.h"

#include "analysis/analysis_chart.h"
#include "analysis/analysis_periods.h"
#include "analysis/analysis_print.h"
#include "analysis/chart_level_buttons.h"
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
constexpr std::int32_t kFirstDisplayButton = 0x4016;  // + display - 1
constexpr std::int32_t kPrintButton = 0x401F;
constexpr std::int32_t kListButton = 0x401D;
constexpr std::int32_t kChartButton = 0x401E;
constexpr std::int32_t kListDisplay = 0;
constexpr std::int32_t kDifferenceDisplay = 1;
constexpr std::int32_t kLastDisplay = 3;
constexpr std::int32_t kIncomeShareDisplay = 3;
constexpr std::int32_t kHeadingField = 501;
constexpr std::int32_t kFirstColumnHeading = 511;
constexpr std::int32_t kAmountColumns = 3;
constexpr std::int32_t kIndentPerLevel = 10;
constexpr std::int16_t kTexts = 1170;
constexpr std::int16_t kFirstViewHeadingItem = 1;  // 3 per view
constexpr std::int16_t kChangeHeadingItem = 16;
constexpr std::int16_t kFirstShareHeadingItem = 17;  // 2 per comparing view
constexpr std::int16_t kNoPercentItem = 25;
constexpr std::int16_t kTotalItem = 26;
constexpr std::int16_t kGrossProfitItem = 27;
constexpr std::int16_t kOperatingProfitItem = 28;
constexpr std::int16_t kRangeItem = 29;
constexpr std::int16_t kYearItem = 30;
constexpr std::int16_t kNetProfitItem = 31;
constexpr std::int32_t kProcOpen = 16;
constexpr std::int32_t kProcOpenWithRecord = 1;

ProfitLossAnalysisWindow* Controller() {
  WindowController** slot = KindControllerSlot(kProfitLossAnalysisKind);
  if (*slot == nullptr) *slot = new ProfitLossAnalysisWindow();
  return static_cast<ProfitLossAnalysisWindow*>(*slot);
}

bool rangeChosen = false;

sys::CString PercentText(bool has, double percent) {
  if (!has) return GetIndString(kTexts, kNoPercentItem);
  return FormatGroupedNumber(percent, 2, 1) + "%";
}

sys::CString RowName(const ProfitLossRow& row) {
  switch (row.account) {
    case kProfitLossGrossProfitRow: return GetIndString(kTexts, kGrossProfitItem);
    case kProfitLossOperatingProfitRow: return GetIndString(kTexts, kOperatingProfitItem);
    case kProfitLossNetProfitRow: return GetIndString(kTexts, kNetProfitItem);
    default: break;
  }
  const sys::CString name = Account_GetName(row.account);
  return row.total ? GetIndString(kTexts, kTotalItem) + name : name;
}

bool SharesShown(const ProfitLossAnalysisState& s) {
  return ProfitLossView_Compares(s.view) && s.display == kIncomeShareDisplay;
}

sys::CString ColumnHeading(const ProfitLossAnalysisState& s, std::int32_t k) {
  if (SharesShown(s)) {
    if (k == 2) return {};
    return GetIndString(kTexts, static_cast<std::int16_t>(kFirstShareHeadingItem + (s.view == 4 ? 2 : 0) + k));
  }
  if (k == 2 && !ProfitLossView_Compares(s.view)) return {};
  if (k == 2 && s.display != kDifferenceDisplay) return GetIndString(kTexts, kChangeHeadingItem);
  return GetIndString(kTexts, static_cast<std::int16_t>(kFirstViewHeadingItem + 3 * s.view + k));
}

}  // namespace

sys::CString ProfitLossAnalysis_Heading(const ProfitLossAnalysisState& s) {
  return AnalysisPeriodsHeading(s.first, s.last, s.view != 2, s.view == 1 ? 1 : 0, GetIndString(kTexts, kRangeItem),
                                GetIndString(kTexts, kYearItem));
}

ProfitLossCellTexts ProfitLossAnalysis_CellTexts(const ProfitLossRow& row, const ProfitLossAnalysisState& s) {
  ProfitLossCellTexts texts;
  if (!row.amounts) return texts;
  if (SharesShown(s)) {
    texts.cells[0] = PercentText(row.hasIncomeShare, row.incomeShare);
    texts.cells[1] = PercentText(row.hasComparisonShare, row.comparisonShare);
    return texts;
  }
  texts.cells[0] = FormatAmount(row.figures.range, 0);
  texts.cells[1] = FormatAmount(row.figures.second, 0);
  if (!ProfitLossView_Compares(s.view)) return texts;
  texts.cells[2] = s.display == kDifferenceDisplay ? FormatAmount(row.figures.range - row.figures.comparison, 0)
                                                   : PercentText(row.hasChange, row.change);
  return texts;
}

ProfitLossAnalysisWindow::ProfitLossAnalysisWindow()
    : ChartAnalysisWindow(kProfitLossAnalysisKind, kProfitLossRows, -1) {}

std::int32_t ProfitLossAnalysisWindow::OnOpen() {
  ProfitLossAnalysisState& s = ProfitLossAnalysisNow();
  if (!rangeChosen) {
    s.first = s.last = AnalysisPeriodOfDay(TodayDayNumber);
    rangeChosen = true;
  }
  FreeRecordList(kProfitLossRows);
  const std::int32_t opened = OpenBuiltList();
  if (opened == 0) return 0;
  BuildChart();
  ShowState();
  return opened;
}

std::int32_t ProfitLossAnalysisWindow::OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() < 0) return OnOpen();
  ApplySelection();
  return 1;
}

namespace {

std::int32_t ChartDisplay(const ProfitLossAnalysisState& s) {
  return ProfitLossView_Compares(s.view) ? kProfitLossComparingChartDisplay : kProfitLossChartDisplay;
}

// Shows the display's button while the view offers it, enabled unless it
// is the display shown.
void ShowDisplayButton(std::int32_t own, std::int32_t id, bool offered, bool chosen) {
  win::HWND button = FindChildWindowById(id, own);
  if (button == nullptr) return;
  win::ShowWindow(button, offered ? win::SW_SHOW : win::SW_HIDE);
  win::EnableWindow(button, chosen ? 0 : 1);
}

}  // namespace

void ProfitLossAnalysisWindow::ShowState() {
  const ProfitLossAnalysisState& s = ProfitLossAnalysisNow();
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  const bool compares = ProfitLossView_Compares(s.view);
  // The chart is of the net profit alone: the level does not change it.
  if (ProfitLoss_ChartShown(s)) {
    for (std::int32_t id : {kChartLevelUpButton, kChartLevelDownButton}) {
      if (win::HWND button = FindChildWindowById(id, own)) win::EnableWindow(button, 0);
    }
  } else {
    ShowChartLevelButtons(own, s.level);
  }
  for (std::int32_t display = kDifferenceDisplay; display <= kLastDisplay; ++display) {
    ShowDisplayButton(own, kFirstDisplayButton + display - 1, compares, display == s.display);
  }
  ShowDisplayButton(own, kListButton, !compares, s.display == kListDisplay);
  ShowDisplayButton(own, kChartButton, true, ProfitLoss_ChartShown(s));
  InvalidateWindowClient(own);
}

std::int32_t ProfitLossAnalysisWindow::OnPrint() {
  return RunReportPrintOrder(ProfitLossAnalysis_PrintOrder(ProfitLossAnalysisNow())) ? 1 : 0;
}

void ProfitLossAnalysisWindow::BuildChart() {
  const ProfitLossAnalysisState& s = ProfitLossAnalysisNow();
  const std::int32_t own = ControllerWindowIndex();
  if (!ProfitLoss_ChartShown(s)) {
    AnalysisChart_Remove(own, &chartValues_);
    return;
  }
  if (!AnalysisChart_Make(own, &chartValues_)) return;
  const ProfitLossChartSeries series = ProfitLoss_ChartSeries(s);
  AnalysisChart_ShowPeriods(own, s.first, series.amounts, series.comparisons);
}

bool ProfitLossAnalysisWindow::ChangeLevel(bool up) {
  ProfitLossAnalysisState& s = ProfitLossAnalysisNow();
  if (ProfitLoss_ChartShown(s) || !StepChartLevel(&s.level, up)) return false;
  RebuildShownList(true);
  ShowState();
  return true;
}

bool ProfitLossAnalysisWindow::ChooseDisplay(std::int32_t display) {
  ProfitLossAnalysisState& s = ProfitLossAnalysisNow();
  const std::int32_t lowest = ProfitLossView_Compares(s.view) ? kDifferenceDisplay : kListDisplay;
  if (display < lowest || display > ChartDisplay(s)) return false;
  s.display = display;
  BuildChart();
  ShowState();
  return true;
}

void ProfitLossAnalysisWindow::OpenPeriods() {
  const ProfitLossAnalysisState& s = ProfitLossAnalysisNow();
  AnalysisPeriodSelection.kind = kProfitLossAnalysisKind;
  AnalysisPeriodSelection.committed = AnalysisPeriods{s.first, s.last, s.view, 0};
  PostOpenWindowOfKind(kAnalysisPeriodsKind);
}

void ProfitLossAnalysisWindow::ApplySelection() {
  ProfitLossAnalysisState& s = ProfitLossAnalysisNow();
  const AnalysisPeriods& chosen = AnalysisPeriodSelection.committed;
  s.first = chosen.start;
  s.last = chosen.end;
  if (chosen.view != s.view) {
    s.view = chosen.view;
    s.display = ProfitLossView_Compares(s.view) ? kDifferenceDisplay : kListDisplay;
  }
  RebuildShownList(true);
  BuildChart();
  ShowState();
}

std::int32_t ProfitLossAnalysisWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kCloseButton: PostClose(); return 1;
    case kPeriodsButton: OpenPeriods(); return 1;
    case kPrintButton: OnPrint(); return 1;
    case kChartLevelUpButton: ChangeLevel(true); return 1;
    case kChartLevelDownButton: ChangeLevel(false); return 1;
    case kListButton: ChooseDisplay(kListDisplay); return 1;
    case kChartButton: ChooseDisplay(ChartDisplay(ProfitLossAnalysisNow())); return 1;
    default: break;
  }
  if (id >= kFirstDisplayButton && id < kFirstDisplayButton + kLastDisplay) {
    ChooseDisplay(id - kFirstDisplayButton + 1);
    return 1;
  }
  return ChartAnalysisWindow::OnItemHit(control);
}

std::int32_t ProfitLossAnalysisWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  // The chart stands over the heading and the list.
  if (AnalysisChart_Shown(own)) return 1;
  const ProfitLossAnalysisState& s = ProfitLossAnalysisNow();
  if (FindFieldIndexById(kHeadingField, own) >= 0) {
    gdi::RECT rect = GetFieldRectById(kHeadingField, own);
    EraseRect(&rect);
    DrawTextJustified(ProfitLossAnalysis_Heading(s), kJustifyLeft, &rect);
  }
  for (std::int32_t k = 0; k < kAmountColumns; ++k) {
    const std::int32_t field = kFirstColumnHeading + k;
    if (FindFieldIndexById(field, own) < 0) continue;
    gdi::RECT rect = GetFieldRectById(field, own);
    EraseRect(&rect);
    DrawTextJustified(ColumnHeading(s, k), kJustifyRight, &rect);
  }
  LoadList(VisibleRows());
  return 1;
}

void ProfitLossAnalysisWindow::DrawRows(std::int32_t first, std::int32_t last) {
  const ProfitLossAnalysisState& s = ProfitLossAnalysisNow();
  PaintRows(first, last, [&](const RowPaint& p) {
    const ProfitLossRow row = ProfitLoss_Row(p.id, s);
    const ProfitLossCellTexts texts = ProfitLossAnalysis_CellTexts(row, s);
    for (std::int32_t k = 0; k <= kAmountColumns; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (!row.shown) continue;
      if (k == 0) {
        DrawCellText(p.dc, cell, RowName(row).c_str(), (row.level - 1) * kIndentPerLevel, gdi::DT_LEFT, row.bold);
        continue;
      }
      DrawCellText(p.dc, cell, texts.cells[k - 1].c_str(), 0, gdi::DT_RIGHT, false);
    }
  });
}

void RegisterProfitLossAnalysisWindow() {
  RegisterKindProc(kProcOpen, kProfitLossAnalysisKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(kProcOpenWithRecord, kProfitLossAnalysisKind,
                   [](std::int32_t parameter) { Controller()->OnOpenWithRecord(parameter, 1); });
}
