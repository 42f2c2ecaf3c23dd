// Recording sales and purchases of items: what each stage does to an
// item's quantities (on hand, on sales orders, on purchase orders) at its
// location, the receipt code a receive-items document takes, a sale that
// takes more than is on hand while stock may go below zero, the bill's
// price kept as the item's last purchase price, the card's contact log
// noting the document by side, and no stored figure
// that is infinite or not a number where a line's quantity or an item's
// units per buying unit is 0.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "inventory/cost_layer_record.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/card_updates.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_recording.h"

namespace {

using tradetest::Cents;

// Records one-line documents through SalePurchase_Record, then reads the stored records and the
// journal back to see what they changed. A test builds a document with OneLine, adjusts its line
// where needed and hands it to Record by pointer, because recording fills in LineRecordId, which
// later checks use to find the stored line. Stock comes from documents recorded earlier in the
// same test, so the order of the calls is part of what is tested. The parameterized fixtures
// derive from this class to share its helpers.
class ItemRecording : public tradetest::ItemDocumentsTest {
 protected:
  // One line of the first item (1 item per selling unit, 3 per buying unit)
  // at location 5; quantities and amounts carry the side's sign.
  SalePurchaseDocument OneLine(bool purchase, std::int32_t stage, double quantity, double received, double amount) {
    SalePurchaseDocument d = NewDocument(purchase, stage);
    SalePurchaseLine line;
    line.ItemId = items_[0];
    line.LocationId = 5;
    line.Quantity = quantity;
    line.PreviouslyReceived = received;
    line.Amount = amount;
    d.lines.push_back(line);
    // With no tax or freight set here, the one line's amount is the whole subtotal.
    d.header.Subtotal = amount;
    return d;
  }

  // A refused document is reported without stopping the test, so later checks still run, with id 0
  // if the call set none.
  std::int32_t Record(SalePurchaseDocument* d) {
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }

  // Brings 10.002 items in for 40.00: a bill of 3.334 units of 3 items.
  void Stock() {
    SalePurchaseDocument bill = OneLine(true, kStageInvoice, -3.334, 0, -40);
    Record(&bill);
  }

  // An item with no record for location 5 reads as 0, so a stage that creates no such record can
  // be checked against the same 0 as one that leaves the figure unchanged.
  static double LocationFigure(std::int32_t item, int offset) {
    const std::int32_t id = FindItemLocationRecord(item, 5);
    return id == 0 ? 0 : Read<double>(kRecordTypeItemLocation, id, offset);
  }
};

// Quantity and received are in units and carry the side's sign, while onHand is in items: 2 units
// received at 3 items each give 6. onOrders stays in units and has its own signs: a sale of 4 is
// kept as -4 committed, a purchase of -4 as 4 on order.
struct StageCase {
  const char* what;
  bool purchase;
  std::int32_t stage;
  double quantity, received, amount;
  std::int16_t status, receiptCode;
  double onHand;          // items, on the item and at its location
  double onOrders;        // committed (sale) or on order (purchase), item and location
  long receivedItemsCents;  // the received-items account
};

// TEST_P needs a fixture with a parameter, so this is a class of its own; the tests written with
// TEST_F on ItemRecording then need none.
class ItemRecordingStages : public ItemRecording, public ::testing::WithParamInterface<StageCase> {};

TEST_P(ItemRecordingStages, EachStageMovesWhatItShould) {
  const StageCase& c = GetParam();
  SalePurchaseDocument d = OneLine(c.purchase, c.stage, c.quantity, c.received, c.amount);
  const std::int32_t id = Record(&d);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeDocument, id, sale::kStatus), c.status) << c.what;
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeDocument, id, sale::kReceiptCode), c.receiptCode) << c.what;
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kOnHand), c.onHand) << c.what;
  EXPECT_DOUBLE_EQ(LocationFigure(items_[0], item_location::kOnHand), c.onHand) << c.what;
  // A sale is kept in the committed fields and a purchase in the on-order ones, so the same
  // expected figure is looked up at different offsets.
  const int itemOffset = c.purchase ? item::kOnOrderQuantity : item::kCommittedQuantity;
  const int locationOffset = c.purchase ? item_location::kOnOrder : item_location::kCommitted;
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], itemOffset), c.onOrders) << c.what;
  EXPECT_DOUBLE_EQ(LocationFigure(items_[0], locationOffset), c.onOrders) << c.what;
  // Indexing the returned map gives 0 for an account without postings, which is what the stages
  // that post nothing expect.
  EXPECT_EQ(Journal()[accounts_[kReceivedItems]], c.receivedItemsCents) << c.what;
}

// What remains on order is the quantity less what was received: -4 ordered with -2 received leaves
// 2, and -4 with -4 leaves 0. The receipt code is 2 for the part receipt, 3 for the full one, 1
// for quotes and orders and 0 for the bill. Only the two receipts credit the received-items
// account, by their amount: -10.00 becomes -1000 cents.
INSTANTIATE_TEST_SUITE_P(
    Stages, ItemRecordingStages,
    ::testing::Values(
        StageCase{"a quote moves nothing", false, kStageQuote, 4, 0, 20, kStatusQuote, 1, 0, 0, 0},
        StageCase{"a sales order commits its quantity", false, kStageOrder, 4, 0, 20, kStatusOrder, 1, 0, -4, 0},
        StageCase{"a purchase order puts its quantity on order", true, kStageOrder, -4, 0, -20, kStatusOrder, 1, 0, 4,
                  0},
        StageCase{"an order line shipped in full commits nothing", false, kStageOrder, 4, 4, 20, kStatusOrder, 1, 0, 0,
                  0},
        StageCase{"receiving part of an order: 2 of 4 units, 3 items each", true, kStageReceiveItems, -4, -2, -10,
                  kStatusOrder, 2, 6, 2, -1000},
        StageCase{"receiving all of an order", true, kStageReceiveItems, -4, -4, -20, kStatusOrder, 3, 12, 0, -2000},
        StageCase{"a bill brings its items in", true, kStageInvoice, -4, 0, -20, kStatusOpen, 0, 12, 0, 0}));

TEST_F(ItemRecording, ASaleCostsItsItemsAtTheAverageAndKeepsTheCostOnItsLine) {
  Stock();  // 10.002 items for 40.00
  SalePurchaseDocument sale = OneLine(false, kStageInvoice, 2.5, 0, 30);
  Record(&sale);
  // 2.5 x 40 / 10.002 = 9.998..., to cents.
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeDocumentLine, sale.lines[0].LineRecordId, sale_line::kCostOfGoods), 10.00);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kOnHand), 7.502);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kValue), 30.00);
  // Debits are positive here: the bill put 4000 cents on the asset account, the sale moves 1000 of
  // them to cost of goods, and the 30.00 sale price is credited to income against the receivable.
  Cents j = Journal();
  EXPECT_EQ(j[costs_[0]], 1000);
  EXPECT_EQ(j[assets_[0]], 4000 - 1000);
  EXPECT_EQ(j[accounts_[kIncome]], -3000);
  EXPECT_EQ(j[accounts_[kOwedToUs]], 3000);
}

// None of the second item is in stock, so the whole sale is a shortfall. 3 units of 2 items make 6
// items; with no average to go by, each costs the standard 9.00 / 2 = 4.50, so the line's cost is
// 6 x 4.50 = 27.00.
TEST_F(ItemRecording, ASaleBeyondStockWhileStockMayGoBelowZeroLeavesAShortfallOfTheItemsItLacks) {
  SetFlag(kPrefNegativeStock, 1);
  // The second item: 2 items per selling unit, a standard cost of 9.00 per buying unit of 2.
  ASSERT_TRUE(BeginUpdate());
  // The record is changed in place, so it is released, and the update ended, before the sale is
  // recorded and reads it.
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items_[1], item::kSize);
  PutField<double>(r, item::kStandardCost, 9);
  PutField<std::int16_t>(r, item::kBought, 1);
  ReleaseRecord(kRecordTypeItem, items_[1]);
  EndUpdate();
  SalePurchaseDocument sale = OneLine(false, kStageInvoice, 3, 0, 60);
  // OneLine puts the first item on the line, so it is replaced here before recording.
  sale.lines[0].ItemId = items_[1];
  Record(&sale);

  double quantity = 0, unitCost = 0;
  std::int32_t layers = 0;
  // The loop keeps the figures of the last layer it meets; the count of 1 below is what makes them
  // the figures of the sale's only layer.
  for (std::int32_t id = FirstRecordId(kRecordTypeCostLayer, 1); id != 0; id = NextRecordId(kRecordTypeCostLayer, 1)) {
    ++layers;
    quantity = Read<double>(kRecordTypeCostLayer, id, cost_layer::kQuantity);
    unitCost = Read<double>(kRecordTypeCostLayer, id, cost_layer::kUnitCost);
    EXPECT_EQ(Read<std::int32_t>(kRecordTypeCostLayer, id, cost_layer::kOutgoingLine), sale.lines[0].LineRecordId);
  }
  EXPECT_EQ(layers, 1);
  EXPECT_DOUBLE_EQ(quantity, 6);  // 3 units of 2 items
  EXPECT_DOUBLE_EQ(unitCost, 4.5);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeDocumentLine, sale.lines[0].LineRecordId, sale_line::kCostOfGoods), 27);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[1], item::kOnHand), -6);
}

// The price is kept per buying unit, as entered: 12.50 is 25.00 / 2 units, not divided further by
// the 3 items in a unit, and stays positive although the bill's quantity is negative.
TEST_F(ItemRecording, ABillKeepsItsPriceAsTheItemsLastPurchasePrice) {
  SalePurchaseDocument bill = OneLine(true, kStageInvoice, -2, 0, -25);
  // OneLine leaves the price unset, so it is given here to match the amount.
  bill.lines[0].Price = 12.5;
  Record(&bill);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kLastPurchasePrice), 12.5);
}

struct ContactLogCase {
  const char* what;
  bool purchase;
  std::int16_t preference;
  std::int32_t entries;
};

class ItemRecordingContactLog : public ItemRecording, public ::testing::WithParamInterface<ContactLogCase> {};

// Only one preference is turned on per case, and the count covers the whole contact log, so the
// log must be empty before the document is recorded.
TEST_P(ItemRecordingContactLog, TheCardsContactLogNotesEachDocumentWhileItsSidesPreferenceIsOn) {
  const ContactLogCase& c = GetParam();
  SetFlag(c.preference, 1);
  SalePurchaseDocument d = OneLine(c.purchase, kStageOrder, c.purchase ? -2 : 2, 0, c.purchase ? -20 : 20);
  Record(&d);
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), c.entries) << c.what;
}

// The last case turns on the other side's preference, so it fails if a sale is noted under the
// purchases setting.
INSTANTIATE_TEST_SUITE_P(Sides, ItemRecordingContactLog,
                         ::testing::Values(ContactLogCase{"a sale with sales noted", false, 731, 1},
                                           ContactLogCase{"a purchase with purchases noted", true, 732, 1},
                                           ContactLogCase{"a sale with only purchases noted", false, 732, 0}));

struct ZeroDivisorCase {
  const char* what;
  std::int16_t itemsPerBuyingUnit;
  double quantity, received;
};

class ItemRecordingZeroDivisors : public ItemRecording, public ::testing::WithParamInterface<ZeroDivisorCase> {};

// The receipt runs first with the zero in place, and the sale then takes its cost from whatever
// the receipt left, so a bad figure stored by the first would carry into the second.
TEST_P(ItemRecordingZeroDivisors, NoStoredFigureIsInfiniteOrNotANumber) {
  const ZeroDivisorCase& c = GetParam();
  // A receipt with nothing received brings no items in, so the sale of 1 that follows has to be
  // allowed to take stock below zero.
  SetFlag(kPrefNegativeStock, 1);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items_[0], item::kSize);
  PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, c.itemsPerBuyingUnit);
  ReleaseRecord(kRecordTypeItem, items_[0]);
  EndUpdate();
  SalePurchaseDocument receipt = OneLine(true, kStageReceiveItems, c.quantity, c.received, -30);
  // A purchase's tax of this type joins the line's cost, so it passes through the same divisions
  // as the amount.
  receipt.lines[0].Tax[2] = -3;
  receipt.lines[0].TaxCodeId = gst_;
  Record(&receipt);
  SalePurchaseDocument sale = OneLine(false, kStageInvoice, 1, 0, 15);
  Record(&sale);

  for (int offset : {item::kOnHand, item::kValue, item::kAverageCost, item::kLastPurchasePrice}) {
    EXPECT_TRUE(std::isfinite(Read<double>(kRecordTypeItem, items_[0], offset))) << c.what << " item at " << offset;
  }
  for (std::int32_t id = FirstRecordId(kRecordTypeCostLayer, 1); id != 0; id = NextRecordId(kRecordTypeCostLayer, 1)) {
    for (int offset : {cost_layer::kQuantity, cost_layer::kUnitCost, cost_layer::kSupplyCost, cost_layer::kOwnCost}) {
      EXPECT_TRUE(std::isfinite(Read<double>(kRecordTypeCostLayer, id, offset))) << c.what << " layer at " << offset;
    }
  }
  // The lines are copied here, after both recordings, when their LineRecordId is set.
  for (const SalePurchaseLine& line : {receipt.lines[0], sale.lines[0]}) {
    EXPECT_TRUE(std::isfinite(Read<double>(kRecordTypeDocumentLine, line.LineRecordId, sale_line::kCostOfGoods)))
        << c.what;
  }
  // Finite figures alone would also be found if nothing had been stored, so the journal must hold
  // something.
  EXPECT_FALSE(Journal().empty()) << c.what;
}

// Each case makes one divisor 0: the items in a buying unit, the units received that share the
// 30.00, or the line's quantity.
INSTANTIATE_TEST_SUITE_P(Divisors, ItemRecordingZeroDivisors,
                         ::testing::Values(ZeroDivisorCase{"no items per buying unit", 0, -4, -4},
                                           ZeroDivisorCase{"nothing received on the line", 3, -4, 0},
                                           ZeroDivisorCase{"a line of quantity 0", 3, 0, -2}));

}  // namespace
