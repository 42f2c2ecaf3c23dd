// The quick-add account window (see qif_quick_add_window.h).
#include "interchange/qif_quick_add_window.h"

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "interchange/qif_accounts.h"
#include "objects/display_names.h"
#include "objects/field_arrows.h"
#include "ledger/account_routines.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

// Lets the person settle which chart account a QIF name stands for, or create one, and hands the
// answer to the import through the shared QuickAdd state. Opening resets that state and looks for
// an account of the preset name; committing the edit or picking from the list then moves
// QuickAdd.chosen. Accept copies the chosen or newly created account to QuickAdd.result, and both
// ways out queue kind 140 with 0 or -1 before the window closes. The name has to be set before the
// window opens, and the result outlives an accepted close, so that the import can still read it.
QuickAddState QuickAdd;

namespace {

constexpr std::int16_t kQuickAddTexts = 5400;
constexpr std::int16_t kItemAccountPrompt = 1;
constexpr std::int16_t kItemCategoryPrompt = 2;
constexpr std::int16_t kItemNumberHelp = 3;
constexpr std::int16_t kItemNameHelp = 4;
constexpr std::int16_t kItemNumberLabel = 5;
constexpr std::int16_t kItemNameLabel = 6;
constexpr std::int16_t kItemClassRefused = 7;
constexpr std::int16_t kItemNewAccount = 10;
constexpr std::int16_t kItemUnnamedAccountPrompt = 11;
constexpr std::int32_t kHelpField = 14;
constexpr std::int32_t kNumberKeys = 6;
constexpr std::int32_t kNameKeys = 30;
constexpr std::int32_t kOpenWithTable = 1;
constexpr std::int32_t kRunnerKind = 140;
constexpr std::int32_t kStopImport = -1;
constexpr std::int32_t kLastBalanceSheetClass = 1;
// The lookup list of every detail account.
constexpr std::int32_t kAccountLookupType = 6;

sys::CString Text(std::int16_t item) { return GetIndString(kQuickAddTexts, item); }

sys::CString TextWith(std::int16_t item, const sys::CString& p0) {
  sys::CString text;
  LoadListStringParams(text, kQuickAddTexts, item, p0.c_str(), "", "", "");
  return text;
}

// The chosen account as the edit shows it: its number, or its name.
sys::CString ChosenText() {
  if (QuickAdd.chosen == 0) return "";
  return QuickAdd.byName ? Account_GetName(QuickAdd.chosen) : Account_GetNumberText(QuickAdd.chosen, true);
}

// Classifications count from 0 and the digit in an account number from 1, so classification 3
// gives "4-".
sys::CString ClassDigitText(std::int32_t accountClass) {
  sys::CString text;
  text.Format("%d-", accountClass + 1);
  return text;
}

// The account the committed text names: by name within the window's
// classification, by number in the classification the number gives.
std::int32_t AccountOfText(const sys::CString& text) {
  if (QuickAdd.byName) return FindAccountByName(QuickAdd.accountClass, text);
  return FindAccountByNumberText(text);
}

// Sets decided as it queues the event, since OnClose posts kStopImport while decided is still
// false; without it an accepted import would be stopped by its own window closing.
void TellImport(std::int32_t parameter) {
  QuickAdd.decided = true;
  PostAppEvent(kOpenKindForValueQueue, kRunnerKind, parameter);
}

}  // namespace

void QuickAdd_SetClass(std::int32_t accountClass) { QuickAdd.accountClass = accountClass; }
void QuickAdd_SetName(const sys::CString& name) { QuickAdd.nameText = name; }
std::int32_t QuickAdd_GetChosenAccount() { return QuickAdd.result; }

QuickAddWindow::QuickAddWindow() : WindowController(kQuickAddKind, kQuickAddNumberField, 0, 0) {}

std::int32_t QuickAddWindow::OnOpenWithRecord(std::int32_t accountClass, std::int32_t /*doOpen*/) {
  // A refused classification leaves before the state is reset, so a window already open keeps its
  // values.
  if (!IsValidClassification(static_cast<std::int16_t>(accountClass))) return 0;
  QuickAdd.accountClass = accountClass;
  QuickAdd.accepted = false;
  QuickAdd.decided = false;
  QuickAdd.chosen = 0;
  QuickAdd.result = 0;
  QuickAdd.byName = GetPreferenceValue(kPrefAccountsByName) != 0;
  QuickAdd.numberText = ClassDigitText(accountClass);
  if (WindowController::OnOpen() == 0) return 0;
  // An account that already carries the preset name is offered at once, so plain OK takes it
  // instead of creating a second one of that name.
  QuickAdd.chosen = FindAccountByName(accountClass, QuickAdd.nameText);
  QuickAdd.result = QuickAdd.chosen;
  InvalidateWindowClient(ControllerWindowIndex());
  BeginEditField(kQuickAddNumberField);
  return 1;
}

sys::CString QuickAddWindow::FieldText(std::int32_t fieldId) {
  const bool account = QuickAdd.accountClass <= kLastBalanceSheetClass;
  switch (fieldId) {
    case kQuickAddPromptField:
      if (account && QuickAdd.nameText.IsEmpty()) return Text(kItemUnnamedAccountPrompt);
      return TextWith(account ? kItemAccountPrompt : kItemCategoryPrompt, QuickAdd.nameText);
    case kHelpField: return Text(QuickAdd.byName ? kItemNameHelp : kItemNumberHelp);
    case kQuickAddNumberLabel: return Text(QuickAdd.byName ? kItemNameLabel : kItemNumberLabel);
    // A chosen account wins over typed text; without one the edit shows the name or number kept
    // from the last commit, at first the preset name or a bare digit such as "4-".
    case kQuickAddNumberField: return QuickAdd.chosen != 0 ? ChosenText() : QuickAdd.byName ? QuickAdd.nameText : QuickAdd.numberText;
    case kQuickAddChosenField:
      return QuickAdd.chosen != 0 ? Account_GetNumberText(QuickAdd.chosen, true) + "  " + Account_GetName(QuickAdd.chosen)
                                  : Text(kItemNewAccount);
    default: return sys::CString();
  }
}

// The edit holds the chosen account's text, or what was typed (the
// preset name where accounts are chosen by name, so that OK alone creates
// the account under the file's own name).
std::int32_t QuickAddWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kQuickAddNumberField || ProgramFailureFlag != 0) return 0;
  EditString = FieldText(kQuickAddNumberField);
  AllowTextKeys(QuickAdd.byName ? kNameKeys : kNumberKeys);
  slot->promptIndex = kAccountLookupType;
  editing_ = 1;
  return 1;
}

std::int32_t QuickAddWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  if (slot->editFieldId == kQuickAddNumberField) {
    sys::CString text = EditString;
    text.TrimLeft();
    text.TrimRight();
    if (text.IsEmpty()) {
      QuickAdd.chosen = 0;
      // Clearing a number puts the window's own digit back, so typing starts again from its
      // classification.
      if (!QuickAdd.byName) text = ClassDigitText(QuickAdd.accountClass);
    } else if (text != ChosenText()) {
      if (!QuickAdd.byName) text = NormalizeQuickAddNumber(text);
      // Reached when the text differs from the chosen account's own. A list pick can lie outside
      // the window's classification, and a lookup by name, which searches just that one, would
      // lose it.
      QuickAdd.chosen = AccountOfText(text);
    }
    if (QuickAdd.byName) {
      // Text that matched no account is kept as well, because Accept passes it to QuickAddAccount.
      // In number mode the preset name stays untouched and goes along as the new account's name.
      QuickAdd.nameText = text;
    } else {
      QuickAdd.numberText = text;
    }
    InvalidateWindowClient(ControllerWindowIndex());
  }
  return WindowController::OnFieldEditEnd(failed);
}

// The arrow opens the list of accounts for the edit beside it.
std::int32_t QuickAddWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  if (slot->fields[fieldIndex].id != kQuickAddListArrow) return WindowController::OnFieldHit(fieldIndex);
  ClickFieldArrow(FindFieldIndexById(kQuickAddNumberField, CurrentWindow), nullptr);
  return 1;
}

// The account picked in the list becomes the chosen one.
std::int32_t QuickAddWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  if (value <= 0) return 0;
  // chosen has to change before ChosenText is called; the edit then holds that account's own text,
  // and OnFieldEditEnd leaves the pick alone when it is committed.
  QuickAdd.chosen = value;
  text = ChosenText();
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

bool QuickAddWindow::Accept() {
  // Committing first runs OnFieldEditEnd, so chosen reflects what is still in the edit.
  if (CommitCurrentField(1) == 0) {
    ProgramFailureFlag = 0;
    return false;
  }
  std::int32_t account = QuickAdd.chosen;
  bool refused = false;
  if (account != 0) {
    // An existing account can come from another classification, typed by number or picked from the
    // list, hence the check here; a new one reports the same fault through refused.
    refused = !QuickAddClassAllowed(QuickAdd.accountClass, AccountNumberToClassification(Account_GetNumberText(account, true).c_str()));
  } else {
    account = QuickAddAccount(QuickAdd.accountClass, &QuickAdd.numberText, QuickAdd.nameText, &refused);
    // The failure flag is cleared so that a creation that failed leaves the window open for
    // another try.
    ProgramFailureFlag = 0;
  }
  if (refused) AlertFromStringList(kQuickAddTexts, kItemClassRefused);
  if (refused || account == 0) {
    BeginEditField(kQuickAddNumberField);
    return false;
  }
  // OnClose wipes the result unless accepted is set, so this precedes PostClose.
  QuickAdd.accepted = true;
  QuickAdd.result = account;
  TellImport(0);
  PostClose();
  return true;
}

void QuickAddWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  TellImport(kStopImport);
  PostClose();
}

std::int32_t QuickAddWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kOkButtonId: Accept(); return 1;
    case kCloseButtonId: Cancel(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t QuickAddWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kQuickAddPromptField, kHelpField, kQuickAddNumberLabel, kQuickAddNumberField, kQuickAddChosenField}) {
    // The field being edited is skipped, as its text belongs to the open edit; so are fields the
    // window's layout lacks.
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    EraseRect(&inset);
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  return 1;
}

// Closing the window any other way than OK ends the import, so that it
// never waits on a window that is gone.
std::int32_t QuickAddWindow::OnClose() {
  if (!QuickAdd.decided) TellImport(kStopImport);
  if (!QuickAdd.accepted) QuickAdd.result = 0;
  QuickAdd.chosen = 0;
  QuickAdd.accountClass = 0;
  QuickAdd.nameText.Empty();
  QuickAdd.numberText.Empty();
  return WindowController::OnClose();
}

void RegisterQuickAddWindow() {
  RegisterKindProc(kOpenWithTable, kQuickAddKind, [](std::int32_t accountClass) {
    if (GetKindController(kQuickAddKind) == nullptr) *KindControllerSlot(kQuickAddKind) = new QuickAddWindow();
    // Opening can also be refused while a window of this kind is on screen; the controller is
    // destroyed only when no such window is left to use it.
    if (GetKindController(kQuickAddKind)->OnOpenWithRecord(accountClass, 1) == 0 &&
        FindWindowNumberOfKind(kQuickAddKind) == -1) {
      DestroyKindControllers(kQuickAddKind);
    }
  });
}
