// Card and item histories over a company file (fiscal year 2025): figures
// added per period, negated for vendors and purchases, records deleted when
// they come back to 0 and additions outside the kept years ignored; and
// the item's totals on orders.
#include "trade/sale_purchase_histories.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "trade/item_order_totals.h"

namespace {

// Checks the yearly history records of cards and items and the item's order totals by calling the
// update functions directly and reading the stored figures back. The fixture makes a customer, a
// vendor and an item, and changes run inside an update through InUpdate. Figures are arrays of
// 8-byte doubles indexed by period minus one, and years are given relative to the current fiscal
// year, which is 1. Tests list the records of a type to see whether one was created or deleted.
constexpr int kCardHistoryAmounts = 24;
constexpr int kItemCosts = 224;

class SalePurchaseHistoriesTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    customer_ = MakeCard(card::kCustomer);
    vendor_ = MakeCard(card::kVendor);
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, 8, &id);
    UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    ReleaseRecord(kRecordTypeItem, id);
    item_ = id;
    EndUpdate();
  }

  // Enlarges the new record to the full card size, so that fields read or written later lie inside
  // it.
  static std::int32_t MakeCard(std::int16_t kind) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kind, &id);
    UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    ReleaseRecord(kRecordTypeCard, id);
    return id;
  }

  template <typename Step>
  static void InUpdate(Step step) {
    // If the update cannot begin, the assertion returns before the step runs, so nothing is
    // changed outside an update.
    ASSERT_TRUE(BeginUpdate());
    step();
    EndUpdate();
  }

  // The ids of the records of a type, in id order.
  static std::vector<std::int32_t> Records(std::int16_t type) {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = FirstRecordId(type, 1); id != 0; id = NextRecordId(type, 1)) ids.push_back(id);
    return ids;
  }

  static double Figure(std::int16_t type, std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecord(type, id);
    // A missing record gives -999, a figure no test expects, so it cannot pass for a stored 0.
    const double value = r != nullptr ? GetField<double>(r, offset) : -999;
    ReleaseRecord(type, id);
    return value;
  }

  std::int32_t customer_ = 0, vendor_ = 0, item_ = 0;
};

TEST_F(SalePurchaseHistoriesTest, CardHistoryAddsPerPeriodNegatesForVendorsAndGoesWhenBackToZero) {
  InUpdate([&] { CardHistory_Add(customer_, 1, 3, 100); });
  std::vector<std::int32_t> records = Records(card_history::kRecordType);
  ASSERT_EQ(records.size(), 1u);
  // Period 3 is the third double, 16 bytes past the first amount.
  EXPECT_DOUBLE_EQ(Figure(card_history::kRecordType, records[0], kCardHistoryAmounts + 16), 100);
  // Rounds to 0, so the figure stays exactly 100. That matters for the next step: a leftover of
  // 0.004 would keep the record from coming back to 0.
  InUpdate([&] { CardHistory_Add(customer_, 1, 3, 0.004); });
  EXPECT_DOUBLE_EQ(Figure(card_history::kRecordType, records[0], kCardHistoryAmounts + 16), 100);
  InUpdate([&] { CardHistory_Add(customer_, 1, 3, -100); });
  EXPECT_TRUE(Records(card_history::kRecordType).empty());

  // The customer's record is gone by now, so the single record found is the vendor's. Period 13
  // lies at 8 * 12 bytes, 40 is stored as -40, and year 0 is stored as the fiscal year before the
  // current one.
  InUpdate([&] { CardHistory_Add(vendor_, 0, 13, 40); });
  records = Records(card_history::kRecordType);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_DOUBLE_EQ(Figure(card_history::kRecordType, records[0], kCardHistoryAmounts + 8 * 12), -40);
  const std::uint8_t* r = UseRecord(card_history::kRecordType, records[0]);
  EXPECT_EQ(GetField<std::int16_t>(r, 20), GetCurrentFiscalYear() - 1);
  ReleaseRecord(card_history::kRecordType, records[0]);
}

// The kept years run from -4 to 2, which for a current year of 2025 means 2020 to 2026. The values
// just outside, -5 and 3, and an id of 0 must create no record; the two limits themselves must,
// one record per year.
TEST_F(SalePurchaseHistoriesTest, AdditionsOutsideTheKeptYearsOrForNothingDoNothing) {
  InUpdate([&] {
    CardHistory_Add(customer_, 3, 1, 10);
    CardHistory_Add(customer_, -5, 1, 10);
    CardHistory_Add(0, 1, 1, 10);
    ItemHistory_Add(kHistorySales, item_, 3, 1, 1, 1, 1, nullptr);
    ItemHistory_Add(kHistorySales, item_, -5, 1, 1, 1, 1, nullptr);
    ItemHistory_Add(kHistorySales, 0, 1, 1, 1, 1, 1, nullptr);
  });
  EXPECT_TRUE(Records(card_history::kRecordType).empty());
  EXPECT_TRUE(Records(kRecordTypeHistory).empty());
  InUpdate([&] {
    CardHistory_Add(customer_, -4, 1, 10);
    CardHistory_Add(customer_, 2, 1, 10);
  });
  EXPECT_EQ(Records(card_history::kRecordType).size(), 2u);
}

TEST_F(SalePurchaseHistoriesTest, ItemHistoryKeepsQuantityAmountAndCostWithThePurchaseSigns) {
  struct Case {
    std::int16_t kind;
    double quantity, cost, amount;
    double storedQuantity, storedCost, storedAmount;
  };
  const Case cases[] = {
      {kHistorySales, 2.0004, 10.006, 30.004, 2, 10.01, 30},
      {kHistoryPurchases, -3, 12.5, -45, 3, 12.5, 45},
  };
  for (const Case& c : cases) {
    InUpdate([&] { ItemHistory_Add(c.kind, item_, 1, 4, c.quantity, c.cost, c.amount, nullptr); });
    const std::vector<std::int32_t> records = Records(kRecordTypeHistory);
    ASSERT_EQ(records.size(), 1u) << c.kind;
    const int period = 8 * 3;
    EXPECT_DOUBLE_EQ(Figure(kRecordTypeHistory, records[0], item_history::kUnits + period), c.storedQuantity);
    EXPECT_DOUBLE_EQ(Figure(kRecordTypeHistory, records[0], item_history::kAmounts + period), c.storedAmount);
    EXPECT_DOUBLE_EQ(Figure(kRecordTypeHistory, records[0], kItemCosts + period), c.storedCost);
    InUpdate([&] { ItemHistory_Add(c.kind, item_, 1, 4, -c.quantity, -c.cost, -c.amount, nullptr); });
    EXPECT_TRUE(Records(kRecordTypeHistory).empty()) << "an all-zero record stays, kind " << c.kind;
  }
}

TEST_F(SalePurchaseHistoriesTest, InventoryHistoryIsNeverDeletedHere) {
  std::int32_t id = 0;
  InUpdate([&] {
    // Takes the calendar number of the fiscal year, unlike the add functions with their relative
    // year. The new record holds no figures, so it would go if its kind did not protect it.
    id = Type6Record_FindOrCreate(kHistoryInventory, item_, GetCurrentFiscalYear());
    ItemHistory_DeleteIfEmpty(id);
  });
  ASSERT_NE(id, 0);
  EXPECT_NE(UseRecord(kRecordTypeHistory, id), nullptr);
  ReleaseRecord(kRecordTypeHistory, id);
}

TEST_F(SalePurchaseHistoriesTest, OrderLinesChangeTheItemsTotalOnOrdersOfTheirSide) {
  struct Case {
    std::int32_t side;
    double quantity;
    double sales, purchases;  // the totals after, from 0
  };
  // The totals carry over from case to case. A quantity is subtracted from its side's total and
  // the result rounded: 2.5 - 1.0004 = 1.4996 becomes 1.5. The purchase cases leave the sales
  // total at 1.5, and a quantity of 0 changes nothing.
  const Case cases[] = {{0, -2.5, 2.5, 0}, {0, 1.0004, 1.5, 0}, {1, -4, 1.5, 4}, {1, 0, 1.5, 4}, {1, 4, 1.5, 0}};
  for (const Case& c : cases) {
    InUpdate([&] { Item_AdjustOrderQuantity(c.side, c.quantity, item_); });
    EXPECT_DOUBLE_EQ(Figure(kRecordTypeItem, item_, item::kCommittedQuantity), c.sales) << c.quantity;
    EXPECT_DOUBLE_EQ(Figure(kRecordTypeItem, item_, item::kOnOrderQuantity), c.purchases) << c.quantity;
  }
  // No item has this id; the call just has to return without failing.
  InUpdate([&] { Item_AdjustOrderQuantity(0, 1, 9999); });
}

}  // namespace
