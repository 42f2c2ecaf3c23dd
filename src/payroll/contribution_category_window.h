// The contribution category window: the payroll category window with the
// contribution's name and mode (a pop-up of list 604), its basis percent
// of a category or amount per period with the further amount of a percent
// basis, its limit percent of a category or amount per period and a
// further amount, the basis and limit radios and check box 105 for flag
// bit 15. Wages and Employees open its sub-lists.
#pragma once

#include <cstdint>

#include "payroll/payroll_category_window.h"

constexpr std::int32_t kContributionModeField = 16;
constexpr std::int32_t kContributionBasisPercentField = 17;
constexpr std::int32_t kContributionBasisAmountField = 21;
constexpr std::int32_t kContributionPercentBasisAmountField = 23;
constexpr std::int32_t kContributionLimitPercentField = 24;
constexpr std::int32_t kContributionLimitAmountField = 28;
constexpr std::int32_t kContributionFurtherAmountField = 30;
// The categories of the percents, each with its lookup arrow, and the
// periods of the amounts. An employer-paid contribution is worked out from
// wages or deductions, one withheld from the employee from wages only.
constexpr std::int32_t kContributionBasisCategoryField = 19;
constexpr std::int32_t kContributionBasisCategoryArrow = 20;
constexpr std::int32_t kContributionBasisPeriodField = 22;
constexpr std::int32_t kContributionLimitCategoryField = 26;
constexpr std::int32_t kContributionLimitCategoryArrow = 27;
constexpr std::int32_t kContributionLimitPeriodField = 29;
constexpr std::int32_t kContributionOptionBox = 105;
// The expense account, paid by the employer only (3 by number with its
// name 5 beside it, 7 by name, labelled by 31), and the payable account
// (10, 12 and 14), with the lookup arrows 4, 8, 11 and 15.
constexpr std::int32_t kContributionExpenseNumberField = 3;
constexpr std::int32_t kContributionExpenseBesideField = 5;
constexpr std::int32_t kContributionExpenseNameField = 7;
constexpr std::int32_t kContributionPayableNumberField = 10;
constexpr std::int32_t kContributionPayableBesideField = 12;
constexpr std::int32_t kContributionPayableNameField = 14;
constexpr std::int32_t kContributionExpenseLabel = 31;

class ContributionCategoryWindow : public PayrollCategoryWindow {
 public:
  explicit ContributionCategoryWindow(const PayrollCategoryMember& member) : PayrollCategoryWindow(member) {}
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // The mode pop-up's choice: item n of list 604 is mode n - 1.
  void ChooseMode(std::int32_t mode);

 protected:
  bool TakeTyped(std::int32_t field, const sys::CString& text) override;
  void ShowCodes() override;
  std::span<const std::int32_t> DrawnFields() const override;
  bool AccountFieldUsable(const CategoryAccountField& row) const override;
  std::int16_t BasisCategoryChoices() const override;
  // A basis other than a percent drops the further amount of the percent
  // basis.
  void ClickCode(bool limit, std::uint32_t code) override;
};
