/*
 * Checks region arithmetic, clipping, and drawing through a context onto a surface. A region is
 * treated as a set of pixels whose right and bottom edges are excluded, and GetRegionRects exposes
 * the rectangles it is made of. Results are compared with hand-worked areas, with a per-pixel
 * model, and with the same region built another way. The random tests use fixed seeds, so the
 * round number in a failure message leads back to the same input.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "gfx/surface.h"
#include "gfx_test_canvas.h"

namespace gdi_test {
namespace {

// Sums rectangle sizes, which is the region's area only because its rectangles are disjoint; an
// overlap would be counted twice. An empty region gives 0.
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
    // CombineRgn writes into a region that must already exist, so d starts out empty. The squares
    // share the 5x5 block from (5,5) to (10,10), which is where 25, 75 and 150 in the table come
    // from.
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
  // Both squares span the same rows and meet at x = 5, so the result is the single rectangle 0, 0,
  // 10, 5 and counts as simple.
  EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), SIMPLEREGION) << "side by side squares join into one rectangle";
  EXPECT_TRUE(PtInRegion(d, 9, 4));
  EXPECT_FALSE(PtInRegion(d, 10, 4)) << "right and bottom edges are outside";
  DeleteObject(b);
  EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), ERROR) << "stale operand";
  EXPECT_EQ(CombineRgn(d, a, nullptr, 99), ERROR);
  DeleteObject(a);
  DeleteObject(d);
}

// Random regions, each made of overlapping rectangles joined one by one,
// combined in every mode: the result covers exactly the pixels a plain
// per-pixel model says, as disjoint rectangles with no two of one band
// meeting side by side.
TEST(Regions, RandomCombinationsCoverWhatAPixelModelSays) {
  constexpr int kSize = 14;
  using Pixels = std::array<std::array<bool, kSize>, kSize>;
  // The standard fixes this generator's output, and the code takes remainders of it directly, so
  // the sequence doesn't depend on a library's own distributions.
  std::mt19937 random(20261217);
  // Builds a region from 0 to 4 rectangles and marks the same pixels in the model, replacing what
  // the model held. The caller owns the returned handle.
  const auto randomRegion = [&](Pixels& model) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    model = {};
    const int count = static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) {
      const int left = static_cast<int>(random() % kSize), top = static_cast<int>(random() % kSize);
      // Right runs from left to kSize inclusive: with left 13 it is 13 or 14. Equal edges make an
      // empty rectangle, which adds nothing to the region or the model.
      const int right = left + static_cast<int>(random() % (kSize - left + 1));
      const int bottom = top + static_cast<int>(random() % (kSize - top + 1));
      HRGN part = CreateRectRgn(left, top, right, bottom);
      // The region is destination and operand at once, so CombineRgn has to cope with writing over
      // its own input.
      CombineRgn(region, region, part, RGN_OR);
      DeleteObject(part);
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) model[y][x] = true;
      }
    }
    return region;
  };
  const auto expected = [](int mode, bool a, bool b) {
    // The last arm, plain a, serves RGN_COPY, which ignores the second operand.
    return mode == RGN_AND ? a && b : mode == RGN_OR ? a || b : mode == RGN_XOR ? a != b : mode == RGN_DIFF ? a && !b : a;
  };
  for (int round = 0; round < 300; ++round) {
    Pixels modelA, modelB;
    HRGN a = randomRegion(modelA), b = randomRegion(modelB);
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY}) {
      HRGN d = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(d, a, b, mode);
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          ASSERT_EQ(PtInRegion(d, x, y) != FALSE, expected(mode, modelA[y][x], modelB[y][x]))
              << "round " << round << " mode " << mode << " at " << x << "," << y;
        }
      }
      const std::vector<RECT> rects = GetRegionRects(d);
      int area = 0, covered = 0;
      for (const RECT& r : rects) area += (r.right - r.left) * (r.bottom - r.top);
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) covered += PtInRegion(d, x, y) ? 1 : 0;
      }
      // The pixel loop counts each covered pixel once, while the sum counts it once per rectangle
      // holding it. The two agree only if no rectangles overlap.
      EXPECT_EQ(area, covered) << "rectangles overlap, round " << round << " mode " << mode;
      // Writing i + 1 < size avoids the unsigned wrap that size - 1 would give for an empty
      // region. Comparing neighbours is enough when the rectangles of a band are listed from left
      // to right.
      for (std::size_t i = 0; i + 1 < rects.size(); ++i) {
        EXPECT_FALSE(rects[i].top == rects[i + 1].top && rects[i].right == rects[i + 1].left)
            << "spans of one band left unjoined, round " << round << " mode " << mode;
      }
      DeleteObject(d);
    }
    DeleteObject(a);
    DeleteObject(b);
  }
}

// A region made from many rectangles in one pass is the one joining them
// one by one gives, rectangle for rectangle: rectangles overlapping,
// touching, empty and given the wrong way round.
TEST(Regions, AUnionOfRectanglesIsTheRegionJoiningThemOneByOneMakes) {
  std::mt19937 random(20261221);
  for (int round = 0; round < 200; ++round) {
    // Between 0 and 11 rectangles, so the union is also asked for with a count of zero.
    std::vector<RECT> parts(random() % 12);
    for (RECT& r : parts) {
      // The four edges are drawn independently, so right may be less than left and bottom less
      // than top. Both ways of building must treat such rectangles alike.
      r = {static_cast<LONG>(random() % 20), static_cast<LONG>(random() % 20), static_cast<LONG>(random() % 20),
           static_cast<LONG>(random() % 20)};
    }
    HRGN joined = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : parts) {
      HRGN part = CreateRectRgnIndirect(&r);
      CombineRgn(joined, joined, part, RGN_OR);
      DeleteObject(part);
    }
    HRGN united = CreateUnionRgn(parts.data(), static_cast<int>(parts.size()));
    const std::vector<RECT> expected = GetRegionRects(joined), got = GetRegionRects(united);
    // Stops the test here on a mismatch, since the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(got.size(), expected.size()) << "round " << round;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Compared in order and edge by edge, so the same area cut into different rectangles fails
      // too.
      EXPECT_TRUE(got[i].left == expected[i].left && got[i].top == expected[i].top &&
                  got[i].right == expected[i].right && got[i].bottom == expected[i].bottom)
          << "round " << round << " rectangle " << i;
    }
    DeleteObject(joined);
    DeleteObject(united);
  }
}

TEST(Clipping, DrawingStaysInsideClipAndSaveRestoreUndoesIt) {
  TestCanvas canvas(20, 20);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Saved before any clip is set, so restoring to this level brings back the unclipped state.
  const int saved = SaveDC(canvas.dc());
  HRGN clip = CreateRectRgn(0, 0, 10, 10);
  SelectClipRgn(canvas.dc(), clip);
  DeleteObject(clip);  // the context keeps its own copy
  // Narrows the clip instead of replacing it: 0 to 10 cut with 5 to 20 leaves 5 to 10 both ways,
  // the 25 pixels counted below.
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
  // The whole canvas, 20 by 20, is now painted.
  EXPECT_EQ(canvas.Count(all, RGB(0, 0, 0)), 400);
}

TEST(Surface, ContextDrawsAtOriginWithinItsRectangles) {
  Surface* surface = CreateSurface(40, 30);
  ASSERT_NE(surface, nullptr);
  int tag = 0;
  // The rectangle is in surface coordinates, so only columns 10 to 19 and rows 5 to 14 can be
  // painted, however large the fill below.
  HDC dc = CreateSurfaceDC(surface, {10, 5}, {{10, 5, 20, 15}}, &tag);
  EXPECT_EQ(GetDCOwnerTag(dc), &tag);
  HDC bare = CreateCompatibleDC(dc);
  // The owner tag belongs to the surface's context and isn't passed on to one made compatible with
  // it.
  EXPECT_EQ(GetDCOwnerTag(bare), nullptr);
  DeleteDC(bare);
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The stride is in bytes and a pixel takes four. The lambda reads pixels and stride at each
  // call, so it still works after the resize below.
  auto at = [&](int x, int y) { return surface->pixels[y * (surface->stride / 4) + x]; };
  EXPECT_EQ(at(10, 5), 0u);
  EXPECT_EQ(at(19, 14), 0u);
  EXPECT_EQ(at(20, 14), 0xFFFFFFu);
  EXPECT_EQ(at(9, 5), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0)) << "device coordinates start at the origin";
  EXPECT_TRUE(ResizeSurface(surface, 15, 10));
  // The new size, 15 by 10, still holds (12,7), painted earlier.
  EXPECT_EQ(at(12, 7), 0u) << "resizing keeps the pixels that fit";
  EXPECT_FALSE(ResizeSurface(surface, 0, 10));
  DeleteSurfaceDC(dc);
  DestroySurface(surface);
  EXPECT_EQ(CreateSurface(0, 10), nullptr);
  // 2^40 pixels overflow a 32-bit product, so the size has to be refused without relying on one.
  EXPECT_EQ(CreateSurface(1 << 20, 1 << 20), nullptr);
}

}  // namespace
}  // namespace gdi_test
