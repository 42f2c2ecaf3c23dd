// The linked accounts window driven as a person would: opened at a slot it
// shows that slot's section with its field current; a typed account number
// is stored as the slot's link; OK confirms a section only when every slot
// in use holds an account, after which its accounts cannot be cleared; a
// slot opened while switched off is switched on. The arrows beside a field
// open the accounts' list (whose choice is stored) and the account itself;
// the sales and purchases sections open their side's default terms.
#include "setup/linked_accounts_window.h"

#include <gtest/gtest.h>

#include <cctype>

#include "cards/card_window.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "ledger/account_window.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_cases.h"
#include "setup/new_company_fixture.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

class LinkedAccountsWindowTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    // The sections start unconfirmed, as in a company set up by hand.
    ASSERT_TRUE(BeginUpdate());
    for (std::int16_t bit : {785, 787, 789, 791}) SetCompanyFlagBit(bit, 0);
    EndUpdate();
    for (int section = 1; section <= 4; ++section) ASSERT_FALSE(IsSectionConfirmed(section));
  }
  void TearDown() override {
    CloseLinkedAccountsWindow();
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  static win::HWND Item(int id) { return win::GetDlgItem(LinkedAccountsWindowHandle(), id); }
  static int Focused() { return win::GetDlgCtrlID(win::GetFocus()); }
  static void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  // Types into a field and leaves it with Tab, as a person does.
  static void TypeInto(int id, const char* text) {
    win::SetFocus(Item(id));
    win::SetWindowText(Item(id), text);
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  static void Press(int id) {
    win::SendMessage(Item(id), win::BM_CLICK, 0, 0);
    Pump();
  }
  static std::string Text(int id) {
    char text[64] = {};
    win::GetWindowText(Item(id), text, sizeof text);
    return text;
  }
};

TEST_F(LinkedAccountsWindowTest, OpeningAtASlotShowsItsSectionWithItsFieldCurrent) {
  const struct {
    std::int32_t slot;
    int section;
    int field;
  } cases[] = {{3, 1, 104}, {19, 4, 401}, {23, 4, 406}, {6, 2, 201}, {18, 3, 307}, {2, 1, 103}};
  for (const auto& c : cases) {
    OpenLinkedAccountsWindow(c.slot);
    ASSERT_NE(LinkedAccountsWindowHandle(), nullptr);
    EXPECT_EQ(GetLinkedAccountsSection(), c.section) << c.slot;
    EXPECT_TRUE(win::IsWindowVisible(Item(c.field))) << c.slot;
    if (win::IsWindowEnabled(Item(c.field))) {
      EXPECT_EQ(Focused(), c.field) << c.slot;
    }
    for (int other = 1; other <= 4; ++other) {
      if (other != c.section) {
        EXPECT_FALSE(win::IsWindowVisible(Item(AccountFieldOf(other, 1)))) << c.slot;
      }
    }
  }
  EXPECT_EQ(LinkedAccountSlotOfItem(4, 3), 3);
  EXPECT_EQ(LinkedAccountSlotOfItem(3, 8), -1);
  EXPECT_EQ(ItemOfSlot(3), 4);
}

TEST_F(LinkedAccountsWindowTest, ATypedAccountIsStoredAndOkConfirmsTheSection) {
  const std::int32_t before = GetLinkedAccount(6, 0);
  const std::int32_t other = FirstDetail(0);
  ASSERT_NE(other, before);
  OpenLinkedAccountsWindow(6);
  EXPECT_EQ(Text(201), Account_GetNumberText(before, true).c_str());
  TypeInto(201, Account_GetNumberText(other, true).c_str());
  EXPECT_EQ(GetLinkedAccount(6, 0), other);
  EXPECT_EQ(Text(251), Account_GetName(other).c_str());
  EXPECT_FALSE(IsSectionConfirmed(2));
  Press(kLinkedAccountsOk);
  EXPECT_TRUE(IsSectionConfirmed(2));
  EXPECT_EQ(LinkedAccountsWindowHandle(), nullptr) << "OK closes the window";
  // A confirmed section keeps its accounts: clearing one is refused.
  OpenLinkedAccountsWindow(6);
  TypeInto(201, "");
  EXPECT_EQ(GetLinkedAccount(6, 0), other);
  EXPECT_EQ(Text(201), Account_GetNumberText(other, true).c_str());
  EXPECT_FALSE(SetSlotAccount(6, 0));
}

TEST_F(LinkedAccountsWindowTest, AMissingAccountKeepsTheSectionUnconfirmed) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(12, 0);
  EndUpdate();
  OpenLinkedAccountsWindow(14);
  alertsShown.clear();
  Press(kLinkedAccountsOk);
  EXPECT_FALSE(IsSectionConfirmed(3));
  EXPECT_FALSE(alertsShown.empty()) << "the missing account is named";
  ASSERT_NE(LinkedAccountsWindowHandle(), nullptr);
  EXPECT_EQ(Focused(), 301) << "the missing slot's field takes the focus";
  // An account number that does not exist changes nothing.
  alertsShown.clear();
  TypeInto(301, "9-9999");
  EXPECT_EQ(GetLinkedAccount(12, 0), 0);
  EXPECT_FALSE(alertsShown.empty());
}

// With accounts chosen by name, the field shows the account's name and a
// typed name (in any case) is taken; a name of no account changes nothing.
TEST_F(LinkedAccountsWindowTest, WithAccountsChosenByNameTheFieldShowsAndTakesNames) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kPrefAccountsByName, 1);
  EndUpdate();
  const std::int32_t before = GetLinkedAccount(6, 0);
  const std::int32_t other = FirstDetail(0);
  ASSERT_NE(other, before);
  OpenLinkedAccountsWindow(6);
  EXPECT_EQ(Text(201), Account_GetName(before).c_str());
  EXPECT_FALSE(win::IsWindowVisible(Item(251))) << "no separate name column";
  std::string typed = Account_GetName(other).c_str();
  for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  TypeInto(201, (" " + typed + " ").c_str());
  EXPECT_EQ(GetLinkedAccount(6, 0), other);
  EXPECT_EQ(Text(201), Account_GetName(other).c_str());
  alertsShown.clear();
  TypeInto(201, "No Such Account");
  EXPECT_EQ(GetLinkedAccount(6, 0), other);
  EXPECT_FALSE(alertsShown.empty());
  CloseLinkedAccountsWindow();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kPrefAccountsByName, 0);
  EndUpdate();
}

TEST_F(LinkedAccountsWindowTest, OpeningASwitchedOffSlotSwitchesItOn) {
  OpenLinkedAccountsWindow(9);
  const int box = CheckBoxOf(2, 4);
  ASSERT_EQ(box, 22);
  Press(box);
  LinkedAccountBlock block = LinkedAccounts_Construct(0);
  ASSERT_EQ(LinkedAccounts_GetFlag(block, 9), 0);
  EXPECT_FALSE(win::IsWindowEnabled(Item(204)));
  CloseLinkedAccountsWindow();
  OpenLinkedAccountsWindow(9);
  block = LinkedAccounts_Construct(0);
  EXPECT_NE(LinkedAccounts_GetFlag(block, 9), 0);
  EXPECT_EQ(win::SendMessage(Item(box), win::BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(Focused(), 204);
}

TEST_F(LinkedAccountsWindowTest, TabMovesThroughTheSectionToOkAndCancel) {
  OpenLinkedAccountsWindow(6);
  std::vector<int> order;
  for (int k = 0; k < 14; ++k) {
    win::headless::PressKey(win::VK_TAB);
    Pump();
    order.push_back(Focused());
  }
  EXPECT_EQ(order.front(), 20) << "from the first field to the next slot's check box";
  EXPECT_NE(std::find(order.begin(), order.end(), 202), order.end());
  EXPECT_NE(std::find(order.begin(), order.end(), kLinkedAccountsOk), order.end());
  EXPECT_NE(std::find(order.begin(), order.end(), kLinkedAccountsCancel), order.end());
  for (int id : order) EXPECT_TRUE(id < 100 || (id > 200 && id < 300)) << "only this section: " << id;
}

// The window with the program's other windows around it: the lookup list,
// the card file's terms window and the event queues that connect them.
class LinkedAccountsOpenersTest : public LinkedAccountsWindowTest {
 protected:
  void SetUp() override {
    LinkedAccountsWindowTest::SetUp();
    ResetWindowTable();
    RegisterSetupWindows();
    RegisterCardFileKinds();
    RegisterLookupListProcedures();
    InstallRecordListCases();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
  }
  void TearDown() override {
    CloseLinkedAccountsWindow();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    FreeLookupCache();
    ClearAppEventQueues();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    LinkedAccountsWindowTest::TearDown();
  }
  // As the program's main loop: the front set-up window takes its dialog
  // keys, the other windows' keys go through their pre-translation.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      win::MSG msg;
      while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
        if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
      }
      ProcessAppEvents();
    }
  }
  static void Click(int id) {
    win::SendMessage(Item(id), win::BM_CLICK, 0, 0);
    Settle();
  }
};

TEST_F(LinkedAccountsOpenersTest, TheLookupArrowOpensTheAccountsListAndItsChoiceIsStored) {
  const std::int32_t before = GetLinkedAccount(6, 0);
  const std::int32_t chosen = FirstDetail(0);
  ASSERT_NE(chosen, before);
  OpenLinkedAccountsWindow(6);
  ASSERT_TRUE(win::IsWindowVisible(Item(211)));
  EXPECT_FALSE(win::IsWindowVisible(Item(111))) << "the other sections' arrows stay hidden";
  Click(211);
  const std::int32_t list = FindWindowSlot(kLookupListKind);
  ASSERT_GE(list, 0) << "the accounts' list did not open";
  EXPECT_EQ(CurrentLookupDescriptor().SourceKind(), kLinkedAccountsKind);
  CurrentWindow = list;
  win::HWND search = AppWindows[list].editHwnd;
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(win::GetFocus(), search) << "typing goes into the list's search field";
  win::SendMessage(search, win::EM_SETSEL, 0, -1);
  win::headless::PressKey(win::VK_BACK);
  win::headless::TypeText(Account_GetNumberText(chosen, true).c_str());
  Settle();
  win::headless::PressKey(win::VK_RETURN);
  Settle();
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_EQ(GetLinkedAccount(6, 0), chosen);
  EXPECT_EQ(Text(201), Account_GetNumberText(chosen, true).c_str());
  EXPECT_EQ(Text(251), Account_GetName(chosen).c_str());
  EXPECT_EQ(Focused(), 201);
}

TEST_F(LinkedAccountsOpenersTest, TheZoomArrowOpensTheSlotsAccount) {
  OpenLinkedAccountsWindow(6);
  ClearAppEventQueues();
  win::SendMessage(Item(261), win::BM_CLICK, 0, 0);
  Pump();
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, kAccountWindowKind);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, GetLinkedAccount(6, 0));
  EXPECT_FALSE(win::IsWindowVisible(win::GetParent(Item(261)))) << "the window steps aside for the account's";
  // A slot switched off has no account to open.
  Press(CheckBoxOf(2, 4));
  ClearAppEventQueues();
  EXPECT_FALSE(win::IsWindowEnabled(Item(264)));
  EXPECT_FALSE(win::IsWindowEnabled(Item(214)));
}

// A program window cannot come in front of a set-up window: the set-up
// window steps aside while the window it opened is open, then comes back in
// front with the keys.
TEST_F(LinkedAccountsOpenersTest, AWindowOpenedFromItIsInFrontUntilItClosesAndThenItComesBack) {
  OpenLinkedAccountsWindow(6);
  win::HWND setup = win::GetParent(Item(261));
  ASSERT_TRUE(win::IsWindowVisible(setup));
  OpenKindBesideSetupWindow(setup, 45, -1);
  Settle();
  ASSERT_GE(FindWindowSlot(45), 0);
  EXPECT_FALSE(win::IsWindowVisible(setup));
  EXPECT_NE(win::GetActiveWindow(), setup) << "the keys go to the opened window";
  PostAppEvent(kCloseKindQueue, 45);
  Settle();
  ASSERT_EQ(FindWindowSlot(45), -1);
  EXPECT_TRUE(win::IsWindowVisible(setup));
  EXPECT_EQ(win::GetActiveWindow(), setup);
}

TEST_F(LinkedAccountsOpenersTest, TheTermsButtonsOpenEachSidesDefaultTerms) {
  const struct {
    std::int32_t slot;
    int button;
    int hidden;
    std::int16_t captionItem;
  } cases[] = {{6, 29, 39, 8}, {12, 39, 29, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    OpenLinkedAccountsWindow(c.slot);
    EXPECT_TRUE(win::IsWindowVisible(Item(c.button)));
    EXPECT_FALSE(win::IsWindowVisible(Item(c.hidden)));
    Click(c.button);
    const std::int32_t terms = FindWindowSlot(45);
    ASSERT_GE(terms, 0) << "the credit terms window did not open";
    char title[128] = {};
    win::GetWindowText(AppWindows[terms].hwnd, title, sizeof title);
    EXPECT_STREQ(title, GetIndString(45, c.captionItem).c_str());
    DisposeAppWindow(terms);
    ASSERT_TRUE(CloseLinkedAccountsWindow());
  }
  OpenLinkedAccountsWindow(0);
  EXPECT_FALSE(win::IsWindowVisible(Item(29)));
  EXPECT_FALSE(win::IsWindowVisible(Item(39)));
}

}  // namespace
}  // namespace datatest
