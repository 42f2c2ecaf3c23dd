// What the program's window procedures and main loop do with the windows of
// the table, in the small form the window-manager tests and demos need: paint
// a window's layout plainly and then the kind's own drawing (table 2), hand
// button commands (table 3) and field clicks (table 6) to the kind, and offer
// keys to the controller of the window that has them.
#pragma once

#include <cstdint>
#include <functional>

#include "core/drawing_port.h"
#include "core/keyboard_events.h"
#include "core/string_lists.h"
#include "gfx/gdi.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/field_editing.h"
#include "windows/list_scrolling.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace window_test {

// Paints what a window of the table shows, plainly: the field regions, the
// label texts and the list frames, so that a picture shows the layout.
inline void PaintLayout(win::HWND hwnd, gdi::HDC dc) {
  std::int32_t index = FindWindowByHwnd(hwnd);
  if (index == -1) return;
  const AppWindowSlot& slot = AppWindows[index];
  gdi::HBRUSH fill = gdi::CreateSolidBrush(0xF4F4F4);
  gdi::HBRUSH frame = static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::BLACK_BRUSH));
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const FieldEntry& f = slot.fields[i];
    if (f.flags & kFieldFilled) gdi::FillRect(dc, &f.rect, fill);
    if (f.flags & kFieldFramed) gdi::FrameRect(dc, &f.rect, frame);
  }
  for (std::int32_t i = 0; i < slot.controlCount; ++i) gdi::FrameRect(dc, &slot.controls[i].rect, frame);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (std::int32_t i = 0; i < slot.itemCount; ++i) {
    win::RECT r = slot.items[i].rect;
    sys::CString text = GetIndString(slot.labelsResourceId, slot.items[i].id);
    gdi::DrawText(dc, text, -1, &r, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  }
  gdi::DeleteObject(fill);
}

// What a test paints over the layout (field values, list rows); none by default.
inline std::function<void(win::HWND, gdi::HDC)>& ExtraPaint() {
  static std::function<void(win::HWND, gdi::HDC)> paint;
  return paint;
}

// Paints the window's layout on WM_PAINT, then the kind's own drawing
// (table 2) on the window's port and the test's own; false for any other
// message.
inline bool PaintLayoutOnPaint(win::HWND hwnd, win::UINT message) {
  if (message != win::WM_PAINT) return false;
  win::PAINTSTRUCT ps;
  gdi::HDC dc = win::BeginPaint(hwnd, &ps);
  PaintLayout(hwnd, dc);
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (index != -1 && WindowProcRegistryExists()) {
    const std::int32_t saved = CurrentWindow;
    PortKey port = CurrentPortKey();
    CurrentWindow = index;
    SetPort(hwnd);
    SetPortHeldDC(hwnd, dc);
    DispatchKindTable2(AppWindows[index].kind);
    SetPortHeldDC(hwnd, nullptr);
    SetPort(port);
    CurrentWindow = saved;
  }
  if (ExtraPaint()) ExtraPaint()(hwnd, dc);
  win::EndPaint(hwnd, &ps);
  return true;
}

// What the shell's window procedure does with the mouse in a window of the
// table: a move finds the hot field under the mouse, a click outside the
// controls goes to the field under it, a list's scroll bar scrolls its list,
// a push button's click goes to the kind's push-button procedure (table 4)
// and any other button's click to its control procedure (table 3). The
// focus the window itself gets (as it is activated again) goes on to the
// field or control that had it, so typing still reaches the edit.
inline bool RouteClicksToKind(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (index == -1 || !WindowProcRegistryExists()) return false;
  if (message == win::WM_SETFOCUS) {
    win::HWND focus = AppWindows[index].focusHwnd;
    if (focus != nullptr && focus != hwnd && win::IsChild(hwnd, focus)) win::SetFocus(focus);
    return true;
  }
  if (message == win::WM_LBUTTONDOWN) {
    CurrentWindow = index;
    LastMousePosition = {static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam))};
    HandleFieldClick();
    return true;
  }
  if (message == win::WM_MOUSEMOVE) {
    TrackHotField(index, {static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam))});
    return false;
  }
  if (message == win::WM_VSCROLL && lParam != 0) {
    CurrentWindow = index;
    HandleListScrollBar(reinterpret_cast<win::HWND>(lParam), win::LOWORD(wParam), win::HIWORD(wParam));
    return true;
  }
  if (message != win::WM_COMMAND || lParam == 0) return false;
  CurrentWindow = index;
  auto control = reinterpret_cast<win::HWND>(lParam);
  const win::LRESULT code = win::SendMessage(control, win::WM_GETDLGCODE, 0, 0);
  const bool pushButton = (code & (win::DLGC_DEFPUSHBUTTON | win::DLGC_UNDEFPUSHBUTTON)) != 0;
  if (win::HIWORD(wParam) != win::BN_CLICKED) return false;
  if (pushButton) {
    ClickControl(control);
  } else {
    DispatchKindTable3(control, AppWindows[index].kind);
  }
  return true;
}

// The window of the table a window belongs to (itself or an ancestor); -1.
inline std::int32_t TableWindowOf(win::HWND hwnd) {
  for (win::HWND h = hwnd; h != nullptr; h = win::GetParent(h)) {
    const std::int32_t index = FindWindowByHwnd(h);
    if (index != -1) return index;
  }
  return -1;
}

// Offers a key to the controller of the window that has it, as the shell's
// keyboard pre-translation does; true when the controller took it.
inline bool PassKeyToWindowController(const win::MSG& msg) {
  if (msg.message != win::WM_KEYDOWN || !WindowProcRegistryExists()) return false;
  const std::int32_t index = TableWindowOf(msg.hwnd);
  if (index == -1) return false;
  WindowController* controller = GetKindController(AppWindows[index].kind);
  if (controller == nullptr || controller->AcceptsKeys(1) == 0) return false;
  CurrentWindow = index;
  return controller->OnKey(KeyEvent(msg.message, msg.wParam, msg.lParam)) != 0;
}

}  // namespace window_test
