// A pasted DIB is copied only as far as its header, colour table and rows
// reach, and refused when another program's header claims more than the
// clipboard block holds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/designer/clipboard_dib.h"

namespace {

// Only the header fields the cases vary; Block writes the header size of 40 and the single plane
// itself.
struct Header {
  std::int32_t width, height;
  std::int16_t bitCount;
  std::uint32_t compression, sizeImage, colours;
};

// The bytes of a block of the size whose start is the header.
std::vector<std::uint8_t> Block(const Header& h, std::size_t size) {
  // At least 40 bytes are held while the header is written, so the 39-byte case does not write
  // past the end. The 0x5A filler gives the colour table and rows a non-zero content to compare.
  std::vector<std::uint8_t> bytes(std::max<std::size_t>(size, 40), 0x5A);
  const auto put = [&bytes](std::size_t at, const void* value, std::size_t n) { std::memcpy(&bytes[at], value, n); };
  const std::uint32_t headerSize = 40;
  const std::int16_t planes = 1;
  put(0, &headerSize, 4);
  put(4, &h.width, 4);
  put(8, &h.height, 4);
  put(12, &planes, 2);
  put(14, &h.bitCount, 2);
  put(16, &h.compression, 4);
  put(20, &h.sizeImage, 4);
  put(32, &h.colours, 4);
  // Cuts the block back to the size asked for, which matters only below 40 bytes.
  bytes.resize(size);
  return bytes;
}

TEST(ClipboardDib, OnlyWhatTheHeaderReachesIsCopiedAndOnlyWhenTheBlockHoldsIt) {
  // 16 x 27 pixels of 4 bits: 40 + 16 x 4 + 8 x 27 = 320 bytes.
  const Header four{16, 27, 4, 0, 0, 0};
  // A copied size of 0 means refused. Rows are padded to 4 bytes: 3 pixels of 24 bits take 9
  // bytes, padded to 12, so two rows make 24. With 256 colours claimed, the 4-bit picture needs 40
  // + 1024 + 216 = 1280 bytes, more than its 320. A count of 0x40000000 colours times 4 bytes is 2
  // to the power 32, which would wrap to 0 in 32-bit arithmetic and seem to fit.
  struct Case {
    const char* what;
    Header header;
    std::size_t blockSize, copied;
  } const cases[] = {
      {"exactly the 320 bytes", four, 320, 320},
      {"a block rounded up", four, 4096, 320},
      {"one byte short", four, 319, 0},
      {"top-down rows", {16, -27, 4, 0, 0, 0}, 320, 320},
      {"a lying image size", {16, 27, 4, 0, 0x7FFFFFFF, 0}, 320, 320},
      {"256 colours claimed", {16, 27, 4, 0, 0, 256}, 320, 0},
      {"a colour count past any block", {16, 27, 8, 0, 0, 0x40000000}, 4096, 0},
      {"8 bits, the full table", {3, 2, 8, 0, 0, 0}, 40 + 1024 + 8, 40 + 1024 + 8},
      {"24 bits, no table", {3, 2, 24, 0, 0, 0}, 40 + 24, 40 + 24},
      {"10 x 10 of 24 bits: rows of 32 bytes", {10, 10, 24, 0, 0, 0}, 40 + 320, 40 + 320},
      {"rows past the block", {100000, 100000, 24, 0, 0, 0}, 4096, 0},
      {"run-length compressed", {16, 27, 4, 2, 216, 0}, 320, 0},
      {"a bit count of 5", {16, 27, 5, 0, 0, 0}, 4096, 0},
      {"no room for the header", four, 39, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> block = Block(c.header, c.blockSize);
    const std::vector<std::uint8_t> dib = CopyPackedDib(block.data(), block.size());
    EXPECT_EQ(dib.size(), c.copied) << c.what;
    // The copy may be shorter than the block, so it is compared with the block's first bytes only.
    if (!dib.empty()) EXPECT_TRUE(std::equal(dib.begin(), dib.end(), block.begin())) << c.what;
  }
}

TEST(ClipboardDib, AClipboardBlockIsReadWithinItsSize) {
  const std::vector<std::uint8_t> bytes = Block({16, 27, 4, 0, 0, 0}, 320);
  // The header needs 320 bytes both times, so the 300-byte block must be refused by the size of
  // the memory itself.
  for (const std::size_t size : {std::size_t{320}, std::size_t{300}}) {
    sys::HGLOBAL memory = sys::GlobalAlloc(sys::GHND, size);
    ASSERT_NE(memory, nullptr);
    std::memcpy(sys::GlobalLock(memory), bytes.data(), size);
    sys::GlobalUnlock(memory);
    EXPECT_EQ(CopyClipboardDib(memory).size(), size == 320 ? 320u : 0u) << size;
    // The test still owns the memory after the copy and frees it.
    sys::GlobalFree(memory);
  }
  EXPECT_TRUE(CopyClipboardDib(nullptr).empty());
}

}  // namespace
