// The notices that tell the windows and lists of time billing about a
// changed slip: a parameter block entry, the employee's lists of a day's
// fiscal period (the activity log, list 110, and the timesheet rows, list
// 295) and the windows of a kind that check a slip or an activity.
#pragma once

#include <cstdint>

#include "core/dates.h"

// Appends parameter = value (compared for equality) to the block.
void AppendSlipParameter(void** block, std::int16_t parameter, std::int64_t value);
// Appends the employee (1340) and the fiscal year and period of the date
// (2420, 2421): the timesheet's parameters.
void AppendTimesheetParameters(void** block, std::int32_t employee, DayNumber date);
// List 295 (the timesheet rows) of the employee and the date's period;
// noLocalRefresh leaves this program's own list as it is.
void NotifyTimesheetRows(std::int32_t employee, DayNumber date, bool noLocalRefresh);
// List 110 (the activity log) and list 295 of the employee and the date.
void NotifySlipEmployeeLists(std::int32_t employee, DayNumber date, bool noLocalRefresh);
// Asks the windows of the kind to check themselves for parameter = id.
void NotifySlipWindows(std::int16_t kind, std::int16_t parameter, std::int32_t id);
