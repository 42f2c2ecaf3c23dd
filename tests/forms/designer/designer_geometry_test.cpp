// The designer's small helpers and canvas scale: rounding, outlines kept in
// bounds, the tracked point, the scroll step and the grid spacing.
#include "forms/designer/designer_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "forms/designer/designer_canvas.h"

namespace {

TEST(DesignerGeometry, RoundsHalvesAwayFromZero) {
  const struct {
    double x;
    std::int32_t rounded;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.49, 0}, {1999.5, 2000}, {-7.6, -8}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfAwayFromZero(c.x), c.rounded) << c.x;
  EXPECT_EQ(SignOf(-9), -1);
  EXPECT_EQ(SignOf(0), 0);
  EXPECT_EQ(SignOf(4), 1);
  for (const std::int32_t kind : {0, 5}) EXPECT_TRUE(IsZeroOrFive(kind));
  for (const std::int32_t kind : {1, 2, 3, 4, -5}) EXPECT_FALSE(IsZeroOrFive(kind));
}

TEST(DesignerGeometry, SizesKeepTheirSignUnlessAbsolute) {
  const AppRect upside{10, 50, 4, 20};
  EXPECT_EQ(RectHeight(upside, false), -30);
  EXPECT_EQ(RectHeight(upside, true), 30);
  EXPECT_EQ(RectWidth(upside, false), -6);
  EXPECT_EQ(RectWidth(upside, true), 6);
}

// Each axis is limited by the first outline that meets a bound; the others
// move by the same amount, and nothing moves once both amounts are 0.
TEST(DesignerGeometry, OutlinesStopAtTheBounds) {
  const AppRect bounds{0, 0, 100, 100};
  const struct {
    std::int32_t dx, dy;
    std::int32_t wantDx, wantDy;
    bool moved;
  } cases[] = {
      {5, 5, 5, 5, true},       // free
      {-30, 0, -10, 0, true},   // the first outline's left stops at 0
      {0, 60, 0, 50, true},     // the second's bottom stops at 100
      {80, -40, 20, -20, true}, // both axes limited by different outlines
      {-10, -20, -10, -20, true},
      {0, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    std::vector<AppRect> outlines{{10, 20, 30, 40}, {40, 30, 80, 50}};
    std::int32_t dx = c.dx, dy = c.dy;
    EXPECT_EQ(ClampOutlineMove(&dx, &dy, bounds, &outlines), c.moved) << c.dx << "," << c.dy;
    EXPECT_EQ(dx, c.wantDx) << c.dx << "," << c.dy;
    EXPECT_EQ(dy, c.wantDy) << c.dx << "," << c.dy;
    EXPECT_EQ(outlines[1].left, 40 + c.wantDx);
    EXPECT_EQ(outlines[0].top, 20 + c.wantDy);
  }
  std::vector<AppRect> stuck{{0, 0, 100, 100}};
  std::int32_t dx = 5, dy = -5;
  EXPECT_FALSE(ClampOutlineMove(&dx, &dy, bounds, &stuck));
  EXPECT_EQ(stuck[0].left, 0);
}

TEST(DesignerGeometry, TrackedPointReadsThroughItsOwnReferences) {
  MousePoint first;
  MousePoint_Set(&first, gdi::POINT{7, 9});
  MousePoint second;
  MousePoint_Set(&second, gdi::POINT{0, 0});
  MousePoint_CopyFrom(&second, first);
  EXPECT_FALSE(MousePoint_Differs(second, gdi::POINT{7, 9}));
  MousePoint_SetVH(&second, 30, 40);
  EXPECT_EQ(second.at.x, 40);
  EXPECT_EQ(second.at.y, 30);
  EXPECT_EQ(first.at.x, 7);  // the copy's references are its own
  EXPECT_TRUE(MousePoint_Differs(second, gdi::POINT{7, 9}));
  MousePoint_Assign(&first, gdi::POINT{40, 30});
  EXPECT_FALSE(MousePoint_Differs(first, gdi::POINT{40, 30}));
}

TEST(DesignerCanvas, ScrollStepIsAQuarterInchOfAtLeastOnePixel) {
  EXPECT_EQ(DesignerScrollStep(96), 24);
  EXPECT_EQ(RecountScrollSteps(20, 50, 24), 42);  // (24 + 1000 - 1) / 24
  EXPECT_EQ(DesignerScrollStep(3), 1);
  EXPECT_EQ(DesignerScrollStep(0), 1);
  EXPECT_EQ(RecountScrollSteps(20, 50, 0), 1000);
  std::int16_t x = 0, y = 0;
  UsableScreenScale(0, 96, &x, &y);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 80);
  UsableScreenScale(120, 96, &x, &y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 96);
}

TEST(DesignerCanvas, GridSpacings) {
  const struct {
    std::int32_t index;
    bool metric;
    double inches;
  } cases[] = {{0, false, 0.125}, {1, false, 0.1875}, {4, false, 0.375}, {9, false, 1.0}, {-1, false, 1.0},
               {0, true, 0.25 / 2.54}, {3, true, 1 / 2.54}, {4, true, 5 / 2.54}, {9, true, 1 / 2.54}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(GridSpacingInches(c.index, c.metric), c.inches) << c.index;
  EXPECT_NEAR(GridSpacingInches(4, true), 1.9685, 1e-4);
}

// A layout point round-trips through the canvas at the form's sheet
// position and the scroll origin.
TEST(DesignerCanvas, LayoutAndPixelsMeetAtTheFormCorner) {
  DesignerState state;
  state.layout = FormLayout{};
  state.layout->form = AppRect{250, 500, 8250, 10500};
  ComputeDesignerOffsets(&state, 40, 24, 2, 60, 24, 1);
  EXPECT_EQ(state.scrollX, 40 - 48 + 2);
  EXPECT_EQ(state.scrollY, 60 - 24 + 2);
  EXPECT_EQ(state.formLeftPixels, 24);
  EXPECT_EQ(state.formTopPixels, 48);
  EXPECT_EQ(LayoutXToPixels(state, 1000), -6 + 24 + 96);
  EXPECT_EQ(LayoutYToPixels(state, 0), 38 + 48);
  std::int32_t x = 0, y = 0;
  PixelsToLayoutPoint(state, LayoutXToPixels(state, 3000), LayoutYToPixels(state, 1500), &x, &y);
  EXPECT_EQ(x, 3000);
  EXPECT_EQ(y, 1500);
  EXPECT_EQ(PixelsToLayoutX(state, 1), 10);  // 10.4 rounds down
  EXPECT_EQ(PixelsToLayoutX(state, -12), -125);
}

}  // namespace
