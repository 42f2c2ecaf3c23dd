// The accrual category window: the payroll category window with the
// accrual's name, its basis percent and hours per period with the three
// basis radios, the basis wage the percent is taken of, the two option
// check boxes and the linked hourly wages, typed as one wage's name,
// emptied to link none, or ticked in the list the field's arrow opens;
// with several linked the field shows "(All)" or "(Several chosen)", and
// that text left as it is changes nothing. The basis wage's arrow opens
// its list; each field sits with its arrow in a bevelled box.
#pragma once

#include <cstdint>
#include <vector>

#include "payroll/payroll_category_window.h"

constexpr std::int32_t kAccrualPercentField = 2;
constexpr std::int32_t kAccrualBasisField = 3;
constexpr std::int32_t kAccrualWagesArrow = 30;
constexpr std::int32_t kAccrualBasisArrow = 31;
constexpr std::int16_t kAccrualBasisChoices = 77;
constexpr std::int32_t kAccrualHoursField = 4;
constexpr std::int32_t kAccrualWagesField = 5;
constexpr std::int32_t kAccrualSecondOptionBox = 23;  // flag bit 15
constexpr std::int32_t kAccrualFirstOptionBox = 24;   // flag bit 22

class AccrualCategoryWindow : public PayrollCategoryWindow {
 public:
  explicit AccrualCategoryWindow(const PayrollCategoryMember& member) : PayrollCategoryWindow(member) {}
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnClose() override;
  // A wage or set of wages chosen in the list ends the wages' edit with
  // them; a basis wage chosen ends the basis edit.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

 protected:
  bool TakeTyped(std::int32_t field, const sys::CString& text) override;
  void ShowCodes() override;
  std::span<const std::int32_t> DrawnFields() const override;
  void DrawLookupFrames(std::int32_t own) const override;
  std::int32_t CategoryFieldOfArrow(std::int32_t arrowFieldId) const override;

 private:
  bool TakeWages(const sys::CString& text);
  bool TakeChosenWages(const std::vector<std::int32_t>& wages);
};
