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

// Receipts beyond the order, line by line (ordered, received, with the
// purchase's sign removed): raising takes each ordered quantity up to what
// came; capping keeps the order at its quantities and drops a line that
// ordered nothing; the copy holds only the excess, received in full.
TEST_F(Backorders, AReceiptBeyondItsOrderIsRaisedOrCappedWithTheExcessCopiedApart) {
  struct Line {
    double ordered, received;
  };
  const std::vector<Line> lines = {{4, 6}, {5, 5}, {0, 3}, {2, 1}};
  const auto make = [&] {
    SalePurchaseDocument d = NewDocument(true, kStageReceiveItems);
    d.header.SetId = 12;
    for (const Line& l : lines) {
      SalePurchaseLine line;
      line.ItemId = items_[0];
      line.Quantity = -l.ordered;
      line.PreviouslyReceived = -l.received;
      line.Price = 10;
      line.Amount = -10 * l.received;
      line.LineRecordId = 900;
      d.lines.push_back(line);
    }
    return d;
  };
  const auto quantities = [](const SalePurchaseDocument& d) {
    std::vector<Line> q;
    for (const SalePurchaseLine& l : d.lines) q.push_back({-l.Quantity, -l.PreviouslyReceived});
    return q;
  };
  const auto same = [](const std::vector<Line>& a, const std::vector<Line>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].ordered != b[i].ordered || a[i].received != b[i].received) return false;
    }
    return true;
  };

  SalePurchaseDocument raised = make();
  Lines_RaiseQuantityToReceived(&raised);
  EXPECT_TRUE(same(quantities(raised), {{6, 6}, {5, 5}, {3, 3}, {2, 1}}));
  EXPECT_DOUBLE_EQ(raised.header.Subtotal, -150) << "the amounts follow what was received";

  SalePurchaseDocument capped = make();
  Lines_CapReceivedAtQuantity(&capped);
  EXPECT_TRUE(same(quantities(capped), {{4, 4}, {5, 5}, {2, 1}})) << "the line that ordered nothing leaves";
  EXPECT_DOUBLE_EQ(capped.header.Subtotal, -100);

  const SalePurchaseDocument excess = BackorderCopy_Make(make());
  EXPECT_TRUE(same(quantities(excess), {{2, 2}, {3, 3}}));
  EXPECT_DOUBLE_EQ(excess.header.Subtotal, -50);
  EXPECT_EQ(excess.header.Uninvoiced, 1);
  EXPECT_EQ(excess.header.SetId, 0) << "a set of its own";
  EXPECT_STREQ(excess.header.DocumentNumber, "");
  for (const SalePurchaseLine& l : excess.lines) EXPECT_EQ(l.LineRecordId, 0) << "new line records";
}

}  // namespace
