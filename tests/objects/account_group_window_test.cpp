// The account group analysis window over a real company file with a few
// accounts: choosing a mode without its accounts stops at the message;
// with them each mode shows the group sums, the compared balances and the
// proposed transfer; the transfer button asks what its checks ask and
// hands the proposal on only when they pass. Pictures go to
// ZORV_SCREENSHOTS.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/data_fixture.h"
#include "objects/account_balances.h"
#include "objects/account_group_lists.h"
#include "objects/account_group_window.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "win/headless.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

using namespace datatest;

std::vector<std::int16_t> alerts;
std::vector<std::string> alertTexts;
std::vector<std::int16_t> answers;  // the buttons the next alerts are answered with

std::int16_t Answer(std::int16_t alertId) {
  alerts.push_back(alertId);
  alertTexts.emplace_back(GetParamText(0).c_str());
  if (answers.empty()) return 1;
  const std::int16_t answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

std::string Amount(double x) { return FormatAmount(x, 0).c_str(); }

class AccountGroupWindowTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterAccountGroupClasses();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    CreateCompanyAndUser();
    alerts.clear();
    alertTexts.clear();
    answers.clear();
    SetAlertResponder(Answer);
    CurrentTransferProposal.reset();
    for (std::int32_t& a : DesignatedAnalysisAccounts) a = 0;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    for (std::int32_t& a : DesignatedAnalysisAccounts) a = 0;
    CurrentTransferProposal.reset();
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
    CloseResourceFiles();
    DataTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  static std::int32_t NewAccount(const char* name, double balance, std::int16_t group, bool bank = false) {
    std::int32_t id = 0;
    EXPECT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<double>(r, account::kBalance, balance);
    PutField<std::int16_t>(r, account::kGroup, group);
    PutField<std::int16_t>(r, account::kBanking, bank ? 1 : 0);
    PutField<std::int16_t>(r, account::kLevel, 1);
    PutField<std::int16_t>(r, account::kDetail, 1);
    std::memcpy(r + account::kName, name, std::strlen(name) + 1);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
    return id;
  }
  static void SetBalance(std::int32_t id, double balance) {
    ASSERT_TRUE(BeginUpdate());
    PutField<double>(UseRecordAtLeast(kRecordTypeAccount, id, account::kSize), account::kBalance, balance);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
  }
  static AccountGroupAnalysisWindow* Open() {
    PostRegistryCommand(kAccountGroupAnalysisKind, 0);
    Settle();
    CurrentWindow = FindWindowSlot(kAccountGroupAnalysisKind);
    return dynamic_cast<AccountGroupAnalysisWindow*>(GetKindController(kAccountGroupAnalysisKind));
  }
  static void Picture(const char* name) {
    const std::int32_t n = FindWindowSlot(kAccountGroupAnalysisKind);
    ASSERT_NE(n, -1);
    Settle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd, window_test::PicturePath(name).c_str()));
  }
  // Groups 1 to 3 hold 100 against 80 in the compared account: 20 short;
  // groups 4 (bank 90, other 40) and 5 (60) net 70.
  void MakeAccounts() {
    group1 = NewAccount("Petty Cash", 30, 1);
    NewAccount("Payroll Clearing", 20, 2);
    NewAccount("Tax Reserve", 50, 3);
    NewAccount("Business Cheque", 90, 4, true);
    NewAccount("Term Deposit", 40, 4);
    NewAccount("Credit Card", 60, 5);
    compared = NewAccount("Operating Account", 80, 0);
    other = NewAccount("Savings Account", 500, 0);
  }
  void Designate() {
    DesignatedAnalysisAccounts[0] = compared;
    DesignatedAnalysisAccounts[1] = compared;
    DesignatedAnalysisAccounts[2] = other;
  }
  std::int32_t group1 = 0, compared = 0, other = 0;
};

TEST_F(AccountGroupWindowTest, EachModeShowsItsGroupsBalancesAndProposal) {
  MakeAccounts();
  AccountGroupAnalysisWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Mode(), kIntroductionMode);
  EXPECT_EQ(std::string(w->FieldText(113).c_str()), "");
  // Each mode's labels and help page: items 1-5 in mode 101, 14-17 in mode
  // 102, 6-9 in both.
  auto expectModeItems = [&](std::int32_t mode) {
    EXPECT_EQ(w->HelpItem(), mode * 100 - 9900);
    for (const std::int32_t item : {1, 5, 6, 9, 14, 17}) {
      const std::int32_t index = FindItemIndexById(item, CurrentWindow);
      ASSERT_NE(index, -1);
      const bool shown = item <= 5 ? mode == kThreeGroupMode : item >= 14 ? mode == kTwoGroupMode : mode != kIntroductionMode;
      EXPECT_EQ((AppWindows[CurrentWindow].items[index].flags & kItemShown) != 0, shown) << "mode " << mode << " item " << item;
    }
  };
  expectModeItems(kIntroductionMode);
  Picture("account_groups_intro.png");
  // The introduction picture, centred in field 105: a point of its account
  // bar.
  const win::RECT pictureField = GetFieldRectById(105, CurrentWindow);
  const win::POINT bar{(pictureField.left + pictureField.right) / 2 + 65,
                       (pictureField.top + pictureField.bottom) / 2 + 15};
  EXPECT_EQ(win::headless::GetWindowPixel(AppWindows[CurrentWindow].hwnd, bar), 0x409040u);

  // No accounts designated: the message, and the mode stays.
  EXPECT_FALSE(w->ChooseMode(kThreeGroupMode));
  EXPECT_EQ(w->Mode(), kIntroductionMode);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], 647);
  EXPECT_EQ(alertTexts[0], GetIndString(kAnalysisTexts, 34).c_str()) << "the transfer account is checked first";

  Designate();
  ASSERT_TRUE(w->ChooseMode(kThreeGroupMode));
  struct Field {
    std::int32_t id;
    std::string text;
  };
  const Field three[] = {{113, Amount(30)},
                         {114, Amount(20)},
                         {115, Amount(50)},
                         {116, Amount(100)},
                         {118, Amount(80)},
                         {119, GetIndString(kAnalysisTexts, 27).c_str()},
                         {120, Amount(20)},
                         {121, "Savings Account"},
                         {122, Amount(500)},
                         {123, Amount(20)},
                         {124, "Operating Account"}};
  for (const Field& f : three) EXPECT_EQ(std::string(w->FieldText(f.id).c_str()), f.text) << "field " << f.id;
  EXPECT_EQ(w->ActiveSet().StatusMessage(), 1) << "short by 25 percent";
  expectModeItems(kThreeGroupMode);
  Picture("account_groups_three.png");

  ASSERT_TRUE(w->ChooseMode(kTwoGroupMode));
  const Field two[] = {{125, Amount(90)},  {126, Amount(40)},         {127, Amount(60)},
                       {128, GetIndString(kAnalysisTexts, 28).c_str()}, {129, Amount(70)},
                       {131, Amount(80)},  {121, "Savings Account"},   {124, "Operating Account"},
                       {123, Amount(70)},  {113, ""}};
  for (const Field& f : two) EXPECT_EQ(std::string(w->FieldText(f.id).c_str()), f.text) << "field " << f.id;
  expectModeItems(kTwoGroupMode);
  Picture("account_groups_two.png");

  // A refresh posted by the group lists computes the sums again.
  SetBalance(group1, 35);
  EXPECT_TRUE(w->ChooseMode(kThreeGroupMode));
  SetBalance(group1, 45);
  PostRefreshWindowsOfKind(kAccountGroupAnalysisKind);
  Settle();
  EXPECT_EQ(std::string(w->FieldText(113).c_str()), Amount(45));
  EXPECT_EQ(std::string(w->FieldText(123).c_str()), Amount(35)) << "115 against 80";
}

// The introduction takes each role's account typed by number, shows its
// name, refuses a number no account has and clears a role left blank; the
// analyses then run on the accounts typed, and the proposal takes a typed
// amount.
TEST_F(AccountGroupWindowTest, TheIntroductionTakesTheAccountsEachAnalysisUsesByNumber) {
  MakeAccounts();
  for (const auto& [id, number] : {std::pair{compared, 1100}, std::pair{other, 1200}}) {
    ASSERT_TRUE(BeginUpdate());
    PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeAccount, id, account::kSize), account::kNumber, number);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
  }
  AccountGroupAnalysisWindow* w = Open();
  ASSERT_NE(w, nullptr);
  window_test::KindWindowDriver driver{kAccountGroupAnalysisKind};
  auto typeInto = [&](std::int32_t field, const char* text) {
    driver.Type(field, text);
    CurrentWindow = FindWindowSlot(kAccountGroupAnalysisKind);
    w->CommitCurrentField(1);
    Settle();
    CurrentWindow = FindWindowSlot(kAccountGroupAnalysisKind);
  };
  struct Case {
    std::int32_t field;
    const char* typed;
    std::int32_t role;
    const char* name;
    bool refused;
  };
  const Case cases[] = {
      {132, "1-1100", 0, "Operating Account", false},
      {133, "11100", 1, "Operating Account", false},
      {134, "1-1200", 2, "Savings Account", false},
      {134, "1-9999", 2, "Savings Account", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    alerts.clear();
    alertTexts.clear();
    typeInto(c.field, c.typed);
    const std::int32_t want = c.name == std::string("Savings Account") ? other : compared;
    EXPECT_EQ(ReturnNull(c.role), want);
    EXPECT_EQ(std::string(w->FieldText(c.field + 3).c_str()), c.name);
    ASSERT_EQ(alerts.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      sys::CString message = GetIndString(kAnalysisTexts, 55);
      SubstituteParams(message, "1-9999", "", "", "");
      EXPECT_EQ(alertTexts[0], message.c_str());
      EXPECT_NE(ProgramFailureFlag, 0) << "the edit stays open";
      ProgramFailureFlag = 0;
      typeInto(c.field, "1-1200");
    }
  }
  EXPECT_EQ(std::string(w->FieldText(132).c_str()), Account_GetNumberText(compared, true).c_str());
  Picture("account_groups_accounts.png");
  ASSERT_TRUE(w->ChooseMode(kThreeGroupMode));
  EXPECT_EQ(std::string(w->FieldText(120).c_str()), Amount(20));
  // The proposed amount takes a typed amount in its place.
  typeInto(123, "12.5");
  EXPECT_DOUBLE_EQ(w->ActiveSet().proposal, 12.5);
  ASSERT_TRUE(w->ChooseMode(kTwoGroupMode));
  EXPECT_EQ(std::string(w->FieldText(131).c_str()), Amount(80));
  // A role typed blank has no account again.
  ASSERT_TRUE(w->ChooseMode(kIntroductionMode));
  typeInto(132, "");
  EXPECT_EQ(ReturnNull(0), 0);
  alerts.clear();
  alertTexts.clear();
  EXPECT_FALSE(w->ChooseMode(kThreeGroupMode));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alertTexts[0], GetIndString(kAnalysisTexts, 30).c_str());
}

TEST_F(AccountGroupWindowTest, TheTransferAsksWhatItsChecksAskAndHandsTheProposalOn) {
  struct Case {
    const char* name;
    double amount;        // the proposal as edited; -1 keeps the computed 20
    bool changeBalances;  // a group's balance changes after the analysis was shown
    std::vector<std::int16_t> answers;
    std::vector<std::int16_t> expectedAlerts;
    bool handed;
  };
  const Case cases[] = {
      {"computed proposal", -1, false, {}, {}, true},
      {"nothing to transfer", 0, false, {}, {kMessageAlert}, false},
      {"changed values, recompute", -1, true, {2}, {15632}, false},
      {"changed values, go on", -1, true, {1}, {15632}, true},
      {"overdraws the giving account, stop", 600, false, {1}, {638}, false},
      {"overdraws the giving account, go on", 600, false, {2}, {638}, true},
      {"over half its balance, stop", 300, false, {2}, {646}, false},
      {"over half its balance, go on", 300, false, {1}, {646}, true},
  };
  MakeAccounts();
  Designate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (FindWindowSlot(kAccountGroupAnalysisKind) != -1) DisposeAppWindow(FindWindowSlot(kAccountGroupAnalysisKind));
    SetBalance(group1, 30);
    alerts.clear();
    CurrentTransferProposal.reset();
    AccountGroupAnalysisWindow* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ChooseMode(kThreeGroupMode));
    if (c.amount >= 0) w->ActiveSet().proposal = c.amount;
    if (c.changeBalances) SetBalance(group1, 31);
    answers = c.answers;
    EXPECT_EQ(w->Transfer(), c.handed);
    EXPECT_EQ(alerts, c.expectedAlerts);
    Settle();
    EXPECT_EQ(FindWindowSlot(kAccountGroupAnalysisKind) == -1, c.handed);
    ASSERT_EQ(CurrentTransferProposal != nullptr, c.handed);
    if (c.handed) {
      EXPECT_EQ(CurrentTransferProposal->fromAccount, other);
      EXPECT_EQ(CurrentTransferProposal->toAccount, compared);
      EXPECT_DOUBLE_EQ(CurrentTransferProposal->amount, c.amount >= 0 ? c.amount : 20);
    }
  }
}

}  // namespace

// The group lists opened by the analysis window's buttons: each tick writes
// the account's group word and the analysis computes again; taking an
// account out of the other analysis's groups asks first.
TEST_F(AccountGroupWindowTest, TheGroupListsWriteTheGroupWordAndRefreshTheAnalysis) {
  MakeAccounts();
  Designate();
  AccountGroupAnalysisWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ChooseMode(kThreeGroupMode));
  const std::int32_t analysisSlot = CurrentWindow;
  const std::int32_t payroll = group1 + 1, tax = group1 + 2, deposit = group1 + 4, card = group1 + 5;
  struct Case {
    const char* name;
    std::int32_t button;  // 106 the groups 1-3 list, 107 the bank list, 108 the other list
    std::int32_t account;
    std::int32_t column;
    std::int32_t checked;
    std::vector<std::int16_t> answers;
    std::vector<std::int16_t> expectedAlerts;
    std::int16_t group;
  };
  const Case cases[] = {
      {"group 1 ticked into group 2", 106, group1, 3, 1, {}, {}, 2},
      {"group 2 unticked", 106, payroll, 3, 0, {}, {}, 0},
      {"its present group ticked again", 106, tax, 4, 1, {}, {}, 0},
      {"a group-5 account, stop", 106, card, 2, 1, {2}, {kGroupQuestionAlert}, 5},
      {"a group-5 account, go on", 106, card, 2, 1, {1}, {kGroupQuestionAlert}, 1},
      {"a group-2 account into group 5, stop", 108, group1, 0, 1, {2}, {kGroupQuestionAlert}, 2},
      {"a group-4 account into group 5", 108, deposit, 0, 1, {}, {}, 5},
      {"unticked in the other list", 108, deposit, 0, 0, {}, {}, 0},
      {"ticked into group 4", 107, deposit, 0, 1, {}, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t kind = c.button == 106 ? kAccountGroupListKind : kAccountGroupPairListKind;
    if (FindWindowSlot(kind) != -1) DisposeAppWindow(FindWindowSlot(kind));
    CurrentWindow = analysisSlot;
    win::HWND button = FindChildWindowById(c.button, analysisSlot);
    ASSERT_NE(button, nullptr);
    EXPECT_NE(win::IsWindowEnabled(button), 0);
    w->OnItemHit(button);
    Settle();
    CurrentWindow = FindWindowSlot(kind);
    auto* list = dynamic_cast<ListWindowController*>(GetKindController(kind));
    ASSERT_NE(list, nullptr);
    if (auto* pair = dynamic_cast<AccountGroupPairList*>(list)) {
      EXPECT_EQ(pair->Group(), c.button == 107 ? 4 : 5);
    }
    ASSERT_NE(list->FindRowOfRecord(c.account), -1);
    alerts.clear();
    answers = c.answers;
    list->SetCellChecked(c.account, 4001 + c.column, c.checked);
    EXPECT_EQ(alerts, c.expectedAlerts);
    EXPECT_EQ(AccountGroupOf(c.account), c.group);
  }
  // The analysis computed again: the credit card in group 1, petty cash in
  // group 2, nothing left in group 3.
  Settle();
  EXPECT_EQ(std::string(w->FieldText(113).c_str()), Amount(60));
  EXPECT_EQ(std::string(w->FieldText(114).c_str()), Amount(30));
  EXPECT_EQ(std::string(w->FieldText(115).c_str()), Amount(0));
  CurrentWindow = FindWindowSlot(kAccountGroupPairListKind);
  ASSERT_NE(CurrentWindow, -1);
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                           window_test::PicturePath("account_group_pair_list.png").c_str()));
}

// Kind 205 for each of its lists: the title, labels and help page of the
// list, each row's texts, the shared cell control toggling the focused
// row, and the toggle button (or the Edit menu's Select All) ticking every
// account into the list's group, asking once before taking accounts from
// groups 1 to 3, then clearing only that group. Kind 204 shows foreign
// names the same way and ignores the shared cell control.
TEST_F(AccountGroupWindowTest, ThePairListTicksOrClearsTheWholeListAndTheFocusedRow) {
  MakeAccounts();
  const std::int32_t euro = NewAccount("Euro Account", 15, 0);
  const std::int32_t payroll = group1 + 1, tax = group1 + 2, cheque = group1 + 3, deposit = group1 + 4,
                     card = group1 + 5, savings = other;
  ASSERT_TRUE(BeginUpdate());
  struct Kind {
    std::int32_t account;
    std::int16_t header, classification, type, flags;
    std::int32_t currency;
  };
  const Kind kinds[] = {{group1, 0, 5, 14, 0, 0}, {cheque, 0, 0, 1, 0, 0}, {card, 0, 1, 6, 1, 0},
                        {savings, 1, 2, 11, 0, 0}, {euro, 0, 0, 1, 0, 9}};
  for (const Kind& k : kinds) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, k.account, account::kSize);
    PutField<std::int16_t>(r, account::kHeader, k.header);
    PutField<std::int16_t>(r, account::kClassification, k.classification);
    PutField<std::int16_t>(r, account::kType, k.type);
    PutField<std::int16_t>(r, account::kFlags, k.flags);
    PutField<std::int32_t>(r, account::kCurrency, k.currency);
    ReleaseRecord(kRecordTypeAccount, k.account);
  }
  EndUpdate();
  MultiCurrencyEnabledHook = [] { return std::int32_t{1}; };
  LocalCurrencyHook = [](std::int32_t id) { return id == 9 ? std::int32_t{0} : std::int32_t{1}; };

  const std::vector<std::int32_t> accounts = {group1, payroll, tax, cheque, deposit, card, compared, savings, euro};
  const std::vector<std::int16_t> initial = {1, 2, 3, 4, 4, 5, 0, 0, 0};
  auto setGroups = [&](const std::vector<std::int16_t>& groups) {
    ASSERT_TRUE(BeginUpdate());
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeAccount, accounts[i], account::kSize), account::kGroup,
                             groups[i]);
      ReleaseRecord(kRecordTypeAccount, accounts[i]);
    }
    EndUpdate();
  };
  auto groups = [&] {
    std::vector<std::int16_t> g;
    for (const std::int32_t a : accounts) g.push_back(AccountGroupOf(a));
    return g;
  };
  auto openList = [&](std::int32_t kind, std::int32_t parameter) -> ListWindowController* {
    if (FindWindowSlot(kind) != -1) DisposeAppWindow(FindWindowSlot(kind));
    PostRegistryCommand(kind, parameter);
    Settle();
    CurrentWindow = FindWindowSlot(kind);
    return CurrentWindow == -1 ? nullptr : dynamic_cast<ListWindowController*>(GetKindController(kind));
  };
  // Focuses the check cell of the account's row, as a click on the row does.
  auto focusRow = [](ListWindowController* list, std::int32_t account) {
    const std::int32_t row = list->FindRowOfRecord(account);
    list->ScrollRowIntoView(row);
    list->ClickRow(GridRowFirstCellId(row - list->TopRow(), CurrentWindow), 0);
    return AppWindows[CurrentWindow].focusFieldId == GridRowFirstCellId(row - list->TopRow(), CurrentWindow);
  };

  // Each list's title, labels, help page and row texts.
  for (const std::int32_t n : {278, 277}) {
    SCOPED_TRACE(n);
    ListWindowController* list = openList(kAccountGroupPairListKind, n);
    ASSERT_NE(list, nullptr);
    char title[64] = {};
    win::GetWindowText(AppWindows[CurrentWindow].hwnd, title, sizeof title);
    EXPECT_EQ(std::string(title), GetIndString(kPairListTexts, n == 278 ? 4 : 5).c_str());
    EXPECT_EQ(list->HelpItem(), n == 278 ? 100 : 200);
    for (std::int32_t item = 6; item <= 9; ++item) {
      const std::int32_t index = FindItemIndexById(item, CurrentWindow);
      ASSERT_NE(index, -1);
      EXPECT_EQ((AppWindows[CurrentWindow].items[index].flags & kItemShown) != 0, (item <= 7) == (n == 278)) << item;
    }
  }
  struct Cell {
    std::int32_t account, column;
    std::string text;
  };
  const Cell cells[] = {{group1, 2, "Expense"},       {cheque, 2, "Bank"},
                        {card, 2, "Credit Card"},     {savings, 2, "Equity"},
                        {card, 3, Amount(-60)},       {euro, 1, "Euro Account (FC)"},
                        {cheque, 1, "Business Cheque"}};
  for (const Cell& c : cells) {
    EXPECT_EQ(std::string(AccountGroupPairList::CellText(c.account, c.column).c_str()), c.text) << c.text;
  }
  EXPECT_EQ(std::string(AccountGroupList::CellText(euro, 0).c_str()), "Euro Account (FC)");
  EXPECT_EQ(std::string(AccountGroupList::CellText(card, 1).c_str()), Amount(-60));

  enum Action { kToggle, kToggleTwice, kSelectAll, kClearAll, kFocusedRow };
  struct Case {
    const char* name;
    std::int32_t list;
    Action action;
    std::int32_t account;  // the focused row's
    std::vector<std::int16_t> answers;
    std::vector<std::int16_t> expectedAlerts;
    std::vector<std::int16_t> groups;
  };
  const Case cases[] = {
      {"tick all, keeping groups 1-3", 278, kToggle, 0, {2}, {kGroupQuestionAlert}, {1, 2, 3, 4, 4, 4, 4, 4, 4}},
      {"tick all, taking groups 1-3", 278, kToggle, 0, {1}, {kGroupQuestionAlert}, {4, 4, 4, 4, 4, 4, 4, 4, 4}},
      {"tick all, then clear all", 277, kToggleTwice, 0, {2}, {kGroupQuestionAlert}, {1, 2, 3, 0, 0, 0, 0, 0, 0}},
      {"Select All ticks all", 277, kSelectAll, 0, {1}, {kGroupQuestionAlert}, {5, 5, 5, 5, 5, 5, 5, 5, 5}},
      {"clear all keeps the other groups", 278, kClearAll, 0, {}, {}, {1, 2, 3, 0, 0, 5, 0, 0, 0}},
      {"the focused row ticked", 277, kFocusedRow, deposit, {}, {}, {1, 2, 3, 4, 5, 5, 0, 0, 0}},
      {"the focused row unticked", 277, kFocusedRow, card, {}, {}, {1, 2, 3, 4, 4, 0, 0, 0, 0}},
      {"a group-2 row, stop", 278, kFocusedRow, payroll, {2}, {kGroupQuestionAlert}, initial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setGroups(initial);
    ListWindowController* list = openList(kAccountGroupPairListKind, c.list);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->EditState(), nullptr);
    EXPECT_TRUE(list->EditState()->IsState1());
    win::HWND toggle = FindChildWindowById(kEditToggleButtonId, CurrentWindow);
    ASSERT_NE(toggle, nullptr);
    alerts.clear();
    answers = c.answers;
    switch (c.action) {
      case kToggle: list->OnItemHit(toggle); break;
      case kToggleTwice:
        list->OnItemHit(toggle);
        EXPECT_EQ(list->EditState()->Get(), 2);
        EXPECT_EQ(win::SendMessage(toggle, win::BM_GETCHECK, 0, 0), 1);
        list->OnItemHit(toggle);
        EXPECT_EQ(win::SendMessage(toggle, win::BM_GETCHECK, 0, 0), 0);
        break;
      case kSelectAll: list->OnSelectAll(0); break;
      case kClearAll: list->ApplyEditState(0); break;
      case kFocusedRow:
        ASSERT_TRUE(focusRow(list, c.account));
        list->OnItemHit(FindChildWindowById(kCellControlId, CurrentWindow));
        break;
    }
    EXPECT_EQ(alerts, c.expectedAlerts);
    EXPECT_EQ(groups(), c.groups);
  }
  Settle();
  ASSERT_NE(FindWindowSlot(kAccountGroupPairListKind), -1);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kAccountGroupPairListKind)].hwnd,
                                           window_test::PicturePath("account_group_pair_list_ticked.png").c_str()));

  // Kind 204: the shared cell control and the Erase command change nothing.
  setGroups(initial);
  ListWindowController* list = openList(kAccountGroupListKind, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->SelectRecord(payroll));
  alerts.clear();
  EXPECT_EQ(list->OnButtonHit(kCellControlId), 0);
  EXPECT_EQ(list->Revert(), 1);
  EXPECT_EQ(groups(), initial);
  EXPECT_TRUE(alerts.empty());
  MultiCurrencyEnabledHook = nullptr;
  LocalCurrencyHook = nullptr;
}
