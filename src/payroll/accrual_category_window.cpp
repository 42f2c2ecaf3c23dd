// The accrual category window; see accrual_category_window.h.
#include "payroll/accrual_category_window.h"

#include <strings.h>

#include "core/failure.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "objects/payroll_categories.h"
#include "payroll/accrual_category_edits.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kPercentLength = 10;
constexpr std::int32_t kPercentDecimals = 5;
constexpr std::int32_t kHoursLength = 12;
constexpr std::int32_t kHoursDecimals = 3;
constexpr std::int32_t kWageNameLength = 31;
constexpr std::int16_t kSelectionTexts = 9100;
constexpr std::int16_t kSeveralChosen = 176;
constexpr std::int16_t kAllChosen = 177;
constexpr std::int32_t kDrawnFields[] = {kCategoryNameField, kAccrualPercentField, kAccrualHoursField,
                                         kAccrualWagesField};

sys::CString WagesText(const std::vector<std::int32_t>& wages) {
  if (wages.empty()) return sys::CString();
  if (wages.size() == 1) return PayrollCategory_GetName(wages.front());
  const bool all = wages.size() == HourlyWageCategories().size();
  return GetIndString(kSelectionTexts, all ? kAllChosen : kSeveralChosen);
}

std::int32_t HourlyWageNamed(const sys::CString& name) {
  for (std::int32_t wage : HourlyWageCategories()) {
    if (strcasecmp(PayrollCategory_GetName(wage).c_str(), name.c_str()) == 0) return wage;
  }
  return 0;
}

}  // namespace

sys::CString AccrualCategoryWindow::FieldText(std::int32_t fieldId) {
  if (shown_ == 0) return sys::CString();
  switch (fieldId) {
    case kAccrualPercentField:
      return FormatNumberWithSuffix(PayrollCategoryFrame_Value(shown_, false, false), kPercentDecimals);
    case kAccrualHoursField:
      return FormatGroupedNumber(PayrollCategoryFrame_Value(shown_, false, true), kHoursDecimals, 1);
    case kAccrualWagesField: return WagesText(AccrualCategory_Sources(shown_));
    default: return PayrollCategoryWindow::FieldText(fieldId);
  }
}

std::int32_t AccrualCategoryWindow::OnFieldEditBegin(sys::CString& text) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field == kCategoryNameField) return PayrollCategoryWindow::OnFieldEditBegin(text);
  if (shown_ == 0) return 0;
  switch (field) {
    case kAccrualPercentField:
      EditString = FormatGroupedNumberTrimmed(PayrollCategoryFrame_Value(shown_, false, false), kPercentDecimals);
      AllowPercentKeys(kPercentLength, kPercentDecimals, false);
      break;
    case kAccrualHoursField:
      EditString = FormatGroupedNumberTrimmed(PayrollCategoryFrame_Value(shown_, false, true), kHoursDecimals);
      AllowNumberKeys(kHoursLength, kHoursDecimals, false);
      break;
    case kAccrualWagesField:
      EditString = FieldText(field);
      AllowTextKeys(kWageNameLength);
      break;
    default: return 0;
  }
  editing_ = 1;
  return 1;
}

bool AccrualCategoryWindow::TakeTyped(std::int32_t field, const sys::CString& text) {
  if (field == kCategoryNameField) return PayrollCategoryWindow::TakeTyped(field, text);
  if (field == kAccrualWagesField) return TakeWages(text);
  const double value = ParseDouble(text.c_str(), -1);
  std::int32_t radio = 0;
  const bool stored = field == kAccrualPercentField
                          ? PayrollCategoryFrame_StorePercent(member_, shown_, false, value, &radio)
                          : PayrollCategoryFrame_StoreAmount(member_, shown_, false, value, &radio);
  if (stored && radio != 0) {
    PayrollCategoryFrame_SetCode(member_, shown_, false, static_cast<std::uint32_t>(radio - kFirstBasisRadio));
  }
  ShowCodes();
  return stored;
}

bool AccrualCategoryWindow::TakeWages(const sys::CString& text) {
  const std::vector<std::int32_t> stored = AccrualCategory_Sources(shown_);
  // The text shown for several wages, left as it is, keeps them.
  if (stored.size() > 1 && text == WagesText(stored)) return true;
  std::vector<std::int32_t> wages;
  if (!text.IsEmpty()) {
    const std::int32_t wage = HourlyWageNamed(text);
    if (wage == 0) {
      ProgramFailureFlag = 1;
      EditString = WagesText(stored);
      return false;
    }
    wages.push_back(wage);
  }
  const bool taken = AccrualCategory_SetSources(member_, shown_, wages);
  if (!taken) EditString = WagesText(stored);
  return taken;
}

void AccrualCategoryWindow::ShowCodes() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const bool shown = shown_ != 0;
  const std::uint32_t basis = PayrollCategoryFrame_Code(shown_, false);
  for (std::uint32_t code = 0; code < 3; ++code) {
    ShowCategoryRadio(kFirstBasisRadio + static_cast<std::int32_t>(code), shown && code == basis, shown, own);
  }
  const std::uint32_t flags = shown ? PayrollCategory_GetFlags(shown_) : 0u;
  ShowCategoryRadio(kAccrualSecondOptionBox, (flags & kAccrualSecondOptionBit) != 0, shown, own);
  ShowCategoryRadio(kAccrualFirstOptionBox, (flags & kAccrualFirstOptionBit) != 0, shown, own);
  InvalidateWindowClient(own);
}

std::int32_t AccrualCategoryWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id != kAccrualSecondOptionBox && id != kAccrualFirstOptionBox) return PayrollCategoryWindow::OnItemHit(control);
  if (shown_ != 0) {
    AccrualCategory_ToggleOption(shown_, id == kAccrualFirstOptionBox ? kAccrualFirstOptionBit : kAccrualSecondOptionBit);
  }
  ShowCodes();
  return 1;
}

std::span<const std::int32_t> AccrualCategoryWindow::DrawnFields() const { return kDrawnFields; }
