// The item information window and the Items List driven as a bookkeeper
// would: a number typed
// into a new window creates the item, the flags are ticked, each view is
// shown and painted (painting writes nothing), a view the item does not
// allow leaves the profile, and the Edit menu's delete command removes an
// item without stock and refuses one with stock; the Items List's tabs and
// search keep their rows, New opens a new item and Edit the row's item; a
// picture chosen for an item is copied into the pictures folder, and a
// stored picture name that is not a plain file name is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "data/record_access.h"
#include "data/list_entries.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "objects/custom_list_entries.h"
#include "objects/record_list_cases.h"
#include "data/file_spec.h"
#include "gfx/gdi.h"
#include "sys/paths.h"
#include "inventory/build_components_window.h"
#include "ledger/chart_fixture.h"
#include "inventory/item_window.h"
#include "objects/lookup_list_window.h"
#include "inventory/items_register.h"
#include "inventory/items_register_window.h"
#include "inventory/items_list_window.h"
#include "ledger/picture_window.h"
#include "inventory/item_recipe.h"
#include "objects/list_refresh.h"
#include "objects/record_pictures.h"
#include "objects/record_list_build.h"
#include "objects/record_list_selections.h"
#include "objects/record_lists.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "win/controls.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/rects.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/list_scrolling.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"
#include "scoped_env.h"
#include "services/spell_checker.h"
#include "spelling_test_support.h"
#include "temp_folder.h"

namespace ledgertest {
namespace {

// Alert ids in the order they were raised. The list is one function-local static shared by the
// tests of the program, so SetUp empties it, and tests clear it again just before the step whose
// alerts they count.
std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
// Takes the place of the user at an alert: it notes the id and answers 1 at once, so no test waits
// on a message. The Copy From test depends on that answer, since its question has to be accepted
// before the list opens.
std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return 1;
}

// Declared ahead because tests above the definition call it. It resets the item window's state
// before and after its work, so call it before opening the window or filling ItemState() by hand.
std::int32_t MakeItem(const char* number, const char* name, bool bought, bool sold, bool inventoried);

// Fixture with three accounts, one location and the window procedures registered. The helpers are
// static and work on the program's globals (CurrentWindow, AppWindows, ItemState()), which is why
// SetUp and TearDown both reset the window state. Each helper points CurrentWindow at the item
// window first, so a test on another window must set CurrentWindow itself.
class ItemWindowTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterItemWindowProcedures();
    RegisterItemsListProcedures();
    RegisterPictureWindowProcedures();
    RegisterBuildComponentsClass();
    RegisterItemsRegisterProcedures();
    InstallSelectionListCases();
    // The search is global and tests write to it directly; without the reset, one test's search
    // text would still limit the rows of the next test's list.
    ItemsList_ResetSearch();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    ItemWindow_ResetState();
    // Records are written between BeginUpdate and EndUpdate. If the update cannot begin, the
    // fixture stops here instead of writing records outside one.
    ASSERT_TRUE(BeginUpdate());
    // The first argument is the account's classification and the second its number. Classification
    // 3 is also what a later test gives the income account it creates itself.
    asset_ = Make(0, 1300, false);
    income_ = Make(3, 4100, false);
    cost_ = Make(4, 5100, false);
    std::int32_t location = 0;
    NewRecord(kRecordTypeLocation, 1, &location);
    EndUpdate();
    // Drops whatever making the accounts and the location queued, so the first Settle handles only
    // events the test itself caused.
    ClearAppEventQueues();
  }
  void TearDown() override {
    // The responder is removed before the windows close, so alerts raised by the closing are not
    // added to the list.
    SetAlertResponder(nullptr);
    window_test::CloseKindWindows();
    ItemWindow_ResetState();
    ChartTest::TearDown();
  }
  // Runs messages and application events in turn. Handling an event can open a window that needs
  // messages pumped, and those can queue further events, so one round is not enough. The count is
  // fixed at three: a longer chain of events would need more rounds.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  // Slots are indexes that can change as windows open and close, so the slot is looked up again
  // each time. The result is negative when no item window is open, and helpers that index
  // AppWindows with it need the window open.
  static void Focus() { CurrentWindow = FindWindowSlot(kItemWindowKind); }
  // Asks for the item through the event queue, as the program does; 0 asks for a new item. A
  // result that is not null shows only that an item window exists: a window already open may
  // refuse to leave its item, so tests also check ItemState().item.
  static ItemWindow* Open(std::int32_t item = 0) {
    PostRegistryCommand(kItemWindowKind, item);
    Settle();
    Focus();
    return dynamic_cast<ItemWindow*>(GetKindController(kItemWindowKind));
  }
  // Replaces the content of the field in edit and leaves it with Tab, which is what makes the
  // window take the text. An empty text therefore empties the field. The focus has moved on
  // afterwards, so calls in a row fill fields in tab order.
  static void TypeAndTab(const std::string& text) {
    Focus();
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      // Selecting from 0 to -1 marks the whole text and Backspace deletes it. Without this the
      // typed text would be added to what the field already holds.
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    Focus();
  }
  // Returns 0 when no field is in edit, for example while a check box has the keyboard; tests use
  // that 0 to show that Tab went to a box.
  static std::int32_t EditField() {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    return slot != nullptr ? slot->editFieldId : 0;
  }
  // For controls that are child windows, such as boxes, tabs and buttons. The ASSERT leaves only
  // this helper, so after a missing control the calling test still goes on, with the failure
  // recorded.
  static void Click(std::int32_t id) {
    Focus();
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Settle();
    Focus();
  }
  // For fields, which are found by their rectangle and not by a window handle. The centre is
  // turned from client into screen coordinates because the headless click takes a screen point.
  static void ClickField(std::int32_t id) {
    Focus();
    const std::int32_t n = CurrentWindow;
    const win::RECT r = GetFieldRectById(id, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    win::headless::Click(p);
    Settle();
    Focus();
  }
  // Also false when the control does not exist, so an expected true proves both that the box is
  // there and that it is ticked.
  static bool Checked(std::int32_t id) {
    Focus();
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    return control != nullptr && win::SendMessage(control, win::BM_GETCHECK, 0, 0) != 0;
  }
  // Invalidates the whole window and pumps, so the painting code really runs before the picture is
  // saved. Only the saving is checked; the pixels are not compared with anything.
  static void Paint(const char* picture) {
    Focus();
    const std::int32_t n = CurrentWindow;
    win::InvalidateRect(AppWindows[n].hwnd, nullptr, 1);
    window_test::Pump();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd, window_test::PicturePath(picture).c_str()));
  }
  // The bytes of every record of the types the window reads.
  static std::vector<std::uint8_t> Snapshot(std::int32_t item) {
    // The snapshot holds the full bytes of the one item, followed by record counts only for the
    // other types. A change inside another record shows only if it also changes a count.
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
    if (r != nullptr) {
      bytes.assign(r, r + item::kSize);
      ReleaseRecord(kRecordTypeItem, item);
    }
    for (const std::int16_t type : {2, 5, 6, 17, 42}) {
      const std::int32_t count = GetRecordCount(type);
      // Each count is appended as its four raw bytes, so two snapshots can be compared as plain
      // byte vectors.
      bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&count),
                   reinterpret_cast<const std::uint8_t*>(&count) + 4);
    }
    return bytes;
  }

  // Record ids, not account numbers; Account_GetNumberText turns them into the text a user would
  // type.
  std::int32_t asset_ = 0;
  std::int32_t income_ = 0;
  std::int32_t cost_ = 0;
};

// Follows one item from an empty window to a priced one. The boxes are ticked before the number is
// typed, which shows that the flags wait in the window's state until Tab on the number creates the
// record.
TEST_F(ItemWindowTest, ANewItemIsTypedTickedAndShownInEveryView) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(EditField(), 1) << "typing starts at the number";
  Click(kItemSoldBox);
  Click(kItemInventoriedBox);
  EXPECT_TRUE(Checked(kItemSoldBox));
  EXPECT_EQ(GetRecordCount(kRecordTypeItem), 0) << "ticking a box of a new item creates nothing";
  TypeAndTab("W-100");
  // The id appears in the state once the number has been taken; the checks below read the record
  // through it.
  const std::int32_t item = ItemState().item;
  ASSERT_NE(item, 0);
  EXPECT_EQ(Item_GetNumber(item), "W-100");
  EXPECT_EQ(EditField(), 2);
  TypeAndTab("Blue Widget");
  EXPECT_EQ(Item_GetName(item), "Blue Widget");
  EXPECT_EQ(EditField(), 0) << "Tab goes on to the I Buy box";
  // Tab has left the text fields for a box, so a click brings typing back. The three accounts are
  // then typed in tab order: cost of sales in field 4, then income, then asset.
  ClickField(4);
  EXPECT_EQ(EditField(), 4);
  TypeAndTab(Account_GetNumberText(cost_, true).c_str());
  TypeAndTab(Account_GetNumberText(income_, true).c_str());
  TypeAndTab(Account_GetNumberText(asset_, true).c_str());
  // An account number the window did not take could raise an alert, so the list must still be
  // empty; the message prints the first id if it is not.
  EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? 0 : Alerts()[0]);
  EXPECT_EQ(ItemState().costOfSalesAccount, cost_);
  EXPECT_EQ(ItemState().incomeAccount, income_);
  EXPECT_EQ(ItemState().assetAccount, asset_);
  Paint("item_profile.png");

  ItemWindow* window = ItemInformationWindow();
  // A refused switch returns false and must leave the shown view as it was, which the next line
  // checks.
  EXPECT_FALSE(window->SwitchView(kItemViewBuying)) << "the item is not bought";
  EXPECT_EQ(ItemState().view, kItemViewProfile);

  // Taken after the last typing on the profile, so any later difference comes from switching or
  // painting a view.
  const std::vector<std::uint8_t> before = Snapshot(item);
  const struct {
    std::int32_t view;
    const char* picture;
    // The field expected in edit once the view is shown; 0 skips the check, as for the history
    // view.
    std::int32_t firstField;
  } views[] = {
      {kItemViewDetails, "item_details.png", 22},      {kItemViewSelling, "item_selling.png", 60},
      {kItemViewHistory, "item_history.png", 0},       {kItemViewAutoBuild, "item_auto_build.png", 188},
      {kItemViewLocations, "item_locations.png", 225}, {kItemViewProfile, "item_profile_again.png", 1},
  };
  for (const auto& v : views) {
    EXPECT_TRUE(window->SwitchView(v.view)) << v.view;
    // The tab controls are numbered in view order from kItemFirstTab, so adding the view number
    // gives the tab that must be pressed in.
    EXPECT_TRUE(Checked(kItemFirstTab + v.view)) << v.view;
    if (v.firstField != 0) {
      EXPECT_EQ(EditField(), v.firstField) << v.view;
    }
    Paint(v.picture);
    EXPECT_EQ(Snapshot(item), before) << "painting view " << v.view << " writes no record";
  }

  // The table ended on the profile, so the selling view has to be shown again; its first field,
  // 60, is the base price that gets typed.
  window->SwitchView(kItemViewSelling);
  TypeAndTab("19.95");
  EXPECT_EQ(ItemState().basePrice, 19.95);
  Paint("item_selling_priced.png");
}

// A box ticked by the keyboard keeps the keyboard: Space on I Buy (reached
// by Tab from the name) leaves the focus on the box, and the keys typed
// next go on from there instead of into the number or over the name.
TEST_F(ItemWindowTest, ABoxTickedFromTheKeyboardKeepsTheKeyboard) {
  ASSERT_NE(Open(), nullptr);
  TypeAndTab("T-12");
  TypeAndTab("Packing Tape");
  const std::int32_t item = ItemState().item;
  ASSERT_NE(item, 0);
  ASSERT_EQ(EditField(), 0) << "Tab goes on to the I Buy box";
  win::HWND buyBox = FindChildWindowById(kItemBoughtBox, CurrentWindow);
  // A window handle is compared here because the edit field id is 0 for any box; only the focus
  // tells which box has the keyboard.
  ASSERT_EQ(win::GetFocus(), buyBox);
  win::headless::PressKey(win::VK_SPACE);
  Settle();
  EXPECT_TRUE(Checked(kItemBoughtBox));
  EXPECT_EQ(EditField(), 0) << "the number is not put in edit";
  EXPECT_EQ(win::GetFocus(), buyBox);
  // Tab moves from I Buy to I Sell, Space ticks it and Tab leaves it. The keys follow each other
  // without a Settle, so the focus has to be right at each key and not only after the queued
  // events have run.
  win::headless::PressKey(win::VK_TAB);
  win::headless::PressKey(win::VK_SPACE);
  win::headless::PressKey(win::VK_TAB);
  Settle();
  EXPECT_TRUE(Checked(kItemSoldBox)) << "Tab and Space tick the next box";
  // Had the focus gone back to a text field, the space would have replaced or extended the number
  // or the name, so both are read again.
  EXPECT_EQ(Item_GetName(item), "Packing Tape");
  EXPECT_EQ(Item_GetNumber(item), "T-12");
}

// A new item, or an item given I Sell, takes the income account the window
// holds but not the prices of the item shown before: the first base price
// typed sets every level.
TEST_F(ItemWindowTest, AnItemStartedAfterAnotherTakesItsOwnBasePriceAtEveryLevel) {
  // Bought but not sold, so it starts without a selling part; it is given I Sell further down,
  // after other items' prices have been in the window. It is made first because MakeItem resets
  // the window's state.
  const std::int32_t brush = MakeItem("BR-1", "Brush", true, false, false);
  ASSERT_NE(Open(), nullptr);
  Click(kItemSoldBox);
  TypeAndTab("PT-1");
  TypeAndTab("Paint");
  // Field 10 is the income account's number. The item needs it because it is sold: without it the
  // window would not let go of the item when New is pressed.
  ClickField(10);
  TypeAndTab(Account_GetNumberText(income_, true).c_str());
  Click(kItemFirstTab + static_cast<int>(kItemViewSelling));
  TypeAndTab("18.00");
  // Makes sure the first item's 18.00 is really held by the window; otherwise the later checks
  // could pass with nothing left over to carry across.
  ASSERT_EQ(ItemInformation_Price(0, 1), 18.0);

  // Types a base price for the item shown and expects it at each level. The item must be sold, or
  // the Selling tab would not open. std::to_string writes six decimals, so 12.99 is typed as
  // 12.990000.
  const auto priceTyped = [&](const char* number, double price) {
    Click(kItemFirstTab + static_cast<int>(kItemViewSelling));
    ASSERT_EQ(EditField(), 60) << number;
    TypeAndTab(std::to_string(price));
    for (int level = 0; level < kPriceLevels; ++level) {
      // If the 18.00 of the earlier item had stayed at some level, that level would differ from
      // the price just typed.
      EXPECT_EQ(ItemInformation_Price(0, level), price) << number << " level " << level;
    }
  };
  Click(kItemNewButton);
  TypeAndTab("TP-1");
  TypeAndTab("Tape");
  ASSERT_NE(ItemState().item, 0);
  EXPECT_EQ(ItemState().incomeAccount, income_) << "the account held carries to the new item";
  priceTyped("TP-1", 12.99);

  // TP-1 can be left because it took over the income account, so the same window now changes to
  // the brush.
  ASSERT_NE(Open(brush), nullptr);
  ASSERT_EQ(ItemState().item, brush);
  Click(kItemSoldBox);
  ASSERT_TRUE(ItemState().sold);
  priceTyped("BR-1", 7.5);
  EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? 0 : Alerts()[0]);
}

// The Auto-Build details' button opens Build Components on the shown
// item's recipe, whichever item it was opened for before.
TEST_F(ItemWindowTest, BuildComponentsOpensOnTheShownItemsRecipe) {
  const std::int32_t built = MakeItem("SET-1", "Gift set", false, true, true);
  const std::int32_t part = MakeItem("PT-1", "Part", true, true, true);
  ASSERT_TRUE(BeginUpdate());
  // Each row is a quantity and an item, and the first row is the item built: this recipe makes 2
  // gift sets from 3 parts.
  ItemRecipe_Write({{2, built}, {3, part}});
  EndUpdate();
  ASSERT_NE(ItemRecipe_FindHeading(built), 0);
  // Puts a different item in place beforehand. The test passes only if the button replaces it with
  // the item shown.
  SetBuildComponentsItem(part);
  ASSERT_NE(Open(built), nullptr);
  Click(kItemFirstTab + static_cast<int>(kItemViewAutoBuild));
  Click(kItemBuildComponentsButton);
  auto* recipe = dynamic_cast<BuildComponentsWindow*>(GetKindController(kBuildComponentsWindowKind));
  ASSERT_TRUE(IsKindOpen(kBuildComponentsWindowKind));
  ASSERT_NE(recipe, nullptr);
  ASSERT_FALSE(recipe->Entries().empty());
  EXPECT_EQ(recipe->Entries()[0].item, built) << "the recipe of the item shown";
  EXPECT_DOUBLE_EQ(recipe->Entries()[0].quantity, 2) << "as stored";
}

TEST_F(ItemWindowTest, TheRegisterButtonsOpenTheItemsRegisterFromTheFirstOfTheMonth) {
  const std::int32_t kept = MakeItem("ST-1", "Stocked", true, true, true);
  const std::int32_t service = MakeItem("SV-1", "Service", false, true, false);
  // The start expected is day 1 of the current month and the end is today: on the 17th, the
  // register covers the 1st to the 17th.
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  for (const std::int32_t button : {kItemOnHandRegisterButton, kItemValueRegisterButton}) {
    // Cleared in each round, so what the first button set cannot satisfy the checks for the
    // second.
    RegisterState() = ItemsRegisterState{};
    Open(kept);
    ASSERT_EQ(ItemState().item, kept);
    Click(button);
    ASSERT_TRUE(IsKindOpen(kItemsRegisterKind)) << button;
    EXPECT_EQ(RegisterState().view, kRegisterOneItem);
    EXPECT_EQ(RegisterState().item, kept);
    EXPECT_EQ(RegisterState().start, DayNumberOf(today.year, today.month, 1));
    EXPECT_EQ(RegisterState().end, TodayDayNumber);
    // The register is closed so that finding it open in the next round proves that the second
    // button opened it.
    PostAppEvent(kCloseKindQueue, kItemsRegisterKind);
    Settle();
  }
  // The sum is larger than either id, so it names neither item: ids 1 and 2, for example, give
  // 103.
  EXPECT_FALSE(ItemInformation_OpenItemsRegister(kept + service + 100)) << "a missing item opens nothing";
  ItemState().item = 0;  // the test items have no accounts: nothing to check on leaving
  ItemState().touched = false;
  Open(service);
  ASSERT_EQ(ItemState().item, service);
  // The button is looked up in the window and tested for visibility, because the view hides it
  // instead of leaving it out.
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kItemOnHandRegisterButton, CurrentWindow)))
      << "an item not inventoried has no register";
}

TEST_F(ItemWindowTest, TheAnalysisButtonsAskForTheItemsInventoryAnalysis) {
  const std::int32_t kept = MakeItem("ST-2", "Stocked", true, true, true);
  for (const std::int32_t button : {kItemCommittedAnalysisButton, kItemOnOrderAnalysisButton, kItemAvailableAnalysisButton}) {
    ItemWindow* window = Open(kept);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ItemState().item, kept);
    win::HWND control = FindChildWindowById(button, CurrentWindow);
    ASSERT_NE(control, nullptr) << button;
    EXPECT_NE(win::IsWindowEnabled(control), 0) << button;
    // Opening the window may have queued events of its own; with the queues empty, the count of 1
    // belongs to the button alone.
    ClearAppEventQueues();
    // The handler is called directly because Click would also Settle, and the event would be
    // handled and gone before it could be read.
    window->OnItemHit(control);
    ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1) << button;
    // The event is a pair: the window kind to open comes first and the value to open it for, here
    // the item, second.
    EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 51) << "the inventory analysis, button " << button;
    EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, kept);
  }
  // These items have no accounts, so the item is taken out of the state before TearDown closes the
  // window, as in the register test.
  ItemState().item = 0;
  ItemState().touched = false;
}

TEST_F(ItemWindowTest, CopyFromAsksThenTakesTheItemChosenInTheList) {
  const std::int32_t source = MakeItem("SRC-1", "Source", true, true, false);
  const std::int32_t target = MakeItem("TGT-1", "Target", false, true, false);
  ASSERT_NE(Open(target), nullptr);
  Alerts().clear();
  // RecordAlert answers the question with 1, so this one click both asks and goes on to open the
  // list.
  Click(6);
  EXPECT_EQ(Alerts(), std::vector<std::int16_t>{1600}) << "the question comes first";
  EXPECT_TRUE(IsKindOpen(kLookupListKind));
  sys::CString text;
  // Hands the record over as the list would, without clicking a row in it; 1 means that the window
  // took it.
  EXPECT_EQ(ItemInformationWindow()->AcceptHandedRecord(text, source, 0), 1);
  // The target was made without I Buy, so a true here can only come from the source. The target
  // stays the item shown.
  EXPECT_TRUE(ItemState().bought) << "the source's buying part was copied";
  EXPECT_EQ(ItemState().item, target);
  EXPECT_EQ(EditField(), 1);
}

TEST_F(ItemWindowTest, ARequestedViewTheItemDoesNotAllowLeavesTheProfile) {
  // CreateItem takes the flags and accounts from the window's state. The item is sold with an
  // income account and not bought, so the selling view is allowed and the buying view is not.
  ItemState().sold = true;
  ItemState().incomeAccount = income_;
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t item = ItemInformation_CreateItem("S-1");
  EndUpdate();
  ItemWindow_ResetState();
  struct Case {
    std::int32_t requested, shown;
  };
  const Case cases[] = {{kItemViewBuying, kItemViewProfile}, {kItemViewSelling, kItemViewSelling}};
  for (const Case& c : cases) {
    // The request must be set before opening, which uses it up: afterwards it is -1, whether the
    // view was allowed or not, so it cannot act on a later opening.
    ItemState().requestedView = c.requested;
    Open(item);
    EXPECT_EQ(ItemState().item, item);
    EXPECT_EQ(ItemState().view, c.shown) << c.requested;
    EXPECT_EQ(ItemState().requestedView, -1);
    // Back to the profile, so the next case does not begin on the view this one ended on.
    ItemInformationWindow()->SwitchView(kItemViewProfile);
    ItemState().item = 0;  // the next open loads the item again
  }
}

// The missing account waits in its number field, or in its name field
// when accounts are shown by name; either takes what is typed there.
TEST_F(ItemWindowTest, AnItemLackingAnAccountIsNotLeft) {
  NewAccount sales;
  sales.classification = 3;
  sales.number = 4200;
  sales.name = "Shop Sales";
  ASSERT_TRUE(BeginUpdate());
  // Given a name as well as a number, since the second round types the name to find it.
  const std::int32_t income = Account_CreateRecord(sales);
  EndUpdate();
  // The first round shows accounts by number and expects field 10; the second shows them by name
  // and expects field 12. Item numbers differ between the rounds because both run in the same
  // company file.
  for (const bool byName : {false, true}) {
    SetPreferenceValue(kPrefAccountsByName, byName ? 1 : 0);
    ItemWindow_ResetState();
    ItemState().sold = true;
    ASSERT_TRUE(BeginUpdate());
    // Sold but without an income account, which is what keeps the window from leaving it. It is
    // created through the state, so the check on leaving is not met yet.
    const std::int32_t unfinished = ItemInformation_CreateItem(byName ? "U-2" : "U-1");
    EndUpdate();
    ItemWindow_ResetState();
    // Made with all flags off, so it needs no account and can be opened as soon as the window lets
    // the first item go.
    const std::int32_t other = MakeItem(byName ? "O-2" : "O-1", "Other", false, false, false);
    Open(unfinished);
    ASSERT_EQ(ItemState().item, unfinished);
    Alerts().clear();
    // The window is asked to change items but must stay, raise one alert and put the missing
    // account in edit.
    Open(other);
    EXPECT_EQ(ItemState().item, unfinished) << "the item without an income account stays";
    EXPECT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(EditField(), byName ? 12 : 10) << "the income account waits";
    TypeAndTab(byName ? "Shop Sales" : Account_GetNumberText(income, true).c_str());
    EXPECT_EQ(ItemState().incomeAccount, income) << byName;
    EXPECT_EQ(ItemInformationWindow()->FieldText(10).IsEmpty(), byName) << "the number shows only by number";
    EXPECT_EQ(ItemInformationWindow()->FieldText(12), "Shop Sales");
    // The same request as before now succeeds, which shows that the missing account alone was
    // holding the item.
    Open(other);
    EXPECT_EQ(ItemState().item, other);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);  // the preference is read at opening
  }
  SetPreferenceValue(kPrefAccountsByName, 0);
}

// The Spelling button checks the text of the view shown: the name on the
// profile, the description on the item details; what the dialog corrects is
// stored, and a text without a wrong word is said so.
TEST_F(ItemWindowTest, TheSpellingButtonCorrectsTheShownViewsText) {
  TempFolder folder;
  // Points the program's settings at a temporary folder for the length of this test, where the
  // test dictionary is written as well.
  ScopedEnv registry{"ZORV_REGISTRY_DIR", folder.Native("registry").c_str()};
  ASSERT_TRUE(WriteTestDictionary(folder.Native("dictionaries")));
  const std::int32_t item = MakeItem("P-1", "Paper boks", false, false, false);
  ASSERT_TRUE(BeginUpdate());
  // StoreText takes no item id and works on the item in the state, so the id has to be set first.
  // Text 5 is the description.
  ItemState().item = item;
  ASSERT_TRUE(ItemInformation_StoreText(5, "ten boxxes of paper"));
  EndUpdate();
  ItemWindow_ResetState();
  Open(item);
  Alerts().clear();
  // The reply must be in place before the click, because the correction is finished by the time
  // Click returns.
  AnswerSpellingDialog({{"book", 1}});
  Click(kItemSpellingButton);
  EXPECT_STREQ(Item_GetName(item).c_str(), "Paper book");
  EXPECT_EQ(ItemInformation_Text(5), "ten boxxes of paper") << "the description is not on the profile";
  EXPECT_TRUE(Alerts().empty());

  ASSERT_TRUE(ItemInformationWindow()->SwitchView(kItemViewDetails));
  AnswerSpellingDialog({{"boxes", 1}});
  Click(kItemSpellingButton);
  EXPECT_EQ(ItemInformation_Text(5), "ten boxes of paper");
  // The description is now correct, so no reply is prepared: the dialog is not needed and a single
  // alert reports the result.
  Click(kItemSpellingButton);
  EXPECT_EQ(Alerts().size(), 1u) << "nothing was wrong";
}

TEST_F(ItemWindowTest, CustomListEntriesAreTypedChosenAndEmptied) {
  InstallRecordListCases();
  // Adds one entry to the first custom list and returns its id. The record is asked for with room
  // up to the end of the name, since the name is written at an offset inside it.
  const auto entry = [](const char* name) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeListEntry, kCustomListFirstEntryKind, &id);
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeListEntry, id, kListEntryNameOffset + kCustomListEntryNameBytes);
    PutFieldText(record, kListEntryNameOffset, name, kCustomListEntryNameBytes);
    ReleaseRecord(kRecordTypeListEntry, id);
    EndUpdate();
    return id;
  };
  const std::int32_t red = entry("Red");
  // A second entry beginning with R, so that typing R alone fits both; the expected match is Red.
  entry("Rose");
  const std::int32_t item = MakeItem("C-1", "Coloured", false, false, false);
  Open(item);
  ASSERT_TRUE(ItemInformationWindow()->SwitchView(kItemViewDetails));
  struct Step {
    const char* typed;
    std::int32_t stored;
  };
  // The full name finds the entry, the single letter is completed to Red, and an empty field
  // stores 0, which takes the entry off the item.
  const Step steps[] = {{"Red", red}, {"R", red}, {"", 0}};
  for (const Step& step : steps) {
    // Tab has left the field after the step before, so it is clicked into edit again each time.
    ClickField(27);
    TypeAndTab(step.typed);
    ProgramFailureFlag = 0;
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
    EXPECT_EQ(GetField<std::int32_t>(r, item::kCustomListEntries), step.stored) << step.typed;
    ReleaseRecord(kRecordTypeItem, item);
  }
}

TEST_F(ItemWindowTest, TheDeleteCommandRemovesAnItemWithoutStockOnly) {
  ASSERT_NE(Open(), nullptr);
  TypeAndTab("D-1");
  const std::int32_t item = ItemState().item;
  ASSERT_NE(item, 0);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  // The stock is written straight into the record, so the test needs no purchase. Two on hand is
  // enough for the delete to be refused.
  PutField<double>(r, item::kOnHand, 2);
  MarkRecordChanged(item::kFieldWhole, item);
  ReleaseRecord(kRecordTypeItem, item);
  EndUpdate();
  Focus();
  EXPECT_FALSE(ItemInformationWindow()->DeleteShownItem());
  EXPECT_EQ(Alerts().size(), 1u);
  // A record that was fetched has to be released, hence the call below; the final check after the
  // delete expects null and has nothing to release.
  EXPECT_NE(UseRecord(kRecordTypeItem, item), nullptr) << "an item with stock stays";
  ReleaseRecord(kRecordTypeItem, item);
  EXPECT_GE(FindWindowSlot(kItemWindowKind), 0);

  ASSERT_TRUE(BeginUpdate());
  r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  PutField<double>(r, item::kOnHand, 0);
  ReleaseRecord(kRecordTypeItem, item);
  EndUpdate();
  Focus();
  EXPECT_TRUE(ItemInformationWindow()->DeleteShownItem());
  // The window closes through queued events, so its slot is looked up only after they have run.
  Settle();
  EXPECT_EQ(UseRecord(kRecordTypeItem, item), nullptr);
  EXPECT_LT(FindWindowSlot(kItemWindowKind), 0) << "the window closes";
}

// Items made through the window state with the flags given.
std::int32_t MakeItem(const char* number, const char* name, bool bought, bool sold, bool inventoried) {
  // The state is the source of the new record's flags and name, so values left from an item shown
  // earlier must be cleared first.
  ItemWindow_ResetState();
  ItemState().bought = bought;
  ItemState().sold = sold;
  ItemState().inventoried = inventoried;
  ItemState().newName = name;
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t id = ItemInformation_CreateItem(number);
  EndUpdate();
  // StoreName takes no id and uses the state that CreateItem left, so it has to come before the
  // reset below.
  EXPECT_TRUE(ItemInformation_StoreName(name));
  ItemWindow_ResetState();
  return id;
}

// Builds the Items List afresh and returns its record ids in row order. Freeing first keeps the
// rows of the case before from being returned again, and a list without a block counts as empty.
std::vector<std::int32_t> ListedItems() {
  FreeRecordList(kItemsListRecords);
  BuildRecordList(kItemsListRecords);
  const std::int32_t* block = RecordListBlock(kItemsListRecords);
  return block == nullptr ? std::vector<std::int32_t>{}
                          : std::vector<std::int32_t>(block, block + RecordListCount(kItemsListRecords));
}

// Tab 0 shows all three items, 1 the sold, 2 the bought and 3 the inventoried ones. The search
// looks at the number when by is 0 and at the name when it is 1. With Bolt and Cold Chisel, "ol"
// is contained in both names but begins neither.
TEST_F(ItemWindowTest, TheItemsListKeepsTheRowsOfItsTabAndSearch) {
  const std::int32_t anvil = MakeItem("A-1", "Anvil", true, false, false);
  const std::int32_t bolt = MakeItem("B-2", "Bolt", false, true, true);
  const std::int32_t chisel = MakeItem("C-3", "Cold Chisel", true, true, false);
  struct Case {
    std::int32_t tab, by;
    const char* text;
    std::int32_t match;
    std::vector<std::int32_t> rows;
  };
  const Case cases[] = {
      {0, 0, "", kMatchContains, {anvil, bolt, chisel}},
      {1, 0, "", kMatchContains, {bolt, chisel}},
      {2, 0, "", kMatchContains, {anvil, chisel}},
      {3, 0, "", kMatchContains, {bolt}},
      {0, 1, "ol", kMatchContains, {bolt, chisel}},
      {0, 1, "ol", kMatchBeginsWith, {}},
      {0, 1, "co", kMatchBeginsWith, {chisel}},
      {0, 0, "-3", kMatchContains, {chisel}},
      {2, 1, "ch", kMatchContains, {chisel}},
      // Numbers are read from the keys of each tab's index, whose number
      // stands after the flag word on tabs 1 to 3; letter case is ignored.
      {0, 0, "b-", kMatchBeginsWith, {bolt}},
      {1, 0, "-", kMatchContains, {bolt, chisel}},
      {1, 0, "c-3", kMatchBeginsWith, {chisel}},
      {2, 0, "a", kMatchBeginsWith, {anvil}},
      {3, 0, "2", kMatchContains, {bolt}},
      {3, 0, "-3", kMatchContains, {}},
  };
  for (const Case& c : cases) {
    ItemsList_Search() = ListSearch{c.text, c.by, c.match};
    ItemsList_Tab() = c.tab;
    // Tab and search are only stored by the two lines above; this call makes them the list's
    // selection, so it has to run before the list is built.
    ItemsList_InstallSelection();
    EXPECT_EQ(ListedItems(), c.rows) << "tab " << c.tab << " search " << c.text;
  }
}

TEST_F(ItemWindowTest, TheItemsListOpensNewItemsAndTheRowsItem) {
  const std::int32_t anvil = MakeItem("A-1", "Anvil", false, false, false);
  PostAppEvent(kOpenKindQueue, kItemsListKind);
  Settle();
  auto* list = dynamic_cast<ItemsListWindow*>(GetKindController(kItemsListKind));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->SelectedRecord(), anvil) << "the first row is selected";
  // Settle and the item window's opening can change the current window, so the list is made
  // current before one of its buttons is looked up, here and again for New.
  CurrentWindow = FindWindowSlot(kItemsListKind);
  ClickControl(FindChildWindowById(kOpenButtonId, CurrentWindow));
  Settle();
  EXPECT_GE(FindWindowSlot(kItemWindowKind), 0);
  EXPECT_EQ(ItemState().item, anvil);
  EXPECT_EQ(ItemState().view, kItemViewProfile);

  CurrentWindow = FindWindowSlot(kItemsListKind);
  ClickControl(FindChildWindowById(kNewButtonId, CurrentWindow));
  Settle();
  EXPECT_EQ(ItemState().item, 0) << "New starts a new item";
  EXPECT_EQ(EditField(), 1);
}

// A click on a row's zoom arrow opens that row's item; a click on its
// number only selects the row.
TEST_F(ItemWindowTest, TheItemsListsZoomArrowOpensTheRowsItem) {
  MakeItem("A-1", "Anvil", false, false, false);
  const std::int32_t bolt = MakeItem("B-1", "Bolt", false, false, false);
  PostAppEvent(kOpenKindQueue, kItemsListKind);
  Settle();
  // Cells are numbered along the row from its first cell: column 0 is the zoom arrow and column 2
  // the number. Rows count from 0, so row 1 is the bolt.
  const auto click = [](std::int32_t row, std::int32_t column) {
    const std::int32_t n = FindWindowSlot(kItemsListKind);
    const win::RECT r = GetFieldRectById(GridRowFirstCellId(row, n) + column, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    win::headless::Click(p);
    Settle();
  };
  // The click that only selects comes first; after the zoom arrow the item window would be open
  // and this check would say nothing.
  click(1, 2);
  EXPECT_LT(FindWindowSlot(kItemWindowKind), 0) << "the number selects only";
  click(1, 0);
  ASSERT_GE(FindWindowSlot(kItemWindowKind), 0) << "the zoom arrow opens the item";
  EXPECT_EQ(ItemState().item, bolt);
}

// The search row stands clear of the buttons: none of them covers the
// search pop-ups or field, and a click at the field's right end types into
// it instead of pressing Close.
TEST_F(ItemWindowTest, TheItemsListsButtonsLeaveItsSearchClear) {
  PostAppEvent(kOpenKindQueue, kItemsListKind);
  Settle();
  const std::int32_t n = FindWindowSlot(kItemsListKind);
  ASSERT_GE(n, 0);
  constexpr std::int32_t kSearchByPopup = 200, kSearchMatchPopup = 201;
  for (const std::int32_t field : {ItemsListWindow::kSearchField, kSearchByPopup, kSearchMatchPopup}) {
    win::RECT r = GetFieldRectById(field, n);
    // Field rectangles are in client coordinates while GetWindowRect gives screen coordinates, so
    // the field is converted before the two are compared.
    ClientRectToScreen(AppWindows[n].hwnd, &r);
    for (const std::int32_t button : {16388, 16389, ItemsListWindow::kPrintButton, 16384}) {
      win::RECT b{}, overlap{};
      win::GetWindowRect(FindChildWindowById(button, n), &b);
      // IntersectRect returns 0 when the rectangles share no area, so any overlap fails and names
      // the button and the field.
      EXPECT_EQ(win::IntersectRect(&overlap, &r, &b), 0) << "button " << button << " over field " << field;
    }
  }
  const win::RECT r = GetFieldRectById(ItemsListWindow::kSearchField, n);
  // Four pixels inside the right edge, where a button lying over the field's end would take the
  // click.
  win::POINT p{r.right - 4, (r.top + r.bottom) / 2};
  win::ClientToScreen(AppWindows[n].hwnd, &p);
  win::headless::Click(p);
  Settle();
  ASSERT_GE(FindWindowSlot(kItemsListKind), 0) << "Close was not pressed";
  EXPECT_EQ(AppWindows[FindWindowSlot(kItemsListKind)].editFieldId, ItemsListWindow::kSearchField);
}

TEST_F(ItemWindowTest, EachKeyTypedIntoTheSearchListsTheMatchingItems) {
  MakeItem("A-1", "Anvil", false, false, false);
  MakeItem("B-2", "Bolt", false, false, false);
  PostAppEvent(kOpenKindQueue, kItemsListKind);
  Settle();
  const std::int32_t n = FindWindowSlot(kItemsListKind);
  ASSERT_GE(n, 0);
  const win::RECT r = GetFieldRectById(ItemsListWindow::kSearchField, n);
  win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  win::ClientToScreen(AppWindows[n].hwnd, &p);
  win::headless::Click(p);
  Settle();
  struct Step {
    const char* keys;
    bool backspace;
    std::int32_t rows;
  };
  // Traced over items A-1 and B-2: "b" leaves one, "bx" none, Backspace gives "b" and one again, a
  // second Backspace empties the search and shows both, "-" is in both numbers, and "-1" is only
  // in A-1.
  const Step steps[] = {{"b", false, 1}, {"x", false, 0}, {"", true, 1}, {"", true, 2}, {"-", false, 2}, {"1", false, 1}};
  // Mirrors what the field should hold, so that the search text is checked after each key along
  // with the number of rows.
  std::string typed;
  for (const Step& step : steps) {
    if (step.backspace) {
      win::headless::PressKey(win::VK_BACK);
      typed.pop_back();
    } else {
      win::headless::TypeText(step.keys);
      typed += step.keys;
    }
    Settle();
    EXPECT_EQ(ItemsList_Search().text, typed);
    EXPECT_EQ(RecordListCount(kItemsListRecords), step.rows) << typed;
  }
}

// Print goes out through the File menu's print, which comes back to the
// list's print procedure: the Items List report of the tab's kind, limited
// to the rows shown; with no row shown it only beeps.
ReportPrintOrder printedItems;
// Counts the orders that reach the print runner. It stands outside the test because the runner
// captures nothing and can only reach globals.
std::int32_t itemPrints = 0;

TEST_F(ItemWindowTest, PrintAsksForTheItemsListReportOfTheRowsShown) {
  MakeItem("A-1", "Anvil", true, false, false);
  const std::int32_t bolt = MakeItem("B-2", "Bolt", false, true, true);
  const std::int32_t chisel = MakeItem("C-3", "Cold Chisel", true, true, false);
  const AppEventEnvironment saved = GetAppEventEnvironment();
  // A copy of the current environment with one entry replaced, so the other calls keep working
  // while the menu command is caught; the saved one is put back at the end.
  AppEventEnvironment environment = saved;
  environment.doMenuCommand = [](std::int32_t command) {
    // The command packs the menu, 202, into the high word and the item, 8, into the low word,
    // which gives 13238280. Other commands are ignored, so a wrong one would leave the print count
    // at 0.
    if (command == ((202 << 16) | 8)) DispatchKindTable19(kItemsListKind);
  };
  SetAppEventEnvironment(environment);
  itemPrints = 0;
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    printedItems = order;
    ++itemPrints;
    return true;
  });
  PostAppEvent(kOpenKindQueue, kItemsListKind);
  Settle();
  auto* list = dynamic_cast<ItemsListWindow*>(GetKindController(kItemsListKind));
  ASSERT_NE(list, nullptr);
  CurrentWindow = FindWindowSlot(kItemsListKind);
  // Tab 1 keeps the sold items, so the anvil must be missing from the records printed below.
  list->SelectTab(1);
  const win::HWND print = FindChildWindowById(ItemsListWindow::kPrintButton, CurrentWindow);
  ASSERT_NE(print, nullptr);
  EXPECT_TRUE(win::IsWindowEnabled(print));
  ClickControl(print);
  Settle();
  EXPECT_EQ(itemPrints, 1);
  EXPECT_EQ(printedItems.reportId, 54);
  EXPECT_EQ(printedItems.group, 5);
  EXPECT_EQ(printedItems.listNumber, 352);
  EXPECT_EQ(printedItems.reportMode, 1) << "the items sold";
  EXPECT_EQ(printedItems.yearChoice, 1) << "by name";
  EXPECT_EQ(printedItems.filterSlot, 0);
  EXPECT_EQ(printedItems.filterRecords, (std::vector<std::int32_t>{bolt, chisel}));
  // A search that keeps no row leaves nothing to print.
  ItemsList_Search() = ListSearch{"zzz", 1, kMatchContains};
  // Changing tabs lists the rows again with the search just set, and no name contains "zzz".
  list->SelectTab(3);
  ASSERT_EQ(RecordListCount(kItemsListRecords), 0);
  // Earlier steps may have beeped already, so the count is compared with this starting value.
  const int beeps = win::headless::BeepCount();
  CurrentWindow = FindWindowSlot(kItemsListKind);
  ClickControl(print);
  Settle();
  EXPECT_EQ(itemPrints, 1);
  EXPECT_EQ(win::headless::BeepCount(), beeps + 1);
  SetReportPrintRunner(nullptr);
  SetAppEventEnvironment(saved);
}

// The other program of the test below: adds item B-3 and tells the other
// users that the Items List's rows changed.
TEST(ItemsListChanger, AddsItemB3) {
  // An ordinary run of all the tests has no helper folder, so the test skips itself there.
  if (datatest::HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the other program of the Items List test";
  datatest::OpenAsOtherProgram(datatest::HelperFolder());
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  // Four bytes: the three characters and the terminating zero.
  std::memcpy(r + item::kNumber, "B-3", 4);
  MarkRecordChanged(item::kFieldWhole, id);
  ReleaseRecord(kRecordTypeItem, id);
  // Sent while the update is still open, so the notice goes out together with the record it is
  // about.
  NotifyListUpdate(kItemsListRecords, nullptr, true);
  EndUpdate();
  CloseCompanyFile();
  ExitDataEngine();
}

// While the search is typed the list tests the numbers its last build read;
// an item added by another program, or by this one, drops them, and the
// next key lists the new item too.
TEST_F(ItemWindowTest, AChangeOfAnItemDropsTheNumbersKeptForTyping) {
  MakeItem("A-1", "Anvil", false, false, false);
  MakeItem("B-2", "Bolt", false, false, false);
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kRemoteRefreshPreference, 1);
  EndUpdate();
  const AppEventEnvironment saved = GetAppEventEnvironment();
  // Connects the calls through which notices from other programs are read and dependent windows
  // refreshed, so that Settle can bring the other program's change to the list.
  AppEventEnvironment env = saved;
  env.preferenceValue = GetPreferenceValue;
  env.processMultiUserEvents = ProcessMultiUserEvents;
  env.refreshDependentWindows = RefreshDependentWindows;
  SetAppEventEnvironment(env);
  // The refresh is tested as it happens in the program in front, so the frame is made active and
  // that is checked before the list opens.
  win::SetActiveWindow(FrameWindow);
  ASSERT_TRUE(IsProgramActive());
  PostAppEvent(kOpenKindQueue, kItemsListKind);
  Settle();
  auto* list = dynamic_cast<ItemsListWindow*>(GetKindController(kItemsListKind));
  ASSERT_NE(list, nullptr);
  // Lists B-2 only, and leaves behind the numbers that the next, longer search could be answered
  // from.
  list->Search("B");
  EXPECT_EQ(RecordListCount(kItemsListRecords), 1);

  // Runs the test named here in a second process on the same company folder.
  const pid_t changer = datatest::SpawnHelper("ItemsListChanger.AddsItemB3", dir_);
  ASSERT_NE(changer, 0);
  int status = 0;
  // Waits until the other program has finished, so its item is in the file before this one handles
  // the notice.
  waitpid(changer, &status, 0);
  // A skipped test also ends with 0, so it is the count of 2 below that proves the item was added.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Settle();
  // "B-" extends the search before it, the case in which kept numbers would be used again. Numbers
  // from before the change hold no B-3 and would give 1 row.
  list->Search("B-");
  EXPECT_EQ(RecordListCount(kItemsListRecords), 2) << "B-2 and the other program's B-3";

  MakeItem("B-4", "Brace", false, false, false);
  Settle();
  list->Search("B-4");
  EXPECT_EQ(RecordListCount(kItemsListRecords), 1) << "this program's B-4";
  SetAppEventEnvironment(saved);
}

// Picture names are joined to the pictures folder only when they are plain
// file names: a shared company file could otherwise name any file.
TEST_F(ItemWindowTest, OnlyPlainPictureNamesReachThePicturesFolder) {
  struct Case {
    const char* name;
    bool plain;
  };
  // Two dots inside a name are allowed, while a name that is only dots is not. Backslashes and a
  // drive letter are refused as well as slashes, whatever system the tests run on.
  const Case cases[] = {
      {"widget.png", true},       {"blue..widget.jpg", true}, {"..", false},
      {".", false},               {"../widget.png", false},   {"..\\widget.png", false},
      {"pics/widget.png", false}, {"/etc/passwd", false},     {"\\server\\share.png", false},
      {"C:widget.png", false},    {"", false},
  };
  // An empty name gives the folder itself, which is why the empty case below is checked as not
  // plain but not for an empty path.
  const std::string folder = PicturePath("");
  ASSERT_FALSE(folder.empty());
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlainPictureName(c.name), c.plain) << c.name;
    const std::string path = PicturePath(c.name);
    if (c.plain) {
      // rfind with position 0 looks only at the start, so 0 means that the path begins with the
      // folder; the next line checks that it ends in the unchanged name.
      EXPECT_EQ(path.rfind(folder, 0), 0u) << c.name;
      EXPECT_EQ(path.substr(path.size() - std::strlen(c.name)), c.name);
    } else if (c.name[0] != '\0') {
      EXPECT_TRUE(path.empty()) << c.name;
    }
  }
}

TEST_F(ItemWindowTest, PictureSizesInKilobytesAndMegabytes) {
  const std::string dir = std::filesystem::path(sys::NativePath(PicturePath("").c_str())).parent_path().string();
  struct Case {
    std::size_t bytes;
    std::string text;
  };
  // The kilobyte texts equal the whole kilobytes plus one: 1024 bytes give 1 + 1 = 2, and 1047553
  // bytes give 1023 + 1 = 1024. One byte more and the text changes to megabytes.
  const Case cases[] = {
      {0, "1.00 KB"},        {1, "1.00 KB"},          {1024, "2.00 KB"}, {1025, "2.00 KB"},
      {1047553, "1024.00 KB"}, {1047554, "1.00 MB"}, {1048576, "1.00 MB"},
  };
  for (const Case& c : cases) {
    const std::string file = dir + "/size.bin";
    // The stream is a temporary, closed at the end of the statement, so the file has its full
    // length when its size is read.
    std::ofstream(file, std::ios::binary) << std::string(c.bytes, 'x');
    EXPECT_EQ(PictureSizeText(sys::ProgramPath(file.c_str())), c.text) << c.bytes;
  }
  EXPECT_EQ(PictureSizeText(""), "0.00 KB") << "no file";
}

TEST_F(ItemWindowTest, APictureIsCopiedIntoThePicturesFolderAndStored) {
  const std::int32_t item = MakeItem("P-1", "Painted Widget", false, false, false);
  const std::string dir = std::filesystem::path(sys::NativePath(PicturePath("").c_str())).parent_path().string();
  // Named like an image but holding plain text, so the refusal has to come from the content and
  // not from the extension.
  const std::string notImage = dir + "/notes.png";
  std::ofstream(notImage) << "not a picture";
  const std::uint32_t pixels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // A packed bitmap is the header with the pixels directly behind it: 40 bytes and 4 pixels of 4
  // bytes, 56 in all.
  std::vector<std::uint8_t> dib(sizeof(gdi::BITMAPINFOHEADER) + sizeof pixels);
  // Two by two pixels, one plane, 32 bits each; the fields not listed are zero, which means
  // uncompressed.
  gdi::BITMAPINFOHEADER header{sizeof(gdi::BITMAPINFOHEADER), 2, 2, 1, 32};
  std::memcpy(dib.data(), &header, sizeof header);
  std::memcpy(dib.data() + sizeof header, pixels, sizeof pixels);
  const std::string image = dir + "/widget.png";
  ASSERT_TRUE(gdi::SavePackedDibAsImage(dib.data(), dib.size(), "image/png", image.c_str()));

  PostRegistryCommand(kPictureWindowKind, item);
  Settle();
  auto* window = dynamic_cast<PictureWindow*>(GetKindController(kPictureWindowKind));
  ASSERT_NE(window, nullptr);
  Alerts().clear();
  EXPECT_FALSE(window->ChooseFile(sys::ProgramPath(notImage.c_str())));
  EXPECT_EQ(Alerts().size(), 1u) << "a file that is not an image is refused";
  EXPECT_TRUE(window->ChosenName().empty());
  // The same window takes a good file after the refusal, so the refused one left nothing behind
  // that blocks it.
  ASSERT_TRUE(window->ChooseFile(sys::ProgramPath(image.c_str())));
  EXPECT_EQ(window->ChosenName(), "widget.png");
  ASSERT_TRUE(window->Store());
  EXPECT_EQ(StoredPictureName(kRecordTypeItem, item), "widget.png");
  EXPECT_TRUE(std::filesystem::exists(sys::NativePath(PicturePath("widget.png").c_str()))) << "copied into the folder";
  // Closed so that the next opening reads the stored name again instead of showing what the window
  // already holds.
  PostAppEvent(kCloseKindQueue, kPictureWindowKind);
  Settle();

  // A name written into the shared file by other means is not followed.
  ASSERT_TRUE(BeginUpdate());
  // Written straight to the record, past the window's own choosing, so the name is first judged
  // when the window loads it.
  ASSERT_TRUE(StorePictureName(kRecordTypeItem, item, "../../outside.png"));
  EndUpdate();
  Alerts().clear();
  PostRegistryCommand(kPictureWindowKind, item);
  Settle();
  // The earlier window was closed, so its pointer must not be used again and the controller is
  // fetched anew.
  window = dynamic_cast<PictureWindow*>(GetKindController(kPictureWindowKind));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Alerts().size(), 1u) << "the stored name is refused with a message";
  EXPECT_TRUE(window->ChosenName().empty());
}

}  // namespace
}  // namespace ledgertest
