// The payment details window; see payment_details_window.h.
#include "trade/payment_details_window.h"

#include <cstring>
#include <map>
#include <string>

#include "cards/card_fields.h"
#include "cards/expiry_dates.h"
#include "cards/payment_details.h"
#include "core/alerts.h"
#include "core/collation.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/payment_text_popup.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "trade/card_reversal.h"
#include "trade/credit_settlement_window.h"
#include "trade/payment_window.h"
#include "trade/service_answers.h"
#include "win/controls.h"
#include "windows/class_factory.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kItemCaptionNoCard = 22;
constexpr std::int16_t kItemCaptionCard = 23;
constexpr std::int16_t kItemKeepOnCard = 24;
constexpr std::int16_t kItemOwnerClosed = 25;
constexpr std::int16_t kItemServiceOff = 55;
constexpr std::int16_t kItemPending = 56;
constexpr std::int32_t kMethodLength = 31;
constexpr std::int32_t kNotesLines = 6;
constexpr std::int32_t kTrackLength = 255;
constexpr std::int32_t kSecurityCodeLength = 5;
constexpr std::int32_t kApprovalCodeLength = 6;
constexpr std::int16_t kReferenceType = 1;

// A text field of the window: the block's text and its longest text.
struct TextField {
  std::int32_t field;
  std::string PaymentDetailsBlock::*text;
  std::int32_t limit;
};

constexpr TextField kTextFields[] = {
    {kDetailsCardNumberField, &PaymentDetailsBlock::cardNumber, 25},
    {kDetailsExpiryField, &PaymentDetailsBlock::expiry, 5},
    {kDetailsNameField, &PaymentDetailsBlock::nameOnCard, 50},
    {kDetailsAddressField, &PaymentDetailsBlock::billingAddress, 28},
    {kDetailsPostalCodeField, &PaymentDetailsBlock::postalCode, 10},
    {kDetailsSecurityCodeField, &PaymentDetailsBlock::securityCode, kSecurityCodeLength},
    {kDetailsNotesField, &PaymentDetailsBlock::notes, 255},
    {kDetailsMethodReferenceField, &PaymentDetailsBlock::methodReference, 25},
    {kDetailsTrackField, &PaymentDetailsBlock::track, kTrackLength},
    {kDetailsServiceField, &PaymentDetailsBlock::approvalCode, kApprovalCodeLength},
};

constexpr std::int32_t kShownFields[] = {
    kDetailsCaptionField,      kDetailsMethodField,     kDetailsCardNumberField,      kDetailsExpiryField,
    kDetailsNameField,         kDetailsAddressField,    kDetailsPostalCodeField,      kDetailsSecurityCodeField,
    kDetailsNotesField,        kDetailsMethodReferenceField, kDetailsServiceField,
    kDetailsAmountField,       kDetailsStatusField,     kDetailsDepositAccountField};

const TextField* TextFieldOf(std::int32_t field) {
  for (const TextField& f : kTextFields) {
    if (f.field == field) return &f;
  }
  return nullptr;
}

bool IsCardType(std::int32_t type) { return type == 2 || type == 3; }

// The owners: Receive Payments (30), a customer refund in Settle Customer
// Credit (32), and the windows that set themselves up as owners.
struct OwnerPayment {
  PaymentDetailsBlock* block = nullptr;
  std::int32_t card = 0;
  double amount = 0;
  std::int32_t mode = 0;
};

std::map<std::int32_t, PaymentDetailsOwner>& OtherOwners() {
  static std::map<std::int32_t, PaymentDetailsOwner> owners;
  return owners;
}

const PaymentDetailsOwner* OtherOwner(std::int32_t owner) {
  const auto found = OtherOwners().find(owner);
  return found != OtherOwners().end() ? &found->second : nullptr;
}

OwnerPayment OwnerOf(std::int32_t owner) {
  if (owner == kReceivePaymentsKind) {
    PaymentEntry& e = ShownPayment(0);
    return {&e.details, e.card, e.mode == 4 ? -e.amount : e.amount, e.mode};
  }
  if (owner == kSettleCreditKind && ShownSettlement(0).refund) {
    CreditSettlement& s = ShownSettlement(0);
    return {&s.details, s.card, s.mode == 4 ? -s.creditAmount : s.creditAmount, s.mode};
  }
  if (const PaymentDetailsOwner* other = OtherOwner(owner)) {
    // Read-only is mode 3 to the window, as for the payment windows.
    return {other->details(), other->card(), other->amount(), other->editable() ? 0 : 3};
  }
  return {};
}

bool OwnerIsOpen(std::int32_t owner) {
  return OwnerOf(owner).block != nullptr && FindWindowSlot(owner) != -1 && GetKindController(owner) != nullptr;
}

bool OwnerCanRecord(std::int32_t owner) {
  if (owner == kReceivePaymentsKind || owner == kSettleCreditKind) return true;
  const PaymentDetailsOwner* other = OtherOwner(owner);
  return other != nullptr && other->record != nullptr;
}

// The owner's own recording, with its window current.
bool RecordOwner(std::int32_t owner) {
  WindowController* controller = GetKindController(owner);
  const std::int32_t self = CurrentWindow;
  CurrentWindow = FindWindowSlot(owner);
  bool recorded = false;
  if (auto* payments = dynamic_cast<PaymentWindow*>(controller)) recorded = payments->Record();
  if (auto* settlement = dynamic_cast<CreditSettlementWindow*>(controller)) recorded = settlement->Record();
  if (const PaymentDetailsOwner* other = OtherOwner(owner); other != nullptr && other->record != nullptr) {
    recorded = other->record();
  }
  CurrentWindow = self;
  return recorded;
}

// The details stored back: the owner hears of it.
void StoreIntoOwner(std::int32_t owner, const PaymentDetailsBlock& details) {
  *OwnerOf(owner).block = details;
  if (owner == kSettleCreditKind) ShownSettlement(0).detailsChanged = true;
  if (const PaymentDetailsOwner* other = OtherOwner(owner); other != nullptr && other->stored != nullptr) {
    other->stored();
  }
}

std::int32_t OwnerCurrency(std::int32_t owner) {
  const PaymentDetailsOwner* other = OtherOwner(owner);
  return other != nullptr && other->currency != nullptr ? other->currency() : 0;
}

bool OffersDepositAccount(std::int32_t owner) {
  const PaymentDetailsOwner* other = OtherOwner(owner);
  return other != nullptr && other->depositChoice != nullptr && other->depositAccount != nullptr;
}

std::string AmountText(double amount) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", amount);
  return text;
}

constexpr std::int32_t kSaleOwnerKind = 26;
constexpr char kOpenPaymentsCode[] = "OpenPayARWin";

// The sale a sale's payment was received for: the document its line 1 names.
std::int32_t SaleOfPayment(std::int32_t paymentLine) {
  const std::int32_t first = GetTransactionFirstLine(paymentLine);
  const std::uint8_t* r = first > 0 ? UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize) : nullptr;
  if (r == nullptr) return 0;
  std::uint8_t key[8];
  std::memcpy(key, r + journal::kSetId, 4);
  ReleaseRecord(kRecordTypeJournal, first);
  PutField<std::int32_t>(key, 4, 1);
  const std::int32_t line = FindRecordId(kRecordTypeJournal, journal::kIndexSet, key, 8, kRelationEqual);
  r = line != 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t sale = GetField<std::int32_t>(r, journal::kDocument);
  ReleaseRecord(kRecordTypeJournal, line);
  return sale;
}

}  // namespace

void ZoomToLinkedTransaction(std::int32_t ownerKind) {
  const CardTransaction& t = CurrentCardTransaction;
  const std::int32_t line = t.requestLine;
  if (line <= 0) return;
  // Opened at once, so that the service's answer, whose window is waiting
  // to open, comes in front of them.
  if (ownerKind == kReceiveMoneySourceKind || ownerKind == kReceivePaymentsKind || ownerKind == kSettleCreditKind) {
    ProcTable_Dispatch(ownerKind, line);
  } else if (ownerKind == kSaleOwnerKind) {
    if (const std::int32_t sale = SaleOfPayment(line); sale > 0) ProcTable_Dispatch(kSaleOwnerKind, sale);
    if (CompareNoCase(t.errorCode.c_str(), kOpenPaymentsCode) == 0) ProcTable_Dispatch(kReceivePaymentsKind, line);
  }
}

void PaymentDetails_SetOwner(std::int32_t ownerKind, const PaymentDetailsOwner& owner) {
  OtherOwners()[ownerKind] = owner;
}

bool PaymentDetails_IsFieldOpen(std::int32_t field, std::int32_t paymentType, std::int32_t entryMethod) {
  if (field == kDetailsMethodField) return true;
  if (paymentType < 0) return false;
  if (field == kDetailsNotesField) return true;
  if (IsCardType(paymentType)) {
    if (field == kDetailsTrackField) return entryMethod == 1;
    return field >= kDetailsCardNumberField && field <= kDetailsSecurityCodeField && entryMethod == 0;
  }
  return field == kDetailsMethodReferenceField && paymentType == kReferenceType;
}

bool PaymentDetails_TakeTrack(PaymentDetailsBlock* block, const std::string& track, bool groupDigits) {
  CardTrackFields fields;
  if (!CardTrack_IsValid(track, true) || !CardTrack_Parse(track, groupDigits, &fields)) {
    AlertFromStringList(kCardTexts, kItemBadTrack);
    PaymentDetails_WipeSecrets(block);
    return false;
  }
  block->swiped = 1;
  block->track = track;
  block->cardNumber = fields.number;
  block->nameOnCard = fields.name;
  block->expiry = fields.expiry;
  return true;
}

PaymentDetailsWindow::PaymentDetailsWindow() : WindowController(kPaymentDetailsKind, kDetailsMethodField, 0, 0) {}

PaymentDetailsBlock* PaymentDetailsWindow::OwnerBlock() const {
  return OwnerOf(owner_).block;
}

std::int32_t PaymentDetailsWindow::PaymentType() const {
  return copy_.method > 0 ? ListEntry_GetEntryKind(copy_.method) : -1;
}

std::int32_t PaymentDetailsWindow::OnOpenWithRecord(std::int32_t ownerKind, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() != -1) return 1;
  const OwnerPayment entry = OwnerOf(ownerKind);
  if (entry.block == nullptr) return 0;
  if (WindowController::OnOpen() == 0) return 0;
  owner_ = ownerKind;
  copy_ = *entry.block;
  copy_.card = entry.card;
  copy_.amount = entry.amount;
  depositChoice_ = -1;
  if (OffersDepositAccount(ownerKind)) {
    depositChoice_ = OtherOwner(ownerKind)->depositChoice();
    copy_.depositAccount = OtherOwner(ownerKind)->depositAccount(depositChoice_);
  }
  if (copy_.swiped != 0 && !CardTrack_IsValid(copy_.track, false)) PaymentDetails_WipeSecrets(&copy_);
  editable_ = entry.mode != 3 && entry.mode != 4 && copy_.cardStatus != kCardStatusVoided &&
              copy_.cardStatus != kCardStatusCharged && copy_.cardStatus != kCardStatusPending;
  ShowStates();
  if (copy_.cardStatus == kCardStatusPending) AlertFromStringList(kCardTexts, kItemPending);
  // A read-only window keeps no edit open: the field under it would not be drawn.
  if (editable_) {
    BeginEditField(kDetailsMethodField);
  } else {
    CommitCurrentField(0);
  }
  return 1;
}

void PaymentDetailsWindow::ShowButtons(std::int32_t own, std::int32_t type) {
  const bool card = IsCardType(type);
  const bool canCharge = card && editable_ && OwnerCanRecord(owner_) && (copy_.cardStatus == kCardStatusNone ||
                                               copy_.cardStatus == kCardStatusDeclined);
  const struct {
    std::int32_t id;
    bool shown;
  } buttons[] = {{kDetailsChargeButton, canCharge},
                 {kDetailsVoidButton, card && copy_.cardStatus == kCardStatusCharged && owner_ == kReceivePaymentsKind},
                 {kDetailsSwipeButton, card && editable_ && copy_.entryMethod == 1},
                 {kDetailsSwipeCheckBox, card},
                 // A refund is never a forced sale.
                 {kDetailsForcedCheckBox, card && owner_ != kSettleCreditKind}};
  for (const auto& b : buttons) {
    if (win::HWND button = FindChildWindowById(b.id, own)) win::ShowWindow(button, b.shown ? win::SW_SHOW : win::SW_HIDE);
  }
  if (win::HWND swipe = FindChildWindowById(kDetailsSwipeCheckBox, own)) {
    win::SendMessage(swipe, win::BM_SETCHECK, copy_.entryMethod == 1 ? 1 : 0, 0);
    win::EnableWindow(swipe, editable_ ? 1 : 0);
  }
  if (win::HWND forced = FindChildWindowById(kDetailsForcedCheckBox, own)) {
    win::SendMessage(forced, win::BM_SETCHECK, copy_.forced != 0 ? 1 : 0, 0);
    win::EnableWindow(forced, editable_ ? 1 : 0);
  }
}

void PaymentDetailsWindow::ShowDepositChoice(std::int32_t own) {
  SetFieldHiddenById(kDetailsDepositAccountField, OffersDepositAccount(owner_) ? 0 : 1, 0, own);
  for (const std::int32_t id : {kDetailsDepositRadio, kDetailsGroupRadio}) {
    win::HWND radio = FindChildWindowById(id, own);
    if (radio == nullptr) continue;
    win::ShowWindow(radio, depositChoice_ >= 0 ? win::SW_SHOW : win::SW_HIDE);
    win::SendMessage(radio, win::BM_SETCHECK, (id == kDetailsGroupRadio) == (depositChoice_ == 1) ? 1 : 0, 0);
    win::EnableWindow(radio, editable_ ? 1 : 0);
  }
}

void PaymentDetailsWindow::ChooseDeposit(std::int32_t choice) {
  if (!editable_ || depositChoice_ < 0 || choice == depositChoice_ || CommitCurrentField(1) == 0) {
    ShowDepositChoice(ControllerWindowIndex());
    return;
  }
  depositChoice_ = choice;
  copy_.depositAccount = OtherOwner(owner_)->depositAccount(choice);
  changed_ = true;
  ShowStates();
}

// The copy goes back into the owner's details, with the deposit choice.
void PaymentDetailsWindow::StoreBack() {
  const PaymentDetailsOwner* other = OtherOwner(owner_);
  if (depositChoice_ >= 0 && other != nullptr && other->chooseDeposit != nullptr) other->chooseDeposit(depositChoice_);
  StoreIntoOwner(owner_, copy_);
}

void PaymentDetailsWindow::ShowStates() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const std::int32_t type = PaymentType();
  for (std::int32_t field : kShownFields) {
    const bool open = editable_ && PaymentDetails_IsFieldOpen(field, type, copy_.entryMethod);
    SetFieldEnabledById(field, open ? 1 : 0, 1, own);
  }
  SetFieldEnabledById(kDetailsTrackField, editable_ && PaymentDetails_IsFieldOpen(kDetailsTrackField, type,
                                                                                  copy_.entryMethod) ? 1 : 0, 1, own);
  const bool card = IsCardType(type);
  SetFieldEnabledById(kDetailsServiceField, editable_ && card && copy_.forced != 0 ? 1 : 0, 1, own);
  ShowButtons(own, type);
  ShowDepositChoice(own);
  const std::int16_t cardType = copy_.card > 0 ? Card_GetType(copy_.card) : 0;
  const bool canKeep = editable_ && card && (cardType == card::kCustomer || cardType == card::kVendor);
  if (!canKeep) keepOnCard_ = false;
  if (win::HWND keep = FindChildWindowById(kDetailsKeepOnCardCheckBox, own)) {
    sys::CString title = GetIndString(kCardTexts, kItemKeepOnCard);
    SubstituteParams(title, Card_GetDisplayName(copy_.card).c_str(), "", "", "");
    win::SetWindowText(keep, title.c_str());
    win::ShowWindow(keep, canKeep ? win::SW_SHOW : win::SW_HIDE);
    win::SendMessage(keep, win::BM_SETCHECK, keepOnCard_ ? 1 : 0, 0);
  }
  InvalidateWindowClient(own);
}

sys::CString PaymentDetailsWindow::FieldText(std::int32_t fieldId) {
  const std::int32_t type = PaymentType();
  switch (fieldId) {
    case kDetailsCaptionField: {
      if (copy_.method <= 0) return sys::CString();
      if (copy_.card <= 0) return GetIndString(kCardTexts, kItemCaptionNoCard);
      sys::CString caption = GetIndString(kCardTexts, kItemCaptionCard);
      SubstituteParams(caption, Card_GetDisplayName(copy_.card).c_str(), "", "", "");
      return caption;
    }
    case kDetailsMethodField: return ListEntry_GetName(copy_.method);
    case kDetailsAmountField: return IsCardType(type) ? AmountText(copy_.amount).c_str() : "";
    case kDetailsServiceField:
      return IsCardType(type) ? (copy_.forced != 0 ? copy_.approvalCode : copy_.reference).c_str() : "";
    case kDetailsStatusField:
      return copy_.cardStatus == kCardStatusPending ? GetIndString(kCardTexts, kItemPending) : sys::CString();
    case kDetailsCardNumberField:
      return MaskNumberText(copy_.cardNumber.c_str(), ListEntry_GetName(copy_.method).c_str());
    case kDetailsSecurityCodeField: return MaskWholeText(copy_.securityCode.c_str());
    case kDetailsTrackField: return sys::CString();
    case kDetailsDepositAccountField:
      return copy_.depositAccount != 0 ? Account_GetNumberOrNumberAndName(copy_.depositAccount) : sys::CString();
    default: break;
  }
  const TextField* f = TextFieldOf(fieldId);
  if (f == nullptr || !PaymentDetails_IsFieldOpen(fieldId, type, copy_.entryMethod)) return sys::CString();
  return (copy_.*(f->text)).c_str();
}

std::int32_t PaymentDetailsWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0 || !editable_) return 0;
  const std::int32_t field = slot->editFieldId;
  const TextField* f = TextFieldOf(field);
  if (field == kDetailsMethodField) {
    std::int32_t out = 0;
    ListEntryField_Handle(1, copy_.method, &out);
    AllowTextKeys(kMethodLength);
  } else if (field == kDetailsCardNumberField || field == kDetailsSecurityCodeField || field == kDetailsTrackField) {
    // Shown masked: the edit starts empty, so the mask is never taken for
    // what it hides.
    EditString = "";
    if (field == kDetailsCardNumberField) AllowUpperCaseTextKeys(f->limit);
    if (field == kDetailsSecurityCodeField) AllowDigitKeysOnly();
    if (field == kDetailsTrackField) AllowTextKeys(kTrackLength);
  } else if (field == kDetailsServiceField && copy_.forced == 0) {
    return 0;
  } else if (f != nullptr) {
    EditString = FieldText(field);
    if (field == kDetailsNotesField) {
      AllowMultilineTextKeys(kNotesLines);
    } else {
      AllowTextKeys(f->limit);
    }
  } else {
    return 0;
  }
  editing_ = 1;
  return 1;
}

std::int32_t PaymentDetailsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  sys::CString text = EditString;
  if (field != kDetailsNotesField) text.Trim();
  const bool masked = field == kDetailsCardNumberField || field == kDetailsSecurityCodeField ||
                      field == kDetailsTrackField;
  const bool changed = masked ? !text.IsEmpty() : text != FieldText(field);
  if (changed && !StoreEdit(field, text)) return 0;
  EditString = "";
  return WindowController::OnFieldEditEnd(failed);
}

bool PaymentDetailsWindow::StoreEdit(std::int32_t field, const sys::CString& text) {
  const std::int32_t own = ControllerWindowIndex();
  changed_ = true;
  if (field == kDetailsMethodField) {
    std::int32_t method = 0;
    if (!text.IsEmpty()) {
      method = copy_.method;
      ListEntryField_Handle(0, method, &method);
      if (ProgramFailureFlag != 0) return false;
    }
    if (method != copy_.method) {
      copy_.method = method;
      copy_.methodKind = static_cast<std::int16_t>(PaymentType());
      // A swipe stays only from one card method to another.
      if (!IsCardType(PaymentType())) PaymentDetails_WipeSecrets(&copy_);
      ShowStates();
    }
    return true;
  }
  if (field == kDetailsTrackField) {
    std::int16_t cardType = 0;
    const bool group = PaymentMethod_GetCardType(copy_.method, &cardType) && cardType != 0;
    PaymentDetails_TakeTrack(&copy_, text.c_str(), group);
    InvalidateWindowClient(own);
    return true;
  }
  const TextField* f = TextFieldOf(field);
  if (f == nullptr) return true;
  std::string stored = text.c_str();
  if (field == kDetailsExpiryField && !NormalizeExpiryDate(stored, true, copy_.expiry)) {
    ProgramFailureFlag = 1;
    return false;
  }
  copy_.*(f->text) = stored;
  if (field == kDetailsSecurityCodeField) copy_.securityCodeGiven = stored.empty() ? 0 : 1;
  InvalidateFieldInWindow(field, own);
  return true;
}

std::int32_t PaymentDetailsWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                     std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t PaymentDetailsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kOkButtonId:
      Accept();
      return 1;
    case kCloseButtonId:
      Cancel();
      return 1;
    case kDetailsChargeButton:
      Charge();
      ProgramFailureFlag = 0;
      return 1;
    case kDetailsSwipeCheckBox:
      if (!editable_ || CommitCurrentField(1) == 0) return 1;
      copy_.entryMethod = copy_.entryMethod == 1 ? 0 : 1;
      if (copy_.entryMethod == 0 && copy_.swiped != 0) {
        copy_.cardNumber.clear();
        copy_.nameOnCard.clear();
        copy_.expiry.clear();
      }
      if (copy_.entryMethod == 0) PaymentDetails_WipeSecrets(&copy_);
      changed_ = true;
      ShowStates();
      if (copy_.entryMethod == 1) BeginEditField(kDetailsTrackField);
      return 1;
    case kDetailsVoidButton:
      Void();
      ProgramFailureFlag = 0;
      return 1;
    case kDetailsForcedCheckBox:
      if (editable_ && CommitCurrentField(1) != 0) SetForced(copy_.forced == 0);
      ProgramFailureFlag = 0;
      return 1;
    case kDetailsSwipeButton:
      // The card reader types into the capture window, which hands the
      // track to field 30 as if typed there.
      if (!editable_ || CommitCurrentField(1) == 0) return 1;
      BeginEditField(kDetailsTrackField);
      PostRegistryCommand(kPaymentTextPopupKind, ControllerWindowIndex() << 16);
      return 1;
    case kDetailsDepositRadio:
    case kDetailsGroupRadio:
      ChooseDeposit(GetControlId(control) == kDetailsGroupRadio ? 1 : 0);
      ProgramFailureFlag = 0;
      return 1;
    case kDetailsKeepOnCardCheckBox:
      keepOnCard_ = !keepOnCard_;
      win::SendMessage(control, win::BM_SETCHECK, keepOnCard_ ? 1 : 0, 0);
      return 1;
    default:
      return WindowController::OnItemHit(control);
  }
}

bool PaymentDetailsWindow::Accept() {
  if (editable_ && CommitCurrentField(1) == 0) return false;
  if (editable_ && copy_.entryMethod == 1 && copy_.swiped == 0 && PaymentType() >= 0 && IsCardType(PaymentType())) {
    AlertFromStringList(kCardTexts, 52);
    return false;
  }
  PaymentDetailsBlock* owner = OwnerBlock();
  if (owner == nullptr || !OwnerIsOpen(owner_)) {
    AlertFromStringList(kCardTexts, kItemOwnerClosed);
    PostClose();
    return false;
  }
  if (editable_ && keepOnCard_) SaveToCard();
  if (editable_ && changed_) {
    copy_.methodKind = static_cast<std::int16_t>(PaymentType());
    StoreBack();
  }
  saved_ = true;
  PostClose();
  return true;
}

void PaymentDetailsWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (PaymentDetailsBlock* owner = OwnerBlock(); owner != nullptr && editable_) PaymentDetails_WipeSecrets(owner);
  saved_ = true;
  PostClose();
}

bool PaymentDetailsWindow::Charge() {
  if (CommitCurrentField(1) == 0) return false;
  if (GetPreferenceFlag(kPrefCardServiceOn) == 0 || GetPreferenceFlag(kPrefCardProcessingOn) == 0) {
    AlertFromStringList(kCardTexts, kItemServiceOff);
    return false;
  }
  if (copy_.entryMethod == 1 && copy_.swiped == 0) {
    AlertFromStringList(kCardTexts, 52);
    return false;
  }
  if (!OwnerIsOpen(owner_)) {
    AlertFromStringList(kCardTexts, kItemOwnerClosed);
    PostClose();
    return false;
  }
  const std::int32_t currency = OwnerCurrency(owner_);
  CardPayment_Prepare(copy_, owner_, OwnerOf(owner_).mode, currency, true);
  std::int32_t focus = 0;
  if (!CardPayment_ValidateDetails(currency, &focus)) {
    SetCardProcessingMode(kCardProcessingNone);
    CardPayment_WipeSecrets();
    if (focus != 0 && copy_.swiped == 0 && focus != kDetailsMethodField) BeginEditField(focus);
    return false;
  }
  if (keepOnCard_) SaveToCard();
  StoreBack();
  PaymentDetails_WipeSecrets(&copy_);
  saved_ = true;
  const bool recorded = RecordOwner(owner_);
  SetCardProcessingMode(kCardProcessingNone);
  if (recorded && CurrentCardTransaction.serviceFault == 0) ZoomToLinkedTransaction(owner_);
  if (recorded) PostClose();
  return recorded;
}

void PaymentDetailsWindow::SetForced(bool forced) {
  copy_.forced = forced ? 1 : 0;
  // The code typed for a forced sale means nothing for a charge.
  if (!forced) copy_.approvalCode.clear();
  changed_ = true;
  ShowStates();
  if (forced) BeginEditField(kDetailsServiceField);
}

void PaymentDetailsWindow::Void() {
  if (CommitCurrentField(1) == 0) return;
  saved_ = true;
  PostClose();
  CardPayment_VoidCommand();
}

void PaymentDetailsWindow::SaveToCard() {
  const std::int32_t card = copy_.card;
  if (card <= 0) return;
  Card_StorePaymentMethod(card, copy_.method);
  if (!copy_.cardNumber.empty()) Card_StoreCardNumberById(card, copy_.cardNumber.c_str());
  Card_StorePaymentText(card, card::kItemCardExpiry, 243, copy_.expiry.c_str());
  Card_StorePaymentText(card, card::kItemNameOnCard, 98, copy_.nameOnCard.c_str());
  Card_StorePaymentText(card, card::kItemBillingLine, 371, copy_.billingAddress.c_str());
  Card_StorePaymentText(card, card::kItemBillingPostcode, 372, copy_.postalCode.c_str());
  Card_StorePaymentText(card, card::kItemPaymentNotes, 101, copy_.notes.c_str());
  ProgramFailureFlag = 0;
}

std::int32_t PaymentDetailsWindow::OnClose() {
  if (!saved_) CommitCurrentField(0);
  ProgramFailureFlag = 0;
  // The track and the security code never outlive the window.
  PaymentDetails_WipeSecrets(&copy_);
  return WindowController::OnClose();
}

std::int32_t PaymentDetailsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : kShownFields) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    if (field == kDetailsNotesField) {
      DrawTextInLines(FieldText(field).c_str(), &inset, 0, false);
    } else {
      DrawTextJustified(FieldText(field), field == kDetailsAmountField ? 2 : 0, &inset);
    }
  }
  return 1;
}
