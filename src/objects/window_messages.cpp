// Window messages, confirmations, the Edit menu's command texts and the
// replacement of a field's text by a prepared one.
#include "objects/window_messages.h"

#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "win/focus.h"
#include "win/window.h"
#include "windows/field_editing.h"
#include "windows/field_validation.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/window_controller.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kWindowMessageItem = 14;
constexpr std::int16_t kInvalidEntryItem = 15;
constexpr std::int16_t kConfirmTextItem = 16;
constexpr std::int16_t kEditItemDefault = 17;
constexpr std::int16_t kConflictItem = 27;
constexpr std::int16_t kConflictReasonBase = 28;
constexpr std::int16_t kOptionalItem = 30;
constexpr std::int16_t kOptionalReasonBase = 30;
constexpr std::int16_t kCommandStateItems[3] = {50, 51, 52};
constexpr std::int16_t kCommandState2Text = 53;
constexpr int kEditTextItem = 7;
constexpr int kEditCommandItem = 15;
constexpr std::int16_t kQuestionIcon = 2;
constexpr std::int32_t kTabCause = 12;
constexpr int kTitleLength = 256;

sys::CString WindowTitle(std::int32_t n) {
  char title[kTitleLength] = {};
  if (IsValidWindowNumber(n)) win::GetWindowText(AppWindows[n].hwnd, title, sizeof title);
  return title;
}

// The open window of the kind, when the failure flag is clear; -1 otherwise.
std::int32_t MessageWindow(std::int32_t kind) {
  if (ProgramFailureFlag != 0) return -1;
  return FindWindowNumberOfKind(kind);
}

void CloseForConflict(std::int32_t n) {
  PostCloseWindowsOfKind(AppWindows[n].kind);
  AppWindows[n].windowFlags |= kWindowClosedForConflict;
}

void SetEditItemText(int item, const char* text) {
  win::HMENU menu = MenuHandles[kEditMenu];
  if (menu != nullptr) PostMenuItemTextChange(menu, MapMenuItemIndex(kEditMenu, item), text);
}

// Asks the question of the alert; the second button sets the failure flag.
void Ask(std::int16_t alertId) {
  if (ShowAlert(alertId, kQuestionIcon) == 2) ProgramFailureFlag = 1;
}

}  // namespace

void ShowWindowMessageText(const char* text, std::int32_t kind) {
  std::int32_t n = MessageWindow(kind);
  if (n < 0) return;
  AlertListParams(text, WindowTitle(n), "", "", kWindowMessageList, kWindowMessageItem);
  ProgramFailureFlag = 1;
}

void ShowWindowMessage(std::int16_t list, std::int16_t item, std::int32_t kind) {
  ShowWindowMessageText(GetIndString(list, item), kind);
}

void ReportWindowRecordConflict(std::int16_t list, std::int16_t item, std::int32_t kind, std::int16_t reason) {
  std::int32_t n = MessageWindow(kind);
  if (n < 0) return;
  AlertListParams(GetIndString(list, item), WindowTitle(n),
                  GetIndString(kWindowMessageList, static_cast<std::int16_t>(reason + kConflictReasonBase)), "",
                  kWindowMessageList, kConflictItem);
  CloseForConflict(n);
  ProgramFailureFlag = 1;
}

void ShowOptionalWindowMessage(const char* text, std::int32_t kind, std::int16_t reason) {
  std::int32_t n = MessageWindow(kind);
  if (n < 0) return;
  if (reason != 0) {
    AlertListParams(text, WindowTitle(n),
                    GetIndString(kWindowMessageList, static_cast<std::int16_t>(reason + kOptionalReasonBase)), "",
                    kWindowMessageList, kOptionalItem);
  }
  CloseForConflict(n);
}

void ShowOptionalListMessage(std::int16_t list, std::int16_t item, std::int32_t kind, std::int16_t reason) {
  ShowOptionalWindowMessage(GetIndString(list, item), kind, reason);
}

void ConfirmFromList(std::int16_t list, std::int16_t item) {
  ParamText(GetIndString(list, item), "", "", "");
  Ask(kConfirmAlert);
}

void ConfirmForCurrentWindow(bool withText) {
  sys::CString text = withText ? GetIndString(kWindowMessageList, kConfirmTextItem) : sys::CString();
  ParamText(WindowTitle(CurrentWindow), text, "", "");
  Ask(kWindowConfirmAlert);
}

bool MayCloseEntryWindow(WindowController& window, const bool& changed, bool withText) {
  const AppWindowSlot* slot = CurrentSlot();
  const bool conflict = slot != nullptr && (slot->windowFlags & kWindowClosedForConflict) != 0;
  window.CommitCurrentField(conflict ? 0 : 1);
  if (conflict) ProgramFailureFlag = 0;
  if (ProgramFailureFlag != 0) return false;
  if (changed && !conflict) {
    ConfirmForCurrentWindow(withText);
    if (ProgramFailureFlag != 0) return false;
  }
  return true;
}

void ReopenEditAfterRefusedClose(WindowController& window) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->focusFieldId <= 0) return;
  const std::int32_t refused = ProgramFailureFlag;
  ProgramFailureFlag = 0;
  window.BeginEditField(slot->focusFieldId);
  if (slot->editHwnd != nullptr) win::SetFocus(slot->editHwnd);
  ProgramFailureFlag = refused;
}

void AlertInvalidEntry() {
  AlertFromStringList(kWindowMessageList, kInvalidEntryItem);
  ProgramFailureFlag = 1;
}

void SetEditMenuItemText(std::int16_t list, std::int16_t item) { SetEditItemText(kEditTextItem, GetIndString(list, item)); }

void SetEditMenuItemTextDefault() { SetEditMenuItemText(kWindowMessageList, kEditItemDefault); }

std::int32_t NameEraseMenuItem(bool present, std::int16_t list, std::int16_t item, sys::CString& text) {
  constexpr int kEraseMenuItem = 7;
  text = present ? GetIndString(list, item) : sys::CString();
  if (present) SetEditMenuItemText(list, item);
  else SetEditMenuItemTextDefault();
  if (MenuHandles.size() > static_cast<std::size_t>(kEditMenu) && MenuHandles[kEditMenu] != nullptr) {
    const std::int32_t position = MapMenuItemIndex(kEditMenu, kEraseMenuItem);
    if (present) PostMenuItemEnable(MenuHandles[kEditMenu], position);
    else PostMenuItemDisable(MenuHandles[kEditMenu], position);
  }
  return present ? 1 : 0;
}

void ResetEditCommandText() {
  SetEditItemText(kEditCommandItem, GetIndString(kWindowMessageList, kCommandStateItems[0]));
}

EditCommandState::EditCommandState(std::int32_t itemId, std::int16_t state) : itemId_(itemId) { Set(state); }

EditCommandState::~EditCommandState() { ResetEditCommandText(); }

void EditCommandState::Set(std::int16_t state) {
  if (state >= 0 && state <= 2) {
    SetEditItemText(kEditCommandItem, GetIndString(kWindowMessageList, kCommandStateItems[state]));
    win::HWND item = itemId_ > 0 ? GetFieldWindow(itemId_) : nullptr;
    if (item != nullptr) {
      win::ShowWindow(item, state == 0 ? win::SW_HIDE : win::SW_SHOW);
      if (state == 1) win::SetWindowText(item, "");
      if (state == 2) win::SetWindowText(item, GetIndString(kWindowMessageList, kCommandState2Text));
    }
  }
  previous_ = state_;
  state_ = state;
}

std::int32_t ReplaceFieldTextAndCommit() {
  const sys::CString text = EditString;
  DisableCurrentField();
  if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
    win::SetWindowText(slot->editHwnd, text);
  }
  ShowCurrentFieldEditor();
  CommitCause = kTabCause;
  CommitFieldEdit(kCommitField);
  CommitCause = 0;
  if (ProgramFailureFlag != 0) return ProgramFailureFlag;
  return CommitFieldEdit(kStartEdit);
}

void TrimTextToWidth(sys::CString* text, const gdi::RECT& rect) {
  std::string s = text->c_str();
  const std::int32_t width = rect.right - rect.left;
  std::int32_t drawn = TextWidth(s.c_str(), false);
  while (drawn >= width && drawn > 0 && s.size() >= 2) {
    s.erase(s.size() - 2, 1);
    drawn = TextWidth(s.c_str(), false);
  }
  while (drawn > 0 && s.size() >= 2 && s[s.size() - 2] == ' ') {
    s.erase(s.size() - 2, 1);
    drawn = TextWidth(s.c_str(), false);
  }
  *text = s.c_str();
}
