// The employer expense window: the payroll category window with the
// expense's name and its mode, and by the mode either the calculated
// fields (modes 4 and above: basis percent or amount, limit percent or
// amount, radios 21-25) or the tax-like ones (modes 0 to 3: the rate and
// wage base, and in modes 2 and 3 the state with its identification text).
// The mode is chosen from a pop-up for modes 2 and above; modes 0 and 1
// show their name and cannot be deleted. A mode-2 or mode-3 expense
// without a state is not left: Close, New and another category are
// refused until a state is typed. Check box 30 toggles flag bit 15; the
// Wages button (the wages left out of the basis) is enabled only for a
// percent of a basis record.
#pragma once

#include <cstdint>

#include "payroll/payroll_category_window.h"

constexpr std::int32_t kExpenseBasisPercentField = 6;
constexpr std::int32_t kExpenseBasisAmountField = 8;
constexpr std::int32_t kExpenseLimitPercentField = 9;
constexpr std::int32_t kExpenseLimitAmountField = 11;
constexpr std::int32_t kExpenseStateField = 12;
constexpr std::int32_t kExpenseStateArrow = 43;
constexpr std::int32_t kExpenseStateTextField = 13;
constexpr std::int32_t kExpenseRateField = 15;
constexpr std::int32_t kExpenseWageBaseField = 16;
constexpr std::int32_t kExpenseModeField = 35;
constexpr std::int32_t kExpenseStateNameField = 52;
constexpr std::int32_t kExpenseOptionBox = 30;
// The expense account (2 by number with its name 50 beside it, 3 by name)
// and the payable account (4, 51 and 5), with the lookup arrows 41 and 42,
// or 141 and 142 by name.
constexpr std::int32_t kExpenseAccountNumberField = 2;
constexpr std::int32_t kExpenseAccountNameField = 3;
constexpr std::int32_t kExpensePayableNumberField = 4;
constexpr std::int32_t kExpensePayableNameField = 5;
constexpr std::int32_t kExpenseAccountBesideField = 50;
constexpr std::int32_t kExpensePayableBesideField = 51;

class ExpenseCategoryWindow : public PayrollCategoryWindow {
 public:
  explicit ExpenseCategoryWindow(const PayrollCategoryMember& member) : PayrollCategoryWindow(member) {}
  std::int32_t OnOpenWithRecord(std::int32_t category, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  // The state's lookup arrow edits the state; a state chosen from the list
  // is typed in by its code.
  std::int32_t ArrowTargetField(std::int32_t arrowFieldId) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  // The mode pop-up's choice: item n of the choices is mode n + 2.
  void ChooseMode(std::int32_t mode);

 protected:
  bool TakeTyped(std::int32_t field, const sys::CString& text) override;
  void ShowCodes() override;
  std::span<const std::int32_t> DrawnFields() const override;
  std::int32_t DeleteShown() override;
  void DrawLookupFrames(std::int32_t own) const override;

 private:
  bool TakeValue(std::int32_t field, double value);
  bool TakeState(const sys::CString& text);
  bool MayLeaveShown();
  void EnableFields();
};
