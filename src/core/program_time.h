// Program time: seconds since 1899-12-31 00:00:00, and its conversions to
// and from the runtime library's broken-down time.
//
// Program time is computed in 64 bits everywhere, so it runs on past 2036
// (where 32-bit seconds from 1899 run out); it is narrowed to 32 bits only
// where a record layout keeps it in a 32-bit field. Dates before 1970 are
// carried through the runtime's conversions by a whole number of days: 1950
// to 1969 borrow the same date 20 years on (7305 days), earlier dates the
// moment 25568 days on (the distance between the two epochs), so that local
// times before 1970 follow the zone's present rules.
#pragma once

#include <cstdint>
#include <ctime>

#include "core/dates.h"
#include "sys/cstring.h"

using ProgramTime = std::int64_t;

constexpr ProgramTime kProgramTimeOf1950 = 1577923200;  // 1950-01-01 00:00
constexpr ProgramTime kProgramTimeOf1970 = 2209075200;  // 1970-01-01 00:00

void GetProgramTime(ProgramTime* seconds);
// Seconds since today's midnight (0 to 86399), the time of day records keep.
std::int32_t SecondsSinceMidnight();

// Broken-down UTC or local time of a program time; 0 when the runtime
// library cannot convert it.
std::int32_t WideRangeGmTime(ProgramTime t, std::tm* out);
std::int32_t WideRangeLocalTime(ProgramTime t, std::tm* out);
// The program time of a local broken-down time, -1 when the runtime library
// cannot convert it. The record's date is normalised on the way.
ProgramTime WideRangeMkTime(std::tm* rec);

// Day numbers in the runtime's terms: month 0 to 11, years since 1900.
DayNumber DateToDayNumber(std::int32_t month, std::int32_t day, std::int32_t yearsSince1900);
void DayNumberToDate(DayNumber dayNumber, std::int32_t* month, std::int32_t* day,
                     std::int32_t* yearsSince1900);
// 0 to 6 with Sunday = 0; -1 for day number 0.
std::int32_t WeekdayOfDayNumber(DayNumber dayNumber);
// 0-based day of the year.
std::int32_t YearDayOfDayNumber(DayNumber dayNumber);

// The runtime's asctime text of the UTC breakdown; empty when it fails.
sys::CString ProgramTimeText(ProgramTime t);
double ProgramTimeDifference(ProgramTime a, ProgramTime b);
