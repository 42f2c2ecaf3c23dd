// Recording inventory adjustments and transfers on a company file: the
// journal an adjustment consists of, recording a new one, changing,
// deleting and reversing a recorded one, and refusals that leave the file
// and the transaction as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/adjustment_recording.h"
#include "objects/display_names.h"
#include "inventory/cost_layer_record.h"
#include "objects/document_numbers.h"
#include "inventory/inventory_change_checks.h"
#include "objects/item_as_of_date.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "inventory/transfer_recording.h"

namespace {

// Filled by Respond in the order the alerts come up. SetUp empties it, and a test that compares
// its content empties it again just before the call it watches, so that earlier recordings leave
// nothing in it.
std::vector<std::int16_t> alertsShown;
// The first parameter text of each alert, at the same index as its id in alertsShown as long as
// both are cleared together. SetUp leaves it alone, so a test that reads it clears it first.
std::vector<std::string> alertTexts;
// Stands in for the user: every alert is noted and answered with 1. The text is copied while the
// alert is up, because the parameter texts are shared and belong to the latest alert.
std::int16_t Respond(std::int16_t alertId) {
  alertsShown.push_back(alertId);
  alertTexts.emplace_back(GetParamText(0).c_str());
  return 1;
}

// Every test starts with three accounts, three inventoried items and two locations, all without
// stock. Tests name items and locations by index, and Line, Move and the readers turn the index
// into the record id.
class InventoryRecording : public objectstest::ObjectsTest {
 protected:
  // The base fixture goes first because the records made here need its file. They are all created
  // inside one BeginUpdate and EndUpdate pair, and a failure to begin ends the setup at once.
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    alertsShown.clear();
    SetAlertResponder(Respond);
    ASSERT_TRUE(BeginUpdate());
    asset_ = MakeAccount(0);
    writeOff_ = MakeAccount(5);
    equity_ = MakeAccount(3);
    // All items share one asset account, so its balance is the sum of their values. That is why a
    // transfer between them must leave Balance(asset_) unchanged.
    for (std::int32_t& id : items_) id = MakeItem(asset_);
    for (int i = 0; i < 2; ++i) NewRecord(kRecordTypeLocation, 1, &locations_[i]);
    // With this flag on, recorded transactions load as changeable. The reversal test turns it off
    // to get a locked transfer.
    SetPreferenceFlag(kPrefTransactionsChangeable, 1);
    EndUpdate();
  }
  // Removes the responder and resets the failure flag, which tests of refusals leave set, so that
  // neither reaches the next test. The base fixture is taken down last.
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    objectstest::ObjectsTest::TearDown();
  }

  // Must be called with an update open, as SetUp does. The record is created, taken into use,
  // filled, marked as changed and released, in that order; the pointer r is not used after the
  // release.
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
  // Needs an open update, like MakeAccount. Passing 0 for the asset account gives an inventoried
  // item without one, which the transfer refusals use.
  static std::int32_t MakeItem(std::int32_t asset) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, asset);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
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
  // Quantity and amount carry the same sign: negative takes units and value out of the location,
  // positive puts them in. The amounts of a transfer's lines have to add up to zero for it to be
  // recorded.
  TransferLine Move(int item, int location, double quantity, double amount) const {
    TransferLine line;
    line.item = items_[item];
    line.location = locations_[location];
    line.quantity = quantity;
    line.amount = amount;
    return line;
  }
  // Dated five days after the adjustments made by Adjustment, so stock taken in there is already
  // present when a transfer draws on it.
  InventoryTransfer Transfer(std::vector<TransferLine> lines) const {
    InventoryTransfer t;
    t.date = DayNumberOf(2025, 6, 20);
    t.memo = "Built a shelf";
    t.lines = std::move(lines);
    return t;
  }
  // A positive quantity takes stock in and a negative one writes it off, with the amount signed
  // alike. The account is the other side of the entry, not the item's asset account.
  AdjustmentLine Line(int item, int location, double quantity, double amount, std::int32_t account) const {
    AdjustmentLine line;
    line.item = items_[item];
    line.location = locations_[location];
    line.quantity = quantity;
    line.amount = amount;
    // Rounded to four decimals. Both signs cancel, so a write-off has a positive cost too: -15 /
    // -6 gives 2.5. A quantity of zero gets cost 0 rather than a division by zero.
    line.unitCost = quantity != 0 ? std::round(amount / quantity * 10000) / 10000 : 0;
    line.account = account;
    return line;
  }
  // All adjustments get the same date unless the test sets another one before recording, as the
  // test of values by date does.
  InventoryAdjustment Adjustment(std::vector<AdjustmentLine> lines) const {
    InventoryAdjustment a;
    a.date = DayNumberOf(2025, 6, 15);
    a.memo = "Stock taken in";
    a.lines = std::move(lines);
    return a;
  }
  // A unit received on a bill whose cost is still open, not yet sold.
  std::int32_t MakeWaitingLayer(int item, std::int32_t billLine, double cost) const {
    // Opens its own update, so call this outside of one. EXPECT is used because the ASSERT macros
    // return without a value and can't stand in a function that returns an id.
    EXPECT_TRUE(BeginUpdate());
    std::int32_t layer = 0;
    NewRecord(kRecordTypeCostLayer, kKindCostLayer, &layer);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, layer, cost_layer::kSize);
    PutField<std::int32_t>(r, cost_layer::kItem, items_[item]);
    PutField<double>(r, cost_layer::kQuantity, 1);
    // Unit cost and supply cost start out equal. Only the layer record is written: the item's
    // quantity on hand and value don't include this unit, which matters for the averages the tests
    // expect.
    PutField<double>(r, cost_layer::kUnitCost, cost);
    PutField<double>(r, cost_layer::kSupplyCost, cost);
    PutField<std::int32_t>(r, cost_layer::kSupplyingLine, billLine);
    PutField<std::int16_t>(r, cost_layer::kSupplyingKind, 27);
    // The open cost flag is what makes this a waiting layer, one whose cost may still be set again
    // from the item's average.
    PutField<std::uint32_t>(r, cost_layer::kFlags, cost_layer::kTracked | cost_layer::kCostOpen | cost_layer::kReceipt);
    MarkRecordChanged(cost_layer::kFieldWhole, layer);
    ReleaseRecord(kRecordTypeCostLayer, layer);
    EndUpdate();
    return layer;
  }
  double OnHand(int item) const { return Read<double>(kRecordTypeItem, items_[item], item::kOnHand); }
  double Value(int item) const { return Read<double>(kRecordTypeItem, items_[item], item::kValue); }
  double Balance(std::int32_t account) const { return Read<double>(kRecordTypeAccount, account, account::kBalance); }
  // Counts journal records in the whole file. Comparing it before and after a refused recording
  // shows that no line was added or removed.
  static std::int32_t JournalLines() { return GetRecordCount(kRecordTypeJournal); }

  std::int32_t asset_ = 0;
  std::int32_t writeOff_ = 0;
  std::int32_t equity_ = 0;
  std::int32_t items_[3] = {};
  std::int32_t locations_[2] = {};
};

// Builds journals without recording them. Account lines come first and asset lines follow, one per
// adjustment line in the same order. Neighbouring lines with the same account and side are summed:
// 5 and 2.5 taken in against one account give a single credit of 7.5, while the two asset debits
// stay separate.
TEST_F(InventoryRecording, TheJournalMergesConsecutiveAccountLinesOfOneSide) {
  // One expected journal line. Account lines carry item 0; asset lines carry the item they move.
  struct Expected {
    std::int32_t account;
    double debit, credit;
    std::int32_t item;
  };
  const std::int32_t a = 101, b = 102;
  struct Case {
    const char* what;
    std::vector<AdjustmentLine> lines;
    std::vector<Expected> journal;
  } cases[] = {
      {"same account and side: one account line",
       {Line(0, 0, 2, 5, a), Line(1, 0, 1, 2.5, a)},
       {{a, 0, 7.5, 0}, {asset_, 5, 0, items_[0]}, {asset_, 2.5, 0, items_[1]}}},
      {"another account between them: three",
       {Line(0, 0, 2, 5, a), Line(1, 0, 1, 1, b), Line(0, 1, 1, 2.5, a)},
       {{a, 0, 5, 0}, {b, 0, 1, 0}, {a, 0, 2.5, 0}, {asset_, 5, 0, items_[0]}, {asset_, 1, 0, items_[1]},
        {asset_, 2.5, 0, items_[0]}}},
      {"other sides stay apart; a write-off credits the asset",
       {Line(0, 0, 2, 5, a), Line(1, 0, -1, -2, a)},
       {{a, 0, 5, 0}, {a, 2, 0, 0}, {asset_, 5, 0, items_[0]}, {asset_, 0, 2, items_[1]}}},
      {"a quantity alone has no account line", {Line(0, 0, 3, 0, a)}, {{asset_, 0, 0, items_[0]}}},
  };
  for (const Case& c : cases) {
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    AdjustInventory_BuildJournal(Adjustment(c.lines), &header, &lines);
    EXPECT_EQ(header->sourceKind, 35);
    // Stops here on a different count, because the loop below indexes the built lines by the
    // expected number.
    ASSERT_EQ(LineCount(lines), static_cast<std::int32_t>(c.journal.size())) << c.what;
    for (std::size_t i = 0; i < c.journal.size(); ++i) {
      EXPECT_EQ(lines[i].account, c.journal[i].account) << c.what << " line " << i;
      EXPECT_EQ(lines[i].debit, c.journal[i].debit) << c.what << " line " << i;
      EXPECT_EQ(lines[i].credit, c.journal[i].credit) << c.what << " line " << i;
      EXPECT_EQ(lines[i].item, c.journal[i].item) << c.what << " line " << i;
    }
    // BuildJournal allocates the header and the lines for the caller, so each pass of the loop
    // releases its own pair.
    FreeTransaction(&header, &lines);
  }
}

TEST_F(InventoryRecording, ANewAdjustmentMovesStockAndTakesTheNextNumber) {
  // The next number is read before recording, since recording uses it up. Reading it takes place
  // inside an update.
  ASSERT_TRUE(BeginUpdate());
  const std::string next = FormatNextDocumentNumber(kDocumentInventory);
  EndUpdate();
  // One item at two locations: 10 units for 25 and 4 for 10 make 14 units worth 35, of which 4 are
  // at the second location.
  InventoryAdjustment a = Adjustment({Line(0, 0, 10, 25, equity_), Line(0, 1, 4, 10, equity_)});
  // Returns the id of the first journal line, which is the handle for loading the adjustment
  // later, or 0 if nothing was recorded.
  const std::int32_t first = AdjustInventory_Record(&a);
  ASSERT_NE(first, 0);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_TRUE(a.lines.empty()) << "the adjustment is new and empty again";
  EXPECT_EQ(OnHand(0), 14.0);
  EXPECT_EQ(Value(0), 35.0);
  EXPECT_EQ(GetItemOnHandAtLocation(items_[0], locations_[1]), 4.0);
  EXPECT_EQ(Balance(asset_), 35.0);
  InventoryAdjustment loaded;
  ASSERT_TRUE(AdjustInventory_Load(first, &loaded));
  EXPECT_EQ(loaded.number, next);
  EXPECT_EQ(loaded.mode, kAdjustmentRecorded);
  ASSERT_EQ(loaded.lines.size(), 2u);
  EXPECT_EQ(loaded.lines[1].account, equity_) << "the merged account line gives both lines its account";
  EXPECT_EQ(loaded.lines[0].unitCost, 2.5);
}

TEST_F(InventoryRecording, AChangedAdjustmentReplacesTheRecordedOne) {
  InventoryAdjustment a = Adjustment({Line(0, 0, 10, 25, equity_)});
  const std::int32_t first = AdjustInventory_Record(&a);
  // Recording has emptied the first object, so the change has to start from a loaded copy, which
  // knows the lines it replaces.
  InventoryAdjustment changed;
  ASSERT_TRUE(AdjustInventory_Load(first, &changed));
  const std::string number = changed.number;
  // 20 / 8 is still 2.5, so the unit cost loaded with the line remains right without being set.
  changed.lines[0].quantity = 8;
  changed.lines[0].amount = 20;
  const std::int32_t again = AdjustInventory_Record(&changed);
  ASSERT_NE(again, 0);
  EXPECT_EQ(GetKey(kRecordTypeJournal, first), 0) << "the recorded version is gone";
  EXPECT_EQ(OnHand(0), 8.0);
  EXPECT_EQ(Value(0), 20.0);
  EXPECT_EQ(Balance(asset_), 20.0);
  InventoryAdjustment reloaded;
  ASSERT_TRUE(AdjustInventory_Load(again, &reloaded));
  EXPECT_EQ(reloaded.number, number) << "a changed adjustment keeps its number";
}

// Changes ten units into four and adds a line that takes six from the same location. That would
// leave 4 - 6 = -2 there, which is refused while negative stock is off.
TEST_F(InventoryRecording, ARefusalLeavesTheFileAndTheAdjustmentAsTheyWere) {
  SetFlag(kPrefNegativeStock, 0);
  InventoryAdjustment a = Adjustment({Line(0, 0, 10, 25, equity_)});
  const std::int32_t first = AdjustInventory_Record(&a);
  InventoryAdjustment changed;
  ASSERT_TRUE(AdjustInventory_Load(first, &changed));
  changed.lines[0].quantity = 4;
  changed.lines[0].amount = 25;  // fewer units at the same value, and a second line takes six away
  changed.lines.push_back(Line(0, 0, -6, -15, writeOff_));
  // Taken after the first recording, so it counts the lines that must still be there once the
  // change is refused.
  const std::int32_t linesBefore = JournalLines();
  alertsShown.clear();
  EXPECT_EQ(AdjustInventory_Record(&changed), 0);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{kLocationShortAlert}) << "six more than location one holds";
  EXPECT_EQ(changed.firstLine, first);
  EXPECT_EQ(changed.mode, kAdjustmentRecorded);
  EXPECT_EQ(changed.lines.size(), 2u);
  EXPECT_EQ(JournalLines(), linesBefore);
  EXPECT_EQ(OnHand(0), 10.0);
  // Now 4 - 2 = 2 units remain, worth 25 - 5 = 20. The unit cost of the line stays 2.5.
  changed.lines[1].quantity = -2;
  changed.lines[1].amount = -5;
  // Uses the same object without loading it again, and without resetting the failure flag. It
  // works only because the refusal kept firstLine, the mode and both lines.
  ASSERT_NE(AdjustInventory_Record(&changed), 0) << "the retry records once";
  EXPECT_EQ(OnHand(0), 2.0);
  EXPECT_EQ(Value(0), 20.0);
  EXPECT_EQ(Balance(asset_), 20.0);
}

// Ten units come in and six go out. Deleting the receipt would leave -6, so it is refused;
// deleting the write-off puts the six back and succeeds.
TEST_F(InventoryRecording, EmptyingARecordedAdjustmentDeletesItWithTheDeletionsChecks) {
  SetFlag(kPrefNegativeStock, 0);
  InventoryAdjustment in = Adjustment({Line(0, 0, 10, 25, equity_)});
  const std::int32_t first = AdjustInventory_Record(&in);
  InventoryAdjustment out = Adjustment({Line(0, 0, -6, -15, writeOff_)});
  const std::int32_t taken = AdjustInventory_Record(&out);
  ASSERT_NE(taken, 0);
  InventoryAdjustment emptied;
  ASSERT_TRUE(AdjustInventory_Load(first, &emptied));
  // Lines with neither quantity nor amount are how a recorded adjustment is emptied. Recording it
  // then means deleting it.
  for (AdjustmentLine& line : emptied.lines) line.quantity = line.amount = 0;
  // Record returns 0 for a completed deletion as well as for a refusal. Only the failure flag and
  // the journal key tell the two apart, so both are checked here and below.
  EXPECT_EQ(AdjustInventory_Record(&emptied), 0);
  EXPECT_NE(ProgramFailureFlag, 0) << "six of its units have left: removing it is refused";
  EXPECT_NE(GetKey(kRecordTypeJournal, first), 0);
  InventoryAdjustment second;
  ASSERT_TRUE(AdjustInventory_Load(taken, &second));
  const std::string number = second.number;
  for (AdjustmentLine& line : second.lines) line.quantity = line.amount = 0;
  EXPECT_EQ(AdjustInventory_Record(&second), 0);
  // The flag was still set from the refusal above and the test doesn't reset it, so this also
  // shows that a successful call clears it.
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_EQ(GetKey(kRecordTypeJournal, taken), 0);
  EXPECT_EQ(OnHand(0), 10.0);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(FormatNextDocumentNumber(kDocumentInventory), number) << "its number is given back";
  EndUpdate();
}

TEST_F(InventoryRecording, DeletingGivesTheNumberBackUnlessUnitsWereUsed) {
  SetFlag(kPrefNegativeStock, 0);
  InventoryAdjustment in = Adjustment({Line(1, 1, 3, 9, equity_)});
  const std::int32_t first = AdjustInventory_Record(&in);
  InventoryAdjustment loaded;
  ASSERT_TRUE(AdjustInventory_Load(first, &loaded));
  const std::string number = loaded.number;
  // Returns no result: success shows in the failure flag being 0 and in the object's first line
  // being reset to 0.
  AdjustInventory_Delete(&loaded);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_EQ(loaded.firstLine, 0);
  EXPECT_EQ(OnHand(1), 0.0);
  EXPECT_EQ(Balance(asset_), 0.0);
  // The record that joins item and location came with the three units and has to disappear with
  // them, not stay behind with quantity 0.
  EXPECT_EQ(FindItemLocationRecord(items_[1], locations_[1]), 0);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(FormatNextDocumentNumber(kDocumentInventory), number);
  EndUpdate();
}

// A shelf built from two boards: the boards' value goes into the shelf.
TEST_F(InventoryRecording, ATransferBuildsAnItemAndIsDeletedAgain) {
  // Four units for 12.34 and ten for 5 put 17.34 on the asset account, the figure that must
  // survive the transfer.
  InventoryAdjustment stock = Adjustment({Line(0, 0, 4, 12.34, equity_), Line(1, 0, 10, 5, equity_)});
  ASSERT_NE(AdjustInventory_Record(&stock), 0);
  // The amounts cancel out: -12.34 - 1 + 13.34 = 0. The second item gives up 2 of its 10 units at
  // 0.50 each and keeps 8.
  InventoryTransfer build = Transfer({Move(0, 0, -4, -12.34), Move(1, 0, -2, -1), Move(2, 0, 1, 13.34)});
  const std::int32_t first = TransferInventory_Record(&build);
  ASSERT_NE(first, 0);
  EXPECT_EQ(OnHand(0), 0.0);
  EXPECT_EQ(Value(0), 0.0);
  EXPECT_EQ(OnHand(1), 8.0);
  EXPECT_EQ(Value(2), 13.34);
  EXPECT_EQ(Balance(asset_), 17.34) << "the value only moved between items";
  InventoryTransfer loaded;
  ASSERT_TRUE(TransferInventory_Load(first, &loaded));
  EXPECT_EQ(loaded.state, kTransferRecorded);
  ASSERT_EQ(loaded.lines.size(), 3u);
  EXPECT_EQ(loaded.lines[0].amount, -12.34);
  // A loaded line remembers the journal line it came from; the first one points to the id that
  // Record returned.
  EXPECT_EQ(loaded.lines[0].replacedLine, first);
  TransferInventory_Delete(&loaded);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_EQ(OnHand(0), 4.0);
  EXPECT_EQ(Value(0), 12.34);
  EXPECT_EQ(OnHand(2), 0.0);
  EXPECT_EQ(FindItemLocationRecord(items_[2], locations_[0]), 0);
}

// Each case is refused for its own reason, and all run against the same stock of four units. Since
// no refusal may change the file, the cases don't affect one another and a balanced transfer still
// records at the end.
TEST_F(InventoryRecording, TransferRefusalsKeepTheLinesAndSetTheFailureFlag) {
  InventoryAdjustment stock = Adjustment({Line(0, 0, 4, 12.34, equity_)});
  ASSERT_NE(AdjustInventory_Record(&stock), 0);
  ASSERT_TRUE(BeginUpdate());
  // An item without an asset account, made in an update of its own because SetUp has closed the
  // first one.
  const std::int32_t bare = MakeItem(0);
  EndUpdate();
  // Takes the line by value and swaps in an item that Move can't reach through its index, such as
  // the bare item or the unknown id 9999.
  auto with = [&](TransferLine line, std::int32_t item) {
    line.item = item;
    return line;
  };
  struct Case {
    const char* what;
    std::vector<TransferLine> lines;
    std::int16_t text;  // of list 1630, 0 for a refusal the check event names
  } cases[] = {
      {"a cent left over", {Move(0, 0, -4, -12.34), Move(2, 0, 1, 12.33)}, 20},
      {"an amount on an item without asset account", {Move(0, 0, -4, -12.34), with(Move(2, 0, 1, 12.34), bare)}, 27},
      {"units of an item without asset account", {with(Move(2, 0, 1, 0), bare)}, 16},
      {"a missing item", {with(Move(2, 0, 1, 0), 9999)}, 0},
      {"a missing location", {Move(0, 0, -1, -3.09), Move(0, 1, 1, 3.09)}, 0},
      {"more than location one holds", {Move(0, 0, -5, -12.34), Move(0, 1, 5, 12.34)}, 0},
  };
  // Move only picks from the two locations of the fixture, so the unknown location is set
  // afterwards. The index must follow if a case is added or removed before this one.
  cases[4].lines[1].location = 777;
  const std::int32_t linesBefore = JournalLines();
  for (const Case& c : cases) {
    alertsShown.clear();
    alertTexts.clear();
    // A fresh transfer for each case, so that its line count after the refusal can be compared
    // with the untouched case.
    InventoryTransfer t = Transfer(c.lines);
    EXPECT_EQ(TransferInventory_Record(&t), 0) << c.what;
    if (c.text != 0) {
      ASSERT_EQ(alertTexts.size(), 1u) << c.what;
      // The expected text is built from the same message list with the bare item's number as first
      // parameter, so the test doesn't depend on the wording.
      EXPECT_EQ(alertTexts[0], NewListStringParams(Item_GetNumber(bare).c_str(), "", "", "", kInventoryMessages, c.text)
                                   .c_str())
          << c.what;
    }
    EXPECT_NE(ProgramFailureFlag, 0) << c.what;
    EXPECT_EQ(t.lines.size(), c.lines.size()) << c.what << ": the lines are kept";
    EXPECT_EQ(JournalLines(), linesBefore) << c.what;
  }
  // The list is cleared at the start of every case, so after the loop it holds just what the last
  // one raised: five units asked from a location that has four.
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{kLocationShortAlert}) << "the last case";
  InventoryTransfer balanced = Transfer({Move(0, 0, -4, -12.34), Move(2, 1, 1, 12.34)});
  EXPECT_NE(TransferInventory_Record(&balanced), 0);
}

TEST_F(InventoryRecording, ALockedTransferIsReversedWithNegatedLines) {
  InventoryAdjustment stock = Adjustment({Line(0, 0, 4, 12.34, equity_)});
  ASSERT_NE(AdjustInventory_Record(&stock), 0);
  InventoryTransfer build = Transfer({Move(0, 0, -4, -12.34), Move(2, 0, 1, 12.34)});
  const std::int32_t first = TransferInventory_Record(&build);
  // Turned off only after recording and before loading, because loading is what decides whether
  // the transfer is locked.
  SetFlag(kPrefTransactionsChangeable, 0);
  InventoryTransfer loaded;
  ASSERT_TRUE(TransferInventory_Load(first, &loaded));
  EXPECT_EQ(loaded.state, kTransferLocked);
  // Changes only the loaded object: quantities and amounts swap sign, the reference is emptied and
  // the memo gets the reversal text. Nothing reaches the file until the object is recorded as a
  // transaction of its own.
  TransferInventory_MakeReversal(&loaded);
  EXPECT_EQ(loaded.state, kTransferReversal);
  EXPECT_TRUE(loaded.reference.empty());
  EXPECT_EQ(loaded.lines[0].quantity, 4.0);
  EXPECT_EQ(loaded.lines[1].amount, -12.34);
  EXPECT_NE(loaded.memo.find(GetIndString(kInventoryMessages, 44).c_str()), std::string::npos);
  loaded.date = DayNumberOf(2025, 6, 21);
  ASSERT_NE(TransferInventory_Record(&loaded), 0);
  EXPECT_EQ(OnHand(0), 4.0);
  EXPECT_EQ(Value(0), 12.34);
  EXPECT_EQ(OnHand(2), 0.0);
  EXPECT_NE(GetKey(kRecordTypeJournal, first), 0) << "the transfer stays beside its reversal";
}

// Checks quantity and value at the end of a day, and at the end of the day before, around each
// movement and around the end of a month and the start of the year.
TEST_F(InventoryRecording, QuantityAndValueAsOfADate) {
  // A failed ASSERT leaves only this lambda, not the test, so later checks would still run.
  const auto record = [&](int month, int day, double quantity, double amount) {
    InventoryAdjustment a = Adjustment({Line(0, 0, quantity, amount, equity_)});
    a.date = DayNumberOf(2025, month, day);
    ASSERT_NE(AdjustInventory_Record(&a), 0);
  };
  // Running totals after each call are 10 for 25, 6 for 15, 7 for 18, 8 for 20 and 10 for 26. The
  // two adjustments of 25 March share a day, so the 7 for 18 between them must never show up in a
  // result.
  record(3, 10, 10, 25);
  record(3, 20, -4, -10);
  record(3, 25, 1, 3);
  record(3, 25, 1, 2);
  record(4, 5, 2, 6);
  struct Case {
    int month, day;
    double quantity, value;            // at the end of the day
    double quantityBefore, valueBefore;  // at the end of the day before
  } cases[] = {
      {3, 9, 0, 0, 0, 0},
      {3, 10, 10, 25, 0, 0},     // a line on the day counts for the day, not before it
      {3, 15, 10, 25, 10, 25},
      {3, 16, 10, 25, 10, 25},   // the first day read from the period's end
      {3, 20, 6, 15, 10, 25},
      {3, 24, 6, 15, 6, 15},
      {3, 25, 8, 20, 6, 15},     // both lines of the day
      {3, 30, 8, 20, 8, 20},
      {3, 31, 8, 20, 8, 20},     // the period's last day: its history stands
      {4, 1, 8, 20, 8, 20},
      {4, 5, 10, 26, 8, 20},
      {12, 31, 10, 26, 10, 26},
      {1, 1, 0, 0, 0, 0},        // the day before lies in the year before
  };
  for (const Case& c : cases) {
    const DayNumber day = DayNumberOf(2025, c.month, c.day);
    EXPECT_EQ(ItemQuantityAsOf(items_[0], day, false), c.quantity) << c.month << "/" << c.day;
    EXPECT_EQ(ItemValueAsOf(items_[0], day, false), c.value) << c.month << "/" << c.day;
    // Gives both figures in one call for the close of the previous day: on 20 March it is still 10
    // and 25, while the two calls above already see 6 and 15.
    const ItemQuantityValue before = ItemQuantityValueBefore(items_[0], day, false);
    EXPECT_EQ(before.quantity, c.quantityBefore) << c.month << "/" << c.day;
    EXPECT_EQ(before.value, c.valueBefore) << c.month << "/" << c.day;
  }
  // Day 0 asks for the present state instead of a date, here the ten units left after all five
  // adjustments.
  EXPECT_EQ(ItemQuantityAsOf(items_[0], 0, false), 10.0) << "now: the item record";
  EXPECT_EQ(ItemValueAsOf(items_[1], DayNumberOf(2025, 6, 1), false), 0.0) << "no history, no lines";
}

// Units received on a bill whose cost is still open are valued at the
// item's average cost, again when an adjustment is recorded or deleted.
TEST_F(InventoryRecording, WaitingLayersAreValuedAgainWhenAnAdjustmentComesOrGoes) {
  InventoryAdjustment first = Adjustment({Line(0, 0, 10, 25, equity_)});
  ASSERT_NE(AdjustInventory_Record(&first), 0);
  // Starts at 2.5, which is the item's average at this point (25 / 10), so a later difference can
  // only come from the second adjustment.
  const std::int32_t layer = MakeWaitingLayer(0, 999, 2.5);
  InventoryAdjustment second = Adjustment({Line(0, 0, 10, 35, equity_)});
  const std::int32_t recorded = AdjustInventory_Record(&second);
  ASSERT_NE(recorded, 0);
  // The divisor is 20, not 21, since the waiting unit is not part of the item's quantity on hand.
  EXPECT_EQ(Read<double>(kRecordTypeCostLayer, layer, cost_layer::kUnitCost), 3.0) << "(25 + 35) / 20";
  InventoryAdjustment loaded;
  ASSERT_TRUE(AdjustInventory_Load(recorded, &loaded));
  AdjustInventory_Delete(&loaded);
  ASSERT_EQ(ProgramFailureFlag, 0);
  // With the second adjustment gone the average is 25 / 10 again, and both costs of the layer have
  // to follow it back.
  EXPECT_EQ(Read<double>(kRecordTypeCostLayer, layer, cost_layer::kUnitCost), 2.5);
  EXPECT_EQ(Read<double>(kRecordTypeCostLayer, layer, cost_layer::kSupplyCost), 2.5);
}

// Only the layers of the items a recording moves, or whose recorded line it
// takes out, are valued again; a waiting layer of another item keeps its
// cost, even one that differs from its item's.
TEST_F(InventoryRecording, OnlyTheLayersOfTheItemsARecordingMovesAreValuedAgain) {
  InventoryAdjustment stock = Adjustment({Line(0, 0, 10, 25, equity_), Line(1, 0, 10, 25, equity_),
                                          Line(2, 0, 10, 25, equity_)});
  ASSERT_NE(AdjustInventory_Record(&stock), 0);
  std::int32_t layers[3] = {};
  // 9.0 is far from the items' average of 2.5, so a layer that was valued again can't be mistaken
  // for one left alone.
  for (int item = 0; item < 3; ++item) layers[item] = MakeWaitingLayer(item, 901 + item, 9.0);
  // Reads the three unit costs from the file on each call, in item order, so one comparison covers
  // the layers that change and those that must not.
  const auto costs = [&] {
    std::vector<double> c;
    for (const std::int32_t layer : layers) c.push_back(Read<double>(kRecordTypeCostLayer, layer, cost_layer::kUnitCost));
    return c;
  };

  InventoryAdjustment a = Adjustment({Line(0, 0, 10, 35, equity_)});
  const std::int32_t recorded = AdjustInventory_Record(&a);
  ASSERT_NE(recorded, 0);
  EXPECT_EQ(costs(), (std::vector<double>{3.0, 9.0, 9.0})) << "(25 + 35) / 20 for the moved item only";

  // Moves units between two locations of one item, so its average doesn't change. Its layer still
  // goes from 9.0 to 2.5, because being moved is enough for it to be valued again.
  InventoryTransfer moved = Transfer({Move(1, 0, -2, -5), Move(1, 1, 2, 5)});
  ASSERT_NE(TransferInventory_Record(&moved), 0);
  EXPECT_EQ(costs(), (std::vector<double>{3.0, 2.5, 9.0})) << "the transfer's item at 25 / 10";

  InventoryAdjustment changed;
  ASSERT_TRUE(AdjustInventory_Load(recorded, &changed));
  // Swaps the recorded line of the first item for one of the third. Both items are affected, one
  // by the line taken out and one by the line put in, while the second keeps the cost from the
  // transfer.
  changed.lines.assign({Line(2, 0, 10, 45, equity_)});
  ASSERT_NE(AdjustInventory_Record(&changed), 0);
  EXPECT_EQ(costs(), (std::vector<double>{2.5, 2.5, 3.5}))
      << "the item whose line was taken out back at 25 / 10, the new line's at (25 + 45) / 20";
}

}  // namespace
