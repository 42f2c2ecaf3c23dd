// The Undo Reconciliation window (see undo_reconciliation_window.h).
#include "banking/undo_reconciliation_window.h"

#include "banking/reconcile_accounts_window.h"
#include "banking/reconciliation.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/window_messages.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/progress_window.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 1440;
constexpr std::int16_t kUndoneItem = 13;
constexpr std::int16_t kNothingToUndoItem = 14;
constexpr std::int16_t kAccountGoneItem = 15;
constexpr std::int16_t kReconciledAgainItem = 16;
constexpr std::int16_t kClosedReason = 1;
constexpr std::int32_t kNumberField = 10;
constexpr std::int32_t kNameField = 11;
constexpr std::int32_t kByNameField = 12;
constexpr std::int32_t kDateField = 13;
constexpr std::int16_t kFileMenu = 202;
constexpr std::int16_t kBackUpItem = 10;

UndoReconciliationWindow* Controller() {
  WindowController** slot = KindControllerSlot(kUndoReconciliationKind);
  if (*slot == nullptr) *slot = new UndoReconciliationWindow();
  return static_cast<UndoReconciliationWindow*>(*slot);
}

}  // namespace

UndoReconciliationWindow::UndoReconciliationWindow() : WindowController(kUndoReconciliationKind) {}

std::int32_t UndoReconciliationWindow::OnOpenWithRecord(std::int32_t account, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  OpenControllerWindow(kUndoReconciliationKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  account_ = account;
  reconciledDate_ = Account_IsReconciled(account) ? Account_LastReconciledDate(account) : 0;
  const bool byName = GetPreferenceValue(kPrefAccountsByName) != 0;
  for (const std::int32_t id : {kNumberField, kNameField}) SetFieldHiddenById(id, byName ? 1 : 0, 0, CurrentWindow);
  SetFieldHiddenById(kByNameField, byName ? 0 : 1, 0, CurrentWindow);
  if (win::HWND undo = FindChildWindowById(kUndoReconciliationButton, CurrentWindow)) {
    win::EnableWindow(undo, reconciledDate_ != 0 ? 1 : 0);
  }
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return 1;
}

sys::CString UndoReconciliationWindow::ShownText(std::int32_t fieldId) const {
  switch (fieldId) {
    case kNumberField: return Account_GetNumberText(account_, true);
    case kNameField:
    case kByNameField: return Account_GetName(account_);
    case kDateField: return reconciledDate_ != 0 ? FormatDate(reconciledDate_, 0) : sys::CString();
    default: return {};
  }
}

std::int32_t UndoReconciliationWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(ShownText(field.id).c_str(), 0, &rect);
  }
  return 1;
}

// Both checks run inside the update that undoes, so a reconciliation
// recorded or undone elsewhere since the window opened is never taken for
// the one shown.
bool UndoReconciliationWindow::Undo() {
  if (GetKey(kRecordTypeAccount, account_) == 0) {
    PostAppEvent(7, kUndoReconciliationKind);
    return false;
  }
  if (!BeginUpdate()) return false;
  std::int16_t refusal = 0;
  if (!Account_IsReconciled(account_)) refusal = kNothingToUndoItem;
  else if (Account_LastReconciledDate(account_) != reconciledDate_) refusal = kReconciledAgainItem;
  bool undone = false;
  if (refusal == 0) {
    OpenProgressWindow(nullptr);
    undone = UndoReconciliation_Run(account_);
    CloseProgressWindow();
  }
  EndUpdate();
  if (refusal != 0) {
    AlertFromStringList(kTexts, refusal);
    return false;
  }
  if (!undone) return false;
  AlertListStringParams(kTexts, kUndoneItem, Account_GetNumberAndName(account_, true).c_str(), "", "", "");
  // The reconcile window shows the account's balances afresh.
  PostRegistryCommand(kReconcileAccountsKind, -account_);
  PostClose();
  return true;
}

// An account deleted meanwhile leaves nothing to undo: the window says so
// and closes.
std::int32_t UndoReconciliationWindow::OnRefresh() {
  if (CurrentSlot() == nullptr || GetKey(kRecordTypeAccount, account_) != 0) return 0;
  ShowOptionalListMessage(kTexts, kAccountGoneItem, kUndoReconciliationKind, kClosedReason);
  return 1;
}

std::int32_t UndoReconciliationWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kUndoReconciliationButton: Undo(); return 1;
    case kUndoReconciliationBackUp: PostAppEvent(kMenuCommandQueue, kFileMenu, kBackUpItem); return 1;
    case kUndoReconciliationCancel: PostClose(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void RegisterUndoReconciliationClass() {
  RegisterKindProc(1, kUndoReconciliationKind,
                   [](std::int32_t account) { Controller()->OnOpenWithRecord(account, 1); });
}
