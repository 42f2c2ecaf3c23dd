#include "windows/record_key_offsets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct OffsetCase {
  std::int16_t recordType;
  std::int16_t keyIndex;
  std::int32_t offset;
};

TEST(KeyFieldOffset, GivesTheOffsetOfEachListedPairAndNoneOtherwise) {
  const OffsetCase cases[] = {
      {2, 1, 0},     {2, 2, -1},    {0, 1, 0},     {-5, 1, 0},    {48, 1, 0},    {1, 2, 10},
      {1, 3, 28},    {1, 4, -1},    {4, 14, 82},   {4, 15, -1},   {5, 10, -1},   {5, 21, 68},
      {7, 2, -1},    {7, 5, 42},    {7, 9, 42},    {7, 19, 42},   {12, 2, 8},    {17, 2, 8},
      {13, 6, 34},   {13, 7, -1},   {13, 20, -1},  {29, 2, 22},   {41, 2, 22},   {32, 20, 4},
      {46, 2, -1},   {46, 3, 82},   {47, 2, 128},  {47, 3, -1},   {0, 2, -1},    {48, 2, -1},
      {-1, 2, -1},   {4, 0, -1},    {4, -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyFieldOffset(c.recordType, c.keyIndex), c.offset) << c.recordType << "/" << c.keyIndex;
    EXPECT_EQ(HasKeyField(c.recordType, c.keyIndex), c.offset != -1) << c.recordType << "/" << c.keyIndex;
  }
}

TEST(ReadKeyFieldValue, ReadsTheFieldOrGivesZero) {
  unsigned char record[140] = {};
  std::int32_t stored = 0x12345678;
  std::memcpy(record + 82, &stored, sizeof stored);
  std::int32_t value = -1;
  EXPECT_EQ(ReadKeyFieldValue(46, 3, record, &value), 1);
  EXPECT_EQ(value, 0x12345678);
  value = -1;
  EXPECT_EQ(ReadKeyFieldValue(46, 2, record, &value), 0);
  EXPECT_EQ(value, 0);
  value = -1;
  EXPECT_EQ(ReadKeyFieldValue(46, 3, nullptr, &value), 0);
  EXPECT_EQ(value, 0);
}

}  // namespace
