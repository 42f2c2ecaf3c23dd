// The wage category window; see wage_category_window.h.
#include "payroll/wage_category_window.h"

#include "core/failure.h"
#include "core/number_format.h"
#include "core/string_utils.h"
#include "windows/window_table.h"
#include "payroll/paycheck_lines.h"
#include "payroll/wage_category_edits.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"

namespace {

constexpr std::int32_t kMultiplierLength = 8;
constexpr std::int32_t kRateLength = 13;
constexpr std::int32_t kRateDecimals = 4;
constexpr std::int32_t kDrawnFields[] = {kCategoryNameField,      kWageMultiplierField,  kWageFixedRateField,
                                         kWageAccountNumberField, kWageAccountNameField, kWageAccountBesideField};

bool IsRateField(std::int32_t field) { return field == kWageMultiplierField || field == kWageFixedRateField; }

bool IsWageControl(std::int32_t id) {
  return (id >= kWageSalaryRadio && id <= kWageOwnAccountBox) || (id >= kWagePaidOutsideBox && id <= kWageReducesSalaryBox);
}

// The box or radios of the wage's pay outside the paycheck and of its hours.
void ClickPayOption(std::int32_t category, std::int32_t id) {
  if (id == kWagePaidOutsideBox) {
    WageCategory_SetPaidOutside(category, !WageCategory_IsPaidOutside(category));
  } else if (id == kWageReducesSalaryBox) {
    WageCategory_SetReducesSalary(category, !WageCategory_ReducesSalary(category));
  } else {
    WageCategory_SetTipKind(category, id - kWageNotTipsRadio);
  }
}

}  // namespace

std::int32_t WageCategoryWindow::OnOpenWithRecord(std::int32_t category, std::int32_t doOpen) {
  return PayrollCategoryWindow::OnOpenWithRecord(category < 0 ? 0 : category, doOpen);
}

sys::CString WageCategoryWindow::FieldText(std::int32_t fieldId) {
  if (shown_ == 0 || !IsRateField(fieldId)) return PayrollCategoryWindow::FieldText(fieldId);
  if (!WageCategory_IsHourly(shown_)) return sys::CString();
  if (fieldId == kWageMultiplierField) return FormatGroupedNumber(WageCategory_Multiplier(shown_), kRateDecimals, 1);
  return FormatCurrencyMinDecimals(WageCategory_FixedRate(shown_), kRateDecimals);
}

std::int32_t WageCategoryWindow::OnFieldEditBegin(sys::CString& text) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (!IsRateField(field)) return PayrollCategoryWindow::OnFieldEditBegin(text);
  // Only an hourly wage has rates.
  if (shown_ == 0 || !WageCategory_IsHourly(shown_)) return 0;
  if (field == kWageMultiplierField) {
    EditString = FormatGroupedNumberTrimmed(WageCategory_Multiplier(shown_), kRateDecimals);
    AllowPercentKeys(kMultiplierLength, kRateDecimals, false);
  } else {
    EditString = FormatGroupedNumberTrimmed(WageCategory_FixedRate(shown_), kRateDecimals);
    AllowAmountKeys(kRateLength, kRateDecimals, false);
  }
  editing_ = 1;
  return 1;
}

bool WageCategoryWindow::TakeTyped(std::int32_t field, const sys::CString& text) {
  if (!IsRateField(field)) return PayrollCategoryWindow::TakeTyped(field, text);
  const double value = ParseDouble(text.c_str(), -1);
  const bool stored = field == kWageMultiplierField ? WageCategory_StoreMultiplier(shown_, value)
                                                     : WageCategory_StoreFixedRate(shown_, value);
  // The field shows the stored value again after a refusal.
  if (!stored) EditString = FormatGroupedNumberTrimmed(field == kWageMultiplierField ? WageCategory_Multiplier(shown_)
                                                                                      : WageCategory_FixedRate(shown_),
                                                       kRateDecimals);
  ShowCodes();
  return stored;
}

void WageCategoryWindow::ShowCodes() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const bool shown = shown_ != 0;
  const bool hourly = shown && WageCategory_IsHourly(shown_);
  const bool fixedRate = hourly && WageCategory_PaysFixedRate(shown_);
  ShowCategoryRadio(kWageSalaryRadio, shown && !hourly, shown, own);
  ShowCategoryRadio(kWageHourlyRadio, hourly, shown, own);
  ShowCategoryRadio(kWageMultiplierRadio, hourly && !fixedRate, hourly, own);
  ShowCategoryRadio(kWageFixedRateRadio, fixedRate, hourly, own);
  ShowCategoryRadio(kWageOwnAccountBox, shown && WageCategory_HasOwnAccount(shown_), shown, own);
  const bool outside = shown && WageCategory_IsPaidOutside(shown_);
  ShowCategoryRadio(kWagePaidOutsideBox, outside, shown, own);
  const int tipKind = outside ? WageCategory_TipKind(shown_) : kWageNotTips;
  for (std::int32_t radio = kWageNotTipsRadio; radio <= kWageAllocatedTipsRadio; ++radio) {
    ShowCategoryRadio(radio, radio - kWageNotTipsRadio == tipKind, outside, own);
  }
  ShowCategoryRadio(kWageReducesSalaryBox, hourly && WageCategory_ReducesSalary(shown_),
                    hourly && shown_ != CompanyBaseWageCategory(true), own);
  EnableAccountFields();
  // The rate boxes go with the radios that name them.
  for (const std::int32_t field : {kWageMultiplierField, kWageFixedRateField}) {
    SetFieldEnabledById(field, hourly ? 1 : 0, 1, own);
    SetFieldHiddenById(field, hourly ? 0 : 1, 1, own);
  }
  InvalidateWindowClient(own);
}

bool WageCategoryWindow::AccountFieldUsable(const CategoryAccountField& /*row*/) const {
  return shown_ != 0 && WageCategory_HasOwnAccount(shown_);
}

std::int32_t WageCategoryWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (!IsWageControl(id)) return PayrollCategoryWindow::OnItemHit(control);
  if (shown_ == 0) return 1;
  // A rate or account being typed is taken before the wage may stop having it.
  if (CommitCurrentField(1) == 0 || ProgramFailureFlag != 0) return 1;
  if (id == kWageSalaryRadio || id == kWageHourlyRadio) {
    WageCategory_SetHourly(shown_, id == kWageHourlyRadio);
  } else if (id == kWageOwnAccountBox) {
    WageCategory_SetOwnAccount(shown_, !WageCategory_HasOwnAccount(shown_));
  } else if (id >= kWagePaidOutsideBox) {
    ClickPayOption(shown_, id);
  } else {
    WageCategory_SetFixedRateForm(shown_, id == kWageFixedRateRadio);
  }
  ShowCodes();
  return 1;
}

std::span<const std::int32_t> WageCategoryWindow::DrawnFields() const { return kDrawnFields; }

std::int32_t WageCategoryWindow::DeleteShown() { return WageCategory_Delete(member_, shown_); }
