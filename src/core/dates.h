// Dates as day numbers (Julian Day Numbers; 0 is no date) and as DateRec
// records: conversions, the program-wide date limits and two-digit-year
// base, the calendar date that typed dates default to, month steps of
// recurring schedules and the fiscal order of dates.
//
// Policy: no conversion fails. Days and months out of range roll into the
// following days (2023-02-30 is 2023-03-02), which the month arithmetic
// relies on. Years run from 100 to 9999.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

using DayNumber = std::uint32_t;

struct DateRec {
  std::int16_t year;
  std::int16_t month;  // 1 to 12
  std::int16_t day;  // 1 to 31
  std::int16_t hour;
  std::int16_t minute;
  std::int16_t second;
  std::int16_t weekday;  // 1 to 7, Sunday = 1
};

// Set at start-up: only the years of the limits are tested; two-digit years
// below the base year modulo 100 are 20xx, others 19xx.
extern DateRec EarliestDate;
extern DateRec LatestDate;
extern DateRec TwoDigitYearBase;

// Today at start-up: the date with time 0, its day number and the program
// time of its midnight.
extern DateRec TodayDateRec;
extern DayNumber TodayDayNumber;
extern std::int64_t TodayMidnightTime;

// The date that typed dates default to (month and year), with its year-end
// adjustment marker.
extern DayNumber CalendarDayNumber;
extern std::int32_t CalendarMarker;
extern DateRec CalendarDateRec;
void SetCalendarDate(DayNumber day, std::int32_t marker);

// Hour, minute and second become 0.
void DayNumberToDateRec(DayNumber day, DateRec* rec);
// Reads only year, month and day.
void DateRecToDayNumber(const DateRec& rec, DayNumber* day);
DayNumber DayNumberOf(std::int32_t year, std::int32_t month, std::int32_t day);

std::int32_t DaysInMonth(std::int32_t month, std::int32_t year);
std::int32_t DayOfYearIndex(std::int32_t month, std::int32_t day, std::int32_t year);

// Recurring frequencies: 1 weekly, 2 every two weeks, 3 twice a month (day S
// and S + 14), 4 monthly, 5 quarterly, 6 half-yearly, 7 yearly; others leave
// the date unchanged. A negative count steps back; only its sign counts for
// codes 1 to 3.
DayNumber AdvanceDateByFrequency(DayNumber day, std::int32_t frequency, std::int32_t endOfMonth,
                                 std::int32_t dayOfMonth, std::int32_t count);
// Moves by months onto day S (or the month's last day with the end flag, or
// when S is past the month's end); years stay within the limits.
void AddMonths(DayNumber* day, std::int32_t endOfMonth, std::int32_t dayOfMonth, std::int32_t months);

// Fiscal order: fiscal year, then period (13 for a date flagged as a
// year-end adjustment), then day number.
struct FiscalPeriod {
  std::int16_t yearIndex;  // 1 the current fiscal year, 0 the previous, 2 the next
  std::int16_t period;  // 1 to 12, 13 for a year-end adjustment
  DayNumber day;
};
FiscalPeriod FiscalPeriodOf(DayNumber day, std::int32_t adjustment);
std::int32_t FiscalDateBefore(DayNumber day1, std::int32_t flag1, DayNumber day2, std::int32_t flag2);
std::int32_t FiscalDateAfter(DayNumber day1, std::int32_t flag1, DayNumber day2, std::int32_t flag2);
std::int32_t FiscalDateInRange(DayNumber day, std::int32_t adjustment, DayNumber fromDay,
                               std::int32_t fromFlag, DayNumber toDay, std::int32_t toFlag);
std::int32_t FiscalDateInRangeAdjusted(DayNumber day, std::int32_t adjustment, DayNumber fromDay,
                                       std::int32_t fromFlag, DayNumber toDay, std::int32_t toFlag,
                                       std::int32_t asAdjustment);

// Steps back to the nearest day at or before the given one whose bit in the
// company's year record is clear.
void StepBackToCalendarDay(DayNumber* day);

// Minutes as hours, the time separator and two-digit minutes (605: 10:05).
sys::CString FormatMinutesAsHoursText(std::uint32_t minutes);
