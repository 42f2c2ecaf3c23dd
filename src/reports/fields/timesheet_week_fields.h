// The week grid of the timesheet report: the week table that the report's
// row list fills (one entry per row: the row id and the slip of each day of
// the week), the day columns read from it and the week's title
// (timebilling/timesheet_week.h).
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

constexpr int kTimesheetWeekDays = 7;

// One entry of the week table (36 bytes): the row id it answers for, a
// word the table keeps, and the slip of each day of the week (0 for none).
struct TimesheetWeekEntry {
  std::int32_t key = 0;
  std::int32_t word = 0;
  std::int32_t slips[kTimesheetWeekDays] = {};
};
static_assert(sizeof(TimesheetWeekEntry) == 36);

// The table of the timesheet report being run; its row list replaces it.
std::vector<TimesheetWeekEntry>& TimesheetWeekTable();

// Field routines.
void ReportWeekRangeField(std::int32_t id, char* out);  // 27225
// Day column D (1 to 7) from the week table, left in working value D - 1.
template <std::int32_t Day>
void WeekTableUnitsField(std::int32_t row, char* out);  // 27226 to 27232
