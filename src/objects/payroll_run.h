// What the card file and the payroll categories ask of payroll processing
// windows that may be open: whether the open pay run holds an employee or a
// category, and the wage category an open
// activity slip or timesheet is editing. Each window installs its answer
// while it is open; without one the answer is "none".
#pragma once

#include <cstdint>

using PayRunEmployeeTest = bool (*)(std::int32_t card);
using HeldCategoryQuery = std::int32_t (*)();

// The open process payroll window's test (nullptr when it closes).
void SetProcessPayrollWindow(PayRunEmployeeTest test);
bool GetProcessPayrollWindow();
// True when the open pay run includes the employee.
bool PayRun_HasEmployee(std::int32_t card);

// The open process payroll window's test of whether its pay lines name a
// payroll category (nullptr when it closes).
using PayRunCategoryTest = bool (*)(std::int32_t category);
void SetPayRunCategoryTest(PayRunCategoryTest test);
bool IsCategoryInPayRun(std::int32_t category);

// The wage category held by an open activity slip window, and by the
// timesheet window; 0 when none is open.
void SetActivitySlipHeldCategory(HeldCategoryQuery query);
void SetTimesheetHeldCategory(HeldCategoryQuery query);
std::int32_t ActivitySlipHeldCategory();
std::int32_t TimesheetHeldCategory();
