// The hours and amounts typed into a new paycheck's lines in the Pay
// Employee window, and what is then worked out again from them.
#pragma once

#include <cstdint>

#include "objects/transaction_lines.h"
#include "payroll/paycheck_model.h"

// What an edit of a line asks the calculator for: its scope (the changed
// line's kind, pay_line_calculator.h), whether deductions and accruals are
// worked out afresh, and whether anything is worked out at all.
struct LineEditScope {
  bool recalculate = false;
  std::int32_t scope = 0;
  bool calculate = false;
};
// An amount typed into a line of that category: a wage works out all from
// the deductions on; a deduction or an uncounted contribution keeps the
// typed amounts and works out its own kind; a tax, expense or counted
// contribution only the mirrored lines and the net pay; an accrual nothing.
LineEditScope AmountEditScope(std::int32_t category);

// A line's hours: for a wage its pay for those hours goes on the debit
// (or the credit when negative); the line detail takes the hours too. The
// paycheck is then worked out again by the line's kind. False when the
// hours were the line's already.
bool PayEmployee_SetLineHours(PaycheckModel* model, TransactionLine* lines, std::int32_t index, double hours);

// A line's amount (a debit, or a credit when negative, to the cent), the
// paycheck then worked out again as AmountEditScope says. A deduction or
// expense whose amount passes its limit keeps it; *overLimit takes the
// excess (0 within it). False when the amount was the line's already.
bool PayEmployee_SetLineAmount(PaycheckModel* model, TransactionLine* lines, std::int32_t index, double amount,
                               double* overLimit);

// The line takes an edited line detail: a new paycheck's line (mode 0)
// takes the detail's hours as typed hours, a recorded one only the
// detail's dates and note. False when nothing differed.
bool PayEmployee_TakeLineDetail(PaycheckModel* model, TransactionLine* lines, std::int32_t index,
                                const PayrollDetail& detail);
