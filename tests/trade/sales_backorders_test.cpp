// Back orders handed to a sale: the short items leave the lines that sell
// them, from the last line up, in the lines' selling units, and the
// amounts follow the quantities left.
#include "trade/sales_backorders.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/rounding.h"
#include "trade/item_documents_fixture.h"

namespace {

struct MoveCase {
  const char* what;
  std::vector<double> quantities;
  std::vector<std::int32_t> locations;
  BackorderEntry entry;  // its item is filled in
  std::vector<double> left, backorders;
};

class Backorders : public tradetest::ItemDocumentsTest {};

TEST_F(Backorders, ShortItemsMoveFromTheLastLineUpInSellingUnits) {
  const MoveCase cases[] = {
      {"5 items at 2 a unit from a line of 4", {4}, {1}, {5, 0, 1, 2}, {1.5}, {2.5}},
      {"a unit count of 0 counts as 1", {4}, {1}, {3, 0, 1, 0}, {1}, {3}},
      {"the last line first", {2, 3}, {1, 1}, {4, 0, 1, 1}, {1, 0}, {1, 3}},
      {"another location keeps its line", {2, 3}, {5, 1}, {4, 0, 1, 1}, {2, 0}, {0, 3}},
      {"raised until the items cover it", {4}, {1}, {5, 0, 1, 3}, {2.333}, {1.667}},
  };
  for (const MoveCase& c : cases) {
    SalePurchaseDocument d = NewDocument(false, kStageInvoice);
    for (std::size_t i = 0; i < c.quantities.size(); ++i) {
      SalePurchaseLine line;
      line.ItemId = items_[0];
      line.LocationId = c.locations[i];
      line.Quantity = c.quantities[i];
      line.Price = 10;
      line.Amount = RoundToDecimals(2, 10 * c.quantities[i]);
      d.lines.push_back(line);
    }
    BackorderEntry entry = c.entry;
    entry.item = items_[0];
    Lines_MoveToBackorder(&d, {entry});
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_DOUBLE_EQ(d.lines[i].Quantity, c.left[i]) << c.what << ", line " << i;
      EXPECT_DOUBLE_EQ(d.lines[i].BackorderQuantity, c.backorders[i]) << c.what << ", line " << i;
      EXPECT_DOUBLE_EQ(d.lines[i].Amount, RoundToDecimals(2, 10 * c.left[i])) << c.what << ", line " << i;
    }
  }
}

}  // namespace
