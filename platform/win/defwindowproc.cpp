// The default handling of messages.
#include <algorithm>
#include <cstring>

#include "gfx/gdi.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/menusInt.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "win/backend.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

LRESULT SetText(HWND hwnd, LPCSTR text) {
  Window* w = FindWindow(hwnd);
  w->text = text != nullptr ? text : "";
  w->ncDirty = true;
  if (w->parent == nullptr) GetBackend().WindowChanged(w);
  return TRUE;
}

LRESULT GetText(HWND hwnd, WPARAM size, LPSTR buffer) {
  Window* w = FindWindow(hwnd);
  if (buffer == nullptr || size == 0) return 0;
  size_t n = std::min(w->text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, w->text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

// The wheel goes to the focus first; when neither it nor its parents took
// it, the scrollable control of the window under the pointer scrolls (a
// list beside a focused field). Once only: what that control passes on is
// not sent round again.
LRESULT WheelToScrollableUnderPointer(HWND top, WPARAM wParam, LPARAM lParam) {
  static bool forwarding = false;
  if (forwarding) return 0;
  const POINT screen{static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                     static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
  HWND under = WindowFromPoint(screen);
  if (under == nullptr || under == top || !IsChild(top, under)) return 0;
  if ((GetWindowLong(under, GWL_STYLE) & WS_VSCROLL) == 0 || !IsWindowEnabled(under)) return 0;
  forwarding = true;
  const LRESULT result = SendMessage(under, WM_MOUSEWHEEL, wParam, lParam);
  forwarding = false;
  return result;
}

// A class brush of 1..25 names the system colour one below it.
HBRUSH BackgroundBrush(const Window* w) {
  auto value = reinterpret_cast<std::uintptr_t>(w->cls->info.hbrBackground);
  if (value != 0 && value <= static_cast<std::uintptr_t>(kSystemColourCount)) {
    return GetSysColorBrush(static_cast<int>(value - 1));
  }
  return w->cls->info.hbrBackground;
}

LRESULT EraseBackground(HWND hwnd, HDC dc) {
  Window* w = FindWindow(hwnd);
  HBRUSH brush = BackgroundBrush(w);
  if (brush == nullptr) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  gdi::FillRect(dc, &client, brush);
  return 1;
}

LRESULT SysCommand(HWND hwnd, WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    default: break;
  }
  return 0;
}

LRESULT CtlColor(UINT message, HDC dc) {
  int background = (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) ? COLOR_WINDOW : COLOR_BTNFACE;
  gdi::SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  gdi::SetBkColor(dc, GetSysColor(background));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

// The window an activated top-level window gives the keyboard to: the
// control that had it when the window was last left (the display takes
// the whole program's activation away and back, and a window closing in
// front hands it back), while that control can still take it; else the
// window itself.
HWND FocusOnActivation(const Window* w) {
  HWND focus = GetState().focus;
  if (focus != nullptr && focus != w->hwnd && IsDescendant(w->hwnd, focus)) return focus;
  HWND back = w->lastFocus;
  if (back != nullptr && back != w->hwnd && FindLiveWindow(back) != nullptr && IsDescendant(w->hwnd, back) &&
      IsWindowVisible(back) && IsWindowEnabled(back)) {
    return back;
  }
  return w->hwnd;
}

}  // namespace
}  // namespace win::internal

namespace win {

using namespace internal;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_SETTEXT:
      return SetText(hwnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
      return GetText(hwnd, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETREDRAW:
      w->redraw = wParam != 0;
      return 0;
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && (w->style & WS_MINIMIZE) == 0) SetFocus(FocusOnActivation(w));
      return 0;
    case WM_SETCURSOR:
      if (w->parent != nullptr && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (LOWORD(static_cast<std::uintptr_t>(lParam)) == 1 && reinterpret_cast<HWND>(wParam) == hwnd) {
        ApplyClassCursor(hwnd);
        return TRUE;
      }
      return FALSE;
    case WM_MOUSEWHEEL:
      if (w->parent != nullptr) return SendMessage(w->parent, message, wParam, lParam);
      return WheelToScrollableUnderPointer(hwnd, wParam, lParam);
    case WM_CONTEXTMENU:
      return w->parent != nullptr ? SendMessage(w->parent, message, wParam, lParam) : 0;
    case WM_SYSCOMMAND:
      return SysCommand(hwnd, wParam);
    case WM_SYSKEYDOWN:
      // Alt+F4 closes; F4 alone comes here too while no window has the
      // keyboard focus, and closes nothing.
      if (wParam == VK_F4 && GetKeyState(VK_MENU) < 0) PostMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      MenuBarKeyMessage(hwnd, message, wParam);
      return 0;
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      MenuBarKeyMessage(hwnd, message, wParam);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return CtlColor(message, reinterpret_cast<HDC>(wParam));
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_MOUSEACTIVATE:
      return 1;
    default:
      return 0;
  }
}

}  // namespace win
