// Compares an amount cell of an analysis window, pixel by pixel, with the
// amount drawn plainly and right-aligned where nothing can cut it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/number_format.h"
#include "gfx/gdi.h"
#include "sys/cstring.h"
#include "win/headless.h"
#include "windows/grid_cells.h"
#include "windows/plain_text_canvas.h"
#include "windows/window_accessors.h"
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

// The three amount cells of the record's row show the amounts of cents[],
// formatted in the format in force, each whole.
template <class Window>
void ExpectWholeAmountsInRow(Window* window, std::int32_t slot, std::int32_t recordId, const std::int64_t (&cents)[3],
                             const char* what) {
  std::int32_t row = 0;
  while (row < window->VisibleRows() && window->RecordIdAtVisibleRow(row) != recordId) ++row;
  ASSERT_LT(row, window->VisibleRows()) << what;
  for (int k = 0; k < 3; ++k) {
    const win::RECT cell = GetFieldRectById(GridRowFirstCellId(row, slot) + 1 + k, slot);
    const sys::CString amount = FormatAmount(cents[k] / 100.0, 0);
    const AmountCellInk ink = CompareAmountCell(slot, cell, amount);
    EXPECT_GT(ink.plain, 20) << what << " column " << k;
    EXPECT_EQ(ink.differing, 0) << what << " column " << k << ": " << amount.c_str();
  }
}

}  // namespace window_test
