// The card window's fields of an employee's personal details (on the
// personal sub-page of page 2) and of its pay details (page 3): the
// dates, the tax identification number, the employment classification and
// how pay slips are delivered;
// the payment kind and, for electronic pay, up to three bank accounts.
// Each is stored through employee_details.h as it is left.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cards/card_fields.h"
#include "cards/card_services.h"
#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "cards/employee_details.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "objects/employment_classifications.h"
#include "objects/lookup_fields.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kEmployee = 2;
constexpr std::int32_t kDateLength = 10;
constexpr std::int32_t kEmailLength = 255;
// The bank account texts' longest: routing number, account number, name.
constexpr std::int32_t kBankTextLengths[] = {9, 17, 32};
// A share's longest: a percentage, an amount.
constexpr std::int32_t kShareLengths[] = {6, 14};
constexpr std::int16_t kPercentShare = 0;
constexpr std::int16_t kItemNoSlipAddress = 331;
constexpr std::int16_t kItemBankIncomplete = 315;
constexpr std::int16_t kItemSplitOver100 = 316;
// The Edit menu's Display List command, which opens the edited field's list.
constexpr std::int32_t kEditMenuId = 203;
constexpr std::int32_t kDisplayListItem = 16;

// A bank account's fields in order: its type, then its three texts.
constexpr std::int32_t kFirstBankFields[] = {186, 193, 202};
std::int32_t BankFieldIndex(std::int32_t field, std::int32_t account) { return field - kFirstBankFields[account]; }
BankItem BankItemOf(std::int32_t index) { return static_cast<BankItem>(index - 1); }

bool IsDateField(std::int32_t field) {
  return field == kEmployeeBirthField || field == kEmploymentStartField || field == kEmploymentEndField;
}
EmployeeDate DateOf(std::int32_t field) {
  if (field == kEmployeeBirthField) return EmployeeDate::kBirth;
  return field == kEmploymentStartField ? EmployeeDate::kStart : EmployeeDate::kTermination;
}

bool IsChoiceField(std::int32_t field) {
  const std::int32_t account = BankAccountOfField(field);
  return field == kDeliveryField || field == kPaymentKindField || field == kBankCountField ||
         IsPayShareKindField(field) || (account != -1 && BankFieldIndex(field, account) == 0);
}

}  // namespace

// The payment kind is always open; electronic pay opens the number of
// accounts and the fields of each account counted, and the share of each
// account but the last.
bool CardWindow::IsDetailFieldOpen(std::int32_t field) const {
  if (field == kPaymentKindField || CardPageOfField(field) != kPaymentPage) return true;
  if (Card_GetPaymentKind(card_) != kElectronicPay) return false;
  if (const std::int32_t share = PayShareOfField(field); share != -1) return share + 1 < Card_GetBankAccountCount(card_);
  const std::int32_t account = BankAccountOfField(field);
  return account < Card_GetBankAccountCount(card_);
}

std::int32_t CardWindow::FirstPayDetailField() const {
  const bool electronic = Card_GetPaymentKind(card_) == kElectronicPay && Card_GetBankAccountCount(card_) > 0;
  return electronic ? kBankCountField + 2 : 0;
}

sys::CString CardWindow::DetailFieldText(std::int32_t field) {
  if (IsDateField(field)) {
    const std::int32_t date = Employee_GetDate(card_, DateOf(field));
    return date != 0 ? FormatDate(date, 0) : sys::CString();
  }
  switch (field) {
    case kTaxIdField: return Card_GetTextItem(card_, 7);
    case kClassificationField: return Classification_GetName(Employee_GetClassification(card_));
    case kDeliveryField: return GetIndString(kDeliveryNames, Employee_GetDelivery(card_) + 1);
    case kDeliveryEmailField: return Employee_GetDeliveryEmail(card_);
    case kPaymentKindField: return Card_GetPaymentKindText(card_);
    case kBankCountField: return GetIndString(kBankCountNames, std::max<std::int16_t>(1, Card_GetBankAccountCount(card_)));
    default: break;
  }
  if (const std::int32_t share = PayShareOfField(field); share != -1) {
    const std::int16_t kind = Card_GetPaymentSplitKind(card_, share);
    if (IsPayShareKindField(field)) return GetIndString(kSplitKindNames, kind == kPercentShare ? 1 : 2);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", Card_GetPaymentSplit(card_, share));
    return text;
  }
  const std::int32_t account = BankAccountOfField(field);
  if (account == -1) return sys::CString();
  const std::int32_t index = BankFieldIndex(field, account);
  if (index == 0) return GetIndString(kBankAccountTypes, Employee_IsSavingsAccount(card_, account) ? 2 : 1);
  return Employee_GetBankItem(card_, account, BankItemOf(index));
}

bool CardWindow::BeginDetailEdit(std::int32_t field) {
  if (IsChoiceField(field) || field == kClassificationArrow) return false;
  if (field == kClassificationField) {
    std::int32_t unused = 0;
    ListEntryField_HandleList284(1, Employee_GetClassification(card_), &unused);
    return true;
  }
  EditString = FieldText(field);
  if (IsDateField(field)) {
    AllowTextKeys(kDateLength);
  } else if (field == kTaxIdField) {
    AllowTextKeys(kTaxIdLength);
  } else if (field == kDeliveryEmailField) {
    AllowTextKeys(kEmailLength);
  } else if (const std::int32_t share = PayShareOfField(field); share != -1) {
    // An amount turned percentage may be longer than a percentage's field:
    // it can still be typed over.
    const bool percent = Card_GetPaymentSplitKind(card_, share) == kPercentShare;
    AllowNumberKeys(std::max(kShareLengths[percent ? 0 : 1], EditString.GetLength()), 2, false);
  } else {
    const std::int32_t account = BankAccountOfField(field);
    AllowTextKeys(kBankTextLengths[BankFieldIndex(field, account) - 1]);
  }
  return true;
}

// A refused value shows the stored one again and keeps the edit open; a
// birth date not yet past is dropped without a message.
bool CardWindow::EndDetailEdit(std::int32_t field) {
  if (field == kClassificationField) return EndClassificationEdit();
  sys::CString text = EditString;
  text.Trim();
  bool kept = true;
  if (IsDateField(field)) {
    std::int32_t date = 0;
    if (!text.IsEmpty()) {
      kept = ParseDate(text, 0) != 0;
      date = ParsedDayNumber;
    }
    if (kept) Employee_StoreDate(card_, DateOf(field), date);
  } else if (field == kTaxIdField) {
    Employee_StoreTaxId(card_, text.c_str());
    kept = ProgramFailureFlag == 0;
  } else if (field == kDeliveryEmailField) {
    kept = CheckEmailAddress(text.c_str(), true, true) != 0;
    if (kept) Employee_StoreDeliveryEmail(card_, text.c_str());
  } else if (const std::int32_t share = PayShareOfField(field); share != -1) {
    Employee_StorePaymentSplit(card_, share, std::strtod(text.c_str(), nullptr));
    kept = ProgramFailureFlag == 0;
  } else {
    const std::int32_t account = BankAccountOfField(field);
    Employee_StoreBankItem(card_, account, BankItemOf(BankFieldIndex(field, account)), text.c_str());
    kept = ProgramFailureFlag == 0;
  }
  ProgramFailureFlag = kept ? 0 : 1;
  EditString = FieldText(field);
  return kept;
}

// The typed name of a classification, or the one chosen or made in its
// list, is stored; a name naming none or several keeps the edit open on the
// list. An emptied field leaves the employee without one.
bool CardWindow::EndClassificationEdit() {
  const std::int32_t stored = Employee_GetClassification(card_);
  std::int32_t chosen = stored;
  ListEntryField_HandleList284(0, stored, &chosen);
  if (ProgramFailureFlag != 0) return false;
  Employee_StoreClassification(card_, chosen);
  EditString = FieldText(kClassificationField);
  return true;
}

bool CardWindow::HitDetailField(std::int32_t field, std::int32_t fieldIndex) {
  if (field == kClassificationArrow) {
    // The arrow edits the classification and asks for its list.
    if (CommitCurrentField(1) != 0 && BeginEditField(kClassificationField) != 0) {
      PostAppEvent(kMenuCommandQueue, kEditMenuId, kDisplayListItem);
    }
    return true;
  }
  if (!IsChoiceField(field)) return false;
  if (CommitCurrentField(1) == 0) return true;
  const std::int32_t account = BankAccountOfField(field);
  if (field == kDeliveryField) {
    const std::int32_t choice = PopupFieldSelectAt(fieldIndex, kDeliveryNames, Employee_GetDelivery(card_));
    Employee_SetDelivery(card_, static_cast<std::int16_t>(choice));
  } else if (field == kPaymentKindField) {
    Employee_SetPaymentKind(card_, PopupFieldSelectAt(fieldIndex, kPaymentKindTexts, Card_GetPaymentKind(card_)));
  } else if (field == kBankCountField) {
    const std::int32_t count = std::max<std::int32_t>(1, Card_GetBankAccountCount(card_));
    Employee_StoreBankCount(card_, static_cast<std::int16_t>(PopupFieldSelectAt(fieldIndex, kBankCountNames, count - 1) + 1));
  } else if (const std::int32_t share = PayShareOfField(field); share != -1) {
    const std::int16_t kind = Card_GetPaymentSplitKind(card_, share) == kPercentShare ? 0 : 1;
    Employee_SetSplitKind(card_, share, static_cast<std::int16_t>(PopupFieldSelectAt(fieldIndex, kSplitKindNames, kind)));
  } else {
    const std::int32_t choice =
        PopupFieldSelectAt(fieldIndex, kBankAccountTypes, Employee_IsSavingsAccount(card_, account) ? 1 : 0);
    Employee_SetSavingsAccount(card_, account, choice == 1);
  }
  ProgramFailureFlag = 0;
  ShowPageItems();
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateWindowClient(own);
  if (page_ == kPaymentPage && copy_.typeIndex == kEmployee) {
    // The edit goes to the routing number of the last account counted.
    const std::int32_t count = Card_GetBankAccountCount(card_);
    const std::int32_t first = FirstPayDetailField();
    if (first != 0) BeginEditField(field == kBankCountField && count > 1 ? kFirstBankFields[count - 1] + 1 : first);
  }
  return true;
}

bool CardWindow::CheckEmployeeBeforeRecord() {
  if (copy_.typeIndex != kEmployee || card_ <= 0) return true;
  std::int32_t page = kSellingPage;
  std::int32_t field = kDeliveryEmailField;
  std::int16_t item = kItemNoSlipAddress;
  if (!Employee_LacksSlipAddress(card_)) {
    field = Card_GetPaymentKind(card_) == kElectronicPay ? Employee_BankProblemField(card_) : 0;
    if (field == 0) return true;
    page = kPaymentPage;
    item = Employee_SplitProblemField(card_) == field ? kItemSplitOver100 : kItemBankIncomplete;
  }
  AlertFromStringList(kCardMessages, item);
  ProgramFailureFlag = 0;
  if (SwitchPage(page) && page == kSellingPage) SwitchSubPage(kPersonalSubPage);
  if (IsFieldOnShownPage(field)) BeginEditField(field);
  return false;
}
