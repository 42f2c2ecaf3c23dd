// The accounts list and the account information window over a small
// chart, driven as a person would: tabs, level moves, opening an account,
// typing its fields, switching pages, creating and deleting accounts.
// Pictures go to ZORV_SCREENSHOTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/port_text_style.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/text_records.h"
#include "data/record_navigation.h"
#include "objects/audit_log.h"
#include "ledger/account_budgets_window.h"
#include "ledger/account_combine_window.h"
#include "ledger/account_checks.h"
#include "ledger/account_currency.h"
#include "ledger/account_routines.h"
#include "ledger/account_window.h"
#include "ledger/account_tree.h"
#include "ledger/budget_spread_window.h"
#include "ledger/find_transactions_window.h"
#include "ledger/transaction_search.h"
#include "ledger/accounts_list_window.h"
#include "ledger/chart_fixture.h"
#include "objects/balance_updaters.h"
#include "objects/currency_records.h"
#include "objects/multi_currency.h"
#include "objects/display_names.h"
#include "objects/record_lists.h"
#include "objects/print_order_capture.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/window.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_list_window.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

std::vector<std::int16_t> alerts;
std::vector<std::string> alertTexts;
std::int16_t answer = 1;  // the button every alert is answered with
std::int16_t Answer(std::int16_t alertId) {
  alerts.push_back(alertId);
  alertTexts.emplace_back(GetParamText(0).c_str());
  return answer;
}

class AccountsWindows : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterAccountsListProcedures();
    RegisterAccountWindowProcedures();
    RegisterAccountBudgetsProcedures();
    RegisterBudgetSpreadProcedures();
    RegisterCombineAccountsClass();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    alerts.clear();
    answer = 1;
    SetAlertResponder(Answer);
    h1000_ = Make(0, 1000, true);
    bank_ = Make(0, 1100, false);
    d1200_ = Make(0, 1200, false);
    sales_ = Make(3, 1000, false);
    ASSERT_TRUE(BeginUpdate());
    AddToAccountPeriodField(bank_, 100, account::kFieldCurrentYearFirst, false);
    AddToAccountPeriodField(sales_, -100, account::kFieldCurrentYearFirst, false);
    EndUpdate();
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
    FreeRecordList(kAccountsListRecords);
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ChartTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  template <typename T>
  static T* Open(std::int32_t kind, std::int32_t parameter) {
    PostRegistryCommand(kind, parameter);
    Settle();
    CurrentWindow = FindWindowSlot(kind);
    return dynamic_cast<T*>(GetKindController(kind));
  }
  static void Click(std::int32_t kind, std::int32_t controlId) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    CurrentWindow = n;
    win::HWND control = FindChildWindowById(controlId, n);
    ASSERT_NE(control, nullptr) << controlId;
    ClickControl(control);
    Settle();
  }
  // Whether the account window shows the control.
  static bool ControlShown(std::int32_t controlId) {
    win::HWND control = FindChildWindowById(controlId, FindWindowSlot(kAccountWindowKind));
    return control != nullptr && win::IsWindowVisible(control) != 0;
  }
  static void Picture(std::int32_t kind, const char* name) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    Settle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd, window_test::PicturePath(name).c_str()));
  }
  // A person's click on a field of the account window, with the keys that
  // follow it (a pop-up takes them), then typing and Tab.
  static void ClickField(std::int32_t fieldId, std::initializer_list<win::UINT> keys = {}) {
    const std::int32_t n = FindWindowSlot(kAccountWindowKind);
    ASSERT_NE(n, -1);
    CurrentWindow = n;
    const win::RECT r = GetFieldRectById(fieldId, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    win::headless::Click(p);
    for (win::UINT key : keys) win::headless::PressKey(key);
    PumpKeys();
  }
  // The pop-up choice of item n (0-based): Home to the first, n steps
  // down, then Return.
  static std::vector<win::UINT> Pick(int n) {
    std::vector<win::UINT> keys{win::VK_HOME};
    keys.insert(keys.end(), static_cast<std::size_t>(n), win::VK_DOWN);
    keys.push_back(win::VK_RETURN);
    return keys;
  }
  static void ChooseIn(std::int32_t fieldId, int item) {
    const std::int32_t n = FindWindowSlot(kAccountWindowKind);
    ASSERT_NE(n, -1);
    CurrentWindow = n;
    const win::RECT r = GetFieldRectById(fieldId, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    win::headless::Click(p);
    for (win::UINT key : Pick(item)) win::headless::PressKey(key);
    PumpKeys();
  }
  static void TypeAndTab(const std::string& text) {
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    PumpKeys();
  }
  static void PumpKeys() {
    for (int i = 0; i < 2; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  std::vector<std::int32_t> Listed() {
    const std::int32_t* block = RecordListBlock(kAccountsListRecords);
    return {block, block + RecordListCount(kAccountsListRecords)};
  }
  std::int32_t h1000_ = 0, bank_ = 0, d1200_ = 0, sales_ = 0;
};

TEST_F(AccountsWindows, ListShowsEachTabAndMovesAccountsBetweenLevels) {
  // The roots above the classifications' top headers are not rows.
  ASSERT_TRUE(BeginUpdate());
  for (const std::int16_t classification : {std::int16_t{0}, std::int16_t{3}}) {
    std::int32_t root = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &root);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, root, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kHeader, 1);
    ReleaseRecord(kRecordTypeAccount, root);
  }
  EndUpdate();
  AccountsListWindow* list = Open<AccountsListWindow>(kAccountsListKind, 0);
  ASSERT_NE(list, nullptr);
  std::vector<std::int32_t> all = Listed();
  ASSERT_EQ(all.size(), 12u) << "eight top headers and four accounts";
  EXPECT_EQ(all[0], top_[0]);
  EXPECT_EQ(all[1], h1000_);
  Picture(kAccountsListKind, "accounts_list_all.png");
  Click(kAccountsListKind, AccountsTabButton(1));
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{top_[0], h1000_, bank_, d1200_}));
  Click(kAccountsListKind, AccountsTabButton(4));
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{top_[3], sales_}));
  Click(kAccountsListKind, AccountsTabButton(1));
  ASSERT_TRUE(list->SelectRecord(d1200_));
  Click(kAccountsListKind, kLevelUpButton);
  EXPECT_EQ(Level(d1200_), 2);
  EXPECT_EQ(Parent(d1200_), top_[0]);
  Click(kAccountsListKind, kLevelDownButton);
  EXPECT_EQ(Level(d1200_), 3);
  EXPECT_EQ(Parent(d1200_), h1000_);
  Picture(kAccountsListKind, "accounts_list_assets.png");
}

TEST_F(AccountsWindows, AccountWindowEditsCreatesAndDeletes) {
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, d1200_);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Shown(), d1200_);
  EXPECT_TRUE(w->StoreField(AccountWindow::kNameField, "Term Deposit"));
  EXPECT_STREQ(Account_GetName(d1200_), "Term Deposit");
  EXPECT_TRUE(w->StoreField(AccountWindow::kNumberField, "1150"));
  EXPECT_EQ(Field<std::int32_t>(d1200_, account::kNumber), 1150);
  EXPECT_TRUE(w->ShowPage(1));
  EXPECT_TRUE(w->StoreField(AccountWindow::kNotesField, "Matures in June"));
  EXPECT_FALSE(w->ShowPage(2)) << "not a bank account";
  EXPECT_TRUE(w->ShowPage(3));
  Picture(kAccountWindowKind, "account_history.png");
  EXPECT_TRUE(w->ShowPage(0));
  Picture(kAccountWindowKind, "account_profile.png");
  // A blank window of classification 5 creates its account from the number.
  w->ShowAccount(0, 5);
  EXPECT_TRUE(w->SetHeader(true));
  EXPECT_TRUE(w->StoreField(AccountWindow::kNumberField, "2000"));
  const std::int32_t created = w->Shown();
  ASSERT_NE(created, 0);
  EXPECT_EQ(Field<std::int16_t>(created, account::kHeader), 1);
  EXPECT_EQ(Parent(created), top_[5]);
  // Typing 5 on a blank window of classification 0 makes 1-5000.
  w->ShowAccount(0, 0);
  EXPECT_TRUE(w->StoreField(AccountWindow::kNumberField, "5"));
  ASSERT_NE(w->Shown(), 0);
  EXPECT_EQ(Field<std::int32_t>(w->Shown(), account::kNumber), 5000);
  EXPECT_EQ(Field<std::int16_t>(w->Shown(), account::kClassification), 0);
  EXPECT_STREQ(Account_GetNumberText(w->Shown(), true), "1-5000");
  // Deleting: refused for the bank account with its balance, allowed for the new header.
  w->ShowAccount(bank_, 0);
  EXPECT_FALSE(w->DeleteShown());
  EXPECT_FALSE(alerts.empty());
  w->ShowAccount(created, 0);
  EXPECT_TRUE(w->DeleteShown());
  EXPECT_EQ(w->Shown(), 0);
  EXPECT_EQ(UseRecord(kRecordTypeAccount, created), nullptr);
}

// New accounts made on a blank window: the type pop-up of every type sets
// the classification and the bank flag of the account the number creates.
TEST_F(AccountsWindows, TheTypePopupMakesBankCardAndExpenseAccounts) {
  struct Case {
    int item;
    const char* number;
    std::int16_t classification, type, banking;
    const char* text;
  } cases[] = {
      {0, "1150", 0, 1, 1, "1-1150"},    // Bank
      {5, "2150", 1, 6, 1, "2-2150"},    // Credit Card
      {13, "6150", 5, 14, 0, "6-6150"},  // Expense
  };
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, 0);
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    w->ShowAccount(0, 0);
    ChooseIn(AccountWindow::kTypePopup, c.item);
    EXPECT_EQ(w->Type(), c.type) << c.number;
    EXPECT_EQ(w->Classification(), c.classification) << c.number;
    EXPECT_EQ(AppWindows[FindWindowSlot(kAccountWindowKind)].editFieldId, AccountWindow::kNumberField);
    TypeAndTab(c.number);
    const std::int32_t made = w->Shown();
    ASSERT_NE(made, 0) << c.number;
    EXPECT_STREQ(Account_GetNumberText(made, true), c.text);
    EXPECT_EQ(Field<std::int16_t>(made, account::kType), c.type);
    EXPECT_EQ(Field<std::int16_t>(made, account::kBanking), c.banking);
    EXPECT_EQ(w->ShowPage(2), c.banking == 1) << "the Banking page follows the bank flag";
    EXPECT_TRUE(w->ShowPage(0));
  }
  Picture(kAccountWindowKind, "account_new_expense.png");
  // A header chooses its classification instead; the type pop-up goes.
  w->ShowAccount(0, 0);
  Click(kAccountWindowKind, AccountWindow::kHeaderRadio);
  EXPECT_FALSE(IsFieldUsableById(AccountWindow::kTypePopup, FindWindowSlot(kAccountWindowKind)));
  ChooseIn(AccountWindow::kClassificationPopup, 6);  // the seventh item: Other Income
  EXPECT_EQ(w->Classification(), 7);
  TypeAndTab("4000");
  ASSERT_NE(w->Shown(), 0);
  EXPECT_EQ(Field<std::int16_t>(w->Shown(), account::kHeader), 1);
  EXPECT_EQ(Parent(w->Shown()), top_[7]);
  EXPECT_TRUE(alerts.empty());
}

// A stored account changes its type within its classification; the bank
// flag goes with the type unless entries with reference numbers use it.
TEST_F(AccountsWindows, AStoredAccountChangesTypeWithinItsClassification) {
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, d1200_);
  ASSERT_NE(w, nullptr);
  const std::int32_t n = FindWindowSlot(kAccountWindowKind);
  EXPECT_TRUE(IsFieldUsableById(AccountWindow::kAssetTypePopup, n));
  EXPECT_FALSE(IsFieldUsableById(AccountWindow::kTypePopup, n)) << "no type outside the classification";
  EXPECT_TRUE(w->ChoosePopupItem(AccountWindow::kAssetTypePopup, 0));  // Bank
  EXPECT_EQ(Field<std::int16_t>(d1200_, account::kType), 1);
  EXPECT_EQ(Field<std::int16_t>(d1200_, account::kBanking), 1);
  EXPECT_TRUE(w->ShowPage(2));
  EXPECT_TRUE(w->StoreField(AccountWindow::kRoutingField, "123456789"));
  EXPECT_TRUE(w->ShowPage(0));
  EXPECT_TRUE(w->ChoosePopupItem(AccountWindow::kAssetTypePopup, 3));  // Fixed Asset
  EXPECT_EQ(Field<std::int16_t>(d1200_, account::kType), 4);
  EXPECT_EQ(Field<std::int16_t>(d1200_, account::kBanking), 0);
  EXPECT_EQ(Field<std::uint32_t>(d1200_, account::kFlags) & account::kCashFlowMask, 1u << account::kCashFlowShift)
      << "a fixed asset is an investing account";
  EXPECT_EQ(w->FieldText(AccountWindow::kRoutingField), sys::CString()) << "bank details go with the flag";
  // The cash-flow classification on the Details page.
  EXPECT_TRUE(w->ShowPage(1));
  EXPECT_TRUE(w->ChoosePopupItem(AccountWindow::kCashFlowPopup, 2));
  EXPECT_EQ(Field<std::uint32_t>(d1200_, account::kFlags) & account::kCashFlowMask, 2u << account::kCashFlowShift);
  Picture(kAccountWindowKind, "account_details_cash_flow.png");
  EXPECT_TRUE(w->ShowPage(0));

  // Refused: a bank account with a recorded cheque number keeps its flag.
  w->ShowAccount(bank_, 0);
  EXPECT_TRUE(w->ChoosePopupItem(AccountWindow::kAssetTypePopup, 0));
  ASSERT_EQ(Field<std::int16_t>(bank_, account::kBanking), 1);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t line = 0;
  NewRecord(kRecordTypeJournal, kKindJournalLine, &line);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  PutField<std::int32_t>(r, journal::kAccount, bank_);
  std::memcpy(r + journal::kReference, "1001", 4);
  ReleaseRecord(kRecordTypeJournal, line);
  EndUpdate();
  alerts.clear();
  EXPECT_FALSE(w->ChoosePopupItem(AccountWindow::kAssetTypePopup, 1));  // Accounts Receivable
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(Field<std::int16_t>(bank_, account::kType), 1);
  EXPECT_EQ(Field<std::int16_t>(bank_, account::kBanking), 1);
  // Refused: no classification or type choice for a stored income account.
  w->ShowAccount(sales_, 0);
  EXPECT_FALSE(IsFieldUsableById(AccountWindow::kTypePopup, n));
  EXPECT_FALSE(w->ChoosePopupItem(AccountWindow::kTypePopup, 0));
  EXPECT_FALSE(w->ChoosePopupItem(AccountWindow::kClassificationPopup, 0));
  EXPECT_EQ(Field<std::int16_t>(sales_, account::kClassification), 3);
  EXPECT_EQ(Field<std::int16_t>(sales_, account::kType), 12);
}

// The budgets grid: a budget typed into a month is stored in the stored
// sign and rolls up; Copy Forward fills the later months; the year pop-up
// sends the typing to the next year; the set pop-up lists the balance sheet.
TEST_F(AccountsWindows, BudgetsAreTypedCopiedAndKeptPerYear) {
  Open<AccountsListWindow>(kAccountsListKind, 0);
  Click(kAccountsListKind, kBudgetsButton);
  CurrentWindow = FindWindowSlot(kAccountBudgetsKind);
  auto* w = dynamic_cast<AccountBudgetsWindow*>(GetKindController(kAccountBudgetsKind));
  ASSERT_NE(w, nullptr);
  ASSERT_NE(CurrentWindow, -1);
  EXPECT_EQ(w->Set(), 0) << "profit and loss first";
  EXPECT_EQ(w->Accounts(), (std::vector<std::int32_t>{top_[3], sales_, top_[4], top_[5], top_[7], top_[8]}));
  EXPECT_EQ(SelectedBudget.account, sales_) << "the first detail row";
  EXPECT_EQ(AppWindows[CurrentWindow].editFieldId, w->CellOf(1, 6));
  auto budget = [](std::int32_t id, int month, int year) {
    return Field<double>(id, (year == 0 ? account::kFirstBudgets : account::kSecondBudgets) + 8 * (month - 1));
  };
  win::headless::TypeText("500");
  win::headless::PressKey(win::VK_TAB);
  PumpKeys();
  CurrentWindow = FindWindowSlot(kAccountBudgetsKind);
  EXPECT_EQ(budget(sales_, 1, 0), -500) << "income is stored credit-negative";
  EXPECT_EQ(budget(top_[3], 1, 0), -500) << "the header follows";
  EXPECT_EQ(w->Month(), 2);
  ASSERT_TRUE(w->SelectCell(sales_, 1));
  Click(kAccountBudgetsKind, AccountBudgetsWindow::kCopyForwardButton);
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(budget(sales_, m, 0), -500) << m;
  EXPECT_STREQ(w->FieldText(w->CellOf(1, 4)).c_str(), FormatAmount(6000, 0).c_str());
  Picture(kAccountBudgetsKind, "account_budgets.png");
  ASSERT_TRUE(w->SelectCell(sales_, 12));
  Click(kAccountBudgetsKind, AccountBudgetsWindow::kCopyForwardButton);
  EXPECT_EQ(budget(sales_, 12, 0), -500) << "from the last month nothing changes";
  // The next year's budgets are apart.
  EXPECT_TRUE(w->ChooseYear(1));
  EXPECT_EQ(AppWindows[CurrentWindow].editFieldId, w->CellOf(1, 17));
  EXPECT_TRUE(w->SelectCell(sales_, 3));
  win::headless::TypeText("75");
  win::headless::PressKey(win::VK_TAB);
  PumpKeys();
  CurrentWindow = FindWindowSlot(kAccountBudgetsKind);
  EXPECT_EQ(budget(sales_, 3, 1), -75);
  EXPECT_EQ(budget(sales_, 3, 0), -500);
  // Copy actuals takes the current year's periods into next year's budgets,
  // after the question (answered yes) about the budgets already there.
  alerts.clear();
  ASSERT_TRUE(w->SelectCell(sales_, 1));
  EXPECT_TRUE(w->CopyActuals());
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(budget(sales_, 1, 1), -100);
  EXPECT_EQ(budget(sales_, 3, 1), 0);
  EXPECT_TRUE(w->ChooseYear(0));
  // The balance sheet set.
  EXPECT_TRUE(w->ChooseSet(1));
  EXPECT_EQ(w->Accounts(), (std::vector<std::int32_t>{top_[0], h1000_, bank_, d1200_, top_[1], top_[2]}));
  EXPECT_EQ(SelectedBudget.account, bank_);
}

// The spread window fills the selected account's year from a few figures
// and records them in the account's sign; amounts past the limits are
// refused.
TEST_F(AccountsWindows, SpreadFillsTheYearFromAFewFigures) {
  auto* budgets = Open<AccountBudgetsWindow>(kAccountBudgetsKind, sales_);
  ASSERT_NE(budgets, nullptr);
  ASSERT_EQ(SelectedBudget.account, sales_);
  Click(kAccountBudgetsKind, AccountBudgetsWindow::kSpreadButton);
  const std::int32_t n = FindWindowSlot(kBudgetSpreadKind);
  ASSERT_NE(n, -1);
  CurrentWindow = n;
  auto* w = dynamic_cast<BudgetSpreadWindow*>(GetKindController(kBudgetSpreadKind));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(AppWindows[n].editFieldId, BudgetSpreadWindow::kStartingField);
  auto typeInto = [&](const char* text) {
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    PumpKeys();
    CurrentWindow = FindWindowSlot(kBudgetSpreadKind);
  };
  typeInto("100");
  typeInto("10");
  EXPECT_EQ(w->Periods()[1], 110);
  EXPECT_EQ(w->Periods()[11], 210);
  w->ChooseIncreaseByPercentage(true);
  typeInto("10");
  EXPECT_EQ(w->Periods()[2], 121);
  EXPECT_EQ(w->Periods()[3], 133.1);
  EXPECT_EQ(w->Periods()[4], 146.41);
  Picture(kBudgetSpreadKind, "budget_spread.png");
  // Limits.
  alerts.clear();
  w->ChooseMethod(SpreadMethod::kStartingAmount);
  typeInto("10000000");
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(w->Periods()[0], 0);
  // Quarterly: a third of the quarter in each of its months.
  w->ChooseMethod(SpreadMethod::kQuarterly);
  EXPECT_EQ(AppWindows[CurrentWindow].editFieldId, BudgetSpreadWindow::kFirstQuarterField);
  for (const char* q : {"100", "300", "600", "900"}) typeInto(q);
  EXPECT_EQ(w->Periods()[0], 33.33);
  EXPECT_EQ(w->Periods()[5], 100);
  EXPECT_EQ(w->Total(), 1899.99);
  alerts.clear();
  EXPECT_TRUE(w->Record());
  EXPECT_TRUE(alerts.empty()) << "no zero month, no stored budgets";
  Settle();
  EXPECT_EQ(FindWindowSlot(kBudgetSpreadKind), -1);
  EXPECT_EQ(Field<double>(sales_, account::kFirstBudgets), -33.33) << "income in the stored sign";
  EXPECT_EQ(Field<double>(sales_, account::kFirstBudgets + 8 * 11), -300);
  EXPECT_EQ(Field<double>(top_[3], account::kFirstBudgets + 8 * 11), -300);
}

// Combine from the accounts list: the selected account is kept, the one
// typed by number is merged into it; a pair of incompatible types is
// refused with its reason, and Edit without a selection says so.
// Where accounts are shown by name, the account to remove is typed by its
// name into field 21 and the kept one shows its name in field 26.
TEST_F(AccountsWindows, CombineTakesTheAccountToRemoveByNameWhereAccountsAreShownSo) {
  // Names in another order than the numbers: the typed name is looked up
  // among the accounts in name order.
  const std::int32_t petty = Make(0, 1300, false);
  ASSERT_TRUE(BeginUpdate());
  const std::pair<std::int32_t, const char*> names[] = {{Make(0, 1150, false), "Prepaid Rent"},
                                                        {Make(0, 1160, false), "Zebra Fund"},
                                                        {petty, "Petty Cash"},
                                                        {Make(0, 1350, false), "Pay Advances"},
                                                        {Make(0, 1360, false), "Another Fund"}};
  for (const auto& [id, name] : names) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutFieldText(r, account::kName, name, 31);
    MarkRecordChanged(kRecordTypeAccount * 525, id);
    ReleaseRecord(kRecordTypeAccount, id);
  }
  EndUpdate();
  SetPreferenceValue(kPrefAccountsByName, 1);
  auto* list = Open<AccountsListWindow>(kAccountsListKind, 0);
  ASSERT_NE(list, nullptr);
  CurrentWindow = FindWindowSlot(kAccountsListKind);
  ASSERT_TRUE(list->SelectRecord(d1200_));
  Click(kAccountsListKind, kCombineButton);
  const std::int32_t n = FindWindowSlot(kCombineAccountsKind);
  ASSERT_NE(n, -1);
  EXPECT_EQ(AppWindows[n].editFieldId, 21);
  EXPECT_TRUE(IsFieldHiddenById(11, n));
  EXPECT_EQ(GetWindowFieldValueById(26, n), d1200_);
  CurrentWindow = n;
  win::headless::TypeText("petty cash");
  win::headless::PressKey(win::VK_TAB);
  PumpKeys();
  EXPECT_EQ(GetWindowFieldValueById(21, FindWindowSlot(kCombineAccountsKind)), petty);
  Picture(kCombineAccountsKind, "combine_accounts_by_name.png");
  Click(kCombineAccountsKind, kOkButtonId);
  Settle();
  EXPECT_EQ(FindWindowSlot(kCombineAccountsKind), -1) << "combined and closed";
  EXPECT_EQ(Field<std::int32_t>(petty, 8), 0) << "deleted";
}

TEST_F(AccountsWindows, CombineMergesTheTypedAccountIntoTheSelectedOne) {
  const std::int32_t petty = Make(0, 1300, false);
  ASSERT_TRUE(BeginUpdate());
  AddToAccountPeriodField(petty, 40, account::kFieldCurrentYearFirst, false);
  EndUpdate();
  auto* list = Open<AccountsListWindow>(kAccountsListKind, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(GetIndString(kAccountsListTexts, 16).c_str(), "Select the account to open first.");
  CurrentWindow = FindWindowSlot(kAccountsListKind);
  ASSERT_TRUE(list->SelectRecord(d1200_));
  Click(kAccountsListKind, kCombineButton);
  const std::int32_t n = FindWindowSlot(kCombineAccountsKind);
  ASSERT_NE(n, -1);
  CurrentWindow = n;
  EXPECT_EQ(GetWindowFieldValueById(16, n), d1200_) << "the selected account is kept";
  EXPECT_EQ(AppWindows[n].editFieldId, 11);
  auto typeAccount = [](const char* text) {
    win::headless::PressKey(win::VK_END);
    for (int i = 0; i < 12; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    PumpKeys();
  };
  CurrentWindow = n;
  typeAccount(Account_GetDisplayName(petty).c_str());
  CurrentWindow = FindWindowSlot(kCombineAccountsKind);
  EXPECT_EQ(GetWindowFieldValueById(11, CurrentWindow), petty);
  Picture(kCombineAccountsKind, "combine_accounts.png");
  Click(kCombineAccountsKind, kOkButtonId);
  Settle();
  EXPECT_EQ(FindWindowSlot(kCombineAccountsKind), -1) << "combined and closed";
  EXPECT_EQ(Field<std::int32_t>(petty, 8), 0) << "deleted";
  EXPECT_EQ(Field<double>(d1200_, account::kCurrentYearPeriods), 40) << "the amounts moved";
  // Income cannot be merged into an asset, nor a linked account removed:
  // each is taken as typed, its reason shown at once, and Combine stays
  // unavailable.
  const std::int32_t linked = Make(0, 1550, false);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(4, linked);
  EndUpdate();
  const struct {
    std::int32_t account;
    const char* reason;
  } refused[] = {{sales_, "kinds of account"}, {linked, "linked account"}};
  for (const auto& c : refused) {
    CurrentWindow = FindWindowSlot(kAccountsListKind);
    ASSERT_TRUE(list->SelectRecord(d1200_));
    Click(kAccountsListKind, kCombineButton);
    CurrentWindow = FindWindowSlot(kCombineAccountsKind);
    ASSERT_NE(CurrentWindow, -1);
    alertTexts.clear();
    typeAccount(Account_GetDisplayName(c.account).c_str());
    const std::int32_t window = FindWindowSlot(kCombineAccountsKind);
    ASSERT_NE(window, -1);
    EXPECT_EQ(GetWindowFieldValueById(11, window), c.account) << c.reason;
    ASSERT_EQ(alertTexts.size(), 1u) << c.reason << ": the reason is shown";
    EXPECT_NE(alertTexts[0].find(c.reason), std::string::npos) << alertTexts[0];
    EXPECT_FALSE(win::IsWindowEnabled(win::GetDlgItem(AppWindows[window].hwnd, kOkButtonId)));
    Click(kCombineAccountsKind, kOkButtonId);
    EXPECT_EQ(Field<std::int32_t>(c.account, 8), c.account) << "still there";
    PostAppEvent(kCloseKindQueue, kCombineAccountsKind);
    Settle();
  }
}

}  // namespace
// A foreign account's counterpart must be a local-currency detail account
// of its own classification serving no other account; 0 unpairs.
TEST_F(AccountsWindows, ACounterpartIsRefusedForEachRuleItBreaks) {
  LoadLocalCurrencyId();
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t other = Make(0, 1300, false);
  const std::int32_t foreign = Make(0, 1400, false);
  const std::int32_t spare = Make(0, 1500, false);
  EndUpdate();
  ASSERT_TRUE(Account_ChangeCurrency(d1200_, euro));
  ASSERT_TRUE(Account_ChangeCurrency(foreign, euro));
  ASSERT_TRUE(Account_ChangeCurrency(other, euro));
  ASSERT_TRUE(Account_SetCounterpart(other, spare));
  struct Case {
    std::int32_t candidate;
    bool accepted;
    const char* why;
  };
  for (const Case c : {Case{sales_, false, "another classification"}, Case{h1000_, false, "a header"},
                       Case{foreign, false, "a foreign account"}, Case{spare, false, "serves another account"},
                       Case{bank_, true, "a local detail asset"}, Case{0, true, "unpairs"}}) {
    alerts.clear();
    ProgramFailureFlag = 0;
    const std::int32_t before = Account_GetCounterpart(d1200_);
    EXPECT_EQ(Account_SetCounterpart(d1200_, c.candidate), c.accepted) << c.why;
    EXPECT_EQ(Account_GetCounterpart(d1200_), c.accepted ? c.candidate : before) << c.why;
    EXPECT_EQ(alerts.size(), c.accepted ? 0u : 1u) << c.why;
  }
  // Back in the local currency the pairing goes.
  ASSERT_TRUE(Account_ChangeCurrency(other, 0));
  EXPECT_EQ(Account_GetCounterpart(other), 0);
  EXPECT_EQ(Account_GetCurrency(other), 0);
  ProgramFailureFlag = 0;
}

// With multiple currencies on, the Details page takes a currency and, for a
// foreign account, its exchange account; the window is not left without
// one, unless its close cannot be refused.
TEST_F(AccountsWindows, AForeignAccountTakesItsExchangeAccountInTheWindow) {
  LoadLocalCurrencyId();
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, d1200_);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ShowPage(1));
  const std::int32_t n = FindWindowSlot(kAccountWindowKind);
  const auto hidden = [n](std::int32_t id) { return IsFieldHidden(FindFieldIndexById(id, n), n); };
  EXPECT_FALSE(hidden(AccountWindow::kCurrencyField));
  EXPECT_TRUE(hidden(AccountWindow::kCounterpartField)) << "a local account has none";
  ClickField(AccountWindow::kCurrencyField);
  alerts.clear();
  answer = 2;
  TypeAndTab("EUR");
  answer = 1;
  EXPECT_EQ(alerts.size(), 1u) << "the offer of an exchange account, declined";
  EXPECT_EQ(Account_GetCurrency(d1200_), euro);
  EXPECT_EQ(Account_GetCounterpart(d1200_), 0);
  EXPECT_FALSE(hidden(AccountWindow::kCounterpartField));
  Picture(kAccountWindowKind, "account_window_currency.png");
  alerts.clear();
  CloseAppWindow(AppWindows[n].hwnd);
  Settle();
  ASSERT_NE(FindWindowSlot(kAccountWindowKind), -1) << "no exchange account yet";
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(AppWindows[n].editFieldId, AccountWindow::kCounterpartField);
  ProgramFailureFlag = 0;
  ClickField(AccountWindow::kCounterpartField);
  TypeAndTab(Account_GetNumberText(bank_, true).c_str());
  EXPECT_EQ(Account_GetCounterpart(d1200_), bank_);
  EXPECT_STREQ(w->FieldText(AccountWindow::kCounterpartNameField).c_str(), Account_GetName(bank_).c_str());
  // Unpaired again, a close that cannot be refused returns it to the local
  // currency.
  ASSERT_TRUE(Account_SetCounterpart(d1200_, 0));
  AppWindows[n].windowFlags |= 0x20;
  CloseAppWindow(AppWindows[n].hwnd);
  Settle();
  EXPECT_EQ(FindWindowSlot(kAccountWindowKind), -1);
  EXPECT_EQ(Account_GetCurrency(d1200_), 0);
  ProgramFailureFlag = 0;
}

// The budgets button shows for a detail account and opens its budgets.
TEST_F(AccountsWindows, TheBudgetsButtonOpensTheAccountsBudgets) {
  ASSERT_NE(Open<AccountWindow>(kAccountWindowKind, h1000_), nullptr);
  win::HWND button = FindChildWindowById(AccountWindow::kBudgetsButton, FindWindowSlot(kAccountWindowKind));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(win::IsWindowVisible(button), 0) << "a header has no budgets of its own";
  ASSERT_NE(Open<AccountWindow>(kAccountWindowKind, d1200_), nullptr);
  EXPECT_NE(win::IsWindowVisible(button), 0);
  Click(kAccountWindowKind, AccountWindow::kBudgetsButton);
  EXPECT_NE(FindWindowSlot(kAccountBudgetsKind), -1);
  EXPECT_EQ(SelectedBudget.account, d1200_);
}

// The list's Print button asks for the File menu's Print, whose print
// procedure orders the account list report of the whole chart: every
// account to level 4, those without a balance too.
TEST_F(AccountsWindows, PrintAsksForTheAccountListOfTheWholeChart) {
  objectstest::PrintOrderCapture capture;
  ASSERT_NE(Open<AccountsListWindow>(kAccountsListKind, 0), nullptr);
  Click(kAccountsListKind, kPrintButtonId);
  EXPECT_EQ(capture.Commands(), std::vector<std::int32_t>{capture.kFilePrint});
  DispatchKindTable19(kAccountsListKind);
  ASSERT_EQ(capture.Orders().size(), 1u);
  const ReportPrintOrder& o = capture.Orders()[0];
  EXPECT_EQ(std::make_tuple(o.reportId, o.group, o.subKey, o.listNumber), std::make_tuple(59, 1, 0, 337));
  EXPECT_EQ(o.accountLevel, 4);
  EXPECT_EQ(o.includeZeroRows, 1);
  EXPECT_FALSE(o.datesSet);
}

// The budgets window's Print stores a budget still in edit and asks for the
// File menu's Print, whose print procedure orders the budgets report of the
// set on show for the budget year: the profit and loss budgets, or the
// balance sheet budgets dated over that year's twelve periods.
TEST_F(AccountsWindows, BudgetsPrintAsksForTheBudgetsReportOfTheSetAndYearOnShow) {
  objectstest::PrintOrderCapture capture;
  auto* w = Open<AccountBudgetsWindow>(kAccountBudgetsKind, 0);
  ASSERT_NE(w, nullptr);
  struct Case {
    std::int32_t set, year, report, subKey, list;
    std::int32_t detail;
  };
  const Case cases[] = {
      {0, 0, 85, 0, 340, sales_}, {0, 1, 85, 0, 340, sales_}, {1, 0, 84, 3, 339, bank_}, {1, 1, 84, 3, 339, bank_}};
  for (const Case& c : cases) {
    CurrentWindow = FindWindowSlot(kAccountBudgetsKind);
    ASSERT_TRUE(w->ChooseSet(c.set));
    ASSERT_TRUE(w->ChooseYear(c.year));
    ASSERT_TRUE(w->SelectCell(c.detail, 2));
    win::headless::TypeText("250");
    PumpKeys();
    capture.Commands().clear();
    Click(kAccountBudgetsKind, kPrintButtonId);
    EXPECT_EQ(capture.Commands(), std::vector<std::int32_t>{capture.kFilePrint}) << c.set << c.year;
    const int base = c.year == 0 ? account::kFirstBudgets : account::kSecondBudgets;
    EXPECT_EQ(std::abs(Field<double>(c.detail, base + 8)), 250) << "the typed budget is stored first";
    DispatchKindTable19(kAccountBudgetsKind);
  }
  ASSERT_EQ(capture.Orders().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const ReportPrintOrder& o = capture.Orders()[i];
    EXPECT_EQ(std::make_tuple(o.reportId, o.group, o.subKey, o.listNumber),
              std::make_tuple(c.report, 1, c.subKey, c.list)) << i;
    EXPECT_EQ(o.fiscalYear, c.year + 1) << i;
    EXPECT_EQ(o.accountLevel, 4) << i;
    EXPECT_EQ(o.datesSet, c.set == 1) << i;
    if (c.set == 1) {
      EXPECT_EQ(o.fromDate, DayNumberOf(2025 + c.year, 1, 1)) << i;
      EXPECT_EQ(o.toDate, DayNumberOf(2025 + c.year, 12, 31)) << i;
    }
  }
}

// Accepting the offer made when an account turns foreign creates its
// exchange account beside it, in its classification and the local
// currency, and pairs the two, so the window closes without asking.
TEST_F(AccountsWindows, AnAccountTurnedForeignIsOfferedANewExchangeAccount) {
  LoadLocalCurrencyId();
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, d1200_);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ShowPage(1));
  ClickField(AccountWindow::kCurrencyField);
  alerts.clear();
  TypeAndTab("EUR");
  EXPECT_EQ(Account_GetCurrency(d1200_), euro);
  EXPECT_EQ(alerts.size(), 1u);
  const std::int32_t counterpart = Account_GetCounterpart(d1200_);
  ASSERT_NE(counterpart, 0);
  EXPECT_EQ(counterpart, FindAccountByNumber(0, 1201)) << "the next free number after the account";
  EXPECT_EQ(Account_GetCurrency(counterpart), 0);
  EXPECT_STREQ(Account_GetName(counterpart).c_str(), CounterpartAccountName(d1200_).c_str());
  const std::int32_t n = FindWindowSlot(kAccountWindowKind);
  alerts.clear();
  CloseAppWindow(AppWindows[n].hwnd);
  Settle();
  EXPECT_EQ(FindWindowSlot(kAccountWindowKind), -1);
  EXPECT_TRUE(alerts.empty());
  ProgramFailureFlag = 0;
}

// A bank account clicked to a header asks first, naming what it loses:
// Stop keeps it a bank account, Go On makes it a header that is no longer
// one.
TEST_F(AccountsWindows, ABankAccountBecomesAHeaderOnlyWhenTheUserGoesOn) {
  NewAccount fields;
  fields.classification = 0;
  fields.number = 1300;
  fields.type = 1;
  const std::int32_t bank = Account_CreateRecord(fields);
  ASSERT_EQ(Field<std::int16_t>(bank, account::kBanking), 1);
  ASSERT_NE(Open<AccountWindow>(kAccountWindowKind, bank), nullptr);
  struct Case {
    std::int16_t button;
    bool header;
    const char* what;
  };
  for (const Case& c : {Case{1, false, "Stop"}, Case{2, true, "Go On"}}) {
    SCOPED_TRACE(c.what);
    alerts.clear();
    alertTexts.clear();
    answer = c.button;
    Click(kAccountWindowKind, AccountWindow::kHeaderRadio);
    answer = 1;
    ASSERT_EQ(alerts, std::vector<std::int16_t>{638});
    EXPECT_STREQ(alertTexts[0].c_str(), GetIndString(1100, 109).c_str());
    EXPECT_EQ(Field<std::int16_t>(bank, account::kHeader), c.header ? 1 : 0);
    EXPECT_EQ(Field<std::int16_t>(bank, account::kBanking), c.header ? 0 : 1);
  }
  ProgramFailureFlag = 0;
}

// The number of an existing account typed right after a new account was
// made from a slip of the number: the new account goes and the window shows
// the one typed. Once anything of the new account changed, the same number
// is refused as taken and both accounts stay.
TEST_F(AccountsWindows, AnExistingNumberTypedOverANewAccountShowsThatAccount) {
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, 0);
  ASSERT_NE(w, nullptr);
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "untouched");
    alerts.clear();
    w->ShowAccount(0, 0);
    ASSERT_TRUE(w->StoreField(AccountWindow::kNumberField, "1250"));
    const std::int32_t made = w->Shown();
    ASSERT_NE(made, 0);
    if (changed) ASSERT_TRUE(w->StoreField(AccountWindow::kNameField, "Petty Cash"));
    EXPECT_EQ(w->StoreField(AccountWindow::kNumberField, "1200"), !changed);
    EXPECT_EQ(w->Shown(), changed ? made : d1200_);
    EXPECT_EQ(UseRecord(kRecordTypeAccount, made) != nullptr, changed);
    if (changed) ReleaseRecord(kRecordTypeAccount, made);
    EXPECT_EQ(alerts.size(), changed ? 1u : 0u);
    EXPECT_EQ(Field<std::int32_t>(d1200_, account::kNumber), 1200);
  }
}

// Find Transactions opens on the detail account shown; a header has no
// such button.
TEST_F(AccountsWindows, FindTransactionsOpensOnTheDetailAccountShown) {
  RegisterFindTransactionsProcedures();
  WindowProcRegistry_Construct();
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, h1000_);
  ASSERT_NE(w, nullptr);
  const std::int32_t n = FindWindowSlot(kAccountWindowKind);
  win::HWND button = FindChildWindowById(AccountWindow::kFindTransactionsButton, n);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(win::IsWindowVisible(button), 0) << "a header";
  w->ShowAccount(d1200_, 0);
  EXPECT_NE(win::IsWindowVisible(button), 0);
  Click(kAccountWindowKind, AccountWindow::kFindTransactionsButton);
  ASSERT_GE(FindWindowSlot(kFindTransactionsKind), 0);
  EXPECT_EQ(FindCriteria.searchType, kFindAccount);
  EXPECT_EQ(FindCriteria.record, d1200_);
}

// The account shown removed elsewhere: the window's refresh says so and
// closes the window.
TEST_F(AccountsWindows, TheWindowClosesWithAMessageWhenItsAccountIsRemovedElsewhere) {
  ASSERT_NE(Open<AccountWindow>(kAccountWindowKind, d1200_), nullptr);
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeAccount, d1200_);
  EndUpdate();
  alerts.clear();
  alertTexts.clear();
  NotifyCheckWindow(kAccountWindowKind, nullptr);
  Settle();
  EXPECT_EQ(alerts.size(), 1u);
  ASSERT_FALSE(alertTexts.empty());
  EXPECT_EQ(alertTexts[0].find(GetIndString(1100, 71).c_str()), 0u) << alertTexts[0];
  EXPECT_LT(FindWindowSlot(kAccountWindowKind), 0);
}

// New in an account lookup list opens a blank account window that starts
// from the text typed in the list: the number's classification and digits,
// or, where accounts go by name, the name.
TEST_F(AccountsWindows, ANewAccountFromALookupListStartsFromTheTypedText) {
  RegisterLookupListProcedures();
  WindowProcRegistry_Construct();
  constexpr std::int32_t kDetailAccountLookup = 6;
  struct Case {
    bool byName;
    const char* typed;
    std::int16_t classification;
    const char* number;
    const char* name;
  } cases[] = {
      {false, "61250", 5, "6-1250", nullptr},
      {false, "12", 0, "1-2000", nullptr},
      {true, "Petty Cash", 0, "1-1300", "Petty Cash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetPreferenceValue(kPrefAccountsByName, c.byName ? 1 : 0);
    ASSERT_TRUE(OpenLookupList(kDetailAccountLookup, kAccountsListKind, c.typed));
    Settle();
    const std::int32_t lookup = FindWindowSlot(kLookupListKind);
    ASSERT_GE(lookup, 0);
    CurrentWindow = lookup;
    ClickControl(win::GetDlgItem(AppWindows[lookup].hwnd, kLookupNewButton));
    Settle();
    auto* w = dynamic_cast<AccountWindow*>(GetKindController(kAccountWindowKind));
    ASSERT_NE(w, nullptr);
    ASSERT_GE(FindWindowSlot(kAccountWindowKind), 0);
    EXPECT_EQ(w->Shown(), 0);
    EXPECT_EQ(w->Classification(), c.classification);
    CurrentWindow = FindWindowSlot(kAccountWindowKind);
    if (c.byName) {
      EXPECT_EQ(w->FieldText(AccountWindow::kNameField), sys::CString(c.name));
      win::headless::TypeText("1300");
    }
    win::headless::PressKey(win::VK_TAB);
    PumpKeys();
    ASSERT_NE(w->Shown(), 0);
    EXPECT_STREQ(Account_GetNumberText(w->Shown(), true), c.number);
    if (c.name != nullptr) EXPECT_STREQ(Account_GetName(w->Shown()), c.name);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  }
  SetPreferenceValue(kPrefAccountsByName, 0);
}

// An accounts list that the account window itself asks for has no New: the
// making from the text stands in its place and makes the account of the
// number typed, or with nothing typed the next free number after the
// account shown, named after it, and hands it back. A number in use makes
// nothing and keeps the list open.
TEST_F(AccountsWindows, FromTheAccountWindowTheListMakesTheAccountTypedOrTheNextFreeOne) {
  RegisterLookupListProcedures();
  WindowProcRegistry_Construct();
  constexpr std::int32_t kDetailAccountLookup = 6;
  const struct {
    const char* typed;
    const char* made;  // nullptr: refused
  } cases[] = {{"", "1-1201"}, {"6-4100", "6-4100"}, {"1-1100", nullptr}, {"", "1-1202"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_NE(Open<AccountWindow>(kAccountWindowKind, d1200_), nullptr);
    ClearAppEventQueues();
    alerts.clear();
    ASSERT_TRUE(OpenLookupList(kDetailAccountLookup, kAccountWindowKind, c.typed));
    Settle();
    const std::int32_t lookup = FindWindowSlot(kLookupListKind);
    ASSERT_GE(lookup, 0);
    const win::HWND create = win::GetDlgItem(AppWindows[lookup].hwnd, kLookupCreateButton);
    EXPECT_NE(win::IsWindowVisible(create), 0);
    EXPECT_EQ(win::IsWindowVisible(win::GetDlgItem(AppWindows[lookup].hwnd, kLookupNewButton)), 0);
    const std::int32_t before = GetRecordCount(kRecordTypeAccount);
    CurrentWindow = lookup;
    ClickControl(create);
    const std::int32_t handed = CountAppEvents(kHandValueQueue);
    const AppEvent hand = handed == 1 ? GetAppEvent(kHandValueQueue, 0) : AppEvent{0, 0};
    if (c.made == nullptr) {
      EXPECT_EQ(GetRecordCount(kRecordTypeAccount), before);
      EXPECT_EQ(alerts.size(), 1u);
      EXPECT_EQ(handed, 0);
      EXPECT_GE(FindWindowSlot(kLookupListKind), 0);
    } else {
      EXPECT_EQ(GetRecordCount(kRecordTypeAccount), before + 1);
      EXPECT_TRUE(alerts.empty());
      ASSERT_EQ(handed, 1);
      EXPECT_EQ(hand.first, kAccountWindowKind);
      EXPECT_STREQ(Account_GetNumberText(hand.second, true), c.made);
      if (c.typed[0] == 0) EXPECT_STREQ(Account_GetName(hand.second), CounterpartAccountName(d1200_));
    }
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  }
}

// A header account's Details page carries the box that gives the header a
// total line in the reports; a detail account's page has none.
TEST_F(AccountsWindows, TheHeaderOptionBoxIsAHeadersOnly) {
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, d1200_);
  ASSERT_NE(w, nullptr);
  const std::int32_t n = FindWindowSlot(kAccountWindowKind);
  const auto boxShown = [] { return ControlShown(AccountWindow::kHeaderOptionBox); };
  ASSERT_TRUE(w->ShowPage(1));
  EXPECT_FALSE(boxShown());
  EXPECT_FALSE(w->ToggleHeaderOption());
  w->ShowAccount(h1000_, 0);
  ASSERT_TRUE(w->ShowPage(1));
  EXPECT_TRUE(boxShown());
  for (const bool on : {true, false}) {
    Click(kAccountWindowKind, AccountWindow::kHeaderOptionBox);
    EXPECT_EQ((Field<std::uint32_t>(h1000_, account::kFlags) & account::kHeaderOptionBit) != 0, on);
    EXPECT_EQ(win::SendMessage(FindChildWindowById(AccountWindow::kHeaderOptionBox, n), win::BM_GETCHECK, 0, 0), on ? 1 : 0);
  }
  EXPECT_TRUE(w->ShowPage(0));
  EXPECT_FALSE(boxShown()) << "the Profile page";
}

// The audit entries of accounts created, in the order written.
std::vector<std::string> CreationEntries() {
  const std::string created = AuditLogText(13).c_str();
  const std::string prefix = created.substr(0, created.find('^'));
  std::vector<std::string> texts;
  for (std::uint8_t* r = FirstRecord(kRecordTypeAudit, 1); r != nullptr; r = NextRecord(kRecordTypeAudit, 1)) {
    const auto textId = GetField<std::int32_t>(r, kAuditTextRecordOffset);
    ReleaseRecord(kRecordTypeAudit, RecordImageId(r));
    const std::string text = GetType39Text(1, textId).c_str();
    if (text.rfind(prefix, 0) == 0) texts.push_back(text);
  }
  return texts;
}

// An account made in the window is audited once the user leaves it, by
// showing another account, closing the window or deleting it, under the
// number and name it was given there rather than the name it started with.
TEST_F(AccountsWindows, AnAccountMadeInTheWindowIsAuditedAsItWasMadeWhenTheUserLeavesIt) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefAuditTrail, 1);
  std::int32_t line = 0;
  NewRecord(8, 11, &line);  // the file holds transactions
  EndUpdate();
  const auto make = [](AccountWindow* w, const char* number, const char* name) {
    w->ShowAccount(0, 0);
    ASSERT_TRUE(w->StoreField(AccountWindow::kNumberField, number));
    ASSERT_TRUE(w->StoreField(AccountWindow::kNameField, name));
  };
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, 0);
  ASSERT_NE(w, nullptr);
  make(w, "1300", "Petty Cash");
  EXPECT_TRUE(CreationEntries().empty()) << "not while the account is being made";
  w->ShowAccount(d1200_, 0);
  ASSERT_EQ(CreationEntries().size(), 1u);
  EXPECT_NE(CreationEntries()[0].find("Petty Cash"), std::string::npos) << CreationEntries()[0];
  make(w, "1400", "Cash Float");
  EXPECT_TRUE(w->DeleteShown());
  ASSERT_EQ(CreationEntries().size(), 2u) << "deleting leaves the account too";
  EXPECT_NE(CreationEntries()[1].find("Cash Float"), std::string::npos) << CreationEntries()[1];
  make(w, "1500", "Till");
  CloseWindowsOfKind(kAccountWindowKind);
  Settle();
  ASSERT_EQ(CreationEntries().size(), 3u) << "closing the window";
  EXPECT_NE(CreationEntries()[2].find("Till"), std::string::npos) << CreationEntries()[2];
}

// The Details page of a detail account that fills linked-account roles
// names them, and its Set Up button opens the set-up of the first role;
// an account that fills none shows neither.
TEST_F(AccountsWindows, ALinkedAccountNamesItsRolesAndOpensTheSetUpOfTheFirst) {
  constexpr std::int32_t kSetupNavigatorKind = 4;
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, bank_, account::kSize);
  PutField<std::int16_t>(r, account::kBanking, 1);  // the roles take bank accounts
  ReleaseRecord(kRecordTypeAccount, bank_);
  LinkedAccountBlock block = LinkedAccounts_Construct(0);
  ASSERT_EQ(LinkedAccounts_SetAccount(&block, 13, bank_), 1);
  ASSERT_EQ(LinkedAccounts_SetAccount(&block, 7, bank_), 1);
  EndUpdate();
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, d1200_);
  ASSERT_NE(w, nullptr);
  const std::int32_t n = FindWindowSlot(kAccountWindowKind);
  const auto buttonShown = [] { return ControlShown(AccountWindow::kLinkedRolesButton); };
  ASSERT_TRUE(w->ShowPage(1));
  EXPECT_FALSE(buttonShown()) << "an account of no role";
  EXPECT_EQ(std::string(w->FieldText(AccountWindow::kLinkedRolesField).c_str()), "");
  w->ShowAccount(bank_, 0);
  ASSERT_TRUE(w->ShowPage(1));
  EXPECT_TRUE(buttonShown());
  const std::string roles = w->FieldText(AccountWindow::kLinkedRolesField).c_str();
  const std::string first = GetLinkedAccountName(7).c_str();
  const std::string second = GetLinkedAccountName(13).c_str();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(roles.find(first), 0u) << roles;
  EXPECT_NE(roles.find(second), std::string::npos) << roles;
  Picture(kAccountWindowKind, "account_linked_roles.png");
  ClearAppEventQueues();
  ClickControl(FindChildWindowById(AccountWindow::kLinkedRolesButton, n));
  window_test::Pump();
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, kSetupNavigatorKind);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, 7);
  ASSERT_TRUE(w->ShowPage(0));
  EXPECT_FALSE(buttonShown()) << "the Profile page";
  w->ShowAccount(h1000_, 0);
  ASSERT_TRUE(w->ShowPage(1));
  EXPECT_FALSE(buttonShown()) << "a header";
}

// The chart-changed mark that the ledger transfer waits on: set by a detail
// account created, renumbered or renamed in the window, by an account made
// a header or a detail account, and by an account made from a number; a
// header created or renamed leaves it clear.
TEST_F(AccountsWindows, ChangesToTheChartOfDetailAccountsSetTheChartChangedMark) {
  constexpr int kChartChangedOffset = 352;
  constexpr std::int32_t kFieldChartChanged = 667;
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, 0);
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool marked;
  } cases[] = {
      {"a detail account created", [&] { w->ShowAccount(0, 5); ASSERT_TRUE(w->StoreField(AccountWindow::kNumberField, "2100")); }, true},
      {"a detail account renumbered", [&] { ASSERT_TRUE(w->StoreField(AccountWindow::kNumberField, "2150")); }, true},
      {"a detail account renamed", [&] { ASSERT_TRUE(w->StoreField(AccountWindow::kNameField, "Rent")); }, true},
      {"a header created", [&] { w->ShowAccount(0, 5); w->SetHeader(true); ASSERT_TRUE(w->StoreField(AccountWindow::kNumberField, "3000")); }, false},
      {"a header renamed", [&] { ASSERT_TRUE(w->StoreField(AccountWindow::kNameField, "Premises")); }, false},
      {"a detail account made a header", [&] { w->ShowAccount(d1200_, 0); ASSERT_TRUE(w->SetHeader(true)); }, true},
      {"a header made a detail account", [&] { ASSERT_TRUE(w->SetHeader(false)); }, true},
      {"an account made from a number", [&] { ASSERT_NE(CreateAccountFromNumber("6-4000", 0), 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(kChartChangedOffset, kFieldChartChanged, 0);
    EndUpdate();
    c.change();
    EXPECT_EQ(GetCompanyShort(kChartChangedOffset), c.marked ? 1 : 0);
  }
  EXPECT_TRUE(alerts.empty());
}

// The Banking page's bank-file fields and option are open only to an
// account set up for bank files (flag bit 8, given by the import); there
// the code, the number and the option are typed, clicked and kept.
TEST_F(AccountsWindows, TheBankFileFieldsAndOptionOpenOnlyForAnAccountSetUpForBankFiles) {
  NewAccount fields;
  fields.classification = 0;
  fields.number = 1300;
  fields.type = 1;
  const std::int32_t bank = Account_CreateRecord(fields);
  AccountWindow* w = Open<AccountWindow>(kAccountWindowKind, bank);
  ASSERT_NE(w, nullptr);
  const std::int32_t n = FindWindowSlot(kAccountWindowKind);
  const auto boxShown = [n] {
    win::HWND box = FindChildWindowById(AccountWindow::kBankFileBox, n);
    return box != nullptr && win::IsWindowVisible(box) != 0;
  };
  ASSERT_TRUE(w->ShowPage(2));
  EXPECT_FALSE(IsFieldUsableById(AccountWindow::kBankCodeField, n));
  EXPECT_FALSE(IsFieldUsableById(AccountWindow::kUserNumberField, n));
  EXPECT_FALSE(boxShown());
  EXPECT_FALSE(w->StoreField(AccountWindow::kBankCodeField, "ABC"));

  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, bank, account::kSize);
  PutField<std::uint32_t>(r, account::kFlags, GetField<std::uint32_t>(r, account::kFlags) | account::kBankFileBit8);
  ReleaseRecord(kRecordTypeAccount, bank);
  EndUpdate();
  ASSERT_TRUE(w->ShowPage(0));
  ASSERT_TRUE(w->ShowPage(2));
  EXPECT_TRUE(IsFieldUsableById(AccountWindow::kBankCodeField, n));
  EXPECT_TRUE(IsFieldUsableById(AccountWindow::kUserNumberField, n));
  EXPECT_TRUE(boxShown());
  // Typed as a person would: the keys keep to capitals (letters raised) and
  // "&", to digits, and to three, six, nine and seventeen characters.
  ClickField(AccountWindow::kBankCodeField);
  TypeAndTab("b&t9XYZ");
  ClickField(AccountWindow::kUserNumberField);
  TypeAndTab("12345678");
  ClickField(AccountWindow::kRoutingField);
  TypeAndTab("1234567890");
  ClickField(AccountWindow::kRoutingField + 1);
  TypeAndTab("123456789012345678");
  const std::int32_t text = Field<std::int32_t>(bank, account::kTextRecord);
  ASSERT_NE(text, 0);
  EXPECT_STREQ(GetType2Text(6, text).c_str(), "B&T");
  EXPECT_STREQ(GetType2Text(7, text).c_str(), "123456");
  EXPECT_STREQ(GetType2Text(2, text).c_str(), "123456789") << "the routing number keeps nine digits";
  EXPECT_STREQ(GetType2Text(3, text).c_str(), "12345678901234567") << "the account number seventeen";
  EXPECT_EQ(w->FieldText(AccountWindow::kBankCodeField), sys::CString("B&T"));
  Click(kAccountWindowKind, AccountWindow::kBankFileBox);
  EXPECT_NE(Field<std::uint32_t>(bank, account::kFlags) & account::kBankFileBit7, 0u);
  EXPECT_EQ(win::SendMessage(FindChildWindowById(AccountWindow::kBankFileBox, n), win::BM_GETCHECK, 0, 0), 1);
  Picture(kAccountWindowKind, "account_banking_bank_file.png");
  Click(kAccountWindowKind, AccountWindow::kBankFileBox);
  EXPECT_EQ(Field<std::uint32_t>(bank, account::kFlags) & account::kBankFileBit7, 0u);
  EXPECT_TRUE(alerts.empty());
}

// A foreign account made a header goes back to the local currency through
// the currency change, so its exchange account is freed: it can serve
// another account and be deleted.
TEST_F(AccountsWindows, ForeignAccountMadeHeaderFreesItsExchangeAccount) {
  LoadLocalCurrencyId();
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  const std::int32_t foreign = Make(0, 1400, false);
  const std::int32_t exchange = Make(0, 1410, false);
  const std::int32_t other = Make(0, 1500, false);
  ASSERT_TRUE(Account_ChangeCurrency(foreign, euro));
  ASSERT_TRUE(Account_ChangeCurrency(other, euro));
  ASSERT_TRUE(Account_SetCounterpart(foreign, exchange));
  ASSERT_TRUE(Account_SetHeaderDetail(foreign, true));
  EXPECT_EQ(Account_GetCurrency(foreign), 0);
  EXPECT_EQ(Account_GetCounterpart(foreign), 0);
  EXPECT_EQ(Account_FindUse(exchange, true), 0) << "no longer in use as a counterpart";
  EXPECT_TRUE(Account_SetCounterpart(other, exchange));
  ProgramFailureFlag = 0;
}

// The exchange account made when multiple currencies go on takes its place
// in the chart: under the income header, at level 2, like any account made
// in the chart.
TEST_F(AccountsWindows, ExchangeAccountIsPlacedInTheChart) {
  InstallNewAccountBookkeeping();
  LoadLocalCurrencyId();
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  SetNewAccountBookkeeping(nullptr);
  const std::int32_t exchange = LinkedAccounts_Get(LinkedAccounts_Construct(0), 5);
  ASSERT_NE(exchange, 0);
  EXPECT_EQ(Field<std::int32_t>(exchange, account::kNumber), 9999);
  EXPECT_EQ(Level(exchange), 2);
  EXPECT_EQ(Parent(exchange), top_[3]);
}

}  // namespace ledgertest
