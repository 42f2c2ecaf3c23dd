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
#include "core/fatal.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "gfx/gdi.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_routing.h"
#include "windows/window_table.h"
#include "picture_folder.h"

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

// Pumps as the program's main loop does: every message is first offered to
// the windows' key pre-translation.
inline void PumpAsMainLoop() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

// Where pictures go: ZORV_SCREENSHOTS, else this run's own picture folder.
inline std::string PicturePath(const char* name) { return PictureFile(name); }

// Drives the open window of one kind as a person would, headless: a click
// lands in the middle of a field or control, typing replaces a field's text,
// and the program's events are settled after each.
struct KindWindowDriver {
  std::int32_t kind;

  std::int32_t Slot() const { return FindWindowSlot(kind); }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      Pump();
      ProcessAppEvents();
    }
  }
  static void ClickAt(win::RECT r) {
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  }
  void ClickField(std::int32_t id) const {
    win::RECT r = GetFieldRectById(id, Slot());
    ClientRectToScreen(AppWindows[Slot()].hwnd, &r);
    ClickAt(r);
  }
  void ClickButton(std::int32_t id) const {
    win::RECT r{};
    win::GetWindowRect(FindChildWindowById(id, Slot()), &r);
    ClickAt(r);
  }
  // Clicks into the field and replaces its text; the next click commits it.
  void Type(std::int32_t field, const char* text) const {
    ClickField(field);
    win::headless::PressKey(win::VK_END);
    for (int i = 0; i < 24; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    Settle();
  }
  void Picture(const char* name) const {
    Settle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Slot()].hwnd, PicturePath(name).c_str()));
  }
};

// The windows of kinds over a company file the caller's fixture holds: a
// headless display with the default fonts and colours, an empty window
// table and registry with the kinds registerKinds enters, the dialog
// manager and a frame; CloseKindWindows takes it all down again.
inline void OpenKindWindows(void (*registerKinds)()) {
  win::headless::Reset();
  SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
  InitStandardColours();
  ResetWindowTable();
  ClearFieldLinkIndex();
  WindowProcRegistry_Destruct();
  registerKinds();
  WindowProcRegistry_Construct();
  InstallDialogManager();
  MakeFrame();
  ClearAppEventQueues();
}

inline void CloseKindWindows() {
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  WindowProcRegistry_Destruct();
  ClearKindProcRegistrations();
  ClearControllerClasses();
  ClearFieldLinkIndex();
  ClearAppEventQueues();
  SetPort(nullptr);
  DisposeAllPortRecords();
  DisposeStandardFonts();
  FrameWindow = nullptr;
  MdiClientWindow = nullptr;
  win::headless::Reset();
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
    ExtraPaint() = nullptr;
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    CloseResourceFiles();
  }
};

}  // namespace window_test
