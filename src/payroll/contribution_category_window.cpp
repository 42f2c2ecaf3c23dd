// The contribution category window; see contribution_category_window.h.
#include "payroll/contribution_category_window.h"

#include "core/failure.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "objects/payroll_categories.h"
#include "payroll/accrual_category_edits.h"
#include "payroll/contribution_category_edits.h"
#include "payroll/payroll_category_values.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kPercentLength = 10;
constexpr std::int32_t kPercentDecimals = 5;
constexpr std::int32_t kAmountLength = 15;
constexpr std::uint32_t kPercentCode = 1;
constexpr std::int32_t kWagesButton = kFirstSubListButton;
constexpr std::int16_t kExpenseLabelItem = 20;
constexpr std::int16_t kEmployerPaidBasisChoices = 56;
constexpr std::int32_t kDrawnFields[] = {kCategoryNameField,
                                         kContributionModeField,
                                         kContributionBasisPercentField,
                                         kContributionBasisAmountField,
                                         kContributionPercentBasisAmountField,
                                         kContributionLimitPercentField,
                                         kContributionLimitAmountField,
                                         kContributionFurtherAmountField,
                                         kContributionBasisCategoryField,
                                         kContributionBasisPeriodField,
                                         kContributionLimitCategoryField,
                                         kContributionLimitPeriodField,
                                         kContributionExpenseNumberField,
                                         kContributionExpenseNameField,
                                         kContributionExpenseBesideField,
                                         kContributionPayableNumberField,
                                         kContributionPayableNameField,
                                         kContributionPayableBesideField,
                                         kContributionExpenseLabel};

bool IsLimitField(std::int32_t field) {
  return field == kContributionLimitPercentField || field == kContributionLimitAmountField;
}
bool IsPercentField(std::int32_t field) {
  return field == kContributionBasisPercentField || field == kContributionLimitPercentField;
}
bool IsFurtherAmountField(std::int32_t field) {
  return field == kContributionPercentBasisAmountField || field == kContributionFurtherAmountField;
}
ContributionAmount FurtherAmountOf(std::int32_t field) {
  return field == kContributionPercentBasisAmountField ? ContributionAmount::kPercentBasis
                                                       : ContributionAmount::kFurther;
}

double StoredValue(std::int32_t category, std::int32_t field) {
  if (IsFurtherAmountField(field)) return ContributionCategory_Amount(category, FurtherAmountOf(field));
  return PayrollCategoryFrame_Value(category, IsLimitField(field), !IsPercentField(field));
}

// Button 2 lists the wages left out of a percent of the gross or net wages.
bool HasDefaultWageBasis(std::int32_t category) {
  if (PayrollCategoryFrame_Code(category, false) != kPercentCode) return false;
  const auto basis = PayrollCategoryValue<std::int32_t>(category, payroll_category::kCalculationBasis);
  return basis != 0 && (basis == FindDefaultWageCategory(0) || basis == FindDefaultWageCategory(1));
}

}  // namespace

sys::CString ContributionCategoryWindow::FieldText(std::int32_t fieldId) {
  if (shown_ == 0) return sys::CString();
  if (AccountRow(fieldId) != nullptr || IsBasisLookupField(fieldId)) return PayrollCategoryWindow::FieldText(fieldId);
  if (fieldId == kContributionExpenseLabel) {
    return ContributionModeIsEmployerPaid(ContributionCategory_Mode(shown_))
               ? GetIndString(member_.texts, kExpenseLabelItem)
               : sys::CString();
  }
  if (fieldId == kContributionModeField) {
    return GetIndString(kContributionModeNames, static_cast<std::int16_t>(ContributionCategory_Mode(shown_) + 1));
  }
  if (fieldId == kCategoryNameField) return PayrollCategory_GetName(shown_);
  if (!IsFieldUsableById(fieldId, ControllerWindowIndex())) return sys::CString();
  const double value = StoredValue(shown_, fieldId);
  if (IsPercentField(fieldId)) return FormatNumberWithSuffix(value, kPercentDecimals);
  return FormatAmount(value, 0);
}

std::int32_t ContributionCategoryWindow::OnFieldEditBegin(sys::CString& text) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field == kCategoryNameField || AccountRow(field) != nullptr || IsBasisLookupField(field)) {
    return PayrollCategoryWindow::OnFieldEditBegin(text);
  }
  if (shown_ == 0 || field == kContributionModeField || !IsFieldUsableById(field, ControllerWindowIndex())) return 0;
  if (IsPercentField(field)) {
    EditString = FormatGroupedNumberTrimmed(StoredValue(shown_, field), kPercentDecimals);
    AllowPercentKeys(kPercentLength, kPercentDecimals, false);
  } else {
    EditString = FormatGroupedNumberTrimmed(StoredValue(shown_, field), DefaultDecimals());
    AllowAmountKeys(kAmountLength, DefaultDecimals(), false);
  }
  editing_ = 1;
  return 1;
}

bool ContributionCategoryWindow::TakeTyped(std::int32_t field, const sys::CString& text) {
  if (field == kCategoryNameField || AccountRow(field) != nullptr || IsBasisLookupField(field)) {
    return PayrollCategoryWindow::TakeTyped(field, text);
  }
  if (shown_ == 0) return false;
  const double value = ParseDouble(text.c_str(), -1);
  bool taken = false;
  if (IsFurtherAmountField(field)) {
    taken = ContributionCategory_StoreAmount(member_, shown_, FurtherAmountOf(field), value);
  } else {
    std::int32_t radio = 0;
    const bool limit = IsLimitField(field);
    taken = IsPercentField(field) ? PayrollCategoryFrame_StorePercent(member_, shown_, limit, value, &radio)
                                  : PayrollCategoryFrame_StoreAmount(member_, shown_, limit, value, &radio);
    if (taken && radio != 0) ClickCode(limit, static_cast<std::uint32_t>(radio - (limit ? kFirstLimitRadio : kFirstBasisRadio)));
  }
  // A refused value shows the stored one again.
  if (!taken) EditString = FormatGroupedNumberTrimmed(StoredValue(shown_, field), kPercentDecimals);
  ShowCodes();
  return taken;
}

void ContributionCategoryWindow::ChooseMode(std::int32_t mode) {
  if (shown_ == 0) return;
  ContributionCategory_ChooseMode(member_, shown_, mode);
  ShowCodes();
}

std::int32_t ContributionCategoryWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t own = ControllerWindowIndex();
  if (GetFieldIdAt(fieldIndex, own) != kContributionModeField) return PayrollCategoryWindow::OnFieldHit(fieldIndex);
  if (shown_ == 0 || CommitCurrentField(1) == 0 || ProgramFailureFlag != 0) return 1;
  const std::int32_t current = ContributionCategory_Mode(shown_);
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kContributionModeNames, current);
  if (chosen != current) ChooseMode(chosen);
  return 1;
}

void ContributionCategoryWindow::ShowCodes() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  EnableAccountFields();
  const bool shown = shown_ != 0;
  const std::uint32_t basis = PayrollCategoryFrame_Code(shown_, false);
  const std::uint32_t limit = PayrollCategoryFrame_Code(shown_, true);
  for (std::uint32_t code = 0; code < 3; ++code) {
    ShowCategoryRadio(kFirstBasisRadio + static_cast<std::int32_t>(code), shown && code == basis, shown, own);
    ShowCategoryRadio(kFirstLimitRadio + static_cast<std::int32_t>(code), shown && code == limit, shown, own);
  }
  const bool option = shown && (PayrollCategory_GetFlags(shown_) & kContributionOptionBit) != 0;
  ShowCategoryRadio(kContributionOptionBox, option, shown, own);
  SetFieldEnabledById(kContributionPercentBasisAmountField, shown && basis == kPercentCode ? 1 : 0, 1, own);
  if (win::HWND wages = FindChildWindowById(kWagesButton, own); wages != nullptr) {
    win::EnableWindow(wages, shown && HasDefaultWageBasis(shown_) ? 1 : 0);
  }
  InvalidateWindowClient(own);
}

std::int32_t ContributionCategoryWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kContributionOptionBox) {
    if (shown_ != 0) AccrualCategory_ToggleOption(shown_, kContributionOptionBit);
    ShowCodes();
    return 1;
  }
  const bool basisRadio = id >= kFirstBasisRadio && id < kFirstBasisRadio + 3;
  const bool limitRadio = id >= kFirstLimitRadio && id < kFirstLimitRadio + 3;
  if (basisRadio || limitRadio) {
    ClickCode(limitRadio, static_cast<std::uint32_t>(id - (limitRadio ? kFirstLimitRadio : kFirstBasisRadio)));
    return 1;
  }
  if (id == kWagesButton && (shown_ == 0 || !HasDefaultWageBasis(shown_))) return 1;
  return PayrollCategoryWindow::OnItemHit(control);
}

std::span<const std::int32_t> ContributionCategoryWindow::DrawnFields() const { return kDrawnFields; }

// The expense account is the employer's only: a contribution withheld from
// the employee has none.
bool ContributionCategoryWindow::AccountFieldUsable(const CategoryAccountField& row) const {
  if (shown_ == 0) return false;
  return !row.expenseAccount || ContributionModeIsEmployerPaid(ContributionCategory_Mode(shown_));
}

// Worked out from wages or deductions when the employer pays it, from
// wages only when it is withheld from the employee.
std::int16_t ContributionCategoryWindow::BasisCategoryChoices() const {
  return ContributionModeIsEmployerPaid(ContributionCategory_Mode(shown_)) ? kEmployerPaidBasisChoices
                                                                           : kBasisCategoryChoices;
}

void ContributionCategoryWindow::ClickCode(bool limit, std::uint32_t code) {
  if (shown_ != 0) ContributionCategory_SetCode(member_, shown_, limit, code);
  ShowCodes();
}
