// The employer expense window; see expense_category_window.h.
#include "payroll/expense_category_window.h"

#include <strings.h>

#include "core/failure.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "objects/payroll_categories.h"
#include "objects/window_messages.h"
#include "payroll/expense_category_edits.h"
#include "payroll/accrual_category_edits.h"
#include "payroll/payroll_tax_fields.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "win/controls.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kPercentLength = 10;
constexpr std::int32_t kPercentDecimals = 5;
constexpr std::int32_t kAmountLength = 15;
constexpr std::int32_t kStateTextLength = 19;
constexpr std::int32_t kWagesButton = kFirstSubListButton;

// The labels of the fields that come and go with the mode, each an item of
// the expense texts shown while its group is enabled.
constexpr std::int32_t kBasisLabel = 60;
constexpr std::int32_t kLimitLabel = 61;
constexpr std::int32_t kStateLabel = 62;
constexpr std::int32_t kStateTextLabel = 63;
constexpr std::int32_t kRateLabel = 64;
constexpr std::int32_t kWageBaseLabel = 65;
struct Label {
  std::int32_t field;
  std::int32_t labelled;  // shown while this field is enabled
  std::int16_t item;
};
constexpr Label kLabels[] = {{kBasisLabel, kExpenseBasisPercentField, 4}, {kLimitLabel, kExpenseLimitPercentField, 5},
                             {kStateLabel, kExpenseStateField, 6},        {kStateTextLabel, kExpenseStateTextField, 7},
                             {kRateLabel, kExpenseRateField, 8},          {kWageBaseLabel, kExpenseWageBaseField, 9}};

constexpr std::int32_t kCalculatedFields[] = {kExpenseBasisPercentField, kExpenseBasisAmountField,
                                              kExpenseLimitPercentField, kExpenseLimitAmountField};
constexpr std::int32_t kDrawnFields[] = {kCategoryNameField,     kExpenseModeField,         kExpenseBasisPercentField,
                                         kExpenseBasisAmountField, kExpenseLimitPercentField, kExpenseLimitAmountField,
                                         kExpenseStateField,     kExpenseStateNameField,    kExpenseStateTextField,
                                         kExpenseRateField,      kExpenseWageBaseField,     kBasisLabel,
                                         kLimitLabel,            kStateLabel,               kStateTextLabel,
                                         kRateLabel,             kWageBaseLabel,            kExpenseAccountNumberField,
                                         kExpenseAccountNameField, kExpensePayableNumberField, kExpensePayableNameField,
                                         kExpenseAccountBesideField, kExpensePayableBesideField};

bool IsLimitField(std::int32_t field) {
  return field == kExpenseLimitPercentField || field == kExpenseLimitAmountField;
}
bool IsAmountField(std::int32_t field) {
  return field == kExpenseBasisAmountField || field == kExpenseLimitAmountField || field == kExpenseWageBaseField;
}
bool IsPercentField(std::int32_t field) {
  return field == kExpenseBasisPercentField || field == kExpenseLimitPercentField || field == kExpenseRateField;
}

// The state a typed code names: the one whose code it is, else the only
// one whose code begins with it; 0 for none.
std::int32_t StateNamed(const sys::CString& code) {
  const std::vector<std::int32_t> states = FindStateRecords(code.c_str());
  for (std::int32_t state : states) {
    if (strcasecmp(PayrollTax_GetName(state).c_str(), code.c_str()) == 0) return state;
  }
  return states.size() == 1 ? states.front() : 0;
}

double StoredValue(std::int32_t expense, std::int32_t field) {
  switch (field) {
    case kExpenseRateField: return ExpenseCategory_Rate(expense);
    case kExpenseWageBaseField: return ExpenseCategory_WageBase(expense);
    default: return PayrollCategoryFrame_Value(expense, IsLimitField(field), IsAmountField(field));
  }
}

}  // namespace

std::int32_t ExpenseCategoryWindow::OnOpenWithRecord(std::int32_t category, std::int32_t doOpen) {
  const bool leaves = ControllerWindowIndex() != -1 && shown_ != 0 && (category == 0 || category != shown_);
  if (leaves && !MayLeaveShown()) return 1;
  return PayrollCategoryWindow::OnOpenWithRecord(category, doOpen);
}

std::int32_t ExpenseCategoryWindow::OnClose() {
  if (shown_ != 0 && !MayLeaveShown()) return 0;
  return PayrollCategoryWindow::OnClose();
}

bool ExpenseCategoryWindow::MayLeaveShown() {
  if (CommitCurrentField(1) == 0 || ProgramFailureFlag != 0) return false;
  if (ExpenseCategory_MayLeave(member_, shown_)) return true;
  BeginEditField(ExpenseModeTakesState(ExpenseCategory_Mode(shown_)) ? kExpenseStateField : kCategoryNameField);
  return false;
}

sys::CString ExpenseCategoryWindow::FieldText(std::int32_t fieldId) {
  if (shown_ == 0) return sys::CString();
  if (AccountRow(fieldId) != nullptr) return PayrollCategoryWindow::FieldText(fieldId);
  const std::int32_t own = ControllerWindowIndex();
  for (const Label& label : kLabels) {
    if (label.field == fieldId) {
      return IsFieldUsableById(label.field, own) ? GetIndString(member_.texts, label.item) : sys::CString();
    }
  }
  if (fieldId != kCategoryNameField && fieldId != kExpenseModeField && !IsFieldUsableById(fieldId, own)) {
    return sys::CString();
  }
  const std::int32_t mode = ExpenseCategory_Mode(shown_);
  switch (fieldId) {
    case kCategoryNameField: return PayrollCategory_GetName(shown_);
    case kExpenseModeField:
      return ExpenseModeIsCompanyTax(mode) ? GetIndString(kExpenseModeNames, static_cast<std::int16_t>(mode + 1))
                                           : GetIndString(kExpenseModeChoices, static_cast<std::int16_t>(mode - 1));
    case kExpenseStateField: return PayrollTax_GetName(ExpenseCategory_State(shown_));
    case kExpenseStateNameField: return PayrollTax_GetText(ExpenseCategory_State(shown_));
    case kExpenseStateTextField: return ExpenseCategory_StateText(shown_);
    default: break;
  }
  const double value = StoredValue(shown_, fieldId);
  if (IsAmountField(fieldId)) return FormatAmount(value, 0);
  if (IsPercentField(fieldId)) return FormatNumberWithSuffix(value, kPercentDecimals);
  return sys::CString();
}

std::int32_t ExpenseCategoryWindow::OnFieldEditBegin(sys::CString& text) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field == kCategoryNameField || AccountRow(field) != nullptr) return PayrollCategoryWindow::OnFieldEditBegin(text);
  if (shown_ == 0 || !IsFieldUsableById(field, ControllerWindowIndex())) return 0;
  if (field == kExpenseStateField) {
    std::int32_t state = ExpenseCategory_State(shown_);
    EditStateField(true, &state);
  } else if (field == kExpenseStateTextField) {
    EditString = FieldText(field);
    AllowTextKeys(kStateTextLength);
  } else if (IsPercentField(field)) {
    EditString = FormatGroupedNumberTrimmed(StoredValue(shown_, field), kPercentDecimals);
    AllowPercentKeys(kPercentLength, kPercentDecimals, false);
  } else if (IsAmountField(field)) {
    EditString = FormatGroupedNumberTrimmed(StoredValue(shown_, field), DefaultDecimals());
    AllowAmountKeys(kAmountLength, DefaultDecimals(), false);
  } else {
    return 0;
  }
  editing_ = 1;
  return 1;
}

bool ExpenseCategoryWindow::TakeTyped(std::int32_t field, const sys::CString& text) {
  if (field == kCategoryNameField || AccountRow(field) != nullptr) return PayrollCategoryWindow::TakeTyped(field, text);
  if (shown_ == 0) return false;
  bool taken = false;
  if (field == kExpenseStateField) {
    taken = TakeState(text);
  } else if (field == kExpenseStateTextField) {
    taken = ExpenseCategory_StoreStateText(shown_, text.c_str());
  } else {
    taken = TakeValue(field, ParseDouble(text.c_str(), -1));
  }
  // A refused value shows the stored one again.
  if (!taken) EditString = FieldText(field);
  ShowCodes();
  return taken;
}

bool ExpenseCategoryWindow::TakeValue(std::int32_t field, double value) {
  if (field == kExpenseRateField) return ExpenseCategory_StoreRate(member_, shown_, value);
  if (field == kExpenseWageBaseField) return ExpenseCategory_StoreWageBase(member_, shown_, value);
  std::int32_t radio = 0;
  const bool limit = IsLimitField(field);
  const bool stored = IsAmountField(field) ? PayrollCategoryFrame_StoreAmount(member_, shown_, limit, value, &radio)
                                           : PayrollCategoryFrame_StorePercent(member_, shown_, limit, value, &radio);
  if (stored && radio != 0) {
    PayrollCategoryFrame_SetCode(member_, shown_, limit,
                                 static_cast<std::uint32_t>(radio - (limit ? kFirstLimitRadio : kFirstBasisRadio)));
  }
  return stored;
}

bool ExpenseCategoryWindow::TakeState(const sys::CString& text) {
  // An emptied field keeps the stored state.
  if (text.IsEmpty()) return true;
  const std::int32_t state = StateNamed(text);
  if (state == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  return ExpenseCategory_LinkState(member_, shown_, state);
}

std::int32_t ExpenseCategoryWindow::ArrowTargetField(std::int32_t arrowFieldId) {
  if (arrowFieldId != kExpenseStateArrow) return PayrollCategoryWindow::ArrowTargetField(arrowFieldId);
  return IsFieldUsableById(kExpenseStateField, ControllerWindowIndex()) ? kExpenseStateField : 0;
}

std::int32_t ExpenseCategoryWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                       std::int32_t queryOnly) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kExpenseStateField) {
    return PayrollCategoryWindow::AcceptHandedRecord(text, value, queryOnly);
  }
  if (queryOnly != 0) return 1;
  if (value == 0) return 0;
  text = PayrollTax_GetName(value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

void ExpenseCategoryWindow::DrawLookupFrames(std::int32_t own) const {
  PayrollCategoryWindow::DrawLookupFrames(own);
  DrawLookupFrame(kExpenseStateField, kExpenseStateArrow, own);
}

void ExpenseCategoryWindow::ChooseMode(std::int32_t mode) {
  if (shown_ == 0) return;
  ExpenseCategory_ChooseMode(member_, shown_, mode);
  ShowCodes();
}

std::int32_t ExpenseCategoryWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t own = ControllerWindowIndex();
  if (GetFieldIdAt(fieldIndex, own) != kExpenseModeField) return PayrollCategoryWindow::OnFieldHit(fieldIndex);
  if (shown_ == 0 || !IsFieldUsableById(kExpenseModeField, own)) return 1;
  if (CommitCurrentField(1) == 0 || ProgramFailureFlag != 0) return 1;
  const std::int32_t current = ExpenseCategory_Mode(shown_) - kFirstChosenExpenseMode;
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kExpenseModeChoices, current);
  if (chosen != current) ChooseMode(chosen + kFirstChosenExpenseMode);
  return 1;
}

void ExpenseCategoryWindow::EnableFields() {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t mode = shown_ != 0 ? ExpenseCategory_Mode(shown_) : -1;
  const bool calculated = ExpenseModeIsCalculated(mode);
  const bool taxLike = mode >= 0 && !calculated;
  // The two groups share their place: a disabled field is hidden too.
  const auto enable = [own](std::int32_t field, bool on) {
    SetFieldEnabledById(field, on ? 1 : 0, 1, own);
    SetFieldHiddenById(field, on ? 0 : 1, 1, own);
  };
  for (std::int32_t field : kCalculatedFields) enable(field, calculated);
  enable(kExpenseStateField, ExpenseModeTakesState(mode));
  enable(kExpenseStateArrow, ExpenseModeTakesState(mode));
  enable(kExpenseStateTextField, shown_ != 0 && ExpenseCategory_State(shown_) != 0);
  enable(kExpenseRateField, taxLike);
  enable(kExpenseWageBaseField, taxLike);
  // A label goes with its field, so that a click on the field in its place
  // reaches the field.
  for (const Label& label : kLabels) enable(label.field, IsFieldUsableById(label.labelled, own));
  // Modes 0 and 1 show their name in place of the pop-up.
  SetFieldEnabledById(kExpenseModeField, mode >= kFirstChosenExpenseMode ? 1 : 0, 1, own);
  SetFieldHiddenById(kExpenseModeField, mode >= kFirstChosenExpenseMode ? 0 : 1, 1, own);
}

void ExpenseCategoryWindow::ShowCodes() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  // A basis changed away from a percent of a basis record drops its left-out wages.
  ExpenseCategory_ForgetLeftOutWithoutAggregateBasis(shown_);
  EnableFields();
  EnableAccountFields();
  const bool calculated = shown_ != 0 && ExpenseModeIsCalculated(ExpenseCategory_Mode(shown_));
  const std::uint32_t basis = PayrollCategoryFrame_Code(shown_, false);
  const std::uint32_t limit = PayrollCategoryFrame_Code(shown_, true);
  // An expense has no basis code 0, so no radio 20.
  for (std::uint32_t code = 1; code < 3; ++code) {
    ShowCategoryRadio(kFirstBasisRadio + static_cast<std::int32_t>(code), calculated && code == basis, calculated, own);
  }
  for (std::uint32_t code = 0; code < 3; ++code) {
    ShowCategoryRadio(kFirstLimitRadio + static_cast<std::int32_t>(code), calculated && code == limit, calculated, own);
  }
  const bool option = shown_ != 0 && (PayrollCategory_GetFlags(shown_) & kExpenseOptionBit) != 0;
  ShowCategoryRadio(kExpenseOptionBox, option, shown_ != 0, own);
  if (win::HWND wages = FindChildWindowById(kWagesButton, own); wages != nullptr) {
    win::EnableWindow(wages, shown_ != 0 && ExpenseCategory_HasAggregateBasis(shown_) ? 1 : 0);
  }
  sys::CString eraseText;
  SetEraseItemText(eraseText);
  InvalidateWindowClient(own);
}

std::int32_t ExpenseCategoryWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kExpenseOptionBox) {
    // The option is no value of the pay run, so the run does not lock it.
    if (shown_ != 0) AccrualCategory_ToggleOption(shown_, kExpenseOptionBit);
    ShowCodes();
    return 1;
  }
  if ((id == kCloseButtonId || id == kNewButtonId) && shown_ != 0 && !MayLeaveShown()) return 1;
  if (id == kWagesButton && (shown_ == 0 || !ExpenseCategory_HasAggregateBasis(shown_))) return 1;
  return PayrollCategoryWindow::OnItemHit(control);
}

std::int32_t ExpenseCategoryWindow::SetEraseItemText(sys::CString& text) {
  // The company's own employer taxes are never deleted: the item keeps its
  // default text, greyed.
  const bool deletable = shown_ != 0 && !ExpenseModeIsCompanyTax(ExpenseCategory_Mode(shown_));
  return NameEraseMenuItem(deletable, member_.texts, member_.deleteMenuText, text);
}

std::span<const std::int32_t> ExpenseCategoryWindow::DrawnFields() const { return kDrawnFields; }

std::int32_t ExpenseCategoryWindow::DeleteShown() { return ExpenseCategory_Delete(member_, shown_); }
