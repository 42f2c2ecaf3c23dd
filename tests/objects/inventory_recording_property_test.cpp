// Adjustments and transfers recorded, changed and deleted through their
// recording routines in random order, with negative stock allowed and
// not, checked after every step against a small model of what the stock
// rules accept and what an accepted step leaves: per item and location
// the quantity on hand, per item its value, the asset account holding the
// items' values and every posted transaction balancing. A refused step
// must change nothing. The model shares no code with the program.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/adjustment_recording.h"
#include "objects/item_costs.h"
#include "objects/item_locations.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/transfer_recording.h"

namespace {

constexpr int kItems = 3;
constexpr int kLocations = 2;

// Rounding after each addition keeps binary residue from building up over many steps, so model
// figures can be compared with stored ones.
double Cents(double x) { return std::round(x * 100) / 100; }
double Thousandths(double x) { return std::round(x * 1000) / 1000; }

// Gives every alert the answer 1, whatever alert number is passed, once SetUp has installed it as
// the responder.
std::int16_t AnswerFirst(std::int16_t) { return 1; }

// One item line: units and value in (positive) or out (negative).
struct Move {
  // Item and location are indexes into the fixture's items_ and locations_, not record ids, so the
  // model never needs to know an id.
  int item;
  int location;
  double quantity;
  double amount;
};

// Quantities are kept per item and location but value only per item, so moving units between
// locations leaves value alone. A missing key means zero, and a key whose quantity has returned to
// zero may stay in the map.
struct Model {
  std::map<std::pair<int, int>, double> onHand;
  double value[kItems] = {};

  double ItemOnHand(int item) const {
    double sum = 0;
    for (const auto& [key, q] : onHand) sum += key.first == item ? q : 0;
    return Thousandths(sum);
  }
  double At(int item, int location) const {
    const auto found = onHand.find({item, location});
    return found == onHand.end() ? 0 : found->second;
  }
  // A sign of 1 adds the moves and -1 takes the same moves out again, which is how deletions and
  // replacements are modelled.
  void Apply(const std::vector<Move>& moves, double sign) {
    for (const Move& m : moves) {
      onHand[{m.item, m.location}] = Thousandths(At(m.item, m.location) + sign * m.quantity);
      value[m.item] = Cents(value[m.item] + sign * m.amount);
    }
  }
  // Whether the stock rules take a change: the moves added and the
  // replaced moves taken out, per location first, then per item.
  bool Accepts(const std::vector<Move>& moves, const std::vector<Move>& replaced, bool allow) const {
    // Both sides are netted before anything is judged, so the order of lines does not matter.
    // Replacing a line of +5 by one of +3 counts as a single change of -2.
    std::map<std::pair<int, int>, double> locationChange;
    std::map<int, std::pair<double, double>> itemChange;
    for (const Move& m : replaced) {
      locationChange[{m.item, m.location}] -= m.quantity;
      itemChange[m.item].first -= m.quantity;
      itemChange[m.item].second -= m.amount;
    }
    for (const Move& m : moves) {
      locationChange[{m.item, m.location}] += m.quantity;
      itemChange[m.item].first += m.quantity;
      itemChange[m.item].second += m.amount;
    }
    for (const auto& [key, change] : locationChange) {
      // Only a location whose net change is downward can cause a refusal here.
      if (!allow && Thousandths(change) < 0 && Thousandths(At(key.first, key.second) + change) < 0) return false;
    }
    for (const auto& [item, change] : itemChange) {
      const double h = ItemOnHand(item);
      const double n = Thousandths(h + change.first);
      const double w = Cents(value[item] + change.second);
      // Without negative stock, an item must end with no negative quantity or value, and with no
      // value left once its quantity is zero.
      if (!allow && (w < 0 || (n == 0 && w != 0) || n < 0)) return false;
      // With negative stock allowed, value may not have the opposite sign to quantity, and an
      // item's total may not be pushed below zero. One location may still go negative: 5 units at
      // one and -2 at the other leave a total of 3, which passes.
      if (allow && ((n == 0 && w != 0) || (n > 0 && w < 0) || (n < 0 && w > 0) || (n < 0 && n < h))) return false;
    }
    return true;
  }
  // Whether removing recorded moves leaves acceptable figures.
  bool AllowsRemoval(const std::vector<Move>& moves, bool allow) const {
    // Each figure starts from the model's current state when its key is first met, then loses the
    // moves one by one, so two moves on the same item add up.
    std::map<std::pair<int, int>, double> atLocation;
    std::map<int, std::pair<double, double>> perItem;
    for (const Move& m : moves) {
      if (atLocation.find({m.item, m.location}) == atLocation.end()) atLocation[{m.item, m.location}] = At(m.item, m.location);
      atLocation[{m.item, m.location}] = Thousandths(atLocation[{m.item, m.location}] - m.quantity);
      if (perItem.find(m.item) == perItem.end()) perItem[m.item] = {ItemOnHand(m.item), value[m.item]};
      perItem[m.item].first = Thousandths(perItem[m.item].first - m.quantity);
      perItem[m.item].second = Cents(perItem[m.item].second - m.amount);
    }
    for (const auto& [key, q] : atLocation) {
      if (!allow && q < 0) return false;
    }
    for (const auto& [item, figures] : perItem) {
      const auto [q, w] = figures;
      if (!allow && (q < 0 || w < 0)) return false;
      // Applies in both modes. Take in 2 units for 10.00 and 1 for 2.00, then take 1 out at the
      // average of 4.00: 2 units worth 8.00 remain. Deleting the first move would leave 0 units
      // worth -2.00, so it must be refused.
      if (q == 0 && w != 0) return false;
      if (allow && ((q < 0 && q < ItemOnHand(item)) || (q < 0 && w > 0) || (q > 0 && w < 0))) return false;
    }
    return true;
  }
};

// Keeps what a later step needs: the id the recording routine returned, for loading the
// transaction again, and the moves, for taking it out of the model.
struct Recorded {
  bool transfer;
  std::int32_t firstLine;
  std::vector<Move> moves;
};

class InventoryRecordingProperty : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    SetAlertResponder(AnswerFirst);
    ASSERT_TRUE(BeginUpdate());
    // All items share this asset account, so its balance is checked against the sum of their
    // values and not item by item.
    asset_ = MakeAccount(0);
    offset_ = MakeAccount(5);
    for (std::int32_t& id : items_) {
      NewRecord(kRecordTypeItem, kKindItemRecord, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
      PutField<std::int16_t>(r, item::kInventoried, 1);
      PutField<std::int32_t>(r, item::kAssetAccount, asset_);
      MarkRecordChanged(item::kFieldWhole, id);
      ReleaseRecord(kRecordTypeItem, id);
    }
    for (std::int32_t& id : locations_) NewRecord(kRecordTypeLocation, 1, &id);
    SetPreferenceFlag(kPrefTransactionsChangeable, 1);
    EndUpdate();
  }
  void TearDown() override {
    // Refused steps leave the failure flag set, and the responder is global too. Both are reset
    // before the base class tears down, so that neither reaches another test.
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    objectstest::ObjectsTest::TearDown();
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
  template <typename T>
  static T Read(std::int16_t type, std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecord(type, id);
    // A missing record reads as zero, so a lost item record shows up as a mismatch as soon as the
    // model expects a figure other than zero. The value is copied out before the record is
    // released.
    if (r == nullptr) return T{};
    const T value = GetField<T>(r, offset);
    ReleaseRecord(type, id);
    return value;
  }

  std::int32_t RecordAdjustment(const std::vector<Move>& moves, const Recorded* replacing) {
    InventoryAdjustment a;
    if (replacing != nullptr) {
      EXPECT_TRUE(AdjustInventory_Load(replacing->firstLine, &a));
      // The old lines stay in the adjustment with zero figures and the new moves are appended
      // after them, so a single recording call both withdraws the old movements and enters the new
      // ones.
      for (AdjustmentLine& line : a.lines) line.quantity = line.amount = 0;
    }
    a.date = DayNumberOf(2025, 7, 1);
    for (const Move& m : moves) {
      AdjustmentLine line;
      line.item = items_[m.item];
      line.location = locations_[m.location];
      line.quantity = m.quantity;
      line.amount = m.amount;
      line.account = offset_;
      a.lines.push_back(line);
    }
    // The result is the first line's id, or 0 when the adjustment is refused.
    return AdjustInventory_Record(&a);
  }
  // No account is set on the lines: the caller passes two moves with opposite amounts, so the
  // value leaving one item is the value entering the other.
  std::int32_t RecordTransfer(const std::vector<Move>& moves) {
    InventoryTransfer t;
    t.date = DayNumberOf(2025, 7, 2);
    for (const Move& m : moves) {
      TransferLine line;
      line.item = items_[m.item];
      line.location = locations_[m.location];
      line.quantity = m.quantity;
      line.amount = m.amount;
      t.lines.push_back(line);
    }
    return TransferInventory_Record(&t);
  }
  // The transaction is loaded afresh from its first line before it is deleted. Nothing is
  // returned, so the caller learns of a refusal through ProgramFailureFlag and the unchanged
  // figures.
  void Delete(const Recorded& r) {
    if (r.transfer) {
      InventoryTransfer t;
      ASSERT_TRUE(TransferInventory_Load(r.firstLine, &t));
      TransferInventory_Delete(&t);
    } else {
      InventoryAdjustment a;
      ASSERT_TRUE(AdjustInventory_Load(r.firstLine, &a));
      AdjustInventory_Delete(&a);
    }
  }

  // Every posted transaction's debits equal its credits.
  static bool EveryTransactionBalances() {
    std::map<std::int32_t, double> sums;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 1); id != 0; id = NextRecordId(kRecordTypeJournal, 1)) {
      const std::uint8_t* r = UseRecord(kRecordTypeJournal, id);
      const double amount = GetField<double>(r, journal::kAmount);
      // Credits count as negative, so a set with a debit of 5.00 and credits of 3.00 and 2.00 sums
      // to zero.
      sums[GetField<std::int32_t>(r, journal::kSetId)] += (journal::Flags(r) & journal::kCredit) != 0 ? -amount : amount;
      ReleaseRecord(kRecordTypeJournal, id);
    }
    for (const auto& [set, sum] : sums) {
      if (Cents(sum) != 0) return false;
    }
    return true;
  }

  void ExpectMatches(const Model& model, int step) {
    double total = 0;
    for (int i = 0; i < kItems; ++i) {
      EXPECT_EQ(Read<double>(kRecordTypeItem, items_[i], item::kOnHand), model.ItemOnHand(i)) << "step " << step;
      // The quantity is checked on two paths, the item's own field above and the sum over its
      // location records here, so the two cannot drift apart unnoticed.
      EXPECT_EQ(Thousandths(Item_TotalLocationQuantity(items_[i])), model.ItemOnHand(i)) << "step " << step;
      EXPECT_NEAR(Read<double>(kRecordTypeItem, items_[i], item::kValue), model.value[i], 1e-9) << "step " << step;
      total = Cents(total + model.value[i]);
      for (int l = 0; l < kLocations; ++l) {
        const double expected = model.At(i, l);
        const std::int32_t record = FindItemLocationRecord(items_[i], locations_[l]);
        // A location record must exist exactly while its quantity is not zero: it appears with the
        // first movement and goes when the quantity returns to zero.
        EXPECT_EQ(record != 0, expected != 0) << "no empty location record, step " << step;
        EXPECT_EQ(ItemLocation_GetOnHand(record), expected) << "step " << step;
      }
    }
    EXPECT_NEAR(Read<double>(kRecordTypeAccount, asset_, account::kBalance), total, 1e-9) << "step " << step;
    EXPECT_TRUE(EveryTransactionBalances()) << "step " << step;
  }

  // A random line: units in at a random cost, or out at the average cost
  // (all of the value with the last unit).
  Move RandomMove(std::mt19937& random, const Model& model, int item, int location, bool out) const {
    // Quantities run from 0.001 to 8.000 in steps of a thousandth; incoming unit costs below run
    // from 0.01 to 20.00.
    Move m{item, location, Thousandths(0.001 * static_cast<double>(1 + random() % 8000)), 0};
    const double onHand = model.ItemOnHand(item);
    if (!out) {
      m.amount = Cents(m.quantity * 0.01 * static_cast<double>(1 + random() % 2000));
      return m;
    }
    // About one time in four the line takes exactly what the location holds, because a random
    // quantity would rarely land on zero.
    if (random() % 4 == 0 && model.At(item, location) > 0) m.quantity = model.At(item, location);
    m.quantity = -m.quantity;
    // Taking the item's last unit takes all its remaining value, so rounding of earlier averages
    // cannot strand a cent. An item with nothing on hand gives an amount of 0.
    m.amount = onHand > 0 && Thousandths(onHand + m.quantity) == 0 ? -model.value[item]
                                                                   : Cents(m.quantity * (onHand > 0 ? model.value[item] / onHand : 0));
    return m;
  }

  std::int32_t asset_ = 0;
  std::int32_t offset_ = 0;
  std::int32_t items_[kItems] = {};
  std::int32_t locations_[kLocations] = {};
};

TEST_F(InventoryRecordingProperty, RandomAdjustmentsTransfersChangesAndDeletionsKeepEveryFigure) {
  for (bool allow : {false, true}) {
    SetFlag(kPrefNegativeStock, allow ? 1 : 0);
    std::mt19937 random(allow ? 29 : 31);
    // The items are created once in SetUp for both modes, so an empty model is right for the
    // second mode only if the deletions ending the first have emptied them.
    Model model;
    std::vector<Recorded> recorded;
    for (int step = 0; step < 80; ++step) {
      const int kind = static_cast<int>(random() % 4);
      const std::size_t pick = recorded.empty() ? 0 : random() % recorded.size();
      bool accepted = false;
      // With nothing recorded yet, a deletion step falls through to the last branch and records a
      // new adjustment.
      if (kind == 0 && !recorded.empty()) {
        const Recorded r = recorded[pick];
        // The verdict is taken before the deletion runs, and the deletion is tried even when it
        // should be refused, so that refusals are tested as well.
        accepted = model.AllowsRemoval(r.moves, allow);
        Delete(r);
        if (accepted) {
          model.Apply(r.moves, -1);
          recorded.erase(recorded.begin() + static_cast<std::ptrdiff_t>(pick));
        }
      } else if (kind == 1) {
        const int from = static_cast<int>(random() % kItems);
        // Adds 1 or 2 modulo 3, so the receiving item always differs from the giving one: from 2
        // the results are 0 and 1.
        const int to = static_cast<int>((from + 1 + random() % (kItems - 1)) % kItems);
        Move out = RandomMove(random, model, from, static_cast<int>(random() % kLocations), true);
        // An item with no value to give makes no transfer, and the step ends here without its
        // checks.
        if (out.amount == 0) continue;
        // Only the amounts must cancel; the quantities are of different items and may differ, such
        // as 2.5 units out and 4 in, both worth 10.00.
        const Move in{to, static_cast<int>(random() % kLocations), Thousandths(1 + random() % 5), -out.amount};
        const std::vector<Move> moves{out, in};
        accepted = model.Accepts(moves, {}, allow);
        const std::int32_t first = RecordTransfer(moves);
        EXPECT_EQ(first != 0, accepted) << "step " << step;
        if (first != 0) {
          model.Apply(moves, 1);
          recorded.push_back({true, first, moves});
        }
      } else {
        // Only adjustments are replaced; if the pick is a transfer, the step records a new
        // adjustment instead.
        const bool change = kind == 2 && !recorded.empty() && !recorded[pick].transfer;
        std::vector<Move> moves;
        const int count = 1 + static_cast<int>(random() % 2);
        for (int k = 0; k < count; ++k) {
          // Each line is priced from the model as it stood before the step, so two outgoing lines
          // of one item can together ask for too much, and the model must then predict the
          // refusal.
          moves.push_back(RandomMove(random, model, static_cast<int>(random() % kItems),
                                     static_cast<int>(random() % kLocations), random() % 3 == 0));
        }
        const std::vector<Move> replaced = change ? recorded[pick].moves : std::vector<Move>{};
        accepted = model.Accepts(moves, replaced, allow);
        const std::int32_t first = RecordAdjustment(moves, change ? &recorded[pick] : nullptr);
        EXPECT_EQ(first != 0, accepted) << "step " << step;
        if (first != 0) {
          model.Apply(replaced, -1);
          model.Apply(moves, 1);
          // The replaced entry goes and the new one joins at the end, because the adjustment is
          // known from now on by the id just returned.
          if (change) recorded.erase(recorded.begin() + static_cast<std::ptrdiff_t>(pick));
          recorded.push_back({false, first, moves});
        }
      }
      // Nothing in this loop clears the flag, so an accepted step after a refused one passes only
      // if the routines themselves reset it.
      EXPECT_EQ(ProgramFailureFlag == 0, accepted) << "step " << step;
      ExpectMatches(model, step);
      // Stops at the first mismatch, since every later step would build on the wrong figures.
      if (HasFailure()) return;
    }
    // Works from the newest entry back, so that movements which drew on earlier stock are taken
    // out before the ones that supplied it.
    while (!recorded.empty()) {
      const Recorded r = recorded.back();
      recorded.pop_back();
      if (!model.AllowsRemoval(r.moves, allow)) continue;
      Delete(r);
      model.Apply(r.moves, -1);
      ExpectMatches(model, -1);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
