#include "payroll/paycheck_standard_pay.h"

#include <algorithm>
#include <vector>

#include "core/rounding.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kLineStatusCheque = 1;

void PutSigned(TransactionLine& line, double amount, double magnitude) {
  line.debit = amount >= 0 ? amount : 0;
  line.credit = amount < 0 ? magnitude : 0;
}

bool IsDeductionLike(std::int32_t category) {
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  return type == payroll_category::kDeductions ||
         (type == payroll_category::kContributions &&
          !PayrollModeIsCounted(PayrollCategory_GetModeBits(category)));
}

// Standard lines have no payment line: the search starts at line 0.
std::int32_t FindStandardLine(const TransactionLine* standard, std::int32_t category) {
  for (std::int32_t k = 0; k < LineCount(standard); ++k) {
    if (standard[k].payrollCategory == category) return k;
  }
  return -1;
}

}  // namespace

bool PaycheckModel_LoadStandardPayLines(PaycheckModel& model, std::int32_t chain, TransactionLine** lines,
                                        bool hourlyZero) {
  const std::vector<StandardPayLine> stored = StandardPay_ReadLines(chain);
  if (stored.empty()) return false;
  model.trackingCategory = PayrollRecord_GetCategory(chain);
  const std::vector<std::int32_t> own =
      LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, stored.front().card);
  bool added = false;
  for (const StandardPayLine& s : stored) {
    if (std::find(own.begin(), own.end(), s.category) == own.end()) continue;
    const std::int32_t n = LineCount(*lines);
    Lines_Insert(lines, n);
    TransactionLine& line = (*lines)[n];
    line.valueO = s.record;
    line.payrollCategory = s.category;
    line.card = s.card;
    line.job = s.job;
    line.account = s.account;
    line.flagF = kLineStatusCheque;
    line.flagG = s.deposit ? 1 : 0;
    line.flagI = s.counts ? 1 : 0;
    const bool zero = hourlyZero && PayrollCategory_GetTypeCode(s.category) == payroll_category::kWages &&
                      (PayrollCategory_GetFlags(s.category) & payroll_category::kHourlyBit) != 0;
    if (zero) continue;
    line.quantity = s.hours;
    PutSigned(line, s.amount, s.magnitude);
    added = true;
  }
  return added;
}

void PaycheckModel_LoadStandardPayMemo(PaycheckModel& model, std::int32_t chain, TransactionLine* lines) {
  StandardPayHeader header;
  if (!StandardPay_LoadHeader(chain, &header)) return;
  model.memo = header.memo;
  model.printed = header.printed;
  if (LineCount(lines) > 0) lines[0].flagH = header.printed ? 1 : 0;
}

void PaycheckModel_ScaleLines(PaycheckModel& model, TransactionLine* lines, const TransactionLine* standard,
                              bool hours, double factor, bool noJob) {
  std::vector<double>& standardAmounts = model.calculator.standardAmounts;
  standardAmounts.resize(static_cast<std::size_t>(std::max(LineCount(lines), 0)), 0.0);
  for (std::int32_t i = 1; i < LineCount(lines); ++i) {
    TransactionLine& line = lines[i];
    const bool wage = PayrollCategory_GetTypeCode(line.payrollCategory) == payroll_category::kWages;
    if (line.payrollCategory <= 0 || wage != hours) continue;
    const std::int32_t k = FindStandardLine(standard, line.payrollCategory);
    if (k < 0) continue;
    const TransactionLine& s = standard[k];
    if (hours || s.debit != 0 || s.credit != 0) {
      line.debit = RoundToDecimals(2, factor * s.debit);
      line.credit = RoundToDecimals(2, factor * s.credit);
    }
    if (hours || s.quantity != 0) line.quantity = RoundToDecimals(3, factor * s.quantity);
    standardAmounts[static_cast<std::size_t>(i)] = s.debit - s.credit;
    if (!noJob && s.job != 0 && (line.flagI == 0 || IsDeductionLike(line.payrollCategory))) line.job = s.job;
  }
}

void PaycheckModel_AfterRecord(const PaycheckModel& model, bool final) {
  StandardPay_KeepPaycheckHeader(Card_GetStandardPayChain(model.employee), model.memo, model.printed, final);
}
