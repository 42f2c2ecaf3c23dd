// The 1099 slots of a card's 1099 details: the count bounds the reading as
// much as the block and the nineteen slots do, and numbers outside the slots
// are passed over.
#include "payroll/card_1099_slots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "payroll_fixture.h"

namespace datatest {
namespace {

std::vector<std::int16_t> Parsed(const std::vector<std::int16_t>& block, std::size_t bytes) {
  std::vector<std::uint8_t> raw(block.size() * 2);
  std::memcpy(raw.data(), block.data(), raw.size());
  return ParseCard1099Slots(raw.data(), std::min(bytes, raw.size()));
}

std::vector<std::int16_t> SlotsFrom(std::int16_t from, std::int16_t to) {
  std::vector<std::int16_t> v(static_cast<std::size_t>(to - from + 1));
  std::iota(v.begin(), v.end(), from);
  return v;
}

TEST(Card1099Slots, ReadNoFurtherThanTheCountTheBlockOrTheSlots) {
  std::vector<std::int16_t> thirty = {30};
  for (std::int16_t s = 1; s <= 30; ++s) thirty.push_back(static_cast<std::int16_t>((s - 1) % 19 + 1));
  const struct {
    const char* what;
    std::vector<std::int16_t> block;
    std::size_t bytes;
    std::vector<std::int16_t> slots;
  } cases[] = {
      {"three counted of more", {3, 5, 6, 7, 8, 9}, 12, {5, 6, 7}},
      {"five counted, two held", {5, 5, 6, 7, 8, 9}, 6, {5, 6}},
      {"an odd byte left over", {2, 4, 9}, 5, {4}},
      {"a count past nineteen", thirty, 62, SlotsFrom(1, 19)},
      {"numbers outside the slots", {6, 0, 20, -1, 19, 1, 32767}, 14, {19, 1}},
      {"a negative count", {-1, 1, 2}, 6, {}},
      {"no count", {0}, 1, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.block, c.bytes), c.slots) << c.what;
  EXPECT_TRUE(ParseCard1099Slots(nullptr, 8).empty());
}

class Card1099SlotsResource : public PayrollTest {};

TEST_F(Card1099SlotsResource, TheDetailsListEverySlotInOrder) { EXPECT_EQ(LoadCard1099Slots(), SlotsFrom(1, 19)); }

}  // namespace
}  // namespace datatest
