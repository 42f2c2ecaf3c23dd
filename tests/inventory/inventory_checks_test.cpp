// The inventory calculators and stock checks on a company file: the
// average cost of an item for one transaction from its record, its cost
// layers and the transaction's own movements; the per-item and
// per-location sums of adjustment and transfer lines and the problems they
// are refused with; the checks before a recorded transaction is removed;
// and the journal lines of a transfer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "inventory/cost_layer_record.h"
#include "inventory/inventory_change_checks.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "inventory/item_valuation.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"

namespace {

// Sets up small company files and compares the inventory routines' averages, sums and refusals
// with figures worked out by hand. The fixture keeps one update open from SetUp to TearDown; its
// helpers write items, locations and cost layers straight into records, while PostAdjustment goes
// through posting, so that an item's figures follow from its lines. Alerts go to Respond, which
// notes their ids and texts in the vectors here and returns the answer a test has set. Tests that
// run several cases clear these vectors between cases.
std::vector<std::int16_t> alertsShown;
std::vector<std::string> alertTexts;
// The button returned for the next alert. SetUp puts it back to 1, so a test that tries button 2
// does not affect the one after it.
std::int16_t answer = 1;

std::int16_t Respond(std::int16_t alertId) {
  alertsShown.push_back(alertId);
  // The text is copied while the alert is being answered, because the parameter text is shared and
  // a later alert may replace it.
  alertTexts.emplace_back(GetParamText(0).c_str());
  return answer;
}

// The update opened here stays open for the whole test, so the tests can make and change records
// without opening their own.
class InventoryChecks : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    alertsShown.clear();
    alertTexts.clear();
    answer = 1;
    SetAlertResponder(Respond);
    ASSERT_TRUE(BeginUpdate());
    asset_ = MakeAccount(0);
    offset_ = MakeAccount(3);
  }
  void TearDown() override {
    EndUpdate();
    SetAlertResponder(nullptr);
    // The checks raise this flag when they refuse something, which many tests provoke on purpose;
    // left set, it would look like a failure in the next test.
    ProgramFailureFlag = 0;
    objectstest::ObjectsTest::TearDown();
  }

  // Makes a detail account of the given classification; only the fields these tests need are
  // filled in.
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
  // Writes quantity and value straight into the record, with no posting behind them, so a test can
  // start from figures such as -2 units worth -5.00. One item per buying unit is the default, so
  // that quantities count single items unless a test says otherwise.
  std::int32_t MakeItem(double onHand, double value, const std::function<void(std::uint8_t*)>& fill = {}) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int16_t>(r, item::kBought, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, asset_);
    PutField<double>(r, item::kOnHand, onHand);
    PutField<double>(r, item::kValue, value);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "W-%d", id);
    // Runs before the record is marked changed and released, so whatever the callback writes
    // belongs to the same change.
    if (fill) fill(r);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  // The ids are not returned; the tests refer to the locations as 1 and 2, in the order they are
  // made.
  static void MakeLocations(int count) {
    for (int i = 0; i < count; ++i) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeLocation, 1, &id);
    }
  }
  // Writes a cost layer by hand, without the posting that would go with it, so the item's on-hand
  // figures stay as they were. A supplying line of 0 means that no line has supplied the units.
  static std::int32_t MakeLayer(std::int32_t item, double quantity, double unitCost, std::int32_t supplyingLine,
                                std::int16_t kind, std::int32_t outgoingLine, std::uint32_t flags, double ownCost) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeCostLayer, kKindCostLayer, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, id, cost_layer::kSize);
    PutField<std::int32_t>(r, cost_layer::kItem, item);
    PutField<double>(r, cost_layer::kQuantity, quantity);
    PutField<double>(r, cost_layer::kUnitCost, unitCost);
    PutField<std::int32_t>(r, cost_layer::kSupplyingLine, supplyingLine);
    PutField<std::int16_t>(r, cost_layer::kSupplyingKind, kind);
    PutField<std::int32_t>(r, cost_layer::kOutgoingLine, outgoingLine);
    PutField<std::uint32_t>(r, cost_layer::kFlags, flags);
    PutField<double>(r, cost_layer::kOwnCost, ownCost);
    MarkRecordChanged(cost_layer::kFieldWhole, id);
    ReleaseRecord(kRecordTypeCostLayer, id);
    return id;
  }
  // One adjustment: a line per (item, location, quantity, amount) and one
  // balancing line.
  struct Move {
    std::int32_t item;
    std::int32_t location;
    double quantity;
    double amount;
  };
  // Posts the moves and returns the id of the first line, by which the transaction is loaded or
  // checked later. The lines keep the order of the moves, so the first move has exactly that id.
  std::int32_t PostAdjustment(const std::vector<Move>& moves) {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, static_cast<std::int32_t>(sizeof(TransactionHeader)));
    header->date = DayNumberOf(2025, 6, 15);
    header->sourceKind = 35;
    header->secondKind = 35;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&lines, 0);
    double total = 0;
    std::int32_t n = 0;
    for (const Move& m : moves) {
      // The insert is given the pointer's address and can move the block, so the reference to the
      // line is taken only after it.
      Lines_Insert(&lines, n);
      TransactionLine& line = lines[n++];
      line.account = asset_;
      (m.amount >= 0 ? line.debit : line.credit) = std::fabs(m.amount);
      line.item = m.item;
      line.quantity = m.quantity;
      line.location = m.location;
      // The signed amounts are summed so that one line on offset_ balances them: moves of 15 and
      // 10 give two debits on asset_ and a credit of 25 here, while a negative total is debited.
      total += m.amount;
    }
    Lines_Insert(&lines, n);
    lines[n].account = offset_;
    (total >= 0 ? lines[n].credit : lines[n].debit) = std::fabs(total);
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    return first;
  }
  // Builds the expected text from the same message list the checks use, so the tests hold to a
  // message's number and not to its wording.
  static std::string ListText(std::int16_t item, const char* param) {
    return NewListStringParams(param, "", "", "", kInventoryMessages, item).c_str();
  }

  std::int32_t asset_ = 0;
  std::int32_t offset_ = 0;
};

// The last argument is the amount a line had when it was loaded; an amount-only change counts just
// the difference from it.
ItemMovement Movement(std::int32_t item, std::int32_t kind, double quantity, double value, double loaded = 0) {
  ItemMovement m;
  m.item = item;
  m.sourceKind = kind;
  m.quantity = quantity;
  m.value = value;
  m.adjustmentValue = loaded;
  return m;
}

// The average is value over units, from the record and the movements together. Kind 27 counts
// buying units, so 2 x 12 = 24 items for 48.00 cost 2.00 each, while kinds 35 and 36 count items
// as they are. For the transfer, (25 - 10 + 6) / (10 - 4 + 2) = 2.625. The amount-only change
// gives (25 + 30 - 20) / 10 = 3.5.
TEST_F(InventoryChecks, AverageCostFromRecordAndMovements) {
  struct Case {
    const char* what;
    double onHand, value;
    std::int16_t perBuyingUnit;
    std::vector<ItemMovement> movements;  // item 0 stands for the case's item
    double expected;
  } cases[] = {
      {"on hand only", 10, 25, 1, {}, 2.5},
      {"nothing at all", 0, 0, 1, {}, 0},
      {"two buying units of twelve", 0, 0, 12, {Movement(0, 27, 2, 48)}, 2},
      {"an adjustment counts in items", 0, 0, 12, {Movement(0, 35, 2, 48)}, 24},
      {"a transfer counts in items", 10, 25, 12, {Movement(0, 36, -4, -10), Movement(0, 36, 2, 6)}, 2.625},
      {"an amount-only change adds its difference", 10, 25, 1, {Movement(0, 35, 0, 30, 20)}, 3.5},
      {"no units or value on hand are dropped", -2, -5, 1, {Movement(0, 35, 4, 10)}, 2.5},
      {"other items' movements do not count", 10, 25, 1, {Movement(-1, 35, 10, 100)}, 2.5},
      {"a third of a cent", 3, 1, 1, {}, 0.333333},
  };
  for (const Case& c : cases) {
    const std::int32_t id = MakeItem(c.onHand, c.value, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, c.perBuyingUnit);
    });
    ItemValuation valuation(false);
    for (ItemMovement m : c.movements) {
      // The movement is a copy, so the table keeps its placeholder 0. Any other number becomes id
      // + 1000, which cannot be the item being priced.
      m.item = m.item == 0 ? id : id + 1000;
      valuation.movements.push_back(m);
    }
    // Compared exactly, as the result is rounded to six decimals: 1 / 3 comes back as 0.333333.
    EXPECT_EQ(ItemValuation_GetAverageCost(&valuation, id, nullptr), c.expected) << c.what;
  }
}

TEST_F(InventoryChecks, AForeignPurchaseIsConvertedAndItsLoadedAmountIsNot) {
  const std::int32_t id = MakeItem(0, 0);
  TransactionCurrency currency;
  currency.rate = 0.5;
  ItemValuation valuation(false);
  // The rate applies to both new amounts, giving 10 and 4, but the 6 is taken off as it stands.
  // Halving that too would give (10 + 4 - 3) / 4 = 2.75.
  valuation.movements = {Movement(id, 27, 4, 20), Movement(id, 35, 0, 8, 6)};
  EXPECT_EQ(ItemValuation_GetAverageCost(&valuation, id, &currency), 2.0) << "(20 x 0.5 + 8 x 0.5 - 6) / 4";
}

TEST_F(InventoryChecks, TheFirstAnswerStaysUntilARefill) {
  const std::int32_t id = MakeItem(10, 25);
  std::vector<AdjustmentLine> lines(1);
  lines[0].item = id;
  lines[0].quantity = 10;
  lines[0].amount = 35;
  AdjustmentLineValuation valuation(true, lines);
  // Pricing works out and keeps the answer: (25 + 35) / (10 + 10) = 3.00. The record is then
  // changed behind its back, which must not show until the lines are filled in again.
  ItemValuation_PriceAllItems(&valuation, nullptr);
  std::uint8_t* r = UseRecord(kRecordTypeItem, id);
  PutField<double>(r, item::kValue, 65);
  MarkRecordChanged(item::kFieldWhole, id);
  ReleaseRecord(kRecordTypeItem, id);
  EXPECT_EQ(ItemValuation_GetAverageCost(&valuation, id, nullptr), 3.0);
  ItemStartingSnapshot snapshot;
  ItemValuation_SetStartingSnapshot(&valuation, &snapshot);
  ItemValuation_FillAdjustmentLines(&valuation, lines);
  EXPECT_EQ(valuation.snapshot, nullptr) << "a refill forgets the snapshot";
  // With the new value of 65 on record this is (65 + 35) / 20.
  EXPECT_EQ(ItemValuation_GetAverageCost(&valuation, id, nullptr), 5.0) << "and the answers";
}

TEST_F(InventoryChecks, LayersCorrectTheFiguresOnRecord) {
  const std::int32_t id = MakeItem(4, 10);
  // The layer has an outgoing line but no supplying one, and both its units and their cost are
  // added back to what is on record.
  MakeLayer(id, 6, 2, 0, 0, 101, 0, 0);  // six units sold before they were in stock
  ItemValuation before(false);
  EXPECT_EQ(ItemValuation_GetAverageCost(&before, id, nullptr), 2.2) << "(10 + 12) / (4 + 6)";
  const std::int32_t empty = MakeItem(0, 0);
  // For a layer with this flag only its own cost counts: 3 x 1.5 = 4.50 goes into the value, while
  // its 3 units and the unit cost of 5 stay out.
  MakeLayer(empty, 3, 5, 0, 0, 0, cost_layer::kAdjusted, 1.5);  // a new line's cost part
  ItemValuation withNewLine(false);
  withNewLine.movements = {Movement(empty, 35, 2, 7)};
  EXPECT_EQ(ItemValuation_GetAverageCost(&withNewLine, empty, nullptr), 5.75) << "(7 + 3 x 1.5) / 2: no units";
}

TEST_F(InventoryChecks, SnapshotsAndAmountTablesKeepOneEntryPerItem) {
  // The quantity is slightly off 2 on purpose, to show that the snapshot holds it rounded.
  const std::int32_t id = MakeItem(2.00004, 7);
  ItemStartingSnapshot snapshot;
  EXPECT_TRUE(ItemStartingSnapshot_IsEmpty(&snapshot));
  ItemStartingSnapshot_AddItem(&snapshot, id);
  ItemStartingSnapshot_AddItem(&snapshot, id);
  // An id without a record still gets an entry, so there are two entries after three calls; the
  // repeated id adds none.
  ItemStartingSnapshot_AddItem(&snapshot, id + 99);
  EXPECT_EQ(snapshot.entries.size(), 2u);
  EXPECT_EQ(ItemStartingSnapshot_Quantity(&snapshot, id), 2.0);
  EXPECT_EQ(ItemStartingSnapshot_Value(&snapshot, id + 99), 0.0) << "a missing item reads as nothing";
  EXPECT_EQ(ItemStartingSnapshot_Find(&snapshot, 0), -1);
  ItemAmountTable table;
  ItemAmountTable_Add(&table, 0, 5);
  ItemAmountTable_Add(&table, id, 1.25);
  // The first amount for an item stands: the 9 neither replaces 1.25 nor is added to it. Item 0 is
  // not entered at all, which leaves a single entry.
  ItemAmountTable_Add(&table, id, 9);
  EXPECT_EQ(ItemAmountTable_Get(&table, id), 1.25);
  EXPECT_EQ(table.entries.size(), 1u);
}

// A case is judged by what remains after the change. With negative stock refused, 10 - 12 = -2
// units give problem 3 if the value also falls below zero (25 - 30) and problem 2 if it does not
// (25 - 24). With it allowed, units and value must still agree in sign, and zero units must leave
// zero value: -5 + 4 = -1 is refused, -5 + 5 is not.
TEST_F(InventoryChecks, PerItemProblems) {
  struct Case {
    bool allow;
    double before, valueBefore, change, amountChange;
    std::int32_t problem;
  } cases[] = {
      {false, 10, 25, -10, -25, 0},   // exactly everything leaves
      {false, 10, 25, -10, -20, 4},   // value left without units
      {false, 10, 25, -12, -30, 3},   // value below zero
      {false, 10, 25, -12, -24, 2},   // units below zero
      {false, 10, 25, 5, 10, 0},
      {true, 10, 25, -12, -24, 38},   // below zero with value left
      {true, 10, 25, 2, -30, 39},     // units with a negative value
      {true, 10, 25, -12, -25, 2},    // further below zero
      {true, -2, -5, 2, 4, 4},        // back to zero with value
      {true, -2, -5, 2, 5, 0},
  };
  for (const Case& c : cases) {
    SetPreferenceFlag(kPrefNegativeStock, c.allow ? 1 : 0);
    const std::int32_t id = MakeItem(c.before, c.valueBefore);
    InventoryChangeEntry e;
    e.item = id;
    e.quantityBefore = c.before;
    e.valueBefore = c.valueBefore;
    e.quantityChange = c.change;
    e.amountChange = c.amountChange;
    alertTexts.clear();
    // Cleared for each case, since the flag stays set after a refusal and would make the next
    // accepted case look refused.
    ProgramFailureFlag = 0;
    for (InventoryChangeKind kind : {InventoryChangeKind::kAdjustment, InventoryChangeKind::kTransfer}) {
      EXPECT_EQ(InventoryChange_CheckResult({e}, {}, false, kind), c.problem) << c.change << " " << c.amountChange;
    }
    EXPECT_EQ(ProgramFailureFlag != 0, c.problem != 0);
    if (c.problem != 0) {
      // One text for each of the two change kinds tried in the loop.
      ASSERT_EQ(alertTexts.size(), 2u);
      // A problem's message stands 15 places after its number in the list, so problem 4 shows
      // message 19.
      EXPECT_EQ(alertTexts[0], ListText(static_cast<std::int16_t>(c.problem + 15), Item_GetNumber(id).c_str()));
      EXPECT_NE(alertTexts[0].find("W-"), std::string::npos) << "the message names the item";
    }
  }
}

TEST_F(InventoryChecks, PerLocationProblemsComeFirst) {
  MakeLocations(2);
  SetPreferenceFlag(kPrefNegativeStock, 0);
  const std::int32_t widget = MakeItem(10, 25);
  // Splits the 10 widgets over the two locations. Location 1 ends up with 4, as the cases show:
  // taking 4 is accepted and taking 5 is short.
  MoveItemLocationQuantity(0, widget, 1, -4, 0, 35);
  MoveItemLocationQuantity(0, widget, 2, -6, 0, 35);
  const std::int32_t noAccount = MakeItem(10, 25, [](std::uint8_t* r) { PutField<std::int32_t>(r, item::kAssetAccount, 0); });
  // Only the change is filled in; the quantities before it are left out, so the check has to find
  // the stock at the location itself.
  auto at = [](std::int32_t item, std::int32_t location, double change, bool exempt) {
    InventoryChangeEntry e;
    e.item = item;
    e.location = location;
    e.quantityChange = change;
    e.exempt = exempt;
    return e;
  };
  // The first case holds two problems, and the missing asset account wins over the shortage. An
  // exempt entry is not held to the stock at its location, and location 0 is refused as no
  // location. With several set to false only the item's total counts: 10 - 11 is refused, while 10
  // - 5 passes although location 1 has just 4. An alert of 0 means that the case does not look at
  // the alert.
  struct Case {
    InventoryChanges perLocation;
    bool several;
    std::int32_t problem;
    std::int16_t alert;
  } cases[] = {
      {{at(noAccount, 1, 1, false), at(widget, 1, -5, false)}, true, 1, 0},
      {{at(widget, 1, -5, false)}, true, 36, kLocationShortAlert},
      {{at(widget, 1, -5, true)}, true, 0, 0},
      {{at(widget, 0, 1, false)}, true, 37, 0},
      {{at(widget, 1, -4, false), at(widget, 2, 1, false)}, true, 0, 0},
      {{at(widget, 1, -11, false)}, false, 2, 0},
      {{at(widget, 1, -5, false)}, false, 0, 0},
  };
  for (const Case& c : cases) {
    alertsShown.clear();
    alertTexts.clear();
    EXPECT_EQ(InventoryChange_CheckResult({}, c.perLocation, c.several, InventoryChangeKind::kTransfer), c.problem);
    if (c.alert != 0) {
      ASSERT_EQ(alertsShown.size(), 1u);
      EXPECT_EQ(alertsShown[0], c.alert);
      EXPECT_EQ(alertTexts[0], ListText(51, Item_GetNumber(widget).c_str()));
    }
  }
  // Once negative stock is allowed, a shortage at one location becomes a question: button 1 goes
  // ahead, and button 2 turns the change down with 46.
  SetPreferenceFlag(kPrefNegativeStock, 1);
  for (std::int16_t button : {1, 2}) {
    answer = button;
    alertsShown.clear();
    EXPECT_EQ(InventoryChange_CheckResult({}, {at(widget, 1, -5, false)}, true, InventoryChangeKind::kAdjustment),
              button == 2 ? 46 : 0);
    EXPECT_EQ(alertsShown, std::vector<std::int16_t>{kLocationShortQuestion}) << "asked, and 46 shows nothing more";
  }
  alertsShown.clear();
  // Taking 11 leaves 10 - 11 = -1 in total, so the question about a single location no longer
  // applies.
  EXPECT_EQ(InventoryChange_CheckResult({}, {at(widget, 1, -11, false)}, true, InventoryChangeKind::kAdjustment), 0);
  EXPECT_TRUE(alertsShown.empty()) << "below zero in total is not asked about at the location";
}

TEST_F(InventoryChecks, LinesAreSummedPerItemAndPerLocation) {
  MakeLocations(2);
  const std::int32_t widget = MakeItem(0, 0);
  // Gives the item 10 units, 6 at location 1 and 4 at location 2, which the edited lines below
  // then add to.
  const std::int32_t first = PostAdjustment({{widget, 1, 6, 15}, {widget, 2, 4, 10}});
  InventoryChanges perItem;
  InventoryChanges perLocation;
  TransactionHeader* header = nullptr;
  TransactionLine* posted = nullptr;
  LoadPostedTransaction(first, &header, &posted, nullptr);
  // The result is the number of entries: both posted lines fall on one item but on two locations.
  EXPECT_EQ(InventoryChange_FromPostedLines(header, posted, &perItem, false, false), 1);
  EXPECT_EQ(InventoryChange_FromPostedLines(header, posted, &perLocation, true, true), 2);
  FreeTransaction(&header, &posted);
  std::vector<AdjustmentLine> lines(3);
  // The values are given by position: the quantity comes first, the unit cost third, the amount
  // fourth, the item seventh, the account ninth and the location eleventh. The second line has
  // account 0, which is how its item comes to be reported as lacking an account.
  lines[0] = {-6, 0, 2.5, -15, 0, 0, widget, 0, offset_, 0, 1, 0, ""};
  lines[1] = {-3, 0, 2.5, -7.5, 0, 0, widget, 0, 0, 0, 2, 0, ""};
  std::int32_t count = 0;
  std::int32_t withoutAccount = 0;
  EXPECT_EQ(AdjustInventory_SummarizeLines(lines, &perItem, &count, &withoutAccount, false), 1);
  EXPECT_EQ(AdjustInventory_SummarizeLines(lines, &perLocation, &count, &withoutAccount, true), 2);
  // The counter is added to and not reset, so two lines in each of the two calls make 4.
  EXPECT_EQ(count, 4) << "the empty line is not counted";
  EXPECT_EQ(withoutAccount, widget);
  EXPECT_EQ(perItem[0].quantityBefore, 10.0);
  // -6 - 4 for taking back the recorded lines, then -6 - 3 for the new ones. The amounts go the
  // same way: -25 - 22.5 = -47.5.
  EXPECT_EQ(perItem[0].quantityChange, -19.0) << "the recorded lines enter negated";
  EXPECT_EQ(perItem[0].amountChange, -47.5);
  EXPECT_EQ(perLocation[0].quantityChange, -12.0);
  EXPECT_TRUE(perLocation[0].exempt) << "the recorded version took these units in";
  EXPECT_EQ(perLocation[1].quantityBefore, 4.0);
  EXPECT_EQ(perLocation[1].quantityChange, -7.0);
}

TEST_F(InventoryChecks, AChangeBelowTheUnitsSoldIsRefused) {
  const std::int32_t widget = MakeItem(0, 0);
  const std::int32_t first = PostAdjustment({{widget, 1, 10, 25}});
  const std::int32_t line = first + 0;
  MakeLayer(widget, 7, 2.5, line, 35, 501, 0, 0);  // seven of its units were sold
  // Cutting the line from 10 to 8 still covers the 7 units sold from it; cutting it to 6 does not.
  // The item would have 6 units left in total, so it is the layer that causes the refusal and not
  // the stock.
  for (double kept : {8.0, 6.0}) {
    std::vector<AdjustmentLine> lines(1);
    lines[0] = {kept, 10, 2.5, kept * 2.5, 25, line, widget, widget, offset_, 0, 1, 1, ""};
    InventoryChanges perItem;
    TransactionHeader* header = nullptr;
    TransactionLine* posted = nullptr;
    LoadPostedTransaction(first, &header, &posted, nullptr);
    // The recorded lines go in first, negated, and the edited ones are added to the same entry, so
    // its change is the difference: -10 + 8 = -2.
    InventoryChange_FromPostedLines(header, posted, &perItem, false, false);
    FreeTransaction(&header, &posted);
    std::int32_t count = 0;
    std::int32_t withoutAccount = 0;
    AdjustInventory_SummarizeLines(lines, &perItem, &count, &withoutAccount, false);
    ASSERT_EQ(perItem.size(), 1u);
    EXPECT_EQ(perItem[0].soldLayerCount, 1);
    EXPECT_EQ(InventoryChange_CheckResult(perItem, {}, false, InventoryChangeKind::kAdjustment),
              kept < 7 ? kStockBelowUnitsSold : kStockProblemNone)
        << kept;
  }
}

// After the three adjustments the item has 10 - 6 = 4 units worth 25 - 15 + 3 = 13.00. Taking back
// the first would leave 4 - 10 = -6 units and is refused; taking back either of the others leaves
// units with value.
TEST_F(InventoryChecks, RemovingARecordedTransaction) {
  SetPreferenceFlag(kPrefNegativeStock, 0);
  MakeLocations(1);
  const std::int32_t widget = MakeItem(0, 0);
  const std::int32_t in = PostAdjustment({{widget, 1, 10, 25}});
  const std::int32_t out = PostAdjustment({{widget, 1, -6, -15}});
  const std::int32_t valueOnly = PostAdjustment({{widget, 1, 0, 3}});
  const std::string adjustment = GetIndString(kInventoryMessages, 50).c_str();
  struct Case {
    std::int32_t line;
    bool allowed;
    std::int16_t message;
  } cases[] = {
      {in, false, 45},          // six units already left
      {out, true, 0},
      {valueOnly, true, 0},
  };
  for (const Case& c : cases) {
    alertTexts.clear();
    // The call only checks and removes nothing, so each case is judged against the same stock.
    EXPECT_EQ(InventoryTransaction_CheckRemoval(c.line, 35), c.allowed);
    if (!c.allowed) {
      ASSERT_EQ(alertTexts.size(), 1u);
      // The text names the item and the kind of transaction; the word for an adjustment is itself
      // taken from the list, as message 50.
      EXPECT_EQ(alertTexts[0], NewListStringParams(Item_GetNumber(widget).c_str(), adjustment.c_str(), "", "",
                                                   kInventoryMessages, c.message)
                                   .c_str());
    }
  }
  const std::int32_t all = PostAdjustment({{widget, 1, -4, -10}});  // no units left, 3.00 of value
  const std::int32_t two = PostAdjustment({{widget, 1, 2, 5}});
  alertTexts.clear();
  // With both new adjustments there are 2 units worth 8.00. Removing this one takes 2 units and
  // 5.00 away, leaving 3.00 on no units.
  EXPECT_FALSE(InventoryTransaction_CheckRemoval(two, 35)) << "no units would be left with 3.00 of value";
  ASSERT_EQ(alertTexts.size(), 1u);
  EXPECT_NE(alertTexts[0].find(GetIndString(kInventoryMessages, 48).c_str()), std::string::npos);
  // The other way round is accepted: giving back 4 units and 10.00 leaves 6 units worth 18.00.
  EXPECT_TRUE(InventoryTransaction_CheckRemoval(all, 35));
}

TEST_F(InventoryChecks, TransferLinesPostAgainstTheAssetAccounts) {
  const std::int32_t board = MakeItem(4, 12.34);
  const std::int32_t shelf = MakeItem(0, 0);
  std::vector<TransferLine> lines(3);
  // Four boards at 3.085 carry 12.34 out and one shelf takes the same 12.34 in, so the transfer
  // changes no total. The third line stays empty.
  lines[0] = {-4, 0, 3.085, -12.34, board, 1, 0, 7, 0, "boards"};
  lines[1] = {1, 0, 12.34, 12.34, shelf, 1, 0, 0, 0, ""};
  TransactionLine* out = TransferLines_ToTransactionLines(lines);
  ASSERT_EQ(LineCount(out), 2) << "the empty line is left out";
  // The sign of the amount picks the side: the -12.34 leaving is a credit on the item's asset
  // account, and the amount coming in is a debit.
  EXPECT_EQ(out[0].credit, 12.34);
  EXPECT_EQ(out[0].account, asset_);
  EXPECT_STREQ(out[0].memo, "boards");
  ASSERT_NE(out[0].jobAllocations, nullptr);
  // The 7 in the eighth place of the transfer line comes back as the target of a job allocation on
  // the posted line.
  EXPECT_EQ(out[0].jobAllocations[0].target, 7);
  EXPECT_EQ(out[1].debit, 12.34);
  EXPECT_EQ(out[1].quantity, 1.0);
  // Only the lines were made here, but they are freed together with a header, so an empty one is
  // passed along.
  TransactionHeader* header = nullptr;
  FreeTransaction(&header, &out);
  InventoryChanges perItem;
  std::int32_t count = 0;
  std::int32_t withoutAccount = 0;
  EXPECT_EQ(InventoryChange_AddLines(lines, &perItem, &count, &withoutAccount, false), 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(withoutAccount, 0);
  // The boards end at 0 units and 0.00, as all 12.34 leaves with the last of them; any value left
  // behind would be refused as value without units.
  EXPECT_EQ(InventoryChange_CheckResult(perItem, {}, false, InventoryChangeKind::kTransfer), 0);
}

}  // namespace
