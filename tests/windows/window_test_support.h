// The window manager's test fixture: the built resource files, a frame with
// its MDI client and the two window classes, an empty window table and a
// fresh procedure registry. Alerts are recorded and answered by the
// recorder unless a test lets them run through the dialog manager.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bin_folder.h"
#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/keyboard_events.h"
#include "core/fatal.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "gfx/gdi.h"
#include "win/headless.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/dialog_manager.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace window_test {

constexpr std::int32_t kTestWindow = 9990;
constexpr std::int32_t kTestCombinedWindow = 9991;
constexpr std::int32_t kTestBrokenWindow = 9992;
constexpr std::int32_t kTestTips = 9993;
// A kind with no procedures and no class.
constexpr std::int32_t kTestKind = 29;

inline std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
inline std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return 1;
}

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

// Paints the window's layout on WM_PAINT, then the kind's own drawing
// (table 2) on the window's port; false for any other message.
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
  win::EndPaint(hwnd, &ps);
  return true;
}

// What the shell's window procedure does with clicks in a window of the
// table: a button's command goes to the kind's push-button procedure
// (table 3), a click on a field to its field-hit procedure (table 6).
inline bool RouteClicksToKind(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (index == -1 || !WindowProcRegistryExists()) return false;
  if (message == win::WM_COMMAND && lParam != 0) {
    CurrentWindow = index;
    DispatchKindTable3(reinterpret_cast<win::HWND>(lParam), AppWindows[index].kind);
    return true;
  }
  if (message != win::WM_LBUTTONDOWN) return false;
  const int x = static_cast<std::int16_t>(lParam & 0xFFFF), y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
  const AppWindowSlot& slot = AppWindows[index];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const win::RECT& r = slot.fields[i].rect;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom && (slot.fields[i].flags & kFieldClickable) != 0) {
      CurrentWindow = index;
      DispatchKindTable6(slot.fields[i].id, slot.kind);
      return true;
    }
  }
  (void)wParam;
  return false;
}

inline win::LRESULT ChildProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (PaintLayoutOnPaint(hwnd, message)) return 0;
  if (RouteClicksToKind(hwnd, message, wParam, lParam)) return 0;
  return win::DefMDIChildProc(hwnd, message, wParam, lParam);
}

inline win::LRESULT DialogProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (PaintLayoutOnPaint(hwnd, message)) return 0;
  if (RouteClicksToKind(hwnd, message, wParam, lParam)) return 0;
  return win::DefWindowProc(hwnd, message, wParam, lParam);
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

inline win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN, 0, 0, 0, 0,
                                        hwnd, nullptr, nullptr, &ccs);
    win::ShowWindow(MdiClientWindow, win::SW_SHOW);
    return 0;
  }
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

// Registers the classes and makes the frame and client (headless or on a
// display alike).
inline void MakeFrame() {
  win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS childClass{0,       ChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                           nullptr, nullptr,   kChildWindowClass};
  win::WNDCLASS dialogClass{0,       DialogProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                            nullptr, nullptr,    kDialogWindowClass};
  win::RegisterClass(&frameClass);
  win::RegisterClass(&childClass);
  win::RegisterClass(&dialogClass);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, 0, 0,
                                  900, 640, nullptr, nullptr, nullptr, nullptr);
  win::ShowWindow(FrameWindow, win::SW_SHOW);
}

inline void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    if (PassKeyToWindowController(msg)) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

// Where pictures go: ZORV_SCREENSHOTS, else the temporary folder.
inline std::string PicturePath(const char* name) {
  const char* dir = std::getenv("ZORV_SCREENSHOTS");
  std::string folder = dir != nullptr ? dir : ::testing::TempDir();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
    ResetWindowTable();
    ClearFieldLinkIndex();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    MakeFrame();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    SetAlertResponder(nullptr);
    SetModalAlertRunner(nullptr);
    SetFatalDialogHook(nullptr);
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    CloseResourceFiles();
  }
};

}  // namespace window_test
