// The bank register: the account's lines between the two dates, each with
// the balance after it, checked against a running sum of random lines kept
// apart from the window (listed from the index's keys, or read one by one
// when a line is left out); a new from-date typed rebuilds the list; the
// running balance only from a date the books are whole from; the entry
// handed on to the full windows and the zoom arrows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "bank_window_fixture.h"
#include "currency_books.h"
#include "banking/bank_register_window.h"
#include "banking/register_entry.h"
#include "banking/spend_money_payment.h"
#include "banking/receive_money_window.h"
#include "banking/spend_money_window.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "ledger/account_checks.h"
#include "ledger/account_classification.h"
#include "ledger/account_window.h"
#include "ledger/find_transactions_window.h"
#include "ledger/general_journal_recap.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "ledger/transaction_search.h"
#include "objects/linked_accounts.h"
#include "objects/payment_text_popup.h"
#include "objects/report_print_order.h"
#include "objects/restricted_kinds.h"
#include "objects/reversal.h"
#include "trade/payment_fixture.h"
#include "trade/payment_window.h"
#include "windows/menu_command_list.h"
#include "windows/procedure_registry.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"

namespace bankingtest {
namespace {

// The windows the register opens by kind and parameter, where the test
// stands in for them.
using Opened = std::vector<std::pair<std::int32_t, std::int32_t>>;
Opened& OpenedWindows() {
  static Opened opened;
  return opened;
}

// The register, the full windows it hands its entry to, and stand-ins for
// the account window and Find Transactions.
void RegisterRegisterClasses() {
  RegisterBankRegisterClass();
  RegisterSpendMoneyClass();
  RegisterReceiveMoneyClass();
  RegisterRecurringWindowProcedures();
  RegisterKindProc(1, kAccountWindowKind, [](std::int32_t n) { OpenedWindows().emplace_back(kAccountWindowKind, n); });
  RegisterKindProc(1, kFindTransactionsKind,
                   [](std::int32_t n) { OpenedWindows().emplace_back(kFindTransactionsKind, n); });
  RegisterKindProc(1, kGeneralJournalKind, [](std::int32_t n) { OpenedWindows().emplace_back(kGeneralJournalKind, n); });
}

class BankRegisterWindowTest : public BankWindowTest {
 protected:
  BankRegisterWindowTest() : BankWindowTest(kBankRegisterKind, RegisterRegisterClasses) {}
  void TearDown() override {
    BankWindowTest::TearDown();
    OpenedWindows().clear();
    SpendMoney_FreePayment(&ShownSpendMoneyPayment());
    ReceiveMoney_FreeReceipt(&ShownReceiveMoneyReceipt());
  }
  BankRegisterWindow* Open() { return OpenWindow<BankRegisterWindow>(0); }
  static std::vector<std::int32_t> Listed() {
    const std::int32_t* block = RecordListBlock(kBankRegisterList);
    return std::vector<std::int32_t>(block, block + RecordListCount(kBankRegisterList));
  }
};

// Random deposits and withdrawals over November and December: the register
// opens on December, its opening balance is November's lines summed, and
// each listed line shows the running sum after it.
TEST_F(BankRegisterWindowTest, RunningBalancesFollowTheLinesInDateOrder) {
  std::mt19937 random(101);
  long novemberCents = 0;
  std::vector<std::pair<DayNumber, long>> december;
  for (int i = 0; i < 12; ++i) {
    const bool inDecember = i % 3 != 0;
    const DayNumber day = inDecember ? Day(2025, 12, 1 + i) : Day(2025, 11, 1 + i);
    const long cents = static_cast<long>(random() % 200001) - 100000;
    if (cents == 0) continue;
    PostBankLine(day, cents / 100.0);
    if (inDecember) december.emplace_back(day, cents);
    else novemberCents += cents;
  }
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const std::vector<std::int32_t> listed = Listed();
  ASSERT_EQ(listed.size(), december.size());
  EXPECT_EQ(std::lround(w->OpeningBalance() * 100), novemberCents);
  long running = novemberCents;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    running += december[i].second;
    EXPECT_EQ(std::string(w->CellText(listed[i], 10).c_str()), Money(running / 100.0)) << i;
    const long cents = december[i].second;
    EXPECT_EQ(std::string(w->CellText(listed[i], cents < 0 ? 8 : 9).c_str()), Money(std::labs(cents) / 100.0)) << i;
    EXPECT_EQ(std::string(w->CellText(listed[i], 6).c_str()), Number(cents < 0 ? expense_ : income_)) << i;
  }
  ASSERT_NE(w->BeginEditField(kRegisterFromField), 0);
  TypeAndTab("11/1/2025");
  EXPECT_EQ(Listed().size(), december.size() + 4) << "November's lines join the list";
  EXPECT_DOUBLE_EQ(w->OpeningBalance(), 0);
}

// The list built from the index's keys alone and the opening balance from
// the period balances, each row's balance summed only when it is shown:
// against a running sum of random lines over last year and this year,
// for ranges opening the year (after last year's lines), a period, and in
// mid-period, the rows asked for last first, then first to last.
TEST_F(BankRegisterWindowTest, BalancesFromThePeriodBalancesFollowTheLinesOfAnyRange) {
  std::mt19937 random(7);
  struct Line {
    DayNumber day;
    std::int32_t id;
    long cents;
  };
  std::vector<Line> lines;
  for (int i = 0; i < 80; ++i) {
    const DayNumber day = Day(2024, 1, 1) + static_cast<DayNumber>(random() % 731);
    const long cents = static_cast<long>(random() % 200001) - 100000;
    lines.push_back({day, PostBankLine(day, (cents != 0 ? cents : 1) / 100.0), cents != 0 ? cents : 1});
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.day != b.day ? a.day < b.day : a.id < b.id;
  });
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  struct Range {
    const char* from;
    const char* to;
    DayNumber first;
    DayNumber last;
  };
  for (const Range& r : {Range{"1/1/2025", "12/31/2025", Day(2025, 1, 1), Day(2025, 12, 31)},
                         Range{"3/1/2025", "6/30/2025", Day(2025, 3, 1), Day(2025, 6, 30)},
                         Range{"3/17/2025", "11/5/2025", Day(2025, 3, 17), Day(2025, 11, 5)},
                         Range{"2/3/2025", "12/31/2025", Day(2025, 2, 3), Day(2025, 12, 31)},
                         Range{"12/1/2025", "12/31/2025", Day(2025, 12, 1), Day(2025, 12, 31)}}) {
    ASSERT_NE(w->BeginEditField(kRegisterToField), 0);
    TypeAndTab(r.to);
    ASSERT_NE(w->BeginEditField(kRegisterFromField), 0);
    TypeAndTab(r.from);
    EXPECT_TRUE(DocumentListSettingsNow().bankListedByKeys) << r.from;
    long running = 0;
    std::vector<std::pair<std::int32_t, long>> rows;
    for (const Line& line : lines) {
      if (line.day < r.first) running += line.cents;
      if (line.day >= r.first && line.day <= r.last) rows.emplace_back(line.id, 0);
    }
    EXPECT_EQ(std::lround(w->OpeningBalance() * 100), running) << r.from;
    for (auto& row : rows) {
      for (const Line& line : lines) {
        if (line.id == row.first) row.second = running += line.cents;
      }
    }
    ASSERT_EQ(Listed(), [&] {
      std::vector<std::int32_t> ids;
      for (const auto& row : rows) ids.push_back(row.first);
      return ids;
    }()) << r.from;
    if (rows.empty()) continue;
    EXPECT_EQ(std::string(w->CellText(rows.back().first, 10).c_str()), Money(rows.back().second / 100.0)) << r.from;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(std::string(w->CellText(rows[i].first, 10).c_str()), Money(rows[i].second / 100.0)) << r.from << " " << i;
    }
  }
}

// A check and a deposit typed into the register's entry are recorded
// against its account and listed; a new entry of the same type follows.
TEST_F(BankRegisterWindowTest, TransactionsTypedIntoTheEntryAreRecordedAndListed) {
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  struct Case {
    RegisterEntryType type;
    std::int32_t account;
    double amount;
    double bank;
  };
  for (const Case& c : {Case{kEntrySpendCheck, expense_, 45, -45}, Case{kEntryDeposit, income_, 20, -25}}) {
    Focus();
    w->SetEntryType(c.type);
    ASSERT_NE(w->BeginEditField(kEntryAmountField), 0);
    TypeAndTab(Money(c.amount));
    ASSERT_NE(w->BeginEditField(kEntryAccountField), 0);
    TypeAndTab(Number(c.account));
    ASSERT_NE(w->BeginEditField(kEntryMemoField), 0);
    TypeAndTab("Typed in the register");
    ClickButton(kRegisterRecordButton);
    EXPECT_TRUE(Alerts().empty()) << c.type;
    EXPECT_EQ(w->Entry().type, c.type);
    EXPECT_DOUBLE_EQ(w->Entry().amount, 0) << "a new entry follows";
    EXPECT_DOUBLE_EQ(PostedByAccount().at(bank_), c.bank) << c.type;
  }
  EXPECT_EQ(Listed().size(), 2u);
}

// A credit-card account offers its own entry types under its own names,
// and each class of account keeps the type last chosen for it when the
// register moves to an account of the other class and back.
TEST_F(BankRegisterWindowTest, ACreditCardAccountOffersItsOwnEntryTypes) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t card = Make(1, 2150, false);
  PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeAccount, card, account::kSize), account::kBanking, 1);
  ReleaseRecord(kRecordTypeAccount, card);
  EndUpdate();
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const auto shownType = [&] {
    Focus();
    return std::string(w->ShownText(kEntryTypeField).c_str());
  };
  EXPECT_EQ(w->Entry().type, kEntrySpendCheck);
  EXPECT_EQ(shownType(), "Check");
  Focus();
  w->SetEntryType(kEntryDeposit);
  const auto showAccount = [&](std::int32_t account) {
    Focus();
    ASSERT_NE(w->BeginEditField(kRegisterAccountField), 0);
    TypeAndTab(Number(account));
  };
  showAccount(card);
  EXPECT_EQ(w->Entry().type, kEntrySpendOther) << "the first type a card account offers";
  EXPECT_EQ(shownType(), "Charge");
  ASSERT_NE(w->BeginEditField(kEntryAmountField), 0);
  TypeAndTab(Money(30));
  ASSERT_NE(w->BeginEditField(kEntryAccountField), 0);
  TypeAndTab(Number(expense_));
  ClickButton(kRegisterRecordButton);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_DOUBLE_EQ(PostedByAccount()[card], -30) << "a charge is owed on the card";
  EXPECT_DOUBLE_EQ(PostedByAccount()[expense_], 30);
  Focus();
  w->SetEntryType(kEntryPaidPurchase);
  EXPECT_EQ(shownType(), "Purchase Charged in Full");
  showAccount(bank_);
  EXPECT_EQ(w->Entry().type, kEntryDeposit) << "the bank account's last type";
  EXPECT_EQ(shownType(), "Deposit");
  showAccount(card);
  EXPECT_EQ(w->Entry().type, kEntryPaidPurchase) << "the card account's last type";
}


// The preference that puts jobs in use.
constexpr std::int16_t kJobsInUsePreference = 953;

// The company record's purge date field.
constexpr std::int32_t kPurgeDateField = 651;

// The messages shown, by their text.
std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  return messages;
}
std::int16_t RecordMessage(std::int16_t) {
  Messages().emplace_back(GetParamText(0).c_str());
  return 1;
}

// The running balance is shown from a date on which the books are whole:
// not before the fiscal year's start, the purge date or, while periods are
// locked, the lock date.
TEST_F(BankRegisterWindowTest, TheRunningBalanceIsShownOnlyFromADateTheBooksAreWholeFrom) {
  struct Case {
    const char* name;
    DayNumber purge;
    std::int32_t lock;  // periods locked up to this day (not in force below 0), 0 none
    DayNumber from;
    bool shown;
  };
  const DayNumber yearStart = Day(2025, 1, 1);
  for (const Case& c : {Case{"in the year", yearStart, 0, Day(2025, 12, 1), true},
                        Case{"the year's first day", yearStart, 0, yearStart, true},
                        Case{"before the year", yearStart, 0, yearStart - 1, false},
                        Case{"before the purge", Day(2025, 12, 10), 0, Day(2025, 12, 9), false},
                        Case{"on the purge date", Day(2025, 12, 10), 0, Day(2025, 12, 10), true},
                        Case{"before the lock", yearStart, static_cast<std::int32_t>(Day(2025, 12, 15)), Day(2025, 12, 14), false},
                        Case{"a lock not in force", yearStart, -static_cast<std::int32_t>(Day(2025, 12, 15)), Day(2025, 12, 14), true},
                        Case{"on the lock date", yearStart, static_cast<std::int32_t>(Day(2025, 12, 15)), Day(2025, 12, 15), true}}) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(kCompanyPurgeDateOffset, kPurgeDateField, c.purge);
    SetLockPeriodDate(std::abs(c.lock), false);
    SetPreferenceFlag(kPrefLockPeriods, c.lock > 0 ? 1 : 0);
    EndUpdate();
    EXPECT_EQ(BankRegister_RunningBalanceAllowed(c.from, 0), c.shown) << c.name;
  }
}

// A window opened on a range from before the lock date lists its lines
// with the balance column empty and says why (item 78); a from-date typed
// after the lock shows the balances.
TEST_F(BankRegisterWindowTest, ARangeFromBeforeTheLockListsItsLinesWithoutBalances) {
  const std::int32_t line = PostBankLine(Day(2025, 12, 20), 50);
  ASSERT_TRUE(BeginUpdate());
  SetLockPeriodDate(Day(2025, 12, 15), false);
  SetPreferenceFlag(kPrefLockPeriods, 1);
  EndUpdate();
  const std::string item78 = GetIndString(kRegisterEntryTexts, 78).c_str();
  ASSERT_FALSE(item78.empty());
  Messages().clear();
  SetAlertResponder(RecordMessage);
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{item78});
  EXPECT_FALSE(w->BalanceAvailable());
  EXPECT_EQ(Listed(), std::vector<std::int32_t>{line});
  EXPECT_TRUE(w->CellText(line, 10).IsEmpty());
  Messages().clear();
  ASSERT_NE(w->BeginEditField(kRegisterFromField), 0);
  TypeAndTab("12/16/2025");
  SetAlertResponder(RecordAlert);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(w->BalanceAvailable());
  EXPECT_EQ(std::string(w->CellText(line, 10).c_str()), Money(50));
}

// With lines of a kind the user may not see left out, the list is read line
// by line and the opening balance is the balance at the to-date less the
// listed lines (those left out count as before the list): each listed line
// shows that balance less the listed lines after it.
TEST_F(BankRegisterWindowTest, LinesLeftOutCountInTheOpeningBalance) {
  std::mt19937 random(53);
  struct Line {
    std::int32_t id;
    long cents;
    bool hidden;
  };
  std::vector<Line> lines;
  long total = 0;
  for (int i = 0; i < 24; ++i) {
    const bool december = i % 4 != 0;
    const DayNumber day = december ? Day(2025, 12, 1 + i) : Day(2025, 11, 1 + i);
    const long cents = static_cast<long>(random() % 100000) + 1 - (i % 2 == 0 ? 60000 : 0);
    const bool hidden = i % 3 == 1;
    lineKind_ = hidden ? 22 : 19;
    const std::int32_t id = PostBankLine(day, cents / 100.0);
    total += cents;
    if (december) lines.push_back({id, cents, hidden});
  }
  SetKindRestricted(22, true);
  BankRegisterWindow* w = Open();
  SetKindRestricted(22, false);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(DocumentListSettingsNow().bankListedByKeys);
  long after = total;
  std::vector<std::int32_t> shown;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->hidden) continue;
    shown.insert(shown.begin(), line->id);
    EXPECT_EQ(std::string(w->CellText(line->id, 10).c_str()), Money(after / 100.0)) << line->id;
    after -= line->cents;
  }
  EXPECT_EQ(std::lround(w->OpeningBalance() * 100), after);
  EXPECT_EQ(Listed(), shown);
}

// A check and a deposit typed into the entry go on to Spend Money and
// Receive Money with the register's account, the card's absence, the
// number, date, memo, amount and the other side's account (even with no
// amount yet); the register starts a new entry of the same type. A payment
// type stays in the register.
TEST_F(BankRegisterWindowTest, FullWindowHandsTheEntryOnToSpendOrReceiveMoney) {
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  struct Case {
    RegisterEntryType type;
    std::int32_t kind;
    const char* amount;
  };
  for (const Case& c : {Case{kEntrySpendCheck, kSpendMoneyWindowKind, "45.10"},
                        Case{kEntrySpendOther, kSpendMoneyWindowKind, ""},
                        Case{kEntryDeposit, kReceiveMoneyWindowKind, "20"}}) {
    Focus();
    w->SetEntryType(c.type);
    ASSERT_NE(w->BeginEditField(kEntryNumberField), 0);
    TypeAndTab("777");
    if (*c.amount != 0) {
      ASSERT_NE(w->BeginEditField(kEntryAmountField), 0);
      TypeAndTab(c.amount);
    }
    ASSERT_NE(w->BeginEditField(kEntryAccountField), 0);
    TypeAndTab(Number(c.type == kEntryDeposit ? income_ : office_));
    ASSERT_NE(w->BeginEditField(kEntryMemoField), 0);
    TypeAndTab("Handed on");
    ClickButton(kRegisterHandOverButton);
    ASSERT_GE(FindWindowSlot(c.kind), 0) << c.type;
    const double amount = std::atof(c.amount);
    if (c.kind == kSpendMoneyWindowKind) {
      const SpendMoneyPayment& p = ShownSpendMoneyPayment();
      EXPECT_EQ(p.bankAccount, bank_);
      EXPECT_EQ(p.cheque, c.type == kEntrySpendCheck);
      EXPECT_EQ(p.chequeNumber, "777");
      EXPECT_EQ(p.memo, "Handed on");
      EXPECT_DOUBLE_EQ(p.chequeAmount, amount);
      ASSERT_GE(LineCount(p.lines), 2);
      EXPECT_EQ(p.lines[1].account, office_) << c.type;
      EXPECT_DOUBLE_EQ(p.lines[1].debit, amount);
      EXPECT_DOUBLE_EQ(p.outOfBalance, 0);
    } else {
      const ReceiveMoneyReceipt& r = ShownReceiveMoneyReceipt();
      EXPECT_EQ(r.lines[0].account, bank_);
      EXPECT_EQ(r.idNumber, "777");
      EXPECT_EQ(r.memo, "Handed on");
      EXPECT_DOUBLE_EQ(r.amountReceived, amount);
      ASSERT_GE(LineCount(r.lines), 2);
      EXPECT_EQ(r.lines[1].account, income_);
      EXPECT_DOUBLE_EQ(r.outOfBalance, 0);
    }
    EXPECT_EQ(w->Entry().type, c.type);
    EXPECT_EQ(w->Entry().allocation, 0) << "a new entry";
    EXPECT_TRUE(w->Entry().memo.empty());
    EXPECT_TRUE(PostedByAccount().empty()) << "nothing is recorded by the hand-over";
    Focus();
    CurrentWindow = FindWindowSlot(c.kind);
    if (c.kind == kSpendMoneyWindowKind) {
      static_cast<SpendMoneyWindow*>(GetKindController(c.kind))->Cancel();
    } else {
      static_cast<ReceiveMoneyWindow*>(GetKindController(c.kind))->Cancel();
    }
    Settle();
  }
}

// Save as Recurring offers only an entry holding something and saves it as
// a template of its full window; Use Recurring is refused while something
// is typed, and a chosen template comes back as a new entry whose
// recording steps the template on; one allocating to two accounts opens in
// Spend Money instead. The recurring buttons are not offered for customer
// payments.
TEST_F(BankRegisterWindowTest, RecurringEntriesAreSavedAndUsedFromTheRegister) {
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const auto button = [](std::int32_t id) { return FindChildWindowById(id, FindWindowSlot(kBankRegisterKind)); };
  EXPECT_EQ(win::IsWindowEnabled(button(kRegisterSaveRecurringButton)), 0) << "nothing to save yet";
  w->SetEntryType(kEntrySpendOther);
  ASSERT_NE(w->BeginEditField(kEntryAmountField), 0);
  TypeAndTab("45");
  ASSERT_NE(w->BeginEditField(kEntryAccountField), 0);
  TypeAndTab(Number(office_));
  ASSERT_NE(w->BeginEditField(kEntryMemoField), 0);
  TypeAndTab("Water bill");
  EXPECT_NE(win::IsWindowEnabled(button(kRegisterSaveRecurringButton)), 0);
  ClickButton(kRegisterUseRecurringButton);
  Settle();
  EXPECT_LT(FindWindowSlot(kUseRecurringKind), 0) << "refused while the entry holds something";
  ProgramFailureFlag = 0;
  ClickButton(kRegisterSaveRecurringButton);
  Settle();
  ASSERT_GE(FindWindowSlot(kSaveRecurringKind), 0);
  CurrentWindow = FindWindowSlot(kSaveRecurringKind);
  ASSERT_TRUE(static_cast<SaveRecurringWindow*>(GetKindController(kSaveRecurringKind))->Save());
  Settle();
  const std::int32_t templateId = FirstRecordId(kRecurringTemplateType, 3);
  ASSERT_NE(templateId, 0);
  EXPECT_EQ(RegisterEntry_KindOfTemplate(templateId), kSpendMoneyWindowKind);

  CurrentWindow = FindWindowSlot(kBankRegisterKind);
  w->SetEntryType(kEntrySpendOther);
  ClickButton(kRegisterUseRecurringButton);
  Settle();
  ASSERT_GE(FindWindowSlot(kUseRecurringKind), 0);
  CurrentWindow = FindWindowSlot(kUseRecurringKind);
  ASSERT_TRUE(static_cast<UseRecurringWindow*>(GetKindController(kUseRecurringKind))->UseSelected());
  Settle();
  CurrentWindow = FindWindowSlot(kBankRegisterKind);
  EXPECT_EQ(w->Entry().type, kEntrySpendOther);
  EXPECT_DOUBLE_EQ(w->Entry().amount, 45);
  EXPECT_EQ(w->Entry().allocation, office_);
  EXPECT_EQ(w->Entry().memo, "Water bill");
  RecurringSchedule before;
  ASSERT_TRUE(LoadRecurringSchedule(templateId, &before));
  ClickButton(kRegisterRecordButton);
  EXPECT_DOUBLE_EQ(PostedByAccount().at(office_), 45);
  RecurringSchedule after;
  ASSERT_TRUE(LoadRecurringSchedule(templateId, &after));
  EXPECT_EQ(after.lastUse, w->Entry().date) << "recording steps the template on";
  EXPECT_NE(after.nextDate, before.nextDate);

  SpendMoneyPayment two;
  SpendMoney_NewPayment(&two, bank_, TodayDayNumber);
  SpendMoney_SetRowAccount(&two, 1, office_);
  SpendMoney_SetRowAmount(&two, 1, 10);
  SpendMoney_SetRowAccount(&two, 2, expense_);
  SpendMoney_SetRowAmount(&two, 2, 5);
  SpendMoney_SetChequeAmount(&two, 15);
  TransactionLine* lines = SpendMoney_CopyForRecurring(two);
  SpendMoney_FreePayment(&two);
  RecurringSchedule schedule = NewRecurringSchedule(kSpendMoneyWindowKind, "Split", TodayDayNumber);
  const std::int32_t split = SaveRecurringFromWindow(schedule, lines, "Split");
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  ASSERT_NE(split, 0);
  SetRecurringUseFlag(kBankRegisterKind, true);
  PostRegistryCommand(kBankRegisterKind, -split);
  Settle();
  ASSERT_GE(FindWindowSlot(kSpendMoneyWindowKind), 0) << "two accounts need the full window";
  EXPECT_EQ(ShownSpendMoneyPayment().entryState, 1);
  EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().chequeAmount, 15);
  EXPECT_DOUBLE_EQ(w->Entry().amount, 0);

  CurrentWindow = FindWindowSlot(kBankRegisterKind);
  w->SetEntryType(kEntryCustomerPayment);
  EXPECT_EQ(win::IsWindowVisible(button(kRegisterUseRecurringButton)), 0);
  EXPECT_NE(win::IsWindowVisible(button(kRegisterHandOverButton)), 0);
  w->SetEntryType(kEntryPaidSale);
  EXPECT_EQ(win::IsWindowVisible(button(kRegisterHandOverButton)), 0);
}

// The receivables or payables account typed as the other side is taken
// only when the user says so to the caution; otherwise the account chosen
// before stays.
TEST_F(BankRegisterWindowTest, TheTradeAccountsAsTheOtherSideAreTakenOnlyWhenConfirmed) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t receivables = Make(0, 1250, false);
  const std::int32_t payables = Make(2, 2150, false);
  SetCompanyLinkedAccount(6, receivables);
  SetCompanyLinkedAccount(12, payables);
  EndUpdate();
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  w->SetEntryType(kEntryDeposit);
  static std::int16_t answer = 1;
  SetAlertResponder([](std::int16_t id) {
    Alerts().push_back(id);
    return answer;
  });
  struct Case {
    std::int32_t account;
    std::int16_t answer;
    std::int32_t kept;
    std::size_t alerts;
  };
  const Case cases[] = {{income_, 1, income_, 0},
                        {receivables, 2, income_, 1},
                        {payables, 2, income_, 1},
                        {payables, 1, payables, 1}};
  for (const Case& c : cases) {
    answer = c.answer;
    Alerts().clear();
    Focus();
    ASSERT_NE(w->BeginEditField(kEntryAccountField), 0);
    TypeAndTab(Number(c.account));
    ProgramFailureFlag = 0;
    EXPECT_EQ(w->Entry().allocation, c.kept) << c.account << " answered " << c.answer;
    EXPECT_EQ(Alerts().size(), c.alerts) << c.account;
  }
  SetAlertResponder(RecordAlert);
}

// The open register asked for again keeps what is typed into its entry;
// asked for another account it refuses while something is typed and
// switches when the entry is empty; another bank account typed into the
// account field keeps the entry, now for that account.
TEST_F(BankRegisterWindowTest, TheEntryTypedStaysWhenTheRegisterIsAskedForAgain) {
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const auto typeMemo = [&](const char* memo) {
    Focus();
    ASSERT_NE(w->BeginEditField(kEntryMemoField), 0);
    TypeAndTab(memo);
  };
  typeMemo("Half typed");
  PostAppEvent(kOpenKindQueue, kBankRegisterKind);
  Settle();
  EXPECT_EQ(w->Entry().memo, "Half typed") << "only brought to the front";
  Alerts().clear();
  PostRegistryCommand(kBankRegisterKind, savings_);
  Settle();
  ProgramFailureFlag = 0;
  EXPECT_EQ(w->ShownAccount(), bank_) << "refused while the entry holds something";
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(w->Entry().memo, "Half typed");
  Focus();
  ASSERT_NE(w->BeginEditField(kRegisterAccountField), 0);
  TypeAndTab(Number(savings_));
  EXPECT_EQ(w->ShownAccount(), savings_);
  EXPECT_EQ(w->Entry().memo, "Half typed") << "an account of the same class keeps the entry";
  EXPECT_EQ(w->ShownAccount(), savings_);
  Focus();
  w->SetEntryType(w->Entry().type);
  PostRegistryCommand(kBankRegisterKind, bank_);
  Settle();
  EXPECT_EQ(w->ShownAccount(), bank_) << "an empty entry lets the account change";
}

// The register with the payment windows beside it.
void RegisterRegisterAndPayments() {
  RegisterRegisterClasses();
  RegisterPaymentWindowClasses();
}

class BankRegisterPaymentsTest : public BankWindowTest {
 protected:
  BankRegisterPaymentsTest() : BankWindowTest(kBankRegisterKind, RegisterRegisterAndPayments) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(6, Make(0, 1200, false));
    SetCompanyLinkedAccount(12, Make(2, 2100, false));
    SetCompanyLinkedAccount(7, bank_);
    SetCompanyLinkedAccount(13, bank_);
    EndUpdate();
    customer_ = tradetest::NewPaymentCard(0);
    vendor_ = tradetest::NewPaymentCard(1);
    tradetest::RecordDocument(0, customer_, income_, 100, Day(2025, 12, 1));
    tradetest::RecordDocument(1, vendor_, expense_, 80, Day(2025, 12, 1));
  }
  void TearDown() override {
    BankWindowTest::TearDown();
    OpenedWindows().clear();
  }
  std::int32_t customer_ = 0;
  std::int32_t vendor_ = 0;
};

// The refresh keeps the entry's card while it deals in the local currency
// and clears it, with its message, once it deals in another.
TEST_F(BankRegisterPaymentsTest, ARefreshClearsACardNowKeptInAForeignCurrency) {
  const std::int32_t pound = StartCurrencies();
  auto* w = OpenWindow<BankRegisterWindow>(0);
  ASSERT_NE(w, nullptr);
  Focus();
  w->SetEntryType(kEntryBillPayment);
  w->ChooseCard(vendor_);
  ASSERT_EQ(w->Entry().card, vendor_);
  const struct {
    std::int32_t currency;
    std::int32_t card;
    std::vector<std::string> messages;
  } cases[] = {{GetLocalCurrencyId(), vendor_, {}},
               {pound, 0, {GetIndString(kRegisterEntryTexts, 29).c_str()}}};
  for (const auto& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, vendor_, card::kSize), card::kCurrency, c.currency);
    ReleaseRecord(kRecordTypeCard, vendor_);
    EndUpdate();
    FlushCurrencyCache();
    Messages().clear();
    SetAlertResponder(RecordMessage);
    PostRefreshWindowsOfKind(kBankRegisterKind);
    Settle();
    SetAlertResponder(RecordAlert);
    EXPECT_EQ(Messages(), c.messages) << c.currency;
    EXPECT_EQ(w->Entry().card, c.card) << c.currency;
  }
  FlushCurrencyCache();
}

// A customer payment goes on to Receive Payments and a bill payment to Pay
// Bills for the entry's card, with the register's account, date, number,
// memo and amount (each card has an open document); nothing is recorded and
// the register starts a new entry.
TEST_F(BankRegisterPaymentsTest, FullWindowHandsAPaymentOnToItsPaymentWindow) {
  auto* w = OpenWindow<BankRegisterWindow>(0);
  ASSERT_NE(w, nullptr);
  struct Case {
    RegisterEntryType type;
    std::int32_t kind;
    std::int32_t side;
  };
  for (const Case& c : {Case{kEntryCustomerPayment, kReceivePaymentsKind, 0}, Case{kEntryBillPayment, kPayBillsKind, 1}}) {
    Focus();
    w->SetEntryType(c.type);
    ASSERT_NE(w->BeginEditField(kEntryNumberField), 0);
    TypeAndTab("4411");
    ASSERT_NE(w->BeginEditField(kEntryAmountField), 0);
    TypeAndTab("62.50");
    w->ChooseCard(c.side == 0 ? customer_ : vendor_);
    ASSERT_NE(w->BeginEditField(kEntryMemoField), 0);
    TypeAndTab("From the register");
    ClickButton(kRegisterHandOverButton);
    Settle();
    ASSERT_GE(FindWindowSlot(c.kind), 0) << c.type;
    const PaymentEntry& e = ShownPayment(c.side);
    EXPECT_EQ(e.card, c.side == 0 ? customer_ : vendor_);
    EXPECT_EQ(e.account, bank_);
    EXPECT_EQ(e.date, TodayDayNumber);
    EXPECT_EQ(e.number, "4411");
    EXPECT_EQ(e.memo, "From the register");
    EXPECT_DOUBLE_EQ(e.amount, 62.5);
    EXPECT_EQ(w->Entry().type, c.type);
    EXPECT_EQ(w->Entry().card, 0) << "a new entry";
    EXPECT_EQ(PostedByAccount().count(bank_), 0u) << "nothing is recorded by the hand-over";
    PostAppEvent(kCloseKindQueue, c.kind);
    Settle();
  }
}

// A customer or vendor with credits chosen for a customer or bill payment
// is asked about them (1220, 1320); Apply settles them against its open
// document, Not Now leaves both. Figures in cents from random documents.
TEST_F(BankRegisterPaymentsTest, ChoosingACardWithCreditsOffersToApplyThem) {
  auto* w = OpenWindow<BankRegisterWindow>(0);
  ASSERT_NE(w, nullptr);
  static std::int16_t item = 0;
  SetAlertResponder([](std::int16_t id) {
    Alerts().push_back(id);
    return item;
  });
  std::mt19937 random(1320);
  const struct {
    RegisterEntryType type;
    std::int32_t side;
    std::int16_t item;
    bool applied;
  } cases[] = {{kEntryCustomerPayment, 0, 2, true},
               {kEntryCustomerPayment, 0, 1, false},
               {kEntryBillPayment, 1, 2, true},
               {kEntryBillPayment, 1, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " item " << c.item);
    SetFlag(static_cast<std::int16_t>(744 + c.side), 1);
    const std::int32_t card = tradetest::NewPaymentCard(c.side);
    const long owed = 1000 + static_cast<long>(random() % 90000);
    const long credit = 1 + static_cast<long>(random() % owed);
    const std::int32_t account = c.side == 0 ? income_ : expense_;
    const std::int32_t document = tradetest::RecordDocument(c.side, card, account, owed / 100.0, Day(2025, 12, 1));
    const std::int32_t creditNote = tradetest::RecordDocument(c.side, card, account, -credit / 100.0, Day(2025, 12, 2));
    Focus();
    w->SetEntryType(c.type);
    Alerts().clear();
    item = c.item;
    w->ChooseCard(card);
    EXPECT_EQ(std::count(Alerts().begin(), Alerts().end(), c.side == 0 ? 1220 : 1320), 1);
    EXPECT_EQ(std::lround(std::fabs(PaymentDocument_Read(document).balance) * 100),
              c.applied ? owed - credit : owed);
    EXPECT_EQ(PaymentDocument_Read(creditNote).status, c.applied ? kStatusClosed : kStatusCredit);
    EXPECT_EQ(w->Entry().card, card);
  }
  SetAlertResponder(RecordAlert);
}

// With automatic application on (742 sales, 743 purchases) the amount
// handed on is applied to the card's open document as Receive Payments or
// Pay Bills opens, nothing left out of balance.
TEST_F(BankRegisterPaymentsTest, AHandedAmountIsAppliedWhenApplicationIsAutomatic) {
  auto* w = OpenWindow<BankRegisterWindow>(0);
  ASSERT_NE(w, nullptr);
  const struct {
    RegisterEntryType type;
    std::int32_t kind;
    std::int32_t side;
  } cases[] = {{kEntryCustomerPayment, kReceivePaymentsKind, 0}, {kEntryBillPayment, kPayBillsKind, 1}};
  for (const auto& c : cases) {
    SetFlag(static_cast<std::int16_t>(742 + c.side), 1);
    Focus();
    w->SetEntryType(c.type);
    ASSERT_NE(w->BeginEditField(kEntryAmountField), 0);
    TypeAndTab("62.50");
    w->ChooseCard(c.side == 0 ? customer_ : vendor_);
    ClickButton(kRegisterHandOverButton);
    Settle();
    ASSERT_GE(FindWindowSlot(c.kind), 0) << c.type;
    const PaymentEntry& e = ShownPayment(c.side);
    EXPECT_EQ(e.set.applied, std::vector<double>{62.5}) << c.type;
    EXPECT_DOUBLE_EQ(e.outOfBalance, 0) << c.type;
    PostAppEvent(kCloseKindQueue, c.kind);
    Settle();
  }
}

// An empty list shows why over it, and the field gives way to the rows once
// there is a line; with accounts typed by name the account and the other
// side's account are typed by name; a user barred from Spend Money sees the
// barred picture, others do not.
TEST_F(BankRegisterWindowTest, AnEmptyListSaysSoAndAccountsMayBeTypedByName) {
  auto hidden = [](std::int32_t id) { return IsFieldHiddenById(id, FindWindowSlot(kBankRegisterKind)); };
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::string(w->ShownText(kRegisterEmptyField).c_str()), GetIndString(2700, 27).c_str());
  EXPECT_FALSE(hidden(kRegisterEmptyField));
  EXPECT_FALSE(w->ShowsBarredPicture());
  for (const std::int32_t id : {kRegisterAccountByNameField, kEntryAccountByNameField}) EXPECT_TRUE(hidden(id)) << id;
  PostBankLine(Day(2025, 12, 2), 25);
  ASSERT_NE(w->BeginEditField(kRegisterFromField), 0);
  TypeAndTab("11/1/2025");
  EXPECT_EQ(Listed().size(), 1u);
  EXPECT_TRUE(hidden(kRegisterEmptyField)) << "no click on a row is taken by the message";
  EXPECT_TRUE(w->ShownText(kRegisterEmptyField).IsEmpty());
  PostAppEvent(kCloseKindQueue, kBankRegisterKind);
  Settle();

  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kPrefAccountsByName, 1);
  for (const auto& [account, name] : {std::pair{savings_, "Savings Account"}, std::pair{office_, "Office Supplies"}}) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
    PutFieldText(r, account::kName, name, account::kNameLength);
    MarkRecordChanged(kRecordTypeAccount * 525, account);
    ReleaseRecord(kRecordTypeAccount, account);
  }
  EndUpdate();
  SetKindRestricted(22, true);
  w = Open();
  SetKindRestricted(22, false);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->ShowsBarredPicture());
  constexpr std::int32_t kAccountNameShown = 10;
  for (const std::int32_t id : {kRegisterAccountField, kAccountNameShown, kEntryAccountField}) {
    EXPECT_TRUE(hidden(id)) << id;
  }
  EXPECT_FALSE(hidden(kRegisterAccountByNameField));
  ASSERT_NE(w->BeginEditField(kRegisterAccountByNameField), 0);
  TypeAndTab("Savings Account");
  EXPECT_EQ(std::string(w->ShownText(kRegisterAccountByNameField).c_str()), "Savings Account");
  EXPECT_TRUE(Listed().empty()) << "the savings account's lines";
  ASSERT_NE(w->BeginEditField(kEntryAccountByNameField), 0);
  TypeAndTab("Office Supplies");
  EXPECT_EQ(w->Entry().allocation, office_);
  EXPECT_EQ(std::string(w->ShownText(kEntryAccountByNameField).c_str()), "Office Supplies");
}

// The recap shows the journal a check or a deposit would post, writing
// nothing; a customer payment offers none here.
TEST_F(BankRegisterWindowTest, TheRecapShowsTheEntrysJournal) {
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  struct Case {
    RegisterEntryType type;
    std::int32_t other;
    bool bankDebited;
  };
  for (const Case& c : {Case{kEntrySpendCheck, 0, false}, Case{kEntryDeposit, 0, true}}) {
    Focus();
    w->SetEntryType(c.type);
    ASSERT_NE(w->BeginEditField(kEntryAmountField), 0);
    TypeAndTab("45");
    ASSERT_NE(w->BeginEditField(kEntryAccountField), 0);
    const std::int32_t other = c.bankDebited ? income_ : office_;
    TypeAndTab(Number(other));
    Recap_FreeTable();
    EXPECT_EQ(w->OnRecap(1), 1);
    w->OnRecap(0);
    std::vector<std::tuple<std::int32_t, double, double>> rows;
    for (const RecapEntry& e : RecapTable()) {
      if (e.account != 0) rows.emplace_back(e.account, e.debit, e.credit);
    }
    const std::vector<std::tuple<std::int32_t, double, double>> expected =
        c.bankDebited ? std::vector<std::tuple<std::int32_t, double, double>>{{bank_, 45, 0}, {income_, 0, 45}}
                      : std::vector<std::tuple<std::int32_t, double, double>>{{bank_, 0, 45}, {office_, 45, 0}};
    EXPECT_EQ(rows, expected) << c.type;
    Recap_FreeTable();
    EXPECT_TRUE(PostedByAccount().empty()) << "a recap writes nothing";
  }
  w->SetEntryType(kEntryCustomerPayment);
  EXPECT_EQ(w->OnRecap(1), 1) << "every type has its recap";
}

// Print, as the button and the File menu's Print run it, asks for the
// register's report of the account and dates shown, the account in filter
// slot 0, over every journal.
TEST_F(BankRegisterWindowTest, PrintAsksForTheRegistersReportOfTheAccountAndDates) {
  static ReportPrintOrder printed;
  static int prints = 0;
  prints = 0;
  const AppEventEnvironment saved = GetAppEventEnvironment();
  AppEventEnvironment environment = saved;
  environment.doMenuCommand = [](std::int32_t command) {
    if (command == ((202 << 16) | 8)) DispatchKindTable19(kBankRegisterKind);
  };
  SetAppEventEnvironment(environment);
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    printed = order;
    ++prints;
    return true;
  });
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->BeginEditField(kRegisterFromField), 0);
  TypeAndTab("11/15/2025");
  ClickButton(kRegisterPrintButton);
  Settle();
  SetReportPrintRunner(nullptr);
  SetAppEventEnvironment(saved);
  ASSERT_EQ(prints, 1);
  EXPECT_EQ(printed.reportId, 343);
  EXPECT_EQ(printed.group, 2);
  EXPECT_EQ(printed.listNumber, 343);
  EXPECT_EQ(printed.reportMode, 6) << "the lines of every journal";
  EXPECT_EQ(printed.filterSlot, 0);
  EXPECT_EQ(printed.filterRecord, bank_);
  EXPECT_TRUE(printed.datesSet);
  EXPECT_EQ(printed.fromDate, Day(2025, 11, 15));
  EXPECT_EQ(printed.toDate, TodayDayNumber);
}

// The account the open register shows keeps its bank flag; once the
// register is closed it may change.
TEST_F(BankRegisterWindowTest, TheShownAccountIsHeldWhileTheRegisterIsOpen) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Account_WindowChoosingAccount(bank_), kBankRegisterKind);
  EXPECT_EQ(Account_WindowChoosingAccount(savings_), 0);
  constexpr std::int16_t kAssetType = 0;
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(Account_ChangeBankFlag(bank_, kAssetType), -1);
  EndUpdate();
  ProgramFailureFlag = 0;
  PostAppEvent(kCloseKindQueue, kBankRegisterKind);
  Settle();
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(Account_ChangeBankFlag(bank_, kAssetType), 1);
  EndUpdate();
}

// The zoom arrows open the account's information and Find Transactions on
// the account's tab for the account.
TEST_F(BankRegisterWindowTest, TheZoomArrowsOpenTheAccountAndItsTransactions) {
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  FindCriteria.requestedType = 3;
  for (const std::int32_t field : {kRegisterAccountZoom, kRegisterFindZoom}) {
    Focus();
    w->OnFieldHit(FindFieldIndexById(field, CurrentWindow));
    Settle();
  }
  EXPECT_EQ(OpenedWindows(), (Opened{{kAccountWindowKind, bank_}, {kFindTransactionsKind, bank_}}));
  EXPECT_EQ(FindCriteria.requestedType, kFindAccount);
}

// A row's zoom arrow opens its line's transaction; a pay run's line shows
// no arrow and does not open.
TEST_F(BankRegisterWindowTest, ARowsZoomArrowOpensItsTransaction) {
  constexpr std::int16_t kPayRunKind = 98;
  const std::int32_t entry = PostBankLine(Day(2025, 12, 2), 50);
  lineKind_ = kPayRunKind;
  const std::int32_t payRun = PostBankLine(Day(2025, 12, 3), -20);
  lineKind_ = kGeneralJournalKind;
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Listed(), (std::vector<std::int32_t>{entry, payRun}));
  const std::int32_t n = FindWindowSlot(kBankRegisterKind);
  win::InvalidateRect(AppWindows[n].hwnd, nullptr, 1);
  window_test::PumpAsMainLoop();
  const auto arrow = [n](std::int32_t row) {
    const win::RECT cell = GetFieldRectById(GridRowFirstCellId(row, n) + BankRegisterWindow::kZoomColumn, n);
    return win::headless::GetWindowPixel(AppWindows[n].hwnd, {cell.left + 4, (cell.top + cell.bottom) / 2}) &
           0xFFFFFF;
  };
  EXPECT_EQ(arrow(0), 0u) << "an entry that may still be changed";
  EXPECT_EQ(arrow(1), 0xFFFFFFu) << "the pay run's line";
  for (const std::int32_t row : {0, 1}) {
    Focus();
    w->OnFieldHit(FindFieldIndexById(GridRowFirstCellId(row, CurrentWindow) + BankRegisterWindow::kZoomColumn,
                                     CurrentWindow));
    Settle();
  }
  EXPECT_EQ(OpenedWindows(), (Opened{{kGeneralJournalKind, GetTransactionFirstLine(entry)}}));
}

// After a change elsewhere the register checks what it shows: an account
// no longer marked for banking gives way to the first bank account, and an
// entry's other side that was deleted is cleared, each with its message.
TEST_F(BankRegisterWindowTest, ARefreshReplacesWhatIsNoLongerUsable) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t supplies = Make(5, 6300, false);
  EndUpdate();
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->BeginEditField(kEntryAccountField), 0);
  TypeAndTab(Number(supplies));
  ASSERT_EQ(w->Entry().allocation, supplies);
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeAccount, supplies);
  PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeAccount, bank_, account::kSize), account::kBanking, 0);
  ReleaseRecord(kRecordTypeAccount, bank_);
  EndUpdate();
  Messages().clear();
  SetAlertResponder(RecordMessage);
  PostRefreshWindowsOfKind(kBankRegisterKind);
  Settle();
  SetAlertResponder(RecordAlert);
  EXPECT_EQ(Messages(), (std::vector<std::string>{GetIndString(kRegisterEntryTexts, 24).c_str(),
                                                  GetIndString(kRegisterEntryTexts, 30).c_str()}));
  Focus();
  EXPECT_EQ(std::string(w->ShownText(kRegisterAccountField).c_str()), Number(savings_));
  EXPECT_EQ(w->Entry().allocation, 0);
}

// In books of two currencies the register keeps to the local one: a euro
// account is not taken in place of the other side's; when another window
// puts the shown account and the entry's other side in euros, the refresh
// replaces the one and clears the other, each with its message; a euro bank
// account typed into the account field is not taken.
TEST_F(BankRegisterWindowTest, AccountsKeptInAForeignCurrencyAreNeverUsed) {
  StartCurrencies();
  const ForeignBooks euro = MakeForeignBooks("EUR", 100, Make);  // past the savings account's 1-1150
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t supplies = Make(5, 6400, false);
  EndUpdate();
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->BeginEditField(kEntryAccountField), 0);
  TypeAndTab(Number(supplies));
  ASSERT_EQ(w->Entry().allocation, supplies);
  ASSERT_NE(w->BeginEditField(kEntryAccountField), 0);
  TypeAndTab(Number(euro.expense));
  EXPECT_EQ(w->Entry().allocation, supplies);

  ASSERT_TRUE(BeginUpdate());
  KeepIn(bank_, euro.currency, euro.bankExchange);
  KeepIn(supplies, euro.currency, euro.expenseExchange);
  EndUpdate();
  FlushCurrencyCache();
  Messages().clear();
  SetAlertResponder(RecordMessage);
  PostRefreshWindowsOfKind(kBankRegisterKind);
  Settle();
  SetAlertResponder(RecordAlert);
  EXPECT_EQ(Messages(), (std::vector<std::string>{GetIndString(kRegisterEntryTexts, 24).c_str(),
                                                  GetIndString(kRegisterEntryTexts, 30).c_str()}));
  Focus();
  EXPECT_EQ(std::string(w->ShownText(kRegisterAccountField).c_str()), Number(savings_));
  EXPECT_EQ(w->Entry().allocation, 0);
  ASSERT_NE(w->BeginEditField(kRegisterAccountField), 0);
  TypeAndTab(Number(euro.bank));
  EXPECT_EQ(w->ShownAccount(), savings_);
  EXPECT_EQ(std::string(w->ShownText(kRegisterAccountField).c_str()), Number(savings_));
  FlushCurrencyCache();
}

// While jobs are in use, an entry without a job asks before it is
// recorded: No leaves it unrecorded with the job field next, Yes records.
// A customer payment, which takes no job, does not ask.
TEST_F(BankRegisterWindowTest, AnEntryWithoutAJobAsksWhileJobsAreInUse) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kJobsInUsePreference, 1);
  EndUpdate();
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  static std::int16_t answer = 2;
  SetAlertResponder([](std::int16_t) {
    Messages().emplace_back(GetParamText(0).c_str());
    return answer;
  });
  const std::string question = GetIndString(20107, 13).c_str();
  ASSERT_FALSE(question.empty());
  for (const std::int16_t given : {2, 1}) {
    answer = given;
    Messages().clear();
    Focus();
    ASSERT_NE(w->BeginEditField(kEntryAmountField), 0);
    TypeAndTab(Money(12));
    ASSERT_NE(w->BeginEditField(kEntryAccountField), 0);
    TypeAndTab(Number(expense_));
    ClickButton(kRegisterRecordButton);
    EXPECT_EQ(Messages(), std::vector<std::string>{question}) << given;
    EXPECT_EQ(PostedByAccount().count(expense_), given == 1 ? 1u : 0u) << given;
    if (given == 2) EXPECT_EQ(EditField(), kEntryJobField);
  }
  Focus();
  w->SetEntryType(kEntryCustomerPayment);
  Messages().clear();
  answer = 1;
  ClickButton(kRegisterRecordButton);
  SetAlertResponder(RecordAlert);
  EXPECT_TRUE(std::find(Messages().begin(), Messages().end(), question) == Messages().end());
}

}  // namespace
}  // namespace bankingtest
