// Prices from costs: the worked cases of margins, markups and endings, the
// calculations that must give no price (a multiple of 0, a margin of 100,
// an item with 0 items per buying unit), random costs and settings checked
// against a separate computation in whole millionths, and the price levels
// a new price fills.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "data/record_access.h"
#include "data/updates.h"
#include "inventory/item_prices.h"
#include "objects/item_record.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"

namespace {

// Builds a calculation from one value and one rounding value. The value lands in margin or markup
// for those changes and in amount for any other; the rounding value lands in multiple for
// kRoundMultiple and otherwise in ending, so the kRoundDecimals cases pass 0 for it.
PriceCalculation Calculation(std::int32_t change, double value, std::int32_t rounding, double roundingValue,
                             std::int32_t direction) {
  PriceCalculation c;
  c.change = change;
  c.rounding = rounding;
  c.direction = direction;
  (change == kChangeMargin ? c.margin : change == kChangeMarkup ? c.markup : c.amount) = value;
  (rounding == kRoundMultiple ? c.multiple : c.ending) = roundingValue;
  return c;
}

TEST(ItemPrices, WorkedCasesOfMarginsMarkupsMultiplesAndEndings) {
  struct Case {
    const char* what;
    double cost;
    PriceCalculation calculation;
    double price;
  };
  // A margin is a share of the price: 8 x 100 / (100 - 20) = 10. A markup is a share of the cost:
  // 4 x 150 / 100 = 6. For 7.30 ending in .99 the candidates are 6.99 and 7.99, at distances 0.31
  // and 0.69, so to nearest gives 6.99.
  const Case cases[] = {
      {"cost 8 at margin 20", 8, Calculation(kChangeMargin, 20, kRoundDecimals, 0, kRoundNearest), 10},
      {"7.30 ending .99 to nearest", 7.3, Calculation(kChangeMarkup, 0, kRoundEnding, 0.99, kRoundNearest), 6.99},
      {"7.30 ending .99 up", 7.3, Calculation(kChangeMarkup, 0, kRoundEnding, 0.99, kRoundUp), 7.99},
      {"7.30 ending .99 down", 7.3, Calculation(kChangeMarkup, 0, kRoundEnding, 0.99, kRoundDown), 6.99},
      {"12.31 to 0.05 up", 12.31, Calculation(kChangeAmount, 0, kRoundMultiple, 0.05, kRoundUp), 12.35},
      {"12.31 to 0.05 down", 12.31, Calculation(kChangeAmount, 0, kRoundMultiple, 0.05, kRoundDown), 12.30},
      {"12.31 to 0.05 to nearest", 12.31, Calculation(kChangeAmount, 0, kRoundMultiple, 0.05, kRoundNearest), 12.30},
      {"markup 50 on 4", 4, Calculation(kChangeMarkup, 50, kRoundDecimals, 0, kRoundNearest), 6},
      {"an amount below the cost", 5, Calculation(kChangeAmount, -2, kRoundDecimals, 0, kRoundNearest), 3},
  };
  for (const Case& c : cases) {
    const std::optional<double> price = CalculateItemPrice(c.cost, c.calculation);
    // ASSERT rather than EXPECT, because the next line dereferences the optional and must not run
    // when it is empty.
    ASSERT_TRUE(price.has_value()) << c.what;
    EXPECT_DOUBLE_EQ(*price, c.price) << c.what;
  }
}

TEST(ItemPrices, CalculationsThatCannotGiveAPriceGiveNone) {
  struct Case {
    const char* what;
    double cost;
    PriceCalculation calculation;
  };
  // A margin of 100 would divide by 100 - 100 = 0, and an amount of -5 on a cost of 5 leaves
  // exactly 0, which counts as no price.
  const Case cases[] = {
      {"a multiple of 0", 8, Calculation(kChangeMarkup, 10, kRoundMultiple, 0, kRoundNearest)},
      {"a negative multiple", 8, Calculation(kChangeMarkup, 10, kRoundMultiple, -0.05, kRoundUp)},
      {"a margin of 100", 8, Calculation(kChangeMargin, 100, kRoundDecimals, 0, kRoundNearest)},
      {"a margin on no cost", 0, Calculation(kChangeMargin, 20, kRoundDecimals, 0, kRoundNearest)},
      {"a markup on no cost", 0, Calculation(kChangeMarkup, 20, kRoundDecimals, 0, kRoundNearest)},
      {"an amount taking the whole cost", 5, Calculation(kChangeAmount, -5, kRoundDecimals, 0, kRoundNearest)},
  };
  for (const Case& c : cases) EXPECT_FALSE(CalculateItemPrice(c.cost, c.calculation).has_value()) << c.what;

  struct Limit {
    bool (*accepts)(double);
    double value;
    bool accepted;
  };
  // The bounds themselves are refused: a margin lies strictly between -10000 and 100, a markup
  // strictly between -100 and 10000, and a multiple must be above 0.
  for (const Limit& l : {Limit{PriceMarginAccepted, 100, false}, Limit{PriceMarginAccepted, 99.999, true},
                         Limit{PriceMarginAccepted, -10000, false}, Limit{PriceMarginAccepted, -9999.999, true},
                         Limit{PriceMarkupAccepted, -100, false}, Limit{PriceMarkupAccepted, 10000, false},
                         Limit{PriceMarkupAccepted, 0, true}, Limit{PriceMultipleAccepted, 0, false},
                         Limit{PriceMultipleAccepted, -1, false}, Limit{PriceMultipleAccepted, 0.001, true}}) {
    EXPECT_EQ(l.accepts(l.value), l.accepted) << l.value;
  }
}

// The separate computation: prices in whole millionths, the candidates
// below and above the unrounded price on the grid of the step (offset by
// the ending), chosen by the direction (to nearest: halves up on a grid of
// multiples; on a grid of endings the distances are compared at 4
// decimals, a tie going down).
std::int64_t Millionths(double x) { return std::llround(x * 1e6); }
// Rounds to 4 decimals with halves up, for distances of 0 or more: 149 millionths become 1 and 150
// become 2.
std::int64_t ToTenThousandths(std::int64_t millionths) { return (millionths + 50) / 100; }

// Division rounding towards minus infinity, for b above 0. Plain / truncates towards 0, which
// would put the lower candidate above a price smaller than the ending. For 3.00 ending in 4.99, a
// is -1990000 and b is 10000000; the result is -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::optional<double> ModelPrice(double cost, const PriceCalculation& c) {
  double v = 0;
  if (c.change == kChangeMargin) {
    // The margin is checked before the division below, which needs 100 - margin to be positive.
    if (cost <= 0 || c.margin >= 100) return std::nullopt;
    v = cost * 100 / (100 - c.margin);
  } else if (c.change == kChangeMarkup) {
    if (cost <= 0) return std::nullopt;
    v = cost * (100 + c.markup) / 100;
  } else {
    if (c.amount <= -cost) return std::nullopt;
    v = cost + c.amount;
  }
  const std::int64_t value = Millionths(v);
  // 1000 millionths are 0.001, so rounding to decimals uses a grid of 3 decimals with no offset.
  std::int64_t step = 1000;
  std::int64_t offset = 0;
  if (c.rounding == kRoundMultiple) {
    if (c.multiple <= 0) return std::nullopt;
    step = Millionths(c.multiple);
  } else if (c.rounding == kRoundEnding) {
    // The step grows tenfold until it exceeds the ending, so that the ending fits once in each
    // step: 0.09 gives a step of 0.1, 0.99 gives 1 and 4.99 gives 10. An ending of 0 leaves the
    // step at 0.001.
    offset = Millionths(c.ending);
    while (step <= offset) step *= 10;
  }
  // For 7.30 ending in .99, (7.30 - 0.99) / 1 floors to 6, and 0.99 + 6 gives 6.99.
  const std::int64_t below = offset + FloorDiv(value - offset, step) * step;
  // A price already on the grid has both candidates equal, so rounding up does not push it a whole
  // step higher.
  const std::int64_t above = below == value ? below : below + step;
  std::int64_t chosen = below;
  if (c.direction == kRoundUp) chosen = above;
  if (c.direction == kRoundNearest) {
    // The two comparisons differ only in how they treat ties and tiny differences. 12.325 on
    // multiples of 0.05 lies 0.025 from both sides and goes up to 12.35, while 7.49 ending in .99
    // lies 0.50 from both sides and goes down to 6.99.
    const bool up = c.rounding == kRoundEnding
                        ? ToTenThousandths(above - value) < ToTenThousandths(value - below)
                        : above - value <= value - below;
    chosen = up ? above : below;
  }
  return static_cast<double>(chosen) / 1e6;
}

TEST(ItemPrices, RandomCostsAndSettingsMatchASeparateComputation) {
  // The fixed seed makes a failing case number reproducible. Adding, removing or reordering the
  // draws below changes the cases that follow.
  std::mt19937 random(1729);
  const double multiples[] = {0.001, 0.01, 0.05, 0.1, 0.25, 1, 5};
  const double endings[] = {0, 0.09, 0.5, 0.95, 0.99, 4.99, 9.95};
  for (int n = 0; n < 5000; ++n) {
    PriceCalculation c;
    c.change = static_cast<std::int32_t>(random() % 3);
    c.rounding = static_cast<std::int32_t>(random() % 3);
    c.direction = static_cast<std::int32_t>(random() % 3);
    // The ranges keep each case priceable in the model: margins stop at 89, amounts are not
    // negative, multiples are positive and costs run from 0.01 to 500.00. Refusals are left to the
    // fixed cases above.
    c.margin = static_cast<double>(random() % 90);
    c.markup = static_cast<double>(random() % 300);
    c.amount = static_cast<double>(random() % 2000) / 100;
    c.multiple = multiples[random() % 7];
    c.ending = endings[random() % 7];
    const double cost = static_cast<double>(1 + random() % 50000) / 100;
    const std::optional<double> price = CalculateItemPrice(cost, c);
    const std::optional<double> expected = ModelPrice(cost, c);
    ASSERT_EQ(price.has_value(), expected.has_value()) << n;
    if (!price) continue;
    // The tolerance of 0.00005 is far below the smallest step of 0.001, so choosing the wrong
    // candidate still fails.
    EXPECT_NEAR(*price, *expected, 5e-5) << "case " << n << ": cost " << cost << " change " << c.change
                                         << " rounding " << c.rounding << " direction " << c.direction;
    // EXPECT does not leave the loop, so this stops at the first mismatch instead of reporting up
    // to 5000.
    if (HasFailure()) return;
  }
}

TEST(ItemPrices, TheCostPerSellingUnitNeedsItemsPerUnit) {
  struct Case {
    const char* what;
    bool bought;
    bool inventoried;
    std::int16_t perBuying;
    std::int16_t perSelling;
    double purchasePrice;
    double lastCost;
    double cost;
  };
  // A cost of -1 means that there is none. The first row is 10 / 4 x 2 = 5. The item not bought
  // gives 1.5 x 3 = 4.5, and its 0 items per buying unit does not matter.
  const Case cases[] = {
      {"bought: purchase price per item x items per selling unit", true, true, 4, 2, 10, 9, 5},
      {"0 items per buying unit gives no cost", true, true, 0, 1, 10, 9, -1},
      {"0 items per selling unit gives no cost", true, true, 1, 0, 10, 9, -1},
      {"not bought: the last cost", false, true, 0, 3, 10, 1.5, 4.5},
      {"neither bought nor inventoried", false, false, 1, 1, 10, 1.5, -1},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> r(item::kSize, 0);
    PutField<std::int16_t>(r.data(), item::kBought, c.bought ? 1 : 0);
    PutField<std::int16_t>(r.data(), item::kInventoried, c.inventoried ? 1 : 0);
    PutField<std::int16_t>(r.data(), item::kItemsPerBuyingUnit, c.perBuying);
    PutField<std::int16_t>(r.data(), item::kItemsPerSellingUnit, c.perSelling);
    PutField<double>(r.data(), item::kLastPurchasePrice, c.purchasePrice);
    PutField<double>(r.data(), item::kAverageCost, c.lastCost);
    EXPECT_DOUBLE_EQ(GetItemSellingUnitCost(r.data(), false), c.cost) << c.what;
  }
}

class ItemPriceLevels : public datatest::ObjectsTest {};

TEST_F(ItemPriceLevels, ANewPriceFillsTheEmptyLevelsAndSkipsItemsNotSold) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t items[2] = {};
  // The loop variable is a reference, so NewRecord stores each new id in the array itself, and the
  // comparison with items[0] below marks only the first item as sold.
  for (std::int32_t& id : items) {
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kSold, id == items[0] ? 1 : 0);
    PutField<std::int16_t>(r, item::kBought, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    PutField<double>(r, item::kLastPurchasePrice, 8);
    PutField<double>(r, item::kBasePrice, 9);
    // The levels lie 40 bytes apart, so index 2 is the third one. The other levels are not set
    // here and are expected to be filled.
    PutField<double>(r, item::kPriceMatrix + 2 * 40, 12.5);  // level C keeps its price
    ReleaseRecord(kRecordTypeItem, id);
  }
  // One item per buying and per selling unit makes the cost the purchase price of 8, and a margin
  // of 20 turns it into 10.
  const PriceCalculation c = Calculation(kChangeMargin, 20, kRoundDecimals, 0, kRoundNearest);
  // The return value counts the items that were given a price, here one of the two.
  EXPECT_EQ(ApplyPriceCalculation(items, 2, c, false), 1) << "the item that is not sold keeps its prices";
  EndUpdate();
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items[0], item::kSize);
  EXPECT_DOUBLE_EQ(GetField<double>(r, item::kBasePrice), 10);
  // The base price of 9 is replaced although it was set, whereas a level that holds a price, 12.5
  // here, is left alone.
  const double levels[6] = {10, 10, 12.5, 10, 10, 10};
  for (int level = 0; level < 6; ++level) {
    EXPECT_DOUBLE_EQ(GetField<double>(r, item::kPriceMatrix + level * 40), levels[level]) << level;
  }
  ReleaseRecord(kRecordTypeItem, items[0]);
  r = UseRecordAtLeast(kRecordTypeItem, items[1], item::kSize);
  EXPECT_DOUBLE_EQ(GetField<double>(r, item::kBasePrice), 9);
  ReleaseRecord(kRecordTypeItem, items[1]);
}

}  // namespace
