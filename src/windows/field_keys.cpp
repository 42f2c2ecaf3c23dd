// Keyboard pre-translation of the table's windows (field_keys.h).
#include "windows/field_keys.h"

#include "core/failure.h"
#include "core/keyboard_events.h"
#include "win/input.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/scrollbars.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/list_scrolling.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr char kTab = '\t';
constexpr char kReturn = '\r';
constexpr char kEscape = 27;
constexpr char kFirstPrintable = ' ';
constexpr std::int32_t kRowBack = 0;
constexpr std::int32_t kRowOn = 1;
constexpr std::int32_t kPageBack = 2;
constexpr std::int32_t kPageOn = 3;

// The window of the table that holds hwnd (itself or an ancestor); -1.
std::int32_t TableWindowOf(win::HWND hwnd) {
  for (win::HWND w = hwnd; w != nullptr; w = win::GetParent(w)) {
    const std::int32_t index = FindWindowByHwnd(w);
    if (index != -1) return index;
  }
  return -1;
}

bool IsPushButton(win::HWND w) {
  if (w == nullptr) return false;
  const win::LRESULT code = win::SendMessage(w, win::WM_GETDLGCODE, 0, 0);
  return (code & (win::DLGC_DEFPUSHBUTTON | win::DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Opens the edit on the focused plain field when it is edited in place
// (clickable, without a companion control of its own) and its edit is not
// open yet.
void StartEditOnFocusedField() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->focusKind != kFocusKindField || slot->focusFieldId <= 0) return;
  if (slot->editFieldId == slot->focusFieldId && win::IsWindowVisible(slot->editHwnd) != 0) return;
  const std::int32_t index = FindFieldIndexById(slot->focusFieldId, CurrentWindow);
  if (!IsFieldUsable(index, CurrentWindow) || !IsFieldClickable(index, CurrentWindow) ||
      HasFieldControl(index, CurrentWindow)) {
    return;
  }
  slot->editFieldId = slot->focusFieldId;
  slot->editHostFieldId = slot->focusFieldId;
  CommitFieldEdit(kStartEdit);
}

// Commits the field in edit and moves the focus by the navigation state;
// a refused value keeps the user in the field.
void Navigate(std::int32_t state) {
  NavigationState = state;
  if (IsEditingInEditControl(CurrentWindow) != 0 && CommitFieldEdit(kCommitField) == 0) {
    NavigationState = kNavigationNone;
    ProgramFailureFlag = 0;
    return;
  }
  MoveFocusToNextField();
  StartEditOnFocusedField();
  NavigationState = kNavigationNone;
  ProgramFailureFlag = 0;
}

// The page keys on a focused list cell scroll its list.
bool ScrollFocusedList(win::UINT key) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->focusKind != kFocusKindListCell || slot->focusFieldId < kGridFirstCellId) return false;
  if (key == win::VK_PRIOR || key == win::VK_NEXT) {
    ScrollListOfCell(key == win::VK_PRIOR ? kPageBack : kPageOn, slot->focusFieldId);
    return true;
  }
  const std::int32_t controlId = (slot->focusFieldId - kGridFirstCellId) / 4001 * 8 + kFirstListControlId;
  win::HWND bar = FocusOrderChild(controlId, CurrentWindow);
  if (bar == nullptr) return false;
  int minimum = 0, maximum = 0;
  win::GetScrollRange(bar, win::SB_CTL, &minimum, &maximum);
  HandleListScrollBar(bar, win::SB_THUMBPOSITION, key == win::VK_HOME ? minimum : maximum);
  return true;
}

bool HandleKeyDown(const win::MSG& msg) {
  AppWindowSlot* slot = CurrentSlot();
  if (PassKeyToController(KeyEvent(msg.message, msg.wParam, msg.lParam)) != 0) return true;
  const bool inEdit = msg.hwnd == slot->editHwnd && slot->editFieldId != 0;
  const bool multiline = inEdit && slot->editLineCount > 1;
  const bool onCellOrRadio =
      slot->focusKind == kFocusKindListCell || IsRadioButton(slot->focusHwnd) != 0;
  const auto key = static_cast<win::UINT>(msg.wParam);
  switch (key) {
    case win::VK_TAB:
      Navigate(win::GetKeyState(win::VK_SHIFT) < 0 ? kNavigationShiftTab : kNavigationTab);
      return true;
    case win::VK_RETURN:
      if (multiline) return false;
      if (!inEdit && IsPushButton(slot->focusHwnd)) {
        ClickControl(slot->focusHwnd);
      } else {
        Navigate(kNavigationEnter);
      }
      return true;
    case win::VK_UP:
    case win::VK_DOWN:
      if (multiline) return false;
      Navigate(key == win::VK_DOWN ? kNavigationForwardArrow : kNavigationBackArrow);
      return true;
    case win::VK_LEFT:
    case win::VK_RIGHT:
      if (inEdit || !onCellOrRadio) return false;
      Navigate(key == win::VK_RIGHT ? kNavigationForwardArrow : kNavigationBackArrow);
      return true;
    case win::VK_PRIOR:
    case win::VK_NEXT:
    case win::VK_HOME:
    case win::VK_END:
      return !inEdit && ScrollFocusedList(key);
    case win::VK_ESCAPE:
      NavigationState = kNavigationNone;
      ClickCancelButton();
      return true;
    default:
      return false;
  }
}

bool HandleChar(const win::MSG& msg) {
  const AppWindowSlot* slot = CurrentSlot();
  const auto ch = static_cast<char>(msg.wParam);
  if (ch == kTab || ch == kEscape) return true;
  if (ch == kReturn) return slot->editLineCount <= 1;
  if (msg.hwnd != slot->editHwnd || static_cast<unsigned char>(ch) < kFirstPrintable) return false;
  if (HandleOperatorKey(KeyEvent(msg.message, msg.wParam, msg.lParam)) != 0) return true;
  if (IsKeyAllowed(static_cast<std::uint8_t>(ch))) return false;
  win::MessageBeep(0);
  return true;
}

// The wheel over a window scrolls its first list by a row per notch.
bool HandleWheel(const win::MSG& msg) {
  const auto delta = static_cast<short>(win::HIWORD(msg.wParam));
  if (delta == 0 || FindListControlIndex(kFirstListControlId, CurrentWindow) < 0) return false;
  BeginScrollTracking(delta < 0 ? kRowOn : kRowBack);
  return true;
}

}  // namespace

bool HandleFieldKey(const win::MSG& msg) {
  if (msg.message != win::WM_KEYDOWN && msg.message != win::WM_CHAR && msg.message != win::WM_MOUSEWHEEL) {
    return false;
  }
  const std::int32_t n = TableWindowOf(msg.hwnd);
  if (n == -1) return false;
  CurrentWindow = n;
  SelectWindowPort(n);
  if (msg.message == win::WM_MOUSEWHEEL) return HandleWheel(msg);
  return msg.message == win::WM_KEYDOWN ? HandleKeyDown(msg) : HandleChar(msg);
}
