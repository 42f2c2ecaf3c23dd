// Moving items between locations: the moves kept while typing, the checks
// that refuse a recording (unbalanced, below zero, vanished location), the
// audit record of each item, a model of the quantities per location run
// over random moves, and the Move Items window driven as a person would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "ledger/chart_fixture.h"
#include "inventory/item_deletion.h"
#include "inventory/item_editing.h"
#include "inventory/move_items.h"
#include "inventory/move_items_window.h"
#include "inventory/adjustment_recording.h"
#include "objects/audit_log.h"
#include "objects/display_names.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/list_refresh.h"
#include "inventory/location_object.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "objects/window_messages.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/record_texts.h"
#include "win/controls.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/scrollbars.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/list_scrolling.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

// Alert ids in the order shown. The list is built on first use and handed out by reference, so the
// responder adds to the same list that tests read and clear.
std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
// The button every alert is answered with: 1 unless a test says otherwise.
std::int16_t& AlertAnswer() {
  static std::int16_t answer = 1;
  return answer;
}
std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return AlertAnswer();
}

// Fixture for the moves and their window. Each test starts with two locations, MAIN and BACK, and
// two items held wholly in MAIN: 10 of B-1 worth 25 and 4 of N-1 worth 2. Most expectations below
// are worked out from these quantities, so changing them here changes the tests.
class MoveItemsTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    FreeAllRecordLists();
    RegisterMoveItemsClass();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    AlertAnswer() = 1;
    SetAlertResponder(RecordAlert);
    // Today is fixed so that results do not depend on the clock. Stock dates its adjustments March
    // 1, two weeks before this day.
    TodayDayNumber = DayNumberOf(2025, 3, 15);
    // Accounts and items are made between BeginUpdate and EndUpdate, while NewLocation and Stock
    // are called with no update open. The order matters too: an item needs the asset account, and
    // Stock needs the item, the location and the equity account.
    ASSERT_TRUE(BeginUpdate());
    asset_ = Make(0, 1300, false);
    equity_ = Make(2, 3100, false);
    EndUpdate();
    main_ = NewLocation("MAIN");
    back_ = NewLocation("BACK");
    ASSERT_TRUE(BeginUpdate());
    bolt_ = MakeItem("B-1");
    nut_ = MakeItem("N-1");
    EndUpdate();
    Stock(bolt_, main_, 10, 25.0);
    Stock(nut_, main_, 4, 2.0);
    // Negative stock is refused unless a test turns it on, so the outcome does not depend on what
    // the preference held before.
    SetPreferenceFlag(kPrefNegativeStock, 0);
    ClearAppEventQueues();
    // Drops the lists filled while the records were made, so that a window opened by the test
    // builds its lists from the finished data.
    FreeAllRecordLists();
  }
  void TearDown() override {
    // With the responder gone, closing a window that still has unrecorded moves adds nothing to
    // Alerts. The windows close before the record lists are freed, and both before the base
    // fixture is torn down.
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    window_test::CloseKindWindows();
    FreeAllRecordLists();
    ChartTest::TearDown();
  }
  static std::int32_t NewLocation(const char* code) {
    LocationObject location;
    LocationObject_Construct(location, 0);
    EXPECT_TRUE(LocationObject_CreateWithCode(location, code)) << code;
    return location.id;
  }
  // Writes the item's fields directly into its record and so needs an open update. The record is
  // marked as changed while it is still held and released last. The inventoried flag has to be 1,
  // since an item without it cannot be moved. Number B-1 gets the name Part B-1.
  std::int32_t MakeItem(const char* number) const {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, asset_);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    std::snprintf(reinterpret_cast<char*>(r + item::kName), item::kTextLength, "Part %s", number);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  // Puts stock in place through a recorded adjustment, so the item's total, its value and the
  // quantity at the location agree from the start. The quantity must not be 0 because the unit
  // cost is divided out of it: 25 for 10 gives 2.5. A failed recording shows in
  // ProgramFailureFlag.
  void Stock(std::int32_t item, std::int32_t location, double quantity, double amount) const {
    InventoryAdjustment a;
    a.date = DayNumberOf(2025, 3, 1);
    AdjustmentLine line;
    line.item = item;
    line.location = location;
    line.quantity = quantity;
    line.amount = amount;
    line.unitCost = amount / quantity;
    line.account = equity_;
    a.lines.push_back(line);
    AdjustInventory_Record(&a);
    ASSERT_EQ(ProgramFailureFlag, 0);
  }
  // Copies one field out of an item's record before releasing it, since the pointer must not be
  // used afterwards. An item that does not exist gives a zero value, and nothing is released for
  // it.
  template <typename T>
  static T ItemField(std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    const T value = r != nullptr ? GetField<T>(r, offset) : T{};
    if (r != nullptr) ReleaseRecord(kRecordTypeItem, id);
    return value;
  }
  static double At(std::int32_t item, std::int32_t location) { return GetItemOnHandAtLocation(item, location); }
  // The audit records of item moves: (item, text).
  static std::vector<std::pair<std::int32_t, std::string>> MoveAudits() {
    std::vector<std::pair<std::int32_t, std::string>> found;
    // Record ids can have gaps, so ids are tried upwards from 1 until as many records were found
    // as the file counts. The limit of 10000 ends the search if the count is never reached.
    for (std::int32_t id = 1, seen = 0; seen < GetRecordCount(kRecordTypeAudit) && id < 10000; ++id) {
      const std::uint8_t* r = UseRecord(kRecordTypeAudit, id);
      if (r == nullptr) continue;
      ++seen;
      const auto text = GetField<std::int32_t>(r, kAuditTextRecordOffset);
      const auto item = GetField<std::int32_t>(r, kMoveAuditItemOffset);
      // Both numbers are copied out before the release; the text itself is a separate record,
      // looked up by the id just read.
      ReleaseRecord(kRecordTypeAudit, id);
      found.emplace_back(item, GetType39Text(1, text).c_str());
    }
    return found;
  }
  // Three rounds, since an event handled in one round can post work for the next, as when an
  // opened window starts editing its first cell.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  // Makes the Move Items window current. The helpers and the window's own methods work on
  // CurrentWindow, which other windows may have taken while messages were handled. With no such
  // window open it becomes negative, which Open relies on.
  static void Focus() { CurrentWindow = FindWindowSlot(kMoveItemsKind); }
  static MoveItemsWindow* Open() {
    PostOpenWindowOfKind(kMoveItemsKind);
    Settle();
    Focus();
    return CurrentWindow < 0 ? nullptr : dynamic_cast<MoveItemsWindow*>(GetKindController(kMoveItemsKind));
  }
  // Types into whichever cell is being edited, so a test picks the cell first with EditCell or by
  // the Tab before. The old text is selected and deleted, otherwise the typed digits would join
  // it. The Tab stores the quantity and moves the editing on.
  static void TypeAndTab(const std::string& text) {
    Focus();
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    Focus();
  }
  static void ClickRecord() {
    Focus();
    win::HWND control = FindChildWindowById(MoveItemsWindow::kRecordButton, CurrentWindow);
    ASSERT_NE(control, nullptr);
    ClickControl(control);
    Settle();
  }

  std::int32_t asset_ = 0;
  std::int32_t equity_ = 0;
  std::int32_t main_ = 0;
  std::int32_t back_ = 0;
  std::int32_t bolt_ = 0;
  std::int32_t nut_ = 0;
};

TEST_F(MoveItemsTest, TypedQuantitiesBecomeMovesAgainstWhatIsOnHand) {
  // What is typed is the new quantity at a location, not the number of units to move. To place is
  // the on-hand total less the new total: 5 typed for MAIN gives 10 - 5 = 5, and 3 typed for BACK
  // alone gives 0 - 3 = -3.
  struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, double>> typed;  // location index (0 main, 1 back), quantity
    std::size_t moves;
    double toPlace;
  };
  const Case cases[] = {
      {"typing what is on hand makes no move", {{0, 10}}, 0, 0},
      {"5 out of main, not placed", {{0, 5}}, 1, 5},
      {"5 out, then 5 placed", {{0, 5}, {1, 5}}, 2, 0},
      {"typing the on-hand quantity back removes the move", {{0, 5}, {1, 5}, {0, 10}}, 1, -5},
      {"a retyped cell keeps one move", {{1, 2}, {1, 3}}, 1, -3},
      {"thousandths are kept, beyond them rounded", {{0, 9.9996}, {1, 0.0004}}, 0, 0},
  };
  for (const Case& c : cases) {
    PendingMoves moves;
    // The order of typing matters. With 5, 5 and then 10 for MAIN, the last entry equals what is
    // on hand and removes MAIN's move; BACK's stays, leaving one move and -5 to place. 9.9996 and
    // 0.0004 round to 10 and 0 and make no moves.
    for (const auto& [index, quantity] : c.typed) moves.SetNewQuantity(bolt_, index == 0 ? main_ : back_, quantity);
    EXPECT_EQ(moves.Entries().size(), c.moves) << c.what;
    EXPECT_DOUBLE_EQ(moves.ToPlace(bolt_), c.toPlace) << c.what;
    EXPECT_EQ(moves.HasMoves(bolt_), c.moves > 0) << c.what;
    EXPECT_FALSE(moves.HasMoves(nut_)) << c.what;
  }
  PendingMoves moves;
  moves.SetNewQuantity(bolt_, main_, 7.5);
  EXPECT_DOUBLE_EQ(moves.NewQuantity(bolt_, main_), 7.5);
  // A location with no move reports what it has on hand, which is 0 for BACK.
  EXPECT_DOUBLE_EQ(moves.NewQuantity(bolt_, back_), 0);
  EXPECT_DOUBLE_EQ(moves.ToPlace(bolt_), 2.5);
}

TEST_F(MoveItemsTest, RefusalsRecordNothingAndNameTheirReason) {
  struct Case {
    const char* what;
    double bolt_main, bolt_back;
    bool negativeAllowed;
    bool outOfBalance, negative;
    std::size_t moves;
  };
  // Each case breaks one rule. 5 and 0 add up to 5 against 10 on hand, and the 0 for BACK is no
  // move since BACK holds nothing. -2 and 12 add up to 10, so they balance, but they take MAIN
  // below zero.
  const Case cases[] = {
      {"5 out of main without placing them", 5, 0, false, true, false, 1},
      {"12 out of a location holding 10", -2, 12, false, false, true, 2},
  };
  for (const Case& c : cases) {
    SetPreferenceFlag(kPrefNegativeStock, c.negativeAllowed ? 1 : 0);
    PendingMoves moves;
    moves.SetNewQuantity(bolt_, main_, c.bolt_main);
    moves.SetNewQuantity(bolt_, back_, c.bolt_back);
    MoveCheckResult result;
    EXPECT_FALSE(moves.Record(&result)) << c.what;
    EXPECT_EQ(result.outOfBalance, c.outOfBalance) << c.what;
    EXPECT_EQ(result.negativeQuantity, c.negative) << c.what;
    // The negative case also names the item and the location that would fall below zero: MAIN and
    // not BACK, which only receives.
    if (c.negative) {
      EXPECT_EQ(result.item, bolt_);
      EXPECT_EQ(result.location, main_);
    }
    EXPECT_EQ(moves.Entries().size(), c.moves) << "a refused recording keeps the moves: " << c.what;
    EXPECT_DOUBLE_EQ(At(bolt_, main_), 10) << c.what;
    EXPECT_DOUBLE_EQ(At(bolt_, back_), 0) << c.what;
    EXPECT_TRUE(MoveAudits().empty()) << c.what;
    // Emptied after Record, so the count covers just the alert that MoveItems_ReportFailure shows
    // for this result.
    Alerts().clear();
    MoveItems_ReportFailure(result, 4);
    EXPECT_EQ(Alerts().size(), 1u) << c.what;
  }

  // Negative stock allowed: the same move is recorded and main goes below 0.
  SetPreferenceFlag(kPrefNegativeStock, 1);
  PendingMoves moves;
  moves.SetNewQuantity(bolt_, main_, -2);
  moves.SetNewQuantity(bolt_, back_, 12);
  MoveCheckResult result;
  EXPECT_TRUE(moves.Record(&result));
  EXPECT_DOUBLE_EQ(At(bolt_, main_), -2);
  EXPECT_DOUBLE_EQ(At(bolt_, back_), 12);
}

TEST_F(MoveItemsTest, AVanishedLocationOrItemIsFoundBeforeAnythingIsWritten) {
  // 8 and 2 balance against the 10 on hand, so the deleted location is the one reason left to
  // refuse them. VAN can be deleted because the moves are still pending and it holds no stock yet.
  const std::int32_t van = NewLocation("VAN");
  PendingMoves moves;
  moves.SetNewQuantity(bolt_, main_, 8);
  moves.SetNewQuantity(bolt_, van, 2);
  LocationObject location;
  LocationObject_Construct(location, van);
  ASSERT_TRUE(LocationObject_DeleteLocation(location));
  MoveCheckResult result;
  EXPECT_FALSE(moves.Record(&result));
  EXPECT_TRUE(result.missingLocation);
  EXPECT_EQ(result.location, van);
  // MAIN's move was typed first and its location still exists. Its quantity is unchanged, so the
  // check covers all the moves before the first one is written.
  EXPECT_DOUBLE_EQ(At(bolt_, main_), 10);

  PendingMoves other;
  // Again balanced, 1 + 3 = 4, so the refusal can come only from the inventoried flag, which is
  // cleared in the record after the moves were typed.
  other.SetNewQuantity(nut_, main_, 1);
  other.SetNewQuantity(nut_, back_, 3);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, nut_, item::kSize);
  PutField<std::int16_t>(r, item::kInventoried, 0);
  ReleaseRecord(kRecordTypeItem, nut_);
  EndUpdate();
  EXPECT_FALSE(other.Record(&result));
  EXPECT_TRUE(result.missingItem) << "an item no longer inventoried cannot be moved";
  EXPECT_DOUBLE_EQ(At(nut_, main_), 4);
}

TEST_F(MoveItemsTest, EachItemMovedWritesOneAuditRecordOfItsMovesInTheOrderTyped) {
  // The moves of the two items are typed in turns to show how they are grouped: one audit record
  // for each item, items in the order first typed, and within a record the moves in the order
  // typed. Hence the nut's text starts with the units going into BACK.
  PendingMoves moves;
  moves.SetNewQuantity(bolt_, main_, 8);
  moves.SetNewQuantity(nut_, back_, 1.5);
  moves.SetNewQuantity(bolt_, back_, 2);
  moves.SetNewQuantity(nut_, main_, 2.5);
  // Taken before recording, because the adjustments made in SetUp have already given the item its
  // value and may have written journal records.
  const double boltValue = ItemField<double>(bolt_, item::kValue);
  const std::int32_t journal = GetRecordCount(kRecordTypeJournal);
  MoveCheckResult result;
  ASSERT_TRUE(moves.Record(&result));
  EXPECT_TRUE(moves.Empty());
  EXPECT_DOUBLE_EQ(At(bolt_, main_), 8);
  EXPECT_DOUBLE_EQ(At(bolt_, back_), 2);
  EXPECT_DOUBLE_EQ(At(nut_, main_), 2.5);
  EXPECT_DOUBLE_EQ(At(nut_, back_), 1.5);
  EXPECT_DOUBLE_EQ(ItemField<double>(bolt_, item::kOnHand), 10) << "moves never change an item's total";
  EXPECT_DOUBLE_EQ(ItemField<double>(bolt_, item::kValue), boltValue);
  EXPECT_EQ(GetRecordCount(kRecordTypeJournal), journal) << "moves post nothing";
  const auto audits = MoveAudits();
  ASSERT_EQ(audits.size(), 2u);
  EXPECT_EQ(audits[0].first, bolt_);
  // The text gives the difference and not the quantity typed: 10 - 8 = 2 out of MAIN. Each move
  // ends with a semicolon and a space, the last one included.
  EXPECT_EQ(audits[0].second, "2 out of MAIN; 2 into BACK; ");
  EXPECT_EQ(audits[1].first, nut_);
  EXPECT_EQ(audits[1].second, "1.5 into BACK; 1.5 out of MAIN; ");

  // Moving everything back out of a location leaves no record there.
  PendingMoves back;
  back.SetNewQuantity(bolt_, back_, 0);
  back.SetNewQuantity(bolt_, main_, 10);
  ASSERT_TRUE(back.Record(&result));
  // A quantity of 0 is kept as no record at all, so looking for one finds id 0.
  EXPECT_EQ(FindItemLocationRecord(bolt_, back_), 0);
}

// A model of on hand per (item, location), kept apart from the program:
// random batches of moves, some unbalanced or below zero, are typed and
// recorded, and now and then a location or an item is deleted (refused
// while it holds stock or has entries); after each step the file must
// match the model, and no item's total, value or journal changes.
TEST_F(MoveItemsTest, RandomMovesAndDeletionsKeepEveryLocationEqualToAModel) {
  // MAIN comes first here and is the primary location, which cannot be deleted. S-1 is made
  // without stock or entries, so it is the one item that can go.
  std::vector<std::int32_t> locations{main_, back_, NewLocation("VAN"), NewLocation("SHED"), NewLocation("TRUCK")};
  const std::vector<std::int32_t> items{bolt_, nut_};
  ASSERT_TRUE(BeginUpdate());
  std::vector<std::int32_t> deletable{bolt_, nut_, MakeItem("S-1")};
  EndUpdate();
  // Whole thousandths, so the model adds and compares exactly where doubles would drift; 10 units
  // are 10000. A pair that was never stored reads as 0, which means no stock there.
  std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> model;  // thousandths
  model[{bolt_, main_}] = 10000;
  model[{nut_, main_}] = 4000;
  const std::int32_t journal = GetRecordCount(kRecordTypeJournal);
  // Expected audit records are kept in two parts: those not written by moves, and writtenItems,
  // which grows by one for each item in a recorded batch.
  std::int32_t audits = GetRecordCount(kRecordTypeAudit);
  std::int32_t writtenItems = 0;
  int locationsDeleted = 0, itemsDeleted = 0;
  // A fixed seed makes the run repeat the same steps, so a step number in a failure message can be
  // found again.
  std::mt19937 random(20261215);
  for (int step = 0; step < 80; ++step) {
    // About one step in five tries a deletion and the others type moves. A location is tried only
    // while more than two are left, so at least two remain to move between.
    if (random() % 5 == 0) {
      if (random() % 2 == 0 && locations.size() > 2) {
        // Only a location with no stock and no entries goes.
        const std::size_t pick = random() % locations.size();
        const std::int32_t location = locations[pick];
        bool empty = true;
        for (const std::int32_t item : items) empty = empty && model[{item, location}] == 0;
        LocationObject object;
        LocationObject_Construct(object, location);
        // The primary location is refused even when it is empty. Any other location may go once
        // the model shows no stock there, even if moves passed through it earlier.
        const bool allowed = location != main_ && empty;
        EXPECT_EQ(LocationObject_DeleteLocation(object), allowed) << "step " << step;
        if (allowed) {
          locations.erase(locations.begin() + static_cast<std::ptrdiff_t>(pick));
          ++locationsDeleted;
        }
      } else {
        // Items with entries stay; the spare item goes.
        const std::size_t pick = random() % deletable.size();
        const std::int32_t item = deletable[pick];
        const bool allowed = item != bolt_ && item != nut_;
        // The delete command works on the item held in this shared state. The failure flag is
        // cleared before and after it, so a refusal does not reach the next step.
        ItemState().item = item;
        ProgramFailureFlag = 0;
        EXPECT_EQ(ItemInformation_DeleteCommand(), allowed) << "step " << step;
        ProgramFailureFlag = 0;
        if (allowed) {
          deletable.erase(deletable.begin() + static_cast<std::ptrdiff_t>(pick));
          ++itemsDeleted;
        }
      }
      // A deletion may write audit records of its own, so the part not due to moves is counted
      // afresh. With 5 records in the file and 3 written by moves, it becomes 2.
      audits = GetRecordCount(kRecordTypeAudit) - writtenItems;
    } else {
      PendingMoves moves;
      auto expected = model;
      std::vector<std::int32_t> changedItems;
      for (const std::int32_t item : items) {
        if (random() % 3 == 0) continue;
        // Take some thousandths from one location and spread them elsewhere.
        const std::int32_t from = locations[random() % locations.size()];
        std::int32_t to = locations[random() % locations.size()];
        if (to == from) continue;
        // From 1 to 6000 thousandths, that is 0.001 to 6 units. Amounts larger than a location
        // holds do come up, and such batches must be refused.
        const std::int64_t amount = static_cast<std::int64_t>(random() % 6000) + 1;
        expected[{item, from}] -= amount;
        expected[{item, to}] += amount;
        const bool unbalanced = random() % 8 == 0;
        // About one batch entry in eight places a thousandth less than was taken, the smallest
        // imbalance the quantities can express.
        if (unbalanced) expected[{item, to}] -= 1;
        moves.SetNewQuantity(item, from, expected[{item, from}] / 1000.0);
        moves.SetNewQuantity(item, to, expected[{item, to}] / 1000.0);
        changedItems.push_back(item);
      }
      // Works out from the model alone whether the batch should be accepted. Each item must keep
      // its own total, so a surplus of one cannot cover a shortage of another, and a quantity
      // below zero counts only where this batch changed it.
      bool balanced = true;
      bool negative = false;
      for (const std::int32_t item : items) {
        std::int64_t before = 0, after = 0;
        for (const std::int32_t location : locations) {
          before += model[{item, location}];
          after += expected[{item, location}];
          negative = negative || (expected[{item, location}] < 0 && expected[{item, location}] != model[{item, location}]);
        }
        balanced = balanced && before == after;
      }
      MoveCheckResult result;
      const bool recorded = moves.Record(&result);
      // When every item was skipped there are no moves; nothing is unbalanced or negative, so
      // recording the empty batch is expected to succeed and write nothing.
      EXPECT_EQ(recorded, balanced && !negative) << "step " << step;
      if (recorded) {
        // The model takes the new quantities only after a recording that succeeded. After a
        // refusal it keeps the old ones, and the checks below then show that nothing was written.
        model = expected;
        writtenItems += static_cast<std::int32_t>(changedItems.size());
      }
    }
    // Run after deletions and refusals as well as after recordings. The sum covers just the
    // locations still there, so stock lost with a deleted location would show as a difference from
    // the item's total.
    for (const std::int32_t item : items) {
      double sum = 0;
      for (const std::int32_t location : locations) {
        const std::int64_t held = model[std::make_pair(item, location)];
        EXPECT_DOUBLE_EQ(At(item, location), held / 1000.0) << "step " << step;
        if (held == 0) {
          EXPECT_EQ(FindItemLocationRecord(item, location), 0) << "step " << step;
        }
        sum += At(item, location);
      }
      // Adding quantities as doubles can leave tiny remainders, so the sum is rounded to the three
      // decimals that quantities keep.
      EXPECT_DOUBLE_EQ(RoundToDecimals(3, sum), ItemField<double>(item, item::kOnHand)) << "step " << step;
    }
    EXPECT_DOUBLE_EQ(ItemField<double>(bolt_, item::kOnHand), 10);
    EXPECT_DOUBLE_EQ(ItemField<double>(nut_, item::kOnHand), 4);
    EXPECT_EQ(GetRecordCount(kRecordTypeJournal), journal) << "step " << step;
    EXPECT_EQ(GetRecordCount(kRecordTypeAudit), audits + writtenItems) << "one audit record per item moved, step " << step;
    // Stops at the first step that fails, since the file and the model would differ in all the
    // steps after it.
    if (HasFailure()) return;
  }
  // Ensures that the seed really led to both kinds of deletion. Without this the run could pass
  // with each attempt refused. The item count is exactly 1 because only S-1 can go.
  EXPECT_GE(locationsDeleted, 1) << "the run deletes a location";
  EXPECT_EQ(itemsDeleted, 1) << "and the spare item";
}

// --- The window ---------------------------------------------------------------------------------

TEST_F(MoveItemsTest, TheWindowMovesUnitsTypedIntoItsLocationCells) {
  MoveItemsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CurrentItem(), bolt_) << "editing starts on the first item's first location";
  EXPECT_EQ(w->CurrentLocation(), back_) << "locations come in code order";
  const std::int32_t boltRow = 0;
  // Gives the field id of a grid cell from its row and column. Columns here include those for the
  // item and its totals, so MAIN, the second location, is column 3.
  auto cell = [](std::int32_t row, std::int32_t column) {
    return ListCellOfRow(9, MoveItemsWindow::kColumns, row, column);
  };
  EXPECT_STREQ(w->ShownText(cell(boltRow, MoveItemsWindow::kItemColumn)).c_str(), "B-1");
  EXPECT_STREQ(w->ShownText(cell(boltRow, MoveItemsWindow::kOnHandColumn)).c_str(), "10");
  EXPECT_STREQ(w->ShownText(MoveItemsWindow::kFirstHeaderField).c_str(), "BACK");
  EXPECT_STREQ(w->ShownText(MoveItemsWindow::kFirstHeaderField + 1).c_str(), "MAIN");
  EXPECT_STREQ(w->ShownText(cell(boltRow, 3)).c_str(), "10");

  TypeAndTab("5");  // BACK, then Tab to MAIN
  EXPECT_EQ(w->CurrentLocation(), main_);
  EXPECT_STREQ(w->ShownText(cell(boltRow, MoveItemsWindow::kToPlaceColumn)).c_str(), "-5");
  // BACK has 5 more and MAIN is untouched, so the batch is out of balance by 5. The refusal shows
  // one alert, and the moves stay for the entry that follows.
  ClickRecord();
  EXPECT_EQ(Alerts().size(), 1u) << "five units placed but not taken from anywhere";
  EXPECT_DOUBLE_EQ(At(bolt_, back_), 0);

  // EditCell counts locations and not grid columns: 1 is MAIN, the second in code order.
  ASSERT_TRUE(w->EditCell(boltRow, 1));
  TypeAndTab("5");
  // Moves that balance show 0, while an item without moves shows an empty cell, as it does after
  // the recording below.
  EXPECT_STREQ(w->ShownText(cell(boltRow, MoveItemsWindow::kToPlaceColumn)).c_str(), "0");
  ClickRecord();
  // Still the one alert from the refused attempt, so this recording raised none.
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_DOUBLE_EQ(At(bolt_, back_), 5);
  EXPECT_DOUBLE_EQ(At(bolt_, main_), 5);
  EXPECT_TRUE(w->Moves().Empty());
  EXPECT_STREQ(w->ShownText(cell(boltRow, MoveItemsWindow::kToPlaceColumn)).c_str(), "");

  // The go-to field finds an item by the start of its number.
  ASSERT_TRUE(w->GoToItem("N"));
  EXPECT_EQ(w->CurrentItem(), nut_);
  window_test::PumpAsMainLoop();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kMoveItemsKind)].hwnd,
                                           window_test::PicturePath("move_items.png").c_str()));
}

// The units left to place are drawn in red on the window's background;
// only the row mark is highlighted.
TEST_F(MoveItemsTest, TheUnitsLeftToPlaceAreNotHighlightedOnTheCurrentRow) {
  MoveItemsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // 5 typed for BACK leaves -5 to place on the first row, while the second row has no moves and
  // shows nothing there.
  TypeAndTab("5");
  ASSERT_EQ(w->CurrentItem(), bolt_);
  const std::int32_t n = FindWindowSlot(kMoveItemsKind);
  const AppWindowSlot& slot = AppWindows[n];
  // Asks for the whole window to be redrawn, background included, and lets the messages run, so
  // that the pixels read below show the present state.
  win::InvalidateRect(slot.hwnd, nullptr, 1);
  window_test::PumpAsMainLoop();
  const std::int32_t lastHeader = FindFieldIndexById(MoveItemsWindow::kFirstHeaderField + 1, n);
  const std::int32_t toPlace =
      FindFieldIndexById(ListCellOfRow(9, MoveItemsWindow::kColumns, 0, MoveItemsWindow::kToPlaceColumn), n);
  ASSERT_GE(lastHeader, 0);
  ASSERT_GE(toPlace, 0);
  const gdi::RECT cell = slot.fields[toPlace].rect;
  // Just right of the last location in use, where the blank part of the row begins. The same x is
  // read on the current row and on the row below.
  const int left = slot.fields[lastHeader].rect.right + 2;
  const int y = (cell.top + cell.bottom) / 2;
  const auto pixel = [&slot](int x, int at) { return win::headless::GetWindowPixel(slot.hwnd, {x, at}); };
  const std::int32_t below = FindFieldIndexById(ListCellOfRow(9, MoveItemsWindow::kColumns, 1, MoveItemsWindow::kToPlaceColumn), n);
  ASSERT_GE(below, 0);
  const int yBelow = (slot.fields[below].rect.top + slot.fields[below].rect.bottom) / 2;
  // Compares the two rows with each other rather than with a fixed colour, so the test holds
  // whatever the window's background is. A highlight on the current row would make them differ.
  EXPECT_EQ(pixel(left + 2, y), pixel(left + 2, yBelow)) << "the cell's left end, as blank as the row below";
}

// With two locations the red units left to place are still drawn under
// their heading, right of where the twelfth location would be, not in the
// first empty location column.
TEST_F(MoveItemsTest, TheUnitsLeftToPlaceStayUnderTheirHeadingWithFewLocations) {
  MoveItemsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("5");
  ASSERT_EQ(w->CurrentItem(), bolt_);
  const std::int32_t n = FindWindowSlot(kMoveItemsKind);
  const AppWindowSlot& slot = AppWindows[n];
  win::InvalidateRect(slot.hwnd, nullptr, 1);
  window_test::PumpAsMainLoop();
  const auto rectOf = [n](std::int32_t field) { return AppWindows[n].fields[FindFieldIndexById(field, n)].rect; };
  const gdi::RECT lastLocation = rectOf(MoveItemsWindow::kFirstHeaderField + 1);
  // The header field of the twelfth column exists even though only two locations are there to fill
  // it, so its right edge can serve as the limit.
  const gdi::RECT twelfth = rectOf(MoveItemsWindow::kFirstHeaderField + MoveItemsWindow::kVisibleLocations - 1);
  const gdi::RECT toPlace = rectOf(ListCellOfRow(9, MoveItemsWindow::kColumns, 0, MoveItemsWindow::kToPlaceColumn));
  int leftmostRed = -1;
  // Goes from left to right over the height of the first row and stops after the first column with
  // a red pixel. It starts right of MAIN's column, so units drawn in an empty location column
  // would be met first.
  for (int x = lastLocation.right; x < toPlace.right && leftmostRed < 0; ++x) {
    for (int at = toPlace.top; at < toPlace.bottom; ++at) {
      const win::DWORD p = win::headless::GetWindowPixel(slot.hwnd, {x, at});
      // Red means above 160 in bits 16 to 23 with the two lower bytes below 96. 0xFF0000 counts,
      // while a grey such as 0x808080 does not.
      if ((p >> 16 & 0xFF) > 160 && (p >> 8 & 0xFF) < 96 && (p & 0xFF) < 96) leftmostRed = x;
    }
  }
  ASSERT_GE(leftmostRed, 0) << "the units left to place are drawn";
  EXPECT_GT(leftmostRed, twelfth.right) << "under the heading, not in the first empty location column";
}

// Closing with moves typed and not yet recorded asks first, as the entry
// windows do: Cancel keeps the window and its moves, Close drops them;
// with nothing typed the window closes unasked.
TEST_F(MoveItemsTest, ClosingWithUnrecordedMovesAsksFirst) {
  // Asks the window to close as its close box would, starting with an empty alert list so that
  // each call's questions are counted alone.
  const auto close = [] {
    Alerts().clear();
    ProgramFailureFlag = 0;
    CloseAppWindow(AppWindows[FindWindowSlot(kMoveItemsKind)].hwnd);
    Settle();
  };
  MoveItemsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("5");
  ASSERT_EQ(w->Moves().Entries().size(), 1u);
  // 2 is the Cancel button of the question. The window object survives the refused close, which is
  // why its moves can still be read afterwards.
  AlertAnswer() = 2;
  close();
  EXPECT_EQ(Alerts(), std::vector<std::int16_t>{kWindowConfirmAlert});
  ASSERT_GE(FindWindowSlot(kMoveItemsKind), 0) << "cancelled: the window stays";
  EXPECT_EQ(w->Moves().Entries().size(), 1u) << "with its move";
  AlertAnswer() = 1;
  close();
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_LT(FindWindowSlot(kMoveItemsKind), 0);
  EXPECT_DOUBLE_EQ(At(bolt_, main_), 10) << "nothing was recorded";

  // A newly opened window starts without moves, so the moves dropped at the last close do not come
  // back and there is nothing to ask about.
  ASSERT_NE(Open(), nullptr);
  close();
  EXPECT_TRUE(Alerts().empty()) << "nothing typed: no question";
  EXPECT_LT(FindWindowSlot(kMoveItemsKind), 0);
}

// Print asks first while moves are not recorded: cancelled, nothing is
// printed and the moves stay; agreed, they are recorded and the item
// location quantities report is printed.
TEST_F(MoveItemsTest, PrintRecordsPendingMovesFirstWhenAskedTo) {
  // Static, so that the runner, which captures nothing, can add to it; emptied here because it
  // outlives the test.
  static std::vector<ReportPrintOrder> orders;
  orders.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  MoveItemsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("5");  // five of the bolts to BACK, taken from MAIN
  ASSERT_TRUE(w->EditCell(0, 1));
  TypeAndTab("5");
  ASSERT_FALSE(w->Moves().Entries().empty());
  Alerts().clear();
  AlertAnswer() = 2;
  // OnPrint returns 1 whether or not something was printed, so the outcome is read from the
  // alerts, the orders and the moves.
  EXPECT_EQ(w->OnPrint(), 1);
  EXPECT_EQ(Alerts(), std::vector<std::int16_t>{9637});
  EXPECT_TRUE(orders.empty()) << "cancelled: nothing printed";
  EXPECT_FALSE(w->Moves().Entries().empty()) << "and the moves stay";
  Focus();
  AlertAnswer() = 1;
  EXPECT_EQ(w->OnPrint(), 1);
  EXPECT_TRUE(w->Moves().Entries().empty()) << "recorded first";
  EXPECT_DOUBLE_EQ(At(bolt_, back_), 5);
  Alerts().clear();
  Focus();
  EXPECT_EQ(w->OnPrint(), 1);
  EXPECT_TRUE(Alerts().empty()) << "nothing pending: no question";
  SetReportPrintRunner(nullptr);
  // One order from the print that was agreed to and one from the print with nothing pending; the
  // cancelled one left none. Both must ask for the same report.
  ASSERT_EQ(orders.size(), 2u);
  for (const ReportPrintOrder& o : orders) {
    EXPECT_EQ(std::make_tuple(o.reportId, o.group, o.subKey, o.listNumber, o.yearChoice),
              std::make_tuple(214, 5, 5, 464, 0));
  }
}

TEST_F(MoveItemsTest, MovesOfALocationDeletedMeanwhileAreDroppedWithANotice) {
  const std::int32_t van = NewLocation("VAN");
  MoveItemsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // Set directly in the window's moves instead of typed. 9 and 1 balance, so the later loss of
  // VAN's move is due to the deletion alone.
  w->Moves().SetNewQuantity(bolt_, main_, 9);
  w->Moves().SetNewQuantity(bolt_, van, 1);
  LocationObject location;
  LocationObject_Construct(location, van);
  ASSERT_TRUE(LocationObject_DeleteLocation(location));
  Alerts().clear();
  // Tells the open windows that their data changed. It is at this refresh, not at a recording,
  // that the window finds the location gone, gives one notice and drops that location's move.
  RefreshDependentWindows(302);
  Settle();
  EXPECT_EQ(Alerts().size(), 1u);
  ASSERT_EQ(w->Moves().Entries().size(), 1u);
  // MAIN's move is kept although it no longer balances: one unit is left to place, for the user to
  // put elsewhere.
  EXPECT_EQ(w->Moves().Entries()[0].location, main_);
  EXPECT_GE(FindWindowSlot(kMoveItemsKind), 0) << "two locations are left: the window stays";
}

// Fourteen locations: the scroll bar under the grid moves the twelve
// location columns, and typing lands at the location the column shows.
TEST_F(MoveItemsTest, TheLocationColumnsScrollPastTwelveLocations) {
  // With the twelve codes added the order is BACK at 0, L01 to L12 at 1 to 12 and MAIN at 13.
  std::vector<std::int32_t> more;
  for (const char* code : {"L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08", "L09", "L10", "L11", "L12"}) {
    more.push_back(NewLocation(code));
  }
  MoveItemsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const std::int32_t own = FindWindowSlot(kMoveItemsKind);
  win::HWND bar = FindChildWindowById(kControlIdBase + MoveItemsWindow::kLocationColumnsList, own);
  ASSERT_NE(bar, nullptr);
  int low = 0, high = 0;
  win::GetScrollRange(bar, win::SB_CTL, &low, &high);
  // The range ends at the number of hidden locations, 14 - 12 = 2, which is also the highest first
  // column.
  EXPECT_EQ(high, 2) << "fourteen locations, twelve shown";
  EXPECT_STREQ(w->ShownText(MoveItemsWindow::kFirstHeaderField).c_str(), "BACK");

  CurrentWindow = own;
  // Three steps down against a range of 2, so the third one has to be held at the end. The columns
  // then show locations 2 to 13, L02 to MAIN.
  HandleListScrollBar(bar, win::SB_LINEDOWN, 0);
  HandleListScrollBar(bar, win::SB_LINEDOWN, 0);
  HandleListScrollBar(bar, win::SB_LINEDOWN, 0);
  EXPECT_EQ(w->FirstShownLocation(), 2) << "no further than the last twelve";
  EXPECT_STREQ(w->ShownText(MoveItemsWindow::kFirstHeaderField).c_str(), "L02");
  EXPECT_STREQ(w->ShownText(MoveItemsWindow::kFirstHeaderField + 11).c_str(), "MAIN");
  auto cell = [](std::int32_t row, std::int32_t column) { return ListCellOfRow(9, MoveItemsWindow::kColumns, row, column); };
  EXPECT_STREQ(w->ShownText(cell(0, MoveItemsWindow::kFirstLocationColumn + 11)).c_str(), "10");

  // The last location's cell, then the first: the columns follow the edit.
  ASSERT_TRUE(w->EditCell(0, 0));
  EXPECT_EQ(w->FirstShownLocation(), 0);
  EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), 0);
  ASSERT_TRUE(w->EditCell(0, 13));
  EXPECT_EQ(w->FirstShownLocation(), 2);
  EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), 2);
  TypeAndTab("4");
  // MAIN is in the twelfth column shown but is location 13. The quantity must be stored for the
  // location and not for the column's place on the screen.
  EXPECT_EQ(w->Moves().NewQuantity(bolt_, main_), 4);
  // Location 12 is L12, the last one created. Its 6 with MAIN's 4 make up the 10 on hand, so the
  // recording is accepted.
  ASSERT_TRUE(w->EditCell(0, 13 - 1));
  TypeAndTab("6");
  EXPECT_EQ(w->Moves().NewQuantity(bolt_, more.back()), 6);
  ClickRecord();
  EXPECT_DOUBLE_EQ(At(bolt_, main_), 4);
  EXPECT_DOUBLE_EQ(At(bolt_, more.back()), 6);
}

TEST_F(MoveItemsTest, TheWindowNeedsTwoLocationsAndAnItem) {
  LocationObject location;
  // BACK holds no stock and is not the primary location, so it can be deleted, which leaves MAIN
  // alone with nowhere to move items to.
  LocationObject_Construct(location, back_);
  ASSERT_TRUE(LocationObject_DeleteLocation(location));
  // The window is refused while opening: one alert explains it, and no slot is left behind, so
  // Open finds nothing and returns null.
  EXPECT_EQ(Open(), nullptr);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0], 9633);
  EXPECT_EQ(FindWindowSlot(kMoveItemsKind), -1);
}

}  // namespace
}  // namespace ledgertest
