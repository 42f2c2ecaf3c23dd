// The Adjust Inventory window driven as a bookkeeper would: lines typed
// cell by cell with Tab and recorded with the Record button; what it
// records is what the adjustment's recording records for the same lines;
// a refusal keeps every line and points at the one to mend; a recorded
// adjustment opened again, changed and recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/resource_layouts.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "inventory/adjust_inventory_window.h"
#include "ledger/category_allocation.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/inventory_category_field.h"
#include "ledger/chart_fixture.h"
#include "objects/display_names.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_cases.h"
#include "objects/record_fields.h"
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
#include "windows/window_table.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

// The list outlives a single test, so SetUp empties it. Tests read it to learn whether a message
// was shown and how many there were.
std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
// Takes the place of the message box: it notes the alert's id and answers 1 at once, so a refusal
// does not hold up the test waiting for a button.
std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return 1;
}

class AdjustInventoryWindowTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    // The window class is registered before the registry is constructed. The lookup list test
    // registers further procedures later and therefore constructs the registry a second time.
    RegisterAdjustInventoryClass();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    // A fixed today keeps the tests independent of the clock. The dates typed, 3/10 and 3/11/2025,
    // lie a few days before it.
    TodayDayNumber = DayNumberOf(2025, 3, 15);
    ASSERT_TRUE(BeginUpdate());
    asset_ = Make(0, 1300, false);
    equity_ = Make(2, 3100, false);
    writeOff_ = Make(5, 6300, false);
    // This first location is the one an item without a location of its own falls back on in the
    // test with several locations.
    NewRecord(kRecordTypeLocation, 1, &location_);
    widget_ = MakeItem("W-1");
    // The tests that reopen a recorded adjustment and record it again run with this preference on.
    SetPreferenceFlag(kPrefTransactionsChangeable, 1);
    EndUpdate();
    // Drops the events queued while the records were made, so a test starts with those it posts
    // itself.
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    window_test::CloseKindWindows();
    // The shown adjustment is shared state that outlives the window, so it is replaced by an empty
    // one. Otherwise the next test would start with the lines of this one.
    ShownInventoryAdjustment() = InventoryAdjustment{};
    ChartTest::TearDown();
  }
  // Needs an open update and asset_ already made. The names come out as "Widget W-1" and "Widget
  // W-2", so items share the first word, which the lookup list test uses as an ambiguous entry.
  std::int32_t MakeItem(const char* number) const {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, asset_);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    std::snprintf(reinterpret_cast<char*>(r + item::kName), item::kTextLength, "Widget %s", number);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  // Window messages and application events can give rise to one another, so the two are handled in
  // turn. Three rounds allow for work that is posted while an earlier round runs.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  static void Focus() { CurrentWindow = FindWindowSlot(kAdjustInventoryWindowKind); }
  // With 0 the window shows a new adjustment, and with the id of a journal line it shows the
  // recorded adjustment that line belongs to. The result is null when the window's controller is
  // not there or is of another class.
  static AdjustInventoryWindow* Open(std::int32_t parameter = 0) {
    PostRegistryCommand(kAdjustInventoryWindowKind, parameter);
    Settle();
    Focus();
    return dynamic_cast<AdjustInventoryWindow*>(GetKindController(kAdjustInventoryWindowKind));
  }
  // Types into whichever cell has the editor, then leaves it with Tab so that the window takes the
  // value and moves on. What the cell held is selected and deleted first, so an empty text clears
  // a value the window had offered.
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
  // Returns 0 when there is no current window slot, which lets a comparison fail plainly instead
  // of reading through a null pointer.
  static std::int32_t EditField() {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    return slot != nullptr ? slot->editFieldId : 0;
  }
  static void ClickRecord() {
    Focus();
    win::HWND control = FindChildWindowById(kAdjustRecordButton, CurrentWindow);
    ASSERT_NE(control, nullptr);
    ClickControl(control);
    Settle();
    Focus();
  }
  static std::string Number(std::int32_t account) { return Account_GetNumberText(account, true).c_str(); }
  // Types a line from its item cell on: item, quantity, unit cost (empty
  // keeps the one offered), amount kept, account, job and memo left empty.
  static void TypeLine(const std::string& item, const std::string& quantity, const std::string& unitCost,
                       std::int32_t account) {
    TypeAndTab(item);
    TypeAndTab(quantity);
    // TypeAndTab clears the cell, so keeping the offered unit cost means typing it again. It is
    // read from lines[0], which makes this helper fit for the first line of an adjustment and no
    // other.
    if (!unitCost.empty()) TypeAndTab(unitCost);
    else TypeAndTab(FormatCurrency(ShownInventoryAdjustment().lines[0].unitCost, 4, 1).c_str());
    // The amount is read after the quantity and unit cost have been left with Tab, because the
    // window works it out from them: 10 at 2.50 gives 25.00, typed back unchanged.
    TypeAndTab(FormatCurrency(ShownInventoryAdjustment().lines[0].amount, 2, 1).c_str());
    TypeAndTab(account != 0 ? Number(account) : "");
    TypeAndTab("");
    TypeAndTab("");
  }
  static double ItemField(std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    if (r == nullptr) return 0;
    const double value = GetField<double>(r, offset);
    ReleaseRecord(kRecordTypeItem, id);
    return value;
  }
  static std::int32_t JournalLines() { return GetRecordCount(kRecordTypeJournal); }
  // The helper returns a value, and the fatal ASSERT macros work only in functions returning void,
  // so a failed creation is reported with EXPECT.
  static std::int32_t NewCategory(const char* name) {
    CategoryObject cat;
    CategoryObject_Construct(cat, 0);
    EXPECT_TRUE(CategoryObject_CreateNamed(cat, name));
    return cat.categoryId;
  }
  static void SetFlag(std::int16_t preference, bool on) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(preference, on ? 1 : 0);
    EndUpdate();
  }
  // The category of every journal line, by line id.
  static std::map<std::int32_t, std::int32_t> LineCategories() {
    std::map<std::int32_t, std::int32_t> out;
    // The ids are gathered first and the categories looked up afterwards, which keeps the lookup
    // out of the walk through the journal records.
    std::vector<std::int32_t> ids;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      ids.push_back(RecordImageId(r));
      ReleaseRecord(kRecordTypeJournal, ids.back());
    }
    for (const std::int32_t id : ids) {
      // The cursor goes back to 0 for every line, so a search does not carry on from where the
      // previous line's search ended.
      std::int32_t cursor = 0;
      out[id] = AllocationObject_FindCategory(id, true, &cursor);
    }
    return out;
  }
  // Moves the editor straight to a field out of Tab order. The window must be open, as its
  // controller is used unchecked, and the failure flag is cleared so that an earlier failure does
  // not carry over into this edit.
  static void EditAt(std::int32_t field) {
    Focus();
    ProgramFailureFlag = 0;
    GetKindController(kAdjustInventoryWindowKind)->BeginEditField(field);
  }
  // A field that is not in the window counts as hidden too. The index is tested first, so the
  // field array is not read at a negative position.
  static bool CategoryFieldHidden() {
    Focus();
    const std::int32_t i = FindFieldIndexById(kInventoryCategoryField, CurrentWindow);
    return i < 0 || (CurrentSlot()->fields[i].flags & kFieldHidden) != 0;
  }
  // The first journal line of the only recorded transaction.
  static std::int32_t FirstLine() {
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      // The id and the line number are copied before the record is released, so returning from the
      // middle of the walk leaves no record in use. The first line is the one numbered 0.
      const std::int32_t id = RecordImageId(r);
      const bool first = GetField<std::int32_t>(r, journal::kLineNumber) == 0;
      ReleaseRecord(kRecordTypeJournal, id);
      if (first) return id;
    }
    return 0;
  }

  std::int32_t asset_ = 0;
  std::int32_t equity_ = 0;
  std::int32_t writeOff_ = 0;
  std::int32_t location_ = 0;
  std::int32_t widget_ = 0;
};

// Follows one adjustment from the typed cells through the item and account balances to the stored
// transaction read back, then writes the same stock off again.
TEST_F(AdjustInventoryWindowTest, ATypedAdjustmentRecordsWhatTheRecordingRecords) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(EditField(), kAdjustDateField) << "typing starts at the date";
  TypeAndTab("3/10/2025");
  TypeAndTab("Opening stock");
  TypeLine("W-1", "10", "2.50", equity_);
  // This is a copy, because recording replaces the shown adjustment with a new one.
  const InventoryAdjustment typed = ShownInventoryAdjustment();
  ASSERT_EQ(typed.lines.size(), 2u) << "an item on the last line appends an empty one";
  EXPECT_EQ(typed.lines[0].item, widget_);
  EXPECT_EQ(typed.lines[0].amount, 25.0) << "quantity x unit cost";
  ClickRecord();
  EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? 0 : Alerts()[0]);
  EXPECT_EQ(ItemField(widget_, item::kOnHand), 10.0);
  EXPECT_EQ(ItemField(widget_, item::kValue), 25.0);
  EXPECT_EQ(Field<double>(asset_, account::kBalance), 25.0);
  InventoryAdjustment recorded;
  // Loading through the journal gives one line, not two: the empty line the window appended is not
  // recorded.
  ASSERT_TRUE(AdjustInventory_Load(FirstLine(), &recorded));
  EXPECT_EQ(recorded.memo, "Opening stock");
  EXPECT_EQ(recorded.date, DayNumberOf(2025, 3, 10));
  ASSERT_EQ(recorded.lines.size(), 1u);
  EXPECT_EQ(recorded.lines[0].quantity, 10.0);
  EXPECT_EQ(recorded.lines[0].amount, 25.0);
  EXPECT_EQ(recorded.lines[0].account, equity_);
  EXPECT_TRUE(ShownInventoryAdjustment().lines.size() == 1 && ShownInventoryAdjustment().lines[0].item == 0)
      << "the window starts a new adjustment";
  EXPECT_EQ(ShownInventoryAdjustment().date, DayNumberOf(2025, 3, 10)) << "and keeps the date";

  // A write-off of every unit takes the whole value to the expense.
  TypeAndTab("3/11/2025");
  TypeAndTab("Water damage");
  // The empty unit cost keeps the one offered. The stock is 10 units worth 25.00, so that is 2.50,
  // and -10 units come to -25.00.
  TypeLine("W-1", "-10", "", writeOff_);
  EXPECT_EQ(ShownInventoryAdjustment().lines[0].amount, -25.0);
  ClickRecord();
  EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? 0 : Alerts()[0]);
  EXPECT_EQ(ItemField(widget_, item::kOnHand), 0.0);
  // The quantity and the value must reach 0 together, or the item would keep a value with no units
  // behind it.
  EXPECT_EQ(ItemField(widget_, item::kValue), 0.0);
  EXPECT_EQ(Field<double>(writeOff_, account::kBalance), 25.0);
}

// An item name that several items share opens the lookup list of the
// inventoried items, and the one chosen there comes back into the line.
TEST_F(AdjustInventoryWindowTest, TheItemLookupListOffersTheInventoriedItems) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t second = MakeItem("W-2");
  EndUpdate();
  // SetUp constructed the registry before these procedures were known, so it is constructed again
  // after registering them.
  RegisterLookupListProcedures();
  WindowProcRegistry_Construct();
  InstallRecordListCases();
  AppEventEnvironment environment = GetAppEventEnvironment();
  // Stands in for the menu handling: the one command that asks for the lookup list is answered,
  // and others are ignored. The command carries 203 above its low 16 bits and 16 in them.
  environment.doMenuCommand = [](std::int32_t command) {
    if (command == (203 << 16) + 16) ShowLookupListForCurrentField();
  };
  SetAppEventEnvironment(environment);

  ASSERT_NE(Open(), nullptr);
  TypeAndTab("3/10/2025");
  // Passes over the memo, so that the next text lands in the item cell of the first line.
  TypeAndTab("");
  TypeAndTab("Widget");
  // The controller is fetched only if the window has a slot, so a list that did not open shows up
  // as null in the assertion below.
  auto* lookup = FindWindowSlot(kLookupListKind) < 0
                     ? nullptr
                     : static_cast<LookupListWindow*>(GetKindController(kLookupListKind));
  ASSERT_NE(lookup, nullptr) << "a name two items share opens the lookup list";
  // Moves down until the second item is selected, three presses at the most, so a list without
  // that item fails the test instead of looping on.
  for (int i = 0; i < 3 && lookup->SelectedRecord() != second; ++i) {
    win::headless::PressKey(win::VK_DOWN);
    Settle();
  }
  EXPECT_EQ(lookup->SelectedRecord(), second) << "the list holds the inventoried items";
  win::headless::PressKey(win::VK_RETURN);
  Settle();
  Focus();
  EXPECT_EQ(ShownInventoryAdjustment().lines[0].item, second);

  // The environment is shared by the whole program, so the handler is taken out again before other
  // tests run.
  environment.doMenuCommand = nullptr;
  SetAppEventEnvironment(environment);
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  // The windows are disposed of first, then the controllers they used. Setting the slot to null
  // keeps later clean-up from deleting the same controller twice.
  for (std::int32_t kind : {kLookupListKind, kLookupListLaterKind}) {
    WindowController** slot = KindControllerSlot(kind);
    delete *slot;
    *slot = nullptr;
  }
  // The lists and the lookup cache were filled from this test's items, so they are emptied before
  // the next test makes its own records.
  FreeAllRecordLists();
  FreeLookupCache();
}

TEST_F(AdjustInventoryWindowTest, ARefusalKeepsTheLinesAndPointsAtTheLine) {
  ASSERT_NE(Open(), nullptr);
  TypeAndTab("3/10/2025");
  TypeAndTab("No account yet");
  // Account 0 makes TypeLine leave the account cell empty, although 4 at 3.00 gives the line an
  // amount of 12.00.
  TypeLine("W-1", "4", "3.00", 0);
  // Counted after the typing and just before the click, so the comparison shows what the click
  // alone wrote.
  const std::int32_t before = JournalLines();
  ClickRecord();
  EXPECT_FALSE(Alerts().empty()) << "a line with an amount but no account is refused";
  EXPECT_EQ(JournalLines(), before);
  ASSERT_EQ(ShownInventoryAdjustment().lines.size(), 2u);
  EXPECT_EQ(ShownInventoryAdjustment().lines[0].quantity, 4.0);
  EXPECT_EQ(ShownInventoryAdjustment().lines[0].amount, 12.0);
  EXPECT_EQ(ShownInventoryAdjustment().memo, "No account yet");
  // Cell ids count on from kGridFirstCellId, so adding just the column gives a cell of the first
  // row.
  EXPECT_EQ(EditField(), kGridFirstCellId + kAdjustColumnAccount) << "the editor waits on the line's account";
  // No cell is chosen first: the account goes in because the refusal left the editor there. The
  // second click then records the lines as they were kept.
  TypeAndTab(Number(equity_));
  ClickRecord();
  EXPECT_EQ(ItemField(widget_, item::kOnHand), 4.0);
}

TEST_F(AdjustInventoryWindowTest, ARecordedAdjustmentOpensAgainAndIsChanged) {
  ASSERT_NE(Open(), nullptr);
  TypeAndTab("3/10/2025");
  TypeAndTab("Counted");
  TypeLine("W-1", "10", "2.00", equity_);
  ClickRecord();
  // The id of the first journal line is what the window is opened with to show this adjustment
  // again.
  const std::int32_t first = FirstLine();
  ASSERT_NE(first, 0);
  Open(first);
  EXPECT_EQ(ShownInventoryAdjustment().mode, kAdjustmentRecorded);
  ASSERT_EQ(ShownInventoryAdjustment().lines.size(), 2u) << "its line and an empty one";
  ASSERT_EQ(EditField(), kAdjustDateField);
  // The date, memo and item are typed through again to reach the quantity by Tab. With 12 in place
  // of 10 and the unit cost still 2.00, the amount becomes 24.00.
  TypeAndTab("3/10/2025");
  TypeAndTab("Counted again");
  TypeAndTab("W-1");
  TypeAndTab("12");
  EXPECT_EQ(ShownInventoryAdjustment().lines[0].amount, 24.0);
  ClickRecord();
  EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? 0 : Alerts()[0]);
  // The old quantity must be undone before the new one counts. If the change were added on top, 10
  // and 12 would make 22.
  EXPECT_EQ(ItemField(widget_, item::kOnHand), 12.0);
  EXPECT_EQ(ItemField(widget_, item::kValue), 24.0);
  EXPECT_EQ(ShownInventoryAdjustment().mode, kAdjustmentNew) << "the open window goes on with a new adjustment";
  // One line for the account and one for the item: had the earlier transaction stayed, there would
  // be four.
  EXPECT_EQ(GetRecordCount(kRecordTypeJournal), 2) << "the changed adjustment replaced the recorded one";
}

// While categories are tracked the category typed goes on every journal
// line of the adjustment and shows again when it is reopened; switched
// off, the field is hidden and no line of a new adjustment carries one.
TEST_F(AdjustInventoryWindowTest, TheCategoryGoesOnEveryJournalLine) {
  // The category exists before the window opens, and tracking is on without the test having to set
  // it.
  const std::int32_t retail = NewCategory("Retail");
  ASSERT_TRUE(CategoryTrackingOn());
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(CategoryFieldHidden());
  TypeAndTab("3/10/2025");
  TypeAndTab("Opening stock");
  TypeLine("W-1", "10", "2.50", equity_);
  // TypeLine ends in the grid, so the editor is moved to the category field directly.
  EditAt(kInventoryCategoryField);
  // Typed in lower case on purpose: the name is matched with "Retail" whatever its case.
  TypeAndTab("retail");
  EXPECT_EQ(ShownInventoryAdjustment().category, retail);
  ClickRecord();
  ASSERT_TRUE(Alerts().empty()) << Alerts()[0];
  const std::map<std::int32_t, std::int32_t> first = LineCategories();
  ASSERT_EQ(first.size(), 2u) << "the account line and the item line";
  for (const auto& [line, category] : first) EXPECT_EQ(category, retail) << line;

  // FirstLine can be used here because this is still the one transaction in the journal. Once the
  // second adjustment is recorded, two lines would carry number 0.
  Open(FirstLine());
  EXPECT_EQ(ShownInventoryAdjustment().category, retail) << "a recorded adjustment shows its category";
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, CurrentWindow), retail);
  // The reopened adjustment is recorded unchanged, which puts the window back on a new adjustment
  // for the part that follows.
  ClickRecord();

  SetFlag(kPrefCategoryTracking, false);
  ASSERT_NE(Open(), nullptr);
  // The preference was changed while the window was open, so the window is sent event 7 and given
  // time to handle it before the field is looked at.
  PostAppEvent(7, kAdjustInventoryWindowKind);
  Settle();
  EXPECT_TRUE(CategoryFieldHidden());
  EditAt(kAdjustDateField);
  TypeAndTab("3/11/2025");
  TypeAndTab("More stock");
  TypeLine("W-1", "2", "2.50", equity_);
  ClickRecord();
  ASSERT_TRUE(Alerts().empty()) << Alerts()[0];
  const std::map<std::int32_t, std::int32_t> after = LineCategories();
  ASSERT_EQ(after.size(), 4u);
  // Lines already in the first map are passed over, as they may keep Retail. This counts on the
  // unchanged re-recording having left their ids as they were, since a line with a new id is
  // expected to have no category.
  for (const auto& [line, category] : after) {
    if (first.count(line) == 0) EXPECT_EQ(category, 0) << line;
  }
}

// While a category is required, recording without one is refused with a
// message and the editor waits in the category field; once one is given
// the adjustment records.
TEST_F(AdjustInventoryWindowTest, ARequiredCategoryLeftEmptyIsRefused) {
  const std::int32_t retail = NewCategory("Retail");
  SetFlag(kPrefCategoryRequired, true);
  ASSERT_NE(Open(), nullptr);
  TypeAndTab("3/10/2025");
  TypeAndTab("Opening stock");
  TypeLine("W-1", "10", "2.50", equity_);
  ClickRecord();
  EXPECT_EQ(JournalLines(), 0);
  // Exactly one message is expected, so a refusal that went on to complain about something else
  // would fail here.
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(EditField(), kInventoryCategoryField);
  EXPECT_EQ(ShownInventoryAdjustment().lines[0].item, widget_) << "the lines stay as typed";
  // Typed without moving the editor, which shows that the refusal left it in the category field
  // ready for the answer.
  TypeAndTab("Retail");
  ClickRecord();
  EXPECT_EQ(JournalLines(), 2);
  for (const auto& [line, category] : LineCategories()) EXPECT_EQ(category, retail) << line;
}

// With several locations an item chosen on a line brings the location it
// issues stock from, or the primary one when it names none, so the
// adjustment records without a location typed.
TEST_F(AdjustInventoryWindowTest, WithSeveralLocationsAnItemBringsItsLocation) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t back = 0, shelf = 0;
  NewRecord(kRecordTypeLocation, 1, &back);
  NewRecord(kRecordTypeLocation, 1, &shelf);
  // W-2 is given a location of its own to sell from, while W-1 from SetUp names none. Together
  // they cover both ways a line gets its location.
  const std::int32_t shelved = MakeItem("W-2");
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeItem, shelved, item::kSize), item::kSellLocation, shelf);
  // The change is marked before the record is released, and both happen inside the update, as in
  // MakeItem.
  MarkRecordChanged(item::kFieldWhole, shelved);
  ReleaseRecord(kRecordTypeItem, shelved);
  EndUpdate();
  AdjustInventoryWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("3/10/2025");
  TypeAndTab("Two shelves");
  const char* items[] = {"W-2", "W-1"};
  for (std::int32_t line = 0; line < 2; ++line) {
    ASSERT_TRUE(w->EditCell(line, kAdjustColumnItemWithLocation));
    TypeAndTab(items[line]);
    ASSERT_TRUE(w->EditCell(line, kAdjustColumnQuantity));
    TypeAndTab("4");
    TypeAndTab("3.00");
    // The amount offered for this line is typed back, here 4 at 3.00 or 12.00. It is read by the
    // loop's index, which is why TypeLine is not used.
    TypeAndTab(FormatCurrency(ShownInventoryAdjustment().lines[line].amount, 2, 1).c_str());
    TypeAndTab(Number(equity_));
  }
  EXPECT_EQ(ShownInventoryAdjustment().lines[0].location, shelf) << "the item's own location";
  EXPECT_EQ(ShownInventoryAdjustment().lines[1].location, location_) << "the primary location";
  ClickRecord();
  EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? 0 : Alerts()[0]);
  // Stock is checked for the pair of item and location, so units booked to the wrong place would
  // show even if the item's total were right.
  EXPECT_EQ(ItemLocation_GetOnHand(FindItemLocationRecord(shelved, shelf)), 4.0);
  EXPECT_EQ(ItemLocation_GetOnHand(FindItemLocationRecord(widget_, location_)), 4.0);
}

// Where a heading aligned to its right edge is followed by one aligned to
// its left edge, their texts meet at the edges: a blank is kept between
// them ("Amount" over its figures and "Account" over its numbers touched).
TEST_F(AdjustInventoryWindowTest, HeadingsThatMeetAtTheirEdgesKeepABlankBetweenThem) {
  ASSERT_NE(Open(), nullptr);
  const AppWindowSlot& slot = AppWindows[FindWindowSlot(kAdjustInventoryWindowKind)];
  constexpr std::int32_t kFirstHeading = 4, kLastHeading = 11;
  // The least gap is scaled like the window's own measurements, so the test holds at other display
  // resolutions.
  const std::int32_t leastGap = ScaleHorizontal(8);
  std::vector<const DisplayItemEntry*> headings;
  for (std::int32_t i = 0; i < slot.itemCount; ++i) {
    if (slot.items[i].id >= kFirstHeading && slot.items[i].id <= kLastHeading) headings.push_back(&slot.items[i]);
  }
  // Makes sure the headings were really found. With an empty list the loop below would compare
  // nothing and pass.
  ASSERT_EQ(headings.size(), 8u);
  // Sorted by left edge, because the order of the items in the window need not be their order from
  // left to right, and the loop compares neighbours.
  std::sort(headings.begin(), headings.end(),
            [](const DisplayItemEntry* a, const DisplayItemEntry* b) { return a->rect.left < b->rect.left; });
  for (std::size_t k = 1; k < headings.size(); ++k) {
    const DisplayItemEntry& before = *headings[k - 1];
    const DisplayItemEntry& after = *headings[k];
    // Justification 2 is the right edge and 0 the left. In other pairings the texts do not both
    // lie at the shared border, so the gap is not asked for.
    if (before.justification != 2 || after.justification != 0) continue;
    EXPECT_GE(after.rect.left - before.rect.right, leastGap) << "headings " << before.id << " and " << after.id;
  }
}

}  // namespace
}  // namespace ledgertest
