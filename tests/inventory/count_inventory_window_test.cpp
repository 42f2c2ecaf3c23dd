// Counting stock as a bookkeeper does: quantities typed into Count
// Inventory, the account chosen in the step after it, the adjustment
// recorded in Adjust Inventory; and the routines under them (counts kept
// per item and location, the lines they become, the accounts the step
// gives lines of items that never had a cost).
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "inventory/adjust_inventory_window.h"
#include "ledger/chart_fixture.h"
#include "inventory/count_adjustment_step_window.h"
#include "inventory/count_inventory_window.h"
#include "inventory/adjustment_recording.h"
#include "objects/display_names.h"
#include "inventory/inventory_count.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_selections.h"
#include "objects/report_print_order.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "win/controls.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

// Drives a stock count through headless windows. The fixture builds a chart of accounts, one
// location and three items, and records opening stock; most tests then type, tab and click, and
// read the outcome from window cells, the shown adjustment and the records, while two call the
// routines under the windows directly. The ids of alerts raised on the way collect in the one
// vector kept here, which SetUp empties. The window helpers act on the global CurrentWindow, so a
// window must be focused, and posted events settled, before its state is read.
std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
// Answers an alert at once with 1, so no test waits on a message; the noted id is what shows
// afterwards that something was refused.
std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return 1;
}

// Each test starts from 10 bolts worth 25.00, 4 nuts worth 2.00 and a third item never stocked.
// The average costs of 2.50 and 0.50, the row counts and the balances expected below all follow
// from these figures, so changing them here changes the expected values too.
class CountInventoryTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    // The headless state, window table, field links and record lists are reached through free
    // functions and do not belong to the fixture, so they are emptied here before classes are
    // registered and the frame is made.
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    FreeAllRecordLists();
    RegisterAdjustInventoryClass();
    RegisterCountInventoryClass();
    RegisterCountAdjustmentStepClass();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    // Today is set to two weeks after the opening stock of 1 March, so nothing depends on the day
    // the tests are run.
    TodayDayNumber = DayNumberOf(2025, 3, 15);
    // The accounts, the location and the items are made within one update, which has ended before
    // Stock records its adjustments against them.
    ASSERT_TRUE(BeginUpdate());
    asset_ = Make(0, 1300, false);
    emptyAsset_ = Make(0, 1310, false);
    equity_ = Make(2, 3100, false);
    shrinkage_ = Make(5, 6300, false);
    writeOff_ = Make(5, 6400, false);
    // Linked account 2 is where the last step of the count adjustment gets its account: the test
    // of an item without a cost ends on writeOff_ although nobody types it.
    SetCompanyLinkedAccount(2, writeOff_);
    NewRecord(kRecordTypeLocation, 1, &location_);
    bolt_ = MakeItem("B-1", asset_);
    nut_ = MakeItem("N-1", asset_);
    fresh_ = MakeItem("F-1", emptyAsset_);
    EndUpdate();
    // The two amounts give asset_ a balance of 27.00, the figure the recorded count is later
    // measured from. fresh_ gets no stock, which leaves emptyAsset_ at nothing.
    Stock(bolt_, 10, 25.0);
    Stock(nut_, 4, 2.0);
    CountSelection() = CountInventorySelection{};
    ClearAppEventQueues();
  }
  // The shown adjustment and the handed-off lines outlive the fixture, so they are emptied by hand
  // once the windows are closed; otherwise the next test could find lines it never counted.
  void TearDown() override {
    SetAlertResponder(nullptr);
    window_test::CloseKindWindows();
    ShownInventoryAdjustment() = InventoryAdjustment{};
    CountAdjustmentHandOff().clear();
    FreeAllRecordLists();
    ChartTest::TearDown();
  }
  // Makes an inventoried item and returns its id. Callers hold an update open around it. The
  // pointer from UseRecordAtLeast is used only up to ReleaseRecord, and the record is marked
  // changed before it is released.
  static std::int32_t MakeItem(const char* number, std::int32_t asset) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, asset);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    std::snprintf(reinterpret_cast<char*>(r + item::kName), item::kTextLength, "Part %s", number);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  // Takes stock in by recording a one-line adjustment against equity_, so the item, its location
  // and the ledger all get the figures. The quantity must not be zero, as the unit cost is the
  // amount divided by it: 25.00 / 10 gives 2.50.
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
    // An ASSERT leaves only this helper, not the SetUp that called it; the failure is still
    // reported for the test.
    ASSERT_EQ(ProgramFailureFlag, 0);
  }
  static double OnHand(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    const double value = r != nullptr ? GetField<double>(r, item::kOnHand) : 0;
    // Released only when the record was obtained; a missing item reads as 0 on hand.
    if (r != nullptr) ReleaseRecord(kRecordTypeItem, id);
    return value;
  }
  // Handling one event can post another, as when a button opens a window that then sets up its
  // first field. Three rounds of pumping and processing let such follow-ups finish before a test
  // looks.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  // Makes the window of a kind current. Helpers such as CurrentSlot and FindChildWindowById(id,
  // CurrentWindow) then refer to it, whichever window the last events left current.
  static void Focus(std::int32_t kind) { CurrentWindow = FindWindowSlot(kind); }
  // Opens the window through the posted command and not by constructing it, so its normal opening
  // path runs. The cast yields null when the controller is missing or of another class, hence the
  // ASSERT_NE in the tests.
  static CountInventoryWindow* OpenCount() {
    PostOpenWindowOfKind(kCountInventoryWindowKind);
    Settle();
    Focus(kCountInventoryWindowKind);
    return dynamic_cast<CountInventoryWindow*>(GetKindController(kCountInventoryWindowKind));
  }
  // Replaces the text of the field being edited and leaves it with Tab, after which the tests find
  // the entry taken up. The window is focused again at the end because settling the events may
  // have made another one current.
  static void TypeAndTab(std::int32_t kind, const std::string& text) {
    Focus(kind);
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      // Selecting from 0 to -1 takes in the whole text, so Backspace empties the field. Without
      // this the typed digits would join those already shown, and an empty string would leave the
      // old text standing.
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    Focus(kind);
  }
  // Presses a control by its id and settles what follows. The current window may be a different
  // one afterwards, or the clicked one may be gone, so callers focus again before reading.
  static void Click(std::int32_t kind, std::int32_t id) {
    Focus(kind);
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr);
    ClickControl(control);
    Settle();
  }
  static std::int32_t EditField(std::int32_t kind) {
    Focus(kind);
    const AppWindowSlot* slot = CurrentSlot();
    // 0 means that there is no current window, so a comparison with a real field id fails without
    // a crash.
    return slot != nullptr ? slot->editFieldId : 0;
  }
  // The row of the count list that shows an item.
  static std::int32_t RowOf(std::int32_t item) {
    const std::vector<ItemQuantityRow>& rows = CountQuantityTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Rows with a groupRow other than 0 are passed over, so a heading is never taken for the
      // item's own line. An item listed at several locations gives its first line, and one not
      // listed gives -1.
      if (rows[i].item == item && rows[i].groupRow == 0) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  static void CountRow(CountInventoryWindow* w, std::int32_t item, const std::string& quantity) {
    Focus(kCountInventoryWindowKind);
    // Editing must really have started on the row, or the text typed next would land in whichever
    // field was open before.
    ASSERT_TRUE(w->EditCount(RowOf(item)));
    TypeAndTab(kCountInventoryWindowKind, quantity);
  }
  static std::string Shown(CountInventoryWindow* w, std::int32_t item, std::int32_t column) {
    Focus(kCountInventoryWindowKind);
    // A cell is addressed by a single number worked out from the list's field 9, the number of
    // columns, the row and the column. The row is looked up on each call because regrouping moves
    // items to other rows.
    return w->ShownText(ListCellOfRow(9, kCountColumns, RowOf(item), column)).c_str();
  }

  // Asset account of the bolts and nuts, holding 27.00 after SetUp.
  std::int32_t asset_ = 0;
  // Asset account of fresh_ alone. Nothing is posted to it in SetUp, which is what brings on the
  // step for empty asset accounts.
  std::int32_t emptyAsset_ = 0;
  std::int32_t equity_ = 0;
  // The account typed into the step; it differs from writeOff_ so that a test can tell a chosen
  // account from a substituted one.
  std::int32_t shrinkage_ = 0;
  std::int32_t writeOff_ = 0;
  std::int32_t location_ = 0;
  std::int32_t bolt_ = 0;
  std::int32_t nut_ = 0;
  std::int32_t fresh_ = 0;
};

// The list is carried from case to case, so each row of the table starts from what the row above
// left and their order matters. All cases use location 1, so here the item alone tells entries
// apart.
TEST_F(CountInventoryTest, TypedCountsAreKeptPerItemAndLocationInTheOrderTyped) {
  struct Case {
    const char* what;
    std::int32_t item;
    double counted;
    double onHand;
    std::vector<std::pair<std::int32_t, double>> after;
  };
  const std::vector<Case> cases = {
      {"a count other than on hand is kept", 7, 5, 4, {{7, 5}}},
      {"a second item follows the first", 9, 1, 0, {{7, 5}, {9, 1}}},
      {"counting again changes the count in place", 7, 6, 4, {{7, 6}, {9, 1}}},
      {"typing the quantity on hand removes the count", 7, 4.0004, 4, {{9, 1}}},
      {"removing a count never counted changes nothing", 3, 2, 2, {{9, 1}}},
  };
  std::vector<CountedEntry> entries;
  for (const Case& c : cases) {
    // A count equal to the quantity on hand to 3 decimals is no count: 4.0004 against 4 differs by
    // 0.0004, which rounds to 0, so the entry of item 7 goes and only {9, 1} remains.
    CountInventory_SetCounted(&entries, c.item, 1, c.counted, c.onHand);
    std::vector<std::pair<std::int32_t, double>> got;
    for (const CountedEntry& e : entries) got.emplace_back(e.item, e.counted);
    EXPECT_EQ(got, c.after) << c.what;
  }
}

TEST_F(CountInventoryTest, CountsBecomeLinesAtAverageCostAndTheStepGivesAccounts) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t service = MakeItem("S-1", asset_);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, service, item::kSize);
  // The item is made as inventoried and then switched off, so that it differs from the others only
  // in this flag.
  PutField<std::int16_t>(r, item::kInventoried, 0);
  ReleaseRecord(kRecordTypeItem, service);
  EndUpdate();
  // 10 bolts at 2.50, 4 nuts at 0.50; nothing yet of the fresh item.
  const std::vector<CountedEntry> entries = {
      {bolt_, location_, 7.0004}, {service, location_, 3}, {nut_, location_, 5}, {fresh_, location_, 2}};
  // A quantity is counted minus on hand, rounded to 3 decimals, and the amount is that times the
  // average cost. Bolts: 7.0004 - 10 = -2.9996, rounded to -3, times 2.50 is -7.50. Nuts: 5 - 4 =
  // 1, times 0.50 is 0.50. The fresh item has no cost yet, so its 2 units come to 0.
  std::vector<AdjustmentLine> lines = CountInventory_BuildLines(entries, false);
  ASSERT_EQ(lines.size(), 4u) << "a line per count, in the order typed";
  EXPECT_EQ(lines[0].item, bolt_);
  EXPECT_DOUBLE_EQ(lines[0].quantity, -3.0) << "the difference to 3 decimals";
  EXPECT_DOUBLE_EQ(lines[0].unitCost, 2.5);
  EXPECT_DOUBLE_EQ(lines[0].amount, -7.5);
  EXPECT_EQ(lines[1].item, 0) << "an item that is not inventoried gives an empty line";
  EXPECT_DOUBLE_EQ(lines[2].quantity, 1.0);
  EXPECT_DOUBLE_EQ(lines[2].amount, 0.5);
  EXPECT_EQ(lines[3].item, fresh_);
  EXPECT_DOUBLE_EQ(lines[3].amount, 0.0);

  struct NeedsCost {
    std::int32_t item;
    bool needs;
  };
  // An item that is not inventoried, id 0 and an id made for no item here all answer true, the
  // same as an item without a cost. Callers therefore cannot take true to mean that there is an
  // item to work on.
  for (const NeedsCost& c : {NeedsCost{bolt_, false}, NeedsCost{nut_, false}, NeedsCost{fresh_, true},
                             NeedsCost{service, true}, NeedsCost{0, true}, NeedsCost{9999, true}}) {
    EXPECT_EQ(CountStep_ItemNeedsCost(c.item), c.needs) << c.item;
  }
  CountStep_GiveAccount(&lines, shrinkage_);
  ASSERT_TRUE(CountStep_AnyNeedsCost(lines));
  CountStep_GiveAssetAccounts(&lines);
  EXPECT_EQ(lines[0].account, shrinkage_) << "an item with a cost keeps the chosen account";
  EXPECT_EQ(lines[1].account, shrinkage_) << "an empty line has no item to take an asset account from";
  EXPECT_EQ(lines[3].account, emptyAsset_);
  EXPECT_TRUE(CountStep_AnyOnEmptyAccount(lines)) << "the fresh item's asset account holds nothing";
  CountStep_GiveEmptyAccountLines(&lines, writeOff_);
  EXPECT_EQ(lines[3].account, writeOff_);
  EXPECT_EQ(lines[0].account, shrinkage_);
}

TEST_F(CountInventoryTest, TwoCountsBecomeARecordedAdjustment) {
  CountInventoryWindow* w = OpenCount();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->RowCount(), 3) << "one row per inventoried item with one location";
  EXPECT_EQ(EditField(kCountInventoryWindowKind), ListCellOfRow(9, kCountColumns, 0, kCountColumnCounted))
      << "counting starts on the first row";
  EXPECT_EQ(Shown(w, bolt_, kCountColumnOnHand), "10");
  CountRow(w, bolt_, "8");
  EXPECT_EQ(Shown(w, bolt_, kCountColumnDifference), "-2");
  // The nuts are counted, uncounted by typing the 4 on hand, and counted again. The last count is
  // entered after the bolts, so the lines further down come as bolts, then nuts.
  CountRow(w, nut_, "7");
  CountRow(w, nut_, "4");
  EXPECT_EQ(Shown(w, nut_, kCountColumnCounted), "4") << "the quantity on hand removes the count";
  EXPECT_EQ(Shown(w, nut_, kCountColumnDifference), "0");
  CountRow(w, nut_, "6");
  ASSERT_EQ(w->Counted().size(), 2u);

  Click(kCountInventoryWindowKind, kCountAdjustButton);
  Focus(kCountStepWindowKind);
  auto* step = dynamic_cast<CountAdjustmentStepWindow*>(GetKindController(kCountStepWindowKind));
  ASSERT_NE(step, nullptr);
  ASSERT_TRUE(IsKindOpen(kCountStepWindowKind));
  EXPECT_TRUE(IsKindOpen(kCountInventoryWindowKind)) << "the count stays open meanwhile";
  EXPECT_EQ(EditField(kCountStepWindowKind), kCountStepNumberField);
  TypeAndTab(kCountStepWindowKind, Account_GetNumberText(shrinkage_, true).c_str());
  EXPECT_EQ(step->ChosenAccount(), shrinkage_);
  Click(kCountStepWindowKind, kCountStepContinueButton);
  Settle();

  EXPECT_FALSE(IsKindOpen(kCountStepWindowKind));
  EXPECT_FALSE(IsKindOpen(kCountInventoryWindowKind)) << "Adjust Inventory closes the count when it takes its lines";
  ASSERT_TRUE(IsKindOpen(kAdjustInventoryWindowKind));
  const InventoryAdjustment& shown = ShownInventoryAdjustment();
  ASSERT_EQ(shown.lines.size(), 2u);
  EXPECT_EQ(shown.memo, "Inventory count adjustment");
  EXPECT_EQ(shown.lines[0].item, bolt_);
  EXPECT_DOUBLE_EQ(shown.lines[0].quantity, -2.0);
  // 8 counted less 10 on hand is -2, at 2.50 each. The nuts' line is 6 - 4 = 2 at 0.50, which is
  // the 1.00 added in the balance check at the end.
  EXPECT_DOUBLE_EQ(shown.lines[0].amount, -5.0);
  EXPECT_EQ(shown.lines[1].account, shrinkage_);
  Click(kAdjustInventoryWindowKind, kAdjustRecordButton);
  // The condition in the message keeps an empty vector from being indexed; on failure the first
  // alert id is printed.
  EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? 0 : Alerts()[0]);
  EXPECT_DOUBLE_EQ(OnHand(bolt_), 8.0) << "a count leaves the item at the typed quantity";
  EXPECT_DOUBLE_EQ(OnHand(nut_), 6.0);
  EXPECT_DOUBLE_EQ(Field<double>(asset_, account::kBalance), 27.0 - 5.0 + 1.0);
}

// With accounts shown by name (the Preferences box's setting) the step
// waits in its name field and takes the account whose name is typed.
TEST_F(CountInventoryTest, WithAccountsShownByNameTheStepTakesATypedName) {
  NewAccount loss;
  loss.classification = 5;
  loss.number = 6500;
  loss.name = "Stock Losses";
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t losses = Account_CreateRecord(loss);
  EndUpdate();
  // Set before the windows open, so that the step already finds it when it picks the field to
  // start in.
  SetPreferenceValue(kPrefAccountsByName, 1);
  CountInventoryWindow* w = OpenCount();
  ASSERT_NE(w, nullptr);
  CountRow(w, bolt_, "9");
  Click(kCountInventoryWindowKind, kCountAdjustButton);
  auto* step = dynamic_cast<CountAdjustmentStepWindow*>(GetKindController(kCountStepWindowKind));
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(EditField(kCountStepWindowKind), kCountStepNameField);
  TypeAndTab(kCountStepWindowKind, "Stock Losses");
  EXPECT_EQ(step->ChosenAccount(), losses);
  Click(kCountStepWindowKind, kCountStepContinueButton);
  SetPreferenceValue(kPrefAccountsByName, 0);
  ASSERT_TRUE(IsKindOpen(kAdjustInventoryWindowKind));
  ASSERT_EQ(ShownInventoryAdjustment().lines.size(), 1u);
  EXPECT_EQ(ShownInventoryAdjustment().lines[0].account, losses);
}

TEST_F(CountInventoryTest, AnItemWithoutACostTakesTheStepsAndCancelKeepsTheCounts) {
  CountInventoryWindow* w = OpenCount();
  ASSERT_NE(w, nullptr);
  CountRow(w, fresh_, "3");
  Click(kCountInventoryWindowKind, kCountAdjustButton);
  Focus(kCountStepWindowKind);
  // Cancel on the first step closes the window and empties the hand-off, but the count window
  // keeps its entry, so the same count can be sent through the step again below.
  Click(kCountStepWindowKind, kCountStepCancelButton);
  EXPECT_FALSE(IsKindOpen(kCountStepWindowKind));
  EXPECT_TRUE(CountAdjustmentHandOff().empty()) << "Cancel drops the lines";
  ASSERT_EQ(w->Counted().size(), 1u) << "the count keeps its quantities";

  Click(kCountInventoryWindowKind, kCountAdjustButton);
  Focus(kCountStepWindowKind);
  // The controller is fetched anew, as the first step window was closed by Cancel.
  auto* step = dynamic_cast<CountAdjustmentStepWindow*>(GetKindController(kCountStepWindowKind));
  ASSERT_NE(step, nullptr);
  TypeAndTab(kCountStepWindowKind, Account_GetNumberText(shrinkage_, true).c_str());
  Click(kCountStepWindowKind, kCountStepContinueButton);
  EXPECT_EQ(step->Step(), 1) << "an item that never had a cost";
  Click(kCountStepWindowKind, kCountStepCancelButton);
  EXPECT_TRUE(IsKindOpen(kCountStepWindowKind)) << "Cancel does nothing after the first step";
  // Each Continue moves one step on: 0 to 1 for the missing cost, 1 to 2 for the empty asset
  // account, and from 2 to Adjust Inventory. The line therefore ends on writeOff_ and not on the
  // shrinkage_ typed at the start.
  Click(kCountStepWindowKind, kCountStepContinueButton);
  EXPECT_EQ(step->Step(), 2) << "its asset account holds nothing";
  Click(kCountStepWindowKind, kCountStepContinueButton);
  Settle();
  ASSERT_TRUE(IsKindOpen(kAdjustInventoryWindowKind));
  ASSERT_EQ(ShownInventoryAdjustment().lines.size(), 1u);
  EXPECT_EQ(ShownInventoryAdjustment().lines[0].account, writeOff_);
}

TEST_F(CountInventoryTest, NothingCountedIsRefusedAndClosesTheWindow) {
  ASSERT_NE(OpenCount(), nullptr);
  Click(kCountInventoryWindowKind, kCountAdjustButton);
  Settle();
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_FALSE(IsKindOpen(kCountInventoryWindowKind));
  EXPECT_FALSE(IsKindOpen(kCountStepWindowKind));
}

TEST_F(CountInventoryTest, SeveralLocationsListPairsUnderHeadingsAndRegroupingKeepsCounts) {
  std::int32_t second = 0;
  ASSERT_TRUE(BeginUpdate());
  // Made before the window opens, since the number of locations decides whether the list has
  // headings.
  NewRecord(kRecordTypeLocation, 1, &second);
  EndUpdate();
  CountInventoryWindow* w = OpenCount();
  ASSERT_NE(w, nullptr);
  // Bolts and nuts at the first location; the fresh item nowhere.
  ASSERT_EQ(w->RowCount(), 4) << "a heading and a line per item with stock";
  // Row 0 is a heading, which takes no count, so editing starts one row lower than in a list with
  // a single location.
  EXPECT_EQ(w->FirstCountedRow(), 1);
  EXPECT_EQ(EditField(kCountInventoryWindowKind), ListCellOfRow(9, kCountColumns, 1, kCountColumnCounted));
  CountRow(w, nut_, "3");
  w->GroupByLocation(true);
  EXPECT_EQ(w->RowCount(), 3) << "one location heading and its two lines";
  EXPECT_EQ(Shown(w, nut_, kCountColumnCounted), "3") << "the count follows the item and location";
  w->ToggleIncludeZero();
  // Two locations, each with a heading and three items, make 2 x (1 + 3) = 8 rows.
  EXPECT_EQ(w->RowCount(), 8) << "each location with every item";
  w->GroupByLocation(false);
  // A second toggle hides the zero rows again. Grouped by item this brings back the list of 4 rows
  // that the narrowing below starts from.
  w->ToggleIncludeZero();
  ASSERT_EQ(w->Counted().size(), 1u);

  // An item number typed into the items choice narrows the rows to it; an
  // empty choice lists every item again.
  Focus(kCountInventoryWindowKind);
  ASSERT_NE(w->BeginEditField(kCountItemsField), 0);
  TypeAndTab(kCountInventoryWindowKind, "N-1");
  EXPECT_EQ(CountSelection().items, std::vector<std::int32_t>{nut_});
  // One heading and the nuts' line at the location that stocks them.
  EXPECT_EQ(w->RowCount(), 2);
  ASSERT_NE(w->BeginEditField(kCountItemsField), 0);
  TypeAndTab(kCountInventoryWindowKind, "");
  EXPECT_TRUE(CountSelection().items.empty());
  EXPECT_EQ(w->RowCount(), 4);
}

// Print hands the report engine the count sheet of the chosen items with
// every item counted, and with several locations the item quantities by
// location of the chosen items or, grouped by location, of the chosen
// locations, with zero quantities as the window shows them.
TEST_F(CountInventoryTest, PrintHandsTheReportTheChosenItemsOrLocations) {
  // Static, so the runner's lambda can reach it without a capture. It is emptied first because it
  // keeps its contents if the test is run again in the same process.
  static std::vector<ReportPrintOrder> orders;
  orders.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  CountInventoryWindow* w = OpenCount();
  ASSERT_NE(w, nullptr);
  CountSelection().items = {nut_};
  EXPECT_EQ(w->OnPrint(), 1);
  // Adding a location changes which report is asked for. The windows are closed and reopened so
  // that the count is set up with two locations, and the selection is reset so that nut_ does not
  // carry over.
  std::int32_t second = 0;
  ASSERT_TRUE(BeginUpdate());
  NewRecord(kRecordTypeLocation, 1, &second);
  EndUpdate();
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  CountSelection() = CountInventorySelection{};
  w = OpenCount();
  ASSERT_NE(w, nullptr);
  CountSelection().items = {bolt_};
  EXPECT_EQ(w->OnPrint(), 1);
  w->GroupByLocation(true);
  w->ToggleIncludeZero();
  CountSelection().locations = {second};
  EXPECT_EQ(w->OnPrint(), 1);
  SetReportPrintRunner(nullptr);
  struct Want {
    std::int32_t report, list, zero, slot;
    std::vector<std::int32_t> chosen;
  };
  // One location gives report 61; two give report 140. The last order follows the regrouping: its
  // filter moves from slot 0 to slot 10 and holds only the location, not the bolts chosen for the
  // order before, and its zero flag follows the toggle.
  const Want want[] = {{61, 421, 1, 0, {nut_}}, {140, 469, 0, 0, {bolt_}}, {140, 469, 1, 10, {second}}};
  // The sizes must agree before the loop, which uses the same index in both.
  ASSERT_EQ(orders.size(), std::size(want));
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const ReportPrintOrder& o = orders[i];
    EXPECT_EQ(std::make_tuple(o.reportId, o.group, o.listNumber, o.includeZeroRows, o.filterSlot),
              std::make_tuple(want[i].report, 5, want[i].list, want[i].zero, want[i].slot))
        << i;
    EXPECT_EQ(o.filterRecords, want[i].chosen) << i;
  }
}

}  // namespace
}  // namespace ledgertest
