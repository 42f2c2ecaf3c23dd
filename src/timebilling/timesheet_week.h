// The week the timesheet shows: its title and the texts of its day
// headings, each read from list 8060 (weekday names at items 3 to 9,
// Monday to Sunday; the days of the month 1 to 31 at items 16 to 46).
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

constexpr int kTimesheetDays = 7;

// The title of a week from its first to its last day, such as "March 30 to
// April 5, 2026", naming the first day's year too when the two years differ.
sys::CString Timesheet_FormatWeekTitle(DayNumber first, DayNumber last);

// The item of list 8060 naming the weekday of day d (1 to 7) of a week that
// starts on the first weekday (0 Monday to 6 Sunday).
std::int16_t Timesheet_WeekdayTextItem(std::int32_t firstWeekday, std::int32_t day);
// The item of list 8060 showing the day of the month of day d (1 to 7) of
// the week starting on the day given.
std::int16_t Timesheet_DayNumberTextItem(DayNumber weekStart, std::int32_t day);
