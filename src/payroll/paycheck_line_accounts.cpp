// Paycheck line accounts and the line search; see paycheck_line_accounts.h.
#include "payroll/paycheck_line_accounts.h"

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kFieldFirstAccount = 12615;
constexpr std::int32_t kFieldSecondAccount = 12616;
constexpr std::int32_t kCardWageAccountIndex = 17;
constexpr std::int32_t kWageExpenseRole = 22;

// The card's wage expense account; an employee without one takes the
// linked wage expense account and keeps it.
std::int32_t CardWageAccount(std::int32_t employee) {
  const std::uint8_t* r = employee > 0 ? UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength) : nullptr;
  if (r == nullptr) return 0;
  const bool isEmployee = GetField<std::int16_t>(r, card::kType) == card::kEmployee;
  const auto account = GetField<std::int32_t>(r, card::kAccount);
  ReleaseRecord(kRecordTypeCard, employee);
  if (!isEmployee) return 0;
  if (account != 0) return account;
  const std::int32_t linked = GetLinkedAccount(kWageExpenseRole, 0);
  if (linked == 0 || !BeginUpdate()) return 0;
  std::uint8_t* w = UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength);
  if (w != nullptr) {
    PutField<std::int32_t>(w, card::kAccount, linked);
    MarkRecordChanged(card::FieldId(kCardWageAccountIndex), employee);
    ReleaseRecord(kRecordTypeCard, employee);
  }
  EndUpdate();
  return linked;
}

}  // namespace

std::int32_t PaycheckLineAccount(std::int32_t row, std::int32_t employee, std::int32_t* field) {
  *field = 0;
  const std::int32_t category = row < 0 ? -row : row;
  if (category == 0 || IsPayLineMarker(category)) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  if (r == nullptr) return 0;
  const auto type = GetField<std::int16_t>(r, payroll_category::kTypeCode);
  const auto mode = static_cast<std::int32_t>(
      (GetField<std::uint32_t>(r, payroll_category::kFlags) >> payroll_category::kModeShift) & payroll_category::kModeMask);
  const auto first = GetField<std::int32_t>(r, payroll_category::kFirstAccount);
  const auto second = GetField<std::int32_t>(r, payroll_category::kSecondAccount);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  const bool expenseLike = type == payroll_category::kExpenses ||
                           (type == payroll_category::kContributions && PayrollModeIsCounted(mode));
  if (expenseLike) {
    *field = row < 0 ? kFieldFirstAccount : kFieldSecondAccount;
    return row < 0 ? first : second;
  }
  switch (type) {
    case payroll_category::kDeductions:
    case payroll_category::kTaxes:
    case payroll_category::kContributions: *field = kFieldFirstAccount; return first;
    case payroll_category::kWages:
      if (second != 0) {
        *field = kFieldSecondAccount;
        return second;
      }
      [[fallthrough]];
    case payroll_category::kAccruals: {
      const std::int32_t account = CardWageAccount(employee);
      *field = account != 0 ? card::FieldId(kCardWageAccountIndex) : 0;
      return account;
    }
    default: return 0;
  }
}

std::int32_t FindPaycheckLineOfCategory(const TransactionLine* lines, std::int32_t category, std::int32_t after) {
  if (category == 0 || lines == nullptr) return -1;
  const std::int32_t count = LineCount(lines);
  for (std::int32_t i = after < 1 ? 1 : after + 1; i < count; ++i) {
    if (lines[i].payrollCategory == category) return i;
  }
  return -1;
}
