// The wage category that pays the hours of a slip or a timesheet line: the
// employee's linked hourly wage categories (list 291 for the slip window's
// employee, 299 for the timesheet's, by category name), the first of them
// proposed, and the messages when the employee's payroll taxes are not set
// up or no such category is linked, which offer to open the employee's
// card.
#pragma once

#include <cstdint>

constexpr std::int16_t kSlipPayCategoriesList = 291;
constexpr std::int16_t kTimesheetPayCategoriesList = 299;

// The employee the lists are built for (0: they build empty).
std::int32_t& SlipPayCategoriesEmployee(bool forTimesheet);

// The first category of the employee's list after building it; 0 for none.
std::int32_t FirstSlipPayrollCategory(bool forTimesheet);
// The category to pay the employee's hours under; 0 with the failure flag
// set after the message when payroll cannot pay them.
std::int32_t ChooseSlipPayrollCategory(bool forTimesheet);
// Whether the category is an hours category linked to the employee.
bool IsSlipPayrollCategoryValid(std::int32_t employee, std::int32_t category);

void InstallSlipPayCategoryLists();
