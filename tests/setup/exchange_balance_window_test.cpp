// The exchange account balance window, reached as a person reaches it: a
// balance typed for a euro account in the opening balances window brings
// the offer; accepting it opens the window, which shows what the exchange
// account needs, and OK stores it against the historical balancing account.
// A refused offer, an account without an exchange account and a window
// whose exchange account went away are covered too.
#include "setup/exchange_balance_window.h"

#include <gtest/gtest.h>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "setup/new_company_fixture.h"
#include "setup/opening_balances.h"
#include "setup/opening_balances_window.h"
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

class ExchangeBalanceWindowTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    // The window table is emptied before the set-up windows are registered, and the frame comes
    // last, once the registry and the dialog manager it works with are there.
    win::headless::Reset();
    ResetWindowTable();
    RegisterSetupWindows();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    // Read before the search below, which must pass over this account: it takes the other side of
    // the balances the tests store.
    balancing_ = GetLinkedAccount(2, 0);
    // Two asset accounts other than the balancing one: a euro account and
    // its exchange account.
    for (std::int32_t id : OpeningBalanceEntries()) {
      // Entries that are not positive account ids, the balancing account and accounts that cannot
      // be edited are skipped. The first account left becomes the euro account, the second its
      // exchange account.
      if (id <= 0 || id == balancing_ || !OpeningBalanceEditable(id)) continue;
      if (euroAccount_ == 0) {
        euroAccount_ = id;
      } else if (exchange_ == 0) {
        exchange_ = id;
      }
    }
    // The exchange account is filled second, so this one check covers both.
    ASSERT_NE(exchange_, 0);
    ASSERT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeCurrency, 65, &euro_);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCurrency, euro_, currency::kSize);
    PutFieldText(c, currency::kCode, "EUR", currency::kCodeLength);
    PutFieldText(c, currency::kName, "Euro", currency::kNameLength);
    // At this rate 1000 euros are worth 1250, which leaves 250 for the exchange account; the
    // expected amounts in the tests follow from it.
    PutField<double>(c, currency::kRate, 1.25);
    MarkRecordChanged(kRecordTypeCurrency * 525, euro_);
    ReleaseRecord(kRecordTypeCurrency, euro_);
    // Must come before EndUpdate, as the helper opens no update of its own.
    LinkToExchange(exchange_);
    EndUpdate();
  }
  void TearDown() override {
    // Restored first, so that a test which answered 2 does not pass that on to closing the windows
    // or to the next test.
    alertAnswer = 1;
    CloseExchangeBalanceWindow();
    CloseOpeningBalancesWindow();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    // The registrations go only after the loop above has disposed of the windows, which may still
    // need their procedures while closing.
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearAppEventQueues();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  // Inside an update: the euro account's currency and exchange account.
  void LinkToExchange(std::int32_t exchange) {
    std::uint8_t* a = UseRecordAtLeast(kRecordTypeAccount, euroAccount_, account::kSize);
    PutField<std::int32_t>(a, account::kCurrency, euro_);
    // With 0 the account keeps its euro currency but has no exchange account, the state two of the
    // tests need.
    PutField<std::int32_t>(a, account::kExchangeAccount, exchange);
    MarkRecordChanged(kRecordTypeAccount * 525, euroAccount_);
    ReleaseRecord(kRecordTypeAccount, euroAccount_);
  }
  static void Settle() {
    // Window messages can raise application events, and those events can post messages again, so
    // one pass is not enough. Three rounds cover the chains these tests start, and the fixed
    // number keeps the loop from running forever.
    for (int i = 0; i < 3; ++i) {
      win::MSG msg;
      while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
      }
      ProcessAppEvents();
    }
  }
  // Chooses the account's row in the opening balances list, types the
  // balance and leaves the field with Tab.
  void TypeBalance(std::int32_t account, const char* text) {
    win::HWND window = OpeningBalancesWindowHandle();
    win::HWND list = win::GetDlgItem(window, kOpeningBalancesList);
    const std::vector<std::int32_t> entries = OpeningBalanceEntries();
    // Takes the rows of the list box to be in the order of OpeningBalanceEntries. An account that
    // is not there gives a row one past the end, and the check on the current account below then
    // fails.
    const auto row = std::find(entries.begin(), entries.end(), account) - entries.begin();
    win::SendMessage(list, win::LB_SETCURSEL, static_cast<win::WPARAM>(row), 0);
    // LB_SETCURSEL sends no notification to the parent, so the selection change is reported by
    // hand; without it the window would stay on the previous account.
    win::SendMessage(window, win::WM_COMMAND, win::MAKELONG(kOpeningBalancesList, win::LBN_SELCHANGE),
                     reinterpret_cast<win::LPARAM>(list));
    ASSERT_EQ(OpeningBalancesCurrentAccount(), account);
    win::HWND field = win::GetDlgItem(window, kOpeningBalancesField);
    win::SetFocus(field);
    win::SetWindowText(field, text);
    // Leaving the field is what enters the balance, and the offer follows from that.
    win::headless::PressKey(win::VK_TAB);
    Settle();
  }
  static std::string Text(int id) {
    char text[128] = {};
    win::GetWindowText(win::GetDlgItem(ExchangeBalanceWindowHandle(), id), text, sizeof text);
    return text;
  }
  // Reads the balance from the account record itself, apart from what the opening balances window
  // shows.
  static double Stored(std::int32_t account) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
    const double value = GetField<double>(r, account::kOpeningBalance);
    ReleaseRecord(kRecordTypeAccount, account);
    return value;
  }

  std::int32_t balancing_ = 0;
  std::int32_t euroAccount_ = 0;
  std::int32_t exchange_ = 0;
  std::int32_t euro_ = 0;
};

TEST_F(ExchangeBalanceWindowTest, TheAcceptedOfferShowsWhatTheExchangeAccountNeedsAndOkStoresIt) {
  OpenOpeningBalancesWindow(0);
  // Taken before anything is typed, since the balancing account moves with both the euro balance
  // and the exchange balance.
  const double balancingBefore = Stored(balancing_);
  alertsShown.clear();
  TypeBalance(euroAccount_, "1000");
  ASSERT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(alertsShown[0], 700);
  ASSERT_NE(ExchangeBalanceWindowHandle(), nullptr) << "the accepted offer opens the window";
  EXPECT_EQ(Text(kExchangeAccountName), Account_GetName(euroAccount_).c_str());
  EXPECT_EQ(Text(kExchangeCurrencyCode), "EUR");
  EXPECT_EQ(Text(kExchangeCurrencyRate), "1.250000");
  EXPECT_EQ(Text(kExchangeTargetName), Account_GetName(exchange_).c_str());
  // Looks for the digits anywhere in the text, so signs or symbols around the amount do not
  // matter.
  EXPECT_NE(Text(kExchangeTargetAmount).find("250.00"), std::string::npos) << Text(kExchangeTargetAmount);
  // Return works as OK here because the window opens with the focus on that button.
  EXPECT_EQ(win::GetDlgCtrlID(win::GetFocus()), kExchangeBalanceOk);
  win::headless::PressKey(win::VK_RETURN);
  Settle();
  EXPECT_EQ(ExchangeBalanceWindowHandle(), nullptr);
  EXPECT_DOUBLE_EQ(Stored(exchange_), 250.0);
  // The 1000 typed for the euro account and the 250 stored by OK are both taken off: 1000 + 250 =
  // 1250.
  EXPECT_DOUBLE_EQ(Stored(balancing_), balancingBefore - 1250.0) << "both balances are balanced against account 2";
  EXPECT_DOUBLE_EQ(ShownOpeningBalance(exchange_), 250.0);
  // Offered again with the exchange account already right, OK writes nothing.
  ASSERT_TRUE(OfferExchangeBalance(euroAccount_));
  Settle();
  ASSERT_NE(ExchangeBalanceWindowHandle(), nullptr);
  ExchangeAccountBalance_Apply();
  // The amount needed is compared with what is stored and not added to it: a second OK leaves 250,
  // not 500, and the balancing account stays where it was.
  EXPECT_DOUBLE_EQ(Stored(exchange_), 250.0);
  EXPECT_DOUBLE_EQ(Stored(balancing_), balancingBefore - 1250.0);
}

TEST_F(ExchangeBalanceWindowTest, NoWindowWithoutAForeignAccountAndItsExchangeAccountOrAfterANo) {
  const struct {
    const char* name;
    std::int16_t answer;
    bool withExchange;
    bool asked;
  } cases[] = {{"a no", 2, true, true}, {"no exchange account", 1, false, false}};
  // The second case would answer yes, so its refusal can only come from the missing exchange
  // account, and no alert may appear. In the first the question is asked once and declined.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BeginUpdate());
    LinkToExchange(c.withExchange ? exchange_ : 0);
    EndUpdate();
    alertAnswer = c.answer;
    alertsShown.clear();
    // Drops events left from the case before, so that a window opening in Settle could only be due
    // to this offer.
    ClearAppEventQueues();
    EXPECT_FALSE(OfferExchangeBalance(euroAccount_));
    EXPECT_EQ(alertsShown.size(), c.asked ? 1u : 0u);
    Settle();
    EXPECT_EQ(ExchangeBalanceWindowHandle(), nullptr);
  }
  alertsShown.clear();
  // This account was given no currency, so the offer ends before any question.
  EXPECT_FALSE(OfferExchangeBalance(exchange_)) << "a local-currency account";
  EXPECT_TRUE(alertsShown.empty());
}

TEST_F(ExchangeBalanceWindowTest, TheWindowClosesWithAMessageWhenItsExchangeAccountGoes) {
  ASSERT_TRUE(OfferExchangeBalance(euroAccount_));
  Settle();
  ASSERT_NE(ExchangeBalanceWindowHandle(), nullptr);
  ASSERT_TRUE(BeginUpdate());
  LinkToExchange(0);
  EndUpdate();
  // Accepting the offer has already shown an alert; without clearing it the count of one below
  // would not be the closing message alone.
  alertsShown.clear();
  // Runs the check for this kind of window directly. The window finds the link it was opened for
  // gone and closes itself.
  CheckWindowsOfKind(kExchangeBalanceKind);
  EXPECT_EQ(ExchangeBalanceWindowHandle(), nullptr);
  EXPECT_EQ(alertsShown.size(), 1u);
}

}  // namespace
}  // namespace datatest
