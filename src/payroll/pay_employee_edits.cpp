#include "payroll/pay_employee_edits.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "core/rounding.h"
#include "objects/pay_rates.h"
#include "objects/payroll_categories.h"
#include "payroll/pay_line_calculator.h"
#include "payroll/paycheck_lines.h"

namespace {

void SetSignedAmount(TransactionLine& line, double amount) {
  const double rounded = RoundToDecimals(2, amount);
  line.debit = rounded >= 0 ? rounded : 0;
  line.credit = rounded < 0 ? -rounded : 0;
}

void Recalculate(PaycheckModel* model, TransactionLine* lines, const LineEditScope& edit) {
  if (!edit.recalculate) return;
  PaycheckModel_Recalculate(*model, lines, PaycheckLineEntries(model->employee), edit.scope, edit.calculate);
}

bool HasLimit(std::int32_t category) {
  return ((PayrollCategory_GetFlags(category) >> payroll_category::kLimitShift) & 3u) != 0;
}

bool IsCountedContribution(std::int32_t category) {
  return PayrollCategory_GetTypeCode(category) == payroll_category::kContributions &&
         PayrollModeIsCounted(PayrollCategory_GetModeBits(category));
}

// The excess of a deduction or expense amount over its limit; 0 within it.
double ExcessOverLimit(PaycheckModel* model, TransactionLine* lines, std::int32_t category, double amount) {
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  const bool limited = type == payroll_category::kDeductions || type == payroll_category::kExpenses ||
                       type == payroll_category::kContributions;
  if (!limited || amount == 0 || !HasLimit(category)) return 0;
  PayLineCalculator& c = model->calculator;
  c.paycheck.lines = lines;
  c.paycheck.employee = model->employee;
  c.paycheck.entries = PaycheckLineEntries(model->employee);
  c.payDate = model->payDate;
  c.payPeriods = model->payPeriods > 0 ? model->payPeriods : 1.0;
  const double value = type == payroll_category::kDeductions ? -amount : amount;
  const double limit = type == payroll_category::kDeductions ? PayLineCalculator_DeductionLimit(c, category, value < 0)
                                                             : PayLineCalculator_ExpenseLimit(c, category, value < 0);
  const double excess = RoundToDecimals(2, std::fabs(value) - limit);
  return excess > 0 ? excess : 0;
}

}  // namespace

LineEditScope AmountEditScope(std::int32_t category) {
  switch (PayrollCategory_GetTypeCode(category)) {
    case payroll_category::kWages: return {true, payroll_category::kDeductions, true};
    case payroll_category::kDeductions: return {true, payroll_category::kDeductions, false};
    case payroll_category::kContributions:
      if (!IsCountedContribution(category)) return {true, payroll_category::kContributions, false};
      return {true, 0, false};
    case payroll_category::kTaxes:
    case payroll_category::kExpenses: return {true, 0, false};
    default: return {};
  }
}

bool PayEmployee_SetLineHours(PaycheckModel* model, TransactionLine* lines, std::int32_t index, double hours) {
  if (index <= 0 || index >= LineCount(lines)) return false;
  TransactionLine& line = lines[index];
  const double rounded = RoundToDecimals(3, hours);
  if (rounded == line.quantity) return false;
  line.quantity = rounded;
  if (line.payrollDetail != nullptr) line.payrollDetail->quantity = rounded;
  const std::int32_t category = std::abs(line.payrollCategory);
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  if (type == payroll_category::kWages) {
    SetSignedAmount(line, PayrollCategory_AmountForHours(model->employee, category, rounded));
  }
  Recalculate(model, lines, {type != 0, type, true});
  return true;
}

bool PayEmployee_SetLineAmount(PaycheckModel* model, TransactionLine* lines, std::int32_t index, double amount,
                               double* overLimit) {
  *overLimit = 0;
  if (index <= 0 || index >= LineCount(lines)) return false;
  TransactionLine& line = lines[index];
  const double rounded = RoundToDecimals(2, amount);
  if (rounded == GetLineAmount(line)) return false;
  SetSignedAmount(line, rounded);
  const std::int32_t category = std::abs(line.payrollCategory);
  *overLimit = ExcessOverLimit(model, lines, category, rounded);
  Recalculate(model, lines, AmountEditScope(category));
  return true;
}

bool PayEmployee_TakeLineDetail(PaycheckModel* model, TransactionLine* lines, std::int32_t index,
                                const PayrollDetail& detail) {
  if (index <= 0 || index >= LineCount(lines)) return false;
  TransactionLine& line = lines[index];
  const PayrollDetail* old = line.payrollDetail;
  const bool sameNote = old != nullptr && old->valueP == detail.valueP && old->valueQ == detail.valueQ &&
                        std::strcmp(old->text, detail.text) == 0;
  const bool newHours = model->mode == 0 && RoundToDecimals(3, detail.quantity - line.quantity) != 0;
  if (sameNote && !newHours) return false;
  if (line.payrollDetail == nullptr) NewZeroedBlock(&line.payrollDetail, sizeof(PayrollDetail));
  const std::int32_t stored = line.payrollDetail->storedId;
  const double hours = line.payrollDetail->quantity;
  *line.payrollDetail = detail;
  line.payrollDetail->storedId = stored;
  if (model->mode != 0) {
    line.payrollDetail->quantity = hours;  // a recorded line keeps its hours
    return true;
  }
  PayEmployee_SetLineHours(model, lines, index, detail.quantity);
  return true;
}
