// The credit limit and hold window.
#include "cards/credit_limit_window.h"

#include <cstdio>
#include <cstdlib>

#include "cards/card_fields.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "win/controls.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kAmountLength = 13;

std::string Amount(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

CreditLimitWindow::CreditLimitWindow()
    : WindowController(kCreditLimitWindowKind, kCreditLimitEditField, 0, kRecordTypeCard) {}

std::int32_t CreditLimitWindow::OnOpenWithRecord(std::int32_t card, std::int32_t /*doOpen*/) {
  if (card <= 0 || !CreditLimit_Load(card, &loaded_)) return 0;
  if (WindowController::OnOpen() == 0) return 0;
  card_ = card;
  edited_ = loaded_;
  const std::int32_t own = ControllerWindowIndex();
  if (win::HWND box = FindChildWindowById(kCreditHoldCheckBox, own)) {
    win::SendMessage(box, win::BM_SETCHECK, edited_.hold ? 1 : 0, 0);
  }
  InvalidateWindowClient(own);
  BeginEditField(kCreditLimitEditField);
  return 1;
}

sys::CString CreditLimitWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kCreditNameField: return Card_GetFullName(card_);
    case kCreditLimitEditField: return Amount(edited_.limit).c_str();
    case kCreditAvailableField: {
      // A vendor's balance is kept with the opposite sign.
      const double balance = Card_GetDouble(card_, card::kBalanceBase + 8);
      const bool vendor = Card_GetType(card_) == card::kVendor;
      return (Amount(RoundToDecimals(2, vendor ? edited_.limit + balance : edited_.limit - balance)) + " ").c_str();
    }
    default: return sys::CString();
  }
}

std::int32_t CreditLimitWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kCreditLimitEditField || ProgramFailureFlag != 0) return 0;
  EditString = Amount(edited_.limit).c_str();
  AllowAmountKeys(kAmountLength, 2, false);
  editing_ = 1;
  return 1;
}

std::int32_t CreditLimitWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  if (slot->editFieldId == kCreditLimitEditField) {
    const double limit = std::strtod(EditString.c_str(), nullptr);
    if (!CreditLimit_Accept(limit)) return 0;
    edited_.limit = limit;
    InvalidateFieldInWindow(kCreditAvailableField, ControllerWindowIndex());
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t CreditLimitWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  switch (GetControlId(control)) {
    case kCreditHoldCheckBox:
      edited_.hold = !edited_.hold;
      win::SendMessage(control, win::BM_SETCHECK, edited_.hold ? 1 : 0, 0);
      return 1;
    case kOkButtonId:
      if (CommitCurrentField(1) == 0) return 1;
      if (CreditLimit_Store(card_, loaded_, edited_)) {
        PostClose();
      } else {
        ProgramFailureFlag = 0;
      }
      return 1;
    default:
      return WindowController::OnItemHit(control);
  }
}

std::int32_t CreditLimitWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kCreditNameField, kCreditLimitEditField, kCreditAvailableField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), field == kCreditNameField ? 0 : 2, &inset);
  }
  return 1;
}
