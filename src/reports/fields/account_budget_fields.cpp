// Account budget fields (account_budget_fields.h).
#include "reports/fields/account_budget_fields.h"

#include "core/string_lists.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kMonthNames = 514;
constexpr std::int32_t kCurrentYear = 1;
constexpr std::int32_t kNextYear = 2;
constexpr std::int32_t kMonthsPerYear = 12;

// The stored budget of fiscal month 1 to 12 of the request's budget year,
// in the account's display sign; 0 for a row that is no account or a year
// without budgets.
double AccountBudgetForMonth(std::int32_t accountId, std::int32_t month) {
  const std::int32_t year = CurrentReportRequest.fiscalYear;
  if (month < 1 || month > kMonthsPerYear || (year != kCurrentYear && year != kNextYear)) return 0;
  const RecordImage account(kRecordTypeAccount, accountId);
  if (!account.Exists()) return 0;
  const int base = year == kCurrentYear ? account::kFirstBudgets : account::kSecondBudgets;
  const double budget = account.Get<double>(base + 8 * (month - 1));
  const bool credit = (account.Get<std::uint32_t>(account::kFlags) & account::kCreditNormalBit) != 0;
  return credit ? -budget : budget;
}

}  // namespace

template <std::int32_t Month>
void AccountBudgetMonthField(std::int32_t accountId, char* out) {
  WriteMoneyValue(AccountBudgetForMonth(accountId, Month), out);
}

void AccountBudgetYearField(std::int32_t accountId, char* out) {
  double total = 0;
  for (std::int32_t month = 1; month <= kMonthsPerYear; ++month) total += AccountBudgetForMonth(accountId, month);
  WriteMoneyValue(total, out);
}

template <std::int32_t Month>
void BudgetMonthHeadingField(std::int32_t /*rowId*/, char* out) {
  auto month = static_cast<std::int16_t>(Month);
  FiscalPeriodToMonth(&month);
  WriteTextValue(GetIndString(kMonthNames, month), out);
}

template void AccountBudgetMonthField<1>(std::int32_t, char*);
template void AccountBudgetMonthField<2>(std::int32_t, char*);
template void AccountBudgetMonthField<3>(std::int32_t, char*);
template void AccountBudgetMonthField<4>(std::int32_t, char*);
template void AccountBudgetMonthField<5>(std::int32_t, char*);
template void AccountBudgetMonthField<6>(std::int32_t, char*);
template void AccountBudgetMonthField<7>(std::int32_t, char*);
template void AccountBudgetMonthField<8>(std::int32_t, char*);
template void AccountBudgetMonthField<9>(std::int32_t, char*);
template void AccountBudgetMonthField<10>(std::int32_t, char*);
template void AccountBudgetMonthField<11>(std::int32_t, char*);
template void AccountBudgetMonthField<12>(std::int32_t, char*);
template void BudgetMonthHeadingField<1>(std::int32_t, char*);
template void BudgetMonthHeadingField<2>(std::int32_t, char*);
template void BudgetMonthHeadingField<3>(std::int32_t, char*);
template void BudgetMonthHeadingField<4>(std::int32_t, char*);
template void BudgetMonthHeadingField<5>(std::int32_t, char*);
template void BudgetMonthHeadingField<6>(std::int32_t, char*);
template void BudgetMonthHeadingField<7>(std::int32_t, char*);
template void BudgetMonthHeadingField<8>(std::int32_t, char*);
template void BudgetMonthHeadingField<9>(std::int32_t, char*);
template void BudgetMonthHeadingField<10>(std::int32_t, char*);
template void BudgetMonthHeadingField<11>(std::int32_t, char*);
template void BudgetMonthHeadingField<12>(std::int32_t, char*);
