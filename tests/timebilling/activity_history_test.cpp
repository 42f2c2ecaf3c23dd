// An activity's monthly history: random figures typed into months of the
// years kept read back as a plain map of them says, a year emptied leaves
// no record behind; the months open to typing; the comparison year's
// stepping and its limits.
#include "timebilling/activity_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <tuple>

#include "data/company_record.h"
#include "objects/item_history.h"
#include "timebilling/slip_records.h"

namespace {

using timebillingtest::MakeActivity;

class ActivityHistory : public timebillingtest::TimeBillingTest {};

// What was typed, kept by year, column and month, rounded as typed cells are.
using Model = std::map<std::tuple<std::int16_t, int, int>, double>;

TEST_F(ActivityHistory, TypedMonthsReadBackAsTheModelKeepsThemAndAnEmptyYearLeavesNoRecord) {
  const std::int32_t activity = MakeActivity();
  const std::int32_t other = MakeActivity();
  const std::int16_t current = GetCurrentFiscalYear();
  std::mt19937 random(87);
  Model model;
  for (int step = 0; step < 200; ++step) {
    const auto year = static_cast<std::int16_t>(current - 5 + static_cast<int>(random() % 7));
    const int column = static_cast<int>(random() % 3);
    const int month = 1 + static_cast<int>(random() % 12);
    const double typed = random() % 4 == 0 ? 0 : (static_cast<double>(random() % 2000001) - 1000000) / 1777.0;
    const int places = column == 0 ? 3 : 2;
    const double scale = std::pow(10.0, places);
    model[{year, column, month}] = std::round(typed * scale) / scale;
    ASSERT_TRUE(ActivityHistory_StoreCell(activity, year, static_cast<ActivityHistoryColumn>(column), month, typed));
  }
  for (std::int16_t year = current - 5; year <= current + 1; ++year) {
    bool any = false;
    for (int column = 0; column < 3; ++column) {
      for (int month = 1; month <= 12; ++month) {
        const auto found = model.find({year, column, month});
        const double expected = found != model.end() ? found->second : 0;
        any = any || expected != 0;
        EXPECT_NEAR(ActivityHistory_Cell(activity, year, static_cast<ActivityHistoryColumn>(column), month), expected,
                    1e-9)
            << year << " column " << column << " month " << month;
        EXPECT_EQ(ActivityHistory_Cell(other, year, static_cast<ActivityHistoryColumn>(column), month), 0);
      }
    }
    EXPECT_EQ(ActivityHistory_Find(activity, year) != 0, any) << "a year of zeros keeps no record, " << year;
  }
  ASSERT_TRUE(ActivityHistory_StoreCell(activity, current, ActivityHistoryColumn::kSales, 3, 12.5));
  ASSERT_TRUE(ActivityHistory_StoreCell(activity, current, ActivityHistoryColumn::kSales, 3, 0));
  for (int column = 0; column < 3; ++column) {
    for (int month = 1; month <= 12; ++month) {
      ASSERT_TRUE(ActivityHistory_StoreCell(activity, current, static_cast<ActivityHistoryColumn>(column), month, 0));
    }
  }
  EXPECT_EQ(ActivityHistory_Find(activity, current), 0);
  EXPECT_FALSE(ActivityHistory_StoreCell(activity, current, ActivityHistoryColumn::kUnits, 13, 1));
}

TEST(ActivityHistoryMonths, OnlyMonthsThatHaveEndedAreOpenToTyping) {
  struct Case {
    std::int32_t yearIndex, month, todayYearIndex, todayPeriod;
    bool editable;
  };
  const Case cases[] = {
      {1, 3, 1, 4, true},    // an earlier month of this year
      {1, 4, 1, 4, false},   // this month
      {1, 12, 1, 4, false},  // a later month
      {0, 12, 1, 4, true},   // last year, any month
      {-4, 1, 1, 1, true},   // five years back
      {2, 1, 1, 12, false},  // next year
      {1, 1, 1, 1, false},   // the year's first month while it runs
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActivityHistory_CellEditable(c.yearIndex, c.month, c.todayYearIndex, c.todayPeriod), c.editable)
        << c.yearIndex << "/" << c.month << " today " << c.todayYearIndex << "/" << c.todayPeriod;
  }
}

TEST(ActivityHistoryYears, TheComparisonYearStepsOverTheFiveYearsBeforeAndTheYearAfterSkippingTheCurrent) {
  const std::int16_t current = 2027;
  std::int16_t year = current - 1;
  const std::int16_t forward[] = {2028, 2028};
  for (const std::int16_t expected : forward) {
    year = ActivityHistory_StepYear(year, current, true);
    EXPECT_EQ(year, expected);
  }
  EXPECT_FALSE(ActivityHistory_CanStepYear(year, current, true));
  const std::int16_t back[] = {2026, 2025, 2024, 2023, 2022, 2022};
  for (const std::int16_t expected : back) {
    year = ActivityHistory_StepYear(year, current, false);
    EXPECT_EQ(year, expected);
  }
  EXPECT_FALSE(ActivityHistory_CanStepYear(year, current, false));
}

}  // namespace
