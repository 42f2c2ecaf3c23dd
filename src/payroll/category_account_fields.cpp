// The account fields of the payroll category windows; see
// category_account_fields.h.
#include "payroll/category_account_fields.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_frame.h"
#include "payroll/payroll_category_values.h"

namespace {

constexpr std::int16_t kLiability = 1;
constexpr std::int16_t kExpense = 5;

// A wage's own expense account, in place of the employee's wage account.
constexpr CategoryAccountField kWageAccounts[] = {
    {.numberField = 4, .nameField = 5, .besideField = 51, .numberArrow = 31, .nameArrow = 32,
     .expenseAccount = true, .classification = kExpense, .labelItem = 22, .confirmsChange = false}};
constexpr CategoryAccountField kDeductionAccounts[] = {
    {.numberField = 2, .nameField = 3, .besideField = 51, .numberArrow = 30, .nameArrow = 31,
     .expenseAccount = false, .classification = kLiability, .labelItem = 13, .confirmsChange = false}};
constexpr CategoryAccountField kExpenseAccounts[] = {
    {.numberField = 2, .nameField = 3, .besideField = 50, .numberArrow = 41, .nameArrow = 141,
     .expenseAccount = true, .classification = kExpense, .labelItem = 34, .confirmsChange = false},
    {.numberField = 4, .nameField = 5, .besideField = 51, .numberArrow = 42, .nameArrow = 142,
     .expenseAccount = false, .classification = kLiability, .labelItem = 35, .confirmsChange = false}};
constexpr CategoryAccountField kContributionAccounts[] = {
    {.numberField = 3, .nameField = 7, .besideField = 5, .numberArrow = 4, .nameArrow = 8,
     .expenseAccount = true, .classification = kExpense, .labelItem = 23, .confirmsChange = false},
    {.numberField = 10, .nameField = 14, .besideField = 12, .numberArrow = 11, .nameArrow = 15,
     .expenseAccount = false, .classification = kLiability, .labelItem = 24, .confirmsChange = true}};

// The question before a contribution's payable account leaves its recorded
// transactions on the old one: items 32 to 34 of the contribution texts.
constexpr std::int16_t kAccountChangeQuestion = 641;
constexpr std::int16_t kContributionTexts = 7100;
constexpr std::int16_t kAccountChangeTexts = 32;

}  // namespace

std::span<const CategoryAccountField> CategoryAccountFields(std::int32_t kind) {
  switch (kind) {
    case 104: return kWageAccounts;
    case 106: return kDeductionAccounts;
    case 108: return kExpenseAccounts;
    case 195: return kContributionAccounts;
    default: return {};
  }
}

const CategoryAccountField* FindCategoryAccountField(std::int32_t kind, std::int32_t fieldId) {
  const auto rows = CategoryAccountFields(kind);
  const auto row = std::find_if(rows.begin(), rows.end(), [fieldId](const CategoryAccountField& r) {
    return fieldId == r.numberField || fieldId == r.nameField || fieldId == r.besideField ||
           fieldId == r.numberArrow || fieldId == r.nameArrow;
  });
  return row != rows.end() ? &*row : nullptr;
}

std::int32_t CategoryAccountFieldAccount(std::int32_t category, const CategoryAccountField& row) {
  return PayrollCategoryValue<std::int32_t>(
      category, row.expenseAccount ? payroll_category::kSecondAccount : payroll_category::kFirstAccount);
}

bool ConfirmAccountChange(std::int32_t category, bool ask) {
  if (!JournalLinesNameCategory(category)) return true;
  if (!ask) return false;
  ParamText(GetIndString(kContributionTexts, kAccountChangeTexts).c_str(),
            GetIndString(kContributionTexts, kAccountChangeTexts + 1).c_str(),
            GetIndString(kContributionTexts, kAccountChangeTexts + 2).c_str(), "");
  return AlertKind2(kAccountChangeQuestion) == 1;
}

bool StoreCategoryAccountField(std::int32_t category, const CategoryAccountField& row, std::int32_t account) {
  if (account == CategoryAccountFieldAccount(category, row)) return true;
  if (row.confirmsChange && !ConfirmAccountChange(category, true)) {
    ProgramFailureFlag = 1;
    return false;
  }
  if (BeginUpdate() == 0) return false;
  if (row.expenseAccount) {
    PayrollCategory_SetExpenseAccount(category, account);
  } else {
    PayrollCategory_SetPayableAccount(category, account);
  }
  EndUpdate();
  return true;
}
