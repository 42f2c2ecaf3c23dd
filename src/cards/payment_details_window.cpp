// The payment details window. Its fields map onto the card's payment method
// and the items of its main text record; the rules of what follows a change
// of method, of the masked card number and of each item's check live with
// the card's payment details, which the card window's page shares.
#include "cards/payment_details_window.h"

#include <string>

#include "cards/card_fields.h"
#include "cards/expiry_dates.h"
#include "cards/payment_details.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kWindowTexts = kPaymentDetailsWindowKind;
constexpr std::int16_t kItemCardGone = 12;
constexpr std::int16_t kItemNoPaymentDetails = 13;
constexpr std::int32_t kMethodLength = 31;
constexpr std::int32_t kCardNumberLength = 25;
constexpr std::int32_t kNotesLines = 6;
constexpr std::int16_t kBankKind = 1;

// A text field of the window: its item of the card's main text record, the
// record field announced, its longest text or the field type whose keys it
// takes.
struct TextItemField {
  std::int32_t field;
  std::int16_t item;
  std::int32_t n;
  std::int32_t limit;
  std::int32_t fieldType;
};

constexpr TextItemField kTextItemFields[] = {
    {kPayExpiryField, card::kItemCardExpiry, 243, 5, 0},
    {kPayNameOnCardField, card::kItemNameOnCard, 98, 50, 0},
    {kPayBillingLineField, card::kItemBillingLine, 371, 28, 0},
    {kPayBillingPostcodeField, card::kItemBillingPostcode, 372, 10, 0},
    {kPayRoutingField, card::kItemBankRouting, 111, 0, 13},
    {kPayAccountNumberField, card::kItemBankAccount, 91, 0, 14},
    {kPayAccountNameField, card::kItemBankAccountName, 112, 0, 16},
    {kPayNotesField, card::kItemPaymentNotes, 101, 255, 0},
};

constexpr std::int32_t kShownFields[] = {kPayCardNameField,       kPayMethodField,     kPayCardNumberField,
                                         kPayExpiryField,         kPayNameOnCardField, kPayBillingLineField,
                                         kPayBillingPostcodeField, kPayRoutingField,   kPayAccountNumberField,
                                         kPayAccountNameField,    kPayNotesField};

const TextItemField* TextItemFieldOf(std::int32_t field) {
  for (const TextItemField& f : kTextItemFields) {
    if (f.field == field) return &f;
  }
  return nullptr;
}

// The cards whose card window offers payment details: employees are paid
// through their payroll details, personal cards neither pay nor are paid.
bool KeepsPaymentDetails(std::int32_t card) {
  const std::int16_t type = card > 0 ? Card_GetType(card) : 0;
  return type == card::kCustomer || type == card::kVendor;
}

// Whether the field is open for the card and its payment method's kind.
bool IsFieldOpen(std::int32_t field, std::int32_t card) {
  const std::int32_t method = Card_GetLong(card, card::kPaymentMethod);
  const std::int32_t kind = PaymentMethodKind(method);
  if (field >= kPayCardNumberField && field <= kPayBillingPostcodeField) return IsPaymentCardKind(kind);
  if (field >= kPayRoutingField && field <= kPayAccountNameField) return kind == kBankKind;
  if (field == kPayNotesField) return method > 0;
  return field == kPayMethodField;
}

}  // namespace

CardPaymentDetailsController::CardPaymentDetailsController()
    : WindowController(kPaymentDetailsWindowKind, kPayMethodField, 0, kRecordTypeCard) {}

std::int32_t CardPaymentDetailsController::OnOpenWithRecord(std::int32_t card, std::int32_t /*doOpen*/) {
  if (!KeepsPaymentDetails(card)) return 0;
  if (ControllerWindowIndex() != -1 && card != card_) CommitCurrentField(0);
  card_ = card;
  SetRecordId(card);
  if (ControllerWindowIndex() == -1 && WindowController::OnOpen() == 0) return 0;
  ShowFieldStates();
  InvalidateWindowClient(ControllerWindowIndex());
  BeginEditField(kPayMethodField);
  return 1;
}

bool CardPaymentDetailsController::CheckCard() {
  if (card_ <= 0) return false;
  if (KeepsPaymentDetails(card_)) return true;
  const bool gone = Card_GetType(card_) == 0;
  CommitCurrentField(0);
  card_ = 0;
  PostClose();
  AlertFromStringList(kWindowTexts, gone ? kItemCardGone : kItemNoPaymentDetails);
  ProgramFailureFlag = 0;
  return false;
}

// A card deleted or turned into an employee or personal card closes the
// window (once); otherwise the fields show what is stored now.
std::int32_t CardPaymentDetailsController::OnRefresh() {
  if (!CheckCard()) return 1;
  ShowFieldStates();
  InvalidateWindowClient(ControllerWindowIndex());
  return 1;
}

void CardPaymentDetailsController::ShowFieldStates() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || card_ <= 0) return;
  for (std::int32_t field : kShownFields) {
    if (field == kPayCardNameField) continue;
    SetFieldEnabledById(field, IsFieldOpen(field, card_) ? 1 : 0, 1, own);
  }
}

sys::CString CardPaymentDetailsController::FieldText(std::int32_t fieldId) {
  if (card_ <= 0) return sys::CString();
  if (fieldId == kPayCardNameField) return Card_GetDisplayName(card_);
  if (!IsFieldOpen(fieldId, card_)) return sys::CString();
  if (fieldId == kPayMethodField) {
    const std::int32_t method = Card_GetLong(card_, card::kPaymentMethod);
    return method > 0 ? ListEntry_GetName(method) : sys::CString();
  }
  if (fieldId == kPayCardNumberField) return Card_CardNumberForDisplay(card_);
  const TextItemField* f = TextItemFieldOf(fieldId);
  return f != nullptr ? Card_GetTextItem(card_, f->item) : sys::CString();
}

std::int32_t CardPaymentDetailsController::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0 || !CheckCard()) return 0;
  const std::int32_t field = slot->editFieldId;
  const TextItemField* f = TextItemFieldOf(field);
  if (field == kPayMethodField) {
    // The payment methods' lookup list serves the field.
    std::int32_t out = 0;
    ListEntryField_Handle(1, Card_GetLong(card_, card::kPaymentMethod), &out);
    AllowTextKeys(kMethodLength);
  } else if (field == kPayCardNumberField) {
    // The number is always shown masked; its edit starts empty so that the
    // mask is never taken for the number.
    EditString = Card_CardNumberEditText();
    AllowUpperCaseTextKeys(kCardNumberLength);
  } else if (f != nullptr) {
    EditString = FieldText(field);
    if (field == kPayNotesField) {
      AllowMultilineTextKeys(kNotesLines);
    } else if (f->fieldType != 0) {
      SetKeyFilterByFieldType(f->fieldType);
    } else {
      AllowTextKeys(f->limit);
    }
  } else {
    return 0;
  }
  editing_ = 1;
  return 1;
}

std::int32_t CardPaymentDetailsController::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  sys::CString text = EditString;
  if (field != kPayNotesField) text.Trim();
  const bool changed = field == kPayCardNumberField ? !text.IsEmpty() : text != FieldText(field);
  if (changed && card_ > 0 && !StoreEdit(field, text)) return 0;
  return WindowController::OnFieldEditEnd(failed);
}

// Stores one left field; a refused text keeps the edit open with the
// failure flag set.
bool CardPaymentDetailsController::StoreEdit(std::int32_t field, const sys::CString& text) {
  const std::int32_t own = ControllerWindowIndex();
  if (field == kPayMethodField) {
    // A name no method has opens the lookup list and keeps the edit.
    std::int32_t method = 0;
    if (!text.IsEmpty()) {
      method = Card_GetLong(card_, card::kPaymentMethod);
      ListEntryField_Handle(0, method, &method);
      if (ProgramFailureFlag != 0) return false;
    }
    Card_StorePaymentMethod(card_, method);
    ShowFieldStates();
    InvalidateWindowClient(own);
    return true;
  }
  if (field == kPayCardNumberField) {
    if (!Card_StoreCardNumberById(card_, text.c_str())) return false;
    InvalidateFieldInWindow(field, own);
    return true;
  }
  const TextItemField* f = TextItemFieldOf(field);
  if (f == nullptr) return true;
  std::string stored = text.c_str();
  if (field == kPayExpiryField && !NormalizeExpiryDate(stored, true, FieldText(field).c_str())) {
    ProgramFailureFlag = 1;
    return false;
  }
  if (field == kPayRoutingField && !stored.empty() && !CheckRoutingNumber(stored.c_str())) return false;
  Card_StorePaymentText(card_, f->item, f->n, stored.c_str());
  InvalidateFieldInWindow(field, own);
  return true;
}

std::int32_t CardPaymentDetailsController::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                             std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t CardPaymentDetailsController::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : kShownFields) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    if (field == kPayNotesField) {
      DrawTextInLines(FieldText(field).c_str(), &inset, 0, false);
    } else {
      DrawTextJustified(FieldText(field), 0, &inset);
    }
  }
  return 1;
}
