// Receive Payments, Pay Bills and the credit settlements in a foreign
// currency, against a model written for this test in plain arithmetic
// (cents and rates, sharing no code with the program): customers and
// vendors in dollars or euros, invoices and bills booked at their own
// rates, credits applied or refunded, payments with early-payment
// discounts applied automatically or by hand at the day's rate, then
// deleted, reversed or posted again at a new rate. The euro accounts keep
// euros; the exchange account takes exactly the rate difference of what
// each payment and settlement settles; every transaction balances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "core/failure.h"
#include "data/preferences.h"
#include "trade/credit_settlement.h"
#include "trade/payment_fixture.h"
#include "trade/payment_recording.h"
#include "trade/sale_purchase_reversal.h"

namespace {

using tradetest::PaymentTest;

// x to whole cents, half a cent away from zero.
long Cents(double x) { return std::lround(x * 100); }

// The local value of an amount in cents at a rate, to the cent.
long AtRate(long cents, double rate) { return std::lround(static_cast<double>(cents) * rate); }

// What the exchange account takes when an amount in the user's sign booked
// at one rate is settled at another: the local gain is credited (negative).
long ExchangeTaken(int side, long cents, double booked, double settled) {
  const long difference = AtRate(cents, settled) - AtRate(cents, booked);
  return side == 0 ? -difference : difference;
}

struct ModelDocument {
  long total = 0;    // cents, the user's sign
  long balance = 0;  // what is owed
  int percent = 0;
  int days = 0;
  int day = 1;
  double rate = 1;
  std::int32_t id = 0;
};

long ModelDiscount(const ModelDocument& d, int paidOn) {
  if (d.percent == 0 && d.days == 0) return 0;
  if (paidOn > d.day + d.days) return 0;
  return (d.total * d.percent + 50) / 100;
}

class PaymentCurrencyTest : public PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    const Euros e = StartEuros();
    eur_ = e.currency;
    exchange_ = e.exchange;
    euroBank_ = e.bank;
    euroReceivables_ = e.receivables;
    euroPayables_ = e.payables;
  }
  void TearDown() override {
    tradetest::ForgetCurrencies();
    PaymentTest::TearDown();
  }

  std::int32_t NewCardIn(std::int32_t side, bool foreign) {
    const std::int32_t card = NewCard(side);
    if (foreign) tradetest::KeepCardIn(card, eur_);
    return card;
  }
  void SetRate(double rate) { tradetest::SetCurrencyRate(eur_, rate); }
  // An invoice or bill (a credit when cents is negative) in the card's
  // currency at the rate.
  std::int32_t Book(std::int32_t side, std::int32_t card, bool foreign, double rate, long cents, DayNumber date,
                    int percent, int days, std::int32_t salesperson = 0) {
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.IsPurchase = side;
    h.CardId = card;
    h.SalespersonId = salesperson;
    h.Date = date;
    h.SourceKind = 26 + side;
    h.DocumentStage = kStageInvoice;
    h.Subtotal = (side == 0 ? cents : -cents) / 100.0;
    h.TermsDiscountPercent = percent;
    h.TermsDiscountDays = static_cast<std::int16_t>(days);
    h.TermsBalanceDueDays = 30;
    std::strcpy(h.DocumentNumber, SalePurchaseNumber_Next(side).c_str());
    SalePurchaseLine line;
    line.AccountId = accounts_[side == 0 ? tradetest::kIncome : tradetest::kExpense];
    line.Amount = h.Subtotal;
    d.lines = {line};
    TransactionCurrency currency;
    if (foreign) {
      currency.currency = eur_;
      currency.rate = rate;
    }
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, currency, &id), kRecorded);
    return id;
  }
  static long CardBalance(std::int32_t card) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
    const double balance = GetField<double>(r, card::kBalanceBase + 8);
    ReleaseRecord(kRecordTypeCard, card);
    return Cents(balance);
  }
  // The card's sales history over every year and period, in cents.
  static long CardHistoryTotal(std::int32_t card) {
    long total = 0;
    for (std::int32_t id = FirstRecordId(card_history::kRecordType, 1); id != 0;
         id = NextRecordId(card_history::kRecordType, 1)) {
      const std::uint8_t* r = UseRecord(card_history::kRecordType, id);
      if (GetField<std::int32_t>(r, 16) == card) {
        for (int period = 0; period < 13; ++period) total += Cents(GetField<double>(r, 24 + 8 * period));
      }
      ReleaseRecord(card_history::kRecordType, id);
    }
    return total;
  }
  // Every transaction balances: its lines in a currency add up to nothing
  // in that currency, and so do its local lines, exchange lines included.
  static void ExpectEveryTransactionBalances() {
    std::map<std::int32_t, std::pair<long, long>> sets;  // foreign, local
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 1); id != 0; id = NextRecordId(kRecordTypeJournal, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      auto& sums = sets[GetField<std::int32_t>(r, journal::kSetId)];
      const long amount = Cents(journal::SignedAmount(r));
      (GetField<std::int32_t>(r, journal::kCurrencyRecord) != 0 ? sums.first : sums.second) += amount;
      ReleaseRecord(kRecordTypeJournal, id);
    }
    for (const auto& [set, sums] : sets) {
      EXPECT_EQ(sums.first, 0) << "set " << set;
      EXPECT_EQ(sums.second, 0) << "set " << set;
    }
  }

  std::int32_t eur_ = 0;
  std::int32_t exchange_ = 0;
  std::int32_t euroBank_ = 0;
  std::int32_t euroReceivables_ = 0;
  std::int32_t euroPayables_ = 0;
};

TEST_F(PaymentCurrencyTest, RandomPaymentsAndSettlementsInTwoCurrenciesPostWhatTheModelSays) {
  std::mt19937 random(20261217);
  auto rate = [&random] { return std::uniform_int_distribution<int>(5000, 20000)(random) / 10000.0; };
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(860, 0);  // a vendor refund goes to the account, not undeposited funds
  EndUpdate();
  long exchange = 0;  // what the model says the exchange account holds
  for (int round = 0; round < 12; ++round) {
    const std::int32_t side = round % 2;
    const bool foreign = round % 4 < 3;
    const bool automatic = random() % 2 == 0;
    SCOPED_TRACE(testing::Message() << "round " << round << " side " << side << (foreign ? " euros" : " dollars"));
    SetFlag(static_cast<std::int16_t>(742 + side), 0);
    const std::int32_t card = NewCardIn(side, foreign);
    const std::int32_t bank = foreign ? euroBank_ : accounts_[tradetest::kBank];
    const std::int32_t trade =
        foreign ? (side == 0 ? euroReceivables_ : euroPayables_)
                : accounts_[side == 0 ? tradetest::kReceivables : tradetest::kPayables];
    const long sign = side == 0 ? 1 : -1;  // a customer's money comes in
    std::vector<ModelDocument> docs(1 + random() % 3);
    for (std::size_t k = 0; k < docs.size(); ++k) {
      ModelDocument& d = docs[k];
      d.total = d.balance = 2000 + static_cast<long>(random() % 300000);
      d.percent = static_cast<int>(random() % 3) * 2;
      d.days = random() % 2 == 0 ? 10 : 0;
      d.day = 1 + static_cast<int>(k);
      d.rate = foreign ? rate() : 1;
      if (foreign) SetRate(d.rate);
      d.id = Book(side, card, foreign, d.rate, d.total, June(d.day), d.percent, d.days);
    }
    auto expectBooks = [&](const std::map<std::int32_t, long>& before, long bankDelta, long tradeDelta) {
      const auto after = Journal();
      EXPECT_EQ(tradetest::Sum(after, bank) - tradetest::Sum(before, bank), bankDelta);
      EXPECT_EQ(tradetest::Sum(after, trade) - tradetest::Sum(before, trade), tradeDelta);
      EXPECT_EQ(tradetest::Sum(after, exchange_), exchange);
      long owed = 0;
      for (std::size_t i = 0; i < docs.size(); ++i) {
        const PaymentDocument d = Read(docs[i].id);
        EXPECT_EQ(Cents(side == 0 ? d.balance : -d.balance), docs[i].balance) << "document " << i;
        EXPECT_EQ(d.status, docs[i].balance > 0 ? kStatusOpen : kStatusClosed) << "document " << i;
        owed += docs[i].balance;
      }
      EXPECT_EQ(CardBalance(card), sign * owed) << "in the card's currency";
    };

    // A credit of up to half the first document, applied to it or refunded.
    if (random() % 2 == 0) {
      const long credit = 100 + static_cast<long>(random() % (docs[0].total / 2));
      const double creditRate = foreign ? rate() : 1;
      if (foreign) SetRate(creditRate);
      const std::int32_t creditId = Book(side, card, foreign, creditRate, -credit, June(1), 0, 0);
      const double settledRate = foreign ? rate() : 1;
      if (foreign) SetRate(settledRate);
      const bool refund = random() % 2 == 0;
      const long firstBalance = docs[0].balance;
      // What the settlement at a rate gives the exchange account.
      auto settled = [&](double at) {
        return (refund ? 0 : ExchangeTaken(side, credit, docs[0].rate, at)) + ExchangeTaken(side, -credit, creditRate, at);
      };
      const auto before = Journal();
      CreditSettlement s;
      ASSERT_TRUE(CreditSettlement_LoadCredit(&s, side, refund ? -creditId : creditId, June(2)));
      EXPECT_EQ(s.currency.currency, foreign ? eur_ : 0);
      if (!refund) {
        const std::int32_t at = PaymentSet_IndexOf(s.set.documents, docs[0].id);
        ASSERT_GE(at, 0);
        CreditSettlement_SetApplied(&s, at, credit / 100.0);
        docs[0].balance -= credit;
      } else {
        EXPECT_EQ(CreditSettlement_BankAccount(s), bank) << "a refund goes through the currency's account";
      }
      exchange += settled(settledRate);
      ProgramFailureFlag = 0;
      const std::int32_t recorded = CreditSettlement_Record(&s);
      ASSERT_NE(recorded, 0);
      EXPECT_EQ(Cents(Read(creditId).balance), 0);
      expectBooks(before, refund ? -sign * credit : 0, refund ? sign * credit : 0);
      // A refund shown again at another rate is posted again as it stands
      // (an application's rate cancels out: both sides leave at their own).
      if (foreign && refund) {
        CreditSettlement shown;
        ASSERT_TRUE(CreditSettlement_LoadRecorded(&shown, recorded));
        EXPECT_FALSE(CreditSettlement_RateChanged(shown));
        const double again = rate();
        ASSERT_TRUE(CreditSettlement_SetRate(&shown, again));
        EXPECT_TRUE(CreditSettlement_RateChanged(shown));
        ASSERT_NE(CreditSettlement_Record(&shown), 0);
        exchange += settled(again) - settled(settledRate);
        expectBooks(before, refund ? -sign * credit : 0, refund ? sign * credit : 0);
        EXPECT_EQ(docs[0].balance, refund ? firstBalance : firstBalance - credit);
      }
    }

    // The payment at the day's rate.
    const int paidOn = 2 + static_cast<int>(random() % 15);
    const double paidRate = foreign ? rate() : 1;
    if (foreign) SetRate(paidRate);
    SetFlag(static_cast<std::int16_t>(742 + side), automatic ? 1 : 0);
    PaymentEntry e;
    PaymentEntry_New(&e, side, accounts_[tradetest::kBank], June(paidOn));
    PaymentEntry_SetCard(&e, card);
    EXPECT_EQ(e.account, bank) << "the account follows the card's currency";
    EXPECT_EQ(e.currency.currency, foreign ? eur_ : 0);
    ASSERT_EQ(PaymentSet_Count(e.set), static_cast<std::int32_t>(docs.size()));
    std::vector<long> applied(docs.size(), 0);
    long amount = 0;
    if (automatic) {
      long owed = 0;
      for (const ModelDocument& d : docs) owed += d.balance - ModelDiscount(d, paidOn);
      amount = random() % 3 == 0 ? owed : 1 + static_cast<long>(random() % owed);
      long rest = amount;
      for (std::size_t i = 0; i < docs.size(); ++i) {
        applied[i] = std::max(0L, std::min(rest, docs[i].balance - ModelDiscount(docs[i], paidOn)));
        rest -= applied[i];
      }
      PaymentEntry_SetAmount(&e, amount / 100.0, true);
    } else {
      for (std::size_t i = 0; i < docs.size(); ++i) {
        const long due = docs[i].balance - ModelDiscount(docs[i], paidOn);
        applied[i] = random() % 2 == 0 ? due : static_cast<long>(random() % (due + 1));
        amount += applied[i];
        PaymentEntry_SetApplied(&e, static_cast<std::int32_t>(i), applied[i] / 100.0);
      }
      PaymentEntry_SetAmount(&e, amount / 100.0, true);
    }
    if (amount == 0) continue;
    long paymentExchange = 0;
    long discountExchange = 0;
    long discounts = 0;
    std::vector<long> taken(docs.size(), 0);
    for (std::size_t i = 0; i < docs.size(); ++i) {
      EXPECT_EQ(Cents(e.set.applied[i]), applied[i]) << "document " << i;
      paymentExchange += ExchangeTaken(side, applied[i], docs[i].rate, paidRate);
      const long discount = ModelDiscount(docs[i], paidOn);
      if (applied[i] != 0 && discount != 0 && applied[i] + discount >= docs[i].balance) taken[i] = discount;
      discountExchange += ExchangeTaken(side, taken[i], docs[i].rate, paidRate);
      discounts += taken[i];
    }
    EXPECT_EQ(Cents(e.set.exchangeDifference), -paymentExchange) << "the exchange account takes the other side";
    const auto before = Journal();
    const long exchangeBefore = exchange;
    ProgramFailureFlag = 0;
    std::int32_t first = Payments_Record(&e);
    ASSERT_NE(first, 0);
    for (std::size_t i = 0; i < docs.size(); ++i) docs[i].balance -= applied[i] + taken[i];
    exchange += paymentExchange + discountExchange;
    expectBooks(before, sign * amount, -sign * (amount + discounts));

    // Undo: delete a changeable payment; an unchangeable one may first be
    // posted again at a new rate, then it is reversed. The discount
    // transaction stays.
    const bool changeable = round % 3 != 0;
    SetFlag(kPrefTransactionsChangeable, changeable ? 1 : 0);
    PaymentEntry shown;
    ASSERT_TRUE(PaymentEntry_Load(&shown, first));
    ASSERT_EQ(shown.mode, changeable ? 2 : 3);
    EXPECT_EQ(shown.currency.currency, foreign ? eur_ : 0);
    EXPECT_DOUBLE_EQ(shown.currency.rate, paidRate);
    EXPECT_EQ(Cents(shown.set.exchangeDifference), Cents(e.set.exchangeDifference)) << "read back from its pair";
    EXPECT_FALSE(PaymentEntry_RateChanged(shown));
    if (!changeable && foreign) {
      const double newRate = rate();
      ASSERT_TRUE(PaymentEntry_SetRate(&shown, newRate));
      EXPECT_TRUE(PaymentEntry_RateChanged(shown));
      long reposted = 0;
      for (std::size_t i = 0; i < docs.size(); ++i) reposted += ExchangeTaken(side, applied[i], docs[i].rate, newRate);
      first = Payments_Record(&shown);
      ASSERT_NE(first, 0);
      exchange += reposted - paymentExchange;
      paymentExchange = reposted;
      expectBooks(before, sign * amount, -sign * (amount + discounts));
      ASSERT_TRUE(PaymentEntry_Load(&shown, first));
      EXPECT_DOUBLE_EQ(shown.currency.rate, newRate);
    }
    if (changeable) {
      ASSERT_TRUE(Payments_Delete(&shown));
    } else {
      ASSERT_TRUE(Payments_BuildReversal(&shown));
      ASSERT_NE(Payments_Record(&shown), 0);
    }
    for (std::size_t i = 0; i < docs.size(); ++i) docs[i].balance += applied[i];
    exchange -= paymentExchange;
    expectBooks(before, 0, -sign * discounts);
    EXPECT_EQ(exchange, exchangeBefore + discountExchange);
  }
  ExpectEveryTransactionBalances();
  // Every record and index row the run left behind agrees with its record.
  for (std::int16_t type = 1; type <= kRecordTypeCount; ++type) {
    EXPECT_EQ(VerifyRecordFile(type, false), 1) << "record type " << type;
  }
}

TEST_F(PaymentCurrencyTest, ASalespersonsHistoryTakesForeignSalesAtTheirRateAndGivesThemBackOnDeletion) {
  std::mt19937 random(79);
  std::uniform_int_distribution<long> cents(1, 500000);
  std::uniform_int_distribution<int> milliRate(500, 2500);
  const std::int32_t salesperson = tradetest::NewPaymentCard(card::kEmployee - card::kCustomer);
  const std::int32_t euroCustomer = NewCardIn(0, true);
  const std::int32_t localCustomer = NewCardIn(0, false);
  long expected = 0, euroCustomerExpected = 0;
  std::vector<std::int32_t> sales;
  for (int i = 0; i < 12; ++i) {
    const bool foreign = i % 3 != 0;
    const long amount = cents(random);
    const double rate = foreign ? milliRate(random) / 1000.0 : 1;
    SetRate(rate);
    sales.push_back(Book(0, foreign ? euroCustomer : localCustomer, foreign, rate, amount, June(1 + i), 0, 0,
                         salesperson));
    expected += AtRate(amount, rate);
    if (foreign) euroCustomerExpected += amount;
    EXPECT_EQ(CardHistoryTotal(salesperson), expected) << "sale " << i;
  }
  EXPECT_EQ(CardHistoryTotal(euroCustomer), euroCustomerExpected) << "the customer keeps its own currency";
  for (const std::int32_t sale : sales) ASSERT_TRUE(SalePurchase_RecordDeletion(sale));
  EXPECT_EQ(CardHistoryTotal(salesperson), 0);
  EXPECT_EQ(CardHistoryTotal(euroCustomer), 0);
}

// A recorded settlement keeps what it applied: moving part of a euro credit
// from a document booked at one rate to one booked at another would change
// the exchange difference, yet the entry stays as recorded, its exchange
// pair with it, whether the settlement may still be changed or not.
TEST_F(PaymentCurrencyTest, ARecordedEuroSettlementKeepsWhatItAppliedWhenItsAmountsAreMoved) {
  for (const bool changeable : {true, false}) {
    SCOPED_TRACE(changeable ? "changeable" : "no longer changeable");
    SetFlag(kPrefTransactionsChangeable, 1);
    const std::int32_t card = NewCardIn(0, true);
    SetRate(1.10);
    const std::int32_t cheap = Book(0, card, true, 1.10, 10000, June(1), 0, 0);
    SetRate(1.40);
    const std::int32_t dear = Book(0, card, true, 1.40, 10000, June(2), 0, 0);
    SetRate(1.25);
    const std::int32_t credit = Book(0, card, true, 1.25, -6000, June(3), 0, 0);
    SetRate(1.30);
    CreditSettlement s;
    ASSERT_TRUE(CreditSettlement_LoadCredit(&s, 0, credit, June(4)));
    CreditSettlement_SetApplied(&s, PaymentSet_IndexOf(s.set.documents, cheap), 30);
    CreditSettlement_SetApplied(&s, PaymentSet_IndexOf(s.set.documents, dear), 30);
    ProgramFailureFlag = 0;
    const std::int32_t recorded = CreditSettlement_Record(&s);
    ASSERT_NE(recorded, 0);
    const auto before = Journal();

    SetFlag(kPrefTransactionsChangeable, changeable ? 1 : 0);
    CreditSettlement shown;
    ASSERT_TRUE(CreditSettlement_LoadRecorded(&shown, recorded));
    ASSERT_EQ(shown.mode, changeable ? 2 : 3);
    CreditSettlement_SetApplied(&shown, PaymentSet_IndexOf(shown.set.documents, cheap), 10);
    CreditSettlement_SetApplied(&shown, PaymentSet_IndexOf(shown.set.documents, dear), 50);
    EXPECT_FALSE(CreditSettlement_RateChanged(shown));
    EXPECT_EQ(CreditSettlement_Record(&shown), recorded);
    SetFlag(kPrefTransactionsChangeable, 1);
    EXPECT_EQ(Journal(), before);
    EXPECT_EQ(Cents(Read(cheap).balance), 7000);
    EXPECT_EQ(Cents(Read(dear).balance), 7000);
    ExpectEveryTransactionBalances();
  }
}

// A payment that took a finance charge and a discount, shown again while
// it may still be changed and recorded with a new memo, or at a new rate:
// the payment is posted again, its finance charge and its discount stay
// booked once, in the transactions of their own they were first given, at
// the rate it was first made at.
TEST_F(PaymentCurrencyTest, APaymentPostedAgainKeepsItsFinanceChargeAndDiscountBookedOnce) {
  SetFlag(742, 0);
  for (const bool foreign : {false, true}) {
    SCOPED_TRACE(foreign ? "euros, at a new rate" : "dollars, with a new memo");
    const std::int32_t card = NewCardIn(0, foreign);
    SetRate(1.20);
    const std::int32_t invoice = Book(0, card, foreign, 1.20, 10000, June(1), 0, 0);
    const std::int32_t discounted = Book(0, card, foreign, 1.20, 10000, June(1), 2, 10);
    const std::int32_t finance = accounts_[tradetest::kSaleFinance];
    const std::int32_t discounts = accounts_[tradetest::kSaleDiscounts];
    const long before = Journal()[finance];
    const long discountsBefore = Journal()[discounts];
    PaymentEntry e;
    PaymentEntry_New(&e, 0, foreign ? euroBank_ : accounts_[tradetest::kBank], June(2));
    PaymentEntry_SetCard(&e, card);
    PaymentEntry_SetApplied(&e, PaymentSet_IndexOf(e.set.documents, invoice), 40);
    PaymentEntry_SetApplied(&e, PaymentSet_IndexOf(e.set.documents, discounted), 98);
    PaymentEntry_SetFinanceCharge(&e, 5);
    PaymentEntry_SetAmount(&e, 143, true);
    ProgramFailureFlag = 0;
    const std::int32_t paid = Payments_Record(&e);
    ASSERT_NE(paid, 0);
    const long charged = Journal()[finance];
    EXPECT_EQ(charged - before, foreign ? -600 : -500) << "5.00 at the payment's rate";
    const long given = Journal()[discounts];
    EXPECT_EQ(given - discountsBefore, foreign ? 240 : 200) << "2.00 at the payment's rate";

    PaymentEntry shown;
    ASSERT_TRUE(PaymentEntry_Load(&shown, paid));
    ASSERT_EQ(shown.mode, 2);
    if (foreign) {
      ASSERT_TRUE(PaymentEntry_SetRate(&shown, 1.50));
    } else {
      shown.memo = "Paid at the counter";
    }
    ProgramFailureFlag = 0;
    ASSERT_NE(Payments_Record(&shown), 0);
    EXPECT_EQ(Journal()[finance], charged) << "the finance charge, booked once";
    EXPECT_EQ(Journal()[discounts], given) << "the discount, booked once";
    EXPECT_EQ(Cents(Read(invoice).balance), 6000);
    EXPECT_EQ(Cents(Read(discounted).balance), 0);
    EXPECT_EQ(CardBalance(card), 6000) << "what the card owes, the charge paid";
    ExpectEveryTransactionBalances();
  }
}

}  // namespace
