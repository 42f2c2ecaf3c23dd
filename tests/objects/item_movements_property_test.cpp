// Item movements posted as adjustment transactions and unposted again, in
// random order, checked after every step against a small model of what
// they should leave: per item and location the quantity on hand, per item
// the value and last unit cost, and per item its asset account's balance.
// The model shares no code with the program.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/memory.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/cost_layer_record.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/transaction_lines.h"

namespace {

constexpr int kItems = 3;
constexpr int kLocations = 2;

double Cents(double x) { return std::round(x * 100) / 100; }
double Thousandths(double x) { return std::round(x * 1000) / 1000; }

// One item line of a posted adjustment.
struct Movement {
  // Item and location are indexes into the fixture's arrays; Post turns them into the ids the
  // program uses.
  int item;
  int location;
  double quantity;  // 3 decimals, negative takes out
  double amount;    // cents, same sign as the quantity
};

struct Model {
  std::map<std::pair<int, int>, double> onHand;
  double value[kItems] = {};
  double lastUnitCost[kItems] = {};

  void Apply(const std::vector<Movement>& moves, double sign) {
    for (const Movement& m : moves) {
      onHand[{m.item, m.location}] = Thousandths(onHand[{m.item, m.location}] + sign * m.quantity);
      value[m.item] = Cents(value[m.item] + sign * m.amount);
      const double q = sign * m.quantity;
      const double a = sign * m.amount;
      // The unit cost is the same whether a movement is applied or undone, because the sign
      // cancels in a / q. Undoing 2 units for 5.00 therefore sets 2.5, the cost of the undone
      // movement, and does not bring back the cost before it.
      if ((q > 0 && a > 0) || (q < 0 && a < 0)) lastUnitCost[m.item] = std::round(a / q * 10000) / 10000;
    }
  }
  double ItemOnHand(int item) const {
    double sum = 0;
    for (const auto& [key, q] : onHand) sum += key.first == item ? q : 0;
    return Thousandths(sum);
  }
  double Average(int item) const {
    const double q = ItemOnHand(item);
    // An item with nothing on hand, or less than nothing, has an average of 0, which also avoids
    // dividing by zero.
    return q > 0 ? value[item] / q : 0;
  }
};

class ItemMovementsProperty : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    offset_ = MakeAccount(3);
    SetCompanyLinkedAccount(0, MakeAccount(2));
    for (int i = 0; i < kItems; ++i) {
      // Each item gets its own asset account, so an amount posted to the wrong item's account
      // shows up in the balances.
      assets_[i] = MakeAccount(0);
      NewRecord(kRecordTypeItem, kKindItemRecord, &items_[i]);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items_[i], item::kSize);
      PutField<std::int16_t>(r, item::kInventoried, 1);
      PutField<std::int32_t>(r, item::kAssetAccount, assets_[i]);
      MarkRecordChanged(item::kFieldWhole, items_[i]);
      ReleaseRecord(kRecordTypeItem, items_[i]);
    }
    // No location records are created; the movements simply name the numbers 1 and 5.
    for (int l = 0; l < kLocations; ++l) locations_[l] = 1 + 4 * l;
    EndUpdate();
  }

  static std::int32_t MakeAccount(std::int16_t classification) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
    MarkRecordChanged(account::kFieldWhole, id);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }

  // Posts the movements as one adjustment: each an asset line naming the
  // item, and one balancing line.
  std::int32_t Post(const std::vector<Movement>& moves) {
    TransactionHeader* header = nullptr;
    // The block comes zeroed, so header fields not set below are zero. FreeTransaction releases it
    // together with the lines.
    NewZeroedBlock(reinterpret_cast<void**>(&header), sizeof(TransactionHeader));
    header->date = DayNumberOf(2025, 6, 15);
    header->sourceKind = 35;
    header->secondKind = 35;
    TransactionLine* lines = nullptr;
    double total = 0;
    std::int32_t n = 0;
    for (const Movement& m : moves) {
      // The insert receives the address of the pointer and can change it, so the reference to the
      // new line is taken only afterwards and is not kept for the next round.
      Lines_Insert(&lines, n);
      TransactionLine& line = lines[n++];
      // Value coming in debits the asset account and value going out credits it, as a positive
      // amount either way: -5.00 becomes a credit of 5.00. The quantity keeps its sign.
      line.account = assets_[m.item];
      (m.amount >= 0 ? line.debit : line.credit) = std::fabs(m.amount);
      line.item = items_[m.item];
      line.quantity = m.quantity;
      line.location = locations_[m.location];
      total = Cents(total + m.amount);
    }
    Lines_Insert(&lines, n);
    // The balancing line takes the net on the opposite side and names no item. Movements of +5.00
    // and -2.00 leave a credit of 3.00 here.
    lines[n].account = offset_;
    (total >= 0 ? lines[n].credit : lines[n].debit) = std::fabs(total);
    // EXPECT is used because ASSERT can only return from a void function, and this one returns the
    // first line's id, which Unpost needs later.
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    EndUpdate();
    FreeTransaction(&header, &lines);
    return first;
  }

  static void Unpost(std::int32_t first) {
    ASSERT_TRUE(BeginUpdate());
    UnpostTransaction(true, true, first);
    EndUpdate();
  }

  template <typename T>
  static T Read(std::int16_t type, std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecord(type, id);
    if (r == nullptr) return T{};
    const T value = GetField<T>(r, offset);
    ReleaseRecord(type, id);
    return value;
  }

  void ExpectMatches(const Model& model, int step) {
    for (int i = 0; i < kItems; ++i) {
      EXPECT_EQ(Read<double>(kRecordTypeItem, items_[i], item::kOnHand), model.ItemOnHand(i)) << "step " << step;
      EXPECT_EQ(Thousandths(Item_TotalLocationQuantity(items_[i])), model.ItemOnHand(i)) << "step " << step;
      EXPECT_NEAR(Read<double>(kRecordTypeItem, items_[i], item::kValue), model.value[i], 1e-9) << "step " << step;
      // The field is compared with the unit cost of the latest movement, not with value over
      // quantity. After 2 units for 5.00 and then 1 for 4.00 the model expects 4, although the
      // average is 3.
      EXPECT_EQ(Read<double>(kRecordTypeItem, items_[i], item::kAverageCost), model.lastUnitCost[i]) << "step " << step;
      EXPECT_NEAR(Read<double>(kRecordTypeAccount, assets_[i], account::kBalance), model.value[i], 1e-9)
          << "the asset account holds its item's value, step " << step;
      for (int l = 0; l < kLocations; ++l) {
        const auto found = model.onHand.find({i, l});
        // A place the model has never touched counts as zero and must have no location record.
        const double expected = found != model.onHand.end() ? found->second : 0;
        const std::int32_t record = FindItemLocationRecord(items_[i], locations_[l]);
        EXPECT_EQ(record != 0, expected != 0) << "no empty location record, step " << step;
        EXPECT_EQ(ItemLocation_GetOnHand(record), expected) << "step " << step;
      }
    }
  }

  std::int32_t offset_ = 0;
  std::int32_t assets_[kItems] = {};
  std::int32_t items_[kItems] = {};
  std::int32_t locations_[kLocations] = {};
};

TEST_F(ItemMovementsProperty, RandomAdjustmentsAndReversalsKeepEveryFigure) {
  for (bool negativeAllowed : {false, true}) {
    std::mt19937 random(negativeAllowed ? 7 : 11);
    Model model;
    // Unposting does not restore an earlier unit cost, so the second mode starts with whatever
    // cost the first left behind. The model reads it from the records, while quantities and values
    // start at zero.
    for (int i = 0; i < kItems; ++i) model.lastUnitCost[i] = Read<double>(kRecordTypeItem, items_[i], item::kAverageCost);
    std::vector<std::pair<std::int32_t, std::vector<Movement>>> posted;
    for (int step = 0; step < 60; ++step) {
      if (!posted.empty() && random() % 4 == 0) {
        const std::size_t pick = random() % posted.size();
        // The reversal is tried on a copy first, and the model takes the copy over only after the
        // program has unposted.
        Model undone = model;
        undone.Apply(posted[pick].second, -1);
        bool fine = true;
        // Where negative stock is not allowed, a reversal that would leave a place below zero is
        // skipped. With 5 units in and 3 of them out again, undoing the first movement would leave
        // -3.
        for (const auto& [key, q] : undone.onHand) fine = fine && (negativeAllowed || q >= 0);
        if (!fine) continue;
        Unpost(posted[pick].first);
        model = undone;
        posted.erase(posted.begin() + static_cast<std::ptrdiff_t>(pick));
      } else {
        std::vector<Movement> moves;
        // This copy follows the lines as they are built, so a second line for the same item sees
        // the quantity and average the first one leaves.
        Model after = model;
        const int count = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < count; ++k) {
          Movement m{static_cast<int>(random() % kItems), static_cast<int>(random() % kLocations), 0, 0};
          const bool out = random() % 3 == 0;
          m.quantity = Thousandths(0.001 * static_cast<double>(1 + random() % 20000));
          const double have = after.onHand[{m.item, m.location}];
          // Caps the quantity at what the place holds; an empty place gives 0 and the line is
          // dropped below.
          if (out && !negativeAllowed) m.quantity = std::min(m.quantity, have);
          if (m.quantity == 0) continue;
          if (out) {
            m.quantity = -m.quantity;
            // The average covers all the item's locations, so 2 units out at an average of 2.50
            // give -5.00. An item with no quantity in total gives 0 and the line is dropped.
            m.amount = Cents(m.quantity * after.Average(m.item));
          } else {
            m.amount = Cents(m.quantity * 0.01 * static_cast<double>(1 + random() % 5000));
          }
          // Small lines can round to nothing: 0.001 units at 0.01 make 0.00.
          if (m.amount == 0) continue;
          after.Apply({m}, 1);
          moves.push_back(m);
        }
        if (moves.empty()) continue;
        posted.emplace_back(Post(moves), moves);
        model = after;
      }
      ExpectMatches(model, step);
      if (HasFailure()) return;
    }
    while (!posted.empty()) {
      // Newest first, so that no movement is undone while a later one still depends on it.
      Unpost(posted.back().first);
      model.Apply(posted.back().second, -1);
      posted.pop_back();
    }
    for (int i = 0; i < kItems; ++i) {
      // Checks the model itself first: every movement added has been taken out once, so it must be
      // back at zero before the records are compared with it.
      EXPECT_EQ(model.ItemOnHand(i), 0.0);
      EXPECT_NEAR(model.value[i], 0.0, 1e-9);
    }
    ExpectMatches(model, -1);
    // Goes further than the check per item and place: no location record of any kind may remain.
    EXPECT_EQ(GetRecordCount(kRecordTypeItemLocation), 0);
  }
}

// Unposting an adjustment with the cost engine takes its lines out of the
// layers they supplied: a layer whose cost was adjusted goes back to
// waiting for supply at its original cost, any other is dropped. Without
// the cost engine the layers stay.
TEST_F(ItemMovementsProperty, UnpostingAnAdjustmentReleasesTheLayersItSupplied) {
  for (bool costEngine : {false, true}) {
    const std::int32_t first = Post({{0, 0, 2, 5.00}});
    // The two layers differ only in their flags. The unit cost of 2.5 and the original cost of
    // 1.75 are unequal, so a restored cost can be told from an untouched one.
    auto layer = [&](std::uint32_t flags) {
      std::int32_t id = 0;
      EXPECT_TRUE(BeginUpdate());
      NewRecord(kRecordTypeCostLayer, kKindCostLayer, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, id, cost_layer::kSize);
      PutField<std::int32_t>(r, cost_layer::kItem, items_[0]);
      PutField<std::int32_t>(r, cost_layer::kSupplyingLine, first);
      PutField<std::int16_t>(r, cost_layer::kSupplyingKind, 35);
      PutField<std::int32_t>(r, cost_layer::kOutgoingLine, 900);
      PutField<std::uint32_t>(r, cost_layer::kFlags, flags);
      PutField<double>(r, cost_layer::kQuantity, 1);
      PutField<double>(r, cost_layer::kUnitCost, 2.5);
      PutField<double>(r, cost_layer::kOriginalCost, 1.75);
      ReleaseRecord(kRecordTypeCostLayer, id);
      EndUpdate();
      return id;
    };
    const std::int32_t plain = layer(0);
    const std::int32_t adjusted = layer(cost_layer::kAdjusted);
    ASSERT_TRUE(BeginUpdate());
    UnpostTransaction(true, costEngine, first);
    EndUpdate();
    // A key other than 0 means the record still exists, so the plain layer must survive exactly
    // when the cost engine is off.
    EXPECT_EQ(GetKey(kRecordTypeCostLayer, plain) != 0, !costEngine);
    ASSERT_NE(GetKey(kRecordTypeCostLayer, adjusted), 0);
    // A supplying line of 0 marks a layer that is waiting for supply.
    EXPECT_EQ(Read<std::int32_t>(kRecordTypeCostLayer, adjusted, cost_layer::kSupplyingLine), costEngine ? 0 : first);
    EXPECT_EQ(Read<double>(kRecordTypeCostLayer, adjusted, cost_layer::kUnitCost), costEngine ? 1.75 : 2.5);
    ASSERT_TRUE(BeginUpdate());
    // Clears the layers so that the second round starts without any; the plain one may already be
    // gone, hence the check of its key.
    for (std::int32_t id : {plain, adjusted}) {
      if (GetKey(kRecordTypeCostLayer, id) != 0) DeleteRecord(kRecordTypeCostLayer, id);
    }
    EndUpdate();
  }
}

}  // namespace
