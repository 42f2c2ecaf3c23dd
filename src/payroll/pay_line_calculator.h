// The pay-line calculator: after a paycheck's wage lines change, works out
// what follows from them in place on the lines: the wage bases, the
// deductions, the accrual hours, the tax lines (pay_line_taxes.h), the
// employer expenses, the mirrored lines and the net pay.
//
// A category's computation is read from its record (type 24): the
// calculation basis (0 an entered amount, 1 a percentage of a basis
// category, 2 a fixed amount per pay, month, year or hour), the limit (0
// none, 1 a percentage of a limit category, 2 an amount per period) and
// its id lists 71 and 72 of wages or taxes left out of its bases. A basis
// category names either its own line (flag bit 0 clear) or a wage base
// slot (bits 1 to 3). Monthly and yearly amounts are shared out by the
// employee's pay periods a year and capped by what the history leaves of
// them. Amounts are rounded to cents, hours to thousandths; a missing
// category, card or history counts as nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"
#include "payroll/pay_line_taxes.h"

struct PayLineCalculator {
  Paycheck paycheck;
  DayNumber payDate = 0;
  double payPeriods = 1.0;             // periods the paycheck covers; 1 when not positive
  std::vector<double> standardAmounts;  // by line: the standard pay's amount before scaling
  PayLineBases bases;                   // kept between recalculations
};

// What a change asks to recompute, by the changed line's type: 38, 39 and
// 205 everything; 40 the taxes; 41 and 50 the expenses; 0 only the mirrored
// lines and the net pay. With calculate clear the deductions and accruals
// keep the amounts and hours they hold.
void PayLineCalculator_Recalculate(PayLineCalculator& c, std::int32_t scope, bool calculate);

// The limits a deduction or expense line may not pass for the paycheck's
// periods; 0 or more.
double PayLineCalculator_DeductionLimit(PayLineCalculator& c, std::int32_t category, bool negative);
double PayLineCalculator_ExpenseLimit(PayLineCalculator& c, std::int32_t category, bool negative);

// The wage base slot of an expense's percentage by its mode: 0 Medicare
// wages (social security's for the company's expense paired with it), 1 to
// 3 the unemployment and disability wages, 4 and 5 the slot its basis
// category names; kOwnLine for the basis category's own line. The other
// modes name no base: kNoBase.
constexpr std::int32_t kOwnLine = -1;
constexpr std::int32_t kNoBase = -2;
std::int32_t PayLineCalculator_PercentBaseSlot(std::int32_t basisCategory, std::int32_t mode, std::int32_t expense);
