// The rows of the timesheet report (record list 460): the employee's
// timesheet entries of the report's week grouped by timesheet line, one
// row per group, built together with the week table that the day columns
// read (reports/fields/timesheet_week_fields.h).
#pragma once

#include <cstdint>

constexpr std::int16_t kTimesheetReportList = 460;

// The employee is the request's one record of filter slot 0; the week is
// the one that holds the request's from date. Nothing is built without an
// employee.
void BuildTimesheetReportList(std::int16_t n);

void RegisterReportTimesheetList();
