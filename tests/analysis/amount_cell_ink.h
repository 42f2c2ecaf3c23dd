// Compares an amount cell of an analysis window, pixel by pixel, with the
// amount drawn plainly and right-aligned where nothing can cut it.
#pragma once

#include <cstdint>

#include "gfx/gdi.h"
#include "sys/cstring.h"
#include "win/headless.h"
#include "windows/plain_text_canvas.h"
#include "windows/window_table.h"

namespace window_test {

struct AmountCellInk {
  int plain = 0;      // the plain amount's ink
  int differing = 0;  // pixels the cell shows otherwise, or cannot hold
};

// The plain amount is drawn with room to spare on its left: ink there is
// ink the cell has no room for.
inline AmountCellInk CompareAmountCell(std::int32_t slot, const win::RECT& cell, const sys::CString& amount) {
  constexpr int kRoom = 200;
  const int width = cell.right - cell.left + kRoom, height = cell.bottom - cell.top;
  PlainTextCanvas plain(width, height);
  win::RECT text{0, 0, width - 4, height};
  gdi::DrawText(plain.Dc(), amount, -1, &text, gdi::DT_RIGHT | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
  AmountCellInk result;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool drawn = plain.Ink(x, y);
      result.plain += drawn ? 1 : 0;
      if (x < kRoom) {
        result.differing += drawn ? 1 : 0;
        continue;
      }
      const win::POINT at{cell.left + x - kRoom, cell.top + y};
      result.differing += plain.IsInk(win::headless::GetWindowPixel(AppWindows[slot].hwnd, at)) != drawn ? 1 : 0;
    }
  }
  return result;
}

}  // namespace window_test
