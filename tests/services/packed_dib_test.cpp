// Packed DIB layouts checked against their block, and an image fitted into
// a rectangle at its proportions.
#include "services/packed_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Laid out like the 40-byte header a packed DIB starts with. The defaults give a 3 by 2 image at 8
// bits a pixel; rows are padded to 4 bytes, so its pixels take 2 rows of 4, 8 bytes.
struct Header {
  std::uint32_t size = 40;
  std::int32_t width = 3;
  std::int32_t height = 2;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 8;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::int32_t xPels = 0, yPels = 0;
  std::uint32_t coloursUsed = 0, coloursImportant = 0;
};
// Dib copies the struct byte for byte, so padding between fields would shift the values after it.
static_assert(sizeof(Header) == 40);

std::vector<std::uint8_t> Dib(const Header& header, std::size_t tail) {
  std::vector<std::uint8_t> block(sizeof header + tail);
  std::memcpy(block.data(), &header, sizeof header);
  return block;
}

Header With(std::uint16_t bitCount, std::uint32_t coloursUsed, std::int32_t height = 2, std::uint32_t compression = 0,
            std::uint32_t size = 40) {
  Header h;
  h.bitCount = bitCount;
  h.coloursUsed = coloursUsed;
  h.height = height;
  h.compression = compression;
  h.size = size;
  return h;
}

// Tails are written as table plus pixels. A full 8-bit table is 256 entries of 4 bytes, so the
// bits start at 40 + 1024 = 1064. At 24 bits a row is 9 bytes padded to 12, so 2 rows need 24 and
// 23 is refused. Bit fields put three 4-byte masks after the header: 40 + 12 = 52. A colour count
// of 0x40000000 times 4 would wrap to 0 in 32 bits and seem to fit.
TEST(PackedDib, LayoutsFitTheirBlock) {
  struct Case {
    const char* what;
    Header header;
    std::size_t tail;  // bytes after the 40-byte header
    bool ok;
    std::size_t bitsOffset;
  } cases[] = {
      {"8-bit, full table", With(8, 0), 1024 + 8, true, 1064},
      {"8-bit, one row short", With(8, 0), 1024 + 7, false, 0},
      {"8-bit, 2 colours used", With(8, 2), 8 + 8, true, 48},
      {"colour count past the block", With(8, 0x40000000), 64, false, 0},
      {"1-bit", With(1, 0), 8 + 8, true, 48},
      {"24-bit top-down", With(24, 0, -2), 24, true, 40},
      {"24-bit no table, short", With(24, 0, 2), 23, false, 0},
      {"bit count 7", With(7, 0), 4096, false, 0},
      {"bit count 0", With(0, 0), 4096, false, 0},
      {"32-bit bit fields", With(32, 0, 2, 3), 12 + 24, true, 52},
      {"run-length", With(8, 0, 2, 1), 4096, false, 0},
      {"header size past the block", With(24, 0, 2, 0, 0x7FFFFFFF), 4096, false, 0},
      {"header size too small", With(24, 0, 2, 0, 12), 4096, false, 0},
      {"height huge", With(24, 0, 0x7FFFFFFF), 4096, false, 0},
      {"height zero", With(24, 0, 0), 4096, false, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> block = Dib(c.header, c.tail);
    PackedDibLayout layout;
    EXPECT_EQ(PackedDibLayoutOf(block.data(), block.size(), &layout), c.ok) << c.what;
    // After a refusal the layout's contents are not looked at.
    if (c.ok) {
      EXPECT_EQ(layout.bitsOffset, c.bitsOffset) << c.what;
      EXPECT_LE(layout.bitsOffset + layout.bitsSize, block.size()) << c.what;
    }
  }
  PackedDibLayout layout;
  // One byte less than the header, so the length alone must refuse it.
  const std::vector<std::uint8_t> shortBlock(39);
  EXPECT_FALSE(PackedDibLayoutOf(shortBlock.data(), shortBlock.size(), &layout));
}

// The ratio is width over height. At 2.0 a 100 by 100 square holds 100 by 50, and the 50 left over
// is split into 25 above and 25 below. A ratio of 0 returns the rectangle unchanged.
TEST(FitRectToAspect, CentresAtTheLargestSizeOfTheRatio) {
  struct Case {
    win::RECT rect;
    double ratio;
    win::RECT fitted;
  } cases[] = {
      {{0, 0, 100, 100}, 2.0, {0, 25, 100, 75}},   // 200 by 100 into a square
      {{0, 0, 100, 100}, 0.5, {25, 0, 75, 100}},
      {{10, 20, 110, 70}, 2.0, {10, 20, 110, 70}},
      {{0, 0, 100, 100}, 0.0, {0, 0, 100, 100}},
  };
  for (const Case& c : cases) {
    const win::RECT r = FitRectToAspect(c.rect, c.ratio);
    EXPECT_EQ(r.left, c.fitted.left);
    EXPECT_EQ(r.top, c.fitted.top);
    EXPECT_EQ(r.right, c.fitted.right);
    EXPECT_EQ(r.bottom, c.fitted.bottom);
  }
}

}  // namespace
