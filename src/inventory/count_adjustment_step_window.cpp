// The step between a count and its adjustment (see count_adjustment_step_window.h).
#include "inventory/count_adjustment_step_window.h"

#include "core/failure.h"
#include "core/field_text.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "inventory/inventory_count.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

// Takes the counted adjustment lines, held in a list shared with the count window, through up to
// three steps before the adjustment window opens. The chosen account reaches account_ through the
// field edit callbacks, so Continue commits the open field before it puts the account on the
// lines. The second and third steps are entered only while a check still finds lines that need
// them. Step_ governs the rest: account fields are painted, edited and looked up in step 0 alone.
// Leaving is done by posted events, so the window is not closed inside its own button handler.
constexpr std::int32_t kAdjustInventoryKind = 35;
constexpr std::int32_t kNumberArrow = 3;
constexpr std::int32_t kNameArrow = 6;
constexpr std::int32_t kAccountNameField = 21;
constexpr std::int32_t kNumberListButton = 3;
constexpr std::int32_t kNameListButton = 6;
constexpr std::int16_t kStepTexts = 1570;
constexpr std::int16_t kStepOneContinue = 13;
constexpr std::int16_t kStepOneCancel = 14;
constexpr std::int16_t kStepTwoContinue = 15;
// The linked account that takes inventory write-offs.
constexpr std::int32_t kWriteOffRole = 2;

// The controller is made on first use and stays in the kind's slot, so a later opening meets the
// same object. OnOpen and OnClose therefore reset its members.
CountAdjustmentStepWindow* Controller() {
  WindowController** slot = KindControllerSlot(kCountStepWindowKind);
  if (*slot == nullptr) *slot = new CountAdjustmentStepWindow();
  return static_cast<CountAdjustmentStepWindow*>(*slot);
}

void SetButtonTitle(std::int32_t id, std::int16_t item) {
  if (win::HWND button = FindChildWindowById(id, CurrentWindow)) {
    win::SetWindowText(button, GetIndString(kStepTexts, item).c_str());
  }
}

// SetFieldState takes an index into the window's field table, so the id is looked up first; an id
// the window lacks is passed over.
void SetFieldEnabled(std::int32_t id, bool enabled) {
  const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
  if (i >= 0) SetFieldState(i, 0, enabled ? 1 : 0, 1, CurrentWindow);
}

}  // namespace

CountAdjustmentStepWindow::CountAdjustmentStepWindow()
    : WindowController(kCountStepWindowKind, kCountStepNumberField, kAccountNameField) {}

std::int32_t CountAdjustmentStepWindow::OnOpen() {
  // Asked before the open call, because afterwards the kind is open in either case.
  const bool wasOpen = IsKindOpen(kCountStepWindowKind);
  OpenControllerWindow(kCountStepWindowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  // A window that was open already keeps its step and account.
  if (wasOpen) return 1;
  step_ = 0;
  account_ = 0;
  byName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  // Accounts go by number or by name; the other field pair, the name
  // beside the number and its caption are hidden.
  for (const std::int32_t id : {kCountStepNumberField, kNumberArrow, kAccountNameField}) {
    // By number, fields 2 and 3 are enabled while 21, which only shows the chosen account's name,
    // is not. By name, all three are disabled and hidden.
    SetFieldEnabled(id, !byName_ && id != kAccountNameField);
    SetFieldHiddenById(id, byName_ ? 1 : 0, 1, CurrentWindow);
  }
  for (const std::int32_t id : {kCountStepNameField, kNameArrow}) {
    SetFieldEnabled(id, byName_);
    SetFieldHiddenById(id, byName_ ? 0 : 1, 1, CurrentWindow);
  }
  SetItemVisible(kNumberListButton, byName_ ? 0 : 1);
  SetItemVisible(kNameListButton, byName_ ? 1 : 0);
  // Comes after step_ and byName_ are set, since the texts depend on both.
  SwitchTexts();
  BeginEditField(AccountField());
  return 1;
}

// The display items' texts follow the step: texts 1-3, 4-6 and 7-9 are
// one per step, 10 is step 0's and 11 the later steps', 12 shows only in
// step 0.
void CountAdjustmentStepWindow::SwitchTexts() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (std::int32_t i = 0; i < slot->itemCount; ++i) {
    DisplayItemEntry& item = slot->items[i];
    // The old id is kept in n, so every test below sees the id from before the change.
    const std::int32_t n = item.id;
    // The whole range is matched, whichever step left the id there: in step 2 an item with id 2
    // becomes 1 + 2 = 3, and one with id 5 becomes 4 + 2 = 6.
    if (n >= 1 && n <= 3) item.id = static_cast<std::int16_t>(1 + step_);
    if (n >= 4 && n <= 6) item.id = static_cast<std::int16_t>(4 + step_);
    if (n >= 7 && n <= 9) item.id = static_cast<std::int16_t>(7 + step_);
    if (n == 10 || n == 11) item.id = static_cast<std::int16_t>(step_ == 0 ? 10 : 11);
    // Item 12 is the caption of the name beside the number, so it stays hidden when accounts go by
    // name as well.
    if (n == 12) SetItemState(i, step_ == 0 && !byName_ ? 1 : 0, 0, 0);
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t CountAdjustmentStepWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || step_ != 0) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out, so that the stored account is not drawn over what is
    // being typed.
    if (field.id == slot->editFieldId) continue;
    sys::CString text;
    if (field.id == kCountStepNumberField && !byName_ && account_ != 0) text = Account_GetNumberText(account_, true);
    if (field.id == kAccountNameField && !byName_ && account_ != 0) text = Account_GetName(account_);
    if (field.id == kCountStepNameField && byName_ && account_ != 0) text = Account_GetName(account_);
    if (text.IsEmpty()) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(text.c_str(), 0, &rect);
  }
  return 1;
}

std::int32_t CountAdjustmentStepWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id == kNumberArrow || id == kNameArrow) {
    // The arrow of the pair not in use, or either arrow after step 0, counts as handled but does
    // nothing.
    if (step_ != 0 || (id == kNameArrow) != byName_) return 1;
    if (CommitCurrentField(1) == 0) return 1;
    // The lookup command is posted only once the account field is being edited, because
    // AcceptHandedRecord refuses a record otherwise.
    if (BeginEditField(AccountField()) != 0) PostAppEvent(kMenuCommandQueue, 203, 16);
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t CountAdjustmentStepWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || step_ != 0 || slot->editFieldId != AccountField()) return 0;
  std::int32_t out = 0;
  // With 1 as first argument the handler sets up the edit text for account_; with 0, as in
  // OnFieldEditEnd, it reads the typed text back into an account.
  AccountField_HandleForCurrency(1, account_, -1, &out, "", false);
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t CountAdjustmentStepWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (failed == 0 && ProgramFailureFlag == 0 && slot->editFieldId == AccountField()) {
    // Starts as the present account, so a handler that leaves it alone changes nothing and causes
    // no redraw.
    std::int32_t out = account_;
    AccountField_HandleForCurrency(0, account_, -1, &out, "", false);
    if (ProgramFailureFlag == 0 && out != account_) {
      account_ = out;
      InvalidateFieldById(byName_ ? kCountStepNameField : kAccountNameField, 0);
    }
  }
  // Either kind of failure ends up as a flag of 1. The method then gives 0 and leaves editing_ as
  // it was.
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  editing_ = 0;
  return 1;
}

std::int32_t CountAdjustmentStepWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                           std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || step_ != 0 || slot->editFieldId != AccountField()) return 0;
  // Account_ is not set here; it follows when the field is committed in OnFieldEditEnd.
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// Step 2 is reached only from step 1, so the fields and list buttons are switched off once and
// step 2 needs just a new button title.
void CountAdjustmentStepWindow::EnterStep(std::int32_t step) {
  step_ = step;
  if (step == 1) {
    for (const std::int32_t id : {kCountStepNumberField, kNumberArrow, kCountStepNameField, kNameArrow}) {
      SetFieldEnabled(id, false);
    }
    SetButtonTitle(kCountStepContinueButton, kStepOneContinue);
    SetButtonTitle(kCountStepCancelButton, kStepOneCancel);
    for (const std::int32_t id : {kNumberListButton, kNameListButton}) {
      SetItemEnabled(id, 0);
      SetItemVisible(id, 0);
    }
    // The account fields have just been disabled, so the focus goes to the default button.
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
      FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
    }
  } else {
    SetButtonTitle(kCountStepContinueButton, kStepTwoContinue);
  }
  SwitchTexts();
}

void CountAdjustmentStepWindow::Continue() {
  // A reference to the shared list itself, so what the helpers below change is what the adjustment
  // receives.
  std::vector<AdjustmentLine>& lines = CountAdjustmentHandOff();
  if (step_ == 0) {
    // A refused entry keeps the window in step 0 with the lines untouched.
    if (CommitCurrentField(1) == 0) return;
    CommitCurrentField(0);
    CountStep_GiveAccount(&lines, account_);
    // Without a line that needs a cost, both later steps are skipped.
    if (!CountStep_AnyNeedsCost(lines)) return HandOver();
    return EnterStep(1);
  }
  if (step_ == 1) {
    CountStep_GiveAssetAccounts(&lines);
    // Checked after the asset accounts are given, since it judges the accounts the lines hold by
    // now.
    if (!CountStep_AnyOnEmptyAccount(lines)) return HandOver();
    return EnterStep(2);
  }
  CountStep_GiveEmptyAccountLines(&lines, GetLinkedAccount(kWriteOffRole, 0));
  HandOver();
}

// Opening is posted ahead of closing, and unlike Cancel this leaves the lines in the shared list.
void CountAdjustmentStepWindow::HandOver() {
  PostAppEvent(kOpenKindForValueQueue, kAdjustInventoryKind, 0);
  PostAppEvent(kCloseKindQueue, kCountStepWindowKind);
}

void CountAdjustmentStepWindow::Cancel() {
  if (step_ != 0) return;
  CommitCurrentField(0);
  // An entry that failed to commit is being abandoned, so its failure must not carry over into the
  // closing.
  ProgramFailureFlag = 0;
  CountAdjustmentHandOff().clear();
  PostAppEvent(kCloseKindQueue, kCountStepWindowKind);
}

std::int32_t CountAdjustmentStepWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kCountStepContinueButton: Continue(); return 1;
    case kCountStepCancelButton: Cancel(); return 1;
    case kNumberListButton:
    case kNameListButton:
      if (step_ == 0 && CommitCurrentField(1) != 0 && BeginEditField(AccountField()) != 0) {
        PostAppEvent(kMenuCommandQueue, 203, 16);
      }
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

// The shared lines are left alone here, because HandOver closes the window the same way with lines
// meant for the adjustment.
std::int32_t CountAdjustmentStepWindow::OnClose() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  step_ = 0;
  account_ = 0;
  return WindowController::OnClose();
}

void RegisterCountAdjustmentStepClass() {
  RegisterKindProc(16, kCountStepWindowKind, [](std::int32_t) { Controller()->OnOpen(); });
}
