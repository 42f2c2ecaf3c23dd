// Paycheck lines from the employee's categories; see paycheck_lines.h.
#include "payroll/paycheck_lines.h"

#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "objects/pay_rates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "payroll/pay_line_taxes.h"
#include "payroll/paycheck_line_accounts.h"

namespace {

constexpr int kCompanyBaseWages = 296;  // + 4 for the hourly one
constexpr std::int32_t kStatusCheque = 1;
constexpr std::uint32_t kMirroredWageBit = 1u << 2;

bool IsEmployee(std::int32_t employee, bool* hourly) {
  const std::uint8_t* r = employee > 0 ? UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength) : nullptr;
  if (r == nullptr) return false;
  const bool employeeCard = GetField<std::int16_t>(r, card::kType) == card::kEmployee;
  *hourly = (GetField<std::uint32_t>(r, card::kFlags) & card::kFlagHourly) != 0;
  ReleaseRecord(kRecordTypeCard, employee);
  return employeeCard;
}

bool IsCountedContribution(std::int32_t category) {
  return PayrollCategory_GetTypeCode(category) == payroll_category::kContributions &&
         PayrollModeIsCounted(PayrollCategory_GetModeBits(category < 0 ? -category : category));
}

bool HasMirror(std::int32_t category) {
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  if (type == payroll_category::kExpenses || IsCountedContribution(category)) return true;
  return type == payroll_category::kWages && (PayrollCategory_GetFlagWord(category) & kMirroredWageBit) != 0;
}

void PutAmount(TransactionLine& line, double amount) {
  line.debit = amount >= 0 ? amount : 0;
  line.credit = amount < 0 ? RoundToDecimals(2, -amount) : 0;
}

std::int32_t Append(TransactionLine** lines) {
  const std::int32_t n = LineCount(*lines);
  Lines_Insert(lines, n);
  return n;
}

// The scope a new line of the category asks for, given the scope so far.
void ScopeOfNewLine(std::int32_t category, MergeResult* m) {
  if (m->calculate || m->scope == payroll_category::kDeductions) return;
  switch (PayrollCategory_GetTypeCode(category)) {
    case payroll_category::kDeductions:
    case payroll_category::kAccruals:
      m->scope = payroll_category::kDeductions;
      m->calculate = true;
      return;
    case payroll_category::kTaxes:
      if (m->scope == 0) m->scope = payroll_category::kTaxes;
      return;
    case payroll_category::kExpenses:
      if (m->scope == 0) m->scope = payroll_category::kExpenses;
      if (m->scope == payroll_category::kTaxes) m->scope = payroll_category::kDeductions;
      return;
    case payroll_category::kContributions:
      if (IsCountedContribution(category)) {
        m->scope = payroll_category::kExpenses;
      } else {
        m->scope = payroll_category::kContributions;
        m->calculate = true;
      }
      return;
    default: return;
  }
}

// The scope an entered line that left the paycheck asks for.
void ScopeOfLeftLines(const TransactionLine* work, MergeResult* m) {
  for (std::int32_t i = 1; i < LineCount(work) && !m->calculate; ++i) {
    const TransactionLine& line = work[i];
    if (IsPayLineMarker(std::abs(line.payrollCategory)) || (line.debit == 0 && line.credit == 0)) continue;
    switch (PayrollCategory_GetTypeCode(line.payrollCategory)) {
      case payroll_category::kWages:
        m->scope = payroll_category::kDeductions;
        m->calculate = true;
        break;
      case payroll_category::kDeductions: m->scope = payroll_category::kDeductions; break;
      case payroll_category::kContributions: m->scope = payroll_category::kContributions; break;
      default: break;
    }
  }
}

bool CountsTowardPay(std::int32_t entry) {
  if (entry < 0) return true;
  const std::int16_t type = PayrollCategory_GetTypeCode(entry);
  return type == payroll_category::kDeductions || type == payroll_category::kTaxes ||
         (type == payroll_category::kContributions && !IsCountedContribution(entry));
}

}  // namespace

std::int32_t CompanyBaseWageCategory(bool hourly) { return GetCompanyLong(kCompanyBaseWages + (hourly ? 4 : 0)); }

std::int32_t EmployeeBaseWageCategory(std::int32_t employee) {
  bool hourly = false;
  IsEmployee(employee, &hourly);
  return CompanyBaseWageCategory(hourly);
}

std::vector<std::int32_t> PaycheckLineEntries(std::int32_t employee) {
  std::vector<std::int32_t> entries;
  for (std::int32_t entry : EmployeePayLineCategories(employee)) {
    entries.push_back(entry);
    if (entry > 0 && !IsPayLineMarker(entry) && HasMirror(entry)) entries.push_back(-entry);
  }
  return entries;
}

bool FillLinesFromEmployeeCategories(TransactionLine** lines, std::int32_t employee,
                                     const std::vector<std::int32_t>& entries, bool timeEntries) {
  bool hourly = false;
  const bool isEmployee = IsEmployee(employee, &hourly);
  const std::int32_t base = CompanyBaseWageCategory(hourly);
  for (std::int32_t entry : entries) {
    const std::int32_t n = Append(lines);
    TransactionLine& line = (*lines)[n];
    line.payrollCategory = std::abs(entry);
    if (IsPayLineMarker(line.payrollCategory)) continue;
    line.card = employee;
    line.flagF = kStatusCheque;
    if (!isEmployee || line.payrollCategory != base) continue;
    double hours = 0, amount = 0;
    EmployeeBasePay(employee, base, timeEntries, &hours, &amount);
    line.quantity = hours;
    PutAmount(line, amount);
  }
  return isEmployee;
}

MergeResult PaycheckModel_MergeCategoryLines(const PaycheckModel& model, TransactionLine** lines,
                                             const std::vector<std::int32_t>& entries, bool timeEntries) {
  MergeResult m;
  TransactionLine* work = *lines;
  *lines = static_cast<TransactionLine*>(NewHandle(0));
  Lines_Insert(lines, 0);
  if (LineCount(work) > 0) {
    (*lines)[0] = work[0];
    std::memset(&work[0], 0, sizeof work[0]);
  }
  const std::int32_t base = model.employee != 0 ? EmployeeBaseWageCategory(model.employee) : 0;
  bool baseIsNew = false;
  for (std::int32_t entry : entries) {
    const std::int32_t n = Append(lines);
    TransactionLine& line = (*lines)[n];
    std::int32_t old = -1;
    for (std::int32_t k = 0; k < LineCount(work) && old < 0; ++k) {
      if (work[k].payrollCategory == entry) old = k;
    }
    if (old >= 0) {
      line = work[old];
      std::memset(&work[old], 0, sizeof work[old]);
      Lines_Delete(&work, old);
      if (old == 0) m.movedLineZero = n;
    } else {
      if (std::abs(entry) == base) baseIsNew = true;
      ScopeOfNewLine(entry, &m);
    }
    line.payrollCategory = entry;
    if (IsPayLineMarker(std::abs(entry))) continue;
    std::int32_t field = 0;
    line.account = PaycheckLineAccount(entry, model.employee, &field);
    line.card = model.employee;
    line.flagI = CountsTowardPay(entry) ? 1 : 0;
  }
  if (!m.calculate) ScopeOfLeftLines(work, &m);
  const std::int32_t baseLine = baseIsNew ? FindPaycheckLineOfCategory(*lines, base) : -1;
  if (baseLine > 0 && model.employee != 0) {
    TransactionLine& line = (*lines)[baseLine];
    double hours = 0, amount = 0;
    EmployeeBasePay(model.employee, base, timeEntries, &hours, &amount);
    line.quantity = hours;
    PutAmount(line, RoundToDecimals(2, amount));
    m.baseAmount = true;
    if (amount != 0) m.scope = payroll_category::kWages;
  }
  if (m.scope == payroll_category::kWages) m.calculate = true;
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &work);
  return m;
}

void PaycheckModel_BeginLines(const PaycheckModel& model, TransactionLine** lines,
                              const std::vector<std::int32_t>& entries, bool timeEntries) {
  Lines_Insert(lines, 0);
  TransactionLine& payment = (*lines)[0];
  payment.account = model.payFromAccount;
  payment.card = model.employee;
  payment.flagF = model.chequeFlag ? 1 : 0;
  payment.flagG = model.depositFlag ? 1 : 0;
  payment.flagH = model.printed ? 1 : 0;
  std::snprintf(payment.text, sizeof payment.text, "%s", model.shortText.c_str());
  PaycheckModel_MergeCategoryLines(model, lines, entries, timeEntries);
}

void PaycheckModel_Recalculate(PaycheckModel& model, TransactionLine* lines, const std::vector<std::int32_t>& entries,
                               std::int32_t scope, bool calculate) {
  PayLineCalculator& c = model.calculator;
  c.paycheck.lines = lines;
  c.paycheck.employee = model.employee;
  c.paycheck.entries = entries;
  c.payDate = model.payDate;
  c.payPeriods = model.payPeriods > 0 ? model.payPeriods : 1.0;
  PayLineCalculator_Recalculate(c, scope, calculate);
}
