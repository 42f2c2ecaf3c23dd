// The amounts of an employee's W-2, worked out from the employee's payroll
// history of the payroll year, the social security wage base of the tax
// tables and the adjustments kept in the employee's W-2 record (record
// type 12, kind 44, named by the card at 304: eighteen adjustments from
// offset 24, box b in slot (b - 1) mod 18). Boxes 1 to 9 are the federal
// boxes, box 10 + n sums the categories of W-2 box list n of the employer's
// W-2 set-up record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The twelve months of the employee's history of the tax's category with
// the selector (0 amounts, 2 subject wages, 3 tips), rounded to cents; 0
// when the tax, its category or the history is missing.
double PayrollTax_YearTotal(const char* code, std::int32_t employee, std::int16_t selector);
// The id of the employee's W-2 record; 0 when the card names none.
std::int32_t Employee_W2RecordId(std::int32_t employee);
// The adjustment kept for box 1 to 18 in the employee's W-2 record; 0 without
// one.
double W2_BoxAdjustment(std::int32_t employee, std::int32_t box);
// A history record's adjustment; 0 for none.
double PayrollHistory_Adjustment(std::int32_t history);
// Box 1 to 31; 0 for another box or no employee.
double W2_BoxAmount(std::int32_t employee, std::int32_t box);
// A run of boxes over many employees (the W-3 totals) reads one held
// snapshot, and outside an update the lookups the employees share and each
// employee's history keys are found once for all of them. Runs nest; the
// run must not change the file. Outside a run each box finds its own.
void W2_BeginBoxRun();
void W2_EndBoxRun();
// The state (16 wages, 17 tax) and local (18 wages, 19 tax) amounts of the
// employee's state and local tax categories, each category once: its
// adjustment and twelve months. Not rounded; 0 for another what.
double Employee_StateLocalAmount(std::int32_t what, std::int32_t employee);
// Whether a payroll category is a state income tax (1; Maryland's local
// taxes count as the state's), a local income tax (2) or neither (0).
std::int32_t PayrollCategory_TaxArea(std::int32_t category);
// The state code of a tax category: the first two characters of its code.
std::string PayrollCategory_StateCode(std::int32_t category);
// The lines of the employee's W-2 as the W-2 form window lists them: -1 to
// -18 for boxes 1 to 18, then each state tax category met in the history
// three times, each followed by the local taxes of its state three times
// each, then the other local taxes three times each.
std::vector<std::int32_t> Employee_W2Lines(std::int32_t employee);
// The state code the employees' state income taxes share, walking each
// employee's history in order; empty with *differ set when a later code
// differs from the first, empty without a state tax.
std::string Employees_CommonStateCode(const std::vector<std::int32_t>& employees, bool* differ);
// A history record's adjustment plus its twelve months; 0 for none.
double PayrollHistory_AdjustedYear(std::int32_t history);
// The locality a local tax line names: string 1 of the history record's
// own text, else the category's name.
std::string PayrollHistory_LocalityName(std::int32_t history, std::int32_t category);
// The distinct state and the distinct local tax categories of the
// employee's history, each in the order first met: the state and local
// lines of the printed W-2.
void Employee_W2StateAndLocalCategories(std::int32_t employee, std::vector<std::int32_t>* states,
                                        std::vector<std::int32_t>* locals);
// How many W-2 forms the employee's state and local taxes need, two lines
// of each to a form; at least 1.
std::int32_t Employee_W2FormCount(std::int32_t employee);
// Box 12 codes (n 12 to 15) and box 14 labels (16 to 18) of the W-2
// record, each read no further than its field; empty for another n.
std::string EmployeeW2_Text(std::int32_t employee, std::int32_t n);
// The box 12 codes of deferred compensation, case counting.
bool IsDeferredCompCode(const std::string& code);
