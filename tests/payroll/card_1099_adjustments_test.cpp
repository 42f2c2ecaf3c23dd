// A card's typed 1099 amounts against a model of the slots: each typed
// amount comes back exactly and moves no other slot (18 and 19 included,
// which sit on amounts 13 and 14), text slots and slots outside 1 to 19
// store nothing, and clearing leaves the card's own tracked amount.
#include "payroll/card_1099_adjustments.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "payroll/card_1099_amounts.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr std::int16_t kTrackedSlot = 7;
constexpr double kTracked = 512.25;

class Card1099AdjustmentsTest : public PayrollTest {
 protected:
  static std::int32_t Vendor() {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, 16, &card);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, 448);
    PutField<std::int16_t>(c, 318, kTrackedSlot);
    PutField<double>(c, 320, kTracked);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    return card;
  }
};

TEST_F(Card1099AdjustmentsTest, TypedAmountsComeBackExactly) {
  const std::int32_t card = Vendor();
  std::map<int, double> model;
  for (int slot = 1; slot <= 19; ++slot) model[slot] = slot == kTrackedSlot ? kTracked : 0.0;
  const int amountSlots[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19};
  std::mt19937 random(1099);
  std::uniform_int_distribution<int> cents(-2000000, 9000000);
  std::uniform_int_distribution<std::size_t> pick(0, 16);
  for (int round = 0; round < 60; ++round) {
    const int slot = amountSlots[pick(random)];
    const double typed = cents(random) / 100.0;
    Card1099_StoreTypedAmount(card, slot, typed);
    model[slot] = typed;
    for (const auto& [s, amount] : model) {
      if (s == 14 || s == 15) continue;
      ASSERT_DOUBLE_EQ(Card_1099Amount(card, s), amount) << "slot " << s << " after typing in " << slot;
    }
  }
  for (const int slot : {0, 14, 15, 20, -3}) EXPECT_FALSE(Card1099_StoreTypedAmount(card, slot, 9.99)) << slot;
  EXPECT_FALSE(Card1099_StoreTypedAmount(card, 3, model[3])) << "the same amount stores nothing";

  Card1099_ClearAdjustments(card);
  for (int slot : amountSlots) {
    EXPECT_DOUBLE_EQ(Card_1099Amount(card, slot), slot == kTrackedSlot ? kTracked : 0.0) << slot;
  }
}

}  // namespace
}  // namespace datatest
