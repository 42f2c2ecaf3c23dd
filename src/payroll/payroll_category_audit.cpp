// The audit log entries of the payroll category windows; see
// payroll_category_audit.h.
#include "payroll/payroll_category_audit.h"

#include "core/number_format.h"
#include "core/string_lists.h"
#include "objects/audit_log.h"
#include "objects/payroll_categories.h"
#include "payroll/payroll_category_values.h"

namespace {

constexpr std::int16_t kAreaTexts = 620;
constexpr std::int16_t kBasisPeriods = 579;
constexpr std::int16_t kLimitPeriods = 555;
constexpr std::int32_t kPercentDecimals = 5;
constexpr std::int32_t kHoursDecimals = 3;

// Entries by the code: none, a percent of a category, an amount per
// period; accruals count hours.
constexpr std::int16_t kBasisEntries[] = {69, 70, 71};
constexpr std::int16_t kLimitEntries[] = {74, 75, 76};
constexpr std::int16_t kHoursBasisEntry = 72;
constexpr std::int16_t kPercentBasisAmountEntry = 73;
constexpr std::int16_t kBasisCategoryEntry = 84;

sys::CString AreaText(const PayrollCategoryMember& member) { return GetIndString(kAreaTexts, member.areaItem); }

bool CountsHours(const PayrollCategoryMember& member) { return member.typeCode == payroll_category::kAccruals; }

// Expenses and accruals offer the limit's periods for their basis too;
// contributions the basis's periods for their limit.
std::int16_t PeriodList(const PayrollCategoryMember& member, bool limit) {
  if (member.typeCode == payroll_category::kContributions) return kBasisPeriods;
  const bool ownBasisPeriods = member.typeCode == payroll_category::kDeductions;
  return limit || !ownBasisPeriods ? kLimitPeriods : kBasisPeriods;
}

sys::CString PercentText(std::int32_t category, bool limit) {
  return FormatNumberWithSuffix(PayrollCategoryFrame_Value(category, limit, false), kPercentDecimals);
}

}  // namespace

void LogPayrollCategoryBasis(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                             std::uint32_t code) {
  if (code > 2) return;
  const sys::CString name = PayrollCategory_GetName(category);
  const sys::CString area = AreaText(member);
  const std::int16_t entry = (limit ? kLimitEntries : kBasisEntries)[code];
  if (code == 0) {
    LogAuditMessage1(entry, name.c_str(), area.c_str());
    return;
  }
  if (code == 1) {
    const int offset = limit ? payroll_category::kLimitBasis : payroll_category::kCalculationBasis;
    const sys::CString of = PayrollCategory_GetName(PayrollCategoryValue<std::int32_t>(category, offset));
    LogAuditMessage3(entry, PercentText(category, limit).c_str(), of.c_str(), name.c_str(), area.c_str());
    return;
  }
  const double amount = PayrollCategoryFrame_Value(category, limit, true);
  const bool hours = !limit && CountsHours(member);
  const sys::CString amountText = hours ? FormatGroupedNumber(amount, kHoursDecimals, 1) : FormatAmount(amount, 0);
  const auto period = static_cast<std::int16_t>(PayrollCategoryFrame_Period(category, limit) + 1);
  LogAuditMessage3(hours ? kHoursBasisEntry : entry, amountText.c_str(),
                   GetIndString(PeriodList(member, limit), period).c_str(), name.c_str(), area.c_str());
}

void LogBasisCategoryChange(const PayrollCategoryMember& member, std::int32_t category) {
  const auto basis = PayrollCategoryValue<std::int32_t>(category, payroll_category::kCalculationBasis);
  LogAuditMessage3(kBasisCategoryEntry, AreaText(member).c_str(), PayrollCategory_GetName(category).c_str(),
                   PercentText(category, false).c_str(), PayrollCategory_GetName(basis).c_str());
}

void LogPercentBasisAmount(const PayrollCategoryMember& member, std::int32_t category, double amount) {
  LogAuditMessage2(kPercentBasisAmountEntry, FormatAmount(amount, 0).c_str(), PayrollCategory_GetName(category).c_str(),
                   AreaText(member).c_str());
}
