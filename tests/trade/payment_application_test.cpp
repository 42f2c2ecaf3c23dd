// Payment application and recording: early-payment discounts at the last
// discount day, automatic application in list order, the transactions a
// payment posts, numbering, and refusals that leave the file untouched.
#include "trade/payment_application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "data/preferences.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"
#include "trade/payment_fixture.h"
#include "trade/payment_recording.h"
#include "trade/sale_purchase_recording.h"

namespace {

using tradetest::PaymentTest;

std::vector<std::int16_t> shownAlerts;
std::int16_t Answer(std::int16_t alertId) {
  shownAlerts.push_back(alertId);
  return 1;
}

class PaymentApplication : public PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    shownAlerts.clear();
    SetAlertResponder(Answer);
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    PaymentTest::TearDown();
  }

  // A new payment of the side for the card, on the date, from the bank.
  PaymentEntry Entry(std::int32_t side, std::int32_t card, DayNumber date) {
    PaymentEntry e;
    PaymentEntry_New(&e, side, accounts_[tradetest::kBank], date);
    PaymentEntry_SetCard(&e, card);
    return e;
  }
};

TEST_F(PaymentApplication, TheDiscountLastsUpToTheLastDiscountDay) {
  struct Case {
    const char* name;
    std::int32_t side;
    double percent;
    std::int16_t days;
    int paidOn;  // day of June; the document is dated June 1
    double expected;
  };
  const Case cases[] = {
      {"sale on the last day", 0, 2, 10, 11, -20},
      {"sale a day later", 0, 2, 10, 12, 0},
      {"bill on the last day", 1, 2, 10, 11, 20},
      {"bill before the date", 1, 5, 3, 1, 50},
      {"no terms", 0, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const std::int32_t card = c.side == 0 ? customer_ : vendor_;
    const std::int32_t doc = Document(c.side, card, 1000, June(1), c.percent, c.days);
    EXPECT_DOUBLE_EQ(Document_EarlyPaymentDiscount(doc, June(c.paidOn)), c.expected) << c.name;
  }
}

TEST_F(PaymentApplication, AutoApplyFillsTheListedDocumentsInOrder) {
  struct Case {
    const char* name;
    double amount;
    std::vector<double> applied;
    double rest;
  };
  const Case cases[] = {
      {"150 over two of 100", 150, {100, 50}, 0},
      {"300 over two of 100", 300, {100, 100}, 100},
      {"60 over two of 100", 60, {60, 0}, 0},
  };
  for (const Case& c : cases) {
    const std::int32_t card = NewCard(0);
    Document(0, card, 100, June(1));
    Document(0, card, 100, June(2));
    PaymentEntry e = Entry(0, card, June(20));
    shownAlerts.clear();
    SetFlag(742, 1);
    PaymentEntry_SetAmount(&e, c.amount, false);
    EXPECT_EQ(e.set.applied, c.applied) << c.name;
    EXPECT_DOUBLE_EQ(e.outOfBalance, c.rest) << c.name;
    // A rest left over is announced (20008/38) with the amount.
    EXPECT_EQ(shownAlerts.size(), c.rest > 0 ? 1u : 0u) << c.name;
  }
}

TEST_F(PaymentApplication, AListedOrderEndsTheWalkEvenWithOpenDocumentsAfterIt) {
  const std::int32_t open = Document(0, customer_, 100, June(1));
  const std::int32_t order = Document(0, customer_, 100, June(2), 0, 0, true);
  const std::int32_t later = Document(0, customer_, 100, June(3));
  PaymentApplicationSet set;
  for (const std::int32_t doc : {open, order, later}) PaymentSet_Append(&set, doc, June(5), true);
  double rest = 300;
  double finance = 0;
  PaymentSet_AutoApply(0, &rest, &finance, &set, true);
  EXPECT_EQ(set.applied, (std::vector<double>{100, 0, 0}));
  EXPECT_DOUBLE_EQ(rest, 200);
}

TEST_F(PaymentApplication, APaymentPostsItsDiscountAndFinanceChargeAsTransactionsOfTheirOwn) {
  struct Case {
    const char* name;
    std::int32_t side;
    double applied;
    double finance;
    std::size_t transactions;
    double balanceAfter;  // in the user's sign
    double discountBooked;
  };
  const Case cases[] = {
      {"paid in full with a discount and a finance charge", 0, 980, 15, 3, 0, 20},
      {"paid in full with a discount", 1, 980, 0, 2, 0, 20},
      {"paid in part keeps no discount", 0, 500, 0, 1, 500, 0},
      {"paid in part with a finance charge", 1, 500, 7.5, 2, 500, 0},
  };
  for (const Case& c : cases) {
    const std::int32_t card = NewCard(c.side);
    const std::int32_t doc = Document(c.side, card, 1000, June(1), 2, 10);
    const std::size_t before = TransactionCount();
    const auto journalBefore = Journal();
    PaymentEntry e = Entry(c.side, card, June(5));
    ASSERT_EQ(PaymentSet_Count(e.set), 1) << c.name;
    PaymentEntry_SetApplied(&e, 0, c.applied);
    PaymentEntry_SetFinanceCharge(&e, c.finance);
    PaymentEntry_SetAmount(&e, c.applied + c.finance, true);
    ASSERT_NE(Payments_Record(&e), 0) << c.name;
    EXPECT_EQ(TransactionCount() - before, c.transactions) << c.name;
    EXPECT_DOUBLE_EQ(NegateIf(c.side, Read(doc).balance), c.balanceAfter) << c.name;
    EXPECT_EQ(Read(doc).status, c.balanceAfter == 0 ? kStatusClosed : kStatusOpen) << c.name;
    const auto journal = Journal();
    const long sign = c.side == 0 ? 1 : -1;
    const auto delta = [&](tradetest::PaymentRole r) {
      return tradetest::Sum(journal, accounts_[r]) - tradetest::Sum(journalBefore, accounts_[r]);
    };
    EXPECT_EQ(delta(tradetest::kBank), sign * std::lround((c.applied + c.finance) * 100)) << c.name;
    EXPECT_EQ(delta(c.side == 0 ? tradetest::kSaleDiscounts : tradetest::kPurchaseDiscounts),
              sign * std::lround(c.discountBooked * 100))
        << c.name;
    EXPECT_EQ(delta(c.side == 0 ? tradetest::kSaleFinance : tradetest::kPurchaseFinance),
              -sign * std::lround(c.finance * 100))
        << c.name;
  }
}

TEST_F(PaymentApplication, AnEmptyNumberTakesTheNextChequeOrPaymentNumberAndAdvancesIt) {
  struct Case {
    const char* name;
    std::int32_t side;
    bool cheque;
  };
  const Case cases[] = {{"customer payment", 0, false}, {"bill paid by cheque", 1, true}, {"bill not a cheque", 1, false}};
  for (const Case& c : cases) {
    const std::int32_t card = NewCard(c.side);
    Document(c.side, card, 100, June(1));
    PaymentEntry e = Entry(c.side, card, June(2));
    e.cheque = c.cheque;
    PaymentEntry_SetApplied(&e, 0, 100);
    PaymentEntry_SetAmount(&e, 100, true);
    char cheque[16];
    NextFreeNumberText(accounts_[tradetest::kBank], cheque, sizeof cheque);
    const std::string expected = c.cheque ? std::string(cheque) : FormatNextDocumentNumber(4 - c.side);
    ASSERT_NE(Payments_Record(&e), 0) << c.name;
    EXPECT_EQ(e.number, expected) << c.name;
    char next[16];
    NextFreeNumberText(accounts_[tradetest::kBank], next, sizeof next);
    const std::string after = c.cheque ? std::string(next) : FormatNextDocumentNumber(4 - c.side);
    EXPECT_NE(after, expected) << c.name;
  }
}

TEST_F(PaymentApplication, ARefusedRecordingWritesNothingAndKeepsTheCounters) {
  struct Case {
    const char* name;
    std::function<void(PaymentApplication*, PaymentEntry*, std::int32_t doc)> spoil;
  };
  const Case cases[] = {
      {"out of balance", [](PaymentApplication*, PaymentEntry* e, std::int32_t) { e->outOfBalance = 5; }},
      {"zero amount",
       [](PaymentApplication*, PaymentEntry* e, std::int32_t) {
         PaymentEntry_SetApplied(e, 0, 0);
         PaymentEntry_SetAmount(e, 0, true);
       }},
      {"document gone",
       [](PaymentApplication*, PaymentEntry*, std::int32_t doc) {
         ASSERT_TRUE(BeginUpdate());
         DeleteRecord(kRecordTypeDocument, doc);
         EndUpdate();
       }},
      {"discount account unlinked",
       [](PaymentApplication*, PaymentEntry*, std::int32_t) {
         ASSERT_TRUE(BeginUpdate());
         SetCompanyLinkedAccount(10, 0);
         EndUpdate();
       }},
  };
  for (const Case& c : cases) {
    const std::int32_t card = NewCard(0);
    const std::int32_t doc = Document(0, card, 1000, June(1), 2, 10);
    PaymentEntry e = Entry(0, card, June(3));
    PaymentEntry_SetApplied(&e, 0, 980);
    PaymentEntry_SetAmount(&e, 980, true);
    c.spoil(this, &e, doc);
    const auto journal = Journal();
    const std::string next = FormatNextDocumentNumber(4);
    const std::string nextDiscount = FormatNextDocumentNumber(1);
    ProgramFailureFlag = 0;
    EXPECT_EQ(Payments_Record(&e), 0) << c.name;
    EXPECT_NE(ProgramFailureFlag, 0) << c.name;
    ProgramFailureFlag = 0;
    EXPECT_EQ(Journal(), journal) << c.name;
    EXPECT_EQ(FormatNextDocumentNumber(4), next) << c.name;
    EXPECT_EQ(FormatNextDocumentNumber(1), nextDiscount) << c.name;
    EXPECT_TRUE(e.number.empty()) << c.name;
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(10, accounts_[tradetest::kSaleDiscounts]);
    EndUpdate();
  }
}

TEST_F(PaymentApplication, ARecordedPaymentLoadsBackWithItsApplication) {
  const std::int32_t a = Document(0, customer_, 100, June(1));
  const std::int32_t b = Document(0, customer_, 200, June(2));
  PaymentEntry e = Entry(0, customer_, June(4));
  PaymentEntry_SetApplied(&e, 0, 100);
  PaymentEntry_SetApplied(&e, 1, 50);
  PaymentEntry_SetFinanceCharge(&e, 5);
  PaymentEntry_SetAmount(&e, 155, true);
  e.memo = "June payment";
  const std::int32_t first = Payments_Record(&e);
  ASSERT_NE(first, 0);
  EXPECT_EQ(JournalLine_GetCardId(first), customer_);

  PaymentEntry shown;
  ASSERT_TRUE(PaymentEntry_Load(&shown, first));
  EXPECT_EQ(shown.side, 0);
  EXPECT_EQ(shown.card, customer_);
  EXPECT_EQ(shown.account, accounts_[tradetest::kBank]);
  EXPECT_EQ(shown.number, e.number);
  EXPECT_EQ(shown.memo, "June payment");
  EXPECT_DOUBLE_EQ(shown.amount, 155);
  EXPECT_DOUBLE_EQ(shown.financeCharge, 5);
  EXPECT_EQ(shown.set.documents, (std::vector<std::int32_t>{a, b}));
  EXPECT_EQ(shown.set.applied, (std::vector<double>{100, 50}));
}

TEST_F(PaymentApplication, SyncingAfterADocumentLeftTheListReturnsItsAmount) {
  Document(0, customer_, 100, June(1));
  const std::int32_t b = Document(0, customer_, 200, June(2));
  PaymentEntry e = Entry(0, customer_, June(4));
  PaymentEntry_SetApplied(&e, 0, 60);
  PaymentEntry_SetApplied(&e, 1, 70);
  PaymentEntry_SetAmount(&e, 130, true);
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeDocument, b);
  EndUpdate();
  PaymentEntry_RefreshDocuments(&e);
  EXPECT_EQ(e.set.applied, (std::vector<double>{60}));
  EXPECT_DOUBLE_EQ(e.outOfBalance, 70);
}

TEST_F(PaymentApplication, AnExchangePairIsAddedReplacedAndRemoved) {
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  lines[0].debit = 100;
  PaymentLines_AddExchangeLines(2.5, &lines, 11, 12);
  ASSERT_EQ(LineCount(lines), 3);
  EXPECT_EQ(PaymentLines_FindExchangePair(lines), 1);
  EXPECT_DOUBLE_EQ(lines[1].debit, 2.5);
  EXPECT_DOUBLE_EQ(lines[2].credit, 2.5);
  PaymentLines_AddExchangeLines(-4, &lines, 11, 12);
  ASSERT_EQ(LineCount(lines), 3);
  EXPECT_DOUBLE_EQ(lines[1].credit, 4);
  EXPECT_DOUBLE_EQ(lines[2].debit, 4);
  PaymentLines_AddExchangeLines(0, &lines, 11, 12);
  EXPECT_EQ(LineCount(lines), 1);
  EXPECT_EQ(PaymentLines_FindExchangePair(lines), -1);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
}

TEST_F(PaymentApplication, AChangeRefusedAfterTheOldPaymentWasTakenOutLeavesItInTheBooks) {
  SetFlag(kPrefTransactionsChangeable, 1);
  SetFlag(750, 1);
  const std::int32_t doc = Document(1, vendor_, 300, June(1));
  std::string numbers[2] = {"500", "501"};
  std::int32_t payments[2] = {};
  for (int k = 0; k < 2; ++k) {
    PaymentEntry e = Entry(1, vendor_, June(2));
    e.number = numbers[k];
    PaymentEntry_SetApplied(&e, 0, 100);
    PaymentEntry_SetAmount(&e, 100, true);
    payments[k] = Payments_Record(&e);
    ASSERT_NE(payments[k], 0);
  }
  const auto journal = Journal();
  PaymentEntry shown;
  ASSERT_TRUE(PaymentEntry_Load(&shown, payments[1]));
  ASSERT_EQ(shown.mode, 2);
  shown.number = "500";  // taken by the first payment: refused once the old lines are out
  ProgramFailureFlag = 0;
  EXPECT_EQ(Payments_Record(&shown), 0);
  ProgramFailureFlag = 0;
  EXPECT_EQ(Journal(), journal);
  EXPECT_NE(GetTransactionFirstLine(payments[1]), 0);
  EXPECT_DOUBLE_EQ(Read(doc).balance, -100);
}

TEST_F(PaymentApplication, DeletingAPaymentSaysWhichDiscountsStayTaken) {
  SetFlag(kPrefTransactionsChangeable, 1);
  struct Case {
    const char* name;
    double percent;
    double applied;
    std::size_t alerts;
    double owedAfter;
  };
  const Case cases[] = {{"a discount taken", 2, 980, 1, 980}, {"no discount", 0, 1000, 0, 1000}};
  for (const Case& c : cases) {
    const std::int32_t card = NewCard(0);
    const std::int32_t doc = Document(0, card, 1000, June(1), c.percent, 10);
    PaymentEntry e = Entry(0, card, June(3));
    PaymentEntry_SetApplied(&e, 0, c.applied);
    PaymentEntry_SetAmount(&e, c.applied, true);
    const std::int32_t first = Payments_Record(&e);
    ASSERT_NE(first, 0) << c.name;
    PaymentEntry shown;
    ASSERT_TRUE(PaymentEntry_Load(&shown, first)) << c.name;
    shownAlerts.clear();
    ASSERT_TRUE(Payments_Delete(&shown)) << c.name;
    EXPECT_EQ(shownAlerts.size(), c.alerts) << c.name;
    // The discount transaction stays: the invoice owes its total less it.
    EXPECT_DOUBLE_EQ(Read(doc).balance, c.owedAfter) << c.name;
  }
}

// A deposit paid on an order belongs to the invoice the order becomes: the
// payment loads as no longer changeable, is neither erased nor reversed
// (20008/15 says why), and the books keep what the invoice owes. Figures
// in cents from random orders and deposits.
TEST_F(PaymentApplication, ADepositStaysWithTheInvoiceItsOrderBecame) {
  SetFlag(kPrefTransactionsChangeable, 1);
  std::mt19937 random(1179);
  long receivables = 0, bank = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const long total = 1000 + static_cast<long>(random() % 90000);
    const long deposit = 1 + static_cast<long>(random() % (total - 1));
    const std::int32_t card = NewCard(0);
    const std::int32_t order = Document(0, card, total / 100.0, June(1), 0, 0, true);
    PaymentEntry e = Entry(0, card, June(2));
    ASSERT_EQ(e.set.documents, std::vector<std::int32_t>{order});
    PaymentEntry_SetApplied(&e, 0, deposit / 100.0);
    PaymentEntry_SetAmount(&e, deposit / 100.0, true);
    const std::int32_t payment = Payments_Record(&e);
    ASSERT_NE(payment, 0);
    PaymentEntry shown;
    ASSERT_TRUE(PaymentEntry_Load(&shown, payment));
    EXPECT_EQ(shown.mode, 2) << "while the order is an order";

    SalePurchaseDocument d;
    ASSERT_TRUE(SalePurchase_LoadDocument(order, &d, nullptr));
    d.header.DocumentStage = kStageInvoice;
    d.header.Uninvoiced = 0;
    ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, order, 1, 5), kRecorded);
    receivables += total - deposit;
    bank += deposit;
    const auto books = Journal();
    EXPECT_EQ(tradetest::Sum(books, accounts_[tradetest::kReceivables]), receivables);
    EXPECT_EQ(tradetest::Sum(books, accounts_[tradetest::kSaleDeposits]), 0);

    ASSERT_TRUE(PaymentEntry_Load(&shown, payment));
    EXPECT_EQ(shown.mode, 3);
    shownAlerts.clear();
    EXPECT_FALSE(Payments_Delete(&shown));
    EXPECT_FALSE(Payments_BuildReversal(&shown));
    EXPECT_EQ(shownAlerts.size(), 1u) << "the reversal says why";
    ProgramFailureFlag = 0;
    PaymentEntry stale;
    ASSERT_TRUE(PaymentEntry_Load(&stale, payment));
    stale.mode = 2;  // shown as changeable before the order became an invoice
    EXPECT_FALSE(Payments_Delete(&stale));
    ProgramFailureFlag = 0;
    EXPECT_EQ(Journal(), books);
    EXPECT_EQ(std::lround(Read(order).balance * 100), total - deposit);
    EXPECT_EQ(tradetest::Sum(books, accounts_[tradetest::kBank]), bank);
  }
}

}  // namespace
