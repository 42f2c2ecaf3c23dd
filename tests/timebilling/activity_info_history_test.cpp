// The History tab of the activity information window, driven by clicking
// and typing: random figures typed into the months open to typing of the
// current and comparison years show, with their years' totals, as a model
// kept in whole thousandths and cents says; the months open to typing, the
// comparison year's arrows and the tab's availability.
#include "timebilling/activity_info_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include "core/dates.h"
#include "data/company_record.h"
#include "objects/fiscal_periods.h"
#include "timebilling/activity_history.h"
#include "timebilling/activity_history_tab.h"
#include "timebilling/time_billing_windows.h"

namespace {

using timebillingtest::ActivityValues;
using timebillingtest::MakeActivity;

constexpr std::int32_t kTodayPeriod = 5;

// A figure shown by the window read back as a number: digits, the point and
// a minus sign or parentheses; grouping and currency text are dropped.
double ShownNumber(const std::string& text) {
  std::string plain;
  bool negative = false;
  for (const char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') plain += c;
    if (c == '-' || c == '(') negative = true;
  }
  const double value = plain.empty() ? 0 : std::strtod(plain.c_str(), nullptr);
  return negative ? -value : value;
}

class ActivityInfoHistoryTest : public timebillingtest::TimeBillingWindowTest {
 protected:
  void SetUp() override {
    TimeBillingWindowTest::SetUp();
    SetUpWindows(RegisterActivityInfoWindow);
    savedToday_ = TodayDayNumber;
    current_ = GetCurrentFiscalYear();
    DayNumber first = 0;
    std::int32_t period13 = 0;
    FiscalPeriodToDate(kTodayPeriod, 1, true, &first, &period13);
    TodayDayNumber = first + 9;
    ActivityValues v;
    v.identifier = "DESIGN";
    v.rate = 80;
    design_ = MakeActivity(v);
    ClearAppEventQueues();
  }
  void TearDown() override {
    TodayDayNumber = savedToday_;
    TimeBillingWindowTest::TearDown();
  }
  static ActivityInfoWindow* Window() {
    return dynamic_cast<ActivityInfoWindow*>(GetKindController(kActivityInfoKind));
  }
  // Opens the window on the activity and clicks the History tab.
  ActivityInfoWindow* OpenHistory(const char* identifier) {
    OpenKind(kActivityInfoKind);
    TypeInto(kActivityIdentifierField, identifier);
    Click(kActivityHistoryTab);
    return Window();
  }
  void ClickField(std::int32_t field) const {
    Focus();
    win::RECT r = GetFieldRectById(field, CurrentWindow);
    ClientRectToScreen(AppWindows[CurrentWindow].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
    Focus();
  }
  static bool Usable(std::int32_t field) { return IsFieldUsableById(field, FindWindowSlot(kActivityInfoKind)); }
  static bool Hidden(std::int32_t field) { return IsFieldHiddenById(field, FindWindowSlot(kActivityInfoKind)); }
  static double ShownFigure(std::int32_t field) { return ShownNumber(Window()->FieldText(field).c_str()); }
  // Steps the comparison year by its arrows until it is the year.
  void CompareWith(std::int16_t year) {
    for (int guard = 0; guard < 8 && Window()->State().comparisonYear != year; ++guard) {
      ClickField(Window()->State().comparisonYear < year ? kForwardClickField : kBackClickField);
    }
    ASSERT_EQ(Window()->State().comparisonYear, year);
  }

  DayNumber savedToday_ = 0;
  std::int16_t current_ = 0;
  std::int32_t design_ = 0;
};

// Figures in whole thousandths (units) and cents (amounts), by year,
// column (0 units, 1 sales, 2 costs) and month.
using Model = std::map<std::tuple<std::int16_t, int, int>, long long>;

long long Figure(const Model& model, std::int16_t year, int column, int month) {
  const auto found = model.find({year, column, month});
  return found != model.end() ? found->second : 0;
}

double Scale(int column) { return column == 0 ? 1000.0 : 100.0; }

TEST_F(ActivityInfoHistoryTest, TypedMonthsAndTheYearsTotalsShowAsTheModelKeepsThem) {
  ActivityInfoWindow* w = OpenHistory("DESIGN");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->State().tab, kActivityHistoryTab);
  std::mt19937 random(8712);
  Model model;
  for (int step = 0; step < 40; ++step) {
    // The comparison year is one of the five before the current one; half
    // the figures go into the current year's months that have ended.
    const auto comparison = static_cast<std::int16_t>(current_ - 1 - static_cast<int>(random() % 5));
    CompareWith(comparison);
    const bool inCurrent = random() % 2 == 0;
    const int column = static_cast<int>(random() % 3);
    const int month = 1 + static_cast<int>(random() % (inCurrent ? kTodayPeriod - 1 : 12));
    const long long whole = static_cast<long long>(random() % 2000001) - 400000;
    const long long value = random() % 5 == 0 ? 0 : whole;
    const std::int32_t field = kFirstHistoryCellField + (inCurrent ? 0 : 36) + column * 12 + month - 1;
    const int places = column == 0 ? 3 : 2;
    char typed[40];
    std::snprintf(typed, sizeof typed, "%s%lld.%0*lld", value < 0 ? "-" : "", std::llabs(value) / (places == 3 ? 1000 : 100),
                  places, std::llabs(value) % (places == 3 ? 1000 : 100));
    SCOPED_TRACE(std::string("step ") + std::to_string(step) + " field " + std::to_string(field) + " typed " + typed);
    ASSERT_TRUE(Usable(field));
    TypeInto(field, typed);
    model[{inCurrent ? current_ : comparison, column, month}] = value;

    for (const bool right : {false, true}) {
      const std::int16_t year = right ? comparison : current_;
      for (int c = 0; c < 3; ++c) {
        long long total = 0;
        for (int m = 1; m <= 12; ++m) {
          const long long expected = Figure(model, year, c, m);
          total += expected;
          const std::int32_t cell = kFirstHistoryCellField + (right ? 36 : 0) + c * 12 + m - 1;
          ASSERT_NEAR(ShownFigure(cell), expected / Scale(c), 1e-9) << "year " << year << " column " << c << " month " << m;
        }
        ASSERT_NEAR(ShownFigure(kFirstTotalField + (right ? 3 : 0) + c), total / Scale(c), 1e-9)
            << "total of year " << year << " column " << c;
      }
    }
  }

  // Every figure of a year typed back to 0 leaves no record of the year.
  const std::int16_t emptied = current_ - 2;
  CompareWith(emptied);
  for (int c = 0; c < 3; ++c) {
    for (int m = 1; m <= 12; ++m) {
      if (Figure(model, emptied, c, m) != 0) TypeInto(kFirstHistoryCellField + 36 + c * 12 + m - 1, "0");
    }
  }
  EXPECT_EQ(ActivityHistory_Find(design_, emptied), 0);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(ShownFigure(kFirstTotalField + 3 + c), 0);

  // A record made elsewhere for the year shown is taken up when the window
  // is next drawn, so that its later changes draw the cells again.
  ASSERT_TRUE(ActivityHistory_StoreCell(design_, emptied, ActivityHistoryColumn::kCosts, 3, 45));
  const std::int32_t made = ActivityHistory_Find(design_, emptied);
  win::InvalidateRect(AppWindows[FindWindowSlot(kActivityInfoKind)].hwnd, nullptr, 1);
  w->RedrawNow();
  Settle();
  EXPECT_EQ(GetWindowFieldValueById(kFirstHistoryCellField + 36 + 24 + 2, FindWindowSlot(kActivityInfoKind)), made);
  EXPECT_EQ(ShownFigure(kFirstTotalField + 5), 45);
}

TEST_F(ActivityInfoHistoryTest, OnlyEndedMonthsAreOpenAndTheArrowsStepOverTheYearsKept) {
  ActivityInfoWindow* w = OpenHistory("DESIGN");
  ASSERT_EQ(w->State().comparisonYear, current_ - 1);
  struct Case {
    std::int16_t comparison;
    std::int32_t field;
    bool usable;
  };
  const Case cases[] = {
      {static_cast<std::int16_t>(current_ - 1), kFirstHistoryCellField + kTodayPeriod - 2, true},    // ended month
      {static_cast<std::int16_t>(current_ - 1), kFirstHistoryCellField + kTodayPeriod - 1, false},   // this month
      {static_cast<std::int16_t>(current_ - 1), kFirstHistoryCellField + 24 + 11, false},            // a later month
      {static_cast<std::int16_t>(current_ - 1), kFirstHistoryCellField + 36 + 11, true},             // last year
      {static_cast<std::int16_t>(current_ - 5), kFirstHistoryCellField + 36 + 24, true},             // five years back
      {static_cast<std::int16_t>(current_ + 1), kFirstHistoryCellField + 36, false},                 // next year
      {static_cast<std::int16_t>(current_ + 1), kFirstHistoryCellField + 12 + kTodayPeriod - 2, true},
  };
  for (const Case& c : cases) {
    CompareWith(c.comparison);
    EXPECT_EQ(Usable(c.field), c.usable) << "comparing with " << c.comparison << ", field " << c.field;
  }

  CompareWith(static_cast<std::int16_t>(current_ - 5));
  EXPECT_FALSE(Usable(kBackClickField));
  ClickField(kBackClickField);
  EXPECT_EQ(w->State().comparisonYear, current_ - 5) << "no further back than five years";
  CompareWith(static_cast<std::int16_t>(current_ - 1));
  ClickField(kForwardClickField);
  EXPECT_EQ(w->State().comparisonYear, current_ + 1) << "the current year is skipped";
  EXPECT_FALSE(Usable(kForwardClickField));
  EXPECT_EQ(ShownFigure(kComparisonYearField), current_ + 1);
}

TEST_F(ActivityInfoHistoryTest, TheHistoryTabIsAChargeableActivitysAndShowsOnlyItsOwnFields) {
  ActivityValues admin;
  admin.identifier = "ADMIN";
  admin.chargeable = false;
  MakeActivity(admin);
  struct Case {
    const char* identifier;  // null: a new activity
    bool history;
  } const cases[] = {{nullptr, false}, {"ADMIN", false}, {"DESIGN", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier != nullptr ? c.identifier : "new");
    OpenKind(kActivityInfoKind);
    if (c.identifier != nullptr) TypeInto(kActivityIdentifierField, c.identifier);
    Click(kActivityHistoryTab);
    ActivityInfoWindow* w = Window();
    EXPECT_EQ(w->State().tab, c.history ? kActivityHistoryTab : kActivityProfileTab);
    EXPECT_EQ(Hidden(kActivityIdentifierField), c.history);
    EXPECT_EQ(Hidden(kFirstHistoryCellField), !c.history);
    EXPECT_EQ(Hidden(kFirstTotalField), !c.history);
    if (c.history) {
      EXPECT_EQ(std::string(w->FieldText(kHistoryIdentifierField).c_str()), "DESIGN");
      EXPECT_EQ(EditingField(), kFirstHistoryCellField) << "editing starts on the first month open";
      Click(kActivityProfileTab);
      EXPECT_EQ(w->State().tab, kActivityProfileTab);
      EXPECT_FALSE(Hidden(kActivityIdentifierField));
      EXPECT_EQ(EditingField(), kActivityIdentifierField);
    }
    Click(kActivityOkButton);
  }
}

}  // namespace
