// A transaction typed into the bank register: sales paid in full split
// into the amount before tax and the tax as a model written apart says, a
// tax code whose rates come to -100% refused, a void check, payments that
// may not pay more than the card owes, and a deposit.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "banking/register_entry.h"
#include "core/alerts.h"
#include "ledger/general_journal_recap.h"
#include "objects/change_rules.h"
#include "objects/tax_codes.h"
#include "objects/user_restrictions.h"
#include "trade/payment_fixture.h"

namespace bankingtest {
namespace {

using tradetest::kBank;
using tradetest::kExpense;
using tradetest::kIncome;
using tradetest::kReceivables;

std::int16_t& Answer() {
  static std::int16_t answer = 1;
  return answer;
}
std::int16_t Respond(std::int16_t) { return Answer(); }

class RegisterEntryTest : public tradetest::PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    Answer() = 1;
    SetAlertResponder(Respond);
    ASSERT_TRUE(BeginUpdate());
    salesTax_ = Make(2, 2200, false);
    EndUpdate();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    PaymentTest::TearDown();
  }
  std::int32_t Code(const char* name, double rate) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t code = CreateTaxCode(name, 2);
    SetTaxCodeRate(code, rate);
    SetTaxCodeAccount40(code, salesTax_);
    SetTaxCodeAccount44(code, salesTax_);
    EndUpdate();
    return code;
  }
  RegisterEntry Entry(RegisterEntryType type, double amount) {
    RegisterEntry e;
    RegisterEntry_Reset(&e, type, accounts_[kBank], DayNumberOf(2025, 6, 10));
    e.amount = amount;
    return e;
  }
  std::int32_t salesTax_ = 0;
};

// The model: base = amount / (1 + rate) to cents, tax = base x rate to
// cents, and the base takes what keeps base + tax equal to the amount.
void ModelSplit(long amountCents, double ratePercent, long* base, long* tax) {
  *base = std::lround(static_cast<double>(amountCents) / (1 + ratePercent / 100));
  *tax = std::lround(static_cast<double>(*base) * ratePercent / 100);
  if (*base + *tax != amountCents) *base = amountCents - *tax;
}

TEST_F(RegisterEntryTest, PaidSalesSplitTheirAmountAsTheModelSays) {
  struct Case {
    const char* name;
    double rate;
  };
  const Case codes[] = {{"S7", 7}, {"S10", 10}, {"S825", 8.25}};
  std::mt19937 random(107);
  std::map<std::int32_t, long> model;
  std::vector<long> amounts = {10700};
  for (int i = 0; i < 14; ++i) amounts.push_back(1 + static_cast<long>(random() % 250000));
  for (std::size_t n = 0; n < amounts.size(); ++n) {
    const Case& c = codes[n % 3];
    const std::int32_t code = n < 3 ? Code(c.name, c.rate) : FindTaxCodeByCode(c.name);
    RegisterEntry e = Entry(kEntryPaidSale, static_cast<double>(amounts[n]) / 100.0);
    e.card = customer_;
    e.allocation = accounts_[kIncome];
    e.taxCode = code;
    ASSERT_NE(RegisterEntry_Record(&e), 0) << n;
    long base = 0;
    long tax = 0;
    ModelSplit(amounts[n], c.rate, &base, &tax);
    if (n == 0) {
      EXPECT_EQ(base, 10000);
      EXPECT_EQ(tax, 700);
    }
    model[accounts_[kBank]] += amounts[n];
    model[accounts_[kIncome]] -= base;
    model[salesTax_] -= tax;
    const std::map<std::int32_t, long> journal = Journal();
    for (const std::int32_t account : {accounts_[kBank], accounts_[kIncome], salesTax_}) {
      EXPECT_EQ(tradetest::Sum(journal, account), model[account]) << "sale " << n << " account " << account;
    }
    EXPECT_EQ(tradetest::Sum(journal, accounts_[kReceivables]), 0) << "paid in full";
  }
}

// Fault mended: a code whose rates sum to -100% divided the amount by zero.
TEST_F(RegisterEntryTest, ATaxCodeOfMinusOneHundredPercentIsRefused) {
  struct Case {
    const char* name;
    double rate;
    bool refused;
  };
  for (const Case& c : {Case{"M100", -100, true}, Case{"M99", -99.99, false}, Case{"Z0", 0, false}}) {
    const std::int32_t code = Code(c.name, c.rate);
    EXPECT_EQ(RegisterEntry_CheckTaxCode(kEntryPaidSale, code), !c.refused) << c.name;
    ProgramFailureFlag = 0;
    RegisterEntry e = Entry(kEntryPaidSale, 50);
    e.card = customer_;
    e.allocation = accounts_[kIncome];
    e.taxCode = code;
    const long before = tradetest::Sum(Journal(), accounts_[kBank]);
    EXPECT_EQ(RegisterEntry_Record(&e) == 0, c.refused) << c.name;
    EXPECT_EQ(tradetest::Sum(Journal(), accounts_[kBank]), before + (c.refused ? 0 : 5000)) << c.name;
    ProgramFailureFlag = 0;
  }
}

// A tax code must fit the entry type: a consolidated code without
// components fits none, a code of tax type 1, 4 or 9 fits neither a deposit
// nor a paid sale but does a paid purchase; a refused code says why and
// records nothing.
TEST_F(RegisterEntryTest, ATaxCodeMustFitTheEntryType) {
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t empty = CreateTaxCode("CE", tax_code::kConsolidated);
  const std::int32_t typeFour = CreateTaxCode("T4", 4);
  SetTaxCodeAccount40(typeFour, salesTax_);
  SetTaxCodeAccount44(typeFour, salesTax_);
  EndUpdate();
  const std::int32_t plain = Code("S5", 5);
  struct Case {
    std::int32_t code;
    RegisterEntryType type;
    bool fits;
  };
  const Case cases[] = {
      {plain, kEntryPaidSale, true},      {plain, kEntryDeposit, true},        {empty, kEntryPaidPurchase, false},
      {empty, kEntryPaidSale, false},     {typeFour, kEntryPaidSale, false},   {typeFour, kEntryDeposit, false},
      {typeFour, kEntryPaidPurchase, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegisterEntry_TaxCodeFits(c.type, c.code), c.fits) << c.code << " type " << c.type;
    if (c.type != kEntryPaidSale) continue;
    RegisterEntry e = Entry(kEntryPaidSale, 20);
    e.card = customer_;
    e.allocation = accounts_[kIncome];
    e.taxCode = c.code;
    const long before = tradetest::Sum(Journal(), accounts_[kBank]);
    EXPECT_EQ(RegisterEntry_Record(&e) != 0, c.fits) << c.code;
    EXPECT_EQ(tradetest::Sum(Journal(), accounts_[kBank]), before + (c.fits ? 2000 : 0)) << c.code;
    ProgramFailureFlag = 0;
  }
}

TEST_F(RegisterEntryTest, AVoidCheckTakesTheNextNumberAndOneLineOnlyWhenConfirmed) {
  for (const std::int16_t answer : {std::int16_t{2}, std::int16_t{1}}) {
    Answer() = answer;
    const std::int32_t next = GetNextChequeNumber(accounts_[kBank]);
    RegisterEntry e = Entry(kEntrySpendCheck, 0);
    const std::int32_t first = RegisterEntry_Record(&e);
    ProgramFailureFlag = 0;
    EXPECT_EQ(first != 0, answer == 1);
    EXPECT_EQ(GetNextChequeNumber(accounts_[kBank]), next + (answer == 1 ? 1 : 0));
  }
  EXPECT_EQ(TransactionCount(), 1u);
  EXPECT_EQ(Journal().size(), 1u) << "a void check has its bank line alone";
}

TEST_F(RegisterEntryTest, MoneyOutAndInPostToTheRegistersAccount) {
  RegisterEntry out = Entry(kEntrySpendOther, 40);
  out.allocation = accounts_[kExpense];
  EXPECT_EQ(RegisterEntry_Record(&out) != 0, true);
  RegisterEntry in = Entry(kEntryDeposit, 65.5);
  in.allocation = accounts_[kIncome];
  EXPECT_NE(RegisterEntry_Record(&in), 0);
  RegisterEntry noAccount = Entry(kEntryDeposit, 1);
  EXPECT_EQ(RegisterEntry_Record(&noAccount), 0) << "an amount needs the other side's account";
  ProgramFailureFlag = 0;
  const std::map<std::int32_t, long> journal = Journal();
  EXPECT_EQ(tradetest::Sum(journal, accounts_[kBank]), 2550);
  EXPECT_EQ(tradetest::Sum(journal, accounts_[kExpense]), 4000);
  EXPECT_EQ(tradetest::Sum(journal, accounts_[kIncome]), -6550);
}

TEST_F(RegisterEntryTest, APaymentMayNotPayMoreThanTheCardOwes) {
  Document(0, customer_, 120, DayNumberOf(2025, 6, 1));
  struct Case {
    double amount;
    bool recorded;
  };
  for (const Case& c : {Case{120.01, false}, Case{120, true}}) {
    RegisterEntry e = Entry(kEntryCustomerPayment, c.amount);
    e.card = customer_;
    EXPECT_EQ(RegisterEntry_Record(&e) != 0, c.recorded) << c.amount;
    ProgramFailureFlag = 0;
  }
  EXPECT_EQ(tradetest::Sum(Journal(), accounts_[kReceivables]), 0) << "the invoice is paid";
}

// The recap of each entry type is the journal recording then posts, account
// by account (a paid sale of 107.00 at 7% shows 100.00 of income and 7.00 of
// tax; a payment its documents' trade account), and building it writes
// nothing.
TEST_F(RegisterEntryTest, TheRecapOfEachTypeIsTheJournalItsRecordingPosts) {
  const DayNumber june = DayNumberOf(2025, 6, 1);
  Document(0, customer_, 150, june);
  Document(1, vendor_, 90, june);
  const std::int32_t code = Code("S7", 7);
  struct Case {
    RegisterEntryType type;
    double amount;
    std::int32_t card;
    std::int32_t allocation;
    std::int32_t taxCode;
  };
  const Case cases[] = {
      {kEntrySpendCheck, 25, 0, accounts_[kExpense], 0},
      {kEntryDeposit, 30, 0, accounts_[kIncome], 0},
      {kEntryCustomerPayment, 60, customer_, 0, 0},
      {kEntryBillPayment, 45.5, vendor_, 0, 0},
      {kEntryPaidSale, 107, customer_, accounts_[kIncome], code},
      {kEntryPaidPurchase, 53.5, vendor_, accounts_[kExpense], code},
  };
  for (const Case& c : cases) {
    RegisterEntry e = Entry(c.type, c.amount);
    e.card = c.card;
    e.allocation = c.allocation;
    e.taxCode = c.taxCode;
    const std::map<std::int32_t, long> before = Journal();
    Recap_FreeTable();
    RegisterEntry_BuildRecap(e);
    std::map<std::int32_t, long> recap;
    for (const RecapEntry& row : RecapTable()) {
      if (row.account != 0) recap[row.account] += std::lround((row.debit - row.credit) * 100);
    }
    Recap_FreeTable();
    EXPECT_EQ(Journal(), before) << "a recap writes nothing, type " << c.type;
    ASSERT_NE(RegisterEntry_Record(&e), 0) << c.type;
    std::map<std::int32_t, long> posted;
    for (const auto& [account, sum] : Journal()) {
      const long change = sum - tradetest::Sum(before, account);
      if (change != 0) posted[account] = change;
    }
    for (auto it = recap.begin(); it != recap.end();) it = it->second == 0 ? recap.erase(it) : std::next(it);
    EXPECT_EQ(recap, posted) << "type " << c.type;
    if (c.type == kEntryPaidSale) {
      EXPECT_EQ(recap[accounts_[kIncome]], -10000);
      EXPECT_EQ(recap[salesTax_], -700);
    }
  }
}

// A user barred from the window whose transactions an entry records is
// refused the entry in the register too, with the message, and nothing is
// written; without the bar the same entry records.
TEST_F(RegisterEntryTest, AnEntryOfAKindTheUserIsBarredFromIsRefused) {
  const DayNumber june = DayNumberOf(2025, 6, 1);
  Document(0, customer_, 150, june);
  Document(1, vendor_, 90, june);
  struct Case {
    RegisterEntryType type;
    std::int32_t kind;  // the window the entry stands for
    std::int32_t card;
    std::int32_t allocation;
  };
  const Case cases[] = {
      {kEntrySpendCheck, 22, 0, accounts_[kExpense]},  {kEntrySpendOther, 22, 0, accounts_[kExpense]},
      {kEntryDeposit, 23, 0, accounts_[kIncome]},      {kEntryCustomerPayment, 30, customer_, 0},
      {kEntryBillPayment, 31, vendor_, 0},             {kEntryPaidSale, 26, customer_, accounts_[kIncome]},
      {kEntryPaidPurchase, 27, vendor_, accounts_[kExpense]},
  };
  static int alerts = 0;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    ++alerts;
    return 1;
  });
  for (const Case& c : cases) {
    RegisterEntry e = Entry(c.type, 20);
    e.card = c.card;
    e.allocation = c.allocation;
    SetRestrictionBit(UserRestrictions.barredKinds, c.kind, true);
    const std::map<std::int32_t, long> before = Journal();
    const int shown = alerts;
    EXPECT_EQ(RegisterEntry_Record(&e), 0) << "type " << c.type;
    EXPECT_EQ(alerts, shown + 1) << "the bar's message, type " << c.type;
    EXPECT_EQ(Journal(), before) << "type " << c.type;
    UserRestrictions = {};
    ProgramFailureFlag = 0;
    EXPECT_NE(RegisterEntry_Record(&e), 0) << "unbarred, type " << c.type;
  }
}

}  // namespace
}  // namespace bankingtest
