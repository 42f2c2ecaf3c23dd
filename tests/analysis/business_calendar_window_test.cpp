// The business calendar window as a bookkeeper uses it: the month's days in
// their weekday cells, a day closed and opened by a click, a cell outside
// the month that takes no click, a weekday closed in every year only once
// the question is answered yes, a month's note typed in place, and the
// month arrows that stop at months 1 and 36.
#include <gtest/gtest.h>

#include "analysis/analysis_window_fixture.h"
#include "analysis/business_calendar.h"
#include "analysis/business_calendar_window.h"
#include "core/alerts.h"
#include "core/company_links.h"
#include "data/fiscal_year_records.h"
#include "data/updates.h"
#include "objects/fiscal_periods.h"
#include "win/controls.h"

namespace {

std::int16_t gAnswer = 1;
std::int32_t gQuestions = 0;

class BusinessCalendarWindowTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows(RegisterBusinessCalendarWindow);
    savedHook_ = YearDayBitsHook;
    InstallBusinessCalendar();
    gAnswer = 1;
    gQuestions = 0;
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      ++gQuestions;
      return gAnswer;
    });
    ASSERT_TRUE(BeginUpdate());
    SetClosedWeekdays(static_cast<std::uint8_t>((1u << 1) | (1u << 7)));
    for (std::int16_t year : {2024, 2025, 2026}) ASSERT_TRUE(Calendar_CreateYear(year));
    EndUpdate();
    FiscalDateDefaults.monthsShown = 12 + 3;  // March of the current year, 2025
    OpenKind(kBusinessCalendarKind);
    window_ = dynamic_cast<BusinessCalendarWindow*>(GetKindController(kBusinessCalendarKind));
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    YearDayBitsHook = savedHook_;
    SetFiscalYearCreator(nullptr);
    AnalysisWindowTest::TearDown();
  }

  std::int32_t Hit(std::int32_t fieldId) {
    CurrentWindow = FindWindowSlot(kBusinessCalendarKind);
    return window_->OnFieldHit(FindFieldIndexById(fieldId, CurrentWindow));
  }

  BusinessCalendarWindow* window_ = nullptr;
  std::int32_t (*savedHook_)(std::int16_t, std::uint8_t*) = nullptr;
};

TEST_F(BusinessCalendarWindowTest, TheMonthsDaysSitUnderTheirWeekdays) {
  // 1 March 2025 is a Saturday: the seventh cell.
  EXPECT_EQ(window_->ShownYear(), 2025);
  EXPECT_EQ(window_->ShownMonth(), 3);
  struct Case {
    std::int32_t cell, day;
  } const cases[] = {{1, 0}, {6, 0}, {7, 1}, {8, 2}, {37, 31}, {38, 0}, {42, 0}};
  for (const Case& c : cases) EXPECT_EQ(window_->CellDay(c.cell), c.day) << c.cell;
}

TEST_F(BusinessCalendarWindowTest, AClickClosesADayAndASecondOpensIt) {
  const DayNumber tuesday = DayNumberOf(2025, 3, 4);  // cell 10
  EXPECT_EQ(Hit(10), 1);
  EXPECT_TRUE(Calendar_IsClosedDay(tuesday));
  EXPECT_EQ(Hit(10), 1);
  EXPECT_FALSE(Calendar_IsClosedDay(tuesday));
  EXPECT_EQ(Hit(6), 0) << "a cell outside the month";
  EXPECT_FALSE(Calendar_IsClosedDay(DayNumberOf(2025, 2, 28)));
}

TEST_F(BusinessCalendarWindowTest, AWeekdayClosesInEveryYearOnlyWhenTheUserAgrees) {
  const DayNumber fridays[] = {DayNumberOf(2024, 1, 5), DayNumberOf(2025, 3, 7), DayNumberOf(2026, 12, 25)};
  gAnswer = 2;
  Hit(48);  // Friday
  EXPECT_EQ(gQuestions, 1);
  for (const DayNumber d : fridays) EXPECT_FALSE(Calendar_IsClosedDay(d)) << "refused";
  gAnswer = 1;
  Hit(48);
  for (const DayNumber d : fridays) EXPECT_TRUE(Calendar_IsClosedDay(d)) << d;
  EXPECT_EQ(GetClosedWeekdays() & (1u << 6), 1u << 6);
  Hit(48);
  for (const DayNumber d : fridays) EXPECT_FALSE(Calendar_IsClosedDay(d)) << d;
}

TEST_F(BusinessCalendarWindowTest, AMonthsNoteIsTypedInPlace) {
  EXPECT_EQ(Hit(104), 1);
  AppWindowSlot* slot = CurrentSlot();
  ASSERT_NE(slot, nullptr);
  ASSERT_NE(slot->editHwnd, nullptr);
  win::SetWindowText(slot->editHwnd, "Stocktake on the 31st");
  EXPECT_EQ(window_->CommitCurrentField(1), 1);
  EXPECT_EQ(Calendar_MonthNote(2025, 3), "Stocktake on the 31st");
  EXPECT_EQ(Calendar_MonthNote(2025, 4), "April") << "the other months keep theirs";
}

TEST_F(BusinessCalendarWindowTest, TheArrowsStopAtTheFirstAndLastMonth) {
  FiscalDateDefaults.monthsShown = 1;
  window_->StepMonth(true);
  EXPECT_EQ(FiscalDateDefaults.monthsShown, 1);
  EXPECT_EQ(window_->ShownYear(), 2024);
  EXPECT_EQ(window_->ShownMonth(), 1);
  window_->StepMonth(false);
  EXPECT_EQ(FiscalDateDefaults.monthsShown, 2);
  FiscalDateDefaults.monthsShown = 36;
  window_->StepMonth(false);
  EXPECT_EQ(FiscalDateDefaults.monthsShown, 36);
  EXPECT_EQ(window_->ShownYear(), 2026);
  EXPECT_EQ(window_->ShownMonth(), 12);
}

}  // namespace
