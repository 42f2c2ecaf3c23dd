// Keyboard pre-translation of the table's windows (field_keys.h).
#include "windows/field_keys.h"

#include <strings.h>

#include <cctype>

#include "core/failure.h"
#include "core/keyboard_events.h"
#include "core/toolbox_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/rects.h"
#include "win/scrollbars.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/list_navigation.h"
#include "windows/list_scrolling.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

std::uint8_t LastKey = 0;

namespace {

constexpr char kBackspace = 8;
constexpr char kTab = '\t';
constexpr char kReturn = '\r';
constexpr char kEscape = 27;
constexpr char kFirstPrintable = ' ';
constexpr std::int32_t kRowBack = 0;
constexpr std::int32_t kRowOn = 1;
constexpr std::int32_t kPageBack = 2;
constexpr std::int32_t kPageOn = 3;
constexpr std::int32_t kSidewaysListType = 2;
constexpr win::WPARAM kHelpCommand = 20103;
// Kinds that Escape never closes: the command centre and the welcome windows.
constexpr std::int32_t kCommandCentreKind = 0;
constexpr std::int32_t kWelcomeKind = 58;
constexpr std::int32_t kWelcomeOtherKind = 59;

std::int32_t (*preferenceFlag)(std::int16_t) = nullptr;

bool PreferenceOn(std::int16_t number) { return preferenceFlag != nullptr && preferenceFlag(number) != 0; }

bool KeyDown(int vk) { return (win::GetKeyState(vk) & 0x8000) != 0; }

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

// The window's default button, or the focused push button that shows the
// default look.
void PressDefaultButton(const AppWindowSlot& slot) {
  win::HWND button = slot.defaultButton;
  if (button == nullptr && slot.focusHwnd != nullptr &&
      (win::SendMessage(slot.focusHwnd, win::WM_GETDLGCODE, 0, 0) & win::DLGC_DEFPUSHBUTTON) != 0) {
    button = slot.focusHwnd;
  }
  if (button != nullptr) ClickControl(button);
}

// Posts a right click at the centre of the key window to its table window.
void PostContextClick(win::HWND window, win::HWND keyWindow, win::WPARAM wParam) {
  win::RECT r{};
  win::GetWindowRect(keyWindow, &r);
  win::POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  win::ScreenToClient(window, &centre);
  win::PostMessage(window, win::WM_RBUTTONDOWN, wParam,
                   static_cast<win::LPARAM>(win::MAKELONG(static_cast<win::WORD>(centre.x), static_cast<win::WORD>(centre.y))));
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
// a refused value keeps the user in the field. A kind whose end of edit
// already moved the focus (a controller's Tab) is not moved again.
void Navigate(std::int32_t state) {
  NavigationState = state;
  const std::int32_t moves = FocusMoveCount;
  if (IsEditingInEditControl(CurrentWindow) != 0 && CommitFieldEdit(kCommitField) == 0) {
    NavigationState = kNavigationNone;
    ProgramFailureFlag = 0;
    return;
  }
  if (FocusMoveCount == moves) MoveFocusToNextField();
  SyncCurrentListRecord(CurrentWindow);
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
    SyncCurrentListRecord(CurrentWindow);
    return true;
  }
  const std::int32_t controlId = (slot->focusFieldId - kGridFirstCellId) / 4001 * 8 + kFirstListControlId;
  win::HWND bar = FocusOrderChild(controlId, CurrentWindow);
  if (bar == nullptr) return false;
  int minimum = 0, maximum = 0;
  win::GetScrollRange(bar, win::SB_CTL, &minimum, &maximum);
  HandleListScrollBar(bar, win::SB_THUMBPOSITION, key == win::VK_HOME ? minimum : maximum);
  SyncCurrentListRecord(CurrentWindow);
  return true;
}

void HandleEscape(const AppWindowSlot& slot) {
  NavigationState = kNavigationNone;
  if (slot.cancelButton != nullptr) {
    ClickCancelButton();
  } else if (slot.kind != kCommandCentreKind && slot.kind != kWelcomeKind && slot.kind != kWelcomeOtherKind) {
    PostAppEvent(kCloseKindQueue, slot.kind);
  }
  LastKey = 0;
}

// Enter: the line break of a field of several lines, the default button of
// a dialog-style window (or with Ctrl, or by preference), else moving on.
std::int32_t HandleEnter(const AppWindowSlot& slot, bool inEdit, bool multiline) {
  const bool ctrl = KeyDown(win::VK_CONTROL);
  const bool pressesDefault = PreferenceOn(kEnterPressesDefaultPreference);
  if (multiline && (!pressesDefault || ctrl)) return kKeyDispatch;
  if (IsDialogStyleWindow(slot.hwnd) || ctrl || pressesDefault) {
    PressDefaultButton(slot);
    LastKey = 0;
  } else if (!inEdit && IsPushButton(slot.focusHwnd)) {
    ClickControl(slot.focusHwnd);
  } else {
    Navigate(kNavigationEnter);
  }
  return kKeySwallow;
}

std::int32_t HandleKeyDown(win::HWND keyWindow, win::UINT key, win::LPARAM lParam) {
  const AppWindowSlot& slot = AppWindows[CurrentWindow];
  const KeyEvent event(win::WM_KEYDOWN, key, lParam);
  if (PassKeyToController(event) != 0 || DropFocusedPopupField(event) != 0) return kKeySwallow;
  const bool inEdit = keyWindow == slot.editHwnd && slot.editFieldId != 0;
  const bool multiline = inEdit && slot.editLineCount > 1;
  const bool onCellOrRadio = slot.focusKind == kFocusKindListCell || IsRadioButton(slot.focusHwnd) != 0;
  switch (key) {
    case win::VK_APPS:
      PostContextClick(slot.hwnd, keyWindow, 0);
      return kKeySwallow;
    case win::VK_ESCAPE:
      HandleEscape(slot);
      return kKeySwallow;
    case win::VK_RETURN:
      return HandleEnter(slot, inEdit, multiline);
    case win::VK_TAB:
      Navigate(KeyDown(win::VK_SHIFT) ? kNavigationShiftTab : kNavigationTab);
      return kKeySwallow;
    case win::VK_UP:
    case win::VK_DOWN:
      if (multiline) return kKeyDispatch;
      Navigate(key == win::VK_DOWN ? kNavigationForwardArrow : kNavigationBackArrow);
      return kKeySwallow;
    case win::VK_LEFT:
    case win::VK_RIGHT:
      if (inEdit || !onCellOrRadio) return kKeyDispatch;
      Navigate(key == win::VK_RIGHT ? kNavigationForwardArrow : kNavigationBackArrow);
      return kKeySwallow;
    case win::VK_PRIOR:
    case win::VK_NEXT:
    case win::VK_HOME:
    case win::VK_END:
      return !inEdit && ScrollFocusedList(key) ? kKeySwallow : kKeyDispatch;
    default:
      return kKeyDispatch;
  }
}

// A typed character on the shared edit control: refused (with a beep) when
// the field's filter does not allow it, even upper-cased, or when the text
// is at its maximum length with nothing selected.
std::int32_t FilterCharacter(win::MSG* msg, const AppWindowSlot& slot) {
  auto ch = static_cast<std::uint8_t>(msg->wParam);
  if (!IsKeyAllowed(ch)) {
    ch = static_cast<std::uint8_t>(std::toupper(ch));
    msg->wParam = ch;
    if (!IsKeyAllowed(ch)) {
      win::MessageBeep(win::MB_ICONEXCLAMATION);
      LastKey = 0;
      return kKeySwallow;
    }
  }
  win::DWORD start = 0;
  win::DWORD end = 0;
  win::SendMessage(slot.editHwnd, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                   reinterpret_cast<win::LPARAM>(&end));
  const auto length = static_cast<std::int32_t>(win::SendMessage(slot.editHwnd, win::WM_GETTEXTLENGTH, 0, 0));
  if (slot.editMaxLength > 0 && length >= slot.editMaxLength && start == end) {
    win::MessageBeep(win::MB_ICONEXCLAMATION);
    LastKey = 0;
    return kKeySwallow;
  }
  return kKeyDispatch;
}

std::int32_t HandleChar(win::MSG* msg) {
  const AppWindowSlot& slot = AppWindows[CurrentWindow];
  const auto ch = static_cast<char>(msg->wParam);
  // Their key-down did the work.
  if (ch == kTab || ch == kEscape) return kKeySwallow;
  if (ch == kReturn) return slot.editLineCount <= 1 ? kKeySwallow : kKeyDispatch;
  const KeyEvent event(msg->message, msg->wParam, msg->lParam);
  if (msg->hwnd == slot.editHwnd && static_cast<unsigned char>(ch) >= kFirstPrintable &&
      HandleOperatorKey(event) != 0) {
    return kKeySwallow;
  }
  if (PassKeyToController(event) != 0) return kKeySwallow;
  char cls[26] = {};
  win::GetClassName(msg->hwnd, cls, sizeof cls);
  if (strcasecmp(cls, "ComboBox") == 0) {
    LastKey = 1;
    return kKeyDispatch;
  }
  if (msg->hwnd == slot.editHwnd) {
    return ch == kBackspace || static_cast<unsigned char>(ch) < kFirstPrintable ? kKeyDispatch
                                                                                : FilterCharacter(msg, slot);
  }
  if (msg->hwnd == slot.focusHwnd && ch != ' ') win::MessageBeep(win::MB_ICONEXCLAMATION);
  return kKeyDispatch;
}

// The scroll bar of the current window's list (other than its first) under
// the screen point, when that bar shows; null otherwise.
win::HWND ScrollBarOfListAt(win::POINT point) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return nullptr;
  win::ScreenToClient(slot->hwnd, &point);
  for (std::int32_t i = 0; i < slot->controlCount; ++i) {
    const std::int32_t id = slot->controls[i].id & ~kControlIdBase;
    if (id == kFirstListControlId || (id - kFirstListControlId) % 8 != 0) continue;
    if (!win::PtInRect(&slot->controls[i].rect, point)) continue;
    win::HWND bar = FindChildWindowById(kControlIdBase + id, CurrentWindow);
    if (bar != nullptr && win::IsWindowVisible(bar)) return bar;
  }
  return nullptr;
}

// The scroll bar of the current window's first sideways list (a list
// control whose number leaves 2 when divided by 8), when it shows; null
// otherwise.
win::HWND SidewaysScrollBar() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return nullptr;
  for (std::int32_t i = 0; i < slot->controlCount; ++i) {
    const std::int32_t id = slot->controls[i].id & ~kControlIdBase;
    if (id % 8 != kSidewaysListType) continue;
    win::HWND bar = FindChildWindowById(kControlIdBase + id, CurrentWindow);
    if (bar != nullptr && win::IsWindowVisible(bar)) return bar;
  }
  return nullptr;
}

// The wheel scrolls the list under the pointer, else the window's first
// list, by a row per notch; with Shift it scrolls the window's sideways
// list by a column per notch, when it has one.
std::int32_t HandleWheel(const win::MSG& msg) {
  const auto delta = static_cast<short>(win::HIWORD(msg.wParam));
  if (delta == 0) return kKeyOfferToDialog;
  const bool shift = (win::LOWORD(msg.wParam) & win::MK_SHIFT) != 0 || KeyDown(win::VK_SHIFT);
  if (win::HWND sideways = shift ? SidewaysScrollBar() : nullptr) {
    HandleListScrollBar(sideways, delta < 0 ? win::SB_LINEDOWN : win::SB_LINEUP, 0);
    return kKeySwallow;
  }
  const win::POINT at{static_cast<std::int16_t>(win::LOWORD(msg.lParam)),
                      static_cast<std::int16_t>(win::HIWORD(msg.lParam))};
  if (win::HWND bar = ScrollBarOfListAt(at)) {
    HandleListScrollBar(bar, delta < 0 ? win::SB_LINEDOWN : win::SB_LINEUP, 0);
    return kKeySwallow;
  }
  if (FindListControlIndex(kFirstListControlId, CurrentWindow) < 0) return kKeyOfferToDialog;
  BeginScrollTracking(delta < 0 ? kRowOn : kRowBack);
  return kKeySwallow;
}

// Right clicks on the shared edit control go to the window under it.
std::int32_t RepostRightClick(const win::MSG& msg, const AppWindowSlot& slot) {
  win::POINT p{static_cast<std::int16_t>(win::LOWORD(msg.lParam)), static_cast<std::int16_t>(win::HIWORD(msg.lParam))};
  win::ClientToScreen(msg.hwnd, &p);
  win::ScreenToClient(slot.hwnd, &p);
  win::PostMessage(slot.hwnd, msg.message, msg.wParam,
                   static_cast<win::LPARAM>(win::MAKELONG(static_cast<win::WORD>(p.x), static_cast<win::WORD>(p.y))));
  LastKey = 0;
  return kKeySwallow;
}

// Makes the table window that holds hwnd current, when it is the front
// window; -1 otherwise.
std::int32_t SelectFrontTableWindow(win::HWND hwnd) {
  const std::int32_t index = TableWindowOf(hwnd);
  if (index < 0 || AppWindows[index].hwnd != FrontWindow()) return -1;
  CurrentWindow = index;
  SelectWindowPort(index);
  return index;
}

}  // namespace

void SetKeyPreferenceReader(std::int32_t (*readFlag)(std::int16_t number)) { preferenceFlag = readFlag; }

std::int32_t HandleFieldKey(win::HWND keyWindow, win::WPARAM key, bool down, std::int16_t repeat,
                            std::uint16_t keyFlags) {
  if (!down) return kKeyDispatch;
  if (SelectFrontTableWindow(keyWindow) < 0) return kKeyDispatch;
  const auto lParam = static_cast<win::LPARAM>(win::MAKELONG(static_cast<win::WORD>(repeat), keyFlags));
  return HandleKeyDown(keyWindow, static_cast<win::UINT>(key), lParam);
}

std::int32_t PreTranslateAppMessage(win::MSG* msg) {
  const win::UINT message = msg->message;
  if (message == win::WM_KEYDOWN || message == win::WM_KEYUP || message == win::WM_CHAR) {
    LastKey = static_cast<std::uint8_t>(msg->wParam & 0xFF);
  }
  if (message == win::WM_KEYUP && msg->wParam == win::VK_F1 && FrameWindow != nullptr) {
    win::SendMessage(FrameWindow, win::WM_COMMAND, kHelpCommand, 0);
  }
  if (MdiClientWindow == nullptr || msg->hwnd == nullptr || !win::IsWindow(msg->hwnd)) return kKeyDispatch;
  switch (message) {
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
      return HandleFieldKey(msg->hwnd, msg->wParam, message == win::WM_KEYDOWN,
                            static_cast<std::int16_t>(win::LOWORD(msg->lParam)), win::HIWORD(msg->lParam));
    case win::WM_CHAR:
      return SelectFrontTableWindow(msg->hwnd) < 0 ? kKeyDispatch : HandleChar(msg);
    case win::WM_MOUSEWHEEL:
      return SelectFrontTableWindow(msg->hwnd) < 0 ? kKeyDispatch : HandleWheel(*msg);
    default:
      break;
  }
  // Other messages of the front window's controls may go to dialog handling.
  const std::int32_t n = FindWindowByHwnd(win::GetParent(msg->hwnd));
  if (n < 0 || AppWindows[n].hwnd != FrontWindow()) return kKeyDispatch;
  const AppWindowSlot& slot = AppWindows[n];
  switch (message) {
    case win::WM_SYSKEYDOWN:
      if (msg->wParam != win::VK_F10 || !KeyDown(win::VK_SHIFT) || msg->hwnd != slot.editHwnd) return kKeyOfferToDialog;
      PostContextClick(slot.hwnd, msg->hwnd, msg->wParam);
      LastKey = 0;
      return kKeySwallow;
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
      return msg->hwnd == slot.editHwnd ? RepostRightClick(*msg, slot) : kKeyOfferToDialog;
    default:
      return kKeyOfferToDialog;
  }
}
