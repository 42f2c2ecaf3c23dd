// The bank register: the account's lines between the two dates, each with
// the balance after it, checked against a running sum of random lines kept
// apart from the window; a new from-date typed rebuilds the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bank_window_fixture.h"
#include "banking/bank_register_window.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"

namespace bankingtest {
namespace {

class BankRegisterWindowTest : public BankWindowTest {
 protected:
  BankRegisterWindowTest() : BankWindowTest(kBankRegisterKind, RegisterBankRegisterClass) {}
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

}  // namespace
}  // namespace bankingtest
