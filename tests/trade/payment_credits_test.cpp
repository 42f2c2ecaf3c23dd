// A card's credits applied to its open documents: each credit settles the
// open documents in order until it is used up, both balances fall, the
// trade account nets to nothing, and a card without a trade account
// settles nothing.
#include "trade/payment_credits.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "trade/payment_fixture.h"

namespace {

// File-scope, so it keeps growing across cases and tests until it is cleared.
std::vector<std::int16_t> shown;
// Stands in for the user: notes each alert's id and answers 1, so the tests can count alerts
// afterwards.
std::int16_t Answer(std::int16_t alertId) {
  shown.push_back(alertId);
  return 1;
}

class PaymentCredits : public tradetest::PaymentTest {
 protected:
  // The base fixture is set up first; today is then pinned to June 20, later than the documents
  // booked on June 1 and 2.
  void SetUp() override {
    PaymentTest::SetUp();
    SetAlertResponder(Answer);
    savedToday_ = TodayDayNumber;
    TodayDayNumber = June(20);
  }
  // Restores the global date and responder before the base teardown, otherwise they would leak
  // into later tests.
  void TearDown() override {
    TodayDayNumber = savedToday_;
    SetAlertResponder(nullptr);
    PaymentTest::TearDown();
  }
  // The balance in the user's sign.
  static double Owed(std::int32_t side, std::int32_t document) { return NegateIf(side, Read(document).balance); }
  DayNumber savedToday_ = 0;
};

TEST_F(PaymentCredits, EachCreditSettlesTheOpenDocumentsInOrderUntilUsedUp) {
  struct Case {
    const char* name;
    std::int32_t side;
    std::vector<double> credits;    // in the user's sign
    std::vector<double> documents;  // open documents
    // Counts credit and document pairs, not credits: one credit spread over two invoices makes 2.
    std::int32_t settlements;
    std::vector<double> creditsLeft;
    std::vector<double> documentsLeft;
  };
  // First case: 50 pays the 30 in full, the remaining 20 goes to the 40 and leaves 20 owed.
  const Case cases[] = {
      {"one credit over two invoices", 0, {50}, {30, 40}, 2, {0}, {0, 20}},
      {"a credit larger than the invoice", 0, {100}, {40}, 1, {60}, {0}},
      {"two debits over one bill", 1, {25, 30}, {100}, 2, {0, 0}, {45}},
      {"no credit", 1, {}, {100}, 0, {}, {100}},
  };
  for (const Case& c : cases) {
    const std::int32_t card = NewCard(c.side);
    std::vector<std::int32_t> credits, documents;
    for (const double amount : c.documents) documents.push_back(Document(c.side, card, amount, June(1)));
    // The negated amount is what makes the document a credit.
    for (const double amount : c.credits) credits.push_back(Document(c.side, card, -amount, June(2)));
    EXPECT_DOUBLE_EQ(Card_CreditTotal(c.side, card), [&] {
      double sum = 0;
      for (const double amount : c.credits) sum += amount;
      return sum;
    }()) << c.name;
    // Taken after booking, so the later comparison covers the settlement alone.
    const auto before = Journal();
    shown.clear();
    EXPECT_EQ(Payments_ApplyCardCredits(c.side, card), c.settlements) << c.name;
    // One alert is expected per call, even with no credit to apply.
    EXPECT_EQ(shown.size(), 1u) << c.name;
    for (std::size_t i = 0; i < credits.size(); ++i) {
      // Owed is negative for a credit, hence the minus: 100 less 40 leaves 60.
      EXPECT_DOUBLE_EQ(-Owed(c.side, credits[i]), c.creditsLeft[i]) << c.name << " credit " << i;
      // A used-up credit closes; one with something left keeps its credit status.
      EXPECT_EQ(Read(credits[i]).status, c.creditsLeft[i] == 0 ? kStatusClosed : kStatusCredit) << c.name;
    }
    for (std::size_t i = 0; i < documents.size(); ++i) {
      EXPECT_DOUBLE_EQ(Owed(c.side, documents[i]), c.documentsLeft[i]) << c.name << " document " << i;
    }
    // A settlement moves nothing between accounts.
    EXPECT_EQ(Journal(), before) << c.name;
  }
}

TEST_F(PaymentCredits, WithoutATradeAccountNothingIsSettled) {
  const std::int32_t card = NewCard(0);
  const std::int32_t invoice = Document(0, card, 80, June(1));
  const std::int32_t credit = Document(0, card, -30, June(2));
  ASSERT_TRUE(BeginUpdate());
  // The account is unlinked only after both documents are booked, so just the settlement runs
  // without it.
  SetCompanyLinkedAccount(6, 0);
  EndUpdate();
  const std::size_t transactions = TransactionCount();
  ProgramFailureFlag = 0;
  EXPECT_EQ(Payments_ApplyCardCredits(0, card), 0);
  // Cleared again so that a failure raised by the call cannot carry into the checks below.
  ProgramFailureFlag = 0;
  EXPECT_EQ(TransactionCount(), transactions);
  EXPECT_DOUBLE_EQ(Owed(0, invoice), 80);
  EXPECT_DOUBLE_EQ(Owed(0, credit), -30);
}

}  // namespace
