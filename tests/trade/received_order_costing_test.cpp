// An order's items received before the bill comes: the units arrive at the
// order's price, sales take them at the item's average cost, and the bill,
// at that price or another, settles what they cost. Checked against a
// small model of the month's arithmetic: stock leaves at its average cost;
// the bill's difference on the units still on hand stays in stock, the
// part on the units the sales took from the receipt goes to their cost of
// sales; an inventory transaction recorded later changes no sale's cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/dates.h"
#include "core/string_lists.h"
#include "inventory/adjustment_recording.h"
#include "inventory/cost_layer_record.h"
#include "inventory/item_costs.h"
#include "inventory/item_valuation.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sales_window_reversal.h"
#include "trade/sales_window_state.h"

namespace {

double Cents(double x) { return std::round(x * 100) / 100; }

constexpr std::int32_t kHere = 5;

class ReceivedOrderCosting : public tradetest::ItemDocumentsTest {
 protected:
  void SetUp() override {
    tradetest::ItemDocumentsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items_[0], item::kSize);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
    MarkRecordChanged(item::kFieldWhole, items_[0]);
    ReleaseRecord(kRecordTypeItem, items_[0]);
    writeOff_ = MakeAccount();
    EndUpdate();
  }

  SalePurchaseDocument OneLine(bool purchase, std::int32_t stage, double quantity, double amount) const {
    SalePurchaseDocument d = NewDocument(purchase, stage);
    SalePurchaseLine line;
    line.ItemId = items_[0];
    line.LocationId = kHere;
    line.Quantity = quantity;
    line.Amount = amount;
    line.Price = quantity != 0 ? amount / quantity : 0;
    d.lines.push_back(line);
    d.header.Subtotal = amount;
    return d;
  }

  std::int32_t Record(SalePurchaseDocument d) {
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }

  void Bill(double units, double cost) { Record(OneLine(true, kStageInvoice, -units, -Cents(units * cost))); }

  // A new purchase receiving every unit it orders.
  std::int32_t Receive(double units, double cost) {
    SalePurchaseDocument d = OneLine(true, kStageReceiveItems, -units, -Cents(units * cost));
    d.lines[0].PreviouslyReceived = -units;
    return Record(std::move(d));
  }

  // The received order turned into its bill at the unit cost given.
  void BillReceived(std::int32_t order, double cost) {
    SalePurchaseDocument d;
    ASSERT_TRUE(SalePurchase_LoadDocument(order, &d, nullptr));
    d.header.DocumentStage = kStageInvoice;
    d.header.Uninvoiced = 0;
    SalePurchaseLine& line = d.lines[0];
    line.Amount = -Cents(-line.Quantity * cost);
    line.Price = cost;
    d.header.Subtotal = line.Amount;
    ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, order, 1, kRecordModeStoredOrder), kRecorded);
  }

  void Sell(double units, double price) { Record(OneLine(false, kStageInvoice, units, Cents(units * price))); }

  // An adjustment of another item: one unit of the second item taken in.
  void AdjustAnotherItem() {
    InventoryAdjustment a;
    a.date = DayNumberOf(2025, 7, 1);
    AdjustmentLine line;
    line.item = items_[1];
    line.location = kHere;
    line.quantity = 1;
    line.amount = 2;
    line.unitCost = 2;
    line.account = writeOff_;
    a.lines.push_back(line);
    ASSERT_NE(AdjustInventory_Record(&a), 0) << GetParamText(0).c_str();
  }

  // Units of the item taken in by an adjustment at the unit cost given.
  void AdjustTheItem(double units, double cost) {
    InventoryAdjustment a;
    a.date = DayNumberOf(2025, 7, 1);
    AdjustmentLine line;
    line.item = items_[0];
    line.location = kHere;
    line.quantity = units;
    line.amount = Cents(units * cost);
    line.unitCost = cost;
    line.account = writeOff_;
    a.lines.push_back(line);
    ASSERT_NE(AdjustInventory_Record(&a), 0) << GetParamText(0).c_str();
  }

  // The item's cost layers of received units: (sold, quantity, unit cost).
  struct ReceiptLayer {
    bool sold;
    double quantity;
    double unitCost;
  };
  std::vector<ReceiptLayer> ReceiptLayers() const {
    std::vector<ReceiptLayer> layers;
    for (std::int32_t id = FirstRecordId(kRecordTypeCostLayer, 1); id != 0;
         id = NextRecordId(kRecordTypeCostLayer, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, id, cost_layer::kSize);
      if ((GetField<std::uint32_t>(r, cost_layer::kFlags) & cost_layer::kReceipt) != 0 &&
          GetField<std::int32_t>(r, cost_layer::kItem) == items_[0]) {
        layers.push_back({GetField<std::int32_t>(r, cost_layer::kOutgoingLine) != 0,
                          GetField<double>(r, cost_layer::kQuantity), GetField<double>(r, cost_layer::kUnitCost)});
      }
      ReleaseRecord(kRecordTypeCostLayer, id);
    }
    return layers;
  }

  // The item's average cost as a transaction without lines of its own
  // works it out.
  double ValuationCost() const {
    TransactionLineValuation valuation(false, nullptr, 0);
    return ItemValuation_GetAverageCost(&valuation, items_[0], nullptr);
  }

  double Value() const { return Read<double>(kRecordTypeItem, items_[0], item::kValue); }
  long CostOfSales() { return Journal()[costs_[0]]; }
  long Stock() { return Journal()[assets_[0]]; }

  std::int32_t writeOff_ = 0;
};

struct ReceiptCase {
  const char* what;
  bool soldBeforeBill;
  double billCost;
  double sold;  // units, the receipt's 20 taken first
};

class ReceivedThenBilled : public ReceivedOrderCosting, public ::testing::WithParamInterface<ReceiptCase> {};

TEST_P(ReceivedThenBilled, SalesKeepTheirCostAfterALaterInventoryTransaction) {
  const ReceiptCase& c = GetParam();
  Bill(50, 11.00);
  const std::int32_t order = Receive(20, 11.50);
  if (!c.soldBeforeBill) BillReceived(order, c.billCost);
  Sell(c.sold, 24.00);
  if (c.soldBeforeBill) BillReceived(order, c.billCost);

  // The model: 70 units worth 780.00 as received, or as billed when the
  // bill came first; the units sold leave at the average. A bill after the
  // sale adds its difference to the stock, and takes the part on the units
  // the sale took from the receipt out again into their cost.
  const double difference = Cents(20 * (c.billCost - 11.50));
  const double before = c.soldBeforeBill ? 780.00 : 780.00 + difference;
  const double fromReceipt = c.soldBeforeBill ? std::min(c.sold, 20.0) : 0;
  const double cost = Cents(c.sold * before / 70) + Cents(fromReceipt * (c.billCost - 11.50));
  const double value = Cents(780.00 + difference - cost);
  EXPECT_EQ(CostOfSales(), std::lround(cost * 100)) << c.what << ": after the sale and the bill";
  EXPECT_EQ(Stock(), std::lround(value * 100)) << c.what;
  EXPECT_DOUBLE_EQ(Value(), value) << c.what;

  AdjustAnotherItem();
  EXPECT_EQ(CostOfSales(), std::lround(cost * 100)) << c.what << ": after the adjustment";
  EXPECT_EQ(Stock(), std::lround(value * 100)) << c.what;
  EXPECT_DOUBLE_EQ(Value(), value) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceivedThenBilled,
                         ::testing::Values(ReceiptCase{"billed at the order's price, then sold", false, 11.50, 5},
                                           ReceiptCase{"sold, then billed at the order's price", true, 11.50, 5},
                                           ReceiptCase{"billed dearer, then sold", false, 12.00, 5},
                                           ReceiptCase{"sold, then billed dearer", true, 12.00, 5},
                                           ReceiptCase{"the whole receipt sold, then billed at its price", true, 11.50,
                                                       25},
                                           ReceiptCase{"the whole receipt sold, then billed cheaper", true, 11.00, 25}));

// Received units a sale took are no longer held: the average an inventory
// transaction works with is the value of the units held over their number,
// and the units received and not yet sold nor billed are valued at it.
class ReceivedThenSold : public ReceivedOrderCosting, public ::testing::WithParamInterface<double> {};

TEST_P(ReceivedThenSold, TheAverageCountsOnlyTheUnitsHeld) {
  const double sold = GetParam();  // the receipt's 20 taken first
  Bill(50, 11.00);
  Receive(20, 11.50);
  if (sold > 0) Sell(sold, 24.00);

  // The model: 70 units worth 780.00; the units sold leave at the average.
  double held = 70 - sold;
  double value = Cents(780.00 - Cents(sold * 780.00 / 70));
  EXPECT_DOUBLE_EQ(Value(), value) << sold << " sold";
  EXPECT_NEAR(ValuationCost(), value / held, 1e-6) << sold << " sold";

  AdjustTheItem(2, 12.25);
  held += 2;
  value = Cents(value + 24.50);
  const double average = value / held;
  EXPECT_DOUBLE_EQ(Value(), value) << sold << " sold";
  EXPECT_EQ(Stock(), std::lround(value * 100)) << sold << " sold";
  EXPECT_NEAR(ValuationCost(), average, 1e-6) << sold << " sold";

  // Units sold from the receipt keep the cost they came in at; those still
  // held follow the average.
  double soldUnits = 0;
  double unsoldUnits = 0;
  for (const ReceiptLayer& layer : ReceiptLayers()) {
    (layer.sold ? soldUnits : unsoldUnits) += layer.quantity;
    EXPECT_NEAR(layer.unitCost, layer.sold ? 11.50 : average, 1e-6) << sold << " sold, layer of " << layer.quantity;
  }
  EXPECT_DOUBLE_EQ(soldUnits, std::min(sold, 20.0)) << sold << " sold";
  EXPECT_DOUBLE_EQ(unsoldUnits, 20 - std::min(sold, 20.0)) << sold << " sold";
}

INSTANTIATE_TEST_SUITE_P(UnitsSold, ReceivedThenSold, ::testing::Values(0.0, 5.0, 20.0, 25.0));

// A sale of units not yet held, while stock may go below zero: it leaves
// at the item's standard cost of 10.00, and the purchase that brings the
// units in settles what they cost. What happens to the sale afterwards
// takes its correction with it.
enum class Later { kNothing, kDeleteSale, kSellThreeInstead };

struct ShortfallCase {
  const char* what;
  bool received;       // the units come on a receipt at 11.50 before the bill
  bool laterFirst;     // what happens to the sale comes before the bill
  Later later;
};

class ShortfallFilledLater : public ReceivedOrderCosting, public ::testing::WithParamInterface<ShortfallCase> {
 protected:
  void SetUp() override {
    ReceivedOrderCosting::SetUp();
    SetFlag(kPrefNegativeStock, 1);
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items_[0], item::kSize);
    PutField<double>(r, item::kStandardCost, 10);
    MarkRecordChanged(item::kFieldWhole, items_[0]);
    ReleaseRecord(kRecordTypeItem, items_[0]);
    EndUpdate();
  }

  void ChangeSale(std::int32_t sale, Later later) {
    if (later == Later::kDeleteSale) {
      ASSERT_TRUE(SalePurchase_RecordDeletion(sale));
      return;
    }
    SalePurchaseDocument d;
    ASSERT_TRUE(SalePurchase_LoadDocument(sale, &d, nullptr));
    d.lines[0].Quantity = 3;
    d.lines[0].Amount = 60;
    d.header.Subtotal = 60;
    ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, sale, kStatusOrder, 2), kRecorded);
  }
};

TEST_P(ShortfallFilledLater, TheSalesCostIsWhatItsUnitsCostAndGoesWithTheSale) {
  const ShortfallCase& c = GetParam();
  const std::int32_t sale = Record(OneLine(false, kStageInvoice, 5, 100));
  const std::int32_t receipt = c.received ? Receive(5, 11.50) : 0;
  if (c.laterFirst) ChangeSale(sale, c.later);
  if (c.received) {
    BillReceived(receipt, 12.00);
  } else {
    Bill(5, 12.00);
  }
  if (!c.laterFirst && c.later != Later::kNothing) ChangeSale(sale, c.later);

  // The model: 5 units come in at 12.00 in the end; the units the sale
  // keeps cost that, the others stay in stock at it.
  const double sold = c.later == Later::kNothing ? 5 : c.later == Later::kSellThreeInstead ? 3 : 0;
  EXPECT_EQ(CostOfSales(), std::lround(sold * 1200)) << c.what;
  EXPECT_EQ(Stock(), std::lround((5 - sold) * 1200)) << c.what;
  EXPECT_DOUBLE_EQ(Value(), (5 - sold) * 12) << c.what;
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kOnHand), 5 - sold) << c.what;
}

// Units received and billed that no sale took are held for the next sale,
// which takes them first; what it takes beyond all that is held waits as a
// shortfall for the next bill, whose cost it then takes.
TEST_F(ShortfallFilledLater, ASaleBeyondTheReceivedUnitsHeldWaitsForTheRest) {
  BillReceived(Receive(3, 11.50), 12.00);
  Record(OneLine(false, kStageInvoice, 5, 100));
  EXPECT_EQ(CostOfSales(), 6000) << "5 at the average of 12.00";
  double waiting = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeCostLayer, 1); id != 0; id = NextRecordId(kRecordTypeCostLayer, 1)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, id, cost_layer::kSize);
    if (GetField<std::int32_t>(r, cost_layer::kSupplyingLine) == 0) waiting += GetField<double>(r, cost_layer::kQuantity);
    ReleaseRecord(kRecordTypeCostLayer, id);
  }
  EXPECT_DOUBLE_EQ(waiting, 2) << "the 2 units not held";
  Bill(2, 13.00);
  EXPECT_EQ(CostOfSales(), 6200) << "3 at 12.00 and 2 at 13.00";
  EXPECT_EQ(Stock(), 0);
  EXPECT_DOUBLE_EQ(Value(), 0);
}

// A sale that took billed received units and other stock, reversed: every
// unit comes back into stock at the average, as it left.
TEST_F(ShortfallFilledLater, AReversedSaleOfReceivedAndOtherUnitsGivesBackTheCostOfThemAll) {
  BillReceived(Receive(2, 11.50), 12.00);
  Bill(3, 12.00);
  const std::int32_t sale = Record(OneLine(false, kStageInvoice, 5, 100));
  ASSERT_EQ(CostOfSales(), 6000);
  SalePurchaseDocument shown;
  ASSERT_TRUE(SalePurchase_LoadDocument(sale, &shown, nullptr));
  SalePurchaseDocument reversal;
  ASSERT_TRUE(SalePurchase_MakeReversal(sale, shown, "Reversal of ", &reversal));
  std::strcpy(reversal.header.DocumentNumber, SalePurchaseNumber_Next(0).c_str());
  Record(std::move(reversal));
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kOnHand), 5);
  EXPECT_EQ(CostOfSales(), 0);
  EXPECT_EQ(Stock(), 6000);
  EXPECT_DOUBLE_EQ(Value(), 60);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortfallFilledLater,
    ::testing::Values(ShortfallCase{"billed", false, false, Later::kNothing},
                      ShortfallCase{"billed, then the sale deleted", false, false, Later::kDeleteSale},
                      ShortfallCase{"billed, then the sale made 3 units", false, false, Later::kSellThreeInstead},
                      ShortfallCase{"received, then billed dearer", true, false, Later::kNothing},
                      ShortfallCase{"received, billed, then the sale deleted", true, false, Later::kDeleteSale},
                      ShortfallCase{"received, billed, then the sale made 3 units", true, false,
                                    Later::kSellThreeInstead},
                      ShortfallCase{"received, the sale deleted, then billed", true, true, Later::kDeleteSale},
                      ShortfallCase{"received, the sale made 3 units, then billed", true, true,
                                    Later::kSellThreeInstead}));

// A sale that took received units, changed to another number of units:
// the line takes exactly the units it now sells, received units first, and
// what is held of neither waits as a shortfall; the received units it no
// longer takes are held for sales again. 13 units are received at 11.50
// and billed at 12.00 before the sale.
struct ChangedSaleCase {
  double sold;       // units of the sale as recorded
  double changedTo;  // units it sells after the change
};

class ReceivedUnitsSaleChanged : public ReceivedOrderCosting, public ::testing::WithParamInterface<ChangedSaleCase> {
 protected:
  void SetUp() override {
    ReceivedOrderCosting::SetUp();
    SetFlag(kPrefNegativeStock, 1);
  }
  // Received units no sale took, and units sold that wait for stock.
  std::pair<double, double> ReceivedAndWaiting() const {
    double received = 0, waiting = 0;
    for (std::int32_t id = FirstRecordId(kRecordTypeCostLayer, 1); id != 0;
         id = NextRecordId(kRecordTypeCostLayer, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, id, cost_layer::kSize);
      const bool tracked = (GetField<std::uint32_t>(r, cost_layer::kFlags) & cost_layer::kTracked) != 0;
      const double units = GetField<double>(r, cost_layer::kQuantity);
      if (tracked && GetField<std::int32_t>(r, cost_layer::kOutgoingLine) == 0) received += units;
      if (!tracked && GetField<std::int32_t>(r, cost_layer::kSupplyingLine) == 0) waiting += units;
      ReleaseRecord(kRecordTypeCostLayer, id);
    }
    return {received, waiting};
  }
};

TEST_P(ReceivedUnitsSaleChanged, TheLineTakesExactlyTheUnitsItNowSells) {
  const ChangedSaleCase& c = GetParam();
  SCOPED_TRACE(testing::Message() << c.sold << " units changed to " << c.changedTo);
  BillReceived(Receive(13, 11.50), 12.00);
  const std::int32_t sale = Record(OneLine(false, kStageInvoice, c.sold, Cents(c.sold * 20)));
  SalePurchaseDocument d;
  ASSERT_TRUE(SalePurchase_LoadDocument(sale, &d, nullptr));
  d.lines[0].Quantity = c.changedTo;
  d.lines[0].Amount = Cents(c.changedTo * 20);
  d.header.Subtotal = d.lines[0].Amount;
  ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, sale, kStatusOrder, 2), kRecorded);

  // The model: 13 units held at 12.00, every unit sold costs that.
  const auto [received, waiting] = ReceivedAndWaiting();
  EXPECT_DOUBLE_EQ(received, std::max(0.0, 13 - c.changedTo)) << "received units held for sales";
  EXPECT_DOUBLE_EQ(waiting, std::max(0.0, c.changedTo - 13)) << "units waiting for stock";
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kOnHand), 13 - c.changedTo);
  EXPECT_EQ(CostOfSales(), std::lround(c.changedTo * 1200));
  EXPECT_EQ(Stock(), std::lround((13 - c.changedTo) * 1200));

  // Deleted, it gives every unit back to the receipt.
  ASSERT_TRUE(SalePurchase_RecordDeletion(sale));
  EXPECT_EQ(ReceivedAndWaiting(), std::make_pair(13.0, 0.0)) << "after the sale's deletion";
  EXPECT_EQ(CostOfSales(), 0);
  EXPECT_EQ(Stock(), 13 * 1200);
}

INSTANTIATE_TEST_SUITE_P(Changes, ReceivedUnitsSaleChanged,
                         ::testing::Values(ChangedSaleCase{14, 5}, ChangedSaleCase{14, 13}, ChangedSaleCase{14, 16},
                                           ChangedSaleCase{10, 4}, ChangedSaleCase{10, 12},
                                           ChangedSaleCase{10, 15}, ChangedSaleCase{16, 14}));

}  // namespace
