// The picture dialog's rules with its figures: a 300 x 150 picture in a
// 2-inch square becomes 2 by 1, a typed height carries the width along and
// is lowered a thousandth at a time (250 times near the page's end), a
// picture without proportions keeps what is typed, and a 100 x 100 picture
// takes 29 KB on a 24-bit display.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/designer/picture_proportions.h"

namespace {

std::vector<std::uint8_t> Dib(std::int32_t width, std::int32_t height) {
  const std::int32_t row = (width * 24 + 31) / 32 * 4;
  std::vector<std::uint8_t> dib(40 + static_cast<std::size_t>(row) * static_cast<std::size_t>(std::abs(height)), 0);
  const std::uint32_t headerSize = 40;
  const std::int16_t planes = 1, bits = 24;
  std::memcpy(&dib[0], &headerSize, 4);
  std::memcpy(&dib[4], &width, 4);
  std::memcpy(&dib[8], &height, 4);
  std::memcpy(&dib[12], &planes, 2);
  std::memcpy(&dib[14], &bits, 2);
  return dib;
}

TEST(PictureProportions, APictureFitsItsRectangleAtItsProportions) {
  EXPECT_DOUBLE_EQ(PictureRatioOf(Dib(300, 150)), 2.0);
  EXPECT_DOUBLE_EQ(PictureRatioOf(Dib(150, -300)), 0.5);
  EXPECT_DOUBLE_EQ(PictureRatioOf({}), 0.0);
  struct Case {
    AppRect rect;
    double ratio;
    AppRect fitted;
  } const cases[] = {
      {{1000, 500, 3000, 2500}, 2.0, {1000, 500, 3000, 1500}},
      {{1000, 500, 3000, 2500}, 0.5, {1000, 500, 2000, 2500}},
      {{0, 0, 1000, 3000}, 3.0, {0, 0, 1000, 333}},
      {{0, 0, 2000, 2000}, 0.0, {0, 0, 2000, 2000}},
  };
  for (const Case& c : cases) {
    const AppRect f = FitRectToPictureRatio(c.rect, c.ratio);
    EXPECT_TRUE(f.left == c.fitted.left && f.top == c.fitted.top && f.right == c.fitted.right &&
                f.bottom == c.fitted.bottom)
        << c.ratio << ": " << f.right << " " << f.bottom;
  }
}

TEST(PictureProportions, ATypedLengthCarriesTheOtherAlongOnThePage) {
  ElementPropertyValues values;
  struct Case {
    double left, top, typed;
    bool height;
    double ratio, keptTyped, other;
  } const cases[] = {
      {1, 1, 1.5, true, 2, 1.5, 3.0},   {18.5, 1, 1, true, 2, 0.75, 1.5}, {1, 19, 2, false, 2, 2, 1},
      {1, 19.5, 2, false, 2, 1, 0.5},   {21, 1, 1, true, 2, 0, 0},
  };
  for (const Case& c : cases) {
    const ProportionalSize size = KeepPictureProportions(values, c.left, c.top, c.typed, c.height, c.ratio, 20);
    EXPECT_NEAR(size.typed, c.keptTyped, 1e-9) << c.left << " " << c.typed;
    EXPECT_NEAR(size.other, c.other, 1e-9) << c.left << " " << c.typed;
  }
}

TEST(PictureProportions, ThePictureSizeInKilobytes) {
  EXPECT_EQ(PictureKilobytes(100, 100, 24), 29);
  EXPECT_EQ(PictureKilobytes(100, 100, 8), 9);
  EXPECT_EQ(PictureKilobytes(1, 1, 1), 0);
  EXPECT_EQ(PictureKilobytes(1024, 1024, 32), 4096);
}

}  // namespace
