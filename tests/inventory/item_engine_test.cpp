// The item quantity and cost engine on a company file: quantities per
// location and their unit conversion, the average cost and its fall-backs,
// the recipe cost of built items, the sums over cost layers, the cost
// layers' shortfalls, receipts, supplies and simulations, and the small
// transaction-type and status tests that sales and purchases share.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/cost_layer_record.h"
#include "inventory/cost_adjustments.h"
#include "inventory/cost_layer_conversion.h"
#include "inventory/cost_layers.h"
#include "objects/document_numbers.h"
#include "objects/document_snapshot.h"
#include "inventory/item_costs.h"
#include "objects/item_history.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/transaction_type_tests.h"

namespace {

// Tests the inventory functions on records made by hand. Its helpers fill in just the fields that
// the calculations read, and each test runs inside the one update that SetUp opens and TearDown
// closes, so the helpers do not open their own.
class ItemEngine : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
  }
  void TearDown() override {
    EndUpdate();
    objectstest::ObjectsTest::TearDown();
  }

  // Returns the id of an inventoried and bought item with one item per unit. The defaults are
  // written before fill runs, so fill can override them; it must not keep the pointer, as the
  // record is released right after it.
  static std::int32_t MakeItem(const std::function<void(std::uint8_t*)>& fill) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int16_t>(r, item::kBought, 1);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
    fill(r);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  // A supplying line of 0 makes a shortfall, sold but not yet supplied; an outgoing line of 0
  // makes a receipt that is not yet sold. The line ids are only stored and need not belong to
  // existing records.
  static std::int32_t MakeLayer(std::int32_t item, double quantity, double unitCost, std::int32_t supplyingLine,
                                std::int32_t outgoingLine, std::uint32_t flags) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeCostLayer, kKindCostLayer, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, id, cost_layer::kSize);
    PutField<std::int32_t>(r, cost_layer::kItem, item);
    PutField<double>(r, cost_layer::kQuantity, quantity);
    PutField<double>(r, cost_layer::kUnitCost, unitCost);
    PutField<std::int32_t>(r, cost_layer::kSupplyingLine, supplyingLine);
    PutField<std::int32_t>(r, cost_layer::kOutgoingLine, outgoingLine);
    PutField<std::uint32_t>(r, cost_layer::kFlags, flags);
    MarkRecordChanged(cost_layer::kFieldWhole, id);
    ReleaseRecord(kRecordTypeCostLayer, id);
    return id;
  }
  static void AddComponent(std::int32_t built, std::int32_t component, std::int32_t line, double quantity) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItemComponent, 21, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItemComponent, id, item_component::kSize);
    PutField<std::int32_t>(r, item_component::kBuiltItem, built);
    PutField<std::int32_t>(r, item_component::kComponent, component);
    PutField<std::int32_t>(r, item_component::kLineNumber, line);
    PutField<double>(r, item_component::kQuantity, quantity);
    MarkRecordChanged(kRecordTypeItemComponent * 525, id);
    ReleaseRecord(kRecordTypeItemComponent, id);
  }
  // GetItemAverageCost works on a record pointer, so the record is held in use during the call and
  // released before the result is returned.
  static double AverageCost(std::int32_t item, bool useLastCost, bool useFallBack, bool includeUnsupplied) {
    const std::uint8_t* r = UseRecord(kRecordTypeItem, item);
    const double cost = GetItemAverageCost(r, useLastCost, useFallBack, includeUnsupplied);
    ReleaseRecord(kRecordTypeItem, item);
    return cost;
  }
};

// A positive quantity leaves the location and a negative one arrives. Kinds 30 and 31 are
// converted to items, kind 35 is not: 2 selling units of 12 give -24, 3 buying units of 6 give
// +18, while an adjustment of 2 gives just -2. Orders change the committed or on-order figure and
// leave the quantity on hand alone.
TEST_F(ItemEngine, MovementsConvertUnitsOnlyForSalesAndPurchases) {
  const std::int32_t dozen = MakeItem([](std::uint8_t* r) {
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 12);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 6);
  });
  const std::int32_t untracked = MakeItem([](std::uint8_t* r) { PutField<std::int16_t>(r, item::kInventoried, 0); });
  struct Case {
    std::int32_t isPurchase, item, location;
    double quantity;
    std::int32_t isOrder, kind;
    double onHand, committedItems, onOrderItems;  // as shown, in items
    bool kept;
  } cases[] = {
      {0, dozen, 1, 2, 0, 30, -24, 0, 0, true},    // a sale of 2 selling units
      {0, dozen, 1, 2, 0, 35, -2, 0, 0, true},     // an adjustment of 2 items
      {1, dozen, 1, -3, 0, 31, 18, 0, 0, true},    // a purchase of 3 buying units received
      {0, dozen, 1, 3, 1, 30, 0, -36, 0, true},    // a sales order of 3 units
      {1, dozen, 1, -2, 1, 31, 0, 0, 12, true},    // a purchase order of 2 units
      {0, dozen, 0, 2, 0, 35, 0, 0, 0, false},     // location 0
      {0, untracked, 1, 2, 0, 35, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    const std::int32_t id = MoveItemLocationQuantity(c.isPurchase, c.item, c.location, c.quantity, c.isOrder, c.kind);
    // An id of 0 means that no location record is kept. The getters are still called with it and
    // must then answer 0.
    EXPECT_EQ(id != 0, c.kept) << c.kind << " " << c.quantity;
    EXPECT_EQ(ItemLocation_GetOnHand(id), c.onHand);
    EXPECT_EQ(ItemLocation_GetCommitted(id), c.committedItems);
    EXPECT_EQ(ItemLocation_GetOnOrder(id), c.onOrderItems);
    // The rows share an item and a location, so a record left behind would add its quantities to
    // the next row's.
    if (id != 0) DeleteRecord(kRecordTypeItemLocation, id);
  }
}

TEST_F(ItemEngine, AMovementAndItsOppositeLeaveNoLocationRecord) {
  const std::int32_t widget = MakeItem([](std::uint8_t*) {});
  EXPECT_NE(MoveItemLocationQuantity(0, widget, 3, -5, 0, 35), 0);
  EXPECT_EQ(GetItemOnHandAtLocation(widget, 3), 5.0);
  // The quantities are back at 0, so the location record is deleted and the call returns 0. For an
  // inventoried item and a real location, 0 thus means that nothing remains, not that the move
  // failed.
  EXPECT_EQ(MoveItemLocationQuantity(0, widget, 3, 5, 0, 35), 0);
  EXPECT_EQ(FindItemLocationRecord(widget, 3), 0);
  EXPECT_FALSE(AnyLocationQuantityNegative());
  // Half an item leaves an empty location, which is allowed and gives -0.5; only the separate test
  // for negative quantities reports it.
  MoveItemLocationQuantity(0, widget, 3, 0.5, 0, 35);
  EXPECT_TRUE(AnyLocationQuantityNegative());
  EXPECT_EQ(Item_TotalLocationQuantity(widget), -0.5);
}

TEST_F(ItemEngine, AverageCostAndItsFallBacks) {
  struct Case {
    double onHand, value, lastCost, standardCost;
    std::int16_t perBuyingUnit, bought;
    bool useLastCost, useFallBack;
    double expected;
  } cases[] = {
      {10, 25.00, 9, 0, 1, 1, false, false, 2.5},     // the quotient is not rounded
      {3, 10.00, 9, 0, 1, 1, false, false, 10.0 / 3},
      {0, 0, 3.1, 0, 1, 1, false, false, 0},
      {0, 0, 3.1, 0, 1, 1, true, false, 3.1},
      {0, 0, 0, 12, 4, 1, false, true, 3},            // standard cost per buying unit
      {0, 0, 0, 12, 0, 1, false, true, 0},            // no division by a count of 0
      {-2, -5, 0, 12, 4, 1, true, true, 3},
  };
  // Value divided by quantity counts only with stock above 0. The last row has -2 on hand worth
  // -5, and that quotient, 2.5, is not used; the last cost is 0 and is passed over as well, so the
  // standard cost gives 12 / 4 = 3.
  for (const Case& c : cases) {
    const std::int32_t id = MakeItem([&c](std::uint8_t* r) {
      PutField<double>(r, item::kOnHand, c.onHand);
      PutField<double>(r, item::kValue, c.value);
      // The last cost of the table is the record's kAverageCost field, which is read only when
      // useLastCost is set.
      PutField<double>(r, item::kAverageCost, c.lastCost);
      PutField<double>(r, item::kStandardCost, c.standardCost);
      PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, c.perBuyingUnit);
      PutField<std::int16_t>(r, item::kBought, c.bought);
    });
    EXPECT_EQ(AverageCost(id, c.useLastCost, c.useFallBack, false), c.expected) << c.onHand << " " << c.value;
  }
  EXPECT_EQ(GetItemAverageCost(nullptr, true, true, true), 0.0);
}

TEST_F(ItemEngine, UnsuppliedLayersCountWhileStockMayGoBelowZero) {
  const std::int32_t id = MakeItem([](std::uint8_t* r) {
    PutField<double>(r, item::kOnHand, 4);
    PutField<double>(r, item::kValue, 8.00);
  });
  // This layer has no supplying line and is not tracked, so it alone enters the unsupplied sums: 6
  // items at 3.0 make 18. The third layer has a supplying line and gives the supplied unit cost of
  // 4.0 instead.
  MakeLayer(id, 6, 3.0, 0, 77, 0);
  MakeLayer(id, 1, 50.0, 0, 78, cost_layer::kTracked);  // tracked: not counted
  MakeLayer(id, 2, 4.0, 91, 79, cost_layer::kCostFinal);
  double quantity = 0;
  double value = 0;
  SumUnsuppliedLayers(id, &quantity, &value);
  EXPECT_EQ(quantity, 6.0);
  EXPECT_EQ(value, 18.0);
  EXPECT_EQ(GetSuppliedLayersUnitCost(id), 4.0);
  EXPECT_EQ(AverageCost(id, false, false, true), 2.0) << "preference off: layers ignored";
  // The preference is global to the file in use, so it is switched off again at the end of the
  // test.
  SetPreferenceFlag(kPrefNegativeStock, 1);
  EXPECT_EQ(AverageCost(id, false, false, true), 2.6) << "(8 + 18) / (4 + 6)";
  SetPreferenceFlag(kPrefNegativeStock, 0);
}

TEST_F(ItemEngine, RecipeCostStopsOnAnItemBuiltFromItself) {
  const std::int32_t screw = MakeItem([](std::uint8_t* r) {
    PutField<double>(r, item::kOnHand, 10);
    PutField<double>(r, item::kValue, 15.00);
  });
  // Neither the frame nor the chair is bought, so their cost has to come from their recipes, down
  // to the screw at 15.00 / 10 = 1.50.
  const std::int32_t frame = MakeItem([](std::uint8_t* r) { PutField<std::int16_t>(r, item::kBought, 0); });
  const std::int32_t chair = MakeItem([](std::uint8_t* r) { PutField<std::int16_t>(r, item::kBought, 0); });
  AddComponent(chair, 0, 0, 2);        // two chairs built at a time
  AddComponent(chair, screw, 1, 8);    // 4 screws a chair: 6.00
  AddComponent(chair, frame, 2, 2);    // 1 frame a chair
  AddComponent(chair, chair, 3, 2);    // the chair itself
  AddComponent(frame, screw, 1, 2);    // 2 screws a frame: 3.00
  AddComponent(frame, chair, 2, 1);    // the chair again, through the frame
  // The frame has no heading and is built one at a time: 2 screws at 1.50 make 3.00, and one chair
  // adds its 4 screws for 6.00. Within that chair both the frame and the chair itself are skipped,
  // which ends the recursion.
  EXPECT_EQ(GetItemBuildCost(frame), 3.0 + 6.0) << "the chair is costed without the frame it leads back to";
  // The chair costs 6.00 for its screws and 3.00 for one frame; the chair inside the frame adds
  // nothing this time. What is left out therefore depends on the item where the calculation began.
  EXPECT_EQ(GetItemBuildCost(chair), 9.0);
  EXPECT_EQ(AverageCost(chair, false, true, false), 9.0) << "a built item falls back on its recipe";
}

TEST_F(ItemEngine, LayerRevaluationCountsAnItemOnce) {
  const std::int32_t id = MakeItem([](std::uint8_t*) {});
  MakeLayer(id, 3, 2.0, 5, 6, cost_layer::kCostFinal);
  MakeLayer(id, 1, 4.0, 5, 7, cost_layer::kAdjusted);
  MakeLayer(id, 9, 1.0, 0, 8, 0);
  LayerRevaluation acc;
  LayerRevaluation_Init(&acc);
  LayerRevaluation_AddItem(&acc, id, 3.0);
  // Supplied layers are valued at the new cost less their own: 3 x (3.0 - 2.0) plus 1 x (3.0 -
  // 4.0) is 2. The third layer has no supplying line and is left out; it would have added 18.
  EXPECT_EQ(LayerRevaluation_GetValue(&acc), 3 * 1.0 - 1.0);
  LayerRevaluation_AddItem(&acc, id, 9.0);
  // Reading the value starts a new sum, so the 2 from before is gone. The item is still remembered
  // as counted, and the new cost of 9.0 does not add the 26 it would otherwise bring.
  EXPECT_EQ(LayerRevaluation_GetValue(&acc), 0.0);
  LayerRevaluation_Free(&acc);
}

TEST_F(ItemEngine, CostCacheKeepsTheFirstAnswer) {
  const std::int32_t id = MakeItem([](std::uint8_t* r) {
    PutField<double>(r, item::kOnHand, 2);
    PutField<double>(r, item::kValue, 5.00);
  });
  ItemCostCache cache;
  ItemCostCache_Init(&cache);
  std::uint8_t* r = UseRecord(kRecordTypeItem, id);
  EXPECT_EQ(ItemCostCache_GetCost(&cache, r, false, true), 2.5);
  // Changes the value while the record is in use. A fresh calculation would give 9.00 / 2 = 4.5,
  // but the cache must answer with the stored 2.5, even though the last argument differs from the
  // first call.
  PutField<double>(r, item::kValue, 9.00);
  EXPECT_EQ(ItemCostCache_GetCost(&cache, r, false, false), 2.5);
  ReleaseRecord(kRecordTypeItem, id);
  ItemCostCache_Free(&cache);
}

// No item has the id 999. The counts per unit answer 1 rather than 0, so callers can multiply or
// divide by them, and the missing item still passes as being of item kind.
TEST_F(ItemEngine, ItemServicesOfAMissingItem) {
  EXPECT_EQ(Item_GetItemsPerUnit(999, true), 1.0);
  EXPECT_EQ(Item_GetItemsPerUnit(999, false), 1.0);
  EXPECT_EQ(Item_IsInventoried(999), 0);
  EXPECT_EQ(Item_GetReceiveLocation(999), 0);
  EXPECT_TRUE(Item_IsItemKind(999));
  EXPECT_EQ(GetItemOnHandRounded(999), 0.0);
}

TEST_F(ItemEngine, InventoryHistoryOfOnlyAYearEndAmountCounts) {
  const std::int32_t id = MakeItem([](std::uint8_t*) {});
  EXPECT_FALSE(Item_HasInventoryHistory(id));
  const std::int32_t year = Type6Record_FindOrCreate(kHistoryInventory, id, 2025);
  // A year record that holds only zeros is not history yet; an amount in one bucket makes the
  // difference.
  EXPECT_FALSE(Item_HasInventoryHistory(id));
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, year, item_history::kSize);
  // Bucket 12 is the thirteenth period. A check that looked at the twelve months alone would miss
  // this amount.
  PutField<double>(r, item_history::kAmounts + 8 * 12, 4.50);
  ReleaseRecord(kRecordTypeHistory, year);
  EXPECT_TRUE(Item_HasInventoryHistory(id));
  Type6Records_DeleteForOwner(kHistoryInventory, id);
  EXPECT_EQ(GetRecordCount(kRecordTypeHistory), 0);
}

// A year four past the item's latest makes the four missing years, each
// opening with the latest year's closing balance; asking again makes none.
TEST_F(ItemEngine, InventoryHistoryFourYearsPastTheLatestMakesFourRecords) {
  const std::int32_t id = MakeItem([](std::uint8_t*) {});
  const std::int32_t first = Type6Record_FindOrCreate(kHistoryInventory, id, 2024);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, first, item_history::kSize);
  EXPECT_EQ(GetField<double>(r, item_history::kOpeningQuantity), 0.0);
  // The closing balance is the opening plus the year's buckets: 2.5 + 4.125 = 6.625 units and
  // 10.00 + 6.35 = 16.35 in value. The amount sits in the thirteenth period, so that period must
  // be carried forward too.
  PutField<double>(r, item_history::kOpeningQuantity, 2.5);
  PutField<double>(r, item_history::kOpeningValue, 10.00);
  PutField<double>(r, item_history::kUnits, 4.125);
  PutField<double>(r, item_history::kAmounts + 8 * 12, 6.35);
  ReleaseRecord(kRecordTypeHistory, first);

  const std::int32_t asked = Type6Record_FindOrCreate(kHistoryInventory, id, 2028);
  // One record for 2024 and one for each year from 2025 to 2028.
  EXPECT_EQ(GetRecordCount(kRecordTypeHistory), 5);
  for (std::int16_t year = 2025; year <= 2028; ++year) {
    const std::int32_t made = Type6Record_FindOrCreate(kHistoryInventory, id, year);
    if (year == 2028) EXPECT_EQ(made, asked);
    const std::uint8_t* h = UseRecordAtLeast(kRecordTypeHistory, made, item_history::kSize);
    EXPECT_EQ(GetField<std::int16_t>(h, item_history::kYear), year);
    // The new years have no movements of their own, so the same balance passes through all four.
    EXPECT_DOUBLE_EQ(GetField<double>(h, item_history::kOpeningQuantity), 6.625) << year;
    EXPECT_DOUBLE_EQ(GetField<double>(h, item_history::kOpeningValue), 16.35) << year;
    ReleaseRecord(kRecordTypeHistory, made);
  }
  EXPECT_EQ(GetRecordCount(kRecordTypeHistory), 5) << "asking again makes nothing";
}

// The layers of an item in id order: quantity, supplying line, outgoing line.
struct LayerView {
  double quantity;
  std::int32_t supplying;
  std::int32_t outgoing;
  // The defaulted comparison goes member by member and compares quantities exactly, which suits
  // the whole and binary-exact numbers used in these tests.
  bool operator==(const LayerView&) const = default;
};
// Takes every cost layer of the file without looking at its item, so the tests that call it make
// layers for a single item.
std::vector<LayerView> Layers() {
  std::vector<LayerView> layers;
  for (std::int32_t id = FirstRecordId(kRecordTypeCostLayer, 1); id != 0; id = NextRecordId(kRecordTypeCostLayer, 1)) {
    const std::uint8_t* r = UseRecord(kRecordTypeCostLayer, id);
    layers.push_back({GetField<double>(r, cost_layer::kQuantity), GetField<std::int32_t>(r, cost_layer::kSupplyingLine),
                      GetField<std::int32_t>(r, cost_layer::kOutgoingLine)});
    ReleaseRecord(kRecordTypeCostLayer, id);
  }
  return layers;
}

TEST_F(ItemEngine, PurchasesFillShortfallsOldestFirst) {
  const std::int32_t id = MakeItem([](std::uint8_t*) {});
  // The result is the shortfall less the purchase: 6 - 8 = -2 is left over, 6 - 4 = 2 is still
  // lacking. On a partial supply the old layer keeps the open rest and a new one takes the
  // supplied part, so 6 becomes {2, 0, 101} and {4, 201, 101}.
  struct Case {
    std::vector<double> shortfalls;  // of sale lines 101, 102, ...
    double purchase;                 // by purchase line 201
    double left;                     // below 0: left over; else still lacking
    std::vector<LayerView> layers;
  } cases[] = {
      {{6}, 8, -2, {{6, 201, 101}}},
      {{6}, 4, 2, {{2, 0, 101}, {4, 201, 101}}},
      {{3, 3}, 4, 2, {{3, 201, 101}, {2, 0, 102}, {1, 201, 102}}},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < c.shortfalls.size(); ++i) {
      CostLayer_RecordShortfall(101 + static_cast<std::int32_t>(i), c.shortfalls[i], 2.0, id, 1, false);
    }
    CostAdjustmentList list;
    CostAdjustmentList_Init(&list);
    // The purchase is passed as a negative quantity because goods come in, the same sign as for
    // movements between locations.
    const double left = CostLayer_SupplyShortfalls(kSupplyApply, kSupplyPlain, 27, 201, -c.purchase, 2.5, 2.5, id, 1,
                                                   &list);
    EXPECT_EQ(left, c.left) << c.purchase;
    EXPECT_EQ(Layers(), c.layers) << c.purchase;
    // The third row supplies two sale lines and still gives one entry, because entries are kept
    // per document and not per line.
    EXPECT_EQ(list.entries.size(), 1u) << "one entry per sale document (none here)";
    CostAdjustmentList_Free(&list);
    // Starts from the first record again after each deletion instead of stepping on from one that
    // no longer exists. The next row needs a file without layers.
    for (std::int32_t layer = FirstRecordId(kRecordTypeCostLayer, 1); layer != 0;
         layer = FirstRecordId(kRecordTypeCostLayer, 1)) {
      DeleteRecord(kRecordTypeCostLayer, layer);
    }
  }
}

TEST_F(ItemEngine, ASimulatedSupplyChangesNoLayer) {
  const std::int32_t id = MakeItem([](std::uint8_t*) {});
  CostLayer_RecordShortfall(101, 3, 2.0, id, 1, false);
  CostLayer_RecordShortfall(102, 5, 2.0, id, 1, false);
  const std::vector<LayerView> before = Layers();
  CostAdjustmentList list;
  CostAdjustmentList_Init(&list);
  // The shortfalls are 3 and 5, so a supply of 4 leaves 4 lacking. The layers stay as they are;
  // what was used up is noted in the list.
  EXPECT_EQ(CostLayer_SupplyShortfalls(kSupplySimulate, kSupplyPlain, 35, 301, -4, 1, 1, id, 1, &list), 4.0);
  EXPECT_EQ(Layers(), before);
  // Uses the same list as the call before, which is how the first layer is known to be supplied.
  // The second then gives 5 - 6 = -1, one item left over.
  EXPECT_EQ(CostLayer_SupplyShortfalls(kSupplySimulate, kSupplyPlain, 35, 302, -6, 1, 1, id, 1, &list), -1.0)
      << "the first layer is booked as supplied; the second is measured at its stored 5";
  EXPECT_EQ(Layers(), before);
  CostAdjustmentList_Free(&list);
}

TEST_F(ItemEngine, ReceiptsAreSoldAndSplit) {
  const std::int32_t id = MakeItem([](std::uint8_t*) {});
  CostLayer_RecordReceipt(301, 27, 5, 1.0, 1.5, id, 1);
  EXPECT_EQ(CostLayer_SellReceipts(401, 2, id, 1), 0.0);
  EXPECT_EQ(Layers(), (std::vector<LayerView>{{3, 301, 0}, {2, 301, 401}}));
  EXPECT_EQ(CostLayer_SellReceipts(402, 5, id, 1), 2.0);
  EXPECT_EQ(Layers(), (std::vector<LayerView>{{3, 301, 402}, {2, 301, 401}}));
  // Adds up both sold layers of the receipt, 3 + 2 = 5, although they went to different sale
  // lines.
  EXPECT_EQ(SumSoldFromSupplyLine(id, 301, 27), 5.0);
  EXPECT_EQ(CountReceiptsOfPurchaseLine(id, 301), 2);
}

TEST_F(ItemEngine, PendingLayersOfAdjustmentsAreCheckedAgainstJournalLines) {
  const std::int32_t id = MakeItem([](std::uint8_t*) {});
  std::int32_t journalLine = 0;
  NewRecord(kRecordTypeJournal, kKindJournalLine, &journalLine);
  MarkRecordChanged(kRecordTypeJournal * 525, journalLine);
  const std::int32_t live = MakeLayer(id, 2, 1.0, journalLine, 101, cost_layer::kAdjusted | cost_layer::kSupplyingPending);
  std::uint8_t* r = UseRecord(kRecordTypeCostLayer, live);
  PutField<std::int16_t>(r, cost_layer::kSupplyingKind, 35);
  ReleaseRecord(kRecordTypeCostLayer, live);
  // Names a journal line that does not exist, so the purge must delete this layer.
  MakeLayer(id, 1, 1.0, journalLine + 1000, 102, cost_layer::kAdjusted | cost_layer::kSupplyingPending);
  CostLayer_PurgeReplacedSupplyLines();
  EXPECT_EQ(Layers(), (std::vector<LayerView>{{2, journalLine, 101}})) << "the live adjustment's layer stays";
  r = UseRecord(kRecordTypeCostLayer, live);
  // The surviving layer loses its pending flag, as its supplying line is confirmed, and keeps the
  // adjusted one.
  EXPECT_EQ(GetField<std::uint32_t>(r, cost_layer::kFlags), cost_layer::kAdjusted);
  ReleaseRecord(kRecordTypeCostLayer, live);
}

TEST_F(ItemEngine, LineUnitCostsNeverDivideByZero) {
  const std::int32_t perUnitZero = MakeItem([](std::uint8_t* r) { PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 0); });
  const std::int32_t plain = MakeItem([](std::uint8_t*) {});
  struct Case {
    std::int32_t item;
    double amount, quantity;
    bool credit;
    // A plain line gives 10 / 4 = 2.5, and a credit line the same with the sign turned. A quantity
    // of 0 or an item with 0 items per buying unit must give 0, since a floating-point division by
    // 0 would yield an infinity or NaN and not an error.
    double expected;
  } cases[] = {
      {plain, 10, 4, false, 2.5}, {plain, 10, 4, true, -2.5}, {plain, 10, 0, false, 0}, {perUnitZero, 10, 4, false, 0},
  };
  for (const Case& c : cases) {
    std::int32_t line = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &line);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    PutField<std::int32_t>(r, journal::kItem, c.item);
    PutField<double>(r, journal::kAmount, c.amount);
    PutField<double>(r, journal::kQuantity, c.quantity);
    PutField<std::uint32_t>(r, journal::kFlags, c.credit ? journal::kCredit : 0);
    ReleaseRecord(kRecordTypeJournal, line);
    EXPECT_EQ(GetSupplyLineUnitCost(35, line, false), c.expected) << c.amount << "/" << c.quantity;
  }
}

TEST(CostAdjustmentLists, EntriesMergeBySignAndBudgetsRememberLayers) {
  CostAdjustmentList list;
  CostAdjustmentList_Init(&list);
  CostAdjustmentList_Add(&list, 0, 0, 4, 3.0);
  CostAdjustmentList_Add(&list, 0, 0, 4, -1.0);
  CostAdjustmentList_Add(&list, 0, 0, 4, 0.5);
  // Amounts of one sign are summed, 3.0 + 0.5 = 3.5, and -1.0 keeps its own entry. Netting them to
  // 2.5 would lose the difference between the two directions.
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0].amount, 3.5);
  EXPECT_EQ(list.entries[1].amount, -1.0);
  // A layer that was not set before counts as having room.
  EXPECT_TRUE(LayerBudget_HasRoom(&list, 7));
  LayerBudget_Set(&list, 7, 2, false);
  // The two amounts differ by 0.00001. The budget must then read exactly 0 and not a tiny negative
  // number, and the layer has no room left.
  LayerBudget_Set(&list, 7, -2.00001, true);
  EXPECT_EQ(LayerBudget_Get(&list, 7), 0.0);
  EXPECT_FALSE(LayerBudget_HasRoom(&list, 7));
  CostAdjustmentList_Free(&list);
}

TEST(CostAdjustmentLines, DifferencesOfBothSignsStayApart) {
  // Starts as null and is passed by address, because adding a line can allocate the array or move
  // it.
  TransactionLine* lines = nullptr;
  CostAdjustmentLines_Add(&lines, 7, 0, 3, 1, 3.00, 50, 51, "memo");
  CostAdjustmentLines_Add(&lines, 7, 0, 3, 1, -1.00, 50, 51, "memo");
  CostAdjustmentLines_Add(&lines, 7, 0, 3, 1, 0.25, 50, 51, "memo");
  ASSERT_EQ(LineCount(lines), 2);
  // Positive differences go to the credit side, 3.00 + 0.25 = 3.25; the negative one becomes a
  // debit of 1.00, written without its sign.
  EXPECT_EQ(lines[0].credit, 3.25);
  EXPECT_EQ(lines[1].debit, 1.00);
  EXPECT_EQ(lines[0].valueM, 50) << "the source document";
  EXPECT_EQ(lines[0].valueN, 51) << "the source line";
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
}

TEST_F(ItemEngine, AdjustmentMemosNameTheTransactionKind) {
  EXPECT_EQ(FormatCostAdjustmentMemo("00000042", 27, 0), "Cost adjustment from purchase 00000042");
  // A kind without a name of its own falls back on the word transaction. The last argument chooses
  // the wording for a change to an existing one.
  EXPECT_EQ(FormatCostAdjustmentMemo("IJ1", 99, 0), "Cost adjustment from transaction IJ1");
  EXPECT_EQ(FormatCostAdjustmentMemo("IJ1", 36, 1), "Cost adjustment after a change to inventory transfer IJ1");
}

TEST_F(ItemEngine, ASaleCostCorrectionPutsTheRoundingRemainderLast) {
  auto account = [] {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    // The lambda's own name does not hide the namespace here: before :: the compiler looks only
    // for namespaces and types.
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    // Without the detail mark the account would not be usable for posting.
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  };
  const std::int32_t costOfSales = account();
  const std::int32_t asset = account();
  const std::int32_t id = MakeItem([&](std::uint8_t* r) {
    PutField<std::int32_t>(r, item::kCostAccount, costOfSales);
    PutField<std::int32_t>(r, item::kAssetAccount, asset);
  });
  std::int32_t document = 0;
  NewRecord(kRecordTypeDocument, 22, &document);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, document, 200);
  // Copies nine bytes, the eight digits and the closing zero.
  std::memcpy(r + 140, "00000042", 9);
  PutField<std::int16_t>(r, 128, 1);
  ReleaseRecord(kRecordTypeDocument, document);
  std::int32_t saleLine = 0;
  NewRecord(kRecordTypeDocumentLine, 24, &saleLine);
  r = UseRecordAtLeast(kRecordTypeDocumentLine, saleLine, 144);
  PutField<double>(r, 16, 3);
  PutField<std::int32_t>(r, 56, document);
  PutField<std::int32_t>(r, 60, id);
  ReleaseRecord(kRecordTypeDocumentLine, saleLine);

  CostCorrectionDocument loaded;
  ASSERT_TRUE(CostCorrection_LoadDocument(document, &loaded));
  EXPECT_EQ(loaded.number, "00000042");
  const std::string numberBefore = FormatNextDocumentNumber(kDocumentInventory);
  // No layer exists yet, so nothing is posted. The inventory number must then stay as it was, or
  // each empty correction would leave a gap in the numbering.
  EXPECT_EQ(PostSaleCostCorrection(loaded, DayNumberOf(2025, 6, 1), 0, "memo"), 0) << "nothing due";
  EXPECT_EQ(FormatNextDocumentNumber(kDocumentInventory), numberBefore) << "no number used";

  for (std::int32_t location : {1, 2, 3}) {
    std::int32_t supplying = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &supplying);
    std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, supplying, journal::kSize);
    PutField<std::int32_t>(j, journal::kItem, id);
    PutField<std::int32_t>(j, journal::kLocation, location);
    ReleaseRecord(kRecordTypeJournal, supplying);
    // Each layer holds one item sold at 2.0 and supplied at 2.333333, a difference of about
    // 0.333333. The location comes from the supplying journal line, so each layer falls in another
    // one.
    const std::int32_t layer = MakeLayer(id, 1, 2.0, supplying, saleLine, 0);
    std::uint8_t* l = UseRecord(kRecordTypeCostLayer, layer);
    PutField<std::int16_t>(l, cost_layer::kSupplyingKind, 35);
    PutField<double>(l, cost_layer::kSupplyCost, 2.333333);
    ReleaseRecord(kRecordTypeCostLayer, layer);
  }
  const std::int32_t first = PostSaleCostCorrection(loaded, DayNumberOf(2025, 6, 1), 0, "memo");
  ASSERT_NE(first, 0);
  EXPECT_NE(FormatNextDocumentNumber(kDocumentInventory), numberBefore);
  std::vector<std::pair<std::int32_t, double>> credits;
  double debits = 0;
  // Goes up through the ids until one has no record, relying on the lines of one posting being
  // numbered without gaps.
  for (std::int32_t line = first; line != 0 && GetKey(kRecordTypeJournal, line) != 0; ++line) {
    const std::uint8_t* j = UseRecord(kRecordTypeJournal, line);
    const bool credit = (GetField<std::uint32_t>(j, journal::kFlags) & journal::kCredit) != 0;
    const double amount = GetField<double>(j, journal::kAmount);
    if (credit) credits.emplace_back(GetField<std::int32_t>(j, journal::kLocation), amount);
    if (!credit) debits += amount;
    EXPECT_EQ(GetField<std::int32_t>(j, journal::kAccount), credit ? asset : costOfSales);
    ReleaseRecord(kRecordTypeJournal, line);
  }
  // Rounding each share gives 0.33 three times, which is 0.99. The total is 1.00, so the last
  // location takes the missing cent and debits and credits balance.
  EXPECT_EQ(credits, (std::vector<std::pair<std::int32_t, double>>{{1, 0.33}, {2, 0.33}, {3, 0.34}}));
  EXPECT_NEAR(debits, 1.00, 1e-9);
  EXPECT_EQ(GetRecordCount(kRecordTypeCostLayer), 0) << "settled layers with nothing open are dropped";
  // The posted lines are found again through the document and the sale line they name, and the
  // same link lets the next call unpost them.
  EXPECT_NEAR(SumCostAdjustmentAmounts(document, saleLine), 1.00, 1e-9);
  UnpostCostAdjustments(document);
  EXPECT_EQ(GetKey(kRecordTypeJournal, first), 0) << "the document's adjustments are unposted";
}

TEST_F(ItemEngine, TheLayerConversionRunsOnceAndDropsShortfallsNoLongerShort) {
  const std::int32_t covered = MakeItem([](std::uint8_t*) {});
  // This item is 2 below zero, so its shortfall of 2 is real and must stay. The covered item has
  // nothing missing, and its layer is dropped.
  const std::int32_t short_ = MakeItem([](std::uint8_t* r) { PutField<double>(r, item::kOnHand, -2); });
  const std::int32_t dropped = MakeLayer(covered, 2, 1.5, 0, 101, 0);
  const std::int32_t kept = MakeLayer(short_, 2, 1.5, 0, 102, 0);
  ConvertCostLayersOnce();
  EXPECT_EQ(GetKey(kRecordTypeCostLayer, dropped), 0);
  ASSERT_NE(GetKey(kRecordTypeCostLayer, kept), 0);
  const std::uint8_t* r = UseRecord(kRecordTypeCostLayer, kept);
  // The conversion fills in the supply cost from the layer's unit cost, so the kept shortfall
  // starts without a cost difference.
  EXPECT_EQ(GetField<double>(r, cost_layer::kSupplyCost), 1.5);
  EXPECT_EQ(GetField<std::uint32_t>(r, cost_layer::kFlags) & cost_layer::kTracked, 0u);
  ReleaseRecord(kRecordTypeCostLayer, kept);
  // The same sort of layer as the one dropped before. That it survives the second call shows that
  // the conversion was noted as done.
  const std::int32_t later = MakeLayer(covered, 1, 1.0, 0, 103, 0);
  ConvertCostLayersOnce();
  EXPECT_NE(GetKey(kRecordTypeCostLayer, later), 0) << "a converted file is not converted again";
}

TEST(TransactionTypeTests, SetTestsAndStages) {
  EXPECT_FALSE(IsPostedTransactionType(4, 0, nullptr));
  EXPECT_TRUE(IsPostedTransactionType(4, 1, nullptr));
  int any = 0;
  for (int type : {6, 7}) {
    EXPECT_FALSE(IsPostedTransactionType(type, 1, nullptr));
    EXPECT_TRUE(IsPostedTransactionType(type, 0, &any));
  }
  // Statuses 1 and 5 are orders, 2 and 4 invoices, and 0 and -1 neither. In each row uninvoiced is
  // the opposite of invoice, so it covers orders as well as the statuses of stage 0.
  struct Case {
    int status;
    bool order, invoice, uninvoiced;
    std::int16_t stage;
  } cases[] = {
      {-1, false, false, true, 0}, {0, false, false, true, 0}, {1, true, false, true, 1},
      {2, false, true, false, 2},  {4, false, true, false, 2}, {5, true, false, true, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Status_IsOrderClass(c.status), c.order) << c.status;
    EXPECT_EQ(Status_IsInvoiceClass(c.status), c.invoice) << c.status;
    EXPECT_EQ(Status_IsUninvoiced(c.status), c.uninvoiced) << c.status;
    EXPECT_EQ(Status_DocumentStage(c.status), c.stage) << c.status;
  }
  EXPECT_TRUE(TxnType_IsZeroOr2to5(0));
  EXPECT_FALSE(TxnType_IsZeroOr2to5(1));
  // The nines stand at places that must not be summed, so a wrong index would show at once. Of the
  // two small amounts 0.005 rounds to 0.01 and 0.004 to 0.
  double tax[11] = {9, 0.005, 0.004, 9, 0, 9, 0, 9, 9, 0, 0};
  EXPECT_EQ(Line_SumExtraTax(tax), 0.01) << "each type's amount is rounded first";
}

TEST_F(ItemEngine, AMissingOrUnusableAccountIsRefused) {
  EXPECT_TRUE(Account_IsUnusable(0));
  // An id without a record is refused in the same way as 0, so callers need not look the account
  // up first.
  EXPECT_TRUE(Account_IsUnusable(12345));
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int16_t>(r, account::kDetail, 1);
  ReleaseRecord(kRecordTypeAccount, id);
  EXPECT_FALSE(Account_IsUnusable(id));
}

}  // namespace
