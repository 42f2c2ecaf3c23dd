// A user barred from the accounts, the general journal and the card
// information window, in the running program (WinMain, headless): the
// administrator adds the user, who then signs on and is refused, with the
// message and nothing opened, the accounts list from the Lists menu and
// from the command centre, the general journal and QIF imports of File >
// Import Data, and Combine Cards from the cards list.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "banking/spend_money_payment.h"
#include "banking/spend_money_window.h"
#include "bin_folder.h"
#include "cards/card_creation.h"
#include "cards/card_window.h"
#include "cards/cards_list.h"
#include "cards/cards_list_window.h"
#include "cards/combine_cards_window.h"
#include "core/alerts.h"
#include "core/quit_flag.h"
#include "core/resource_files.h"
#include "data/company_file_state.h"
#include "data/updates.h"
#include "interchange/import_dialogs.h"
#include "objects/restricted_kinds.h"
#include "objects/user_restrictions.h"
#include "program_script.h"
#include "reports/list/report_dispatch.h"
#include "reports/preview/preview_links.h"
#include "reports/preview/report_preview_window.h"
#include "shell/command_centre.h"
#include "scoped_env.h"
#include "setup/preferences_window.h"
#include "setup/users.h"
#include "shell/program_entry.h"
#include "shell/sign_on.h"
#include "shell/sign_on_window.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/class_factory.h"
#include "windows/window_table.h"

namespace {

using namespace program_script;

constexpr const char* kClerk = "Clerk";
constexpr win::UINT kAccountsListCommand = 20401;
constexpr win::UINT kCardsListCommand = 20402;
constexpr win::UINT kJournalImportCommand = 21705;
constexpr win::UINT kQifImportCommand = 21712;
constexpr std::int32_t kAccountsListCentreButton = 1102;
constexpr std::int32_t kAccountsListWindowKind = 107;
// The reminder that the file was never verified, put off.
constexpr std::int16_t kNeverVerifiedReminder = 626;
constexpr std::int16_t kLater = 2;
// The kinds of the accounts heading of the users and access window, and
// the card information window.
constexpr std::int32_t kBarredKinds[] = {16, 19, 192, 162, 40};

class BarredUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
    CardsList_ResetState();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    CardsList_ResetState();
    ClearControllerClasses();
    win::headless::Reset();
  }
  TempFolder folder_;
  ScopedEnv data_{"XDG_DATA_HOME", (folder_.Path() + "/data").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.Path() + "/config").c_str()};
};

// The administrator's run: a card to combine, and the clerk barred from the
// kinds and the reports of those access numbers.
void AddTheClerk(Script& s, std::vector<std::int32_t> kinds, std::vector<std::int32_t> reports) {
  ChooseTheSampleCompany(s);
  WaitForWindow(s, "the sign-on window", SignOnWindowHandle);
  Press(s, win::VK_RETURN);
  s.WaitUntil("the company file is open", [] { return IsCompanyFileOpen(); });
  s.Do("add a card and the clerk", [kinds, reports] {
    std::int32_t card = 0;
    ASSERT_TRUE(BeginUpdate());
    CreateCard(&card, 1, "Acme Tools", "", false, false, false);
    EndUpdate();
    UserEntry clerk{};
    std::strncpy(clerk.name, kClerk, sizeof clerk.name - 1);
    for (std::int32_t kind : kinds) SetRestrictionBit(clerk.barredKinds, kind, true);
    for (std::int32_t report : reports) SetRestrictionBit(clerk.barredReports, report, true);
    ASSERT_TRUE(SaveUserEntries({clerk}, {}));
  });
  s.Do("quit", [] { QuitFlag = 1; });
}

// A refusal: the command's or the window's message, and no window of the
// kind.
void ExpectRefused(Script& s, const std::string& what, std::int32_t kind) {
  s.WaitUntil(what + " opened nothing", [kind] { return WindowOfKind(kind) == nullptr; });
}

// The administrator's run adding the clerk barred from those kinds and
// reports, then the clerk's sign-on at the start of the clerk's script.
// False when the administrator's run failed.
bool AddTheClerkThenSignOn(Script& s, std::vector<std::int32_t> kinds, std::vector<std::int32_t> reports) {
  SignOnUserName = kAdministratorName;
  SignOnPassword.clear();
  Script first;
  AddTheClerk(first, std::move(kinds), std::move(reports));
  first.Run("");
  if (::testing::Test::HasFailure()) {
    ADD_FAILURE() << first.Done();
    return false;
  }
  win::headless::Reset();
  SignOnUserName = kClerk;
  s.ExpectAlert(kNeverVerifiedReminder, kLater);
  WaitForWindow(s, "the sign-on window", SignOnWindowHandle);
  Press(s, win::VK_RETURN);
  s.WaitUntil("the clerk is signed on", [] { return IsCompanyFileOpen(); });
  WaitForFrontKind(s, 0);
  return true;
}

TEST_F(BarredUserTest, TheClerkIsRefusedEveryWayToTheBarredData) {
  Script s;
  ASSERT_TRUE(AddTheClerkThenSignOn(s, {std::begin(kBarredKinds), std::end(kBarredKinds)}, {}));
  s.Do("the clerk's bars are in force", [] { EXPECT_TRUE(IsRestrictionBitSet(UserRestrictions.barredKinds, 16)); });
  // The accounts list with its balances, from the menu and the centre.
  s.ExpectAlert(kMessageAlert, 1);
  ChooseMenuCommand(s, kAccountsListCommand);
  ExpectRefused(s, "Lists > Accounts", kAccountsListWindowKind);
  ClickField(s, 0, [] { return kCentreTabField + 1; }, 1);  // the Accounts centre
  s.ExpectAlert(kMessageAlert, 1);
  ClickField(s, 0, [] { return kAccountsListCentreButton; }, 1);
  ExpectRefused(s, "the centre's Accounts List", kAccountsListWindowKind);
  // The general journal through File > Import Data.
  s.ExpectAlert(kMessageAlert, 1);
  ChooseMenuCommand(s, kJournalImportCommand);
  ExpectRefused(s, "the journal import", kImportOptionsKind);
  s.ExpectAlert(kMessageAlert, 1);
  ChooseMenuCommand(s, kQifImportCommand);
  ExpectRefused(s, "the QIF import", kImportOptionsKind);
  // Combine Cards from the cards list, which the clerk may see.
  ChooseMenuCommand(s, kCardsListCommand);
  WaitForFrontKind(s, kCardsListWindowKind);
  ClickListRow(s, kCardsListWindowKind, [] { return 0; }, 0, 1);
  s.ExpectAlert(kMessageAlert, 1);
  ClickItem(s, [] { return WindowOfKind(kCardsListWindowKind); }, kCombineButton);
  ExpectRefused(s, "Combine Cards", kCombineCardsWindowKind);
  Picture(s, "barred_user_cards_list");
  s.Do("quit", [] { QuitFlag = 1; });
  s.Run(SampleCompanyPath());
  EXPECT_FALSE(HasFailure()) << s.Done();
  SignOnUserName.clear();
}

// A click on the first linked figure the pointer finds in the report in
// front, either view.
void ClickALinkedFigure(Script& s) {
  s.Do("click a linked figure", [] {
    const std::int32_t slot = FindWindowSlot(kReportPreviewKind);
    if (slot < 0 || ReportPreview_HotSpots().empty()) {
      ADD_FAILURE() << "no linked figure to click";
      return;
    }
    const std::int32_t kept = CurrentWindow;
    CurrentWindow = slot;
    win::RECT client{};
    win::GetClientRect(AppWindows[slot].hwnd, &client);
    win::POINT at{-1, -1};
    for (std::int32_t y = client.top; y < client.bottom && at.x < 0; y += 2) {
      for (std::int32_t x = client.left; x < client.right && at.x < 0; ++x) {
        PreviewHotSpot spot;
        if (ReportPreview_LinkAt({x, y}, &spot)) at = {x + 1, y};
      }
    }
    CurrentWindow = kept;
    if (at.x < 0) {
      ADD_FAILURE() << "the pointer found no linked figure";
      return;
    }
    win::ClientToScreen(AppWindows[slot].hwnd, &at);
    win::headless::Click(at);
  });
}

// The clerk barred from the accounts and the card information window is
// refused them from the windows the clerk may use: a card's row of the
// cards list, the payee's zoom arrow in Spend Money and an account's figure
// in the account list report, each with the message and nothing opened.
TEST_F(BarredUserTest, ABarredWindowIsRefusedFromAListRowAZoomArrowAndAReportsFigure) {
  constexpr std::int32_t kAccountWindowKind = 16;
  constexpr win::UINT kSpendMoneyCommand = 21002;
  constexpr win::UINT kIndexToReportsCommand = 20701;
  constexpr int kAccountListReportRow = 4;
  constexpr std::int32_t kPayeeZoomArrow = 113;
  constexpr std::int16_t kCloseWindowQuestion = 312;
  Script s;
  ASSERT_TRUE(AddTheClerkThenSignOn(s, {std::begin(kBarredKinds), std::end(kBarredKinds)}, {}));
  // A card's row opened from the cards list.
  ChooseMenuCommand(s, kCardsListCommand);
  WaitForFrontKind(s, kCardsListWindowKind);
  s.ExpectAlert(kMessageAlert, 1);
  ClickListRow(s, kCardsListWindowKind, [] { return 0; }, 0, 2);
  ExpectRefused(s, "a card's row", kCardWindowKind);
  CloseFrontWindow(s, kCardsListWindowKind);
  // An account's figure in the account list report.
  ChooseMenuCommand(s, kIndexToReportsCommand);
  WaitForFrontKind(s, kReportListKind);
  ClickListRow(s, kReportListKind, [] { return kAccountListReportRow; }, 1, 2);
  WaitForFrontKind(s, kReportPreviewKind);
  s.ExpectAlert(kMessageAlert, 1);
  ClickALinkedFigure(s);
  ExpectRefused(s, "an account's figure", kAccountWindowKind);
  Picture(s, "barred_user_report_figure");
  CloseFrontWindow(s, kReportPreviewKind);
  WaitForFrontKind(s, kReportListKind);
  CloseFrontWindow(s, kReportListKind);
  // The payee's zoom arrow.
  ChooseMenuCommand(s, kSpendMoneyCommand);
  WaitForFrontKind(s, kSpendMoneyWindowKind);
  TypeIntoField(s, kSpendMoneyWindowKind, kSpendCardField, "Acme Tools");
  Tab(s);
  s.ExpectAlert(kMessageAlert, 1);
  ClickField(s, kSpendMoneyWindowKind, [] { return kPayeeZoomArrow; }, 1);
  ExpectRefused(s, "the payee's zoom arrow", kCardWindowKind);
  s.ExpectAlert(kCloseWindowQuestion, 1);  // the payment unrecorded
  s.Do("quit", [] { QuitFlag = 1; });
  s.Run(SampleCompanyPath());
  EXPECT_FALSE(HasFailure()) << s.Done();
  SignOnUserName.clear();
}

// A clerk barred from Preferences, Spend Money and Enter Sales (and the
// balance sheets): each window is refused from its menu command and its
// command centre's button with the message and nothing opens, Preferences
// too, whose open runs a procedure of its own; and from sign-on the lists
// and reports leave out the barred kinds' transactions.
TEST_F(BarredUserTest, EachBarredWindowIsRefusedFromItsMenuAndItsTransactionsHidden) {
  constexpr std::int32_t kPreferences = 10, kSpendMoney = 22, kReceiveMoney = 23, kSales = 26;
  Script s;
  ASSERT_TRUE(AddTheClerkThenSignOn(s, {kPreferences, kSpendMoney, kSales}, {'B'}));
  s.Do("the barred kinds' transactions are left out", [] {
    EXPECT_TRUE(IsKindRestricted(kSpendMoney));
    EXPECT_TRUE(IsKindRestricted(kSales));
    EXPECT_FALSE(IsKindRestricted(kReceiveMoney));
  });
  const struct {
    const char* what;
    win::UINT command;
    std::int32_t kind;
  } paths[] = {
      {"Setup > Preferences", 20604, kPreferences},
      {"Banking > Spend Money", 21002, kSpendMoney},
      {"Sales > Enter Sales", 21102, kSales},
  };
  for (const auto& path : paths) {
    s.ExpectAlert(kMessageAlert, 1);
    ChooseMenuCommand(s, path.command);
    ExpectRefused(s, path.what, path.kind);
  }
  s.WaitUntil("no preferences window", [] { return PreferencesWindowHandle() == nullptr; });
  // The same windows from their command centres' buttons.
  const struct {
    const char* what;
    std::int32_t centre;
    std::int32_t button;
    std::int32_t kind;
  } buttons[] = {
      {"the Banking centre's Spend Money", 2, 1202, kSpendMoney},
      {"the Sales centre's Enter Sales", 3, 1302, kSales},
  };
  for (const auto& button : buttons) {
    ClickField(s, 0, [button] { return kCentreTabField + button.centre; }, 1);
    s.ExpectAlert(kMessageAlert, 1);
    ClickField(s, 0, [button] { return button.button; }, 1);
    ExpectRefused(s, button.what, button.kind);
  }
  s.Do("quit", [] { QuitFlag = 1; });
  s.Run(SampleCompanyPath());
  EXPECT_FALSE(HasFailure()) << s.Done();
  SignOnUserName.clear();
  ClearRestrictedKinds();
}

}  // namespace
