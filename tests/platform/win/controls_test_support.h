// Shared pieces of the control, dialog and menu tests: a fresh window
// system, a message pump, and typing helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "win/controls.h"
#include "win/controlsInt.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/painting.h"
#include "win/window.h"
#include "picture_folder.h"

namespace win::testing {

// Runs every message waiting, through the dialog's keyboard handling when
// a dialog is given.
inline void Pump(HWND dialog = nullptr) {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (dialog != nullptr && IsDialogMessage(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

inline void PressWith(UINT modifier, UINT vk) {
  headless::InjectKey(modifier, true);
  headless::PressKey(vk);
  headless::InjectKey(modifier, false);
}

// Pictures: written where ZORV_SCREENSHOTS names, else to this run's own
// picture folder.
inline std::string PicturePath(const char* file) { return PictureFile(file); }

inline std::string TextOf(HWND hwnd) {
  char text[512];
  GetWindowText(hwnd, text, sizeof text);
  return text;
}

// A colour as the window system's pixels hold it (0x00RRGGBB).
inline DWORD Rgb(COLORREF colour) {
  return (static_cast<DWORD>(colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// A pixel of the white shadow of embossed text (drawn smoothed over the
// face grey, so only near white).
inline bool NearWhite(DWORD pixel) { return (pixel & 0xE0E0E0u) == 0xE0E0E0u; }

inline POINT ScreenPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

// What the parents in the tests were told.
struct Notices {
  std::vector<std::pair<int, int>> commands;  // (id, notification)
  void Clear() { commands.clear(); }
};
inline Notices notices;

inline LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    notices.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    notices.Clear();
    WNDCLASS wc{0, ParentProc, 0, 0, nullptr, nullptr, nullptr,
                reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(16)), nullptr, "ControlsTestParent"};
    RegisterClass(&wc);
    parent = CreateWindowEx(0, "ControlsTestParent", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 420, 300,
                            nullptr, nullptr, nullptr, nullptr);
    Pump();
  }
  void TearDown() override { headless::Reset(); }

  HWND Child(LPCSTR cls, LPCSTR text, DWORD style, int id, RECT r) {
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr,
                          nullptr);
  }

  HWND parent = nullptr;
};

}  // namespace win::testing
