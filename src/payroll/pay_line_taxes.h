// The payroll tax lines of a paycheck and its net pay: the wage bases of
// the eight tax kinds from the wage lines, the engine's inputs from the
// employee card and those bases, the engine's taxes written onto the lines
// of their tax categories, the mirrored lines and the net pay on line 0.
//
// A paycheck is a line block (objects/transaction_lines.h): line 0 the
// payment, line i + 1 the line of entry i of the employee's category list
// (wages first). A negative entry is the mirror of the entry before it.
// Amounts are rounded to cents, hours to thousandths. Nothing here fails: a
// missing category, tax, card or history counts as nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/transaction_lines.h"
#include "payroll/pay_calc_record.h"
#include "payroll/paycheck_line_accounts.h"

// Slot 0 all wages; slot k (1 to 8) the wages not exempt from tax kind k:
// federal income, state income, supplementary state and local, Medicare,
// social security, federal unemployment, state unemployment, disability.
struct PayLineBases {
  double gross[9] = {};
  double taxable[9] = {};
};

struct Paycheck {
  TransactionLine* lines = nullptr;  // a handle of LineCount lines
  std::int32_t employee = 0;
  std::vector<std::int32_t> entries;  // the employee's categories in line order
};

// A payroll category's flag word; 0 when there is no such category.
std::uint32_t PayrollCategory_GetFlagWord(std::int32_t category);
// The tax kind (1 to 8) a tax category names by its flag bits 1 to 8; 0 for none.
std::int32_t TaxCategoryKind(std::int32_t category);

// Walks the leading wage entries: each line's debit less credit into all
// nine gross bases, taken out again of the base of each tax kind the wage
// is exempt from (its list 72). The taxable bases start as the gross ones.
PayLineBases ComputeWageBases(const Paycheck& paycheck);

// The engine's inputs from the employee card and the taxable bases: the
// pay frequency letter (string list 564 by the card's code), the status
// letters by each tax's filing-status list, the state and local codes of
// the card's two tax references, allowances and extras.
PayCalcRecord EmployeeTaxInputs(std::int32_t employee, const PayLineBases& bases);
// Runs the engine and writes each tax onto the lines of its category: a
// tax withheld as a credit, the earned income credit as a debit; other
// negative results as 0. Needs an employee and at least two lines.
void BuildPayrollTaxLines(const Paycheck& paycheck, const PayLineBases& bases);
// Every line of the category of the tax the code names gets the amount: a
// positive one as credit, a negative one's magnitude as debit. Lookup kinds
// 48 and 49 name the employee's first or second tax, whose table code is
// then the tax's; 57 any tax by its own code.
void SetPaycheckTaxAmount(TransactionLine* lines, std::int32_t lookupKind, const char* code, double amount);

// Mirrored lines take their entry's line with debit and credit exchanged
// and hours negated; line 0 then takes the net pay: the debits less the
// credits of lines 1 on (wages less what is withheld), as credit when zero
// or more, else as debit.
void UpdateMirrorsAndNet(const Paycheck& paycheck);
