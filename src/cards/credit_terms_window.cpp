// The credit terms window.
#include "cards/credit_terms_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cards/card_codes.h"
#include "cards/card_services.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/tax_codes.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kRuleNames = 1714;
constexpr std::int16_t kWindowTexts = kCreditTermsWindowKind;
constexpr std::int16_t kFirstCaption = 8;
constexpr std::int32_t kAmountLength = 13;
constexpr std::int32_t kPercentLength = 6;
constexpr std::int32_t kDaysLength = 3;
constexpr std::int32_t kLastDayOfMonth = 31;
constexpr std::int32_t kEditFields[] = {kDefaultTermsDays1Field, kDefaultTermsDays2Field, kDefaultTermsDiscountField,
                                        kDefaultTermsLateField, kDefaultTermsLimitField, kDefaultTermsTaxCodeField};
// The card type whose tax-code check applies on each side.
constexpr std::int32_t kTaxCheckBySide[] = {0, 3};

bool IsEditField(std::int32_t field) {
  return std::find(std::begin(kEditFields), std::end(kEditFields), field) != std::end(kEditFields);
}

// Rules 0 and 1 have no days or percentages.
bool RuleHasValues(std::int16_t rule) { return rule >= 2; }

std::string Number(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (decimals > 0) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

}  // namespace

CreditTermsWindow::CreditTermsWindow() : WindowController(kCreditTermsWindowKind, kDefaultTermsDays1Field, 0, 0) {}

std::int32_t CreditTermsWindow::OnOpenWithRecord(std::int32_t side, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() != -1) return 1;
  side_ = side == 1 ? 1 : 0;
  if (!DefaultTerms_Load(side_, &loaded_)) return 0;
  edited_ = loaded_;
  if (WindowController::OnOpen() == 0) return 0;
  if (AppWindowSlot* slot = CurrentSlot()) {
    win::SetWindowText(slot->hwnd, GetIndString(kWindowTexts, kFirstCaption + side_).c_str());
  }
  BeginEditField(RuleHasValues(edited_.terms.rule) ? kDefaultTermsDays1Field : kDefaultTermsLimitField);
  return 1;
}

std::int32_t CreditTermsWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t /*recordId*/) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  const bool valueField = id >= kDefaultTermsDays1Field && id <= kDefaultTermsLateField;
  const bool usable = !(valueField && !RuleHasValues(edited_.terms.rule)) && !(id == kDefaultTermsLateField && side_ == 1);
  return WindowController::UpdateFieldEnable(fieldIndex, force, usable ? 1 : 0);
}

sys::CString CreditTermsWindow::FieldText(std::int32_t fieldId) {
  const TermsValues& t = edited_.terms;
  const int dayOffset = IsDayOfMonthRule(t.rule) ? 1 : 0;
  switch (fieldId) {
    case kDefaultTermsRuleField: return GetIndString(kRuleNames, t.rule + 1);
    case kDefaultTermsDays1Field: return RuleHasValues(t.rule) ? Number(t.days1 + dayOffset, 0).c_str() : "";
    case kDefaultTermsDays2Field: return RuleHasValues(t.rule) ? Number(t.days2 + dayOffset, 0).c_str() : "";
    case kDefaultTermsDiscountField: return RuleHasValues(t.rule) ? (Number(t.discount, 2) + "%").c_str() : "";
    case kDefaultTermsLateField: return RuleHasValues(t.rule) && side_ == 0 ? (Number(t.lateCharge, 2) + "%").c_str() : "";
    case kDefaultTermsLimitField: return Number(edited_.creditLimit, 2).c_str();
    case kDefaultTermsTaxCodeField: return edited_.taxCode != 0 ? GetTaxCodeName(edited_.taxCode).c_str() : "";
    default: return sys::CString();
  }
}

std::int32_t CreditTermsWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !IsEditField(slot->editFieldId) || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  EditString = FieldText(field);
  if (field == kDefaultTermsDiscountField || field == kDefaultTermsLateField) {
    EditString = std::string(EditString.c_str()).substr(0, std::string(EditString.c_str()).find('%')).c_str();
    AllowPercentKeys(kPercentLength, 2, false);
  } else if (field == kDefaultTermsLimitField) {
    AllowAmountKeys(kAmountLength, 2, false);
  } else if (field == kDefaultTermsTaxCodeField) {
    std::int32_t code = edited_.taxCode;
    TaxCodeField_Handle(1, &code);
  } else {
    AllowNumberKeys(kDaysLength, 0, false);
  }
  editing_ = 1;
  return 1;
}

bool CreditTermsWindow::StoreField(std::int32_t field, const sys::CString& text) {
  TermsValues& t = edited_.terms;
  const double value = std::strtod(text.c_str(), nullptr);
  switch (field) {
    case kDefaultTermsDays1Field:
    case kDefaultTermsDays2Field: {
      std::int32_t days = std::atoi(text.c_str());
      // A day of the month is kept as the day less one.
      if (IsDayOfMonthRule(t.rule)) days = std::clamp(days, 1, kLastDayOfMonth) - 1;
      (field == kDefaultTermsDays1Field ? t.days1 : t.days2) = static_cast<std::int16_t>(days);
      return true;
    }
    case kDefaultTermsDiscountField:
      if (!DefaultTerms_AcceptPercent(value, false)) return false;
      t.discount = value;
      return true;
    case kDefaultTermsLateField:
      if (!DefaultTerms_AcceptPercent(value, true)) return false;
      t.lateCharge = value;
      return true;
    case kDefaultTermsLimitField:
      if (!CreditLimit_Accept(value)) return false;
      edited_.creditLimit = value;
      return true;
    case kDefaultTermsTaxCodeField: {
      std::int32_t code = edited_.taxCode;
      TaxCodeField_Handle(0, &code);
      if (ProgramFailureFlag != 0 || !CheckCardTaxCode(kTaxCheckBySide[side_], code)) return false;
      edited_.taxCode = code;
      return true;
    }
    default: return true;
  }
}

std::int32_t CreditTermsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (IsEditField(field) && EditString != FieldText(field)) {
    if (!StoreField(field, EditString)) return 0;
    InvalidateFieldInWindow(field, ControllerWindowIndex());
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t CreditTermsWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

void CreditTermsWindow::ChooseRule(std::int16_t rule) {
  if (rule < 0 || rule > 5) return;
  ApplyTermsChange(&edited_.terms, kTermsFieldRule, rule, 0.0);
  InvalidateWindowClient(ControllerWindowIndex());
  UpdateAllFields(1);
}

std::int32_t CreditTermsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kDefaultTermsRuleField) {
    if (CommitCurrentField(1) == 0) return 1;
    ChooseRule(static_cast<std::int16_t>(PopupFieldSelectAt(fieldIndex, kRuleNames, edited_.terms.rule)));
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t CreditTermsWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  if (GetControlId(control) != kOkButtonId) return WindowController::OnItemHit(control);
  if (CommitCurrentField(1) == 0) return 1;
  if (!DefaultTerms_Store(side_, loaded_, edited_)) {
    ProgramFailureFlag = 0;
    BeginEditField(edited_.taxCode == 0 ? kDefaultTermsTaxCodeField : kDefaultTermsLimitField);
    return 1;
  }
  PostClose();
  return 1;
}

std::int32_t CreditTermsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kDefaultTermsRuleField, kDefaultTermsDays1Field, kDefaultTermsDays2Field, kDefaultTermsDiscountField,
                             kDefaultTermsLateField, kDefaultTermsLimitField, kDefaultTermsTaxCodeField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), field == kDefaultTermsRuleField || field == kDefaultTermsTaxCodeField ? 0 : 2, &inset);
  }
  return 1;
}
