// The electronic payment details window; see paycheck_details_window.h.
#include "payroll/paycheck_details_window.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/updates.h"
#include "ledger/account_routines.h"
#include "objects/display_names.h"
#include "payroll/pay_employee_window.h"
#include "payroll/paycheck_details_edits.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 16300;
constexpr std::int16_t kStoreQuestionItem = 39;
constexpr std::int16_t kStoreOnCardItem = 40;
constexpr std::int16_t kStoreAlert = 906;
constexpr std::int16_t kRestItem = 37;
constexpr std::int16_t kCounts = 1724;
constexpr std::int16_t kShareKinds = 1725;
constexpr std::int16_t kAccountTypes = 1723;
constexpr std::int32_t kTextLength = 30;
constexpr std::int32_t kShareKeys = 12;
constexpr std::int32_t kAmountKeys = 15;
constexpr std::int32_t kRoutingKeys = 13;
constexpr std::int32_t kNumberKeys = 14;
constexpr std::int32_t kNameKeys = 16;

std::optional<BankDetails>& Staged() {
  static std::optional<BankDetails> staged;
  return staged;
}

bool IsPopup(std::int32_t field) {
  return field == kDetailsCountField || field == kDetailsShareKindFields[0] || field == kDetailsShareKindFields[1] ||
         field == kDetailsAccountTypeField;
}

bool IsRouting(std::int32_t field) {
  return field == kDetailsRoutingFields[0] || field == kDetailsRoutingFields[1] || field == kDetailsRoutingFields[2];
}

// The deposit of account 0 to 2 a field shows; -1 for another field.
std::int32_t DepositAccountOfField(std::int32_t field) {
  for (std::int32_t n = 0; n < 3; ++n) {
    if (field == kDetailsDepositFields[n]) return n;
  }
  return -1;
}

bool IsDeposit(std::int32_t field) { return DepositAccountOfField(field) >= 0; }

bool IsAmount(std::int32_t field) { return PaycheckDetails_ShareAccountOfField(field) >= 0 || IsDeposit(field); }

std::int32_t KeyFilterOfField(std::int32_t field) {
  for (std::int32_t n = 0; n < 3; ++n) {
    if (field == kDetailsRoutingFields[n]) return kRoutingKeys;
    if (field == kDetailsNumberFields[n]) return kNumberKeys;
  }
  return kNameKeys;
}

std::string Trimmed(sys::CString text) {
  text.Trim();
  return text.c_str();
}

}  // namespace

void StagePaycheckDetails(const BankDetails& details) { Staged() = details; }

std::optional<BankDetails> TakeStagedPaycheckDetails() {
  std::optional<BankDetails> taken = Staged();
  Staged().reset();
  return taken;
}

PaycheckDetailsWindow::PaycheckDetailsWindow() : WindowController(kPaycheckDetailsKind, 0, 0) {}

std::int32_t PaycheckDetailsWindow::OnOpenWithRecord(std::int32_t editable, std::int32_t doOpen) {
  if (doOpen == 0 || !Staged().has_value()) return 0;
  details_ = *TakeStagedPaycheckDetails();
  PaycheckDetails_SplitDeposits(&details_);
  editable_ = editable != 0;
  changed_ = false;
  OpenControllerWindow(kPaycheckDetailsKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  RefreshFields();
  if (editable_) BeginEditField(kDetailsRoutingFields[0]);
  return 1;
}

// Only an editable window edits, and only the fields of the accounts in
// use; the deposits are only shown.
bool PaycheckDetailsWindow::FieldEnabled(std::int32_t field) const {
  const bool shownOnly = field == kDetailsEmployeeField || IsDeposit(field) || field == kDetailsRestFields[0] ||
                         field == kDetailsRestFields[1];
  return editable_ && !shownOnly && PaycheckDetails_FieldInUse(details_, field);
}

// The fields of accounts not in use are hidden, and so are the shares of
// the last account and the rest of the others.
void PaycheckDetailsWindow::RefreshFields() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  if (layoutFlags_.empty()) {
    for (std::int32_t i = 0; i < slot->fieldCount; ++i) layoutFlags_.push_back(slot->fields[i].flags);
  }
  for (std::int32_t i = 0; i < slot->fieldCount && i < static_cast<std::int32_t>(layoutFlags_.size()); ++i) {
    FieldEntry& field = slot->fields[i];
    const std::uint32_t own = layoutFlags_[static_cast<std::size_t>(i)];
    const bool shown = PaycheckDetails_FieldInUse(details_, field.id);
    field.flags = shown ? own : (own & ~(kFieldFilled | kFieldFramed | kFieldClickable)) | kFieldHidden;
    SetFieldState(i, shown ? 1 : 0, FieldEnabled(field.id) ? 1 : 0, 0, CurrentWindow);
  }
  RebuildFieldRegions();
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

sys::CString PaycheckDetailsWindow::ShownText(std::int32_t field) const {
  if (field == kDetailsEmployeeField) return Card_GetDisplayName(details_.cardId);
  if (field == kDetailsCountField) return GetIndString(kCounts, static_cast<std::int16_t>(details_.count));
  if (field == kDetailsAccountTypeField) {
    return GetIndString(kAccountTypes, static_cast<std::int16_t>(details_.entries[0].depositFlag + 1));
  }
  if (!PaycheckDetails_FieldInUse(details_, field)) return {};
  if (field == kDetailsRestFields[0] || field == kDetailsRestFields[1]) return GetIndString(kTexts, kRestItem);
  for (std::int32_t n = 0; n < 2; ++n) {
    const BankAccountEntry& e = details_.entries[n];
    if (field == kDetailsShareKindFields[n]) return GetIndString(kShareKinds, static_cast<std::int16_t>(e.splitKind + 1));
    if (field == kDetailsShareFields[n]) return FormatCurrency(e.splitValue, 2, 1);
  }
  if (const std::int32_t account = DepositAccountOfField(field); account >= 0) {
    return FormatCurrency(details_.entries[account].amount, 2, 1);
  }
  const std::string* text = PaycheckDetails_TextOfField(details_, field);
  return text != nullptr ? sys::CString(text->c_str()) : sys::CString();
}

std::int32_t PaycheckDetailsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    if (IsPopup(field.id)) {
      DrawPopupFieldDefault(&rect, ShownText(field.id).c_str(), (field.flags & kFieldEnabled) != 0 ? 0 : 1);
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(ShownText(field.id).c_str(), IsAmount(field.id) ? 2 : 0, &rect);
  }
  return 1;
}

void PaycheckDetailsWindow::MarkChanged() { changed_ = true; }

std::int32_t PaycheckDetailsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !FieldEnabled(slot->editFieldId) || IsPopup(slot->editFieldId)) return 0;
  const std::int32_t field = slot->editFieldId;
  const std::int32_t share = PaycheckDetails_ShareAccountOfField(field);
  if (share >= 0) {
    if (details_.entries[share].splitKind == kSplitPercentage) {
      AllowNumberKeys(kShareKeys, 2, false);
    } else {
      AllowAmountKeys(kAmountKeys, 2, false);
    }
  } else {
    SetKeyFilterByFieldType(KeyFilterOfField(field));
    if (KeyFilterOfField(field) == kNameKeys) AllowTextKeys(kTextLength);
  }
  EditString = ShownText(field);
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// A routing number not of nine characters is only warned about; a share
// that takes the percentages above 100 keeps the edit open.
std::int32_t PaycheckDetailsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0 || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  const std::string typed = Trimmed(EditString);
  if (typed != ShownText(field).c_str()) {
    if (const std::int32_t share = PaycheckDetails_ShareAccountOfField(field); share >= 0) {
      const ShareEdit edit = PaycheckDetails_TakeShare(&details_, share, ParseDouble(typed.c_str(), 2));
      if (edit == ShareEdit::kRefused) return 0;
      if (edit == ShareEdit::kTaken) MarkChanged();
    } else if (std::string* text = PaycheckDetails_TextOfField(&details_, field)) {
      if (!typed.empty() && IsRouting(field)) {
        CheckNineCharCode(typed.c_str(), true);
        ProgramFailureFlag = 0;
      }
      *text = typed;
      MarkChanged();
    }
  }
  RefreshFields();
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t PaycheckDetailsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (!IsPopup(id)) return WindowController::OnFieldHit(fieldIndex);
  if (!FieldEnabled(id) || CommitCurrentField(1) == 0) return 1;
  if (id == kDetailsCountField) ChooseCount(fieldIndex);
  if (id == kDetailsShareKindFields[0]) ChooseShareKind(fieldIndex, 0);
  if (id == kDetailsShareKindFields[1]) ChooseShareKind(fieldIndex, 1);
  if (id == kDetailsAccountTypeField) ChooseAccountType(fieldIndex);
  return 1;
}

void PaycheckDetailsWindow::ChooseCount(std::int32_t fieldIndex) {
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kCounts, details_.count - 1);
  const std::int32_t before = details_.count;
  if (chosen < 0 || !PaycheckDetails_ChangeCount(&details_, chosen + 1)) return;
  MarkChanged();
  RefreshFields();
  // An account added is filled in next.
  BeginEditField(kDetailsRoutingFields[details_.count > before ? before : 0]);
}

void PaycheckDetailsWindow::ChooseShareKind(std::int32_t fieldIndex, std::int32_t account) {
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kShareKinds, details_.entries[account].splitKind);
  if (chosen < 0 || !PaycheckDetails_SetShareKind(&details_, account, chosen)) return;
  MarkChanged();
  RefreshFields();
}

void PaycheckDetailsWindow::ChooseAccountType(std::int32_t fieldIndex) {
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kAccountTypes, details_.entries[0].depositFlag);
  if (chosen < 0 || chosen > 1 || chosen == details_.entries[0].depositFlag) return;
  details_.entries[0].depositFlag = chosen;
  MarkChanged();
  RefreshFields();
}

// The first problem of the details, with its message and the focus on its
// field; false when there is none.
bool PaycheckDetailsWindow::ShowProblem() {
  const DetailsProblem problem = PaycheckDetails_ProblemOf(details_.Validate());
  if (problem.field == 0) return false;
  AlertFromStringList(kTexts, problem.item);
  BeginEditField(problem.field);
  ProgramFailureFlag = 1;
  return true;
}

void PaycheckDetailsWindow::OfferToStoreOnCard() {
  const sys::CString onCard =
      NewListStringParams2(kTexts, kStoreOnCardItem, Card_GetDisplayName(details_.cardId).c_str(), "", "", "");
  ParamText(GetIndString(kTexts, kStoreQuestionItem).c_str(), onCard.c_str(), "", "");
  if (AlertKind2(kStoreAlert) != 1 || BeginUpdate() == 0) return;
  if (details_.SaveToCard() == 0) MarkUpdateForAbort();
  EndUpdate();
}

bool PaycheckDetailsWindow::Ok() {
  if (CommitCurrentField(1) == 0) return false;
  if (editable_ && ShowProblem()) return false;
  PayEmployee_TakePaymentDetailsBack(details_);
  PostAppEvent(kCloseKindQueue, kPaycheckDetailsKind);
  if (editable_ && changed_) OfferToStoreOnCard();
  changed_ = false;
  return true;
}

void PaycheckDetailsWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  changed_ = false;
  PostAppEvent(kCloseKindQueue, kPaycheckDetailsKind);
}

std::int32_t PaycheckDetailsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kOkButtonId: Ok(); return 1;
    case kCloseButtonId: Cancel(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void RegisterPaycheckDetailsClass() {
  RegisterControllerClass(kPaycheckDetailsKind,
                          [](std::int32_t) -> WindowController* { return new PaycheckDetailsWindow(); });
}
