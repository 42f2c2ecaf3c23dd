// An employee's payroll taxes and the categories that follow them: the two
// tax references of the card (the state tax brings its state's employer
// expense categories), the list of tax categories that apply to the
// employee, the employer Medicare and social security expenses that go
// with their taxes, and the checks that keep a pay run or an open slip
// from losing what it uses.
#pragma once

#include <cstdint>

// True (with its message and the failure flag) when the open pay run holds
// the employee, so that none of its pay values may change now.
bool CardInfo_CheckPayRunHold(std::int32_t card);

// The tax at 312 (record list 48). Inside the caller's update.
void Card_SetEmployeeTaxRef312(std::int32_t card, std::int32_t tax);
// The state tax at 308 (record list 49): when the state (the first two
// letters of the tax's name) changes, the old state's categories leave the
// employee and the new state's join; the new state's unemployment category
// is made when it has none and an unemployment tax of the state exists.
// Gives 1 when a category was made (its id through created), else 0.
// Inside the caller's update; the caller tells of a made category after it.
std::int32_t Card_SetEmployeeStateTax(std::int32_t card, std::int32_t tax, std::int32_t* created = nullptr);
// Rebuilds the employee's tax categories (list 75) from the card's two
// taxes: everyone's taxes whatever the state, the companions of the taxes
// named and the second tax's state funds (an unemployment or disability
// fund that charges nothing left out). A category that comes on goes on the
// paychecks (the earned income credit only in the list) with the
// employer's share of social security and Medicare; one that no longer
// applies comes off them, and is deleted when unused. Each category's list
// of employees (73) follows.
void Employee_RebuildTaxCategories(std::int32_t card);
// Drops the employee from every tax category's list and empties its own.
void Employee_RemoveFromCategoryLists75(std::int32_t card);

// Installs the card file's part of payroll set-up: each employee's pay
// set-up and the company's new basic expenses when payroll starts, and
// after the tax tables load the tax references checked (a tax gone, or no
// longer one an employee may have there, is cleared) and the tax
// categories rebuilt; the employee list of a payroll category links
// through the card file's own link; and a pay run that finds an employee
// without a state or local tax opens the card on the empty tax field.
void InstallEmployeePayrollHooks();

// The category that goes with another: the employer Medicare expense with
// the Medicare tax's category and back, the same for social security; 0
// for every other category.
std::int32_t CompanionCategory(std::int32_t category);
// True when an hourly wage category may not leave the employee: an open
// slip or timesheet holds it, or activity slips name it for the employee
// (or for no employee).
bool IsWageCategoryInUse(std::int32_t category, std::int32_t employee);
