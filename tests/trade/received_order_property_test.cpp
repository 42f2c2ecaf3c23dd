// Orders received, billed later at another price, sales and stock taken in
// by adjustments, in random order, checked after every step against a
// small model of the arithmetic: stock leaves at its average cost; a bill
// moves its units from the account for items received to the payables and
// adds its difference to the stock, and the part of that difference on the
// units sales took from the receipt before the bill goes to their cost of
// sales, per sale. Per item and location the units on hand, per item its
// value, its asset and cost-of-sales accounts, the received-items and
// payables accounts, and every transaction balancing. An item has one
// receipt with unsold units at a time, and adjustments wait while units
// received wait for their bill (whose cost follows the average then).
// The model shares no code with the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "inventory/adjustment_recording.h"
#include "inventory/item_locations.h"
#include "inventory/item_valuation.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sales_window_state.h"

namespace {

constexpr int kItems = 2;
// The model counts locations by their index in this array; only documents and program queries use
// the ids themselves.
constexpr std::int32_t kLocationIds[] = {1, 5};
constexpr int kLocations = 2;

// The model keeps money in whole cents, so its sums are exact and can be compared for equality.
long CentsOf(double x) { return std::lround(x * 100); }

// A receipt stays in the model after its bill, because its unsold units are still the first that
// later sales take.
struct Receipt {
  std::int32_t document = 0;
  int item = 0;
  double units = 0;
  long costCents = 0;  // per unit, as received
  double unsold = 0;
  bool billed = false;
  // Kept per sale because Bill rounds the difference for each sale separately; one rounding of the
  // total could be a cent off.
  std::map<int, double> soldBeforeBill;  // units per sale
};

// Amounts carry the journal's sign, debits positive: a receipt of 10 units at 11.50 adds 11500 to
// the value and takes 11500 from receivedItems.
struct Model {
  std::map<std::pair<int, int>, double> onHand;
  long value[kItems] = {};
  long costOfSales[kItems] = {};
  long receivedItems = 0;
  long payables = 0;
  std::vector<Receipt> receipts;

  // Adds up all locations, since the average cost belongs to the item and not to a place.
  double ItemOnHand(int item) const {
    double sum = 0;
    for (const auto& [key, units] : onHand) sum += key.first == item ? units : 0;
    return sum;
  }
  // The first match is the only one, as the test receives an item again only when this returns
  // null. The pointer holds until the next receipt is added to the vector.
  Receipt* WithUnsold(int item) {
    for (Receipt& r : receipts) {
      if (r.item == item && r.unsold > 0) return &r;
    }
    return nullptr;
  }
  bool AnyWaitingForItsBill() const {
    return std::any_of(receipts.begin(), receipts.end(), [](const Receipt& r) { return !r.billed && r.unsold > 0; });
  }
};

class ReceivedOrderProperty : public tradetest::ItemDocumentsTest {
 protected:
  // With one item per selling and buying unit, the quantities on documents are the same units the
  // model counts.
  void SetUp() override {
    tradetest::ItemDocumentsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (int i = 0; i < kItems; ++i) {
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items_[i], item::kSize);
      PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
      PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
      MarkRecordChanged(item::kFieldWhole, items_[i]);
      ReleaseRecord(kRecordTypeItem, items_[i]);
    }
    offset_ = MakeAccount();
    EndUpdate();
  }

  // Purchases pass quantity and amount both negative, so the price comes out positive: -115 / -10
  // = 11.50. The quantity must not be zero.
  SalePurchaseDocument OneLine(bool purchase, std::int32_t stage, int item, int location, double quantity,
                               double amount) const {
    SalePurchaseDocument d = NewDocument(purchase, stage);
    SalePurchaseLine line;
    line.ItemId = items_[item];
    line.LocationId = kLocationIds[location];
    line.Quantity = quantity;
    line.Amount = amount;
    line.Price = amount / quantity;
    d.lines.push_back(line);
    d.header.Subtotal = amount;
    return d;
  }

  std::int32_t Record(SalePurchaseDocument d) {
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }

  void Receive(Model* m, int item, int location, double units, long costCents) {
    const double amount = units * static_cast<double>(costCents) / 100;
    SalePurchaseDocument d = OneLine(true, kStageReceiveItems, item, location, -units, -amount);
    // Marks the whole order as received, in the same negative sign as its quantity.
    d.lines[0].PreviouslyReceived = -units;
    Receipt r;
    r.document = Record(std::move(d));
    r.item = item;
    r.units = r.unsold = units;
    r.costCents = costCents;
    m->receipts.push_back(r);
    m->onHand[{item, location}] += units;
    m->value[item] += CentsOf(amount);
    m->receivedItems -= CentsOf(amount);
  }

  // Turns the stored order into its bill instead of recording a second document, then settles the
  // model. The assertions come before the model is touched, so a failed recording leaves it
  // unchanged.
  void Bill(Model* m, Receipt* r, long costCents) {
    SalePurchaseDocument d;
    ASSERT_TRUE(SalePurchase_LoadDocument(r->document, &d, nullptr));
    d.header.DocumentStage = kStageInvoice;
    d.header.Uninvoiced = 0;
    SalePurchaseLine& line = d.lines[0];
    line.Amount = -r->units * static_cast<double>(costCents) / 100;
    line.Price = static_cast<double>(costCents) / 100;
    d.header.Subtotal = line.Amount;
    ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, r->document, 1, kRecordModeStoredOrder), kRecorded);
    // Needs the cost as received, so it must run before costCents is overwritten below.
    const long received = CentsOf(r->units * static_cast<double>(r->costCents) / 100);
    const long billed = CentsOf(r->units * static_cast<double>(costCents) / 100);
    m->receivedItems += received;
    m->payables -= billed;
    m->value[r->item] += billed - received;
    // With 10 units received at 11.50, 4 of them sold, and a bill at 12.00, the value first gains
    // 5.00, then 2.00 of it moves to the cost of sales. A cheaper bill makes both movements
    // negative.
    for (const auto& [sale, units] : r->soldBeforeBill) {
      const long difference = CentsOf(units * static_cast<double>(costCents - r->costCents) / 100);
      m->value[r->item] -= difference;
      m->costOfSales[r->item] += difference;
    }
    // These sales are settled now. Later ones leave at an average that already includes the bill's
    // price, so they are not noted here again.
    r->soldBeforeBill.clear();
    r->billed = true;
    r->costCents = costCents;
  }

  void Sell(Model* m, int item, int location, double units, int sale) {
    Record(OneLine(false, kStageInvoice, item, location, units, units * 20));
    // The average is taken before the units leave: 5 of 70 units worth 780.00 cost 55.71. Selling
    // the last units takes the whole remaining value with them.
    const double onHand = m->ItemOnHand(item);
    const long cost = CentsOf(static_cast<double>(m->value[item]) / 100 / onHand * units);
    m->onHand[{item, location}] -= units;
    m->value[item] -= cost;
    m->costOfSales[item] += cost;
    // The receipt is looked up by item alone, so a sale at one location also uses up units
    // received at the other. Units beyond the unsold ones come from other stock and need no
    // settling.
    if (Receipt* r = m->WithUnsold(item)) {
      const double taken = std::min(units, r->unsold);
      r->unsold -= taken;
      if (!r->billed) r->soldBeforeBill[sale] += taken;
    }
  }

  // Takes stock in at a cost of its own, which shifts the average for later sales but leaves
  // receipts and payables alone.
  void AdjustIn(Model* m, int item, int location, double units, long costCents) {
    InventoryAdjustment a;
    a.date = DayNumberOf(2025, 7, 1);
    AdjustmentLine line;
    line.item = items_[item];
    line.location = kLocationIds[location];
    line.quantity = units;
    line.amount = units * static_cast<double>(costCents) / 100;
    line.unitCost = static_cast<double>(costCents) / 100;
    line.account = offset_;
    a.lines.push_back(line);
    ASSERT_NE(AdjustInventory_Record(&a), 0);
    m->onHand[{item, location}] += units;
    m->value[item] += CentsOf(line.amount);
  }

  // Every posted transaction's debits equal its credits.
  static bool EveryTransactionBalances() {
    // Each entry is rounded to cents before it is added to its set, so binary fractions cannot
    // make a balanced transaction look unequal.
    std::map<std::int32_t, long> sums;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 1); id != 0; id = NextRecordId(kRecordTypeJournal, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      sums[GetField<std::int32_t>(r, journal::kSetId)] += std::lround(journal::SignedAmount(r) * 100);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return std::all_of(sums.begin(), sums.end(), [](const auto& s) { return s.second == 0; });
  }

  // The checks do not stop at the first mismatch, so a failing step reports every figure that
  // differs.
  void ExpectMatches(const Model& m, int step) {
    tradetest::Cents j = Journal();
    for (int i = 0; i < kItems; ++i) {
      EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[i], item::kOnHand), m.ItemOnHand(i)) << "step " << step;
      EXPECT_EQ(CentsOf(Read<double>(kRecordTypeItem, items_[i], item::kValue)), m.value[i]) << "step " << step;
      EXPECT_EQ(j[assets_[i]], m.value[i]) << "step " << step;
      EXPECT_EQ(j[costs_[i]], m.costOfSales[i]) << "step " << step;
      // The average an inventory transaction works with: the value held
      // over the units held.
      if (m.ItemOnHand(i) > 0) {
        // Asked only while units are held, as the expected average divides by them.
        TransactionLineValuation valuation(false, nullptr, 0);
        EXPECT_NEAR(ItemValuation_GetAverageCost(&valuation, items_[i], nullptr),
                    static_cast<double>(m.value[i]) / 100 / m.ItemOnHand(i), 1e-6)
            << "step " << step;
      }
      for (int l = 0; l < kLocations; ++l) {
        const auto found = m.onHand.find({i, l});
        // A location the model has not touched is expected to hold nothing.
        EXPECT_DOUBLE_EQ(GetItemOnHandAtLocation(items_[i], kLocationIds[l]), found == m.onHand.end() ? 0 : found->second)
            << "step " << step;
      }
    }
    EXPECT_EQ(j[accounts_[kReceivedItems]], m.receivedItems) << "step " << step;
    EXPECT_EQ(j[accounts_[kOwedByUs]], m.payables) << "step " << step;
    EXPECT_TRUE(EveryTransactionBalances()) << "step " << step;
  }

  std::int32_t offset_ = 0;
};

TEST_F(ReceivedOrderProperty, RandomReceiptsBillsSalesAndAdjustmentsMatchTheModel) {
  // The fixed seed repeats the same sequence on each run, so a reported step number can be reached
  // again.
  std::mt19937 random(61);
  Model m;
  int sales = 0;
  // A step whose action is not possible is skipped but still counts towards the 120. The first
  // failure ends the run, before its error spreads into later steps.
  for (int step = 0; step < 120 && !HasFailure(); ++step) {
    const int item = static_cast<int>(random() % kItems);
    const int location = static_cast<int>(random() % kLocations);
    const long cost = 500 + static_cast<long>(random() % 1500);
    // Collected anew at each step, because adding a receipt can move the vector's elements and
    // leave old pointers dangling.
    std::vector<Receipt*> unbilled;
    for (Receipt& r : m.receipts) {
      if (!r.billed) unbilled.push_back(&r);
    }
    const auto at = m.onHand.find({item, location});
    const double here = at == m.onHand.end() ? 0 : at->second;
    switch (random() % 4) {
      case 0:
        // Waits until the item's last receipt is sold out, billed or not, which keeps WithUnsold
        // unambiguous.
        if (m.WithUnsold(item) != nullptr) continue;
        Receive(&m, item, location, static_cast<double>(1 + random() % 10), cost);
        break;
      case 1:
        // Also keeps the remainder below from dividing by zero.
        if (unbilled.empty()) continue;
        Bill(&m, unbilled[random() % unbilled.size()], cost);
        break;
      case 2:
        if (here < 1) continue;
        // Sells between 1 and all the units at this location, so stock does not go below zero
        // there.
        Sell(&m, item, location, static_cast<double>(1 + random() % static_cast<unsigned>(here)), sales++);
        break;
      default:
        // A waiting receipt of either item holds back the adjustment, not just one of the item
        // being adjusted.
        if (m.AnyWaitingForItsBill()) continue;
        AdjustIn(&m, item, location, static_cast<double>(1 + random() % 5), cost);
        break;
    }
    ExpectMatches(m, step);
  }
}

}  // namespace
