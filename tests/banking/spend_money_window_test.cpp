// The Spend Money window driven as a bookkeeper would: the header typed
// field by field with Tab, allocation rows cell by cell, Record clicked;
// a recorded payment opened again, changed or deleted; random payments
// typed in and their journal lines checked against a model of the
// postings written apart from the window.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bank_window_fixture.h"
#include "banking/spend_money_window.h"
#include "data/preferences.h"
#include "objects/change_rules.h"

namespace bankingtest {
namespace {

class SpendMoneyWindowTest : public BankWindowTest {
 protected:
  SpendMoneyWindowTest() : BankWindowTest(kSpendMoneyWindowKind, RegisterSpendMoneyClass) {}
  void TearDown() override {
    BankWindowTest::TearDown();
    SpendMoney_FreePayment(&ShownSpendMoneyPayment());
  }
  SpendMoneyWindow* Open(std::int32_t firstLine = 0) { return OpenWindow<SpendMoneyWindow>(firstLine); }
  // Types the header from the account to the memo: number (empty keeps
  // the number to be assigned), date, amount and memo; no card.
  void TypeHeader(const std::string& number, const std::string& date, double amount, const std::string& memo) {
    ASSERT_EQ(EditField(), kSpendAccountField);
    TypeAndTab(Number(bank_));
    TypeAndTab("");  // card
    TypeAndTab("");  // address
    if (!number.empty()) TypeAndTab(number);
    else TypeAndTab(EditText());
    TypeAndTab(date);
    TypeAndTab(Money(amount));
    TypeAndTab(memo);
  }
  // Types allocation rows from the first row's account cell on: account,
  // amount, job.
  void TypeRows(const std::vector<std::pair<std::int32_t, double>>& rows) {
    for (const auto& [account, amount] : rows) {
      TypeAndTab(Number(account));
      TypeAndTab(Money(amount));
      TypeAndTab("");
    }
  }
};

TEST_F(SpendMoneyWindowTest, ACheckTypedWithTwoRowsIsRecordedAndTheWindowStartsAgain) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(ShownSpendMoneyPayment().bankAccount, bank_) << "the first bank account pays";
  EXPECT_EQ(ShownSpendMoneyPayment().chequeNumber, SpendMoney_ToBeAssignedMarker());
  TypeHeader("", "6/2/2025", 150, "Office supplies");
  EXPECT_EQ(ShownSpendMoneyPayment().date, Day(2025, 6, 2));
  EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().outOfBalance, -150);
  EXPECT_EQ(EditField(), 4001) << "typing goes on in the first row's account";
  TypeAndTab(Number(expense_));
  EXPECT_EQ(EditText(), Money(150)) << "an empty amount offers what is left to allocate";
  TypeAndTab(Money(100));
  TypeAndTab("");
  TypeRows({{office_, 50}});
  EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().outOfBalance, 0);
  EXPECT_EQ(ShownSpendMoneyPayment().card, 0);
  const std::int32_t chequeBefore = GetNextChequeNumber(bank_);
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  const std::vector<std::int32_t> firsts = FirstLines();
  ASSERT_EQ(firsts.size(), 1u);
  EXPECT_EQ(Reference(firsts[0]), std::to_string(chequeBefore)) << "the check took the next number";
  EXPECT_EQ(GetNextChequeNumber(bank_), chequeBefore + 1);
  const std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted.at(bank_), -150);
  EXPECT_DOUBLE_EQ(posted.at(expense_), 100);
  EXPECT_DOUBLE_EQ(posted.at(office_), 50);
  EXPECT_EQ(ShownSpendMoneyPayment().entryState, 0);
  EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().chequeAmount, 0) << "a blank payment follows";
  EXPECT_EQ(ShownSpendMoneyPayment().date, Day(2025, 6, 2)) << "dated as the last one";
}

// More rows than the grid shows: Tab past the last row in view scrolls the
// grid on and typing goes on in the next row, never on the buttons.
TEST_F(SpendMoneyWindowTest, RowsBeyondTheGridAreTypedWithTab) {
  ASSERT_NE(Open(), nullptr);
  constexpr std::int32_t kRows = 14;
  TypeHeader("", "6/2/2025", 10 * kRows, "Many rows");
  std::vector<std::pair<std::int32_t, double>> rows;
  for (std::int32_t i = 0; i < kRows; ++i) rows.emplace_back(i % 2 == 0 ? expense_ : office_, 10);
  TypeRows(rows);
  EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().outOfBalance, 0);
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  const std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted.at(bank_), -10 * kRows);
  EXPECT_DOUBLE_EQ(posted.at(expense_), 10 * kRows / 2);
  EXPECT_DOUBLE_EQ(posted.at(office_), 10 * kRows / 2);
}

struct BalanceCase {
  double cheque;
  double allocated;
  bool recorded;
};

TEST_F(SpendMoneyWindowTest, OnlyABalancedPaymentIsRecorded) {
  const BalanceCase cases[] = {{100, 99.99, false}, {100, 100.01, false}, {100, 100, true}};
  ASSERT_NE(Open(), nullptr);
  std::size_t recorded = 0;
  for (const BalanceCase& c : cases) {
    Alerts().clear();
    TypeHeader("", "6/3/2025", c.cheque, "");
    TypeRows({{expense_, c.allocated}});
    const std::int32_t chequeBefore = GetNextChequeNumber(bank_);
    ClickButton(10);
    ProgramFailureFlag = 0;
    if (c.recorded) ++recorded;
    EXPECT_EQ(FirstLines().size(), recorded) << c.allocated;
    EXPECT_EQ(Alerts().empty(), c.recorded) << c.allocated;
    EXPECT_EQ(GetNextChequeNumber(bank_), chequeBefore + (c.recorded ? 1 : 0)) << "a refusal takes no number";
    if (!c.recorded) {
      ASSERT_TRUE(Open()->EditCommand()) << "erase";
    }
  }
}

TEST_F(SpendMoneyWindowTest, ARecordedPaymentIsChangedThenDeleted) {
  ASSERT_NE(Open(), nullptr);
  TypeHeader("2001", "6/4/2025", 80, "Cleaning");
  TypeRows({{expense_, 80}});
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  SpendMoneyWindow* w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ShownSpendMoneyPayment().entryState, 2);
  EXPECT_EQ(ShownSpendMoneyPayment().chequeNumber, "2001");
  EXPECT_EQ(ShownSpendMoneyPayment().memo, "Cleaning");
  EXPECT_EQ(std::string(w->ShownText(4001).c_str()), Number(expense_)) << "the first row is the allocation, not the check line";
  ASSERT_TRUE(w->EditCell(1, kSpendColumnAccount));
  TypeAndTab(Number(office_));
  ClickButton(30);
  ASSERT_EQ(FirstLines().size(), 1u) << "the change replaced the payment";
  std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted[expense_], 0);
  EXPECT_DOUBLE_EQ(posted[office_], 80);
  EXPECT_EQ(Reference(FirstLines()[0]), "2001");
  w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->EditCommand());
  EXPECT_TRUE(FirstLines().empty());
  EXPECT_DOUBLE_EQ(Field<double>(bank_, account::kBalance), 0);
}

TEST_F(SpendMoneyWindowTest, AnUnchangeablePaymentIsReversedSideForSide) {
  ASSERT_NE(Open(), nullptr);
  TypeHeader("", "6/5/2025", 60, "Stamps");
  TypeRows({{expense_, 45}, {office_, 15}});
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  SetFlag(kPrefTransactionsChangeable, 0);
  SpendMoneyWindow* w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ShownSpendMoneyPayment().entryState, 3);
  ASSERT_TRUE(w->EditCommand());
  EXPECT_EQ(ShownSpendMoneyPayment().entryState, 4);
  ClickButton(50);
  EXPECT_EQ(FirstLines().size(), 2u);
  for (const auto& [account, sum] : PostedByAccount()) EXPECT_NEAR(sum, 0, 1e-9) << account;
}

// Random payments typed in: every account's posted total is what a model
// of the postings gives, the bank credited the check amount and each row's
// account debited its amount, all in whole cents.
TEST_F(SpendMoneyWindowTest, RandomPaymentsPostAsTheModelSays) {
  std::mt19937 random(52);
  const std::int32_t allocation[] = {expense_, office_, income_};
  std::map<std::int32_t, long> modelCents;
  ASSERT_NE(Open(), nullptr);
  for (int payment = 0; payment < 8; ++payment) {
    const int rows = 1 + static_cast<int>(random() % 3);
    std::vector<std::pair<std::int32_t, double>> typed;
    long total = 0;
    for (int r = 0; r < rows; ++r) {
      const long cents = 1 + static_cast<long>(random() % 50000);
      const std::int32_t account = allocation[random() % 3];
      typed.emplace_back(account, cents / 100.0);
      modelCents[account] += cents;
      total += cents;
    }
    modelCents[bank_] -= total;
    TypeHeader("", "6/6/2025", total / 100.0, "");
    TypeRows(typed);
    ClickButton(10);
    ASSERT_TRUE(Alerts().empty()) << payment;
  }
  EXPECT_EQ(FirstLines().size(), 8u);
  for (const auto& [account, sum] : PostedByAccount()) {
    EXPECT_EQ(std::lround(sum * 100), modelCents[account]) << account;
  }
}

}  // namespace
}  // namespace bankingtest
