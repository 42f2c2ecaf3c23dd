// Building a pay run: the run's employees (record list 285), the timesheet
// entries it pays (305) and its included employees (326), each read from
// the run the Process Payroll window holds; and a paycheck for each
// employee from the standard pay scaled by the number of pay periods, the
// payroll categories and the timesheet hours.
#pragma once

#include <cstdint>

#include "payroll/pay_run_recording.h"

// The run of the open Process Payroll window (nullptr when it closes): the
// run's record lists are built from it and the card file and categories
// ask it whether an employee or category is in the run.
void ProcessPayroll_SetOpenRun(PayRun* run);
PayRun* ProcessPayroll_OpenRun();
// The open run's paycheck of the employee takes the employee's rebuilt
// standard pay as the one the run found, so that recording it sees no
// change of the card.
void ProcessPayroll_SetStandardPay(std::int32_t employee, std::int32_t standardPay);
void InstallPayRunListCases();

// Builds the run's paychecks, one entry per employee of record list 285
// (built first when asked or not yet built); with no rebuild only a run
// without lines is built. An employee without a standard pay gets one,
// and one whose standard pay cannot be made keeps an empty entry. A new
// run starts with every paycheck included, except a run of every employee,
// whose paychecks start empty and left out.
void ProcessPayroll_BuildRun(PayRun* run, bool rebuild);
