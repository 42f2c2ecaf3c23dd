// Settling a customer credit or vendor debit: applied to open documents it
// closes the credit and lowers them without moving money; refunded it
// moves the money through the bank; a recorded settlement loads back,
// records unchanged without writing, erases to the books as before and
// reverses to them.
#include "trade/credit_settlement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "data/company_file.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"
#include "objects/reversal.h"
#include "objects/sale_purchase_records.h"
#include "trade/payment_fixture.h"

namespace {

std::vector<std::int16_t> shown;
std::int16_t Answer(std::int16_t alertId) {
  shown.push_back(alertId);
  return 1;
}

class CreditSettlementTest : public tradetest::PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    SetAlertResponder(Answer);
    shown.clear();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    PaymentTest::TearDown();
  }
  // The balance in the user's sign: owed on a document, negative on a credit.
  static double Owed(std::int32_t side, std::int32_t document) { return NegateIf(side, Read(document).balance); }
  long Cents(tradetest::PaymentRole role, const std::map<std::int32_t, long>& journal) const {
    return tradetest::Sum(journal, accounts_[role]);
  }
};

TEST_F(CreditSettlementTest, ApplyingACreditClosesItAndLowersTheDocumentsWithoutMovingMoney) {
  struct Case {
    const char* name;
    std::int32_t side;
    bool automatic;
    double credit;
    std::vector<double> documents;
    std::vector<double> typed;  // amounts applied by hand (ignored when automatic)
    std::vector<double> left;   // owed on each document afterwards
  };
  const Case cases[] = {
      {"by hand over two invoices", 0, false, 50, {30, 40}, {30, 20}, {0, 20}},
      {"automatically over two invoices", 0, true, 50, {30, 40}, {}, {0, 20}},
      {"a debit against one bill", 1, false, 25, {100}, {25}, {75}},
      {"automatically against two bills", 1, true, 120, {100, 50}, {}, {0, 30}},
  };
  for (const Case& c : cases) {
    SetFlag(static_cast<std::int16_t>(742 + c.side), c.automatic ? 1 : 0);
    const std::int32_t card = NewCard(c.side);
    std::vector<std::int32_t> documents;
    for (const double amount : c.documents) documents.push_back(Document(c.side, card, amount, June(1)));
    const std::int32_t credit = Document(c.side, card, -c.credit, June(2));
    const auto before = Journal();
    const std::int32_t nextNumber = GetNextDocumentNumber(c.side + 1);

    CreditSettlement s;
    ASSERT_TRUE(CreditSettlement_LoadCredit(&s, c.side, credit, June(20))) << c.name;
    EXPECT_DOUBLE_EQ(s.creditAmount, c.credit) << c.name;
    ASSERT_EQ(PaymentSet_Count(s.set), static_cast<std::int32_t>(documents.size())) << c.name;
    for (std::size_t i = 0; i < c.typed.size(); ++i) CreditSettlement_SetApplied(&s, static_cast<std::int32_t>(i), c.typed[i]);
    EXPECT_DOUBLE_EQ(s.outOfBalance, 0) << c.name;
    const std::int32_t first = CreditSettlement_Record(&s);
    ASSERT_NE(first, 0) << c.name;

    EXPECT_DOUBLE_EQ(Owed(c.side, credit), 0) << c.name;
    EXPECT_EQ(Read(credit).status, kStatusClosed) << c.name;
    for (std::size_t i = 0; i < documents.size(); ++i) {
      EXPECT_DOUBLE_EQ(Owed(c.side, documents[i]), c.left[i]) << c.name << " document " << i;
    }
    EXPECT_EQ(Journal(), before) << c.name;
    EXPECT_EQ(GetNextDocumentNumber(c.side + 1), nextNumber + 1) << c.name;
  }
}

TEST_F(CreditSettlementTest, ACreditNotWhollySettledIsRefusedAndWritesNothing) {
  SetFlag(742, 0);
  const std::int32_t invoice = Document(0, customer_, 80, June(1));
  const std::int32_t credit = Document(0, customer_, -50, June(2));
  const std::size_t transactions = TransactionCount();
  const std::int32_t nextNumber = GetNextDocumentNumber(1);
  CreditSettlement s;
  ASSERT_TRUE(CreditSettlement_LoadCredit(&s, 0, credit, June(20)));
  CreditSettlement_SetApplied(&s, 0, 10);
  EXPECT_DOUBLE_EQ(s.outOfBalance, 40);
  ProgramFailureFlag = 0;
  EXPECT_EQ(CreditSettlement_Record(&s), 0);
  EXPECT_NE(ProgramFailureFlag, 0);
  ProgramFailureFlag = 0;
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(TransactionCount(), transactions);
  EXPECT_EQ(GetNextDocumentNumber(1), nextNumber);
  EXPECT_DOUBLE_EQ(Owed(0, invoice), 80);
  EXPECT_DOUBLE_EQ(Owed(0, credit), -50);
  // Over-applied is out of balance too.
  CreditSettlement_SetApplied(&s, 0, 60);
  EXPECT_EQ(CreditSettlement_Record(&s), 0);
  ProgramFailureFlag = 0;
  EXPECT_EQ(TransactionCount(), transactions);
}

TEST_F(CreditSettlementTest, ARefundMovesTheMoneyThroughTheChosenAccount) {
  struct Case {
    const char* name;
    std::int32_t side;
    std::int32_t depositChoice;
    double credit;
    tradetest::PaymentRole through;
    long throughCents;  // signed change of the account the money goes through
  };
  const Case cases[] = {
      {"a customer refund paid by check", 0, 1, 30, tradetest::kBank, -3000},
      {"a vendor refund deposited", 1, 1, 25, tradetest::kBank, 2500},
      {"a vendor refund grouped with undeposited funds", 1, 0, 25, tradetest::kUndeposited, 2500},
  };
  for (const Case& c : cases) {
    const std::int32_t card = NewCard(c.side);
    const std::int32_t credit = Document(c.side, card, -c.credit, June(2));
    const auto before = Journal();
    CreditSettlement s;
    ASSERT_TRUE(CreditSettlement_LoadCredit(&s, c.side, -credit, June(20))) << c.name;
    EXPECT_TRUE(s.refund) << c.name;
    EXPECT_DOUBLE_EQ(s.outOfBalance, 0) << c.name;
    s.depositChoice = c.depositChoice;
    const std::string proposed = CreditSettlement_NextNumber(s);
    const std::int32_t first = CreditSettlement_Record(&s);
    ASSERT_NE(first, 0) << c.name;
    const auto after = Journal();
    EXPECT_EQ(Cents(c.through, after) - Cents(c.through, before), c.throughCents) << c.name;
    const tradetest::PaymentRole trade = c.side == 0 ? tradetest::kReceivables : tradetest::kPayables;
    EXPECT_EQ(Cents(trade, after) - Cents(trade, before), -c.throughCents) << c.name;
    EXPECT_DOUBLE_EQ(Owed(c.side, credit), 0) << c.name;
    EXPECT_EQ(s.number, proposed) << c.name;
    if (c.side == 0) {
      // The check number is the bank account's, which moves on past it.
      char next[16];
      NextFreeNumberText(accounts_[tradetest::kBank], next, sizeof next);
      EXPECT_NE(std::string(next), proposed) << c.name;
    }
  }
}

// A refund check typed with a number the account used before is warned
// of and recorded with it.
TEST_F(CreditSettlementTest, ARefundCheckNumberUsedBeforeIsWarnedOfAndRecorded) {
  SetFlag(750, 1);
  CreditSettlement s;
  ASSERT_TRUE(CreditSettlement_LoadCredit(&s, 0, -Document(0, customer_, -30, June(2)), June(20)));
  ASSERT_NE(CreditSettlement_Record(&s), 0);
  const std::string used = s.number;
  const auto before = Journal();
  const std::int32_t credit = Document(0, customer_, -20, June(3));
  ASSERT_TRUE(CreditSettlement_LoadCredit(&s, 0, -credit, June(21)));
  s.number = used;
  shown.clear();
  EXPECT_NE(CreditSettlement_Record(&s), 0);
  EXPECT_EQ(shown.size(), 1u) << "one warning";
  EXPECT_EQ(s.number, used);
  EXPECT_EQ(Cents(tradetest::kBank, Journal()) - Cents(tradetest::kBank, before), -2000);
  EXPECT_DOUBLE_EQ(Owed(0, credit), 0);
}

TEST_F(CreditSettlementTest, ARecordedSettlementLoadsBackErasesAndReverses) {
  SetFlag(742, 1);
  const std::int32_t invoice = Document(0, customer_, 80, June(1));
  const std::int32_t credit = Document(0, customer_, -50, June(2));
  const std::int32_t nextNumber = GetNextDocumentNumber(1);
  CreditSettlement s;
  ASSERT_TRUE(CreditSettlement_LoadCredit(&s, 0, credit, June(20)));
  const std::int32_t first = CreditSettlement_Record(&s);
  ASSERT_NE(first, 0);
  EXPECT_DOUBLE_EQ(Owed(0, invoice), 30);

  // Loaded back it shows what was recorded; unchanged, recording writes nothing.
  SetFlag(kPrefTransactionsChangeable, 1);
  CreditSettlement loaded;
  ASSERT_TRUE(CreditSettlement_LoadRecorded(&loaded, first));
  EXPECT_EQ(loaded.mode, 2);
  EXPECT_FALSE(loaded.refund);
  EXPECT_EQ(loaded.card, customer_);
  EXPECT_EQ(loaded.credit, credit);
  EXPECT_DOUBLE_EQ(loaded.creditAmount, 50);
  ASSERT_EQ(PaymentSet_Count(loaded.set), 1);
  EXPECT_EQ(loaded.set.documents[0], invoice);
  EXPECT_DOUBLE_EQ(loaded.set.applied[0], 50);
  const std::size_t transactions = TransactionCount();
  EXPECT_EQ(CreditSettlement_Record(&loaded), first);
  EXPECT_EQ(TransactionCount(), transactions);

  // Erased, the books and the counter are as before.
  ASSERT_TRUE(CreditSettlement_Erase(&loaded));
  EXPECT_DOUBLE_EQ(Owed(0, invoice), 80);
  EXPECT_DOUBLE_EQ(Owed(0, credit), -50);
  EXPECT_EQ(Read(credit).status, kStatusCredit);
  EXPECT_EQ(GetNextDocumentNumber(1), nextNumber);

  // A refund that may no longer change is reversed instead.
  const auto before = Journal();
  ASSERT_TRUE(CreditSettlement_LoadCredit(&s, 0, -credit, June(21)));
  const std::int32_t refund = CreditSettlement_Record(&s);
  ASSERT_NE(refund, 0);
  EXPECT_DOUBLE_EQ(Owed(0, credit), 0);
  SetFlag(kPrefTransactionsChangeable, 0);
  CreditSettlement recorded;
  ASSERT_TRUE(CreditSettlement_LoadRecorded(&recorded, refund));
  EXPECT_EQ(recorded.mode, 3);
  EXPECT_TRUE(recorded.refund);
  EXPECT_EQ(recorded.chosenAccount, accounts_[tradetest::kBank]);
  EXPECT_FALSE(CreditSettlement_Erase(&recorded));
  ASSERT_TRUE(CreditSettlement_BuildReversal(&recorded));
  EXPECT_EQ(recorded.mode, 4);
  ASSERT_NE(CreditSettlement_Record(&recorded), 0);
  const auto after = Journal();
  EXPECT_EQ(Cents(tradetest::kBank, after), Cents(tradetest::kBank, before));
  EXPECT_EQ(Cents(tradetest::kReceivables, after), Cents(tradetest::kReceivables, before));
  EXPECT_DOUBLE_EQ(Owed(0, credit), -50);
  EXPECT_EQ(Read(credit).status, kStatusCredit);
}

// Random credits settled against random documents, checked in cents
// against what each document, the credit and the accounts must show, then
// undone by deletion or reversal back to the figures before.
TEST_F(CreditSettlementTest, RandomSettlementsMoveWhatTheModelSaysAndUndoRestoresTheBooks) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 40; ++round) {
    const std::int32_t side = static_cast<std::int32_t>(random() % 2);
    const bool refund = random() % 3 == 0;
    const bool changeable = random() % 2 == 0;
    SCOPED_TRACE(testing::Message() << "round " << round << " side " << side << (refund ? " refund" : " apply"));
    SetFlag(static_cast<std::int16_t>(742 + side), 0);
    SetFlag(kPrefTransactionsChangeable, 1);
    const std::int32_t card = NewCard(side);
    std::vector<long> owed(1 + random() % 4);
    std::vector<std::int32_t> documents;
    for (long& cents : owed) {
      cents = 100 + static_cast<long>(random() % 100000);
      documents.push_back(Document(side, card, cents / 100.0, June(1)));
    }
    long credit = 0;
    std::vector<long> applied(owed.size());
    for (std::size_t i = 0; i < owed.size(); ++i) {
      applied[i] = refund ? 0 : static_cast<long>(random() % (owed[i] + 1));
      credit += applied[i];
    }
    if (refund || credit == 0) credit = 100 + static_cast<long>(random() % 50000);
    const std::int32_t creditId = Document(side, card, -credit / 100.0, June(2));
    const auto before = Journal();

    CreditSettlement s;
    ASSERT_TRUE(CreditSettlement_LoadCredit(&s, side, refund ? -creditId : creditId, June(20)));
    if (!refund) {
      if (std::count(applied.begin(), applied.end(), 0L) == static_cast<long>(applied.size())) {
        applied[0] = std::min(credit, owed[0]);
      }
      long total = 0;
      for (const long a : applied) total += a;
      if (total != credit) continue;  // a credit larger than the documents stays for a refund
      for (std::size_t i = 0; i < applied.size(); ++i) {
        CreditSettlement_SetApplied(&s, static_cast<std::int32_t>(i), applied[i] / 100.0);
      }
    }
    // A vendor refund may be grouped with undeposited funds.
    const tradetest::PaymentRole through = s.depositChoice == 0 ? tradetest::kUndeposited : tradetest::kBank;
    const std::int32_t first = CreditSettlement_Record(&s);
    ASSERT_NE(first, 0);
    const auto after = Journal();
    const long sign = side == 0 ? 1 : -1;
    const tradetest::PaymentRole trade = side == 0 ? tradetest::kReceivables : tradetest::kPayables;
    EXPECT_EQ(Cents(through, after) - Cents(through, before), refund ? -sign * credit : 0);
    EXPECT_EQ(Cents(trade, after) - Cents(trade, before), refund ? sign * credit : 0);
    EXPECT_EQ(std::lround(Owed(side, creditId) * 100), 0);
    for (std::size_t i = 0; i < owed.size(); ++i) {
      EXPECT_EQ(std::lround(Owed(side, documents[i]) * 100), owed[i] - applied[i]) << "document " << i;
    }

    SetFlag(kPrefTransactionsChangeable, changeable ? 1 : 0);
    CreditSettlement recorded;
    ASSERT_TRUE(CreditSettlement_LoadRecorded(&recorded, first));
    if (changeable) {
      ASSERT_TRUE(CreditSettlement_Erase(&recorded));
    } else {
      ASSERT_TRUE(CreditSettlement_BuildReversal(&recorded));
      ASSERT_NE(CreditSettlement_Record(&recorded), 0);
    }
    const auto undone = Journal();
    EXPECT_EQ(Cents(through, undone), Cents(through, before));
    EXPECT_EQ(Cents(trade, undone), Cents(trade, before));
    EXPECT_EQ(std::lround(Owed(side, creditId) * 100), -credit);
    for (std::size_t i = 0; i < owed.size(); ++i) {
      EXPECT_EQ(std::lround(Owed(side, documents[i]) * 100), owed[i]) << "document " << i;
    }
  }
  // Every record and index row the run left behind agrees with its record.
  for (std::int16_t type = 1; type <= kRecordTypeCount; ++type) {
    EXPECT_EQ(VerifyRecordFile(type, false), 1) << "record type " << type;
  }
}

}  // namespace
