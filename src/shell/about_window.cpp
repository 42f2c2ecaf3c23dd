// The About window over the frame.
#include "shell/about_window.h"

#include <string>

#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "sys/codepage.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/program_resources.h"

namespace {

constexpr const char* kAboutClass = "ZORVAboutClass";
constexpr std::int16_t kTitleString = 261;
constexpr int kVersionList = 302;
win::HWND aboutWindow = nullptr;

win::LRESULT AboutProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CLOSE || (message == win::WM_KEYDOWN && wParam == win::VK_ESCAPE)) {
    CloseAboutWindow();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

win::HWND AboutWindowHandle() { return aboutWindow; }

void OpenAboutWindow() {
  if (aboutWindow != nullptr) return;
  win::WNDCLASS cls{0, AboutProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, kAboutClass};
  win::RegisterClass(&cls);  // fails harmlessly once registered
  char title[256] = {};
  win::LoadString(nullptr, kTitleString, title, sizeof title);
  std::string text = sys::Utf8FromAnsi(title) + "\n" + sys::Utf8FromAnsi(GetIndString(kVersionList, 1)).c_str();
  aboutWindow = win::CreateWindow(kAboutClass, sys::Utf8FromAnsi(title).c_str(),
                                  win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE, 200, 150, 360,
                                  140, FrameWindow, nullptr, nullptr, nullptr);
  win::CreateWindow("static", text.c_str(), win::WS_CHILD | win::WS_VISIBLE, 16, 16, 320, 60, aboutWindow, nullptr,
                    nullptr, nullptr);
  win::SetFocus(aboutWindow);
}

void CloseAboutWindow() {
  if (aboutWindow == nullptr) return;
  win::HWND closing = aboutWindow;
  aboutWindow = nullptr;
  win::DestroyWindow(closing);
  // The keyboard goes back to the frame (and through it to the menu bar).
  if (FrameWindow != nullptr && win::IsWindow(FrameWindow)) {
    win::SetActiveWindow(FrameWindow);
    win::SetFocus(FrameWindow);
  }
}
