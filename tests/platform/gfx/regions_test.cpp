#include <gtest/gtest.h>

#include "gfx/surface.h"
#include "gfx_test_canvas.h"

namespace gdi_test {
namespace {

int Area(HRGN region) {
  int area = 0;
  for (const RECT& r : GetRegionRects(region)) area += (r.right - r.left) * (r.bottom - r.top);
  return area;
}

TEST(Regions, CombinationsOfTwoOverlappingSquares) {
  struct Case {
    int mode;
    int type;
    int area;
    RECT box;
  } cases[] = {
      {RGN_OR, COMPLEXREGION, 100 + 100 - 25, {0, 0, 15, 15}},
      {RGN_AND, SIMPLEREGION, 25, {5, 5, 10, 10}},
      {RGN_DIFF, COMPLEXREGION, 75, {0, 0, 10, 10}},
      {RGN_XOR, COMPLEXREGION, 150, {0, 0, 15, 15}},
      {RGN_COPY, SIMPLEREGION, 100, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
    EXPECT_EQ(Area(d), c.area) << c.mode;
    RECT box;
    GetRgnBox(d, &box);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.bottom, c.box.bottom) << c.mode;
    for (HRGN h : {a, b, d}) DeleteObject(h);
  }
}

TEST(Regions, EmptyResultsPointsAndErrors) {
  HRGN a = CreateRectRgn(0, 0, 5, 5), b = CreateRectRgn(5, 0, 10, 5), d = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), NULLREGION) << "touching edges do not overlap";
  EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), SIMPLEREGION) << "side by side squares join into one rectangle";
  EXPECT_TRUE(PtInRegion(d, 9, 4));
  EXPECT_FALSE(PtInRegion(d, 10, 4)) << "right and bottom edges are outside";
  DeleteObject(b);
  EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), ERROR) << "stale operand";
  EXPECT_EQ(CombineRgn(d, a, nullptr, 99), ERROR);
  DeleteObject(a);
  DeleteObject(d);
}

TEST(Clipping, DrawingStaysInsideClipAndSaveRestoreUndoesIt) {
  TestCanvas canvas(20, 20);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const int saved = SaveDC(canvas.dc());
  HRGN clip = CreateRectRgn(0, 0, 10, 10);
  SelectClipRgn(canvas.dc(), clip);
  DeleteObject(clip);  // the context keeps its own copy
  IntersectClipRect(canvas.dc(), 5, 5, 20, 20);
  RECT box;
  EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  RECT inside{6, 6, 8, 8}, outside{12, 12, 15, 15};
  EXPECT_TRUE(RectVisible(canvas.dc(), &inside));
  EXPECT_FALSE(RectVisible(canvas.dc(), &outside));
  RECT all{0, 0, 20, 20};
  FillRect(canvas.dc(), &all, black);
  EXPECT_EQ(canvas.Count(all, RGB(0, 0, 0)), 25);
  RestoreDC(canvas.dc(), saved);
  EXPECT_TRUE(RectVisible(canvas.dc(), &outside));
  FillRect(canvas.dc(), &all, black);
  EXPECT_EQ(canvas.Count(all, RGB(0, 0, 0)), 400);
}

TEST(Surface, ContextDrawsAtOriginWithinItsRectangles) {
  Surface* surface = CreateSurface(40, 30);
  ASSERT_NE(surface, nullptr);
  int tag = 0;
  HDC dc = CreateSurfaceDC(surface, {10, 5}, {{10, 5, 20, 15}}, &tag);
  EXPECT_EQ(GetDCOwnerTag(dc), &tag);
  HDC bare = CreateCompatibleDC(dc);
  EXPECT_EQ(GetDCOwnerTag(bare), nullptr);
  DeleteDC(bare);
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  auto at = [&](int x, int y) { return surface->pixels[y * (surface->stride / 4) + x]; };
  EXPECT_EQ(at(10, 5), 0u);
  EXPECT_EQ(at(19, 14), 0u);
  EXPECT_EQ(at(20, 14), 0xFFFFFFu);
  EXPECT_EQ(at(9, 5), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0)) << "device coordinates start at the origin";
  EXPECT_TRUE(ResizeSurface(surface, 15, 10));
  EXPECT_EQ(at(12, 7), 0u) << "resizing keeps the pixels that fit";
  EXPECT_FALSE(ResizeSurface(surface, 0, 10));
  DeleteSurfaceDC(dc);
  DestroySurface(surface);
  EXPECT_EQ(CreateSurface(0, 10), nullptr);
  EXPECT_EQ(CreateSurface(1 << 20, 1 << 20), nullptr);
}

}  // namespace
}  // namespace gdi_test
