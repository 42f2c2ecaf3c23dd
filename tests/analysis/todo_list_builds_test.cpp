// The items to reorder that are built from a recipe, acted on from the To
// Do List: a marked item is built on the action date into the transfer
// that the Auto-Build window and Transfer Inventory record for its twin;
// an item that cannot be built stays marked, and a retry builds nothing
// twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "analysis/analysis_window_fixture.h"
#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_marks.h"
#include "core/alerts.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/adjustment_recording.h"
#include "inventory/auto_build_window.h"
#include "inventory/item_recipe.h"
#include "inventory/transfer_inventory_window.h"
#include "inventory/transfer_recording.h"
#include "ledger/chart_fixture.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "windows/event_queues.h"
#include "windows/list_scrolling.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace {

std::map<std::int16_t, int> gAlerts;

class ToDoListBuilds : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    FreeAllRecordLists();
    analysistest::StartWindows([] {
      RegisterAutoBuildClass();
      RegisterTransferInventoryClass();
    });
    gAlerts.clear();
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      ++gAlerts[id];
      return 1;
    });
    savedToday_ = TodayDayNumber;
    TodayDayNumber = DayNumberOf(2025, 3, 20);
    ToDoList_ActionDate() = TodayDayNumber;
    ToDoList_MarkAllRows(false);
    ASSERT_TRUE(BeginUpdate());
    asset_ = Make(0, 1300, false);
    equity_ = Make(2, 3100, false);
    NewRecord(kRecordTypeLocation, 1, &location_);
    board_ = MakeItem("BD-1", 0);
    bracket_ = MakeItem("BR-1", 0);
    EndUpdate();
    Stock(board_, 100, 450);
    Stock(bracket_, 50, 60);
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ToDoList_MarkAllRows(false);
    TodayDayNumber = savedToday_;
    analysistest::StopWindows();
    AutoBuildHandOff().clear();
    FreeAllRecordLists();
    ChartTest::TearDown();
  }

  // An inventoried item of its own number, bought or not, with a
  // restocking level; inside an update.
  std::int32_t MakeItem(const char* number, double restock, std::int16_t bought = 0) const {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int16_t>(r, item::kBought, bought);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, asset_);
    PutField<double>(r, item::kRestockLevel, restock);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  // A shelf to build, two a batch from three boards and a bracket.
  std::int32_t Shelf(const char* number, double restock) const {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t shelf = MakeItem(number, restock);
    ItemRecipe_Write({{2, shelf}, {3, board_}, {1, bracket_}});
    EndUpdate();
    return shelf;
  }
  void Stock(std::int32_t item, double quantity, double amount) const {
    InventoryAdjustment a;
    a.date = DayNumberOf(2025, 3, 1);
    AdjustmentLine line;
    line.item = item;
    line.location = location_;
    line.quantity = quantity;
    line.amount = amount;
    line.unitCost = amount / quantity;
    line.account = equity_;
    a.lines.push_back(line);
    AdjustInventory_Record(&a);
    ASSERT_EQ(ProgramFailureFlag, 0);
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  static void Click(std::int32_t id, std::int32_t kind) {
    CurrentWindow = FindWindowSlot(kind);
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr) << "control " << id << " of kind " << kind;
    ClickControl(control);
    Settle();
  }

  // The recorded transfers in the order they were posted.
  static std::vector<InventoryTransfer> Transfers() {
    std::vector<InventoryTransfer> transfers;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      const bool first = GetField<std::int16_t>(r, journal::kSourceKind) == kTransferKind &&
                         GetField<std::int32_t>(r, journal::kLineNumber) == 0;
      const std::int32_t id = RecordImageId(r);
      ReleaseRecord(kRecordTypeJournal, id);
      if (!first) continue;
      InventoryTransfer t;
      EXPECT_TRUE(TransferInventory_Load(id, &t));
      transfers.push_back(t);
    }
    return transfers;
  }
  static std::vector<std::int32_t> Marked() {
    const IntArray& m = ToDoList_MarkedList();
    std::vector<std::int32_t> ids = m.block == nullptr ? std::vector<std::int32_t>{}
                                                       : std::vector<std::int32_t>(m.block, m.block + m.count);
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  std::int32_t asset_ = 0;
  std::int32_t equity_ = 0;
  std::int32_t location_ = 0;
  std::int32_t board_ = 0;
  std::int32_t bracket_ = 0;
  DayNumber savedToday_ = 0;
};

// Two shelves alike, 6 below their level: one marked on the To Do List,
// the other proposed by Auto-Build (the first is no longer short) and
// recorded in Transfer Inventory. Both transfers are dated the day and
// move the same units at the same costs, under the same memo but for the
// shelf's number.
TEST_F(ToDoListBuilds, AMarkedItemIsBuiltAsAutoBuildAndTransferInventoryBuildIt) {
  const std::int32_t listed = Shelf("SH-1", 6);
  const std::int32_t twin = Shelf("SH-2", 6);
  ToDoList_SetMark(1, listed);
  ASSERT_TRUE(ToDoList_DoTabAction(7));
  EXPECT_TRUE(Marked().empty());
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 0);

  PostOpenWindowOfKind(kAutoBuildWindowKind);
  Settle();
  auto* autoBuild = dynamic_cast<AutoBuildWindow*>(GetKindController(kAutoBuildWindowKind));
  ASSERT_NE(autoBuild, nullptr);
  ASSERT_EQ(autoBuild->Entries().size(), 1u);
  EXPECT_EQ(autoBuild->Entries()[0].item, twin) << "the shelf built from the To Do List is no longer short";
  Click(kAutoBuildBuildButton, kAutoBuildWindowKind);
  ASSERT_TRUE(IsKindOpen(kTransferKind));
  Click(kTransferInventoryRecordButton, kTransferKind);

  const std::vector<InventoryTransfer> transfers = Transfers();
  ASSERT_EQ(transfers.size(), 2u);
  const InventoryTransfer& fromList = transfers[0];
  const InventoryTransfer& fromWindows = transfers[1];
  EXPECT_EQ(fromList.date, TodayDayNumber);
  EXPECT_EQ(fromWindows.date, TodayDayNumber);
  std::string memo = fromList.memo;
  ASSERT_NE(memo.find("SH-1"), std::string::npos) << memo;
  memo.replace(memo.find("SH-1"), 4, "SH-2");
  EXPECT_EQ(memo, fromWindows.memo);
  ASSERT_EQ(fromList.lines.size(), 3u);
  ASSERT_EQ(fromWindows.lines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const TransferLine& a = fromList.lines[i];
    const TransferLine& b = fromWindows.lines[i];
    EXPECT_EQ(a.item == listed ? twin : a.item, b.item) << i;
    EXPECT_DOUBLE_EQ(a.quantity, b.quantity) << i;
    EXPECT_DOUBLE_EQ(a.amount, b.amount) << i;
    EXPECT_DOUBLE_EQ(a.unitCost, b.unitCost) << i;
    EXPECT_EQ(a.location, b.location) << i;
  }
  EXPECT_DOUBLE_EQ(fromList.lines[0].quantity, 6) << "three batches of two";
  EXPECT_DOUBLE_EQ(fromList.lines[0].amount, 44.1) << "nine boards at 4.50 and three brackets at 1.20";
}

// A shelf short of its level is built; an item neither bought nor built, a
// shelf whose recipe makes 0 units a batch (as a damaged file may hold),
// a shelf at its level and a bought item with a recipe stay marked, with
// one alert. Marked again with the built shelf, nothing is built twice.
TEST_F(ToDoListBuilds, OnlyTheItemsThatCannotBeBuiltStayMarkedAndARetryBuildsNothingTwice) {
  const std::int32_t shelf = Shelf("SH-1", 6);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t plain = MakeItem("PL-1", 5);
  EndUpdate();
  const std::int32_t noUnits = Shelf("SH-0", 6);
  const std::int32_t headingId = ItemRecipe_FindHeading(noUnits);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* heading = UseRecordAtLeast(kRecordTypeItemComponent, headingId, item_component::kSize);
  ASSERT_NE(heading, nullptr);
  PutField<double>(heading, item_component::kQuantity, 0);
  ReleaseRecord(kRecordTypeItemComponent, headingId);
  EndUpdate();
  const std::int32_t full = Shelf("SH-3", 0);
  const std::int32_t bought = Shelf("SH-4", 6);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, bought, item::kSize);
  PutField<std::int16_t>(r, item::kBought, 1);
  ReleaseRecord(kRecordTypeItem, bought);
  EndUpdate();

  for (const std::int32_t id : {shelf, plain, noUnits, full, bought}) ToDoList_SetMark(1, id);
  ASSERT_TRUE(ToDoList_DoTabAction(7));
  std::vector<std::int32_t> failed = {plain, noUnits, full, bought};
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(Marked(), failed);
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 1);
  ASSERT_EQ(Transfers().size(), 1u);
  EXPECT_EQ(Transfers()[0].lines.at(0).item, shelf);

  ToDoList_SetMark(1, shelf);
  ASSERT_TRUE(ToDoList_DoTabAction(7));
  EXPECT_EQ(Transfers().size(), 1u) << "the shelf is at its level now";
  failed.push_back(shelf);
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(Marked(), failed);
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 2);
}

}  // namespace
