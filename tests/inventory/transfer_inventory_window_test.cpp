// The Transfer Inventory window driven as a bookkeeper would: an item built
// from two components typed cell by cell with Tab and recorded with the
// Record button records what the transfer's recording records for the
// same lines, as its recap showed; a refusal keeps every line, leaves the failure flag set and
// points at the line to mend; a recorded transfer opened again is deleted,
// or reversed once it may no longer be changed; lines handed over arrive
// with a memo naming them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/category_allocation.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/chart_fixture.h"
#include "ledger/inventory_category_field.h"
#include "ledger/general_journal_recap.h"
#include "inventory/transfer_inventory_window.h"
#include "inventory/adjustment_recording.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_cases.h"
#include "objects/record_texts.h"
#include "inventory/transfer_recording.h"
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

// Alert ids in the order they came up. The function-local static outlives a single test, so SetUp
// empties it, and a test that counts the alerts of one step clears it again just before that step.
std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
// The button number RecordAlert gives as the answer to an alert. Neither SetUp nor TearDown puts
// it back to 1, so a test that changes it must restore it or later tests in the same process get
// the changed answer.
std::int16_t& AlertAnswer() {
  static std::int16_t answer = 1;
  return answer;
}
// SetUp installs this as the alert responder, so an alert is noted and answered at once and no
// test waits for a person to press a button.
std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return AlertAnswer();
}

// Fixture that sends keys and clicks through the headless input, lets Settle carry them to the
// window, and then reads the result in three places: ShownInventoryTransfer for what the window
// holds, the item records for stock and value, and the journal for what was written. The helpers
// work on the global CurrentWindow, so they set it again after events have run.
class TransferInventoryWindowTest : public ChartTest {
 protected:
  // The order matters: the chart and the emptied window tables come first, then the class
  // registrations and the frame, then the accounts, location and items inside one update. The
  // opening stock is recorded last because it needs those records to exist.
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterTransferInventoryClass();
    InstallRecordListCases();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    // A fixed today keeps the tests independent of the clock. The stock is dated March 1 and the
    // typed transfers March 10 or 11, so the stock is there before it is taken and no transfer
    // lies in the future.
    TodayDayNumber = DayNumberOf(2025, 3, 15);
    ASSERT_TRUE(BeginUpdate());
    asset_ = Make(0, 1300, false);
    equity_ = Make(2, 3100, false);
    // With a single location the window fills it in on each line and Tab does not stop at a
    // location cell, which TypeLine counts on.
    NewRecord(kRecordTypeLocation, 1, &location_);
    boards_ = MakeItem("BOARD", asset_);
    screws_ = MakeItem("SCREW", asset_);
    shelf_ = MakeItem("SHELF", asset_);
    SetPreferenceFlag(kPrefTransactionsChangeable, 1);
    EndUpdate();
    // 10 boards worth 20.00 and 100 screws worth 5.00 in stock.
    InventoryAdjustment stock;
    stock.date = DayNumberOf(2025, 3, 1);
    // The average costs become 20 / 10 = 2.00 a board and 5 / 100 = 0.05 a screw, and the asset
    // account holds 25.00. The expected amounts in the tests are worked out from these figures.
    stock.lines = {StockLine(boards_, 10, 20), StockLine(screws_, 100, 5)};
    ASSERT_NE(AdjustInventory_Record(&stock), 0);
    // Drops whatever the preparation queued, so that a test handles and counts its own events
    // alone.
    ClearAppEventQueues();
  }
  // Takes down in roughly the reverse order of SetUp: windows go while their procedures and
  // classes are still registered, and fonts and ports go after the windows. The shown transfer and
  // the failure flag are globals, so they are reset here to keep one test's lines or refusal out
  // of the next.
  void TearDown() override {
    SetAlertResponder(nullptr);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ShownInventoryTransfer() = InventoryTransfer{};
    ProgramFailureFlag = 0;
    ChartTest::TearDown();
  }
  // Brackets the change in an update of its own, unlike NameLocation, which relies on the
  // caller's. An account of 0 leaves the item without one. A failed ASSERT returns from this
  // helper only, and the calling test goes on.
  static void SetAssetAccount(std::int32_t item, std::int32_t account) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
    PutField<std::int32_t>(r, item::kAssetAccount, account);
    MarkRecordChanged(item::kFieldWhole, item);
    ReleaseRecord(kRecordTypeItem, item);
    EndUpdate();
  }
  // Opens no update itself, so the caller must have one open.
  static void NameLocation(std::int32_t id, const char* code) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeLocation, id, location::kName + location::kNameLength);
    PutFieldText(r, location::kCode, code, location::kCodeLength);
    ReleaseRecord(kRecordTypeLocation, id);
  }
  // Makes an inventoried item whose number is the text the tests later type into the item cell. It
  // is called inside the update that SetUp has open. A number too long for the field is cut by
  // snprintf and still ends in a null.
  static std::int32_t MakeItem(const char* number, std::int32_t asset) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, asset);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    std::snprintf(reinterpret_cast<char*>(r + item::kName), item::kTextLength, "Item %s", number);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  // Builds one line of opening stock at location_, with equity_ as the account on the other side.
  // The unit cost is amount / quantity, for example 20 / 10 = 2, so the quantity must not be 0.
  AdjustmentLine StockLine(std::int32_t item, double quantity, double amount) const {
    AdjustmentLine line;
    line.item = item;
    line.location = location_;
    line.quantity = quantity;
    line.amount = amount;
    line.unitCost = amount / quantity;
    line.account = equity_;
    return line;
  }
  // Messages can queue events and events can post messages, so the two are handled in turn. Three
  // fixed rounds keep this from running forever; work that needs a fourth round stays pending.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  // Looks the slot up anew each time, since the slot number can change as windows open and close
  // and event handling can make another window current.
  static void Focus() { CurrentWindow = FindWindowSlot(kTransferKind); }
  // A negative parameter only asks for the window. Otherwise the parameter goes along with the
  // command: 0 brings in lines handed over, and the id of a transfer's first journal line opens
  // that recorded transfer. The result is null when the window's controller is missing or of
  // another class, so tests check it before use.
  static TransferInventoryWindow* Open(std::int32_t parameter = -1) {
    if (parameter < 0) PostAppEvent(kOpenKindQueue, kTransferKind);
    else PostRegistryCommand(kTransferKind, parameter);
    Settle();
    Focus();
    return dynamic_cast<TransferInventoryWindow*>(GetKindController(kTransferKind));
  }
  // Replaces the contents of the open cell and leaves it with Tab, which commits the value and
  // moves the editor on. An empty text therefore empties the cell, where Tab below keeps it.
  static void TypeAndTab(const std::string& text) {
    Focus();
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      // Selecting from 0 to -1 takes in the whole text, so the single Backspace removes it and the
      // typed text is not added to a value the window offered.
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    Focus();
  }
  // Leaves the cell as it is.
  static void Tab() {
    win::headless::PressKey(win::VK_TAB);
    Settle();
    Focus();
  }
  // Gives 0 when there is no current window, so a comparison with a real field id fails cleanly
  // instead of reading a null slot.
  static std::int32_t EditField() {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    return slot != nullptr ? slot->editFieldId : 0;
  }
  // Refers into the live transfer, so the reference must not be kept across typing that can append
  // a line. A line that does not exist makes at() throw, which fails the test.
  static const TransferLine& Shown(std::size_t line) { return ShownInventoryTransfer().lines.at(line); }
  // Goes through the button and the event queues as a user's click does, where other tests call
  // Record directly to see its result. Nothing is returned, so a refusal shows only in the alerts,
  // the journal and the place of the editor.
  static void ClickRecord() {
    Focus();
    win::HWND control = FindChildWindowById(kTransferInventoryRecordButton, CurrentWindow);
    ASSERT_NE(control, nullptr);
    ClickControl(control);
    Settle();
    Focus();
  }
  // Types a line from its item cell on: item, quantity, a unit cost (empty
  // keeps the one offered), the amount as it follows, job and memo empty.
  static void TypeLine(std::size_t line, const std::string& item, const std::string& quantity,
                       const std::string& unitCost) {
    TypeAndTab(item);
    TypeAndTab(quantity);
    // TypeAndTab clears the cell first, so keeping the offered cost means typing it back. Shown is
    // read only now, after item and quantity are committed, because the offered cost depends on
    // them.
    TypeAndTab(!unitCost.empty() ? unitCost : FormatCurrency(Shown(line).unitCost, 4, 1).c_str());
    // The amount has followed from quantity and cost by this point, for example -4 x 2.00 = -8.00,
    // and is typed back unchanged. Building the text before the cost was committed would enter an
    // old amount.
    TypeAndTab(FormatCurrency(Shown(line).amount, 2, 1).c_str());
    TypeAndTab("");
    TypeAndTab("");
  }
  // The offset must be that of a double field. A missing record also gives 0, so an expected 0.0
  // does not prove that the item exists.
  static double ItemField(std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    if (r == nullptr) return 0;
    const double value = GetField<double>(r, offset);
    ReleaseRecord(kRecordTypeItem, id);
    return value;
  }
  // Tests take this count before and after a step: an equal count shows that a refusal wrote
  // nothing, a larger one that something was recorded.
  static std::int32_t JournalLines() { return GetRecordCount(kRecordTypeJournal); }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. When creation
  // fails the test is marked failed but still runs on with whatever id the object holds.
  static std::int32_t NewCategory(const char* name) {
    CategoryObject cat;
    CategoryObject_Construct(cat, 0);
    EXPECT_TRUE(CategoryObject_CreateNamed(cat, name));
    return cat.categoryId;
  }
  // Opens its own update around the change, so tests call it between updates.
  static void SetFlag(std::int16_t preference, bool on) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(preference, on ? 1 : 0);
    EndUpdate();
  }
  // The category of every journal line, by line id.
  static std::map<std::int32_t, std::int32_t> LineCategories() {
    std::map<std::int32_t, std::int32_t> out;
    std::vector<std::int32_t> ids;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      ids.push_back(RecordImageId(r));
      ReleaseRecord(kRecordTypeJournal, ids.back());
    }
    for (const std::int32_t id : ids) {
      std::int32_t cursor = 0;
      out[id] = AllocationObject_FindCategory(id, true, &cursor);
    }
    return out;
  }
  // The categories of the lines written since before.
  static std::vector<std::int32_t> NewLineCategories(const std::map<std::int32_t, std::int32_t>& before) {
    std::vector<std::int32_t> out;
    for (const auto& [line, category] : LineCategories()) {
      if (before.count(line) == 0) out.push_back(category);
    }
    return out;
  }
  // The first journal line of the transaction of source kind 36 last
  // written (the largest id).
  static std::int32_t LastTransfer() {
    std::int32_t found = 0;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      const std::int32_t id = RecordImageId(r);
      const bool first = GetField<std::int32_t>(r, journal::kLineNumber) == 0;
      const bool transfer = GetField<std::int16_t>(r, journal::kSourceKind) == kTransferKind;
      ReleaseRecord(kRecordTypeJournal, id);
      if (first && transfer && id > found) found = id;
    }
    return found;
  }
  // Types the build of one shelf from 4 boards and 10 screws at the date
  // and memo given, the shelf taking the components' value.
  void TypeBuild(const std::string& memo) {
    TypeAndTab("3/10/2025");
    TypeAndTab(memo);
    TypeLine(0, "BOARD", "-4", "");
    TypeLine(1, "SCREW", "-10", "");
    TypeLine(2, "SHELF", "1", "8.50");
  }

  // Record ids filled in by SetUp. The three items share asset_, so a transfer among them moves
  // value within one account and leaves its balance alone.
  std::int32_t asset_ = 0;
  std::int32_t equity_ = 0;
  std::int32_t location_ = 0;
  std::int32_t boards_ = 0;
  std::int32_t screws_ = 0;
  std::int32_t shelf_ = 0;
};

// Follows one build from the typed cells through the recap and the Record button to the stored
// records, then loads it and compares it with what was typed. A second build in the same window
// uses up the remaining boards.
TEST_F(TransferInventoryWindowTest, ATypedBuildRecordsWhatTheRecordingRecords) {
  TransferInventoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(EditField(), kTransferInventoryDateField) << "typing starts at the date";
  TypeBuild("Built a shelf");
  // A copy, not a reference: recording replaces the shown transfer with a new one, and the typed
  // lines are compared with the stored ones after that.
  const InventoryTransfer typed = ShownInventoryTransfer();
  ASSERT_EQ(typed.lines.size(), 4u) << "an item on the last line appends an empty one";
  EXPECT_EQ(typed.lines[0].amount, -8.0) << "4 boards at their average cost of 2.00";
  EXPECT_EQ(typed.lines[1].amount, -0.5) << "10 screws at 0.05";
  EXPECT_EQ(typed.lines[2].amount, 8.5);
  EXPECT_EQ(typed.lines[0].location, location_) << "one location: every line is there";
  // The recap shows the three lines on the items' asset account, balanced.
  Recap_FreeTable();
  // The table is emptied before this call and again after the loop, so the rows counted belong to
  // this recap alone.
  window->OnRecap(0);
  double debits = 0, credits = 0;
  int lines = 0;
  for (const RecapEntry& e : RecapTable()) {
    // Rows that carry no account are left out of the count and the totals. What remains is one
    // debit of 8.50 against credits of 8.00 and 0.50.
    if (e.account == 0) continue;
    EXPECT_EQ(e.account, asset_);
    debits += e.debit;
    credits += e.credit;
    ++lines;
  }
  Recap_FreeTable();
  EXPECT_EQ(lines, 3);
  EXPECT_DOUBLE_EQ(debits, 8.5);
  EXPECT_DOUBLE_EQ(credits, 8.5);
  ClickRecord();
  EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? 0 : Alerts()[0]);
  // Of 10 boards worth 20.00, 4 are taken at 2.00 each, which leaves 6 worth 12.00. Of 100 screws
  // 10 are taken, which leaves 90.
  EXPECT_EQ(ItemField(boards_, item::kOnHand), 6.0);
  EXPECT_EQ(ItemField(boards_, item::kValue), 12.0);
  EXPECT_EQ(ItemField(screws_, item::kOnHand), 90.0);
  EXPECT_EQ(ItemField(shelf_, item::kOnHand), 1.0);
  EXPECT_EQ(ItemField(shelf_, item::kValue), 8.5);
  EXPECT_EQ(Field<double>(asset_, account::kBalance), 25.0) << "value moved between items, none made";
  InventoryTransfer recorded;
  ASSERT_TRUE(TransferInventory_Load(LastTransfer(), &recorded));
  EXPECT_EQ(recorded.memo, "Built a shelf");
  EXPECT_EQ(recorded.date, DayNumberOf(2025, 3, 10));
  // Three lines, although four were shown: the empty last line is not written.
  ASSERT_EQ(recorded.lines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(recorded.lines[i].item, typed.lines[i].item) << i;
    EXPECT_EQ(recorded.lines[i].quantity, typed.lines[i].quantity) << i;
    EXPECT_EQ(recorded.lines[i].amount, typed.lines[i].amount) << i;
    EXPECT_EQ(recorded.lines[i].location, typed.lines[i].location) << i;
  }
  EXPECT_EQ(ShownInventoryTransfer().lines.size(), 1u) << "the window starts a new transfer";
  EXPECT_EQ(ShownInventoryTransfer().date, DayNumberOf(2025, 3, 10)) << "and keeps the date";

  // Taking every board left takes their whole value, and amounts that
  // cancel to the cent record.
  TypeAndTab("3/11/2025");
  TypeAndTab("Boards into shelves");
  TypeLine(0, "BOARD", "-6", "");
  EXPECT_EQ(Shown(0).amount, -12.0);
  // Two shelves at 6 take up exactly the 12.00 the last 6 boards were worth. Together with the
  // first shelf's 8.50 that makes the 20.50 expected below, while the boards end at no stock and
  // no value.
  TypeLine(1, "SHELF", "2", "6");
  ClickRecord();
  EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? 0 : Alerts()[0]);
  EXPECT_EQ(ItemField(boards_, item::kOnHand), 0.0);
  EXPECT_EQ(ItemField(boards_, item::kValue), 0.0);
  EXPECT_EQ(ItemField(shelf_, item::kValue), 20.5);
}

// Each refusal leaves the failure flag set, writes nothing, keeps every
// line as typed and puts the editor on the cell to mend; mended, the
// transfer records.
TEST_F(TransferInventoryWindowTest, ARefusalKeepsTheLinesAndPointsAtTheLine) {
  // How a case is put right after its refusal: by typing in the waiting cell, by giving the shelf
  // its account back, or by recording more stock.
  enum Mend { kTypeAmount, kGiveAccount, kAddStock };
  // Each case has one fault only. In the first, -4 x 2.00 against 8.01 leaves 0.01. In the other
  // two the amounts cancel, 8.00 and 80.00, so the refusal must come from the missing account or
  // the missing stock.
  struct Case {
    const char* what;
    const char* boardsTaken;  // the boards line's quantity
    const char* shelfCost;    // the shelf line's unit cost
    bool shelfWithoutAccount;
    std::size_t line;  // where the editor waits
    std::int32_t column;
    Mend mend;
  } cases[] = {
      {"a remainder of 0.01", "-4", "8.01", false, 1, kTransferInventoryColumnAmount, kTypeAmount},
      {"an item without an asset account", "-4", "8.00", true, 1, kTransferInventoryColumnQuantity, kGiveAccount},
      {"more boards than are on hand", "-40", "80.00", false, 0, kTransferInventoryColumnQuantity, kAddStock},
  };
  // The cases run on the same records and each ends by recording its transfer, so their order
  // counts: 10 boards are on hand for the first case, 6 for the second and 2 for the third. A new
  // case has to allow for the boards used before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.shelfWithoutAccount) SetAssetAccount(shelf_, 0);
    TransferInventoryWindow* window = Open();
    ASSERT_NE(window, nullptr);
    TypeAndTab("3/10/2025");
    TypeAndTab("Shelf");
    TypeLine(0, "BOARD", c.boardsTaken, "");
    TypeLine(1, "SHELF", "1", c.shelfCost);
    // A copy, so that the lines after the refusal are compared with those before it and not with
    // themselves.
    const InventoryTransfer typed = ShownInventoryTransfer();
    const std::int32_t before = JournalLines();
    // Clears alerts raised while typing, so that the check below sees only what Record itself
    // reports.
    Alerts().clear();
    Focus();
    EXPECT_FALSE(window->Record());
    EXPECT_EQ(ProgramFailureFlag, 1) << "the refusal is reported by the failure flag";
    EXPECT_FALSE(Alerts().empty()) << "and named";
    EXPECT_EQ(JournalLines(), before);
    ASSERT_EQ(ShownInventoryTransfer().lines.size(), typed.lines.size());
    for (std::size_t i = 0; i < typed.lines.size(); ++i) {
      EXPECT_EQ(Shown(i).item, typed.lines[i].item) << i;
      EXPECT_EQ(Shown(i).quantity, typed.lines[i].quantity) << i;
      EXPECT_EQ(Shown(i).amount, typed.lines[i].amount) << i;
    }
    EXPECT_EQ(ShownInventoryTransfer().memo, "Shelf");
    EXPECT_EQ(EditField(), kGridFirstCellId + static_cast<std::int32_t>(c.line) * kTransferInventoryColumns + c.column);
    // Record was called directly, outside the message loop, so the test clears the flag itself
    // before it carries on with the mending.
    ProgramFailureFlag = 0;
    switch (c.mend) {
      // No cell has to be chosen first: the refusal left the editor on the shelf's amount, so the
      // typed value lands there.
      case kTypeAmount: TypeAndTab("8.00"); break;
      case kGiveAccount: SetAssetAccount(shelf_, asset_); break;
      case kAddStock: {
        InventoryAdjustment more;
        more.date = DayNumberOf(2025, 3, 2);
        // The new boards also cost 80 / 40 = 2.00, so the typed amount of -80.00 still fits the
        // average cost. With the 2 boards left there are now 42, enough for the 40 taken. The date
        // lies before the transfer's.
        more.lines = {StockLine(boards_, 40, 80)};
        ASSERT_NE(AdjustInventory_Record(&more), 0);
        break;
      }
    }
    Alerts().clear();
    // Counted again after the mending, because the added stock is itself a recording; measured
    // from the earlier count, that alone could make the check below pass.
    const std::int32_t mended = JournalLines();
    EXPECT_TRUE(window->Record());
    EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? 0 : Alerts()[0]);
    EXPECT_GT(JournalLines(), mended) << "mended, it records";
    // Lets the window handle what recording queued before the next case opens it and starts
    // typing.
    Settle();
  }
}

// With several locations each line names its location (typed after the
// item); a line left without one is refused and the editor waits on its
// location; typed there, the build records at the locations named.
TEST_F(TransferInventoryWindowTest, WithSeveralLocationsEachLineNamesItsLocation) {
  ASSERT_TRUE(BeginUpdate());
  // Naming needs the update opened above, and the second location must exist before the window
  // opens.
  NameLocation(location_, "MAIN");
  std::int32_t shop = 0;
  NewRecord(kRecordTypeLocation, 1, &shop);
  NameLocation(shop, "SHOP");
  EndUpdate();
  TransferInventoryWindow* window = Open();
  ASSERT_NE(window, nullptr);
  TypeAndTab("3/10/2025");
  TypeAndTab("Built at the shop");
  for (const char* component : {"BOARD", "SCREW"}) {
    TypeAndTab(component);
    TypeAndTab("MAIN");
    TypeAndTab(std::string(component) == "BOARD" ? "-4" : "-10");
    // The four Tabs pass over unit cost, amount, job and memo and keep what the window offered, so
    // the boards go out at 2.00 and the screws at 0.05.
    for (int i = 0; i < 4; ++i) Tab();
  }
  TypeAndTab("SHELF");
  // Empties the location cell, so the shelf is the one line that has no place to go.
  TypeAndTab("");
  TypeAndTab("1");
  TypeAndTab("8.50");
  ASSERT_EQ(Shown(0).location, location_);
  EXPECT_EQ(Shown(2).location, 0) << "the shelf has no location for stock received";
  const std::int32_t before = JournalLines();
  EXPECT_FALSE(window->Record());
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(JournalLines(), before);
  EXPECT_EQ(EditField(), kGridFirstCellId + 2 * kTransferInventoryColumns + kTransferInventoryColumnLocation);
  ProgramFailureFlag = 0;
  // The editor is already on the shelf's location cell, so the name goes straight into it, and its
  // Tab commits it before Record is called again.
  TypeAndTab("SHOP");
  EXPECT_TRUE(window->Record());
  EXPECT_EQ(ItemField(shelf_, item::kOnHand), 1.0);
  InventoryTransfer recorded;
  ASSERT_TRUE(TransferInventory_Load(LastTransfer(), &recorded));
  ASSERT_EQ(recorded.lines.size(), 3u);
  EXPECT_EQ(recorded.lines[0].location, location_);
  EXPECT_EQ(recorded.lines[2].location, shop);
}

// The same edit command acts on the state the transfer was opened in: it deletes a recorded one at
// once, but only prepares the opposite of a locked one, which then has to be recorded itself.
TEST_F(TransferInventoryWindowTest, ARecordedTransferIsDeletedOrReversed) {
  ASSERT_NE(Open(), nullptr);
  // Taken when only the opening stock is in the journal, so that a deletion can be shown to leave
  // none of the transfer's lines behind.
  const std::int32_t stockLines = JournalLines();
  TypeBuild("Built a shelf");
  ClickRecord();
  const std::int32_t first = LastTransfer();
  ASSERT_NE(first, 0);

  // Changeable: Edit item 7 deletes it and the stock is as before.
  TransferInventoryWindow* window = Open(first);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ShownInventoryTransfer().state, kTransferRecorded);
  ASSERT_EQ(ShownInventoryTransfer().lines.size(), 4u) << "its lines and an empty one";
  EXPECT_TRUE(window->EditCommand());
  EXPECT_EQ(JournalLines(), stockLines);
  EXPECT_EQ(ItemField(boards_, item::kOnHand), 10.0);
  EXPECT_EQ(ItemField(shelf_, item::kOnHand), 0.0);
  Settle();

  // Locked: Edit item 7 prepares the reversal, Record records it.
  Open();
  TypeBuild("Built a shelf");
  ClickRecord();
  // Switched off after recording and before reopening: the build is recorded as usual, and it is
  // on loading that the window finds it locked.
  SetPreferenceFlag(kPrefTransactionsChangeable, 0);
  window = Open(LastTransfer());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ShownInventoryTransfer().state, kTransferLocked);
  EXPECT_TRUE(window->EditCommand());
  EXPECT_EQ(ShownInventoryTransfer().state, kTransferReversal);
  // The reversal carries the opposite quantities, so -4 becomes 4. Recording it brings the boards
  // from 6 worth 12.00 back to 10 worth 20.00.
  EXPECT_EQ(Shown(0).quantity, 4.0) << "the boards come back";
  EXPECT_TRUE(window->Record());
  EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? 0 : Alerts()[0]);
  EXPECT_EQ(ItemField(boards_, item::kOnHand), 10.0);
  EXPECT_EQ(ItemField(boards_, item::kValue), 20.0);
  EXPECT_EQ(ItemField(shelf_, item::kOnHand), 0.0);
  EXPECT_EQ(ItemField(shelf_, item::kValue), 0.0);
}

// The buttons below the lines ask for the transaction journal and the
// Items Register.
TEST_F(TransferInventoryWindowTest, TheJournalAndRegisterButtonsAskForTheirWindows) {
  ASSERT_NE(Open(), nullptr);
  // Pairs a button with the queue it posts to and the two values of the event expected there.
  const struct {
    std::int32_t button;
    std::int16_t queue;
    AppEvent event;
  } cases[] = {{kTransferInventoryJournalButton, kMenuCommandQueue, {213, 9}},
               {kTransferInventoryRegisterButton, kOpenKindQueue, {194, 0}}};
  for (const auto& c : cases) {
    Focus();
    // Emptied for each button, so the count of 1 below can come only from this click.
    ClearAppEventQueues();
    win::HWND control = FindChildWindowById(c.button, CurrentWindow);
    ASSERT_NE(control, nullptr) << c.button;
    ClickControl(control);
    // Checked without a Settle in between, since that would process the event and take it out of
    // the queue. This is why the test clicks the control itself and does not use a helper like
    // ClickRecord.
    ASSERT_EQ(CountAppEvents(c.queue), 1) << c.button;
    EXPECT_EQ(GetAppEvent(c.queue, 0).first, c.event.first) << c.button;
    EXPECT_EQ(GetAppEvent(c.queue, 0).second, c.event.second) << c.button;
  }
  // The last posted event is dropped unhandled, as the test is about the request and not about
  // opening the window.
  ClearAppEventQueues();
}

// While jobs are required, lines without a job are confirmed first;
// cancelling records nothing and puts the editor on the first such line's
// job.
TEST_F(TransferInventoryWindowTest, LinesWithoutAJobAreConfirmedWhileJobsAreRequired) {
  constexpr std::int16_t kPrefJobsRequired = 953;
  // The first line adds no row offset, so the cell is the grid's first id plus the job column.
  constexpr std::int32_t kFirstLineJobCell = 4001 + kTransferInventoryColumnJob;
  ASSERT_NE(Open(), nullptr);
  const std::int32_t before = JournalLines();
  TypeBuild("Built a shelf");
  const std::size_t typed = ShownInventoryTransfer().lines.size();
  ASSERT_TRUE(BeginUpdate());
  // Switched on only after the lines are typed, so that the requirement is met for the first time
  // at recording.
  SetPreferenceFlag(kPrefJobsRequired, 1);
  EndUpdate();
  Alerts().clear();
  // 2 is the answer that cancels. It is set back to 1 straight after the click, both for the
  // second try below and because the value outlives the test.
  AlertAnswer() = 2;
  ClickRecord();
  AlertAnswer() = 1;
  EXPECT_EQ(Alerts().size(), 1u) << "one question for the lines";
  EXPECT_EQ(JournalLines(), before);
  EXPECT_EQ(EditField(), kFirstLineJobCell);
  EXPECT_EQ(ShownInventoryTransfer().lines.size(), typed) << "the lines stay";
  ClickRecord();
  // The list was not cleared between the tries, so this is the first question plus one more. This
  // time the answer is 1 and the transfer is recorded.
  EXPECT_EQ(Alerts().size(), 2u);
  EXPECT_GT(JournalLines(), before);
  EXPECT_EQ(ItemField(shelf_, item::kOnHand), 1.0);
}

// Handed-over lines arrive as a new transfer with their locations and a
// memo naming them, cut short past 50 characters.
TEST_F(TransferInventoryWindowTest, HandedOverLinesArriveWithAMemoNamingThem) {
  // Leaves the location unset on purpose: the window has to fill in the only one there is.
  auto line = [](std::int32_t item, double quantity, double amount) {
    TransferLine l;
    l.item = item;
    l.quantity = quantity;
    l.amount = amount;
    return l;
  };
  TransferInventory_HandOverLines({line(boards_, -4, -8), line(screws_, -10, -0.5), line(shelf_, 1, 8.5)});
  ASSERT_NE(Open(0), nullptr);
  const InventoryTransfer& shown = ShownInventoryTransfer();
  EXPECT_EQ(shown.state, kTransferNew);
  // This memo is 47 characters long and so stays whole.
  EXPECT_EQ(shown.memo, "Items moved: -4 x BOARD, -10 x SCREW, 1 x SHELF");
  ASSERT_EQ(shown.lines.size(), 4u);
  EXPECT_EQ(shown.lines[2].location, location_);
  EXPECT_TRUE(ShownInventoryTransfer().lines.back().item == 0);
  // Asks for the window without a parameter, which must leave the handed-over lines in place;
  // recording them straight away shows that they are complete and that their amounts cancel.
  TransferInventoryWindow* window = Open(-1);
  EXPECT_TRUE(window->Record()) << "the handed-over transfer is ready to record";
  EXPECT_EQ(ItemField(shelf_, item::kOnHand), 1.0);

  std::vector<TransferLine> many(6, line(screws_, -1, -0.05));
  // The shelf's 0.30 balances six lines of -0.05. This transfer is only shown, to look at its
  // memo.
  many.push_back(line(shelf_, 6, 0.3));
  TransferInventory_HandOverLines(many);
  Open(0);
  // Three entries make 13 + 3 x 10 + 2 x 2 = 47 characters, not yet past 50, so a fourth is added.
  // That brings it to 59, where the list stops with dots and the remaining lines go unnamed.
  EXPECT_EQ(ShownInventoryTransfer().memo, "Items moved: -1 x SCREW, -1 x SCREW, -1 x SCREW, -1 x SCREW...");
}

// While categories are tracked the transfer's category goes on each of its
// journal lines and shows again when it is reopened; with a category
// required an empty one is refused first; switched off, no line of a new
// transfer carries one.
TEST_F(TransferInventoryWindowTest, TheCategoryGoesOnEveryJournalLine) {
  const std::int32_t retail = NewCategory("Retail");
  SetFlag(kPrefCategoryRequired, true);
  ASSERT_NE(Open(), nullptr);
  // Serves twice: its size is the number of journal lines before the build, and its ids tell the
  // new lines from the old.
  const std::map<std::int32_t, std::int32_t> before = LineCategories();
  TypeBuild("Built a shelf");
  ClickRecord();
  EXPECT_EQ(JournalLines(), static_cast<std::int32_t>(before.size())) << "refused: no category";
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(EditField(), kInventoryCategoryField);
  // The refusal left the editor on the category field, so the name is typed without choosing the
  // field first.
  TypeAndTab("Retail");
  Alerts().clear();
  ClickRecord();
  ASSERT_TRUE(Alerts().empty()) << Alerts()[0];
  EXPECT_EQ(NewLineCategories(before), (std::vector<std::int32_t>{retail, retail, retail}));

  Open(LastTransfer());
  EXPECT_EQ(ShownInventoryTransfer().category, retail) << "a recorded transfer shows its category";
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, CurrentWindow), retail);
  ClickRecord();

  SetFlag(kPrefCategoryTracking, false);
  ASSERT_NE(Open(), nullptr);
  PostAppEvent(7, kTransferKind);
  Settle();
  // A fresh snapshot, since the first build's lines carry the category and would otherwise count
  // as new.
  const std::map<std::int32_t, std::int32_t> built = LineCategories();
  TypeBuild("Another shelf");
  ClickRecord();
  ASSERT_TRUE(Alerts().empty()) << Alerts()[0] << " " << Alerts().size();
  // The category is still marked as required, yet with tracking off an empty one raises no alert.
  // The lookup gives 0 for each of the three new lines.
  EXPECT_EQ(NewLineCategories(built), (std::vector<std::int32_t>{0, 0, 0}));
}

}  // namespace
}  // namespace ledgertest
