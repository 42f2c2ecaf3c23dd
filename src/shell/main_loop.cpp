// The main loop and the keyboard pre-translation.
#include "shell/main_loop.h"

#include <strings.h>

#include <cctype>

#include "core/failure.h"
#include "core/quit_flag.h"
#include "core/toolbox_windows.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "shell/about_window.h"
#include "shell/sign_on_window.h"
#include "win/accelerators.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/mdi.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/menu_bar.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

std::uint8_t LastKey = 0;
std::int32_t PendingNavigationAction = kNavNone;

namespace {

constexpr std::int32_t kSwallow = 0;
constexpr std::int32_t kOfferToDialog = 1;
constexpr std::int32_t kDispatch = 2;
constexpr std::int32_t kTabProcTable = 14;

bool KeyDown(int vk) { return (win::GetKeyState(vk) & 0x8000) != 0; }

// The window's style word: 1 and 5 are dialog-style windows.
bool IsDialogStyleWord(const AppWindowSlot& slot) { return IsDialogStyleWindow(slot.hwnd); }

void PressDefaultButton(const AppWindowSlot& slot) {
  if (slot.defaultButton != nullptr && win::IsWindowEnabled(slot.defaultButton)) {
    win::SendMessage(slot.defaultButton, win::BM_CLICK, 0, 0);
  }
}

// Tab, Shift+Tab and Enter moving on: the edit is committed and the next
// field opened, or the kind's Tab procedure moves the focus.
void MoveToNextField(const AppWindowSlot& slot) {
  if (slot.editFieldId != 0 && win::GetFocus() == slot.editHwnd) {
    if (CommitFieldEdit(0) == 0 && ProgramFailureFlag == 0) CommitFieldEdit(1);
  } else if (ProgramFailureFlag == 0 && KindHasTableEntry(kTabProcTable, slot.kind)) {
    DispatchKindTable14(slot.kind);
  }
}

// Posts a right click at the centre of the key window to its program window.
void PostContextClick(win::HWND window, win::HWND keyWindow) {
  win::RECT r{};
  win::GetWindowRect(keyWindow, &r);
  win::POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  win::ScreenToClient(window, &centre);
  win::PostMessage(window, win::WM_RBUTTONDOWN, 0, static_cast<win::LPARAM>(win::MAKELONG(static_cast<win::WORD>(centre.x), static_cast<win::WORD>(centre.y))));
}

// A typed character on the shared edit control: refused (with a beep) when
// the field's filter does not allow it, even upper-cased, or when the text
// is at its maximum length with nothing selected.
std::int32_t FilterCharacter(win::MSG* msg, const AppWindowSlot& slot) {
  auto ch = static_cast<std::uint8_t>(msg->wParam);
  if (ch == 8) return kDispatch;
  if (!IsKeyAllowed(ch)) {
    ch = static_cast<std::uint8_t>(std::toupper(ch));
    msg->wParam = ch;
    if (!IsKeyAllowed(ch)) {
      win::MessageBeep(win::MB_ICONEXCLAMATION);
      LastKey = 0;
      return kSwallow;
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
    return kSwallow;
  }
  return kDispatch;
}

}  // namespace

std::int32_t HandleFieldKey(win::HWND keyWindow, win::WPARAM key, bool down) {
  if (!down) return kDispatch;
  const std::int32_t index = FindWindowByHwnd(win::GetParent(keyWindow));
  if (index < 0) return kDispatch;
  CurrentWindow = index;
  const AppWindowSlot& slot = AppWindows[index];
  const bool ctrl = KeyDown(win::VK_CONTROL);
  PendingNavigationAction = kNavNone;
  std::int32_t result = kDispatch;
  switch (key) {
    case win::VK_APPS:
      PostContextClick(slot.hwnd, keyWindow);
      result = kSwallow;
      break;
    case win::VK_ESCAPE:
      if (slot.cancelButton != nullptr) {
        win::SendMessage(slot.cancelButton, win::BM_CLICK, 0, 0);
      } else if (slot.kind != 0 && slot.kind != 58 && slot.kind != 59) {
        PostAppEvent(kCloseKindQueue, slot.kind);
      }
      LastKey = 0;
      result = kSwallow;
      break;
    case win::VK_RETURN:
      if (keyWindow == slot.editHwnd && slot.editLineCount > 1 &&
          (GetPreferenceFlag(kEnterPressesDefaultPreference) == 0 || ctrl)) {
        break;
      }
      if (IsDialogStyleWord(slot) || ctrl || GetPreferenceFlag(kEnterPressesDefaultPreference) != 0) {
        PressDefaultButton(slot);
      } else {
        PendingNavigationAction = kNavNextLine;
        MoveToNextField(slot);
      }
      result = kSwallow;
      break;
    case win::VK_TAB:
      PendingNavigationAction = KeyDown(win::VK_SHIFT) ? kNavBackTab : kNavTab;
      MoveToNextField(slot);
      result = kSwallow;
      break;
    default:
      break;
  }
  PendingNavigationAction = kNavNone;
  return result;
}

std::int32_t PreTranslateAppMessage(win::MSG* msg) {
  const win::UINT message = msg->message;
  if (message == win::WM_KEYDOWN || message == win::WM_KEYUP || message == win::WM_CHAR) {
    LastKey = static_cast<std::uint8_t>(msg->wParam & 0xFF);
  }
  if (message == win::WM_KEYUP && msg->wParam == win::VK_F1 && FrameWindow != nullptr) {
    win::SendMessage(FrameWindow, win::WM_COMMAND, kHelpCommand, 0);
  }
  if (MdiClientWindow == nullptr || msg->hwnd == nullptr || !win::IsWindow(msg->hwnd)) return kDispatch;
  win::HWND parent = win::GetParent(msg->hwnd);
  const std::int32_t index = FindWindowByHwnd(parent);
  if (index < 0 || parent != FrontWindow()) return kDispatch;
  const AppWindowSlot& slot = AppWindows[index];
  switch (message) {
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
      return HandleFieldKey(msg->hwnd, msg->wParam, message == win::WM_KEYDOWN);
    case win::WM_CHAR: {
      char cls[26] = {};
      win::GetClassName(msg->hwnd, cls, sizeof cls);
      if (msg->wParam != '\t' && msg->wParam != 27 && strcasecmp(cls, "ComboBox") == 0) {
        LastKey = 1;
        return kDispatch;
      }
      CurrentWindow = index;
      if (msg->hwnd == slot.editHwnd) return FilterCharacter(msg, slot);
      if (msg->hwnd == slot.focusHwnd && msg->wParam != ' ') win::MessageBeep(win::MB_ICONEXCLAMATION);
      return kDispatch;
    }
    case win::WM_SYSKEYDOWN:
      if (msg->wParam == win::VK_F10 && KeyDown(win::VK_SHIFT) && msg->hwnd == slot.editHwnd) {
        PostContextClick(slot.hwnd, msg->hwnd);
        LastKey = 0;
        return kSwallow;
      }
      return kOfferToDialog;
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
      if (msg->hwnd == slot.editHwnd) {
        win::POINT p{static_cast<std::int16_t>(win::LOWORD(msg->lParam)), static_cast<std::int16_t>(win::HIWORD(msg->lParam))};
        win::ClientToScreen(msg->hwnd, &p);
        win::ScreenToClient(slot.hwnd, &p);
        win::PostMessage(slot.hwnd, message, msg->wParam, static_cast<win::LPARAM>(win::MAKELONG(static_cast<win::WORD>(p.x), static_cast<win::WORD>(p.y))));
        LastKey = 0;
        return kSwallow;
      }
      return kOfferToDialog;
    default:
      return kOfferToDialog;
  }
}

int RunMainLoop() {
  win::MSG msg{};
  while (QuitFlag == 0) {
    const std::int32_t current = CurrentWindow;
    PreProcessMultiUserEvents();
    ProgramFailureFlag = 0;
    ProcessAppEvents();
    if (QuitFlag != 0) break;
    if (current >= 0 && current < WindowCount) CurrentWindow = current;
    if (win::GetMessage(&msg, nullptr, 0, 0) <= 0) break;
    if (MdiClientWindow != nullptr && win::TranslateMDISysAccel(MdiClientWindow, &msg)) continue;
    if (FrameWindow != nullptr && win::TranslateAccelerator(FrameWindow, ProgramAccelerators, &msg) != 0) continue;
    if (SignOnWindowHandle() != nullptr && win::IsDialogMessage(SignOnWindowHandle(), &msg)) continue;
    const std::int32_t result = PreTranslateAppMessage(&msg);
    if (result == kSwallow) continue;
    if (result == kOfferToDialog) {
      win::HWND front = FrontWindow();
      const bool focusInside = FindWindowByHwnd(front) >= 0 && win::GetFocus() != nullptr && win::GetFocus() != front;
      if (focusInside && win::IsDialogMessage(front, &msg)) {
        LastKey = 0;
        continue;
      }
      LastKey = 1;
    }
    win::TranslateMessage(&msg);
    if (msg.message == win::WM_CHAR && msg.wParam == '\t') msg.hwnd = win::GetParent(msg.hwnd);
    win::DispatchMessage(&msg);
  }
  // The frame's close posts the quit message with the exit code; take it
  // when the quit flag ended the loop first.
  win::MSG quit{};
  if (win::PeekMessage(&quit, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE)) return static_cast<int>(quit.wParam);
  return static_cast<int>(msg.wParam);
}
