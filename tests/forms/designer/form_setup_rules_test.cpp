// The form setup window's rules: the form rectangle keeps to the sheet and
// never moves a printing element off it, and the background preview's
// scale and tiles stay above zero for an empty form and a picture scaled
// below a pixel.
#include <gtest/gtest.h>

#include "forms/designer/form_setup_rules.h"

namespace {

// Runs tables of cases through the setup rules and compares each result with the expected one.
// Lengths are thousandths of an inch, and the cases put the sheet's far edges at 20000.
// SetFormMeasurement either changes the layout's form and returns true, or leaves it as it was and
// returns false. The two preview functions only compute: one gives a scale in form units per
// pixel, the other divides a picture by such a scale to lay tiles over a frame.
FormElement ElementAt(AppRect rect, std::uint32_t flags) {
  FormElement e;
  SetFormElementKind(&e, kFormElementRectangle);
  e.rect = rect;
  e.flags |= flags;
  return e;
}

TEST(FormSetupRules, TheFormKeepsToTheSheetWithItsElements) {
  struct Case {
    const char* what;
    AppRect form;
    std::uint32_t elementFlags;
    FormMeasure which;
    std::int32_t value;
    bool taken;
    AppRect after;
  } const cases[] = {
      {"a top of 25 inches", {0, 0, 8500, 11000}, 0, FormMeasure::kTop, 25000, false, {0, 0, 8500, 11000}},
      {"a height of 20 inches from the top", {0, 0, 8500, 11000}, 0, FormMeasure::kHeight, 20000, true,
       {0, 0, 8500, 20000}},
      {"a height past the sheet", {0, 500, 8500, 11000}, 0, FormMeasure::kHeight, 20000, false, {0, 500, 8500, 11000}},
      {"a top that carries the bottom off", {0, 0, 8500, 11000}, 0, FormMeasure::kTop, 10000, false,
       {0, 0, 8500, 11000}},
      {"a top within the sheet", {0, 0, 8500, 11000}, 0, FormMeasure::kTop, 2000, true, {0, 2000, 8500, 13000}},
      {"a left that moves an element off", {0, 0, 8500, 11000}, 0, FormMeasure::kLeft, 1000, false,
       {0, 0, 8500, 11000}},
      {"the same past an inactive element", {0, 0, 8500, 11000}, kFormFlagInactive, FormMeasure::kLeft, 1000, true,
       {1000, 0, 9500, 11000}},
      {"the same past a hidden element", {0, 0, 8500, 11000}, kFormFlagHidden, FormMeasure::kLeft, 1000, true,
       {1000, 0, 9500, 11000}},
      {"a left of half an inch", {0, 0, 8500, 11000}, 0, FormMeasure::kLeft, 500, true, {500, 0, 9000, 11000}},
      {"a width past the sheet", {500, 0, 8500, 11000}, 0, FormMeasure::kWidth, 20000, false, {500, 0, 8500, 11000}},
      {"a width to the sheet's edge", {500, 0, 8500, 11000}, 0, FormMeasure::kWidth, 19500, true,
       {500, 0, 20000, 11000}},
  };
  for (const Case& c : cases) {
    FormLayout layout;
    layout.form = c.form;
    // Element positions count from the form's corner, so moving the form moves them on the sheet.
    // The first element ends at 19500: a left of 1000 would carry it to 20500, off the sheet,
    // while 500 brings it to exactly 20000 and is taken. Only this element gets the case's flags.
    layout.elements = {ElementAt({18500, 100, 19500, 600}, c.elementFlags), ElementAt({0, 0, 100, 100}, 0)};
    EXPECT_EQ(SetFormMeasurement(&layout, c.which, c.value), c.taken) << c.what;
    const AppRect& f = layout.form;
    EXPECT_TRUE(f.left == c.after.left && f.top == c.after.top && f.right == c.after.right &&
                f.bottom == c.after.bottom)
        << c.what << ": " << f.left << " " << f.top << " " << f.right << " " << f.bottom;
  }
}

// The scale is the larger of the two ratios, so that the whole form fits the field: 8500 / 340 is
// 25 and 11000 / 220 is 50, which gives 50. A field side of 0 counts as 1, hence 11000, and an
// empty form gets 0.001.
TEST(FormSetupRules, ThePreviewScaleIsNeverZero) {
  struct Case {
    AppRect form;
    std::int32_t fieldWidth, fieldHeight;
    double scale;
  } const cases[] = {
      {{0, 0, 8500, 11000}, 170, 220, 50},
      {{0, 0, 8500, 11000}, 340, 220, 50},
      {{0, 0, 17000, 11000}, 170, 220, 100},
      {{0, 0, 0, 0}, 170, 220, 0.001},
      {{0, 0, 1, 1}, 170, 220, 1.0 / 170},
      {{0, 0, 8500, 11000}, 0, 0, 11000},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(BackgroundPreviewScale(c.form, c.fieldWidth, c.fieldHeight), c.scale) << c.fieldWidth;
}

// A tile side is the picture's side divided by the scale, rounded and at least 1: 300 x 150 at 100
// gives 3 x 2, and 34 across by 30 down make 1020. A scale of 0 acts as 0.001.
TEST(FormSetupRules, TilesCoverTheFrameAndAreNeverBelowAPixel) {
  struct Case {
    std::int32_t width, height;
    double scale;
    std::size_t tiles;
    std::int32_t tileWidth, tileHeight;
  } const cases[] = {
      {300, 150, 10, 16, 30, 15},  {300, 150, 1, 1, 300, 150},   {3, 3, 50, 6000, 1, 1},
      {300, 150, 0, 1, 300000, 150000}, {0, 150, 10, 0, 0, 0},   {300, 150, 100, 1020, 3, 2},
  };
  const gdi::RECT frame{0, 0, 100, 60};
  for (const Case& c : cases) {
    const std::vector<gdi::RECT> tiles = BackgroundTiles(frame, c.width, c.height, c.scale);
    ASSERT_EQ(tiles.size(), c.tiles) << c.width << " " << c.scale;
    // A picture without width yields no tiles, and the first and last tile may not be read from an
    // empty list.
    if (tiles.empty()) continue;
    EXPECT_EQ(tiles[0].right - tiles[0].left, c.tileWidth);
    EXPECT_EQ(tiles[0].bottom - tiles[0].top, c.tileHeight);
    // The last tile may overhang the frame: four tiles of 30 reach 120 across a frame of 100.
    EXPECT_GE(tiles.back().right, frame.right);
    EXPECT_GE(tiles.back().bottom, frame.bottom);
  }
}

}  // namespace
