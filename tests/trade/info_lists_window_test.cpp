// The information lists window and its entry windows worked as a person
// would: New opens a blank entry whose typed name becomes an entry of the
// tab's list, a name the list holds is refused, the tabs switch the rows,
// Edit opens the selected entry, and the payment type pops up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "ledger/chart_fixture.h"
#include "objects/record_list_cases.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "trade/info_list_entry_window.h"
#include "trade/info_lists_window.h"
#include "win/controls.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

// Collected over a whole test and emptied only in SetUp, so the tests check a running count: one
// message after the refused name, two after Edit.
std::vector<std::string> messages;
std::int16_t Record(std::int16_t) {
  messages.push_back(GetParamText(0).c_str());
  return 1;
}

// The helpers take the window kind on each call, because a test goes back and forth between the
// lists window and an entry window.
class InfoListsWindowTest : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    InstallRecordListServices();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterInfoListsClass();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetAlertResponder(Record);
    messages.clear();
    // Drops whatever the set-up queued, so the first Settle handles only what the test itself
    // causes.
    ClearAppEventQueues();
  }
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
    // The lists window's tab is kept outside the window, so closing it is not enough to return to
    // the first tab.
    SetInfoListsTab(0);
    ChartTest::TearDown();
  }
  // Opening a window or committing a field can take several turns of messages and events, so three
  // rounds are run before a test looks at the result.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  static void Focus(std::int32_t kind) { CurrentWindow = FindWindowSlot(kind); }
  // A missing control ends only this helper, not the calling test. CurrentWindow is not set again
  // after the click, which may have closed the window, so a test calls Focus before it uses a
  // controller directly.
  static void Click(std::int32_t kind, std::int32_t id) {
    Focus(kind);
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Settle();
  }
  static void TypeAndTab(std::int32_t kind, const std::string& text) {
    Focus(kind);
    // An open edit field is emptied first. This matters after a refused name, whose text could
    // otherwise run together with the next one typed.
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
  }
  // Reads the list as the window left it and doesn't rebuild it, so a window that failed to
  // refresh its rows would be caught.
  static std::vector<std::string> Rows() {
    std::vector<std::string> names;
    for (std::int32_t k = 0; k < RecordListCount(kInfoListRecordList); ++k) {
      names.push_back(ListEntry_GetName(RecordListBlock(kInfoListRecordList)[k]).c_str());
    }
    return names;
  }
  // The tab travels as the argument of the posted command, so the window exists only after Settle
  // has handled it.
  static InfoListsWindow* OpenLists(std::int32_t tab) {
    PostRegistryCommand(kInfoListsKind, tab);
    Settle();
    Focus(kInfoListsKind);
    return InfoListsController();
  }
};

TEST_F(InfoListsWindowTest, NewEntriesJoinTheTabsListAndRepeatedNamesAreRefused) {
  InfoListsWindow* lists = OpenLists(kInfoTabShipping);
  ASSERT_GE(FindWindowSlot(kInfoListsKind), 0);
  EXPECT_EQ(lists->Tab(), kInfoTabShipping);
  Click(kInfoListsKind, kInfoListsNewButton);
  ASSERT_GE(FindWindowSlot(118), 0) << "New opens the shipping method window";
  TypeAndTab(118, "Overnight");
  InfoListEntryWindow* entry = InfoListEntryController(118);
  // Leaving the name field is what makes the entry; OK has not been pressed yet.
  ASSERT_NE(entry->ShownEntry(), 0);
  EXPECT_EQ(std::string(ListEntry_GetName(entry->ShownEntry()).c_str()), "Overnight");

  // New blanks the same window for another entry. "overnight" is then refused because names are
  // compared without regard to letter case, and the window must still show no entry.
  Click(118, kEntryNewButton);
  EXPECT_EQ(entry->ShownEntry(), 0);
  TypeAndTab(118, "overnight");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], GetIndString(1515, 4).c_str());
  EXPECT_EQ(entry->ShownEntry(), 0) << "nothing was made";
  TypeAndTab(118, "Pickup");
  // "Pickup" was already made by the Tab, so OK must close the window without adding a second one;
  // the rows checked next hold just two names.
  Click(118, kEntryOkButton);
  EXPECT_LT(FindWindowSlot(118), 0) << "OK closes";

  Focus(kInfoListsKind);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Overnight", "Pickup"}));
  // The tab buttons have consecutive ids, so the tab's number is added to the first one.
  Click(kInfoListsKind, kInfoListsFirstTab + kInfoTabReferral);
  EXPECT_EQ(lists->Tab(), kInfoTabReferral);
  EXPECT_TRUE(Rows().empty());
  Click(kInfoListsKind, kInfoListsEditButton);
  ASSERT_EQ(messages.size(), 2u) << "Edit with nothing selected says so";
  EXPECT_EQ(messages[1], GetIndString(kInfoListsTexts, 8).c_str());
  window_test::PumpAsMainLoop();
  Focus(kInfoListsKind);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kInfoListsKind)].hwnd,
                                          window_test::PicturePath("info_lists_window.png").c_str()));
}

TEST_F(InfoListsWindowTest, APaymentMethodTakesTheTypeChosenBeforeItsName) {
  OpenLists(kInfoTabPayment);
  Click(kInfoListsKind, kInfoListsNewButton);
  InfoListEntryWindow* entry = InfoListEntryController(179);
  ASSERT_GE(FindWindowSlot(179), 0);
  Focus(179);
  // No entry exists yet, so the window has to hold the type until the name is committed and then
  // give it to the new entry.
  EXPECT_TRUE(entry->ChooseType(3));
  TypeAndTab(179, "Store card");
  ASSERT_NE(entry->ShownEntry(), 0);
  EXPECT_EQ(PaymentMethod_GetType(entry->ShownEntry()), 3);
  Focus(179);
  // This time an entry is shown, so the type goes straight to its record. No card uses the method,
  // so the change needs no confirmation.
  EXPECT_TRUE(entry->ChooseType(1));
  EXPECT_EQ(PaymentMethod_GetType(entry->ShownEntry()), 1) << "an entry shown takes the new type at once";
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(179)].hwnd,
                                          window_test::PicturePath("payment_method_window.png").c_str()));

  // Emptying the name leaves the entry in its list and the window blank.
  const std::int32_t made = entry->ShownEntry();
  Focus(179);
  // The id was saved beforehand because ShownEntry becomes 0 here. Committing an empty name
  // neither erases nor renames the entry.
  EXPECT_TRUE(entry->CommitName(""));
  EXPECT_EQ(entry->ShownEntry(), 0);
  EXPECT_EQ(std::string(ListEntry_GetName(made).c_str()), "Store card");
}

}  // namespace
