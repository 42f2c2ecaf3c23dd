// Spend Money and Receive Money in a foreign currency: an entry takes the
// currency of its bank account and posts the foreign amounts with exchange
// lines, checked against a model of random entries in both currencies at
// random rates; a recorded entry reads back in its currency without the
// exchange lines; and the re-check after changes elsewhere clears,
// replaces or closes with each side's own message.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "bank_fixture.h"
#include "currency_books.h"
#include "banking/receive_money_receipt.h"
#include "banking/spend_money_payment.h"
#include "data/preferences.h"
#include "objects/linked_accounts.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/transaction_currency.h"

namespace bankingtest {
namespace {

double R2(double x) { return std::round(x * 100) / 100; }

class CashCurrencyTest : public BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    gbp_ = StartCurrencies();
    MakeEuroBooks("EUR", 0);
  }
  // The foreign books under the names the cases use.
  void MakeEuroBooks(const char* code, std::int32_t offset) {
    const ForeignBooks b = MakeForeignBooks(code, offset, Make);
    eur_ = b.currency;
    bankExchange_ = b.bankExchange;
    euroBank_ = b.bank;
    euroBank2_ = b.bank2;
    expenseExchange_ = b.expenseExchange;
    euroExpense_ = b.expense;
  }
  void TearDown() override {
    SpendMoney_FreePayment(&payment_);
    ReceiveMoney_FreeReceipt(&receipt_);
    FlushCurrencyCache();
    BankTest::TearDown();
  }
  // Inside its own update, as a change by another window.
  static void Change(const std::function<void()>& change) {
    ASSERT_TRUE(BeginUpdate());
    change();
    EndUpdate();
  }
  double Balance(std::int32_t account) { return Field<double>(account, account::kBalance); }

  std::int32_t RecordPayment() {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = SpendMoney_Record(&payment_);
    EndUpdate();
    return first;
  }
  std::int32_t RecordReceipt() {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = ReceiveMoney_Record(&receipt_);
    EndUpdate();
    return first;
  }


 public:  // the re-check cases change them through the fixture
  std::int32_t eur_ = 0, gbp_ = 0;
  std::int32_t bankExchange_ = 0, euroBank_ = 0, euroBank2_ = 0, expenseExchange_ = 0, euroExpense_ = 0;
  SpendMoneyPayment payment_;
  ReceiveMoneyReceipt receipt_;
};

TEST_F(CashCurrencyTest, AnEntryTakesItsBankAccountsCurrencyAndLosesRowsOfAnother) {
  SpendMoney_NewPayment(&payment_, bank_, Day(2025, 6, 1));
  EXPECT_EQ(payment_.currency.currency, 0);
  SpendMoney_SetRowAccount(&payment_, 1, euroExpense_);
  SpendMoney_SetRowAccount(&payment_, 2, expense_);
  SpendMoney_SetBankAccount(&payment_, euroBank_);
  EXPECT_EQ(payment_.currency.currency, eur_);
  EXPECT_DOUBLE_EQ(payment_.currency.rate, 1.25);
  EXPECT_EQ(payment_.lines[1].account, euroExpense_);
  EXPECT_EQ(payment_.lines[2].account, expense_) << "a local account serves any currency";
  SpendMoney_SetBankAccount(&payment_, bank_);
  EXPECT_EQ(payment_.lines[1].account, 0) << "a euro account cannot be used in dollars";
  EXPECT_EQ(payment_.lines[2].account, expense_);

  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(kRoleUndepositedFunds, Make(0, 1300, false));
  EndUpdate();
  ReceiveMoney_NewReceipt(&receipt_, euroBank_, true, Day(2025, 6, 1));
  EXPECT_FALSE(receipt_.toUndeposited) << "a foreign receipt is deposited";
  EXPECT_EQ(receipt_.lines[0].account, euroBank_);
  ReceiveMoney_SetDepositChoice(&receipt_, true);
  EXPECT_FALSE(receipt_.toUndeposited);
  ReceiveMoney_SetDepositAccount(&receipt_, bank_);
  ReceiveMoney_SetDepositChoice(&receipt_, true);
  EXPECT_TRUE(receipt_.toUndeposited);
  EXPECT_EQ(receipt_.currency.currency, 0);
}

// Random payments and receipts from the dollar or the euro bank at random
// rates, each with one to three rows. The model: a euro bank keeps the
// foreign amount and its exchange account the local value less it; a euro
// row account the same against its own exchange account; the rows' local
// values add up to the bank line's, each within its cent of the row's own
// amount at the rate. A recorded entry reads back in its currency and rate
// with its rows' foreign amounts.
TEST_F(CashCurrencyTest, RandomEntriesInBothCurrenciesPostAsTheModelSays) {
  std::mt19937 random(5207);
  std::map<std::int32_t, double> expected;  // exact balances
  std::map<std::int32_t, double> near;      // local row accounts: within slack
  double slack = 0;
  double rowsLocal = 0;  // local value of every row account (with exchange)
  auto cents = [&random](int most) { return std::uniform_int_distribution<int>(1, most)(random) / 100.0; };
  for (int step = 0; step < 40; ++step) {
    const bool spend = random() % 2 == 0;
    const bool foreign = random() % 3 != 0;
    const double rate = std::uniform_int_distribution<int>(5000, 20000)(random) / 10000.0;
    ASSERT_TRUE(CurrencyRecordObject(eur_).SetRate(rate));
    const std::int32_t bank = foreign ? euroBank_ : bank_;
    const int rows = 1 + static_cast<int>(random() % 3);
    std::vector<std::int32_t> accounts;
    std::vector<double> amounts;
    double total = 0;
    for (int i = 0; i < rows; ++i) {
      const std::int32_t choices[] = {expense_, income_, euroExpense_};
      accounts.push_back(choices[random() % (foreign ? 3 : 2)]);
      amounts.push_back(cents(50000));
      total = R2(total + amounts.back());
    }
    const double sign = spend ? 1 : -1;  // a payment debits its rows
    std::int32_t first = 0;
    if (spend) {
      SpendMoney_NewPayment(&payment_, bank, Day(2025, 6, 1 + step % 28));
      for (int i = 0; i < rows; ++i) {
        SpendMoney_SetRowAccount(&payment_, i + 1, accounts[static_cast<std::size_t>(i)]);
        SpendMoney_SetRowAmount(&payment_, i + 1, amounts[static_cast<std::size_t>(i)]);
      }
      SpendMoney_SetChequeAmount(&payment_, total);
      first = RecordPayment();
    } else {
      ReceiveMoney_NewReceipt(&receipt_, bank, false, Day(2025, 6, 1 + step % 28));
      for (int i = 0; i < rows; ++i) {
        ReceiveMoney_SetRowAccount(&receipt_, i + 1, accounts[static_cast<std::size_t>(i)]);
        ReceiveMoney_SetRowAmount(&receipt_, i + 1, amounts[static_cast<std::size_t>(i)]);
      }
      ReceiveMoney_SetAmountReceived(&receipt_, total);
      first = RecordReceipt();
    }
    ASSERT_NE(first, 0) << step;
    const double localTotal = foreign ? R2(total * rate) : total;
    expected[bank] = R2(expected[bank] - sign * total);
    if (foreign) expected[bankExchange_] = R2(expected[bankExchange_] - sign * (localTotal - total));
    rowsLocal = R2(rowsLocal + sign * localTotal);
    for (int i = 0; i < rows; ++i) {
      const std::int32_t account = accounts[static_cast<std::size_t>(i)];
      const double amount = amounts[static_cast<std::size_t>(i)];
      if (account == euroExpense_) {
        expected[account] = R2(expected[account] + sign * amount);
      } else {
        near[account] = R2(near[account] + sign * (foreign ? amount * rate : amount));
      }
    }
    slack += foreign ? 0.01 * rows : 0;
    for (const auto& [account, balance] : expected) EXPECT_NEAR(Balance(account), balance, 0.001) << step;
    for (const auto& [account, balance] : near) EXPECT_NEAR(Balance(account), balance, slack + 0.005) << step;
    EXPECT_NEAR(Balance(expense_) + Balance(income_) + Balance(euroExpense_) + Balance(expenseExchange_), rowsLocal,
                0.001)
        << step;

    const TransactionCurrency* currency = nullptr;
    std::int32_t readRows = 0;
    std::vector<double> readAmounts;
    if (spend) {
      ASSERT_TRUE(SpendMoney_Load(&payment_, first));
      currency = &payment_.currency;
      for (std::int32_t i = 1; i < LineCount(payment_.lines); ++i) {
        if (payment_.lines[i].account == 0) continue;
        ++readRows;
        readAmounts.push_back(payment_.lines[i].debit - payment_.lines[i].credit);
      }
    } else {
      ASSERT_TRUE(ReceiveMoney_Load(&receipt_, first));
      currency = &receipt_.currency;
      for (std::int32_t i = 1; i < LineCount(receipt_.lines); ++i) {
        if (receipt_.lines[i].account == 0) continue;
        ++readRows;
        readAmounts.push_back(ReceiveMoney_RowAmount(receipt_.lines[i]));
      }
    }
    EXPECT_EQ(currency->currency, foreign ? eur_ : 0) << step;
    if (foreign) EXPECT_DOUBLE_EQ(currency->rate, rate) << step;
    EXPECT_EQ(readRows, rows) << step << ": no exchange line reads back as a row";
    EXPECT_EQ(readAmounts, amounts) << step;
  }
}

// What the re-check finds, the same case on both sides: each side's own
// message item, what the entry keeps, and the window's close.
TEST_F(CashCurrencyTest, TheRecheckClearsReplacesOrClosesWithEachSidesMessage) {
  struct Case {
    const char* name;
    std::function<void(CashCurrencyTest&)> change;
    std::int16_t spendItem, receiveItem;  // a message, or the close item
    bool closes;
    std::int32_t CashCurrencyTest::*bankAfter;  // null: the bank is kept
  };
  const std::vector<Case> cases = {
      {"bank no longer a bank account",
       [](CashCurrencyTest& t) { Change([&] { SetAccount(t.euroBank_, account::kBanking, std::int16_t{0}); }); },
       61, 45, false, &CashCurrencyTest::euroBank2_},
      {"bank moved to pounds",
       [](CashCurrencyTest& t) { Change([&] { SetAccount(t.euroBank_, account::kCurrency, t.gbp_); }); }, 61, 45,
       false, &CashCurrencyTest::euroBank2_},
      {"no euro bank left",
       [](CashCurrencyTest& t) {
         Change([&] {
           SetAccount(t.euroBank_, account::kBanking, std::int16_t{0});
           SetAccount(t.euroBank2_, account::kBanking, std::int16_t{0});
         });
       },
       63, 27, true, nullptr},
      {"bank without its exchange account",
       [](CashCurrencyTest& t) { Change([&] { SetAccount(t.euroBank_, account::kExchangeAccount, 0); }); }, 65, 48,
       false, nullptr},
      {"row account moved to pounds",
       [](CashCurrencyTest& t) { Change([&] { SetAccount(t.euroExpense_, account::kCurrency, t.gbp_); }); }, 60,
       44, false, nullptr},
      {"row account without its exchange account",
       [](CashCurrencyTest& t) { Change([&] { SetAccount(t.euroExpense_, account::kExchangeAccount, 0); }); }, 66,
       49, false, nullptr},
      {"the euro gone",
       [](CashCurrencyTest& t) { Change([&] { DeleteRecord(kRecordTypeCurrency, t.eur_); }); }, 64, 47, true,
       nullptr},
  };
  const char* codes[] = {"EUA", "EUB", "EUC", "EUD", "EUE", "EUF", "EUG"};
  std::int32_t offset = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    offset += 100;
    MakeEuroBooks(codes[offset / 100 - 1], offset);
    SpendMoney_NewPayment(&payment_, euroBank_, Day(2025, 6, 1));
    SpendMoney_SetRowAccount(&payment_, 1, euroExpense_);
    SpendMoney_SetRowAmount(&payment_, 1, 10);
    ReceiveMoney_NewReceipt(&receipt_, euroBank_, false, Day(2025, 6, 1));
    ReceiveMoney_SetRowAccount(&receipt_, 1, euroExpense_);
    ReceiveMoney_SetRowAmount(&receipt_, 1, 10);
    c.change(*this);
    const CashRecheck spend = SpendMoney_Recheck(&payment_);
    const CashRecheck receive = ReceiveMoney_Recheck(&receipt_);
    for (const auto& [found, item, bank, row] :
         {std::tuple{&spend, c.spendItem, payment_.bankAccount, payment_.lines[1].account},
          std::tuple{&receive, c.receiveItem, receipt_.depositAccount, receipt_.lines[1].account}}) {
      if (c.closes) {
        EXPECT_EQ(found->closeItem, item);
        continue;
      }
      EXPECT_EQ(found->closeItem, 0);
      ASSERT_EQ(found->messages.size(), 1u);
      EXPECT_EQ(found->messages[0].item, item);
      EXPECT_EQ(bank, c.bankAfter != nullptr ? this->*c.bankAfter : euroBank_);
      if (item == 65 || item == 48) EXPECT_EQ(found->messages[0].account, euroBank_);
      if (item == 66 || item == 49) EXPECT_EQ(found->messages[0].account, euroExpense_);
      EXPECT_EQ(row, item == 60 || item == 44 ? 0 : euroExpense_);
    }
  }
}

}  // namespace
}  // namespace bankingtest
