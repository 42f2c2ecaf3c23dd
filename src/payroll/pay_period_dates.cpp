// Pay-period start dates; see pay_period_dates.h.
#include "payroll/pay_period_dates.h"

namespace {

constexpr std::int32_t kMonthlyFrequency = 4;

// The end date less whole periods of the length and the last period's days,
// in floating point and cut to a day.
DayNumber Back(DayNumber endDate, std::int32_t periods, double length, double lastDays) {
  return endDate - static_cast<DayNumber>(length * (periods - 1) + lastDays);
}

DayNumber SingleTwiceMonthlyStart(DayNumber endDate) {
  DateRec date;
  DayNumberToDateRec(endDate, &date);
  const std::int32_t days = DaysInMonth(date.month, date.year);
  return endDate - (days == 28 ? 13 : days == 31 ? 15 : 14);
}

// Monthly periods that end on a month's last day are whole months, the
// first starting on the 1st of its month; any other end date counts back to
// the day after the same day of the month so many months before, that day
// clamped to shorter months.
DayNumber MonthlyStart(DayNumber endDate, std::int32_t periods) {
  DateRec date;
  DayNumberToDateRec(endDate, &date);
  if (date.day != DaysInMonth(date.month, date.year)) {
    return AdvanceDateByFrequency(endDate, kMonthlyFrequency, 0, date.day, -periods) + 1;
  }
  const std::int32_t months = date.year * 12 + (date.month - 1) - (periods - 1);
  return DayNumberOf(months / 12, months % 12 + 1, 1);
}

}  // namespace

DayNumber PayPeriodStartDate(std::int32_t frequencyIndex, DayNumber endDate, std::int32_t periods) {
  const bool single = periods < 2;
  switch (frequencyIndex) {
    case 0: return single ? endDate - 6 : Back(endDate, periods, 7, 6);
    case 1: return single ? endDate - 13 : Back(endDate, periods, 14, 13);
    case 2: return single ? SingleTwiceMonthlyStart(endDate) : Back(endDate, periods, 15, 14);
    case 3: return MonthlyStart(endDate, single ? 1 : periods);
    case 4: return endDate - 6;
    default: return 0;
  }
}
