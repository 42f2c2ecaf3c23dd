// The online-service settings window driven as a person would: the check
// boxes follow their rules; a service switched on needs all three login
// texts; OK stores the choices, the texts and the password (encrypted) in
// the company file, and OK without a change writes nothing; an account
// that is not a bank account is refused.
#include "setup/online_service_window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "data/preferences.h"
#include "data/record_navigation.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_cases.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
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

TEST(OnlineServiceBoxes, EachClickFollowsTheRules) {
  // Boxes 21 to 25 before a click, the box clicked, and after it.
  const struct {
    OnlineServiceSettings before;
    int box;
    bool after[kOnlineServiceBoxes];
  } cases[] = {
      {{0, {false, false, false, false, false}}, 21, {true, false, true, false, false}},
      {{0, {false, true, false, false, false}}, 21, {true, true, true, false, false}},
      {{0, {true, true, true, false, false}}, 21, {false, false, false, false, false}},
      {{0, {false, false, false, false, false}}, 22, {false, false, false, false, false}},
      {{0, {true, false, true, false, false}}, 22, {true, true, true, false, false}},
      {{0, {true, false, true, false, false}}, 23, {true, false, false, false, false}},
      {{0, {false, false, false, false, false}}, 24, {false, false, false, true, true}},
      {{0, {false, false, false, true, true}}, 24, {false, false, false, false, false}},
      {{0, {false, false, false, true, true}}, 25, {false, false, false, true, false}},
      {{0, {false, false, false, false, false}}, 25, {false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    OnlineServiceSettings s = c.before;
    ToggleOnlineServiceBox(&s, c.box);
    for (int k = 0; k < kOnlineServiceBoxes; ++k) EXPECT_EQ(s.flags[k], c.after[k]) << "box " << c.box << " k " << k;
  }
}

class OnlineServiceWindowTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    const char* old = std::getenv("XDG_CONFIG_HOME");
    saved_ = old != nullptr ? old : "";
    config_ = folder_.Native("config");
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  void TearDown() override {
    CloseOnlineServiceWindow();
    if (saved_.empty()) {
      unsetenv("XDG_CONFIG_HOME");
    } else {
      setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    }
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  static win::HWND Item(int id) { return win::GetDlgItem(OnlineServiceWindowHandle(), id); }
  static int Focused() { return win::GetDlgCtrlID(win::GetFocus()); }
  static void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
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
  static bool Checked(int box) { return win::SendMessage(Item(box), win::BM_GETCHECK, 0, 0) == win::BST_CHECKED; }
  // The first detail account of the classification with the banking mark
  // set (bank) or clear.
  static std::int32_t Account(std::int16_t classification, bool bank) {
    for (std::int32_t id = FirstRecordId(kRecordTypeAccount, 2); id != 0; id = NextRecordId(kRecordTypeAccount, 2)) {
      const std::uint8_t* r = UseRecord(kRecordTypeAccount, id);
      const bool match = GetField<std::int16_t>(r, account::kClassification) == classification &&
                         GetField<std::int16_t>(r, account::kDetail) != 0 &&
                         (GetField<std::int16_t>(r, account::kBanking) != 0) == bank;
      ReleaseRecord(kRecordTypeAccount, id);
      if (match) return id;
    }
    return 0;
  }
  std::string saved_;
  std::string config_;
};

TEST_F(OnlineServiceWindowTest, ALoginIsNeededOnceAServiceIsOnAndOkStoresItWithThePasswordEncrypted) {
  OpenOnlineServiceWindow(0);
  ASSERT_NE(OnlineServiceWindowHandle(), nullptr);
  const std::int32_t bank = Account(0, true);
  ASSERT_NE(bank, 0);
  EXPECT_EQ(LoadOnlineServiceSettings().account, bank) << "the first bank account is offered";
  EXPECT_FALSE(win::IsWindowEnabled(Item(22)));
  Press(21);
  EXPECT_TRUE(Checked(21));
  EXPECT_TRUE(Checked(23));
  EXPECT_TRUE(win::IsWindowEnabled(Item(22)));

  Press(kOnlineServiceOk);
  ASSERT_NE(OnlineServiceWindowHandle(), nullptr) << "refused without the login texts";
  EXPECT_EQ(Focused(), kOnlineServiceFirstId);
  EXPECT_EQ(GetPreferenceFlag(955), 0) << "nothing was stored";

  TypeInto(kOnlineServiceFirstId, " M123 ");
  TypeInto(kOnlineServiceSecondId, "clerk");
  Press(kOnlineServiceOk);
  ASSERT_NE(OnlineServiceWindowHandle(), nullptr);
  EXPECT_EQ(Focused(), kOnlineServicePassword);

  TypeInto(kOnlineServicePassword, "Sesame-42");
  Press(kOnlineServiceOk);
  EXPECT_EQ(OnlineServiceWindowHandle(), nullptr);
  EXPECT_EQ(GetPreferenceFlag(955), 1);
  EXPECT_EQ(GetPreferenceFlag(956), 0);
  EXPECT_EQ(GetPreferenceFlag(957), 1);
  EXPECT_EQ(GetCompanyText(23), sys::CString("M123"));
  EXPECT_EQ(GetCompanyText(24), sys::CString("clerk"));
  const std::string stored = GetCompanyText(25).c_str();
  EXPECT_EQ(stored.find("Sesame"), std::string::npos) << "never kept in clear";
  EXPECT_EQ(LoadOnlineServiceSettings().password, "Sesame-42");

  // OK without a change writes nothing: a new encryption would give a new
  // text.
  OpenOnlineServiceWindow(0);
  EXPECT_TRUE(win::GetWindowLong(Item(kOnlineServicePassword), win::GWL_STYLE) & win::ES_PASSWORD);
  Press(kOnlineServiceOk);
  EXPECT_EQ(OnlineServiceWindowHandle(), nullptr);
  EXPECT_EQ(std::string(GetCompanyText(25).c_str()), stored);
}

TEST_F(OnlineServiceWindowTest, AnAccountThatIsNotABankAccountIsRefused) {
  OpenOnlineServiceWindow(0);
  ASSERT_NE(OnlineServiceWindowHandle(), nullptr);
  const std::int32_t other = Account(0, false);
  ASSERT_NE(other, 0);
  TypeInto(kOnlineServiceAccount, Account_GetNumberText(other, true).c_str());
  Press(kOnlineServiceOk);
  EXPECT_NE(OnlineServiceWindowHandle(), nullptr);
  EXPECT_EQ(Focused(), kOnlineServiceAccount);
  EXPECT_EQ(GetCompanyLong(628), 0);
}

// With accounts chosen by name the field shows the account's name, without
// the name beside it, and takes a typed name.
TEST_F(OnlineServiceWindowTest, WithAccountsChosenByNameTheAccountIsTypedByName) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kPrefAccountsByName, 1);
  EndUpdate();
  const std::int32_t proposed = LoadOnlineServiceSettings().account;
  OpenOnlineServiceWindow(0);
  ASSERT_NE(OnlineServiceWindowHandle(), nullptr);
  char text[64] = {};
  win::GetWindowText(Item(kOnlineServiceAccount), text, sizeof text);
  EXPECT_STREQ(text, Account_GetName(proposed).c_str());
  win::GetWindowText(Item(kOnlineServiceAccountName), text, sizeof text);
  EXPECT_STREQ(text, "");
  const std::int32_t other = Account(0, false);
  TypeInto(kOnlineServiceAccount, Account_GetName(other).c_str());
  Press(kOnlineServiceOk);
  EXPECT_NE(OnlineServiceWindowHandle(), nullptr) << "the named account is taken and checked: not a bank account";
  EXPECT_EQ(Focused(), kOnlineServiceAccount);
  CloseOnlineServiceWindow();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kPrefAccountsByName, 0);
  EndUpdate();
}

// The web page button opens the service's address with the desktop's
// opener; an address that is not http or https is refused with a message
// and nothing is started.
TEST_F(OnlineServiceWindowTest, OnlyAWebAddressIsHandedToTheDesktop) {
  OpenOnlineServiceWindow(0);
  ASSERT_NE(OnlineServiceWindowHandle(), nullptr);
  Press(kOnlineServiceWebPage);
  ASSERT_EQ(win::headless::OpenedDocuments().size(), 1u);
  EXPECT_EQ(win::headless::OpenedDocuments()[0].rfind("https://", 0), 0u);
  const struct {
    const char* address;
    bool opened;
  } cases[] = {{"http://service.example/setup", true},  {"HTTPS://service.example", true},
               {"file:///etc/passwd", false},           {"javascript:alert(1)", false},
               {"-h", false},                            {"https://a b", false},
               {"https://", false},                      {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    win::headless::Reset();
    alertsShown.clear();
    EXPECT_EQ(OpenServiceWebAddress(c.address), c.opened);
    EXPECT_EQ(win::headless::OpenedDocuments().size(), c.opened ? 1u : 0u);
    EXPECT_EQ(alertsShown.empty(), c.opened);
  }
}

// The arrow beside the account field opens the accounts' list; the account
// chosen there becomes the service account.
TEST_F(OnlineServiceWindowTest, TheLookupArrowOpensTheAccountsListForTheAccountField) {
  ResetWindowTable();
  RegisterSetupWindows();
  RegisterLookupListProcedures();
  InstallRecordListCases();
  WindowProcRegistry_Construct();
  InstallDialogManager();
  window_test::MakeFrame();
  OpenOnlineServiceWindow(0);
  ASSERT_NE(OnlineServiceWindowHandle(), nullptr);
  const std::int32_t proposed = LoadOnlineServiceSettings().account;
  std::int32_t other = 0;  // a bank account other than the one proposed
  for (std::int32_t id = FirstRecordId(kRecordTypeAccount, 2); id != 0; id = NextRecordId(kRecordTypeAccount, 2)) {
    const std::uint8_t* r = UseRecord(kRecordTypeAccount, id);
    const bool bank = GetField<std::int16_t>(r, account::kBanking) != 0 && GetField<std::int16_t>(r, account::kDetail) != 0;
    ReleaseRecord(kRecordTypeAccount, id);
    if (bank && id != proposed) other = id;
  }
  ASSERT_NE(other, 0);
  Press(kOnlineServiceAccountList);
  const std::int32_t list = FindWindowSlot(kLookupListKind);
  ASSERT_GE(list, 0);
  EXPECT_EQ(CurrentLookupDescriptor().SourceKind(), kOnlineServiceKind);
  EXPECT_EQ(win::GetFocus(), AppWindows[list].editHwnd) << "typing goes into the list's search field";
  ActivateWindowOfKind(kOnlineServiceKind, other);
  Pump();
  EXPECT_EQ(Focused(), kOnlineServiceAccount);
  char text[32] = {};
  win::GetWindowText(Item(kOnlineServiceAccount), text, sizeof text);
  EXPECT_STREQ(text, Account_GetNumberText(other, true).c_str());
  Press(kOnlineServiceOk);
  EXPECT_EQ(LoadOnlineServiceSettings().account, other);
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  WindowProcRegistry_Destruct();
  ClearKindProcRegistrations();
  FreeLookupCache();
  FrameWindow = nullptr;
  MdiClientWindow = nullptr;
}

}  // namespace
}  // namespace datatest
