#include "win/system_bitmaps.h"

#include <gtest/gtest.h>

#include "gfx/gdi.h"
#include "win/sysmetrics.h"

namespace {

using namespace win;

// Whether the inside of one cell of the check-box grid (within its bevel)
// holds any pixel of the colour.
bool CellInsideHas(HBITMAP grid, int column, int row, COLORREF colour) {
  HDC screen = gdi::CreateScreenDC();
  HDC dc = gdi::CreateCompatibleDC(screen);
  HGDIOBJ old = gdi::SelectObject(dc, grid);
  bool found = false;
  for (int y = 3; y < 10; ++y) {
    for (int x = 3; x < 10; ++x) found = found || gdi::GetPixel(dc, column * 13 + x, row * 13 + y) == colour;
  }
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  gdi::DeleteDC(screen);
  return found;
}

TEST(SystemBitmaps, CheckBoxGridHasFourColumnsAndThreeRows) {
  HBITMAP grid = LoadBitmap(nullptr, OBM_CHECKBOXES);
  ASSERT_NE(grid, nullptr);
  gdi::BITMAP size{};
  ASSERT_NE(gdi::GetObject(grid, sizeof size, &size), 0);
  EXPECT_EQ(size.bmWidth, 4 * 13);
  EXPECT_EQ(size.bmHeight, 3 * 13);
  // Unchecked images are empty inside; checked ones carry their mark, the
  // third state in grey.
  COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_FALSE(CellInsideHas(grid, 0, 0, ink));
  EXPECT_TRUE(CellInsideHas(grid, 1, 0, ink));
  EXPECT_FALSE(CellInsideHas(grid, 0, 1, ink));
  EXPECT_TRUE(CellInsideHas(grid, 1, 1, ink));
  EXPECT_TRUE(CellInsideHas(grid, 3, 2, GetSysColor(COLOR_GRAYTEXT)));
  gdi::DeleteObject(grid);
}

TEST(SystemBitmaps, OtherNamesHaveNoBitmap) {
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

}  // namespace
