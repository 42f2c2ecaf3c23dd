// A small program that shows the window manager at work: a frame with the
// test window kind opened from its resources, an alert with its icon, a
// question, or a question dialog run as a dialog object (three answers),
// from the built resource files beside it.
//   toolboxdemo [window|alert|question|dialog] [picture.png]
// With a picture name (headless) it writes the frame, or the alert, to a PNG
// and ends; without one it runs on the display until the window is closed.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/alerts.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "gfx/gdi.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/timers.h"
#include "windows/dialog_classes.h"
#include "windows/dialog_manager.h"
#include "windows/procedure_registry.h"
#include "windows/window_opening.h"

namespace {

constexpr std::int32_t kTestWindow = 9990;
constexpr std::int32_t kTestKind = 29;
constexpr std::int32_t kThreeWayQuestionDialog = 679;
const char* picture = nullptr;

// Draws the field regions, list frames and label texts of a window of the
// table plainly, so that its layout shows.
void PaintLayout(win::HWND hwnd, gdi::HDC dc) {
  std::int32_t index = FindWindowByHwnd(hwnd);
  if (index == -1) return;
  const AppWindowSlot& slot = AppWindows[index];
  gdi::HBRUSH fill = gdi::CreateSolidBrush(0xF4F4F4);
  auto frame = static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::BLACK_BRUSH));
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    if (slot.fields[i].flags & kFieldFilled) gdi::FillRect(dc, &slot.fields[i].rect, fill);
    if (slot.fields[i].flags & kFieldFramed) gdi::FrameRect(dc, &slot.fields[i].rect, frame);
  }
  for (std::int32_t i = 0; i < slot.controlCount; ++i) gdi::FrameRect(dc, &slot.controls[i].rect, frame);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (std::int32_t i = 0; i < slot.itemCount; ++i) {
    win::RECT r = slot.items[i].rect;
    gdi::DrawText(dc, GetIndString(slot.labelsResourceId, slot.items[i].id), -1, &r,
                  gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  }
  gdi::DeleteObject(fill);
}

win::LRESULT ChildProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_PAINT) {
    win::PAINTSTRUCT ps;
    gdi::HDC dc = win::BeginPaint(hwnd, &ps);
    PaintLayout(hwnd, dc);
    win::EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == win::WM_CLOSE) {
    DisposeAppWindow(FindWindowByHwnd(hwnd));
    return 0;
  }
  return win::DefMDIChildProc(hwnd, message, wParam, lParam);
}

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VISIBLE,
                                        0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  if (message == win::WM_DESTROY) win::PostQuitMessage(0);
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

// Headless, pictures the alert while it is up and answers it.
void PictureAlert(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  win::headless::SaveWindowPNG(win::GetActiveWindow(), picture);
  win::headless::PressKey(win::VK_RETURN);
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "window";
  picture = argc > 2 ? argv[2] : nullptr;
  std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(folder.c_str());
  OpenApplicationResourceFiles();
  win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS childClass{0,       ChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                           nullptr, nullptr,   kChildWindowClass};
  win::RegisterClass(&frameClass);
  win::RegisterClass(&childClass);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Window manager demo",
                                  win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, 20, 20, 760, 520, nullptr, nullptr,
                                  nullptr, nullptr);
  if (FrameWindow == nullptr) return 1;
  win::ShowWindow(FrameWindow, win::SW_SHOW);
  WindowProcRegistry_Construct();
  InstallDialogManager();
  Pump();
  if (what == "window") {
    if (OpenAppWindow(kTestKind, kTestWindow) != 1) return 1;
    Pump();
    if (picture != nullptr) return win::headless::SaveWindowPNG(FrameWindow, picture) ? 0 : 1;
  } else {
    if (picture != nullptr) win::SetTimer(nullptr, 0, 10, PictureAlert);
    if (what == "alert") {
      ParamText("The fiscal year has ended. Print your reports before you start the new year.", "", "", "");
      AlertKind1(kMessageAlert);
    } else if (what == "dialog") {
      ParamText("Record the changes to this card before you close it?", "", "", "");
      AlertDialogE question(kThreeWayQuestionDialog);
      std::printf("answer %d\n", question.Result());
    } else {
      AskQuestion("Do you want to record this transaction", "", "", "", 0, 0, 0, 0, false);
    }
    if (picture != nullptr) return 0;
  }
  win::MSG msg;
  while (win::GetMessage(&msg, nullptr, 0, 0) > 0) {
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  WindowProcRegistry_Destruct();
  return 0;
}
