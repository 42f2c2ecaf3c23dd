// Day numbers, DateRec records and date arithmetic.
#include "core/dates.h"

#include "core/company_links.h"
#include "core/intl_settings.h"

DateRec EarliestDate = {100, 1, 1, 0, 0, 0, 0};
DateRec LatestDate = {9999, 12, 31, 0, 0, 0, 0};
DateRec TwoDigitYearBase = {1935, 1, 1, 0, 0, 0, 0};

DateRec TodayDateRec = {};
DayNumber TodayDayNumber = 0;
std::int64_t TodayMidnightTime = 0;

DayNumber CalendarDayNumber = 0;
std::int32_t CalendarMarker = 0;
DateRec CalendarDateRec = {};

namespace {

constexpr DayNumber kLastDayNumber = 0xFFFFFFFFu;

std::int32_t MonthOf(DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return rec.month;
}

// Day S of the month of the given day, clamped to the month's length.
DayNumber DayOfSameMonth(DayNumber day, std::int32_t dayOfMonth) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  const std::int32_t length = DaysInMonth(rec.month, rec.year);
  return DayNumberOf(rec.year, rec.month, dayOfMonth > length ? length : dayOfMonth);
}

DayNumber TwiceMonthly(DayNumber day, std::int32_t endOfMonth, std::int32_t dayOfMonth,
                       std::int32_t count) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  if (count < 0) {
    if (rec.day > dayOfMonth) return DayOfSameMonth(day, dayOfMonth);
    DayNumber back = day;
    AddMonths(&back, endOfMonth, dayOfMonth, count);
    return TwiceMonthly(back, endOfMonth, dayOfMonth, 1);
  }
  if (rec.day > dayOfMonth) {
    DayNumber next = day;
    AddMonths(&next, endOfMonth, dayOfMonth, count);
    return next;
  }
  return DayOfSameMonth(day, rec.day < dayOfMonth ? dayOfMonth : dayOfMonth + 14);
}

DayNumber Yearly(DayNumber day, std::int32_t count) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  std::int32_t year = rec.year + count;
  if (year < EarliestDate.year) year = EarliestDate.year;
  if (year > LatestDate.year) year = LatestDate.year;
  return DayNumberOf(year, rec.month, rec.day);
}

std::int32_t FiscalCompare(DayNumber day1, std::int32_t flag1, DayNumber day2, std::int32_t flag2) {
  const FiscalPeriod a = FiscalPeriodOf(day1, flag1);
  const FiscalPeriod b = FiscalPeriodOf(day2, flag2);
  if (a.yearIndex != b.yearIndex) return a.yearIndex < b.yearIndex ? -1 : 1;
  if (a.period != b.period) return a.period < b.period ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

bool DayBitSet(const std::uint8_t* bits, DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  const std::int32_t index = DayOfYearIndex(rec.month, rec.day, rec.year);
  return (bits[index / 8] >> (index % 8)) & 1;
}

std::int16_t YearOf(DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return rec.year;
}

}  // namespace

void DayNumberToDateRec(DayNumber day, DateRec* rec) {
  const std::int64_t n = day;
  const std::int64_t b = 4 * n - 6884477;
  const std::int64_t e = (b % 146097) / 4 * 4 + 3;
  const std::int64_t d = (e % 1461) / 4 * 5 + 2;
  std::int64_t month = d / 153 + 3;
  if (month > 12) month -= 12;
  rec->year = static_cast<std::int16_t>((b / 146097) * 100 + e / 1461 + (d / 153 + 1) / 11);
  rec->month = static_cast<std::int16_t>(month);
  rec->day = static_cast<std::int16_t>((d % 153) / 5 + 1);
  rec->hour = 0;
  rec->minute = 0;
  rec->second = 0;
  rec->weekday = static_cast<std::int16_t>((n + 1) % 7 + 1);
}

void DateRecToDayNumber(const DateRec& rec, DayNumber* day) {
  *day = DayNumberOf(rec.year, rec.month, rec.day);
}

DayNumber DayNumberOf(std::int32_t year, std::int32_t month, std::int32_t day) {
  std::int64_t y = year;
  std::int64_t m = month;
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  const std::int64_t n =
      (153 * m - 457) / 5 + day + (y % 100) * 1461 / 4 + (y / 100) * 146097 / 4 + 1721119;
  return static_cast<DayNumber>(n);
}

std::int32_t DaysInMonth(std::int32_t month, std::int32_t year) {
  for (std::int32_t d = 31; d > 28; --d) {
    if (MonthOf(DayNumberOf(year, month, d)) == month) return d;
  }
  return 28;
}

std::int32_t DayOfYearIndex(std::int32_t month, std::int32_t day, std::int32_t year) {
  const std::int64_t date = DayNumberOf(year, month, day);
  const std::int64_t first = DayNumberOf(year, 1, 1);
  return static_cast<std::int32_t>(date >= first ? date - first : first - date);
}

void SetCalendarDate(DayNumber day, std::int32_t marker) {
  CalendarDayNumber = day;
  CalendarMarker = CompanyHasAdjustmentPeriod() ? marker : 0;
  DayNumberToDateRec(day, &CalendarDateRec);
}

DayNumber AdvanceDateByFrequency(DayNumber day, std::int32_t frequency, std::int32_t endOfMonth,
                                 std::int32_t dayOfMonth, std::int32_t count) {
  switch (frequency) {
    case 1:
    case 2: {
      const DayNumber step = frequency == 1 ? 7 : 14;
      if (count < 0) return day < step ? day : day - step;
      return day > kLastDayNumber - step ? day : day + step;
    }
    case 3:
      return TwiceMonthly(day, endOfMonth, dayOfMonth, count);
    case 4:
    case 5:
    case 6: {
      const std::int32_t months = frequency == 4 ? 1 : frequency == 5 ? 3 : 6;
      DayNumber next = day;
      AddMonths(&next, endOfMonth, dayOfMonth, count * months);
      return next;
    }
    case 7:
      return Yearly(day, count);
    default:
      return day;
  }
}

void AddMonths(DayNumber* day, std::int32_t endOfMonth, std::int32_t dayOfMonth, std::int32_t months) {
  DateRec rec;
  DayNumberToDateRec(*day, &rec);
  std::int64_t month = static_cast<std::int64_t>(rec.month) + months;
  std::int32_t year = rec.year;
  while (month > 12) {
    month -= 12;
    if (year < LatestDate.year) ++year;
  }
  while (month < 1) {
    month += 12;
    if (year > EarliestDate.year) --year;
  }
  const std::int32_t length = DaysInMonth(static_cast<std::int32_t>(month), year);
  std::int32_t target = endOfMonth ? length : dayOfMonth;
  if (target > length) target = length;
  *day = DayNumberOf(year, static_cast<std::int32_t>(month), target);
}

FiscalPeriod FiscalPeriodOf(DayNumber day, std::int32_t adjustment) {
  FiscalPeriod result = {0, 0, 0};
  if (day == 0) return result;
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  const std::int32_t lastMonth = CompanyFiscal.lastMonth;
  const std::int32_t fiscalYear = rec.month > lastMonth ? rec.year + 1 : rec.year;
  result.yearIndex = static_cast<std::int16_t>(fiscalYear - CompanyFiscal.currentYear + 1);
  result.period = static_cast<std::int16_t>(
      adjustment ? 13 : (rec.month - lastMonth + 11) % 12 + 1);
  result.day = day;
  return result;
}

std::int32_t FiscalDateBefore(DayNumber day1, std::int32_t flag1, DayNumber day2, std::int32_t flag2) {
  return FiscalCompare(day1, flag1, day2, flag2) < 0 ? 1 : 0;
}

std::int32_t FiscalDateAfter(DayNumber day1, std::int32_t flag1, DayNumber day2, std::int32_t flag2) {
  return FiscalCompare(day1, flag1, day2, flag2) > 0 ? 1 : 0;
}

std::int32_t FiscalDateInRange(DayNumber day, std::int32_t adjustment, DayNumber fromDay,
                               std::int32_t fromFlag, DayNumber toDay, std::int32_t toFlag) {
  if (FiscalDateBefore(day, adjustment, fromDay, fromFlag)) return 0;
  return FiscalDateAfter(day, adjustment, toDay, toFlag) ? 0 : 1;
}

std::int32_t FiscalDateInRangeAdjusted(DayNumber day, std::int32_t adjustment, DayNumber fromDay,
                                       std::int32_t fromFlag, DayNumber toDay, std::int32_t toFlag,
                                       std::int32_t asAdjustment) {
  if (asAdjustment && adjustment) return FiscalDateInRange(day, adjustment, fromDay, 1, toDay, 1);
  return FiscalDateInRange(day, adjustment, fromDay, fromFlag, toDay, toFlag);
}

void StepBackToCalendarDay(DayNumber* day) {
  if (!YearDayBitsHook) return;
  std::uint8_t bits[kYearDayBitsSize];
  std::int16_t year = YearOf(*day);
  if (!YearDayBitsHook(year, bits)) return;
  while (DayBitSet(bits, *day)) {
    --*day;
    if (YearOf(*day) != year) {
      year = YearOf(*day);
      if (!YearDayBitsHook(year, bits)) return;
    }
  }
}

sys::CString FormatMinutesAsHoursText(std::uint32_t minutes) {
  sys::CString text;
  text.Format("%02u", minutes / 60);
  text += GetIntlSettings().TimeSeparator();
  text.AppendFormat("%02u", minutes % 60);
  return text;
}
