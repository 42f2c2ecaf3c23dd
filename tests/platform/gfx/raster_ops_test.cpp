/*
 * Checks raster operations, blits, outlined shapes and handle lifetime by drawing on small
 * canvases and reading pixels back. Rop3 is first tested alone on bit patterns. The per-pixel blit
 * test then works out its expected colours with that same function, so it tests how BitBlt applies
 * an operation and relies on the first test for the operation itself. Tests that select a pen,
 * brush or bitmap select another object in its place before deleting it, because a selected object
 * refuses deletion.
 */
#include <gtest/gtest.h>

#include "gfx_test_canvas.h"

namespace gdi_test {
namespace {

// Read bit by bit, each byte runs through all eight combinations of pattern, source and
// destination, so one call covers an operation's whole truth table. The result byte then equals
// the third byte of the operation code: 0xCC & 0xAA is 0x88 for SRCAND.
constexpr DWORD kP = 0xF0F0F0, kS = 0xCCCCCC, kD = 0xAAAAAA;

TEST(Rop3, NamedOperationsOnKnownBits) {
  struct Case {
    DWORD rop;
    // Only 24 bits count; where the table uses ~ it masks the result, since the complement also
    // sets the top byte.
    DWORD expected;
  } cases[] = {
      {SRCCOPY, kS},
      {SRCAND, kS & kD},
      {SRCINVERT, kS ^ kD},
      {DSTINVERT, ~kD & 0xFFFFFF},
      {0x00F50225, (kP | ~kD) & 0xFFFFFF},   // pattern or not destination
      {0x00A000C9, kP & kD},                  // destination and pattern
      {0x00AF0229, (kD | ~kP) & 0xFFFFFF},   // destination or not pattern
      {0x00A50065, (~(kP ^ kD)) & 0xFFFFFF},  // pattern xnor destination
      {PATCOPY, kP},
  };
  for (const Case& c : cases) EXPECT_EQ(Rop3(c.rop, kP, kS, kD), c.expected) << std::hex << c.rop;
}

// Each operation applied by PatBlt or BitBlt to real pixels, with a solid
// brush as the pattern and a second canvas as the source.
TEST(Blits, ApplyOperationPerPixel) {
  const COLORREF pattern = RGB(0x12, 0x34, 0x56), source = RGB(0xF0, 0x0F, 0x3C), dest = RGB(0x81, 0x42, 0xFF);
  auto expected = [&](DWORD rop) {
    // COLORREF keeps red in its low byte, so the colour is repacked as 0xRRGGBB before the
    // operation and unpacked the same way after. For SRCINVERT, F0 0F 3C against 81 42 FF gives 71
    // 4D C3.
    auto px = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    const DWORD r = Rop3(rop, px(pattern), px(source), px(dest));
    return RGB(static_cast<BYTE>(r >> 16), static_cast<BYTE>(r >> 8), static_cast<BYTE>(r));
  };
  // A braced list in a range-for needs one element type; the u suffix gives the bare codes the
  // unsigned type of the named ones.
  for (DWORD rop : {SRCCOPY, SRCAND, SRCINVERT, DSTINVERT, 0x00F50225u, 0x00A000C9u, 0x00AF0229u, 0x00A50065u}) {
    TestCanvas src(4, 4, source), dst(8, 8, dest);
    HBRUSH brush = CreateSolidBrush(pattern);
    HGDIOBJ old = SelectObject(dst.dc(), brush);
    // The block covers pixels 2 to 5 both ways, so (3,3) lies inside, while (1,1) and (6,6) are
    // the nearest diagonal neighbours outside its corners.
    EXPECT_TRUE(BitBlt(dst.dc(), 2, 2, 4, 4, src.dc(), 0, 0, rop));
    SelectObject(dst.dc(), old);
    DeleteObject(brush);
    EXPECT_EQ(dst.At(3, 3), expected(rop)) << std::hex << rop;
    EXPECT_EQ(dst.At(1, 1), dest) << "outside the block is untouched";
    EXPECT_EQ(dst.At(6, 6), dest);
  }
}

TEST(Blits, MonochromeSourceTakesTextAndBackgroundColours) {
  // Rows of a CreateBitmap bitmap are padded to two bytes, hence the zero after each. The top bit
  // is the leftmost pixel.
  const BYTE bits[] = {0xA0, 0, 0x50, 0};  // 4x2: rows 1010 and 0101
  HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, mono);
  TestCanvas dst(4, 2);
  // The colours are set on the destination context, which is where a one-bit source gets them in a
  // copy to colour.
  SetTextColor(dst.dc(), RGB(255, 0, 0));
  SetBkColor(dst.dc(), RGB(0, 0, 255));
  BitBlt(dst.dc(), 0, 0, 4, 2, memory, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 255));  // set bit: white, so background colour
  EXPECT_EQ(dst.At(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(0, 1), RGB(255, 0, 0));
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(mono);
}

TEST(Blits, PatternBrushTilesEightByEight) {
  // Rows are inverted pattern bytes, as the drawing code builds them: a set
  // pattern bit is a black (0) bitmap bit, drawn in the text colour.
  BYTE rows[16] = {};
  // ~0xAA is 0x55, or 01010101, so even columns hold 0 and come out in the black text colour, odd
  // ones in white.
  for (int i = 0; i < 8; ++i) rows[i * 2] = static_cast<BYTE>(~0xAA);
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(bitmap);
  TestCanvas canvas(16, 4);
  SetTextColor(canvas.dc(), RGB(0, 0, 0));
  SetBkColor(canvas.dc(), RGB(255, 255, 255));
  RECT r{0, 0, 16, 4};
  FillRect(canvas.dc(), &r, brush);
  // Sixteen columns span two copies of the tile, so a pattern that failed to repeat at x = 8 would
  // show.
  for (int x = 0; x < 16; ++x) EXPECT_EQ(canvas.At(x, 2), x % 2 == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x;
  DeleteObject(brush);
  DeleteObject(bitmap);
}

TEST(Blits, StretchColourOnColourRepeatsPixels) {
  TestCanvas src(2, 1), dst(4, 2);
  RECT right{1, 0, 2, 1};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(src.dc(), &right, red);
  // This mode repeats pixels without blending, which lets the counts below ask for exact colours:
  // each source pixel becomes a 2x2 block.
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.Count({0, 0, 2, 2}, RGB(255, 255, 255)), 4);
  EXPECT_EQ(dst.Count({2, 0, 4, 2}, RGB(255, 0, 0)), 4);
  DeleteObject(red);
}

TEST(Shapes, InvertFocusAndRop2AreUndoneBySecondCall) {
  TestCanvas canvas(10, 10, RGB(10, 200, 30));
  RECT r{1, 1, 9, 9};
  InvertRect(canvas.dc(), &r);
  // Inversion takes each channel from 255: 10, 200, 30 becomes 245, 55, 225.
  EXPECT_EQ(canvas.At(4, 4), RGB(245, 55, 225));
  InvertRect(canvas.dc(), &r);
  DrawFocusRect(canvas.dc(), &r);
  EXPECT_NE(canvas.At(1, 1), RGB(10, 200, 30));
  DrawFocusRect(canvas.dc(), &r);
  // R2_NOT inverts what is on the canvas whatever the pen's colour, so a second pass restores it.
  SetROP2(canvas.dc(), R2_NOT);
  MoveToEx(canvas.dc(), 0, 5, nullptr);
  LineTo(canvas.dc(), 10, 5);
  // LineTo leaves out its end point. The way out inverts x = 0 to 9 and the way back, starting off
  // the canvas at 10, inverts 9 down to 1. Only (0,5) is inverted once, which leaves 99 of the 100
  // pixels as they were.
  LineTo(canvas.dc(), 0, 5);
  EXPECT_EQ(canvas.Count({0, 0, 10, 10}, RGB(10, 200, 30)), 99) << "only the turning point is inverted once more";
}

TEST(Shapes, RectangleWithInsideFramePen) {
  TestCanvas canvas(12, 12);
  HPEN pen = CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 255));
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(canvas.dc(), pen);
  SelectObject(canvas.dc(), brush);
  // Right and bottom are exclusive, so the shape covers 1 to 10. The two-pixel frame stays within
  // it, making (3,3) the first pixel of the filling.
  Rectangle(canvas.dc(), 1, 1, 11, 11);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(11, 11), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(3, 3), RGB(0, 255, 0));
  EXPECT_FALSE(DeleteObject(pen)) << "a selected pen stays";
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
}

// Every pen width, with an exclusive-or mix so that a pixel framed twice
// shows: the frame is the rectangle's band pen-width thick, the rest the
// brush, each over white.
TEST(Shapes, RectangleFramesOfEveryWidthCoverEachPixelOnce) {
  // The rectangle is 11 by 10 pixels, so from width 5 up the top and bottom bands meet or overlap
  // and no filling is left.
  for (int width : {1, 2, 3, 5, 6, 9}) {
    TestCanvas canvas(14, 12);
    HPEN pen = CreatePen(PS_INSIDEFRAME, width, RGB(0, 0, 255));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(canvas.dc(), pen);
    SelectObject(canvas.dc(), brush);
    SetROP2(canvas.dc(), R2_XORPEN);
    Rectangle(canvas.dc(), 1, 1, 12, 11);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 14; ++x) {
        const bool inside = x >= 1 && x < 12 && y >= 1 && y < 11;
        const bool framed = inside && (x < 1 + width || x >= 12 - width || y < 1 + width || y >= 11 - width);
        // Exclusive-or of white with the blue pen gives yellow, and with the green brush magenta.
        // A pixel drawn twice by one of them would turn white again.
        const COLORREF want = !inside ? RGB(255, 255, 255) : framed ? RGB(255, 255, 0) : RGB(255, 0, 255);
        ASSERT_EQ(canvas.At(x, y), want) << "width " << width << " at " << x << "," << y;
      }
    }
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
  }
}

TEST(Handles, StaleAndWrongHandlesFailQuietly) {
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  ASSERT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  ASSERT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_FALSE(LineTo(dc, 1, 1));
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 0);
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
  // A live or dead handle of one kind must not pass as another; here a pen handle stands where a
  // context is expected.
  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(pen), GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects ignore deletion";
  HDC other = CreateCompatibleDC(nullptr);
  // Selecting the black pen again shows that its reported deletion changed nothing.
  EXPECT_NE(SelectObject(other, GetStockObject(BLACK_PEN)), nullptr);
  DeleteDC(other);
}

}  // namespace
}  // namespace gdi_test
