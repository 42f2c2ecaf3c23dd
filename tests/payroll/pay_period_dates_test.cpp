// Pay-period start dates by frequency and number of periods, with the
// month-length rules of twice-a-month and monthly pays.
#include <gtest/gtest.h>

#include "core/dates.h"
#include "payroll/pay_period_dates.h"

namespace {

TEST(PayPeriodStartDate, CountsBackByFrequencyAndPeriods) {
  const DayNumber e = DayNumberOf(2026, 6, 19);
  const struct {
    std::int32_t index;
    DayNumber end;
    std::int32_t periods;
    DayNumber expected;
  } cases[] = {
      {0, e, 1, e - 6},
      {0, e, 0, e - 6},
      {0, e, 3, e - 20},
      {1, e, 1, e - 13},
      {1, e, 2, e - 27},
      {2, e, 4, e - 59},
      {4, e, 5, e - 6},
      {5, e, 1, 0},
      {-1, e, 1, 0},
      // Twice a month, one period: by the end date's month length.
      {2, DayNumberOf(2026, 2, 28), 1, DayNumberOf(2026, 2, 15)},
      {2, DayNumberOf(2028, 2, 29), 1, DayNumberOf(2028, 2, 15)},
      {2, DayNumberOf(2026, 4, 30), 1, DayNumberOf(2026, 4, 16)},
      {2, DayNumberOf(2026, 1, 31), 1, DayNumberOf(2026, 1, 16)},
      {2, DayNumberOf(2026, 8, 15), 1, DayNumberOf(2026, 7, 31)},
      // Monthly: the day after the same day of the month n months back.
      {3, DayNumberOf(2026, 6, 15), 1, DayNumberOf(2026, 5, 16)},
      {3, DayNumberOf(2026, 3, 30), 1, DayNumberOf(2026, 3, 1)},
      {3, DayNumberOf(2026, 5, 29), 3, DayNumberOf(2026, 3, 1)},
      // Ending on a month's last day: whole months, whatever the month
      // before holds.
      {3, DayNumberOf(2026, 3, 31), 1, DayNumberOf(2026, 3, 1)},
      {3, DayNumberOf(2028, 3, 31), 1, DayNumberOf(2028, 3, 1)},
      {3, DayNumberOf(2026, 2, 28), 1, DayNumberOf(2026, 2, 1)},
      {3, DayNumberOf(2028, 2, 29), 1, DayNumberOf(2028, 2, 1)},
      {3, DayNumberOf(2026, 4, 30), 1, DayNumberOf(2026, 4, 1)},
      {3, DayNumberOf(2026, 6, 30), 3, DayNumberOf(2026, 4, 1)},
      {3, DayNumberOf(2026, 1, 31), 2, DayNumberOf(2025, 12, 1)},
      {3, DayNumberOf(2026, 2, 28), 14, DayNumberOf(2025, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << ", end " << c.end << ", periods " << c.periods);
    EXPECT_EQ(PayPeriodStartDate(c.index, c.end, c.periods), c.expected);
  }
}

}  // namespace
