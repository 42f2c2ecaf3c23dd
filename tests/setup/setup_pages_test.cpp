// The set-up assistant's entry and its general and accounts pages, driven
// as a person would: the entry's buttons open the pages (payroll only with
// its resource file); the general page's boxes store the options the
// preferences window shows, the multiple-currencies question comes before
// any change and Cancel there changes nothing; the accounts page's steps,
// with opening balances typed on step 2 balancing against the historical
// balancing account so that the new company's balance sheet balances.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "objects/linked_accounts.h"
#include "objects/transaction_lines.h"
#include "setup/accounts_setup_page.h"
#include "setup/general_setup_page.h"
#include "setup/new_company_fixture.h"
#include "setup/opening_balances.h"
#include "setup/opening_balances_window.h"
#include "setup/preference_changes.h"
#include "setup/setup_assistant_window.h"
#include "setup/setup_windows.h"
#include "setup/typed_accounts.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "core/port_text_style.h"
#include "objects/window_kinds.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

class SetupPagesTest : public NewCompanyTest {
 protected:
  // A frame and the set-up windows' open procedures, as the program has
  // them.
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ASSERT_TRUE(LoadWindowResourceTable());
    RegisterSetupWindows();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
  }
  void TearDown() override {
    alertAnswer = 1;
    CloseGeneralSetupPage();
    CloseAccountsSetupPage();
    CloseOpeningBalancesWindow();
    CloseSetupAssistant();
    PayrollAvailable = false;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    FreeWindowResourceTable();
    DisposeStandardFonts();
    ClearAppEventQueues();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  static void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  // As the program's main loop, for the windows opened from layouts: keys
  // go through the windows' pre-translation, then the posted events run.
  static void PumpAsProgram() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    ProcessAppEvents();
  }
  static void Key(win::UINT key) {
    win::headless::PressKey(key);
    Pump();
  }
  static void Click(win::HWND window, int id) {
    win::SendMessage(win::GetDlgItem(window, id), win::BM_CLICK, 0, 0);
    Pump();
  }
  static bool Checked(win::HWND window, int id) {
    return win::SendMessage(win::GetDlgItem(window, id), win::BM_GETCHECK, 0, 0) != 0;
  }
  static int Focused() { return win::GetDlgCtrlID(win::GetFocus()); }
  // Types into the focused field as a person does.
  static void Type(const char* text) {
    win::SetWindowText(win::GetFocus(), text);
  }
};

TEST_F(SetupPagesTest, EveryWindowHasItsOpenProcedure) {
  for (std::int32_t kind : {2, 4, 5, 72, 141, 142, 143, 144, 145}) {
    EXPECT_NE(ProcTable_Entry(16, kind), nullptr) << kind;
  }
  EXPECT_NE(ProcTable_Entry(1, 4), nullptr) << "the linked accounts window opens at a slot";
}

TEST_F(SetupPagesTest, TheEntryOpensThePagesThatExist) {
  for (bool payroll : {false, true}) {
    PayrollAvailable = payroll;
    OpenSetupAssistant(0);
    win::HWND entry = SetupAssistantHandle();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Focused(), kSetupAssistantClose);
    auto button = [entry](int page) { return win::GetDlgItem(entry, kSetupAssistantFirstPage + page); };
    EXPECT_TRUE(win::IsWindowEnabled(button(0)));
    EXPECT_TRUE(win::IsWindowEnabled(button(1)));
    EXPECT_TRUE(win::IsWindowEnabled(button(2))) << "the sales page";
    EXPECT_TRUE(win::IsWindowEnabled(button(3))) << "the purchases page";
    EXPECT_EQ(win::IsWindowEnabled(button(4)) != 0, payroll) << "payroll needs its resource file";
    ClearAppEventQueues();
    Click(entry, kSetupAssistantFirstPage + 1);
    ASSERT_EQ(CountAppEvents(kOpenKindQueue), 1);
    EXPECT_EQ(GetAppEvent(kOpenKindQueue, 0).first, kAccountsSetupKind);
    ClearAppEventQueues();
    Click(entry, kSetupAssistantFirstPage + 3);
    ASSERT_EQ(CountAppEvents(kOpenKindQueue), 1);
    EXPECT_EQ(GetAppEvent(kOpenKindQueue, 0).first, 144);
    ClearAppEventQueues();
    win::headless::PressKey(win::VK_TAB);
    PumpAsProgram();
    EXPECT_EQ(Focused(), kSetupAssistantFirstPage) << "Tab goes round to the first page";
    win::headless::PressKey(win::VK_ESCAPE);
    PumpAsProgram();
    EXPECT_EQ(SetupAssistantHandle(), nullptr) << "Escape closes the entry";
  }
}

TEST_F(SetupPagesTest, GeneralPageBoxesStoreTheirOptions) {
  OpenGeneralSetupPage(0);
  win::HWND page = GeneralSetupPageHandle();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GeneralSetupStep(), 0);
  Key(win::VK_RETURN);
  Key(win::VK_RETURN);
  ASSERT_EQ(GeneralSetupStep(), 2);
  const int box = kGeneralFirstBox;  // accounts shown by name
  EXPECT_EQ(Focused(), box);
  const bool before = GetPreferenceValue(903) != 0;
  EXPECT_EQ(Checked(page, box), before);
  Click(page, box);
  EXPECT_EQ(GetPreferenceValue(903) != 0, !before);
  EXPECT_EQ(Checked(page, box), !before);
  EXPECT_EQ(GetPreferenceItemState(2, 4) != 0, !before) << "the preferences window shows the same";
  // Step 6: the window shown at sign-on.
  GoToGeneralStep(6);
  Click(page, kGeneralFirstBox + 3);
  EXPECT_EQ(GetStartupWindowKind(), kStartupToDoKind);
  Click(page, kGeneralFirstBox + 3);
  EXPECT_EQ(GetStartupWindowKind(), 0);
  // Back and Next walk the steps; Next is off on the last one.
  GoToGeneralStep(7);
  EXPECT_FALSE(win::IsWindowEnabled(win::GetDlgItem(page, kGeneralNext)));
  Click(page, kGeneralBack);
  EXPECT_EQ(GeneralSetupStep(), 6);
}

TEST_F(SetupPagesTest, MultipleCurrenciesAreAskedBeforeAnythingChanges) {
  OpenGeneralSetupPage(0);
  win::HWND page = GeneralSetupPageHandle();
  GoToGeneralStep(3);
  ASSERT_FALSE(IsMultiCurrencyEnabled());
  alertAnswer = 1;  // Cancel
  alertsShown.clear();
  Click(page, kGeneralFirstBox);
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{629});
  EXPECT_FALSE(IsMultiCurrencyEnabled());
  EXPECT_FALSE(Checked(page, kGeneralFirstBox));
  alertAnswer = 2;  // go ahead
  Click(page, kGeneralFirstBox);
  EXPECT_TRUE(IsMultiCurrencyEnabled());
  EXPECT_TRUE(Checked(page, kGeneralFirstBox));
  EXPECT_NE(GeneralSetupPageHandle(), nullptr) << "the page itself stays open";
}

TEST_F(SetupPagesTest, GeneralPageAging) {
  OpenGeneralSetupPage(0);
  win::HWND page = GeneralSetupPageHandle();
  GoToGeneralStep(5);
  Click(page, kGeneralPeriodsRadio);
  EXPECT_EQ(GetAgingOptionA(), 1);
  ASSERT_TRUE(win::IsWindowVisible(win::GetDlgItem(page, kGeneralFirstPeriod + 1)));
  win::SetFocus(win::GetDlgItem(page, kGeneralFirstPeriod + 1));
  Type("45");
  Key(win::VK_TAB);
  EXPECT_EQ(GetAgingPeriod2(), 45);
  EXPECT_EQ(Focused(), kGeneralFirstPeriod + 2);
  Type("9x");
  Key(win::VK_TAB);
  EXPECT_NE(GetAgingPeriod3(), 9) << "a period of letters is refused";
  Click(page, kGeneralChoiceRadio);
  EXPECT_EQ(GetAgingOptionA(), 0);
  EXPECT_FALSE(win::IsWindowVisible(win::GetDlgItem(page, kGeneralFirstPeriod)));
  EXPECT_TRUE(win::IsWindowVisible(win::GetDlgItem(page, kGeneralAgingChoice)));
}

TEST_F(SetupPagesTest, OpeningBalancesTypedOnTheAccountsPageBalanceTheBooks) {
  OpenAccountsSetupPage(0);
  win::HWND page = AccountsSetupPageHandle();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(AccountsSetupStep(), 0);
  Key(win::VK_RETURN);
  EXPECT_EQ(AccountsSetupStep(), 1);
  EXPECT_TRUE(win::IsWindowVisible(win::GetDlgItem(page, kAccountsList)));
  Click(page, kAccountsNext);
  ASSERT_EQ(AccountsSetupStep(), 2);
  const int field = kAccountsBalanceList + 1;
  ASSERT_EQ(Focused(), field);
  const std::int32_t first = AccountsSetupCurrentAccount();
  ASSERT_NE(first, 0);
  // Return stores a balance and moves to the next account.
  Type("12,500.00");
  Key(win::VK_RETURN);
  EXPECT_DOUBLE_EQ(ShownOpeningBalance(first), 12500.00);
  const std::int32_t second = AccountsSetupCurrentAccount();
  EXPECT_NE(second, first);
  EXPECT_EQ(Focused(), field);
  Type("-250.25");
  Key(win::VK_TAB);
  EXPECT_DOUBLE_EQ(ShownOpeningBalance(second), -250.25);
  EXPECT_DOUBLE_EQ(OpeningBalancesOutOfBalance(), 12249.75);
  // A text that is no amount stores nothing.
  win::SetFocus(win::GetDlgItem(page, field));
  Type("twelve");
  Key(win::VK_TAB);
  EXPECT_DOUBLE_EQ(ShownOpeningBalance(second), -250.25);
  // The balance sheet balances: the stored balances of the balance-sheet
  // classifications (credits negative) add up to nothing.
  double sum = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeAccount, 2); id != 0; id = NextRecordId(kRecordTypeAccount, 2)) {
    const std::uint8_t* r = UseRecord(kRecordTypeAccount, id);
    if (GetField<std::int16_t>(r, account::kClassification) <= 2 && GetField<std::int16_t>(r, account::kDetail) != 0) {
      sum += GetField<double>(r, account::kOpeningBalance);
    }
    ReleaseRecord(kRecordTypeAccount, id);
  }
  EXPECT_NEAR(sum, 0.0, 0.005);
  Click(page, kAccountsNext);
  EXPECT_EQ(AccountsSetupStep(), 3);
  Click(page, kAccountsClose);
  EXPECT_EQ(AccountsSetupPageHandle(), nullptr);
}

TEST_F(SetupPagesTest, BarredStepsAreSkipped) {
  const struct {
    int from;
    bool forward;
    int to;
  } walks[] = {{0, true, 1}, {1, true, 2}, {3, false, 2}, {0, false, 0}, {3, true, 3}};
  for (const auto& w : walks) EXPECT_EQ(AccountsSetupPage_NextStep(w.from, w.forward), w.to) << w.from;
}

TEST_F(SetupPagesTest, TheOpeningBalancesWindowTakesBalancesInTurn) {
  OpenOpeningBalancesWindow(0);
  win::HWND window = OpeningBalancesWindowHandle();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(Focused(), kOpeningBalancesField);
  const std::int32_t first = OpeningBalancesCurrentAccount();
  Type("100");
  Key(win::VK_RETURN);
  EXPECT_DOUBLE_EQ(ShownOpeningBalance(first), 100.00);
  EXPECT_NE(OpeningBalancesCurrentAccount(), first);
  // Tab goes from the field to Close; Escape closes.
  Key(win::VK_TAB);
  EXPECT_EQ(Focused(), kOpeningBalancesClose);
  Key(win::VK_ESCAPE);
  EXPECT_EQ(OpeningBalancesWindowHandle(), nullptr);
}

}  // namespace
}  // namespace datatest
