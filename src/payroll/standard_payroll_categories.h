// The standard payroll categories a company gets when payroll starts, made
// from string lists of the payroll resource file: the eight wage-base tax
// categories (558), the basis records (552), wages (551), deductions
// (553), accruals of hours (581) and employer expenses (557), each group
// only while the company has no category of its kind, so running again
// makes nothing twice. Also the company's basic employer expenses (social
// security, Medicare, federal and state unemployment) and the two
// unemployment rates. Inside the caller's update.
#pragma once

#include <cstdint>
#include <vector>

// Once payroll is in use only a missing group of tax categories is made.
void BuildStandardPayrollCategories();

// The basic expenses the company record does not name yet, then each
// employee's set-up (when payroll starts now) and the new expenses
// through the hook; gives the expenses made.
struct BasicCategoryRates {
  bool startedNow = false;
  double federalUnemploymentRate = 0.0;
  bool withStateUnemployment = false;  // a state unemployment tax without a category
  std::int32_t stateUnemploymentTax = 0;
  double stateUnemploymentRate = 0.0;
};
std::vector<std::int32_t> CreateMissingBasicCategories(const BasicCategoryRates& rates);

// The card file's part for each employee: its payroll set-up when payroll
// starts now, and the new basic expenses.
using EmployeeBasicCategoriesHook = void (*)(std::int32_t card, bool startedNow,
                                             const std::vector<std::int32_t>& categories);
void SetEmployeeBasicCategoriesHook(EmployeeBasicCategoriesHook hook);

// The rates of the federal unemployment expense and of a state
// unemployment tax's expense; refused with a message while a pay run is
// open. The state's two identification texts are stored with an audit
// entry each. True when a rate was given for a tax without an expense.
void SetFederalUnemploymentRate(double rate);
bool SetStateUnemploymentDetails(std::int32_t state, double rate, const char* text1, const char* text2);
