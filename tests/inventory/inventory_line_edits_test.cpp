// The arithmetic of an Adjust Inventory (and a Transfer Inventory) line as it is typed: the item's
// cost, the whole value leaving with the last unit, a unit cost that never
// turns negative, and amount = quantity x unit cost against a model.
#include "inventory/inventory_line_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"

namespace {

class AdjustmentLineEdits : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeItem, kKindItemRecord, &item_);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item_, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<double>(r, item::kOnHand, 3);
    PutField<double>(r, item::kValue, 10);
    MarkRecordChanged(item::kFieldWhole, item_);
    ReleaseRecord(kRecordTypeItem, item_);
    EndUpdate();
  }
  std::int32_t item_ = 0;
};

// Independent of the code: decimal rounding, halves away from zero, a
// binary 0.525 taken as the decimal it was typed as.
double Cents(double x) { return std::round(x * 100 + std::copysign(1e-6, x)) / 100; }
double Places4(double x) { return std::round(x * 10000 + std::copysign(1e-6, x)) / 10000; }

TEST_F(AdjustmentLineEdits, TypedValuesKeepTheLineConsistent) {
  // The item: 3 on hand worth 10.00, an average cost of 3.3333.
  struct Case {
    const char* what;
    double quantity, unitCost, amount;  // the line before
    char field;                         // 'q' quantity, 'u' unit cost, 'a' amount, 'i' the item
    double typed;
    double wantQuantity, wantUnitCost, wantAmount;
  } cases[] = {
      {"choosing the item gives its average cost", 2, 0, 0, 'i', 0, 2, 3.3333, 6.67},
      {"an item for a line taking every unit takes the whole value", -3, 0, 0, 'i', 0, -3, 3.3333, -10},
      {"taking exactly what is on hand takes the whole value", 0, 3.3333, 0, 'q', -3, -3, 3.3333, -10},
      {"another decrease costs the units and rounds the cost again", 0, 3.3333, 0, 'q', -2, -2, 3.335, -6.67},
      {"an increase keeps the unit cost", 0, 4, 0, 'q', 5, 5, 4, 20},
      {"a unit cost sets the amount", 5, 4, 20, 'u', 1.25, 5, 1.25, 6.25},
      {"a negative amount turns the quantity, not the cost", 5, 4, 20, 'a', -10, -5, 2, -10},
      {"an amount with no quantity stands alone", 0, 4, 0, 'a', 12, 0, 4, 12},
  };
  for (const Case& c : cases) {
    AdjustmentLine line;
    line.item = c.field == 'i' ? 0 : item_;
    line.quantity = c.quantity;
    line.unitCost = c.unitCost;
    line.amount = c.amount;
    bool changed = false;
    switch (c.field) {
      case 'i': changed = AdjustmentLine_SetItem(&line, item_); break;
      case 'q': changed = AdjustmentLine_SetQuantity(&line, c.typed); break;
      case 'u': changed = AdjustmentLine_SetUnitCost(&line, c.typed); break;
      default: changed = AdjustmentLine_SetAmount(&line, c.typed); break;
    }
    EXPECT_TRUE(changed) << c.what;
    EXPECT_EQ(line.quantity, c.wantQuantity) << c.what;
    EXPECT_EQ(line.unitCost, c.wantUnitCost) << c.what;
    EXPECT_EQ(line.amount, c.wantAmount) << c.what;
  }
}

TEST_F(AdjustmentLineEdits, TheSameValueOrItemChangesNothing) {
  AdjustmentLine line;
  ASSERT_TRUE(AdjustmentLine_SetItem(&line, item_));
  EXPECT_FALSE(AdjustmentLine_SetItem(&line, item_));
  EXPECT_FALSE(AdjustmentLine_SetQuantity(&line, 0));
  EXPECT_FALSE(AdjustmentLine_SetUnitCost(&line, line.unitCost));
  EXPECT_FALSE(AdjustmentLine_SetAmount(&line, 0));
  line.quantity = 4;
  line.account = 7;
  ASSERT_TRUE(AdjustmentLine_SetItem(&line, 0));
  EXPECT_EQ(line.quantity, 0) << "taking the item off empties the line";
  EXPECT_EQ(line.account, 0);
}

// A transfer line is typed by the same rules; taking its item off empties
// its figures and keeps its location and job.
TEST_F(AdjustmentLineEdits, ATransferLineFollowsTheSameRules) {
  TransferLine line;
  ASSERT_TRUE(TransferLine_SetItem(&line, item_));
  EXPECT_EQ(line.unitCost, 3.3333);
  ASSERT_TRUE(TransferLine_SetQuantity(&line, -3));
  EXPECT_EQ(line.amount, -10) << "every unit on hand takes the whole value";
  ASSERT_TRUE(TransferLine_SetAmount(&line, 5));
  EXPECT_EQ(line.quantity, 3) << "the quantity takes the amount's sign";
  EXPECT_EQ(line.unitCost, 1.6667);
  ASSERT_TRUE(TransferLine_SetUnitCost(&line, 2));
  EXPECT_EQ(line.amount, 6);
  line.location = 2;
  line.job = 7;
  ASSERT_TRUE(TransferLine_SetItem(&line, 0));
  EXPECT_EQ(line.quantity, 0);
  EXPECT_EQ(line.amount, 0);
  EXPECT_EQ(line.location, 2);
  EXPECT_EQ(line.job, 7);
}

// Random typing against a model of the rules: after every commit the amount
// is the quantity at the unit cost in cents (but for the whole value
// leaving with the last unit), and the unit cost is never negative.
TEST_F(AdjustmentLineEdits, RandomTypingFollowsTheModel) {
  std::mt19937 random(47);
  std::uniform_int_distribution<int> field(0, 2), units(-6, 6), cents(0, 99999);
  AdjustmentLine line;
  ASSERT_TRUE(AdjustmentLine_SetItem(&line, item_));
  for (int step = 0; step < 2000; ++step) {
    AdjustmentLine model = line;
    const int f = field(random);
    if (f == 0) {
      model.quantity = units(random);
      if (!AdjustmentLine_SetQuantity(&line, model.quantity)) continue;
      model.amount = model.quantity == -3 ? -10 : Cents(model.quantity * model.unitCost);
      if (model.quantity < 0) model.unitCost = Places4(model.amount / model.quantity);
    } else if (f == 1) {
      model.unitCost = cents(random) / 10000.0;
      if (!AdjustmentLine_SetUnitCost(&line, model.unitCost)) continue;
      model.amount = Cents(model.quantity * model.unitCost);
    } else {
      model.amount = (cents(random) - 50000) / 100.0;
      if (!AdjustmentLine_SetAmount(&line, model.amount)) continue;
      if (model.quantity != 0) {
        const double cost = Places4(model.amount / model.quantity);
        model.unitCost = std::fabs(cost);
        if (cost < 0) model.quantity = -model.quantity;
      }
    }
    ASSERT_EQ(line.quantity, model.quantity) << "step " << step;
    ASSERT_EQ(line.unitCost, model.unitCost) << "step " << step;
    ASSERT_EQ(line.amount, model.amount) << "step " << step;
    ASSERT_GE(line.unitCost, 0) << "step " << step;
  }
}

}  // namespace
