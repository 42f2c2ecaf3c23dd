/*
 * Checks the small drawing helpers, first as plain arithmetic on rectangles, polygons, regions and
 * bitmap blocks, then by reading pixels back from a headless window. Colours passed to the port
 * are COLORREF values with red lowest, while Pixel returns 0x00RRGGBB, so a red fill set as
 * 0x0000FF reads 0xFF0000. Polygons and bitmap blocks are memory handles, which the tests must
 * dispose.
 */
#include "core/drawing_primitives.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/memory.h"
#include "drawing_fixture.h"

namespace {

using drawing_test::DrawingTest;

// Copies the points out of the block, so the result stays usable after the polygon is moved or
// disposed.
std::vector<gdi::POINT> Points(const void* polygon) {
  const gdi::POINT* p = PolygonPoints(polygon);
  return std::vector<gdi::POINT>(p, p + PolygonCount(polygon));
}

// An arrow has seven points, beginning at the tip. Direction 1 points right, with its tip on the
// right edge at (11, 5), and direction 0 points up. An unknown direction puts all seven on the
// rectangle's top left corner, so nothing visible is drawn.
TEST(ArrowPolygon, PointsByDirection) {
  struct Case {
    gdi::RECT rect;
    int direction;
    std::vector<gdi::POINT> want;
  } cases[] = {
      {{0, 0, 11, 11}, 1, {{11, 5}, {6, 10}, {6, 7}, {1, 7}, {1, 3}, {6, 3}, {6, 0}}},
      {{0, 0, 10, 10}, 1, {{10, 5}, {6, 9}, {6, 7}, {1, 7}, {1, 3}, {6, 3}, {6, 1}}},
      {{0, 0, 9, 9}, 0, {{4, 0}, {8, 4}, {6, 4}, {6, 8}, {2, 8}, {2, 4}, {0, 4}}},
      {{3, 4, 9, 9}, 7, std::vector<gdi::POINT>(7, gdi::POINT{3, 4})},
  };
  for (const Case& c : cases) {
    void* polygon = NewArrowPolygon(&c.rect, c.direction);
    std::vector<gdi::POINT> got = Points(polygon);
    // Asserted, not merely expected, because the loop indexes both vectors by the size of the
    // first.
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.want[i].x) << c.direction << " point " << i;
      EXPECT_EQ(got[i].y, c.want[i].y) << c.direction << " point " << i;
    }
    OffsetPoly(polygon, 2, -1);
    EXPECT_EQ(PolygonPoints(polygon)[0].x, c.want[0].x + 2);
    DisposeHandle(polygon);
  }
}

// The two far edges differ: x may equal the right edge, 10, while a y of 11 comes back to one less
// than the bottom, 9.
TEST(SmallPrimitives, PinRegionsAndRatios) {
  gdi::RECT r{0, 0, 10, 10};
  int x = 10, y = 11;
  PinPointInRect(&r, &x, &y);
  EXPECT_EQ(x, 10);  // the right edge itself stays
  EXPECT_EQ(y, 9);
  x = -4, y = 3;
  PinPointInRect(&r, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 3);
  // The second point is taken from the first: 5 - 2 = 3 and 7 - 9 = -2.
  gdi::POINT d = PointDifference(5, 7, 2, 9);
  EXPECT_EQ(d.x, 3);
  EXPECT_EQ(d.y, -2);

  gdi::HRGN unit = gdi::CreateRectRgn(1, 1, 1, 1);
  gdi::HRGN one = gdi::CreateRectRgn(1, 1, 2, 2);
  EXPECT_TRUE(EmptyRgn(unit));
  EXPECT_FALSE(EmptyRgn(one));
  gdi::DeleteObject(unit);
  gdi::DeleteObject(one);

  // The ratio is width over height, 200 / 100 = 2 below. A null block gives 0, so a caller must
  // not divide by the result unchecked.
  EXPECT_EQ(BlockRatio(nullptr), 0.0);
  gdi::HBITMAP bitmap = gdi::CreateBitmap(200, 100, 1, 32, nullptr);
  void* block = BitmapToBlock(bitmap);
  EXPECT_DOUBLE_EQ(BlockRatio(block), 2.0);
  gdi::HBITMAP back = BlockToBitmap(block);
  gdi::BITMAP bm{};
  ASSERT_NE(gdi::GetObject(back, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 200);
  EXPECT_EQ(bm.bmHeight, 100);
  // 200 by 100 pixels at 32 bits need 80,000 bytes, and only 10 are left behind the header.
  SetHandleSize(&block, kBitmapBlockHeader + 10);  // cut short: refused, not overread
  EXPECT_EQ(BlockToBitmap(block), nullptr);
  DisposeHandle(block);
  gdi::DeleteObject(bitmap);
  gdi::DeleteObject(back);
  EXPECT_EQ(MakeColour(1, 2, 3), 0x030201u);
}

// The black pattern paints in the port's text colour and the white one in its background colour.
// The gray one mixes both, so neighbouring pixels differ.
TEST_F(DrawingTest, PatternsFillInTextAndBackgroundColours) {
  SetPort(window);
  SetPortTextColour(0x0000FF);
  gdi::COLORREF back = 0x00FF00;
  SetPortBackColour(&back);
  Pattern solid{}, empty{}, checker{};
  GetIndPattern(&solid, kPatternBlack);
  GetIndPattern(&empty, kPatternWhite);
  GetIndPattern(&checker, kPatternGray);
  gdi::RECT a{0, 0, 16, 16}, b{20, 0, 36, 16}, c{40, 0, 56, 16};
  FillRectPattern(&a, solid);
  FillRectPattern(&b, empty);
  FillRectPattern(&c, checker);
  EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(Pixel(25, 5), 0x00FF00u);
  EXPECT_NE(Pixel(40, 0), Pixel(41, 0));  // alternating
  // Erasing uses the background colour and not white, so the red square turns green.
  EraseRect(&a);
  EXPECT_EQ(Pixel(5, 5), 0x00FF00u);
}

TEST_F(DrawingTest, FramesLinesHighlightsAndFocus) {
  SetPort(window);
  gdi::RECT white{0, 0, 100, 100};
  gdi::COLORREF w = 0xFFFFFF;
  SetPortBackColour(&w);
  EraseRect(&white);
  gdi::RECT r{10, 10, 30, 30};
  FrameRect(&r);
  EXPECT_EQ(Pixel(10, 20), 0u);
  EXPECT_EQ(Pixel(20, 20), 0xFFFFFFu);  // hollow
  // Highlighting inverts the pixels: the white inside turns black and the black frame white. The
  // second call with the same rectangle restores them, so the focus is drawn on a clean area.
  HiliteRect(&r, false);
  EXPECT_EQ(Pixel(20, 20), 0u);
  EXPECT_EQ(Pixel(10, 20), 0xFFFFFFu);
  HiliteRect(&r, false);
  gdi::RECT f{50, 50, 70, 60};
  DrawFieldFocus(&f, 3);
  bool outerChanged = false, innerChanged = false;
  // Collects a change anywhere along the row, so the check holds whether the focus line is solid
  // or broken.
  for (int x = 48; x < 72; ++x) outerChanged |= Pixel(x, 48) != 0xFFFFFFu;
  for (int x = 50; x < 70; ++x) innerChanged |= Pixel(x, 50) != 0xFFFFFFu;
  EXPECT_TRUE(outerChanged);  // two pixels out on every side
  EXPECT_FALSE(innerChanged);
  bool mustRelease = false;
  gdi::HDC held = GetPortDC(&mustRelease);  // clipping lives as long as the held context, as in a paint
  gdi::RECT clip{0, 0, 5, 5};
  ClipRect(&clip);
  gdi::RECT outside{6, 6, 8, 8};
  EXPECT_FALSE(RectVisibleInPort(&outside));
  // A null region lifts the clipping, so the rectangle that lay outside 0 to 5 becomes visible
  // again.
  SetClipRegion(nullptr);
  EXPECT_TRUE(RectVisibleInPort(&outside));
  ReleasePortDC(held);
}

// Each call here gets a fresh context, whose own pen position starts at the corner. MoveTo must
// therefore be remembered in the port, and each LineTo must leave its end point there for the
// next.
TEST_F(DrawingTest, ALineOutsidePaintingStartsWhereThePenWasMovedNotAtTheCorner) {
  SetPort(window);  // no context held: each call gets one of its own
  gdi::RECT white{0, 0, 100, 100};
  gdi::COLORREF w = 0xFFFFFF;
  SetPortBackColour(&w);
  EraseRect(&white);
  MoveTo(60, 80);
  LineTo(90, 80);
  LineTo(90, 95);
  EXPECT_EQ(Pixel(75, 80), 0u);
  EXPECT_EQ(Pixel(90, 90), 0u);
  // Follows the straight line from (0, 0) to (90, 80), the stroke that a forgotten position would
  // leave.
  for (int x = 1; x < 60; ++x) EXPECT_EQ(Pixel(x, x * 80 / 90), 0xFFFFFFu) << x;  // nothing from the corner
}

TEST_F(DrawingTest, ColourSettersFollowTheColourDrawingFlag) {
  SetPort(window);
  // With colour drawing off the setter returns false and the text colour stays black. The flag is
  // global, so turning it on again below also serves the tests that follow.
  ColourDrawing = false;
  EXPECT_FALSE(SetPortColours(0x123456, 0x654321));
  gdi::COLORREF text = 1;
  GetPortTextColour(&text);
  EXPECT_EQ(text, 0u);
  ColourDrawing = true;
  EXPECT_TRUE(SetPortColours(0x123456, 0x654321));
  GetPortTextColour(&text);
  EXPECT_EQ(text, 0x123456u);
}

}  // namespace
