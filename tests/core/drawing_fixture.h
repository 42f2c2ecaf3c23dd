// A fixture for drawing tests: the headless window system with one visible
// window to draw in, the program's resource files open, the standard fonts
// made, and no port records left over.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/drawing_port.h"
#include "core/font_names.h"
#include "core/gdi_reference_table.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "win/headless.h"
#include "win/window.h"

namespace drawing_test {

inline win::LRESULT PlainProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    ClearFontNames();
    win::WNDCLASS wc{0, PlainProc, 0, 0, nullptr, nullptr, nullptr,
                     reinterpret_cast<win::HBRUSH>(static_cast<std::uintptr_t>(6)), nullptr, "DrawingTestWindow"};
    win::RegisterClass(&wc);
    window = win::CreateWindowEx(0, "DrawingTestWindow", "Drawing", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
  }
  void TearDown() override {
    DisposeAllPortRecords();
    DisposeStandardFonts();
    DisposeGdiReferenceTable();
    CloseResourceFiles();
    win::headless::Reset();
  }
  win::DWORD Pixel(int x, int y) { return win::headless::GetWindowPixel(window, win::POINT{x, y}); }
  win::HWND window = nullptr;
};

}  // namespace drawing_test
