// The bank charges and interest window (see bank_charges_window.h).
#include "ledger/bank_charges_window.h"

#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "ledger/bank_charges.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "objects/window_messages.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kBankField = 1;
constexpr std::int32_t kAmountField = 10;
constexpr std::int32_t kReferenceField = 11;
constexpr std::int32_t kDateField = 12;
constexpr std::int32_t kAccountField = 17;
constexpr std::int32_t kAccountNameField = 19;
constexpr std::int32_t kMemoField = 20;
constexpr std::int32_t kSideFieldStep = 40;
constexpr std::int32_t kRecordButton = 1;
constexpr std::int32_t kCancelButton = 2;
constexpr std::int32_t kAmountKeys = 11;
constexpr std::int32_t kReferenceLength = 8;
constexpr std::int32_t kMemoLength = 255;
constexpr std::int16_t kDateContextFirst = 56;
constexpr std::int16_t kBankUnusableItem = 39;
constexpr std::int16_t kAccountClearedFirst = 40;

// The side of a field and its field number on the charge side.
std::int32_t SideOf(std::int32_t id) { return id >= kAmountField + kSideFieldStep ? kInterestSide : kChargeSide; }
std::int32_t ChargeFieldOf(std::int32_t id) { return id - SideOf(id) * kSideFieldStep; }

bool DetailAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return !header;
}

sys::CString ShownText(std::int32_t id) {
  if (id == kBankField) return Account_GetName(BankCharges().bankAccount);
  const BankChargesSide& s = BankCharges().sides[SideOf(id)];
  switch (ChargeFieldOf(id)) {
    case kAmountField: return s.amount != 0 ? FormatCurrency(s.amount, 2, 1) : sys::CString();
    case kReferenceField: return s.reference;
    case kDateField: return s.date != 0 ? FormatDate(s.date, s.yearEnd) : sys::CString();
    case kAccountField: return s.account != 0 ? Account_GetNumberText(s.account, true) : sys::CString();
    case kAccountNameField: return s.account != 0 ? Account_GetName(s.account) : sys::CString();
    case kMemoField: return s.memo;
    default: return {};
  }
}

BankChargesWindow* Controller() {
  WindowController** slot = KindControllerSlot(kBankChargesKind);
  if (*slot == nullptr) *slot = new BankChargesWindow();
  return static_cast<BankChargesWindow*>(*slot);
}

}  // namespace

BankChargesWindow::BankChargesWindow() : WindowController(kBankChargesKind, kAmountField, kMemoField + kSideFieldStep) {}

std::int32_t BankChargesWindow::OnOpen() {
  const bool wasOpen = IsKindOpen(kBankChargesKind);
  OpenControllerWindow(kBankChargesKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  BankCharges_Start();
  const std::int32_t bank = FindFieldIndexById(kBankField, CurrentWindow);
  if (bank >= 0) SetFieldState(bank, 1, 0, 0, CurrentWindow);
  Redraw();
  BeginEditField(kAmountField);
  if (!DetailAccount(BankCharges().bankAccount)) PostAppEvent(7, kBankChargesKind);
  return 1;
}

void BankChargesWindow::Redraw() {
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t BankChargesWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  BankChargesSide& s = BankCharges().sides[SideOf(id)];
  std::int32_t out = 0;
  switch (ChargeFieldOf(id)) {
    case kAmountField:
      AllowAmountKeys(kAmountKeys, 2, false);
      EditString = ShownText(id);
      break;
    case kReferenceField: {
      sys::CString reference = s.reference;
      TextField_Handle(1, &reference, 1, kReferenceLength);
      break;
    }
    case kDateField: DateField_HandleValidated(1, &s.date, &s.yearEnd, static_cast<std::int16_t>(kDateContextFirst + SideOf(id))); break;
    case kAccountField: AccountField_Handle(1, s.account, -1, &out, "", true, false); break;
    case kMemoField: {
      sys::CString memo = s.memo;
      TextField_Handle(1, &memo, 1, kMemoLength);
      break;
    }
    default: return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t BankChargesWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  const std::int32_t side = SideOf(id);
  BankChargesSide& s = BankCharges().sides[side];
  if (failed == 0 && ProgramFailureFlag == 0) {
    switch (ChargeFieldOf(id)) {
      case kAmountField: s.amount = ParseDouble(EditString.c_str(), 2); break;
      case kReferenceField: {
        sys::CString reference = s.reference;
        TextField_Handle(0, &reference, 1, kReferenceLength);
        reference.TrimLeft();
        reference.TrimRight();
        if (ProgramFailureFlag == 0 && !reference.IsEmpty()) s.reference = reference.Left(kReferenceLength);
        break;
      }
      case kDateField:
        DateField_HandleValidated(0, &s.date, &s.yearEnd, static_cast<std::int16_t>(kDateContextFirst + side));
        break;
      case kAccountField: {
        std::int32_t out = s.account;
        AccountField_Handle(0, s.account, -1, &out, "", true, false);
        if (ProgramFailureFlag != 0 || out == s.account) break;
        // A header or missing account is not taken: the window's check
        // names the problem.
        if (out != 0 && !DetailAccount(out)) {
          PostAppEvent(7, kBankChargesKind);
          ProgramFailureFlag = 1;
          break;
        }
        BankCharges_SetAccount(out, side);
        break;
      }
      case kMemoField: {
        sys::CString memo = s.memo;
        TextField_Handle(0, &memo, 1, kMemoLength);
        s.memo = memo;
        break;
      }
      default: break;
    }
  }
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  Redraw();
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t BankChargesWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ChargeFieldOf(slot->editFieldId) != kAccountField) return 0;
  // The chosen account's number goes into the field and is committed, so
  // the field takes exactly that account.
  SetHandedLookupRecord(value);
  text = Account_GetNumberText(value, true);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t BankChargesWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || BankCharges().bankAccount == 0) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(ShownText(field.id).c_str(), ChargeFieldOf(field.id) == kAmountField ? 2 : 0, &rect);
  }
  return 1;
}

// The window's check: the bank account must still be a detail account;
// a side's account that no longer is one is cleared.
std::int32_t BankChargesWindow::OnRefresh() {
  BankChargesState& state = BankCharges();
  if (!DetailAccount(state.bankAccount)) {
    ShowWindowMessage(kBankChargesTexts, kBankUnusableItem, kBankChargesKind);
    return 1;
  }
  for (std::int32_t side = kChargeSide; side <= kInterestSide; ++side) {
    const std::int32_t account = state.sides[side].account;
    if (account == 0 || DetailAccount(account)) continue;
    BankCharges_SetAccount(0, side);
    ShowWindowMessage(kBankChargesTexts, static_cast<std::int16_t>(kAccountClearedFirst + side), kBankChargesKind);
  }
  Redraw();
  return 1;
}

bool BankChargesWindow::Record() {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  std::int32_t field = 0;
  const BankChargesResult result = BankCharges_Record(&field);
  if (result == BankChargesResult::kRecorded) {
    PostAppEvent(kCloseKindQueue, kBankChargesKind);
    return true;
  }
  // The edit goes to the missing field, or back where it was; the refusal
  // stays in the failure flag.
  ProgramFailureFlag = 0;
  BeginEditField(field != 0 ? field : (editField != 0 ? editField : kAmountField));
  ProgramFailureFlag = 1;
  return false;
}

void BankChargesWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  PostAppEvent(kCloseKindQueue, kBankChargesKind);
}

std::int32_t BankChargesWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kRecordButton) {
    Record();
    return 1;
  }
  if (id == kCancelButton) {
    Cancel();
    return 1;
  }
  return WindowController::OnItemHit(control);
}

std::int32_t BankChargesWindow::OnClose() {
  const AppWindowSlot* slot = CurrentSlot();
  const bool conflict = slot != nullptr && (slot->windowFlags & kWindowClosedForConflict) != 0;
  CommitCurrentField(conflict ? 0 : 1);
  if (conflict) ProgramFailureFlag = 0;
  if (ProgramFailureFlag != 0) return 0;
  BankCharges() = BankChargesState();
  return WindowController::OnClose();
}

void RegisterBankChargesProcedures() {
  RegisterKindProc(16, kBankChargesKind, [](std::int32_t) { Controller()->OnOpen(); });
}
