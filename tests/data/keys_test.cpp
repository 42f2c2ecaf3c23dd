/*
 * Checks how index keys are built from the raw bytes of a record, how long they are and where they
 * hold the record id, and how the lowest and highest keys of a search range are filled. The tests
 * put values at fixed byte offsets of a zeroed image, build a key and compare it byte by byte.
 * Those offsets are the stored layout, so a failure here means that keys would no longer match
 * those already in a file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/keys.h"

namespace {

std::vector<std::uint8_t> Image(int size) { return std::vector<std::uint8_t>(static_cast<size_t>(size), 0); }

template <typename T>
void Put(std::vector<std::uint8_t>& image, int offset, T value) {
  // Copying bytes works at any offset and keeps the machine's byte order. Nothing checks that the
  // value ends inside the image, so the image must be made large enough.
  std::memcpy(image.data() + offset, &value, sizeof value);
}

// The id is read from byte 8 of the image. Its four bytes all differ, so a change of their order
// would show.
TEST(MakeKeyTest, IndexOneIsTheId) {
  auto image = Image(64);
  Put<std::int32_t>(image, 8, 0x01020304);
  std::uint8_t key[kKeyBufferSize];
  // The length goes in as the capacity of the buffer and comes out as the length of the key, so it
  // must be set again before each call.
  std::int16_t length = kKeyBufferSize;
  MakeKey(30, 1, image.data(), 64, key, &length, 0);
  EXPECT_EQ(length, 4);
  std::int32_t id = 0;
  EXPECT_EQ(KeyBufferRecordId(30, 1, key, &id), 1);
  EXPECT_EQ(id, 0x01020304);
}

// The parts are 32 + 32 bytes of text, then 2, 4, 4 and 2 bytes of fields and 4 of id, which gives
// 80 with the id at 76.
TEST(MakeKeyTest, AccountNameKeyPlacesTheTextTwiceThenTheFields) {
  auto image = Image(600);
  Put<std::int32_t>(image, 8, 77);
  std::memcpy(image.data() + 510, "Cash at bank", 12);
  Put<std::int16_t>(image, 502, 3);
  Put<std::int32_t>(image, 484, 1100);
  Put<std::int32_t>(image, 544, 9);
  Put<std::int16_t>(image, 552, -2);
  std::uint8_t key[kKeyBufferSize];
  std::int16_t length = kKeyBufferSize;
  MakeKey(4, 3, image.data(), 600, key, &length, 0);
  ASSERT_EQ(length, 80);
  EXPECT_EQ(std::memcmp(key, image.data() + 510, 32), 0);
  EXPECT_EQ(std::memcmp(key + 32, image.data() + 510, 32), 0);
  EXPECT_EQ(std::memcmp(key + 64, image.data() + 502, 2), 0);
  EXPECT_EQ(std::memcmp(key + 66, image.data() + 484, 4), 0);
  EXPECT_EQ(std::memcmp(key + 70, image.data() + 544, 4), 0);
  EXPECT_EQ(std::memcmp(key + 74, image.data() + 552, 2), 0);
  std::int32_t id = 0;
  KeyBufferRecordId(4, 3, key, &id);
  EXPECT_EQ(id, 77);
}

// The bytes after the terminator must not get into the key, or equal names would give different
// keys. The rest of each 32-byte part is zero even though the fill byte is 0xEE.
TEST(MakeKeyTest, ListNameIsCopiedUpToItsEnd) {
  auto image = Image(80);
  std::memcpy(image.data() + 34, "Red\0garbage", 11);
  std::uint8_t key[kKeyBufferSize];
  std::int16_t length = kKeyBufferSize;
  MakeKey(20, 2, image.data(), 80, key, &length, 0xEE);
  ASSERT_EQ(length, 70);
  std::uint8_t expected[32] = {'R', 'e', 'd'};
  EXPECT_EQ(std::memcmp(key + 2, expected, 32), 0);
  EXPECT_EQ(std::memcmp(key + 34, expected, 32), 0);
}

TEST(MakeKeyTest, CapacityCutsAndUnbuiltIndexKeepsTheFill) {
  auto image = Image(900);
  std::uint8_t key[kKeyBufferSize];
  // With room for 10 bytes the 80-byte key is cut and 10 is reported.
  std::int16_t length = 10;
  MakeKey(4, 3, image.data(), 900, key, &length, 0);
  EXPECT_EQ(length, 10);
  length = kKeyBufferSize;
  // For this index no part is copied from the record: the full length of 38 is reported, but each
  // byte, those of the id at 34 included, keeps the fill.
  MakeKey(13, 6, image.data(), 900, key, &length, 0xAB);
  EXPECT_EQ(length, 38);
  for (int i = 0; i < 38; ++i) EXPECT_EQ(key[i], 0xAB);
}

struct LengthCase {
  std::int16_t type;
  std::int16_t index;
  std::int16_t length;
  // -1 stands for a key that holds no record id.
  std::int16_t idOffset;
};

// Where a key has an id, it is the last four bytes, as in 138 - 4 = 134.
TEST(KeyTable, LengthsAndIdOffsets) {
  const LengthCase cases[] = {
      {1, 1, 4, 0},   {4, 3, 80, 76},  {5, 20, 138, 134}, {7, 2, 8, -1},   {7, 4, 42, 38},
      {7, 20, 8, -1}, {16, 8, 8, -1},  {22, 7, 8, -1},    {13, 6, 38, 34}, {47, 2, 132, 128},
  };
  for (const LengthCase& c : cases) {
    EXPECT_EQ(GetKeyLength(c.type, c.index), c.length) << c.type << "/" << c.index;
    EXPECT_EQ(KeyIdOffset(c.type, c.index), c.idOffset) << c.type << "/" << c.index;
  }
}

// Asking for a type and index that the table lacks ends the process, so callers must pass a known
// pair.
TEST(KeyTableDeathTest, UnknownIndexIsAnInternalError) {
  EXPECT_DEATH(GetKeyLength(2, 2), "");
}

struct BoundCase {
  std::int16_t type;
  std::int16_t index;
  int offset;
  bool real;
  double high;
};

// Plain fill bytes would not bound these parts: 0xFFFF read as a signed 16-bit value is -1, and
// 0x0000 lies above each negative value. They are therefore written as numbers inside the filled
// buffer.
TEST(FillKeyBoundTest, SignedAndRealComponentsGetExplicitBounds) {
  const BoundCase cases[] = {
      {7, 4, 2, false, 32767},  {7, 19, 4, false, 32767},    {9, 7, 8, false, 32767},
      {15, 2, 22, false, 32767}, {29, 2, 14, true, 999999999.99}, {31, 2, 14, true, 999999999999.99},
  };
  for (const BoundCase& c : cases) {
    for (std::int16_t high : {0, 1}) {
      std::uint8_t buffer[kKeyBufferSize];
      FillKeyBound(c.type, c.index, buffer, kKeyBufferSize, high);
      // The low bound is the negated high one, so it is -32767 and not -32768.
      double expected = high ? c.high : -c.high;
      if (c.real) {
        double value;
        std::memcpy(&value, buffer + c.offset, 8);
        EXPECT_EQ(value, expected) << c.type << "/" << c.index;
      } else {
        std::int16_t value;
        std::memcpy(&value, buffer + c.offset, 2);
        EXPECT_EQ(value, static_cast<std::int16_t>(expected)) << c.type << "/" << c.index;
      }
      // The first byte belongs to no such part and shows the plain fill.
      EXPECT_EQ(buffer[0], high ? 0xFF : 0x00);
    }
  }
}

}  // namespace
