// Prices from costs (item_prices.h).
#include "inventory/item_prices.h"

#include <cmath>

#include "core/rounding.h"
#include "data/record_access.h"
#include "inventory/item_costs.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"

namespace {

constexpr int kPriceLevels = 6;
// Bytes from one level's first price to the next level's, so level 2 starts 80 bytes into the
// matrix.
constexpr int kLevelBlock = 40;
constexpr std::int32_t kFieldBasePrice = 2628;
constexpr std::int32_t kFieldFirstLevelPrice = 2663;

double R4(double x) { return RoundToDecimals(4, x); }
double R6(double x) { return RoundToDecimals(6, x); }

// The price over the cost before rounding; none when the change cannot
// apply.
std::optional<double> Unrounded(double cost, const PriceCalculation& c) {
  // For a cost of 60, a margin of 40 gives 60 / 0.6 = 100, a markup of 40 gives 84 and an amount
  // of 5 gives 65. Only the amount accepts a cost of 0.
  switch (c.change) {
    case kChangeMargin:
      if (cost <= 0 || !PriceMarginAccepted(c.margin)) return std::nullopt;
      return R6(cost / (1 - c.margin / 100));
    case kChangeMarkup:
      if (cost <= 0) return std::nullopt;
      return R6((c.markup / 100 + 1) * cost);
    default:
      if (c.amount <= -cost) return std::nullopt;
      return R6(c.amount + cost);
  }
}

// The step prices are rounded to: thousandths, the multiple, or the
// smallest power of ten above the ending.
double Step(const PriceCalculation& c) {
  if (c.rounding == kRoundDecimals) return 0.001;
  if (c.rounding == kRoundMultiple) return c.multiple;
  // An ending of 0.95 stops at a step of 1, and one of 9.95 at 10. The upper bound keeps a huge
  // ending from looping on.
  double step = 0.001;
  while (step <= c.ending && step < 1e14) step *= 10;
  return step;
}

}  // namespace

double GetItemSellingUnitCost(const std::uint8_t* itemRecord, bool useAverage) {
  if (itemRecord == nullptr) return -1;
  const bool inventoried = GetField<std::int16_t>(itemRecord, item::kInventoried) != 0;
  const double perSelling = GetField<std::int16_t>(itemRecord, item::kItemsPerSellingUnit);
  const double perBuying = GetField<std::int16_t>(itemRecord, item::kItemsPerBuyingUnit);
  double cost = -1;
  if (useAverage) {
    // There is no fallback to the purchase price: when the average cannot be used, the cost stays
    // -1.
    if (inventoried && GetField<double>(itemRecord, item::kOnHand) >= 0) {
      cost = GetItemAverageCost(itemRecord, false, false, false);
    }
  } else if (GetField<std::int16_t>(itemRecord, item::kBought) != 0) {
    cost = perBuying > 0 ? GetField<double>(itemRecord, item::kLastPurchasePrice) / perBuying : -1;
  } else if (inventoried) {
    cost = GetField<double>(itemRecord, item::kAverageCost);
  }
  // A purchase price of 24 for a unit of 12 is 2 an item, so a selling unit of 6 costs 12. A cost
  // of 0 is kept as a real cost.
  if (cost > 0) cost = perSelling > 0 ? cost * perSelling : -1;
  return R4(cost);
}

void SetItemPriceLevels(std::int32_t itemId, double price) {
  std::uint8_t* r = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (r == nullptr) return;
  PutField<double>(r, item::kBasePrice, price);
  MarkRecordChanged(kFieldBasePrice, itemId);
  for (int level = 0; level < kPriceLevels; ++level) {
    const int offset = item::kPriceMatrix + level * kLevelBlock;
    // Level 0 is always overwritten. With levels at 10, 0 and 8, a price of 12 leaves 12, 12 and
    // 8.
    if (level > 0 && GetField<double>(r, offset) != 0) continue;
    PutField<double>(r, offset, price);
    MarkRecordChanged(kFieldFirstLevelPrice + level, itemId);
  }
  ReleaseRecord(kRecordTypeItem, itemId);
}

bool PriceMarginAccepted(double margin) { return margin > -10000 && margin < 100; }
bool PriceMarkupAccepted(double markup) { return markup > -100 && markup < 10000; }
bool PriceMultipleAccepted(double multiple) { return multiple > 0; }

std::optional<double> CalculateItemPrice(double cost, const PriceCalculation& c) {
  const std::optional<double> unrounded = Unrounded(cost, c);
  if (!unrounded) return std::nullopt;
  const double v = *unrounded;
  const double step = Step(c);
  // Must come before the division by the step below.
  if (c.rounding == kRoundMultiple && !PriceMultipleAccepted(step)) return std::nullopt;
  double rounded = R4(std::floor(v / step) * step);
  double result = 0;
  if (c.rounding == kRoundEnding) {
    // Picks the nearer of the two endings around the price. For 12.30 with ending 0.95, 12.95 lies
    // above, so the base drops to 11; 11.95 is 0.35 away and 12.95 is 0.65, so 11.95 stays. A tie
    // keeps the lower.
    if (R4(v) < R4(c.ending + rounded)) rounded = R4(rounded - step);
    if (R4((c.ending + rounded + step) - v) < R4((v - rounded) - c.ending)) rounded = R4(rounded + step);
    result = c.ending + rounded;
  } else {
    // Exactly half a step goes up: 12.25 with a multiple of 0.5 becomes 12.5.
    if (R6(step * 0.5) <= R6(v - rounded)) rounded += step;
    result = rounded;
  }
  double p = R4(result);
  // The direction becomes -1, 0 or 1, and the nearest result moves one step only if it lies on the
  // wrong side of the exact price. Rounding up turns 11.95 for 12.30 into 12.95; with 0 nothing
  // moves.
  const double r = c.direction - 1;
  if (p != v && (p < v) == (r > 0)) p = r * step + p;
  return R4(p);
}

std::int32_t ApplyPriceCalculation(const std::int32_t* items, std::int32_t count, const PriceCalculation& calculation,
                                   bool averageCost) {
  std::int32_t repriced = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items[i], item::kSize);
    if (r == nullptr) continue;
    const bool sold = GetField<std::int16_t>(r, item::kSold) != 0;
    const double cost = sold ? GetItemSellingUnitCost(r, averageCost) : -1;
    const double current = GetField<double>(r, item::kBasePrice);
    // Released before repricing, which takes the record into use again itself.
    ReleaseRecord(kRecordTypeItem, items[i]);
    if (cost < 0) continue;
    const std::optional<double> price = CalculateItemPrice(cost, calculation);
    if (!price) continue;
    // A low cost with an ending can go below zero: 0.30 with ending 0.95 gives -0.05, and the item
    // then keeps its current price.
    const double next = *price >= 0 ? *price : current;
    if (R4(next) == current) continue;
    SetItemPriceLevels(items[i], R4(next));
    ++repriced;
  }
  return repriced;
}
