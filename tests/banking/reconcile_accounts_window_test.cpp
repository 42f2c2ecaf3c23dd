// The Reconcile Accounts window's totals: kept by difference as lines are
// clicked, summed again by Mark All and when the list is shown again, and
// always those the lines give; the questions on the statement date; the
// account checked again after changes elsewhere; the buttons and zoom
// arrows that open the windows around it; the account chosen by name or
// from its list, and shown by its kind and in its currency.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include "bank_window_fixture.h"
#include "banking/reconcile_accounts_window.h"
#include "banking/reconciliation.h"
#include "banking/spend_money_payment.h"
#include "currency_books.h"
#include "data/preferences.h"
#include "ledger/bank_charges.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_list_cases.h"
#include "objects/record_list_documents.h"
#include "objects/report_print_order.h"
#include "objects/reversal.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"

namespace bankingtest {
namespace {

using Opened = std::vector<std::pair<std::int32_t, std::int32_t>>;
Opened& OpenedWindows() {
  static Opened opened;
  return opened;
}

// The window with the account lists, and the windows it opens only noted:
// a journal entry (the lines' kind here) and Bank Charges.
void RegisterReconcileClasses() {
  RegisterReconcileAccountsClass();
  RegisterLookupListProcedures();
  RegisterKindProc(1, 19, [](std::int32_t n) { OpenedWindows().emplace_back(19, n); });
  RegisterKindProc(12, kBankChargesKind, [](std::int32_t n) { OpenedWindows().emplace_back(kBankChargesKind, n); });
  RegisterKindProc(16, kBankChargesKind, [](std::int32_t n) { OpenedWindows().emplace_back(kBankChargesKind, n); });
}

class ReconcileAccountsWindowTest : public BankWindowTest {
 protected:
  ReconcileAccountsWindowTest() : BankWindowTest(kReconcileAccountsKind, RegisterReconcileClasses) {}
  void TearDown() override {
    BankWindowTest::TearDown();
    OpenedWindows().clear();
  }
  static long Cents(double amount) { return std::lround(amount * 100); }
  void ExpectShownTotalsSummed(const ReconcileAccountsWindow& w, const char* when) {
    const ReconcileTotals summed = Reconcile_Totals(bank_, TodayDayNumber);
    EXPECT_EQ(Cents(w.ShownTotals().deposits), Cents(summed.deposits)) << when;
    EXPECT_EQ(Cents(w.ShownTotals().withdrawals), Cents(summed.withdrawals)) << when;
  }
};

TEST_F(ReconcileAccountsWindowTest, ShownTotalsFollowClicksAndMarkAll) {
  const std::int32_t deposit = PostBankLine(Day(2025, 12, 2), 120.25);
  const std::int32_t check = PostBankLine(Day(2025, 12, 3), -40.10);
  const std::int32_t clearedBefore = PostBankLine(Day(2025, 12, 4), 9.99);
  ASSERT_TRUE(BeginUpdate());
  Reconcile_SetLineCleared(clearedBefore, true);
  EndUpdate();
  auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Cents(w->ShownTotals().deposits), 999) << "a line cleared before the window opened";
  struct Click {
    std::int32_t line;
    std::int32_t checked;
    const char* when;
  };
  for (const Click& c : {Click{deposit, 1, "deposit cleared"}, Click{check, 1, "check cleared"},
                         Click{deposit, 0, "deposit uncleared"}, Click{check, 1, "check clicked again"}}) {
    Focus();
    EXPECT_EQ(w->SetCellChecked(c.line, 0, c.checked), c.checked) << c.when;
    ExpectShownTotalsSummed(*w, c.when);
  }
  ClickButton(4);
  EXPECT_EQ(Cents(w->ShownTotals().deposits), 13024) << "Mark All clears every line";
  ExpectShownTotalsSummed(*w, "after Mark All");
}

// The list's frame starts at its first column; Mark All turns into Unmark
// All only while every listed line is cleared, so the list emptied by
// recording offers Mark All again.
TEST_F(ReconcileAccountsWindowTest, MarkAllIsOfferedAgainOnceTheMarkedLinesAreRecorded) {
  PostBankLine(Day(2025, 12, 2), 120.25);
  PostBankLine(Day(2025, 12, 3), -40.10);
  ASSERT_NE(OpenWindow<ReconcileAccountsWindow>(bank_), nullptr);
  EXPECT_EQ(ListLeftPastFirstCell(), 1);
  const auto title = [this] {
    Focus();
    char text[64] = "";
    win::GetWindowText(FindChildWindowById(4, CurrentWindow), text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(title(), "Mark All");
  ClickButton(4);
  EXPECT_EQ(title(), "Unmark All");
  ClickButton(4);
  EXPECT_EQ(title(), "Mark All") << "every line unmarked again";
  ClickButton(4);
  ClickButton(1);
  EXPECT_EQ(RecordListCount(kReconcileList), 0) << "both lines reconciled";
  EXPECT_EQ(title(), "Mark All") << "over the emptied list";
}

constexpr std::int32_t kStatementDateField = 103;
constexpr std::int32_t kClosingBalanceField = 102;
constexpr std::int32_t kOutOfBalanceField = 108;

// Record asks first: out of balance it says by how much and on which side
// (1421 with the marked lines above the statement, 1422 below), balanced
// it asks to record (1420); Print Report (3) prints the reconciliation
// report instead and records nothing, only Record (1) records.
TEST_F(ReconcileAccountsWindowTest, RecordAsksOnWhichSideItIsOutAndPrintReportRecordsNothing) {
  static std::vector<ReportPrintOrder> orders;
  orders.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  static std::int16_t answer = 0;
  SetAlertResponder([](std::int16_t id) {
    Alerts().push_back(id);
    return answer;
  });
  PostBankLine(Day(2025, 12, 2), 120.25);
  PostBankLine(Day(2025, 12, 3), -40.10);
  TodayDayNumber = Day(2025, 12, 20);
  auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
  ASSERT_NE(w, nullptr);
  ClickButton(4);  // Mark All: 80.15 cleared
  const struct {
    const char* statement;
    std::int16_t answer;
    std::int16_t alert;
    std::size_t printed;
    std::int32_t listedAfter;
  } cases[] = {
      {"75.15", 1, 1421, 0, 2}, {"85.15", 3, 1422, 1, 2}, {"80.15", 3, 1420, 1, 2},
      {"80.15", 2, 1420, 0, 2}, {"80.15", 1, 1420, 0, 0},
  };
  for (const auto& c : cases) {
    Alerts().clear();
    orders.clear();
    answer = c.answer;
    Focus();
    ASSERT_NE(w->BeginEditField(kClosingBalanceField), 0) << c.statement;
    TypeAndTab(c.statement);
    ClickButton(1);
    EXPECT_EQ(Alerts(), std::vector<std::int16_t>{c.alert}) << c.statement << " answered " << c.answer;
    EXPECT_EQ(orders.size(), c.printed) << c.statement << " answered " << c.answer;
    EXPECT_EQ(RecordListCount(kReconcileList), c.listedAfter) << c.statement << " answered " << c.answer;
  }
  SetReportPrintRunner(nullptr);
}

// A statement date before the account's last reconciliation, or after
// today, is asked about first, once (not also warned of as other date
// fields do); No keeps the date shown before.
TEST_F(ReconcileAccountsWindowTest, AStatementDateBeforeTheLastReconciliationOrAfterTodayAsksFirst) {
  ASSERT_TRUE(BeginUpdate());
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeAccount, bank_, account::kSize), account::kReconciledDate,
                         Day(2025, 12, 10));
  ReleaseRecord(kRecordTypeAccount, bank_);
  EndUpdate();
  TodayDayNumber = Day(2025, 12, 20);
  auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
  ASSERT_NE(w, nullptr);
  static std::int16_t answer = 0;
  SetAlertResponder([](std::int16_t id) {
    Alerts().push_back(id);
    return answer;
  });
  const struct {
    const char* typed;
    std::int16_t answer;
    std::size_t questions;
    DayNumber kept;
  } cases[] = {
      {"12/10/2025", 2, 0, Day(2025, 12, 10)}, {"12/9/2025", 2, 1, Day(2025, 12, 10)},
      {"12/9/2025", 1, 1, Day(2025, 12, 9)},   {"12/20/2025", 2, 0, Day(2025, 12, 20)},
      {"12/27/2025", 2, 1, Day(2025, 12, 20)}, {"12/27/2025", 1, 1, Day(2025, 12, 27)},
  };
  for (const auto& c : cases) {
    Alerts().clear();
    answer = c.answer;
    Focus();
    ASSERT_NE(w->BeginEditField(kStatementDateField), 0) << c.typed;
    TypeAndTab(c.typed);
    EXPECT_EQ(Alerts().size(), c.questions) << c.typed << " answered " << c.answer;
    EXPECT_EQ(w->StatementDate(), c.kept) << c.typed << " answered " << c.answer;
  }
}

// Reconcile Accounts chosen again while its window is open brings the
// window to the front as it stands: the closing balance and statement date
// typed stay, and so does what they leave out of balance.
TEST_F(ReconcileAccountsWindowTest, ChoosingTheWindowAgainKeepsTheTypedStatement) {
  PostBankLine(Day(2025, 12, 2), 120.25);
  TodayDayNumber = Day(2025, 12, 20);
  auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
  ASSERT_NE(w, nullptr);
  Focus();
  ASSERT_NE(w->BeginEditField(kStatementDateField), 0);
  TypeAndTab("12/15/2025");
  ASSERT_NE(w->BeginEditField(kClosingBalanceField), 0);
  TypeAndTab("987.65");
  const std::string balance = w->ShownText(kClosingBalanceField).c_str();
  const std::string outOfBalance = w->ShownText(kOutOfBalanceField).c_str();
  ASSERT_NE(balance.find("987.65"), std::string::npos) << balance;
  DispatchKindOpen(kReconcileAccountsKind);
  Settle();
  Focus();
  EXPECT_EQ(GetKindController(kReconcileAccountsKind), w) << "the same window";
  EXPECT_EQ(std::string(w->ShownText(kClosingBalanceField).c_str()), balance);
  EXPECT_EQ(std::string(w->ShownText(kOutOfBalanceField).c_str()), outOfBalance);
  EXPECT_EQ(w->StatementDate(), Day(2025, 12, 15));
  EXPECT_EQ(w->ShownAccount(), bank_);
}

// Print, by its button or File > Print, hands the report engine the
// reconciliation report of the account from the first day to the
// statement date, its lines read as marked now.
TEST_F(ReconcileAccountsWindowTest, PrintHandsTheReconciliationReportTheAccountAndTheStatementDate) {
  static std::vector<ReportPrintOrder> orders;
  orders.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  PostBankLine(Day(2025, 12, 2), 120.25);
  TodayDayNumber = Day(2025, 12, 20);
  auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
  ASSERT_NE(w, nullptr);
  Focus();
  ASSERT_NE(w->BeginEditField(kStatementDateField), 0);
  TypeAndTab("12/15/2025");
  ClickButton(5);
  Focus();
  EXPECT_EQ(DispatchKindTable19(kReconcileAccountsKind), 1);
  SetReportPrintRunner(nullptr);
  ASSERT_EQ(orders.size(), 2u);
  for (const ReportPrintOrder& order : orders) {
    EXPECT_EQ(std::make_tuple(order.reportId, order.group, order.subKey, order.listNumber),
              std::make_tuple(345, -1, 2, 343));
    EXPECT_EQ(std::make_pair(order.filterSlot, order.filterRecord), std::make_pair(0, bank_));
    EXPECT_TRUE(order.datesSet && order.asOfSet && order.statementOnly);
    EXPECT_EQ(std::make_tuple(order.fromDate, order.toDate, order.asOfDate),
              std::make_tuple(DayNumber{1}, Day(2025, 12, 15), Day(2025, 12, 15)));
  }
}

// After changes elsewhere the account is checked again: one gone gives way
// to the first bank account with a message, one made inactive closes the
// window, and so does one gone with no bank account left.
TEST_F(ReconcileAccountsWindowTest, TheRecheckReplacesAGoneAccountOrCloses) {
  const auto refresh = [] {
    PostAppEvent(7, kReconcileAccountsKind);
    Settle();
  };
  const auto setInactive = [](std::int32_t account) {
    ASSERT_TRUE(BeginUpdate());
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeAccount, account, account::kSize), account::kInactive, 1);
    ReleaseRecord(kRecordTypeAccount, account);
    EndUpdate();
  };
  const auto remove = [](std::int32_t account) {
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(kRecordTypeAccount, account);
    EndUpdate();
  };
  auto* w = OpenWindow<ReconcileAccountsWindow>(savings_);
  ASSERT_NE(w, nullptr);
  remove(savings_);
  refresh();
  ASSERT_TRUE(IsKindOpen(kReconcileAccountsKind));
  EXPECT_EQ(w->ShownAccount(), bank_) << "the first bank account";
  EXPECT_EQ(Alerts().size(), 1u);

  Alerts().clear();
  setInactive(bank_);
  refresh();
  EXPECT_FALSE(IsKindOpen(kReconcileAccountsKind)) << "an inactive account";
  EXPECT_EQ(Alerts().size(), 1u);
}

// Undo warns first about a reconciliation dated before the current fiscal
// year, and opens the Undo Reconciliation window either way.
TEST_F(ReconcileAccountsWindowTest, UndoWarnsAboutAReconciliationBeforeTheFiscalYear) {
  const DayNumber yearStart = GetFiscalYearStartDate(1);
  for (const DayNumber reconciled : {yearStart - 1, yearStart}) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, bank_, account::kSize);
    PutField<std::int32_t>(r, account::kReconciledDate, reconciled);
    PutField<std::uint32_t>(r, account::kFlags, GetField<std::uint32_t>(r, account::kFlags) | account::kReconciledBit);
    ReleaseRecord(kRecordTypeAccount, bank_);
    EndUpdate();
    auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
    ASSERT_NE(w, nullptr);
    Alerts().clear();
    ClearAppEventQueues();
    ClickButton(7);
    const std::vector<std::int16_t> warned{1440};
    EXPECT_EQ(Alerts(), reconciled < yearStart ? warned : std::vector<std::int16_t>{}) << reconciled;
  }
}

// The radios list the lines by date or by ID number, and the list follows.
TEST_F(ReconcileAccountsWindowTest, TheRadiosListTheLinesByDateOrByNumber) {
  AllocFieldTables();  // the list sorts by the dictionary's fields
  RegisterDataFieldTable();
  const std::int32_t early = PostBankLine(Day(2025, 12, 1), 10);
  const std::int32_t late = PostBankLine(Day(2025, 12, 5), 20);
  ASSERT_TRUE(BeginUpdate());
  for (const auto& [line, number] : {std::pair{early, "300"}, std::pair{late, "100"}}) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    std::strncpy(reinterpret_cast<char*>(r + journal::kReference), number, journal::kReferenceLength - 1);
    ReleaseRecord(kRecordTypeJournal, line);
  }
  EndUpdate();
  auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
  ASSERT_NE(w, nullptr);
  const auto shown = [] {
    const std::int32_t* lines = RecordListBlock(kReconcileList);
    return std::vector<std::int32_t>(lines, lines + RecordListCount(kReconcileList));
  };
  EXPECT_EQ(shown(), (std::vector<std::int32_t>{early, late}));
  ClickButton(3);
  EXPECT_TRUE(w->ListOrder());
  EXPECT_EQ(shown(), (std::vector<std::int32_t>{late, early})) << "by ID number";
  ClickButton(2);
  EXPECT_FALSE(w->ListOrder());
  EXPECT_EQ(shown(), (std::vector<std::int32_t>{early, late})) << "by date again";
}

constexpr std::int32_t kAccountField = 101;
constexpr std::int32_t kAccountByNameField = 117;

bool LabelShown(std::int16_t id) {
  const AppWindowSlot& slot = AppWindows[FindWindowSlot(kReconcileAccountsKind)];
  for (std::int32_t i = 0; i < slot.itemCount; ++i) {
    if (slot.items[i].id == id) return (slot.items[i].flags & kItemShown) != 0;
  }
  return false;
}

bool FieldShown(std::int32_t id) { return !IsFieldHiddenById(id, FindWindowSlot(kReconcileAccountsKind)); }

bool ButtonEnabled(std::int32_t id) {
  return win::IsWindowEnabled(FindChildWindowById(id, FindWindowSlot(kReconcileAccountsKind))) != 0;
}

// A row's zoom arrow and Open Transaction open the line's transaction;
// Mark/Unmark clears and unclears the selected line; Bank Charges opens
// its window on the account and the statement date.
TEST_F(ReconcileAccountsWindowTest, TheButtonsAndZoomArrowsOpenTheWindowsAroundTheReconciliation) {
  const std::int32_t deposit = PostBankLine(Day(2025, 12, 2), 120.25);
  const std::int32_t check = PostBankLine(Day(2025, 12, 3), -40.10);
  auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(RecordListCount(kReconcileList), 2);
  const std::int32_t zoom = GridRowFirstCellId(1, CurrentWindow) + ReconcileAccountsWindow::kZoomColumn;
  EXPECT_TRUE(IsFieldUsable(FindFieldIndexById(zoom, CurrentWindow), CurrentWindow)) << "the arrow takes clicks";
  w->OnFieldHit(FindFieldIndexById(zoom, CurrentWindow));
  Settle();
  Focus();
  EXPECT_EQ(w->SelectedRecord(), check) << "the arrow's row is selected";
  w->SelectRow(0, true);
  ClickButton(10);
  EXPECT_EQ(OpenedWindows(), (Opened{{19, GetTransactionFirstLine(check)}, {19, GetTransactionFirstLine(deposit)}}));

  ClickButton(8);
  EXPECT_EQ(w->IsCellChecked(deposit, 0), 1);
  EXPECT_EQ(Cents(w->ShownTotals().deposits), 12025);
  ClickButton(8);
  EXPECT_EQ(w->IsCellChecked(deposit, 0), 0);
  EXPECT_EQ(Cents(w->ShownTotals().deposits), 0);

  OpenedWindows().clear();
  ClickButton(6);
  EXPECT_EQ(OpenedWindows(), (Opened{{kBankChargesKind, 0}}));
  BankCharges_Start();
  EXPECT_EQ(BankCharges().bankAccount, bank_);
  EXPECT_EQ(BankCharges().sourceKind, kReconcileAccountsKind);
  EXPECT_EQ(BankCharges().sides[0].date, w->StatementDate());
}

// A credit card's sides are payments and charges; Bank Charges and Import
// Statement need a bank account, Undo a reconciliation to take back. Tab
// from the account goes on to the statement date, showing it (the list
// took the focus back from it).
TEST_F(ReconcileAccountsWindowTest, TheAccountsKindDecidesTheLabelsAndButtons) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t card = Make(2, 2100, false);
  const std::int32_t loan = Make(2, 2200, false);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, card, account::kSize);
  PutField<std::int16_t>(r, account::kBanking, 1);
  PutField<std::int16_t>(r, account::kType, 6);
  ReleaseRecord(kRecordTypeAccount, card);
  r = UseRecordAtLeast(kRecordTypeAccount, loan, account::kSize);
  PutField<std::uint32_t>(r, account::kFlags, GetField<std::uint32_t>(r, account::kFlags) | account::kReconciledBit);
  ReleaseRecord(kRecordTypeAccount, loan);
  EndUpdate();
  auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
  ASSERT_NE(w, nullptr);
  const struct {
    std::int32_t account;
    bool card;
    bool bank;
    bool reconciled;
  } cases[] = {{card, true, true, false}, {loan, false, false, true}, {bank_, false, true, false}};
  for (const auto& c : cases) {
    Focus();
    ASSERT_NE(w->BeginEditField(kAccountField), 0);
    TypeAndTab(Number(c.account));
    ASSERT_EQ(w->ShownAccount(), c.account);
    EXPECT_EQ(EditField(), kStatementDateField) << "Tab goes on to the statement date";
    EXPECT_EQ(EditText(), std::string(w->ShownText(kStatementDateField).c_str())) << "showing the date";
    for (const std::int16_t label : {8, 9, 10, 11}) EXPECT_EQ(LabelShown(label), !c.card) << c.account << " " << label;
    for (const std::int16_t label : {14, 15, 16, 17}) EXPECT_EQ(LabelShown(label), c.card) << c.account << " " << label;
    EXPECT_EQ(ButtonEnabled(6), c.bank) << c.account;
    EXPECT_EQ(ButtonEnabled(12), c.bank) << c.account;
    EXPECT_EQ(ButtonEnabled(7), c.reconciled) << c.account;
  }
}

// With accounts shown by name the account is typed by name, its number
// beside it; the arrow lists the accounts and the one chosen is taken.
TEST_F(ReconcileAccountsWindowTest, TheAccountIsTypedByNameOrChosenFromItsList) {
  AppEventEnvironment environment = GetAppEventEnvironment();
  environment.doMenuCommand = [](std::int32_t command) {
    if (command == (203 << 16) + 16) ShowLookupListForCurrentField();
  };
  SetAppEventEnvironment(environment);
  InstallRecordListCases();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kPrefAccountsByName, 1);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, savings_, account::kSize);
  PutFieldText(r, account::kName, "Savings Account", account::kNameLength);
  MarkRecordChanged(kRecordTypeAccount * 525, savings_);
  ReleaseRecord(kRecordTypeAccount, savings_);
  EndUpdate();
  auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
  ASSERT_NE(w, nullptr);
  for (const std::int32_t id : {kAccountField, 104, 111}) EXPECT_FALSE(FieldShown(id)) << id;
  for (const std::int32_t id : {kAccountByNameField, 118, 112}) EXPECT_TRUE(FieldShown(id)) << id;
  EXPECT_EQ(std::string(w->ShownText(112).c_str()), Number(bank_));
  ASSERT_NE(w->BeginEditField(kAccountByNameField), 0);
  TypeAndTab("Savings Account");
  EXPECT_EQ(w->ShownAccount(), savings_);

  w->OnFieldHit(FindFieldIndexById(118, CurrentWindow));
  Settle();
  const std::int32_t list = FindWindowSlot(kLookupListKind);
  ASSERT_NE(list, -1) << "the account list opened";
  CurrentWindow = list;
  auto* lookup = static_cast<LookupListWindow*>(GetKindController(kLookupListKind));
  ASSERT_TRUE(lookup->SelectRecord(bank_));
  lookup->OnItemHit(FindChildWindowById(kLookupUseButton, list));
  Settle();
  EXPECT_EQ(FindWindowSlot(kLookupListKind), -1);
  EXPECT_EQ(w->ShownAccount(), bank_) << "the account chosen in the list";
  environment.doMenuCommand = nullptr;
  SetAppEventEnvironment(environment);
  FreeLookupCache();
}

// While multiple currencies are on the amounts are in the account's
// currency, its code beside them (the local one's for a local account);
// otherwise no code shows.
TEST_F(ReconcileAccountsWindowTest, AForeignAccountIsReconciledInItsCurrency) {
  ASSERT_NE(OpenWindow<ReconcileAccountsWindow>(bank_), nullptr);
  for (const std::int32_t id : {211, 212, 213}) EXPECT_FALSE(FieldShown(id)) << id;
  PostAppEvent(kCloseKindQueue, kReconcileAccountsKind);
  Settle();

  StartCurrencies();
  const ForeignBooks euro = MakeForeignBooks("EUR", 100, Make);
  CurrencyRecordObject format(euro.currency);
  ASSERT_TRUE(format.SetSymbol("E"));
  ASSERT_TRUE(format.SetDecimalSeparator(","));
  ASSERT_TRUE(format.SetGroupSeparator("."));
  FlushCurrencyCache();
  auto* w = OpenWindow<ReconcileAccountsWindow>(euro.bank);
  ASSERT_NE(w, nullptr);
  for (const std::int32_t id : {211, 212, 213}) EXPECT_TRUE(FieldShown(id)) << id;
  EXPECT_EQ(w->ShownCurrency(), euro.currency);
  EXPECT_EQ(std::string(w->ShownText(211).c_str()), "EUR");
  ASSERT_NE(w->BeginEditField(102), 0);
  TypeAndTab("1.234,56");
  EXPECT_EQ(std::string(w->ShownText(102).c_str()), "E1.234,56");
  EXPECT_EQ(std::string(w->ShownText(108).c_str()), "(E1.234,56)") << "out of balance by the statement";

  ASSERT_NE(w->BeginEditField(kAccountField), 0);
  TypeAndTab(Number(bank_));
  EXPECT_EQ(w->ShownCurrency(), 0);
  EXPECT_EQ(std::string(w->ShownText(213).c_str()), "USD");
}

// A payment from a euro account to a local one posts the local account a
// line in euros and an exchange line for the rest of its dollar value:
// the row shows the euros (it showed them as dollars), and clearing it
// clears the exchange line too, the deposits counting the dollar value. A
// payment line of no amount says "Payment" instead of its amount.
TEST_F(ReconcileAccountsWindowTest, AForeignLineShowsInItsCurrencyAndAPaymentOfNoAmountSaysSo) {
  StartCurrencies();
  const ForeignBooks euro = MakeForeignBooks("EUR", 100, Make);
  CurrencyRecordObject format(euro.currency);
  ASSERT_TRUE(format.SetSymbol("E"));
  ASSERT_TRUE(format.SetDecimalSeparator("."));
  FlushCurrencyCache();
  SpendMoneyPayment payment;
  SpendMoney_NewPayment(&payment, euro.bank, TodayDayNumber);
  SpendMoney_SetRowAccount(&payment, 1, bank_);
  SpendMoney_SetRowAmount(&payment, 1, 100);
  SpendMoney_SetChequeAmount(&payment, 100);
  ASSERT_TRUE(BeginUpdate());
  ASSERT_NE(SpendMoney_Record(&payment), 0);
  EndUpdate();
  SpendMoney_FreePayment(&payment);
  const std::int32_t local = PostLine(bank_, TodayDayNumber, 40);
  const std::int32_t none = PostLine(bank_, TodayDayNumber, 12);
  ASSERT_TRUE(BeginUpdate());
  for (const std::int32_t line : {local, none}) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    PutField<std::int32_t>(r, journal::kPaymentMethod, 1);
    if (line == none) PutField<double>(r, journal::kAmount, 0);
    ReleaseRecord(kRecordTypeJournal, line);
  }
  EndUpdate();

  auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(RecordListCount(kReconcileList), 3) << "the exchange line is not listed";
  std::int32_t foreign = 0;
  for (std::int32_t i = 0; i < 3; ++i) {
    const std::int32_t line = RecordListBlock(kReconcileList)[i];
    if (line != local && line != none) foreign = line;
  }
  EXPECT_EQ(std::string(w->CellText(foreign, 4).c_str()), "E100.00");
  EXPECT_EQ(std::string(w->CellText(local, 4).c_str()), "$40.00") << "a payment of an amount";
  EXPECT_EQ(std::string(w->CellText(none, 4).c_str()), "Payment");
  EXPECT_EQ(w->SetCellChecked(foreign, 0, 1), 1);
  EXPECT_EQ(Cents(w->ShownTotals().deposits), 12500) << "the euros at 1.25";
  ExpectShownTotalsSummed(*w, "after the click");
  EXPECT_EQ(w->SetCellChecked(local, 0, 1), 1);
  EXPECT_EQ(std::string(w->ShownText(109).c_str()), "$165.00");
}

}  // namespace
}  // namespace bankingtest
