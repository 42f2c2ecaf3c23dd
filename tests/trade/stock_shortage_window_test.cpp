// The stock shortage window's arithmetic: the units ordered for a
// shortfall, whatever the item's unit counts and minimum order, and the
// one action button its choices show. The window itself is driven in
// sales_window_test.cpp, from the sale that opens it.
#include "trade/stock_shortage_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct OrderCase {
  double itemsShort, perBuyingUnit, minimum;
  double ordered;
};

TEST(StockShortage, OrdersWholeThousandthsOfUnitsInWholeMinimumOrders) {
  const OrderCase cases[] = {
      {7, 6, 0, 2},          // 1.167 units, no minimum: whole units
      {7, 6, 5, 5},          // at least the minimum order
      {7, 6, 1, 2},
      {12, 6, 1, 2},         // exactly two units
      {12.001, 6, 1, 3},     // a thousandth more needs a third
      {7, 0, 0, 7},          // a unit count of 0 counts as 1
      {7, -6, -5, 7},        // so do counts and minimums below 0
      {2.5, 1, 0.5, 2.5},    // a minimum below one unit
      {0, 6, 5, 0},          // nothing short, nothing ordered
  };
  for (const OrderCase& c : cases) {
    EXPECT_DOUBLE_EQ(StockShortage_OrderQuantity(c.itemsShort, c.perBuyingUnit, c.minimum), c.ordered)
        << c.itemsShort << " short, " << c.perBuyingUnit << " a unit, minimum " << c.minimum;
  }
}

struct ButtonCase {
  std::vector<std::int32_t> choices;
  std::int32_t button;
};

TEST(StockShortage, AnItemToBuildShowsBuildThenAnItemToOrderShowsOrder) {
  const ButtonCase cases[] = {
      {{kShortageLeave, kShortageOrder, kShortageBuild}, 20},
      {{kShortageLeave, kShortageOrder}, 10},
      {{kShortageLeave, kShortageLeave}, 0},
  };
  for (const ButtonCase& c : cases) {
    std::vector<ShortItemRow> rows;
    for (const std::int32_t choice : c.choices) {
      ShortItemRow row;
      row.choice = choice;
      rows.push_back(row);
    }
    EXPECT_EQ(StockShortage_ActionButton(rows), c.button) << c.choices.size();
  }
}

// Build hands over the rows marked build, each with its quantity short,
// item and location, in the rows' order.
TEST(StockShortage, BuildHandsTheRowsMarkedBuildWithTheirShortfalls) {
  std::vector<ShortItemRow> rows(4);
  const std::int32_t choices[] = {kShortageBuild, kShortageOrder, kShortageBuild, kShortageLeave};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i] = ShortItemRow{1.5 + static_cast<double>(i), static_cast<std::int32_t>(10 + i), static_cast<std::int32_t>(i), 1,
                           true, true, choices[i]};
  }
  const std::vector<BuildListEntry> entries = StockShortage_BuildEntries(rows);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_DOUBLE_EQ(entries[0].quantity, 1.5);
  EXPECT_EQ(entries[0].item, 10);
  EXPECT_EQ(entries[0].location, 0);
  EXPECT_DOUBLE_EQ(entries[1].quantity, 3.5);
  EXPECT_EQ(entries[1].item, 12);
  EXPECT_EQ(entries[1].location, 2);
}

}  // namespace
