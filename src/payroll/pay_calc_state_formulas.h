// The states whose allowance or yearly tax the tax engine computes by a
// formula of its own instead of the tax-table rows, and the steps of the
// state income tax that the resident state and a reciprocity code's work
// state share.
#pragma once

#include "payroll/pay_calc_steps.h"

namespace pay_calc {

// W annual wages, F periods × the federal tax, A the state allowances,
// S the status letter of the formulas.
struct StateInputs {
  double wages;
  double federal;
  double allowances;
  char status;
  double ficaTax;  // social security and Medicare of the pay
  int periods;
  double stateWages;  // periods × state wages in whole dollars (the Connecticut credit band)
};
StateInputs StateInputsOf(const PayCalcRecord& r);

// The allowance of a state with its own formula, by the code's two letters;
// false for a state that takes the formula row.
bool OwnAllowance(const char* code, const char* tableCode, const StateInputs& in, double* amount);
// Connecticut's exemption of a table code for the annual wages; 0 for another code.
double ConnecticutExemption(const char* tableCode, double annual);
// The yearly tax of the states taxed by a formula (Alabama, Louisiana,
// Massachusetts, Oregon, Wisconsin) on the taxable amount.
double OwnYearlyTax(const char* code, double taxable, const StateInputs& in);

// The allowance amount of the code's state: its own formula, else the
// formula row of stateKey. A work state takes the row for the Carolinas.
double StateAllowanceOf(PayCalcRecord& r, const char* code, const StateInputs& in, bool workState);
// The state tax of one pay before credits and extra withholding, from the
// brackets under stateKey or a state's own formula; sets taxableAmount.
double StateTaxBeforeCredits(PayCalcRecord& r, char (&mainCode)[5], const StateInputs& in, bool workState);
// The credit of the code's state; Connecticut instead lowers the tax by the
// fraction of its credit band. Delaware's credit only for the resident.
double StateCreditOf(const char* code, const char* tableCode, const StateInputs& in, double* tax, bool delaware);
// Utah's credit when the code is Utah's; -1 for another state.
double UtahCreditOf(const char* code, const StateInputs& in);

}  // namespace pay_calc
