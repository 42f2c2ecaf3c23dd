// The content windows' procedure.
#include "shell/app_window_proc.h"

#include <cstring>
#include <strings.h>

#include "core/failure.h"
#include "core/toolbox_windows.h"
#include "gfx/gdi.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/mdi.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "objects/context_menus.h"
#include "shell/window_painting.h"
#include "windows/field_editing.h"
#include "windows/list_scrolling.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kProgressButtonId = 0x8000000;

win::LRESULT DefaultHandling(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  char cls[32] = {};
  win::GetClassName(hwnd, cls, sizeof cls);
  if (std::strcmp(cls, kChildWindowClass) == 0) return win::DefMDIChildProc(hwnd, message, wParam, lParam);
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// A notification from one of the window's controls: a push button's click
// goes to the kind's push-button procedure, a choice or a check to its own.
void ControlCommand(std::int32_t index, win::WPARAM wParam, win::LPARAM lParam) {
  win::HWND control = reinterpret_cast<win::HWND>(lParam);
  const std::int32_t id = win::GetDlgCtrlID(control);
  if (id == kProgressButtonId) return;
  CurrentWindow = index;
  const win::LRESULT code = win::SendMessage(control, win::WM_GETDLGCODE, 0, 0);
  if ((code & (win::DLGC_DEFPUSHBUTTON | win::DLGC_UNDEFPUSHBUTTON)) != 0 && win::HIWORD(wParam) == win::BN_CLICKED) {
    ClickControl(control);
    return;
  }
  const std::int32_t kind = AppWindows[index].kind;
  char cls[16] = {};
  win::GetClassName(control, cls, sizeof cls);
  if (strcasecmp(cls, "ComboBox") == 0) {
    if (win::HIWORD(wParam) == win::CBN_SELCHANGE) DispatchKindTable6(id, kind);
  } else if (strcasecmp(cls, "BUTTON") == 0) {
    const auto type = static_cast<win::DWORD>(win::GetWindowLongPtr(control, win::GWL_STYLE)) & win::BS_TYPEMASK;
    if (type == win::BS_CHECKBOX || type == win::BS_RADIOBUTTON) DispatchKindTable3(control, kind);
  }
}

}  // namespace

bool IgnoresCloseMessage(std::int32_t kind) {
  switch (kind) {
    case 66: case 67: case 69: case 97: case 138: return true;
    default: return false;
  }
}

win::LRESULT AppWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (index < 0) return DefaultHandling(hwnd, message, wParam, lParam);
  switch (message) {
    case win::WM_CLOSE:
      if (!IgnoresCloseMessage(AppWindows[index].kind)) CloseAppWindow(hwnd);
      return 0;
    case win::WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == win::SC_CLOSE && index == 0) {
        win::MessageBeep(0);
        return 0;
      }
      break;
    case win::WM_ERASEBKGND:
    case win::WM_CANCELMODE:
      return 1;
    case win::WM_SETFOCUS:
      if (AppWindows[index].focusHwnd != nullptr && AppWindows[index].focusHwnd != hwnd) {
        win::SetFocus(AppWindows[index].focusHwnd);
      }
      return 0;
    case win::WM_PAINT:
      PaintAppWindow(index);
      return 0;
    case win::WM_COMMAND:
      if (lParam != 0) ControlCommand(index, wParam, lParam);
      break;
    case win::WM_LBUTTONDOWN:
      CurrentWindow = index;
      LastMousePosition = {static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam))};
      HandleFieldClick();
      return 0;
    case win::WM_RBUTTONDOWN:  // also posted for the Apps key and Shift+F10
      CurrentWindow = index;
      ShowContextMenu();
      return 0;
    case win::WM_MOUSEMOVE:
      TrackHotField(index, {static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam))});
      break;
    case win::WM_VSCROLL:
      if (lParam == 0) break;
      CurrentWindow = index;
      HandleListScrollBar(reinterpret_cast<win::HWND>(lParam), win::LOWORD(wParam), win::HIWORD(wParam));
      return 0;
    default:
      break;
  }
  return DefaultHandling(hwnd, message, wParam, lParam);
}
