// The accrual category window: the payroll category window with the
// accrual's name, its basis percent and hours per period with the three
// basis radios, the two option check boxes and the linked hourly wages,
// typed as one wage's name, emptied to link none; with several linked the
// field shows "(All)" or "(Several chosen)", and that text left as it is
// changes nothing.
#pragma once

#include <cstdint>

#include "payroll/payroll_category_window.h"

constexpr std::int32_t kAccrualPercentField = 2;
constexpr std::int32_t kAccrualHoursField = 4;
constexpr std::int32_t kAccrualWagesField = 5;
constexpr std::int32_t kAccrualSecondOptionBox = 23;  // flag bit 15
constexpr std::int32_t kAccrualFirstOptionBox = 24;   // flag bit 22

class AccrualCategoryWindow : public PayrollCategoryWindow {
 public:
  explicit AccrualCategoryWindow(const PayrollCategoryMember& member) : PayrollCategoryWindow(member) {}
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnItemHit(win::HWND control) override;
  sys::CString FieldText(std::int32_t fieldId) override;

 protected:
  bool TakeTyped(std::int32_t field, const sys::CString& text) override;
  void ShowCodes() override;
  std::span<const std::int32_t> DrawnFields() const override;

 private:
  bool TakeWages(const sys::CString& text);
};
