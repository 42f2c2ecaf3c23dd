// Building items from their recipes: recipes written and read back, the
// units proposed to reach the restocking level in whole batches, the
// transfer lines of a build, and the Auto-Build window as a bookkeeper
// uses it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "inventory/auto_build_window.h"
#include "inventory/build_components_window.h"
#include "ledger/chart_fixture.h"
#include "inventory/transfer_inventory_window.h"
#include "inventory/adjustment_recording.h"
#include "objects/item_record.h"
#include "inventory/item_recipe.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "inventory/transfer_recording.h"
#include "win/controls.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

// Used to ask whether the window that takes the build over has opened.
constexpr std::int32_t kTransferInventoryKind = 36;

std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
// Answers 1 without showing anything. The tests here go by how many alerts have come in since
// SetUp, so their expected counts add up through a test.
std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return 1;
}

class AutoBuildTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    // Starts from no record lists at all, so items listed for an earlier test's company file are
    // not offered here. TearDown frees them again.
    FreeAllRecordLists();
    RegisterAutoBuildClass();
    RegisterBuildComponentsClass();
    RegisterTransferInventoryClass();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    TodayDayNumber = DayNumberOf(2025, 3, 15);
    ASSERT_TRUE(BeginUpdate());
    asset_ = Make(0, 1300, false);
    equity_ = Make(2, 3100, false);
    NewRecord(kRecordTypeLocation, 1, &location_);
    // The shelf is the item to be built: its level of 6 against the 3 stocked below leaves it 3
    // short. The components have a level of 0, so they call for no restocking.
    shelf_ = MakeItem("SH-1", 6);
    board_ = MakeItem("BD-1", 0);
    bracket_ = MakeItem("BR-1", 0);
    EndUpdate();
    // Stocking follows EndUpdate, since it goes through the recording of an adjustment. The
    // amounts set the average costs used later: 90 for 20 boards is 4.50 each, and 12 for 10
    // brackets is 1.20.
    Stock(shelf_, 3, 75);
    Stock(board_, 20, 90);
    Stock(bracket_, 10, 12);
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    window_test::CloseKindWindows();
    // The build handed over is shared state that outlives the windows, so it is emptied before the
    // next test.
    AutoBuildHandOff().clear();
    FreeAllRecordLists();
    ChartTest::TearDown();
  }
  std::int32_t MakeItem(const char* number, double restock) const {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    // With one item to a selling unit and to a buying unit, no conversion gets in the way of the
    // quantities compared in the tests.
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, asset_);
    PutField<double>(r, item::kRestockLevel, restock);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  // Writes a field of type double in an update of its own, so it is called from outside one. The
  // record must exist, as the pointer is used unchecked.
  static void SetItemField(std::int32_t id, int offset, double value) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<double>(r, offset, value);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    EndUpdate();
  }
  // Puts stock on hand by recording a real adjustment against equity, so the item's quantity,
  // value and average cost come from the program itself. The quantity must not be 0, because the
  // unit cost is found by dividing by it.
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
  // The first entry is the heading: the units one batch makes and the item built. Those after it
  // are the quantity and item of each component.
  void WriteRecipe(const std::vector<RecipeEntry>& entries) const {
    ASSERT_TRUE(BeginUpdate());
    ItemRecipe_Write(entries);
    EndUpdate();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  static void Focus(std::int32_t kind = kAutoBuildWindowKind) { CurrentWindow = FindWindowSlot(kind); }
  // A plain open passes no value, so the window works out its own proposal.
  static AutoBuildWindow* Open() {
    PostOpenWindowOfKind(kAutoBuildWindowKind);
    Settle();
    Focus();
    return dynamic_cast<AutoBuildWindow*>(GetKindController(kAutoBuildWindowKind));
  }
  static void TypeAndTab(const std::string& text, std::int32_t kind = kAutoBuildWindowKind) {
    Focus(kind);
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    Focus(kind);
  }
  // A click may close the window. Focus then finds no slot for the kind, so tests that expect this
  // ask IsKindOpen instead of using the window further.
  static void Click(std::int32_t id, std::int32_t kind = kAutoBuildWindowKind) {
    Focus(kind);
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr);
    ClickControl(control);
    Settle();
    Focus(kind);
  }
  static BuildComponentsWindow* OpenRecipe(std::int32_t item) {
    // The item is set before the window is posted, because the request to open carries the
    // window's kind and nothing about the item.
    SetBuildComponentsItem(item);
    PostOpenWindowOfKind(kBuildComponentsWindowKind);
    Settle();
    Focus(kBuildComponentsWindowKind);
    return dynamic_cast<BuildComponentsWindow*>(GetKindController(kBuildComponentsWindowKind));
  }

  std::int32_t asset_ = 0;
  std::int32_t equity_ = 0;
  std::int32_t location_ = 0;
  std::int32_t shelf_ = 0;
  std::int32_t board_ = 0;
  std::int32_t bracket_ = 0;
};

TEST_F(AutoBuildTest, QuantitiesRoundUpToWholeBatches) {
  struct Case {
    double quantity;
    double batch;
    double rounded;
  };
  const Case cases[] = {
      {3, 2, 4}, {4, 2, 4}, {5, 2, 6}, {-5, 2, -6}, {0.1, 2, 2}, {1.6, 0.5, 2}, {1.5, 0.5, 1.5}, {7, 1, 7},
      // A heading that makes no units is taken as one batch.
      {5, 0, 5}, {-3, 0, -3},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(AutoBuild_RoundToBatches(c.quantity, c.batch), c.rounded) << c.quantity << " by " << c.batch;
  }
}

TEST_F(AutoBuildTest, RecipesAreWrittenWithoutGapsAndAHeadingAloneDeletesThem) {
  // The bracket is given twice, first with no quantity and then with 1. The first is dropped, so
  // the second must move up to number 2 without leaving a gap.
  WriteRecipe({{2, shelf_}, {3, board_}, {0, bracket_}, {1, bracket_}});
  std::int32_t heading = 0;
  std::vector<RecipeEntry> read = ItemRecipe_Read(shelf_, &heading);
  ASSERT_EQ(read.size(), 3u) << "a component with no quantity is dropped";
  EXPECT_NE(heading, 0);
  EXPECT_EQ(read[0].item, shelf_);
  EXPECT_DOUBLE_EQ(read[0].quantity, 2);
  EXPECT_EQ(read[2].item, bracket_);
  std::vector<std::int32_t> numbers;
  for (std::uint8_t* r = FirstRecord(kRecordTypeItemComponent, 1); r != nullptr;
       r = NextRecord(kRecordTypeItemComponent, 1)) {
    numbers.push_back(GetField<std::int32_t>(r, item_component::kLineNumber));
    ReleaseRecord(kRecordTypeItemComponent, RecordImageId(r));
  }
  // The records may come in another order than their line numbers, so the numbers are sorted
  // before being compared.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 1, 2}));

  // The board has no quantity and is dropped, which leaves the heading by itself.
  WriteRecipe({{2, shelf_}, {0, board_}});
  EXPECT_EQ(ItemRecipe_FindHeading(shelf_), 0) << "a heading alone deletes the recipe";
  EXPECT_EQ(GetRecordCount(kRecordTypeItemComponent), 0);
  read = ItemRecipe_Read(shelf_, &heading);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_DOUBLE_EQ(read[0].quantity, 1) << "an item without a recipe makes one";
}

TEST_F(AutoBuildTest, TheNeedCountsOrdersInAndCommitmentsOut) {
  // The level is 6 and 3 are on hand, so 3 are needed.
  EXPECT_DOUBLE_EQ(AutoBuild_Need(shelf_), 3);
  SetItemField(shelf_, item::kCommittedQuantity, -2);
  EXPECT_DOUBLE_EQ(AutoBuild_Need(shelf_), 5) << "units committed to sales orders (stored negative) raise it";
  // The commitment from the step before still stands, so the need falls from 5 to 1, not from 3.
  SetItemField(shelf_, item::kOnOrderQuantity, 4);
  EXPECT_DOUBLE_EQ(AutoBuild_Need(shelf_), 1) << "units on order lower it";
}

TEST_F(AutoBuildTest, ABuildTakesComponentsTimesBatchesAtTheirAverageCost) {
  // 2 shelves a batch from 3 boards (4.50 each) and 1 bracket (1.20).
  WriteRecipe({{2, shelf_}, {3, board_}, {1, bracket_}});
  std::int32_t heading = 0;
  // Four shelves at 2 a batch are 2 batches, taking 6 boards for 27.00 and 2 brackets for 2.40.
  // The sum of 29.40 goes to the shelves, 7.35 each, so the amounts of the three lines cancel out.
  const std::vector<TransferLine> lines = AutoBuild_TransferLines(shelf_, 4, 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].item, shelf_);
  EXPECT_DOUBLE_EQ(lines[0].quantity, 4);
  EXPECT_EQ(lines[1].item, board_);
  EXPECT_DOUBLE_EQ(lines[1].quantity, -6);
  EXPECT_DOUBLE_EQ(lines[1].amount, -27);
  EXPECT_DOUBLE_EQ(lines[2].quantity, -2);
  EXPECT_DOUBLE_EQ(lines[2].amount, -2.4);
  EXPECT_DOUBLE_EQ(lines[0].amount, 29.4) << "the built units carry what their components cost";
  EXPECT_DOUBLE_EQ(lines[0].unitCost, 7.35);
  for (const TransferLine& l : lines) EXPECT_EQ(l.location, location_) << "with one location every line is there";

  // A recipe whose heading makes 0 units, as a file written elsewhere may
  // hold: the window never stores one.
  ASSERT_TRUE(BeginUpdate());
  Item_DeleteBuildComponents(shelf_);
  for (const auto& [number, component, quantity] : {std::tuple{0, 0, 0.0}, std::tuple{1, board_, 3.0}}) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItemComponent, 21, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItemComponent, id, item_component::kSize);
    PutField<double>(r, item_component::kQuantity, quantity);
    PutField<std::int32_t>(r, item_component::kBuiltItem, shelf_);
    PutField<std::int32_t>(r, item_component::kComponent, component);
    PutField<std::int32_t>(r, item_component::kLineNumber, number);
    MarkRecordChanged(kRecordTypeItemComponent * 525, id);
    ReleaseRecord(kRecordTypeItemComponent, id);
  }
  EndUpdate();
  EXPECT_DOUBLE_EQ(AutoBuild_RoundToBatches(5, ItemRecipe_Read(shelf_, &heading).front().quantity), 5);
  // Five units are asked for, but the batch size of 0 cannot divide them, so one batch takes its 3
  // boards and not 15.
  const std::vector<TransferLine> zero = AutoBuild_TransferLines(shelf_, 5, 0);
  ASSERT_EQ(zero.size(), 2u);
  EXPECT_DOUBLE_EQ(zero[1].quantity, -3) << "a heading of 0 units is built as one batch";
}

TEST_F(AutoBuildTest, TheWindowProposesRoundsTypedQuantitiesAndHandsTheBuildOver) {
  WriteRecipe({{2, shelf_}, {3, board_}, {1, bracket_}});
  AutoBuildWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->RowCount(), 1) << "only items with a recipe";
  ASSERT_EQ(w->Entries().size(), 1u);
  EXPECT_DOUBLE_EQ(w->Entries()[0].quantity, 4) << "3 below the level at 2 a batch";
  // Column 2 shows the bare need of 3, while the entry holds the 4 that whole batches make of it.
  EXPECT_EQ(w->ShownText(ListCellOfRow(9, kAutoBuildColumns, 0, 2)), sys::CString("3"));
  TypeAndTab("5");
  EXPECT_EQ(Alerts().size(), 1u) << "the rounding is told";
  EXPECT_DOUBLE_EQ(w->Entries()[0].quantity, 6);
  // Tab has left the quantity cell, so the row is opened again before the next figure is typed.
  ASSERT_TRUE(w->EditRow(0));
  TypeAndTab("0");
  EXPECT_TRUE(w->Entries().empty()) << "0 takes the item out of the build";
  // Building with no entries gives an alert, the second after the one for rounding 5 up to 6.
  Click(kAutoBuildBuildButton);
  EXPECT_EQ(Alerts().size(), 2u) << "nothing to build";
  ASSERT_TRUE(w->EditRow(0));
  TypeAndTab("4");
  EXPECT_EQ(w->Entries().size(), 1u);
  Click(kAutoBuildClearButton);
  EXPECT_TRUE(w->Entries().empty());
  ASSERT_TRUE(w->EditRow(0));
  TypeAndTab("4");
  Click(kAutoBuildBuildButton);
  ASSERT_EQ(AutoBuildHandOff().size(), 3u);
  // Four shelves are 2 batches of 3 boards, taken out of stock and therefore negative.
  EXPECT_DOUBLE_EQ(AutoBuildHandOff()[1].quantity, -6);
  ASSERT_TRUE(IsKindOpen(kTransferInventoryKind)) << "Transfer Inventory takes the build";
  const std::vector<TransferLine>& shown = ShownInventoryTransfer().lines;
  // At least three lines, not exactly three, since the window may show an empty line after those
  // handed over.
  ASSERT_GE(shown.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[i].item, AutoBuildHandOff()[i].item) << i;
    EXPECT_DOUBLE_EQ(shown[i].quantity, AutoBuildHandOff()[i].quantity) << i;
  }
  EXPECT_FALSE(IsKindOpen(kAutoBuildWindowKind)) << "the transfer closes the window it took the build from";
}

// Opened with 1 the window takes the items handed to it (a stock shortage's
// items to build) instead of its proposal: an item's quantities over its
// locations summed and built in whole batches, an item without a recipe
// left out; the next plain open proposes again.
TEST_F(AutoBuildTest, HandedItemsReplaceTheProposalInWholeBatches) {
  WriteRecipe({{2, shelf_}, {3, board_}, {1, bracket_}});
  // The shelf comes twice, 2 at one location and 1.5 with none, which makes 3.5 and rounds up to
  // 4. The board has no recipe and drops out.
  AutoBuild_HandEntries({{2, shelf_, location_}, {5, board_, location_}, {1.5, shelf_, 0}});
  PostAppEvent(kOpenKindForValueQueue, kAutoBuildWindowKind, 1);
  Settle();
  Focus();
  auto* w = dynamic_cast<AutoBuildWindow*>(GetKindController(kAutoBuildWindowKind));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Entries().size(), 1u);
  EXPECT_EQ(w->Entries()[0].item, shelf_);
  EXPECT_DOUBLE_EQ(w->Entries()[0].quantity, 4) << "3.5 short at 2 a batch";
  EXPECT_EQ(w->ShownText(ListCellOfRow(9, kAutoBuildColumns, 0, 5)), sys::CString("4"));
  Click(kAutoBuildCloseButton);
  // Raising the level to 9 tells the two sources apart. At the old level of 6 the proposal would
  // be 4, the same as the handed quantity, and a leftover hand-off would go unnoticed.
  SetItemField(shelf_, item::kRestockLevel, 9);
  w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Entries().size(), 1u);
  EXPECT_DOUBLE_EQ(w->Entries()[0].quantity, 6) << "the proposal: 6 below the level";
}

TEST_F(AutoBuildTest, ARecipeTypedInBuildComponentsIsRecordedAndClearingRemovesIt) {
  BuildComponentsWindow* w = OpenRecipe(shelf_);
  ASSERT_NE(w, nullptr);
  constexpr std::int32_t kind = kBuildComponentsWindowKind;
  Focus(kind);
  EXPECT_EQ(CurrentSlot()->editFieldId, kRecipeUnitsField) << "typing starts at the units made";
  // The refused 0 leaves the quantity at 1 and the editor where it was, so the 2 typed next goes
  // into the same field.
  TypeAndTab("0", kind);
  EXPECT_EQ(Alerts().size(), 1u) << "a build of no units is refused";
  EXPECT_DOUBLE_EQ(w->Entries().front().quantity, 1);
  TypeAndTab("2", kind);
  // The shelf's own number is turned down and the row stays empty, with the editor still in it for
  // the board that follows.
  TypeAndTab("SH-1", kind);
  EXPECT_EQ(Alerts().size(), 2u) << "an item is not its own component";
  EXPECT_EQ(w->Entries()[1].item, 0);
  TypeAndTab("BD-1", kind);
  TypeAndTab("3", kind);
  // Row 0 of the entries is the heading and row 1 the board, so the second component goes into row
  // 2.
  ASSERT_TRUE(w->EditComponent(2, 0));
  TypeAndTab("BR-1", kind);
  TypeAndTab("1", kind);
  ASSERT_EQ(w->Entries().size(), 4u) << "the heading, two components and the empty row";
  Click(kRecipeRecordButton, kind);
  EXPECT_FALSE(IsKindOpen(kind));
  std::int32_t heading = 0;
  const std::vector<RecipeEntry> stored = ItemRecipe_Read(shelf_, &heading);
  // Recording leaves out the empty row at the end, so four rows in the window become three
  // records.
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_DOUBLE_EQ(stored[0].quantity, 2);
  EXPECT_EQ(stored[1].item, board_);
  EXPECT_DOUBLE_EQ(stored[1].quantity, 3);
  EXPECT_EQ(stored[2].item, bracket_);

  w = OpenRecipe(shelf_);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Entries().size(), 4u) << "the recipe read back with its empty row";
  // Clearing changes just the rows held by the window. The stored recipe is untouched until Record
  // is clicked, which the two rounds below show by closing first and recording second.
  w->ClearRecipe();
  Click(kRecipeCloseButton, kind);
  EXPECT_NE(ItemRecipe_FindHeading(shelf_), 0) << "clearing and closing keeps the recipe";
  w = OpenRecipe(shelf_);
  ASSERT_NE(w, nullptr);
  w->ClearRecipe();
  Click(kRecipeRecordButton, kind);
  EXPECT_EQ(ItemRecipe_FindHeading(shelf_), 0) << "clearing and recording removes it";
  EXPECT_EQ(GetRecordCount(kRecordTypeItemComponent), 0);
}

}  // namespace
}  // namespace ledgertest
