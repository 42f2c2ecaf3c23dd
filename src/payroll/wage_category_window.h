// The wage category window: the payroll category window with the wage's
// name, its salary and hourly radios and, for an hourly wage, the radios
// choosing between a multiplier of the employee's base rate and a fixed
// hourly rate, with the two rate fields; and check box 14, which gives the
// wage an expense account of its own, typed by number into field 4 (its
// name beside it in 51) or by name into field 5 while the box is ticked;
// check box 20 for a wage paid outside the paycheck, with the radios 21 to
// 23 saying whether it is tips and which; and, for an hourly wage other
// than the base hourly wage, check box 24 for hours that come off a
// salary. The list's New (-1) makes a wage.
#pragma once

#include <cstdint>

#include "payroll/payroll_category_window.h"

constexpr std::int32_t kWageMultiplierField = 2;
constexpr std::int32_t kWageFixedRateField = 3;
constexpr std::int32_t kWageSalaryRadio = 10;
constexpr std::int32_t kWageHourlyRadio = 11;
constexpr std::int32_t kWageMultiplierRadio = 12;
constexpr std::int32_t kWageFixedRateRadio = 13;
constexpr std::int32_t kWageOwnAccountBox = 14;
constexpr std::int32_t kWagePaidOutsideBox = 20;
constexpr std::int32_t kWageNotTipsRadio = 21;  // 21 to 23: the tip kinds 0 to 2
constexpr std::int32_t kWageAllocatedTipsRadio = 23;
constexpr std::int32_t kWageReducesSalaryBox = 24;
constexpr std::int32_t kWageAccountNumberField = 4;
constexpr std::int32_t kWageAccountNameField = 5;
constexpr std::int32_t kWageAccountBesideField = 51;

class WageCategoryWindow : public PayrollCategoryWindow {
 public:
  explicit WageCategoryWindow(const PayrollCategoryMember& member) : PayrollCategoryWindow(member) {}
  std::int32_t OnOpenWithRecord(std::int32_t category, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnItemHit(win::HWND control) override;
  sys::CString FieldText(std::int32_t fieldId) override;

 protected:
  bool TakeTyped(std::int32_t field, const sys::CString& text) override;
  void ShowCodes() override;
  std::span<const std::int32_t> DrawnFields() const override;
  std::int32_t DeleteShown() override;
  bool AccountFieldUsable(const CategoryAccountField& row) const override;
};
