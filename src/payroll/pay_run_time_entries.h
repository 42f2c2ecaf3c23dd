// Time entries on a pay run's paychecks: the hours of a payroll slip go
// onto the employee's wage line of its category, and the hours of hourly
// wages that reduce a salary come off a salaried employee's base line.
// Each changed paycheck is worked out again.
#pragma once

#include <cstdint>
#include <vector>

#include "payroll/pay_run_recording.h"

// The hourly rate a slip of the category earns the employee: the
// category's fixed rate, else the employee's rate times the category's
// multiplier, to 4 decimals.
double PayRun_SlipRate(std::int32_t employee, std::int32_t category);

// The employee of a slip; 0 for none.
std::int32_t PayRun_SlipEmployee(std::int32_t slip);

// Adds the slip's hours to the first line of its category on its
// employee's paycheck, the amount worked out from the line's hours and the
// slip kept on the line. A slip without an employee or category, of an
// employee not in the run, or whose category has no line is left out.
void AddActivitySlipToPayRun(PayRun* run, std::int32_t slip);

// For the salaried employees given: each line of an hourly wage that
// reduces a salary takes its time-entry hours' pay off the base wage line.
void ReduceSalaryByTimesheetHours(PayRun* run, const std::vector<std::int32_t>& employees);
