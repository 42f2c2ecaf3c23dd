// The analysis period dialog: which row of boxes each analysis gets and the
// month each box names, the period the mouse points at during a drag (a
// layout whose boxes have no width keeps the clicked period), a drag back
// along the row that ends in order, the balance sheet analysis's single
// period, the sales analysis's views that follow its rows, and OK and
// Cancel on the committed copy; a drag the window reads only once it is
// over ends where the button came up.
#include <gtest/gtest.h>

#include "analysis/analysis_periods.h"
#include "analysis/analysis_periods_window.h"
#include "analysis/analysis_window_fixture.h"
#include "core/company_links.h"
#include "win/headless.h"
#include "windows/control_drawing.h"
#include "win/controls.h"

namespace {

TEST(AnalysisPeriods, EachAnalysisGetsItsRowOfBoxes) {
  struct Case {
    std::int32_t kind, periodCount, boxes;
  } const cases[] = {{48, 13, 13}, {49, 13, 13}, {48, 12, 12}, {49, 12, 12}, {50, 13, 12}, {50, 12, 12}, {51, 13, 0}};
  for (const Case& c : cases) EXPECT_EQ(AnalysisPeriodBoxCount(c.kind, c.periodCount), c.boxes) << c.kind;
}

TEST(AnalysisPeriods, BoxesNameTheMonthsOfTheFiscalYear) {
  struct Case {
    std::int32_t lastMonth, position, month;
  } const cases[] = {{6, 0, 7}, {6, 5, 12}, {6, 6, 1}, {6, 11, 6}, {12, 0, 1}, {12, 11, 12}, {1, 0, 2}, {1, 11, 1}};
  for (const Case& c : cases) EXPECT_EQ(AnalysisPeriodMonth(c.lastMonth, c.position), c.month) << c.position;
}

TEST(AnalysisPeriods, AViewTheRowsDoNotOfferFallsBackToTheFirst) {
  struct Case {
    std::int32_t group, rows, view, fitted;
  } const cases[] = {{0, 0, 4, 4}, {1, 0, 3, 3}, {1, 0, 4, 0}, {1, 1, 3, 0}, {1, 2, 2, 2}, {2, 0, 1, 1}};
  for (const Case& c : cases) {
    AnalysisPeriods p{.start = 1, .end = 1, .view = c.view, .rows = c.rows};
    AnalysisPeriods_FitView(&p, c.group);
    EXPECT_EQ(p.view, c.fitted) << c.group << " " << c.rows << " " << c.view;
  }
}

TEST(AnalysisPeriods, TheMouseMapsToAPeriodOfTheRow) {
  const AnalysisPeriodRow row{.bounds = {10, 40, 10 + 12 * 30, 60}, .boxWidth = 30, .lastPeriod = 12};
  const AnalysisPeriodRow flat{.bounds = row.bounds, .boxWidth = 0, .lastPeriod = 12};
  struct Case {
    const AnalysisPeriodRow* row;
    gdi::POINT at;
    std::int32_t period;
  } const cases[] = {
      {&row, {100, 39}, -1}, {&row, {100, 60}, -1},  {&row, {9, 50}, 1},     {&row, {10, 50}, 1},
      {&row, {39, 50}, 1},   {&row, {40, 50}, 2},    {&row, {369, 50}, 12},  {&row, {370, 50}, 12},
      {&row, {900, 50}, 12}, {&flat, {100, 50}, 7},  {&flat, {9, 50}, 1},    {&flat, {370, 50}, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(AnalysisPeriodAt(*c.row, c.at, 7), c.period) << c.at.x << "," << c.at.y;
}

class AnalysisPeriodsWindowTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows(RegisterAnalysisPeriodsWindow);
    savedFiscal_ = CompanyFiscal;
    CompanyFiscal.periodCount = 13;
    CompanyFiscal.lastMonth = 6;
    AnalysisPeriodSelection = {};
  }
  void TearDown() override {
    CompanyFiscal = savedFiscal_;
    AnalysisPeriodSelection = {};
    AnalysisWindowTest::TearDown();
  }

  void Open(std::int32_t kind, AnalysisPeriods shown) {
    AnalysisPeriodSelection.kind = kind;
    AnalysisPeriodSelection.committed = shown;
    OpenKind(kAnalysisPeriodsKind);
    window_ = dynamic_cast<AnalysisPeriodsWindow*>(GetKindController(kAnalysisPeriodsKind));
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(CurrentSlot(), nullptr);
  }

  bool Enabled(std::int32_t field) {
    const std::int32_t index = FindFieldIndexById(field, CurrentWindow);
    return index >= 0 && (CurrentSlot()->fields[index].flags & kFieldEnabled) != 0;
  }

  gdi::POINT Middle(std::int32_t field) {
    const gdi::RECT r = GetFieldRectById(field, CurrentWindow);
    return gdi::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // Presses on box `from` and moves along the row to box `to`.
  void Drag(std::int32_t from, std::int32_t to) {
    const std::int32_t clicked = window_->PickPeriod(from);
    const AnalysisPeriodRow row = window_->ShownRow();
    for (std::int32_t field = from; field != to; field += from < to ? 1 : -1) {
      window_->DragTo(row, clicked, Middle(field));
    }
    window_->DragTo(row, clicked, Middle(to));
  }

  // A click and release on the box, as the window takes it.
  void Click(std::int32_t field) {
    EXPECT_EQ(window_->OnFieldHit(FindFieldIndexById(field, CurrentWindow)), 1);
  }

  bool Checked(std::int32_t id) {
    return win::SendMessage(FindChildWindowById(id, CurrentWindow), win::BM_GETCHECK, 0, 0) == win::BST_CHECKED;
  }

  bool Shown(std::int32_t id) { return win::IsWindowVisible(FindChildWindowById(id, CurrentWindow)) != 0; }

  void Press(std::int32_t id) { window_->OnItemHit(FindChildWindowById(id, CurrentWindow)); }

  AnalysisPeriodsWindow* window_ = nullptr;
  CompanyFiscalSettings savedFiscal_{};
};

TEST_F(AnalysisPeriodsWindowTest, OneRowIsOfferedByTheYearAndTheAnalysis) {
  struct Case {
    std::int32_t kind, periodCount;
    bool thirteen, twelve;
  } const cases[] = {{49, 13, true, false}, {48, 12, false, true}, {50, 13, false, true}, {51, 13, false, false}};
  for (const Case& c : cases) {
    CompanyFiscal.periodCount = c.periodCount;
    Open(c.kind, {});
    for (std::int32_t field = 1; field <= 13; ++field) EXPECT_EQ(Enabled(field), c.thirteen) << c.kind << " " << field;
    for (std::int32_t field = 21; field <= 32; ++field) EXPECT_EQ(Enabled(field), c.twelve) << c.kind << " " << field;
    EXPECT_EQ(Shown(8), c.kind == 51) << c.kind;
    EXPECT_EQ(CurrentSlot()->helpSubContext, c.kind * 100 - 4700);
    CloseAllWindows();
  }
}

TEST_F(AnalysisPeriodsWindowTest, ADragBackAlongTheRowEndsInOrder) {
  Open(kProfitLossAnalysisKind, {.start = 1, .end = 1});
  Drag(9, 4);
  EXPECT_EQ(AnalysisPeriodSelection.working.start, 4);
  EXPECT_EQ(AnalysisPeriodSelection.working.end, 9);
  Drag(2, 13);
  EXPECT_EQ(AnalysisPeriodSelection.working.start, 2);
  EXPECT_EQ(AnalysisPeriodSelection.working.end, 13);
  Click(6);
  EXPECT_EQ(AnalysisPeriodSelection.working.start, 6);
  EXPECT_EQ(AnalysisPeriodSelection.working.end, 6);
}

// A busy program reads the press on a box only once the drag along the
// row and the release are over: the range still ends at the box where the
// button came up.
TEST_F(AnalysisPeriodsWindowTest, ADragOverBeforeTheWindowReadsItEndsWhereTheButtonCameUp) {
  Open(kProfitLossAnalysisKind, {.start = 1, .end = 1});
  const auto screen = [](std::int32_t field) {
    win::RECT r = GetFieldRectById(field, CurrentWindow);
    ClientRectToScreen(AppWindows[CurrentWindow].hwnd, &r);
    return win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  win::headless::InjectMouseMove(screen(5));
  win::headless::InjectMouseButton(win::VK_LBUTTON, true);
  win::headless::InjectMouseMove(screen(6));
  win::headless::InjectMouseMove(screen(7));
  win::headless::InjectMouseButton(win::VK_LBUTTON, false);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(AnalysisPeriodSelection.working.start, 5);
  EXPECT_EQ(AnalysisPeriodSelection.working.end, 7);
}

TEST_F(AnalysisPeriodsWindowTest, TheBalanceSheetAnalysisTakesOnlyTheClickedPeriod) {
  Open(kBalanceSheetAnalysisKind, {.start = 2, .end = 2});
  Drag(9, 4);
  EXPECT_EQ(AnalysisPeriodSelection.working.start, 9);
  EXPECT_EQ(AnalysisPeriodSelection.working.end, 9);
}

TEST_F(AnalysisPeriodsWindowTest, BoxesWithoutWidthKeepTheClickedPeriod) {
  Open(kSalesAnalysisKind, {.start = 1, .end = 1});
  AppWindowSlot* slot = CurrentSlot();
  const std::int32_t first = FindFieldIndexById(1, CurrentWindow);
  const std::int32_t second = FindFieldIndexById(2, CurrentWindow);
  slot->fields[second].rect.left = slot->fields[first].rect.left;
  Drag(25, 29);
  EXPECT_EQ(AnalysisPeriodSelection.working.start, 5);
  EXPECT_EQ(AnalysisPeriodSelection.working.end, 5);
}

TEST_F(AnalysisPeriodsWindowTest, CardRowsDropTheSalesAnalysisPercentView) {
  Open(kSalesAnalysisKind, {.start = 1, .end = 3, .view = 3, .rows = 0});
  EXPECT_TRUE(Checked(15));
  EXPECT_TRUE(Shown(15));
  EXPECT_FALSE(Shown(2)) << "another group's buttons";
  Press(18);
  EXPECT_EQ(AnalysisPeriodSelection.working.rows, 1);
  EXPECT_EQ(AnalysisPeriodSelection.working.view, 2);
  EXPECT_TRUE(Checked(14));
  EXPECT_FALSE(Checked(17));
  EXPECT_FALSE(Shown(15));
  Press(17);
  EXPECT_TRUE(Shown(15));
  Press(12);
  EXPECT_EQ(AnalysisPeriodSelection.working.view, 0);
  EXPECT_FALSE(Checked(14));
}

TEST_F(AnalysisPeriodsWindowTest, OkCommitsTheChoiceAndCancelLeavesIt) {
  const AnalysisPeriods shown{.start = 2, .end = 3, .view = 1};
  Open(kProfitLossAnalysisKind, shown);
  Drag(5, 7);
  Press(4);
  Press(0);
  EXPECT_EQ(AnalysisPeriodSelection.committed, shown);
  EXPECT_EQ(CountAppEvents(kOpenKindForValueQueue), 0);
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  ClearAppEventQueues();
  Open(kProfitLossAnalysisKind, shown);
  Drag(5, 7);
  Press(4);
  Press(1);
  const AnalysisPeriods chosen{.start = 5, .end = 7, .view = 2};
  EXPECT_EQ(AnalysisPeriodSelection.committed, chosen);
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, kProfitLossAnalysisKind);
  EXPECT_EQ(CountAppEvents(kCloseKindQueue), 1);
}

}  // namespace
