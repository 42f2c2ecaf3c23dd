// Building a paycheck's lines from the employee's payroll categories:
// line 0 the payment, then one line per entry of the employee's category
// list (pay-line order, a mirrored line as the negated id right after its
// own). Merging a changed list keeps the lines of the categories that stay
// and tells how much must be worked out again.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/transaction_lines.h"
#include "payroll/paycheck_model.h"

// The company's base salary or base hourly wage category; the employee's
// by its card's pay basis.
std::int32_t CompanyBaseWageCategory(bool hourly);
std::int32_t EmployeeBaseWageCategory(std::int32_t employee);

// The employee's category list in line order, each expense, counted
// contribution and wage of flag bit 2 followed by its mirrored entry.
std::vector<std::int32_t> PaycheckLineEntries(std::int32_t employee);

// Appends a line per entry (by its magnitude) for the employee, the base
// wage line carrying the card's pay (no hours when they come from time
// entries); false when the card is no employee (the lines are still made).
bool FillLinesFromEmployeeCategories(TransactionLine** lines, std::int32_t employee,
                                     const std::vector<std::int32_t>& entries, bool timeEntries);

// What a merge asks the calculator to do: the change scope and whether
// deductions and accruals are worked out afresh; the index the old line 0
// moved to when a category took it (else left as given), and whether the
// base wage line was filled from the card.
struct MergeResult {
  std::int32_t scope = 0;
  bool calculate = false;
  std::int32_t movedLineZero = -1;
  bool baseAmount = false;
};
MergeResult PaycheckModel_MergeCategoryLines(const PaycheckModel& model, TransactionLine** lines,
                                             const std::vector<std::int32_t>& entries, bool timeEntries);
// A new paycheck's line 0 put before the lines given (the pay-from
// account, the employee, the cheque, deposit and printing flags, the short
// text), then the merge.
void PaycheckModel_BeginLines(const PaycheckModel& model, TransactionLine** lines,
                              const std::vector<std::int32_t>& entries, bool timeEntries);
// Binds the model's calculator to the lines and works them out.
void PaycheckModel_Recalculate(PaycheckModel& model, TransactionLine* lines, const std::vector<std::int32_t>& entries,
                               std::int32_t scope, bool calculate);
