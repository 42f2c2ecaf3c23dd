/*
 * Paints the check-box images when they are asked for instead of loading a stored picture, so each
 * successful LoadBitmap call makes a new bitmap that belongs to its caller.
 */
#include "win/system_bitmaps.h"

#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/sysmetrics.h"

namespace win {

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 3;

void DrawCheckBoxGrid(HDC dc) {
  RECT all{0, 0, kColumns * internal::kCheckBoxImageSize, kRows * internal::kCheckBoxImageSize};
  gdi::FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      int left = column * internal::kCheckBoxImageSize;
      int top = row * internal::kCheckBoxImageSize;
      RECT box{left, top, left + internal::kCheckBoxImageSize, top + internal::kCheckBoxImageSize};
      // Odd columns carry the mark, and the last row shows it as the third state; columns 2 and 3
      // are pushed. Row 2, column 3 is thus pushed and indeterminate.
      LRESULT check = (column % 2 == 0) ? BST_UNCHECKED : (row == 2 ? BST_INDETERMINATE : BST_CHECKED);
      internal::PaintCheckBoxImage(dc, box, row == 1, check, column >= 2);
    }
  }
}

HBITMAP MakeCheckBoxes() {
  HDC screen = gdi::CreateScreenDC();
  HBITMAP bitmap = gdi::CreateCompatibleBitmap(screen, kColumns * internal::kCheckBoxImageSize,
                                               kRows * internal::kCheckBoxImageSize);
  HDC dc = gdi::CreateCompatibleDC(screen);
  HGDIOBJ old = gdi::SelectObject(dc, bitmap);
  DrawCheckBoxGrid(dc);
  // The bitmap is deselected before its DC is deleted, since it outlives the DC.
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  gdi::DeleteDC(screen);
  return bitmap;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  // The name is a number in pointer form, so it is compared as a pointer and not read as text.
  if (instance == nullptr && name == OBM_CHECKBOXES) return MakeCheckBoxes();
  return nullptr;
}

}  // namespace win
