/*
 * Checks the small blocks of conditions that travel with an event: how they are built, how their
 * bytes are checked and how they are judged against the program's state. An entry is a two-byte
 * id, low byte first, a comparison byte and a value whose length is the id divided by 300. The
 * state comes from a reader function installed by the fixture, and window conditions go to a
 * second function that a test installs when it needs it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory.h"
#include "data/packed_parameters.h"

namespace {

// The program's state for the tests: parameter 1201 holds 500, 601 holds
// -3 (or 65533 read unsigned), 2401 a date key; 1350 is unknown.
bool TestState(std::int16_t id, std::uint8_t value[8], StateValueKind* kind) {
  if (id == 1201) {
    std::int32_t v = 500;
    std::memcpy(value, &v, 4);
    return true;
  }
  // Both ids return the same two bytes and differ only in the kind, so the tests can see that the
  // kind decides how they are read.
  if (id == 601 || id == 602) {
    std::int16_t v = -3;
    std::memcpy(value, &v, 2);
    *kind = id == 602 ? kStateUnsigned : kStateSigned;
    return true;
  }
  // A date fills all eight bytes: year at 0, period at 2 and day at 4.
  if (id == 2401) {
    std::int16_t year = 3;
    std::int16_t period = 7;
    std::uint32_t day = 2460000;
    std::memcpy(value, &year, 2);
    std::memcpy(value + 2, &period, 2);
    std::memcpy(value + 4, &day, 4);
    *kind = kStateDate;
    return true;
  }
  return false;
}

// Lets a test choose the answer of the window check, which is a plain function and has no state of
// its own.
bool windowShowsValue = false;
bool TestWindowCheck(std::int16_t, const std::uint8_t*, int) { return windowShowsValue; }

class PackedParametersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStateParameterReader(TestState);
    // No window check is installed at the start, so a test that wants one must set it itself.
    SetWindowParameterCheck(nullptr);
  }
  void TearDown() override {
    // Frees the block a test built in block_; tests that use blocks of their own dispose of them
    // themselves.
    DisposeHandle(block_);
    SetStateParameterReader(nullptr);
  }
  void* block_ = nullptr;
};

struct ConditionCase {
  std::int16_t id;
  std::uint8_t comparison;
  std::int64_t value;  // the low id / 300 bytes are used
  std::int32_t holds;
};

// 601 and 602 both hold the bytes of -3: signed, that is less than 0; unsigned, it is 65533 and is
// not. Ids the reader does not know are not all treated alike: 1350 holds and 1207 fails.
TEST_F(PackedParametersTest, ConditionsCompareTheProgramsValue) {
  const ConditionCase cases[] = {
      {1201, kCompareEqual, 500, 1},         {1201, kCompareEqual, 501, 0},
      {1201, kCompareLess, 600, 1},          {1201, kCompareGreater, 400, 1},
      {1201, kCompareNotEqual, 500, 0},      {1201, kCompareLessOrEqual, 500, 1},
      {601, kCompareLess, 0, 1},             {602, kCompareLess, 0, 0},
      {1350, kCompareEqual, 1, 1},           {1207, kCompareEqual, 1, 0},
      {1201, kCompareGreaterOrEqual, 500, 1},
  };
  for (const ConditionCase& c : cases) {
    void* block = nullptr;
    AppendPackedParameter(&block, c.id, c.comparison, &c.value);
    EXPECT_EQ(CheckPackedParameters(block), c.holds) << c.id << " cmp " << int(c.comparison) << " " << c.value;
    DisposeHandle(block);
  }
}

// The period decides, 7 before 8, although the program's day 2460000 is later than 2459000.
// Comparing the days first would give the opposite result.
TEST_F(PackedParametersTest, DatesCompareYearPeriodThenDay) {
  std::uint8_t later[8];
  std::int16_t year = 3;
  std::int16_t period = 8;
  std::uint32_t day = 2459000;
  std::memcpy(later, &year, 2);
  std::memcpy(later + 2, &period, 2);
  std::memcpy(later + 4, &day, 4);
  AppendPackedParameter(&block_, 2401, kCompareLess, later);
  EXPECT_EQ(CheckPackedParameters(block_), 1);
}

TEST_F(PackedParametersTest, EveryEntryMustHoldAndWindowChecksNeedTheirWindow) {
  std::int32_t v = 500;
  AppendPackedParameter(&block_, 1201, kCompareEqual, &v);
  AppendPackedParameter(&block_, 1265, kCompareEqual, &v);
  // The first entry holds, but 1265 is a window condition and no check is installed, so the whole
  // block fails.
  EXPECT_EQ(CheckPackedParameters(block_), 0);
  SetWindowParameterCheck(TestWindowCheck);
  windowShowsValue = true;
  EXPECT_EQ(CheckPackedParameters(block_), 1);
  // No block means no condition, and that holds.
  EXPECT_EQ(CheckPackedParameters(nullptr), 1);
}

struct BlockCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  bool wellFormed;
};

// 0x04B1 is 1201 and needs 1201 / 300 = 4 value bytes; 0x012D is 301 and needs one. The entries
// must use up the block exactly, so a byte too few or too many makes it malformed.
TEST_F(PackedParametersTest, BlocksFromOtherProgramsAreCheckedAgainstTheirSize) {
  const BlockCase cases[] = {
      {"empty", {}, true},
      {"one 4-byte entry", {0xB1, 0x04, 2, 0xF4, 0x01, 0, 0}, true},
      {"value cut short", {0xB1, 0x04, 2, 0xF4, 0x01}, false},
      {"header cut short", {0xB1, 0x04}, false},
      {"id below 300", {0x10, 0x00, 2}, false},
      {"negative id", {0x00, 0x80, 2, 0, 0}, false},
      {"unknown comparison", {0x2D, 0x01, 9, 1}, false},
      {"trailing byte", {0x2D, 0x01, 2, 1, 7}, false},
  };
  for (const BlockCase& c : cases) {
    EXPECT_EQ(PackedParametersWellFormed(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size())), c.wellFormed)
        << c.what;
    // A malformed block counts as a condition that fails, so an event carrying one is dropped
    // instead of applied.
    if (!c.wellFormed) {
      EXPECT_EQ(CheckPackedParameterBytes(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size())), 0) << c.what;
    }
  }
  std::vector<std::uint8_t> oversized(256, 0);
  EXPECT_FALSE(PackedParametersWellFormed(oversized.data(), 256));
}

// An entry for 1201 takes 3 + 4 = 7 bytes, so 36 of them make 252. One more would need 259, over
// the limit of 255, and ends the process. A null value still takes up its four bytes.
TEST_F(PackedParametersTest, AppendBuildsEntriesUpTo255Bytes) {
  for (int i = 0; i < 36; ++i) AppendPackedParameter(&block_, 1201, kCompareEqual, nullptr);
  EXPECT_EQ(GetHandleSize(block_), 252);
  const auto* bytes = static_cast<const std::uint8_t*>(block_);
  EXPECT_EQ(bytes[0], 0xB1);
  EXPECT_EQ(bytes[1], 0x04);
  EXPECT_EQ(bytes[2], kCompareEqual);
  EXPECT_TRUE(PackedParametersWellFormed(bytes, 252));
  EXPECT_DEATH(AppendPackedParameter(&block_, 1201, kCompareEqual, nullptr), "");
}

}  // namespace
