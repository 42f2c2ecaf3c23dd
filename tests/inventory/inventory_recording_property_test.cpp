// Adjustments and transfers recorded, changed and deleted through their
// recording routines in random order, counts recorded as the adjustments
// their lines make and builds as the transfers theirs make, with negative
// stock allowed and not, checked after every step against a small model
// of what the stock rules accept and what an accepted step leaves: per
// item and location the quantity on hand (a count leaves the counted
// location at the typed quantity, a build takes components x batches),
// per item its value, the asset account holding the items' values and
// every posted transaction balancing. A refused step must change nothing.
// The model shares no code with the program.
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
#include "inventory/adjustment_recording.h"
#include "inventory/inventory_count.h"
#include "inventory/item_recipe.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "inventory/transfer_recording.h"

namespace {

constexpr int kItems = 3;
constexpr int kLocations = 2;

double Cents(double x) { return std::round(x * 100) / 100; }
double Thousandths(double x) { return std::round(x * 1000) / 1000; }

std::int16_t AnswerFirst(std::int16_t) { return 1; }

// One item line: units and value in (positive) or out (negative).
struct Move {
  int item;
  int location;
  double quantity;
  double amount;
};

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
  void Apply(const std::vector<Move>& moves, double sign) {
    for (const Move& m : moves) {
      onHand[{m.item, m.location}] = Thousandths(At(m.item, m.location) + sign * m.quantity);
      value[m.item] = Cents(value[m.item] + sign * m.amount);
    }
  }
  // Whether the stock rules take a change: the moves added and the
  // replaced moves taken out, per location first, then per item.
  bool Accepts(const std::vector<Move>& moves, const std::vector<Move>& replaced, bool allow) const {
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
      if (!allow && Thousandths(change) < 0 && Thousandths(At(key.first, key.second) + change) < 0) return false;
    }
    for (const auto& [item, change] : itemChange) {
      const double h = ItemOnHand(item);
      const double n = Thousandths(h + change.first);
      const double w = Cents(value[item] + change.second);
      if (!allow && (w < 0 || (n == 0 && w != 0) || n < 0)) return false;
      if (allow && ((n == 0 && w != 0) || (n > 0 && w < 0) || (n < 0 && w > 0) || (n < 0 && n < h))) return false;
    }
    return true;
  }
  // Whether removing recorded moves leaves acceptable figures.
  bool AllowsRemoval(const std::vector<Move>& moves, bool allow) const {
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
      if (q == 0 && w != 0) return false;
      if (allow && ((q < 0 && q < ItemOnHand(item)) || (q < 0 && w > 0) || (q > 0 && w < 0))) return false;
    }
    return true;
  }
};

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
    if (r == nullptr) return T{};
    const T value = GetField<T>(r, offset);
    ReleaseRecord(type, id);
    return value;
  }

  std::int32_t RecordAdjustment(const std::vector<Move>& moves, const Recorded* replacing) {
    InventoryAdjustment a;
    if (replacing != nullptr) {
      EXPECT_TRUE(AdjustInventory_Load(replacing->firstLine, &a));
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
    return AdjustInventory_Record(&a);
  }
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
  // A count typed for one item at one location, recorded as the
  // adjustment its line makes.
  std::int32_t RecordCount(int item, int location, double counted) {
    std::vector<AdjustmentLine> lines =
        CountInventory_BuildLines({{items_[item], locations_[location], counted}}, true);
    InventoryAdjustment a;
    a.date = DayNumberOf(2025, 7, 3);
    for (AdjustmentLine& line : lines) line.account = offset_;
    a.lines = lines;
    return AdjustInventory_Record(&a);
  }
  // A build of the first item at one location, its components taken from
  // the same location, recorded as the transfer its lines make.
  std::int32_t RecordBuild(double quantity, int location, std::vector<Move>* moves) {
    InventoryTransfer t;
    t.date = DayNumberOf(2025, 7, 4);
    t.lines = AutoBuild_TransferLines(items_[0], quantity, locations_[location]);
    moves->clear();
    for (TransferLine& line : t.lines) {
      line.location = locations_[location];
      int item = 0;
      while (items_[item] != line.item) ++item;
      moves->push_back({item, location, line.quantity, line.amount});
    }
    return TransferInventory_Record(&t);
  }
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
      EXPECT_EQ(Thousandths(Item_TotalLocationQuantity(items_[i])), model.ItemOnHand(i)) << "step " << step;
      EXPECT_NEAR(Read<double>(kRecordTypeItem, items_[i], item::kValue), model.value[i], 1e-9) << "step " << step;
      total = Cents(total + model.value[i]);
      for (int l = 0; l < kLocations; ++l) {
        const double expected = model.At(i, l);
        const std::int32_t record = FindItemLocationRecord(items_[i], locations_[l]);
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
    Move m{item, location, Thousandths(0.001 * static_cast<double>(1 + random() % 8000)), 0};
    const double onHand = model.ItemOnHand(item);
    if (!out) {
      m.amount = Cents(m.quantity * 0.01 * static_cast<double>(1 + random() % 2000));
      return m;
    }
    if (random() % 4 == 0 && model.At(item, location) > 0) m.quantity = model.At(item, location);
    m.quantity = -m.quantity;
    m.amount = onHand > 0 && Thousandths(onHand + m.quantity) == 0 ? -model.value[item]
                                                                   : Cents(m.quantity * (onHand > 0 ? model.value[item] / onHand : 0));
    return m;
  }

  std::int32_t asset_ = 0;
  std::int32_t offset_ = 0;
  std::int32_t items_[kItems] = {};
  std::int32_t locations_[kLocations] = {};
};

// The model's count: the line that brings the location to the typed
// quantity, at the item's average cost, the whole value with its last units.
Move CountMove(const Model& model, int item, int location, double counted) {
  const double onHand = model.ItemOnHand(item);
  const double quantity = Thousandths(counted - model.At(item, location));
  const double amount = Thousandths(onHand + quantity) == 0 ? -model.value[item]
                                                           : Cents(quantity * model.value[item] / onHand);
  return {item, location, quantity, amount};
}

// The model's build of the first item from 3 of the second and 1 of the
// third per batch of 2: the batches the quantity makes, the components out
// at their average cost, the built units in at what they cost.
std::vector<Move> BuildMoves(const Model& model, double quantity, int location) {
  const double batches = std::round(quantity / 2);
  std::vector<Move> moves{{0, location, Thousandths(2 * batches), 0}};
  for (const auto& [item, per] : {std::pair{1, 3.0}, std::pair{2, 1.0}}) {
    const double q = -Thousandths(per * batches);
    const double onHand = model.ItemOnHand(item);
    const double amount = Thousandths(onHand + q) == 0 ? -model.value[item] : Cents(q * model.value[item] / onHand);
    moves.push_back({item, location, q, amount});
    moves[0].amount = Cents(moves[0].amount - amount);
  }
  return moves;
}

TEST_F(InventoryRecordingProperty, RandomAdjustmentsTransfersChangesAndDeletionsKeepEveryFigure) {
  // The second half goes on from the file the first leaves, and so do the
  // model and the records it could not remove.
  Model model;
  std::vector<Recorded> recorded;
  for (bool allow : {false, true}) {
    SetFlag(kPrefNegativeStock, allow ? 1 : 0);
    std::mt19937 random(allow ? 29 : 31);
    for (int step = 0; step < 80; ++step) {
      const int kind = static_cast<int>(random() % 4);
      const std::size_t pick = recorded.empty() ? 0 : random() % recorded.size();
      bool accepted = false;
      if (kind == 0 && !recorded.empty()) {
        const Recorded r = recorded[pick];
        accepted = model.AllowsRemoval(r.moves, allow);
        Delete(r);
        if (accepted) {
          model.Apply(r.moves, -1);
          recorded.erase(recorded.begin() + static_cast<std::ptrdiff_t>(pick));
        }
      } else if (kind == 1) {
        const int from = static_cast<int>(random() % kItems);
        const int to = static_cast<int>((from + 1 + random() % (kItems - 1)) % kItems);
        Move out = RandomMove(random, model, from, static_cast<int>(random() % kLocations), true);
        if (out.amount == 0) continue;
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
        const bool change = kind == 2 && !recorded.empty() && !recorded[pick].transfer;
        std::vector<Move> moves;
        const int count = 1 + static_cast<int>(random() % 2);
        for (int k = 0; k < count; ++k) {
          // Drawn one by one: the order of a call's arguments is the compiler's.
          const int item = static_cast<int>(random() % kItems);
          const int location = static_cast<int>(random() % kLocations);
          const bool out = random() % 3 == 0;
          moves.push_back(RandomMove(random, model, item, location, out));
        }
        const std::vector<Move> replaced = change ? recorded[pick].moves : std::vector<Move>{};
        accepted = model.Accepts(moves, replaced, allow);
        const std::int32_t first = RecordAdjustment(moves, change ? &recorded[pick] : nullptr);
        EXPECT_EQ(first != 0, accepted) << "step " << step;
        if (first != 0) {
          model.Apply(replaced, -1);
          model.Apply(moves, 1);
          if (change) recorded.erase(recorded.begin() + static_cast<std::ptrdiff_t>(pick));
          recorded.push_back({false, first, moves});
        }
      }
      EXPECT_EQ(ProgramFailureFlag == 0, accepted) << "step " << step;
      ExpectMatches(model, step);
      if (HasFailure()) return;
    }
    std::vector<Recorded> kept;
    while (!recorded.empty()) {
      const Recorded r = recorded.back();
      recorded.pop_back();
      if (!model.AllowsRemoval(r.moves, allow)) {
        kept.push_back(r);
        continue;
      }
      Delete(r);
      model.Apply(r.moves, -1);
      ExpectMatches(model, -1);
      if (HasFailure()) return;
    }
    recorded = kept;
  }
}

// Counts and builds among adjustments that bring stock in or take it out;
// each case starts from an empty file.
class CountsAndBuildsProperty : public InventoryRecordingProperty,
                                public ::testing::WithParamInterface<bool> {};

TEST_P(CountsAndBuildsProperty, CountsAndBuildsKeepEveryFigure) {
  const bool allow = GetParam();
  SetFlag(kPrefNegativeStock, allow ? 1 : 0);
  ASSERT_TRUE(BeginUpdate());
  ItemRecipe_Write({{2, items_[0]}, {3, items_[1]}, {1, items_[2]}});
  EndUpdate();
  std::mt19937 random(allow ? 37 : 41);
  Model model;
  int counts = 0;
  int builds = 0;
  for (int step = 0; step < 80; ++step) {
    const int kind = 4 + static_cast<int>(random() % 3);
    bool accepted = false;
    if (kind == 6) {
      const std::vector<Move> moves{RandomMove(random, model, static_cast<int>(random() % kItems),
                                               static_cast<int>(random() % kLocations), random() % 3 == 0)};
      accepted = model.Accepts(moves, {}, allow);
      const std::int32_t first = RecordAdjustment(moves, nullptr);
      EXPECT_EQ(first != 0, accepted) << "step " << step;
      if (first != 0) model.Apply(moves, 1);
    } else if (kind == 4) {
      // A count of an item with units and value to cost it by.
      const int item = static_cast<int>(random() % kItems);
      const int location = static_cast<int>(random() % kLocations);
      if (model.ItemOnHand(item) <= 0 || model.value[item] <= 0) continue;
      const double counted = Thousandths(0.001 * static_cast<double>(random() % 6000));
      const Move m = CountMove(model, item, location, counted);
      if (m.quantity == 0) continue;
      accepted = model.Accepts({m}, {}, allow);
      const std::int32_t first = RecordCount(item, location, counted);
      EXPECT_EQ(first != 0, accepted) << "step " << step;
      if (first != 0) {
        model.Apply({m}, 1);
        ++counts;
        EXPECT_EQ(ItemLocation_GetOnHand(FindItemLocationRecord(items_[item], locations_[location])), counted)
            << "a count leaves the location at the typed quantity, step " << step;
      }
    } else if (kind == 5) {
      // A build of whole batches from components that have a cost.
      if (model.ItemOnHand(1) <= 0 || model.ItemOnHand(2) <= 0 || model.value[1] <= 0 || model.value[2] <= 0) continue;
      const int location = static_cast<int>(random() % kLocations);
      const double quantity = 2.0 * static_cast<double>(1 + random() % 3);
      const std::vector<Move> expected = BuildMoves(model, quantity, location);
      accepted = model.Accepts(expected, {}, allow);
      std::vector<Move> moves;
      const std::int32_t first = RecordBuild(quantity, location, &moves);
      ASSERT_EQ(moves.size(), expected.size());
      for (std::size_t k = 0; k < moves.size(); ++k) {
        EXPECT_EQ(moves[k].quantity, expected[k].quantity) << "components x batches, step " << step;
        EXPECT_NEAR(moves[k].amount, expected[k].amount, 1e-9) << "step " << step;
      }
      EXPECT_EQ(first != 0, accepted) << "step " << step;
      if (first != 0) {
        model.Apply(expected, 1);
        ++builds;
      }
    }
    EXPECT_EQ(ProgramFailureFlag == 0, accepted) << "step " << step;
    ProgramFailureFlag = 0;
    ExpectMatches(model, step);
    if (HasFailure()) return;
  }
  EXPECT_GE(counts, 2) << "the run records counts";
  EXPECT_GE(builds, 2) << "and builds";
}

INSTANTIATE_TEST_SUITE_P(NegativeStock, CountsAndBuildsProperty, ::testing::Values(false, true));

}  // namespace
