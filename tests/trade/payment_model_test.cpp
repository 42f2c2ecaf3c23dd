// Random payments against a model of payment application written for this
// test: open invoices and bills with early-payment terms, payments dated
// inside or after the discount days, applied automatically or by hand with
// a finance charge, then deleted or reversed; the file verifies clean after.
// The model works in cents and shares no code with the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "core/failure.h"
#include "data/company_file.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "trade/payment_fixture.h"
#include "trade/payment_recording.h"

namespace {

using tradetest::PaymentTest;

struct ModelDocument {
  long total = 0;  // cents, in the user's sign
  int percent = 0;
  int days = 0;
  int day = 1;  // of June
  std::int32_t id = 0;
};

// The discount the terms give on the payment day, in cents (user's sign).
long ModelDiscount(const ModelDocument& d, int paidOn) {
  if (d.percent == 0 && d.days == 0) return 0;
  if (paidOn > d.day + d.days) return 0;
  // Half a cent rounds away from zero.
  return (d.total * d.percent + 50) / 100;
}

struct ModelPayment {
  std::vector<long> applied;
  std::vector<long> discountTaken;
  long finance = 0;
  long amount = 0;
};

// Applies the amount in order, each document up to what it owes after its
// discount; the rest stays unapplied.
ModelPayment ModelAutoApply(const std::vector<ModelDocument>& docs, int paidOn, long amount) {
  ModelPayment p;
  p.amount = amount;
  long rest = amount;
  for (const ModelDocument& d : docs) {
    const long due = d.total - ModelDiscount(d, paidOn);
    const long take = std::max(0L, std::min(rest, due));
    p.applied.push_back(take);
    rest -= take;
  }
  return p;
}

void ModelTakeDiscounts(const std::vector<ModelDocument>& docs, int paidOn, ModelPayment* p) {
  p->discountTaken.clear();
  for (std::size_t i = 0; i < docs.size(); ++i) {
    const long discount = ModelDiscount(docs[i], paidOn);
    const bool inFull = p->applied[i] != 0 && p->applied[i] + discount >= docs[i].total;
    p->discountTaken.push_back(discount != 0 && inFull ? discount : 0);
  }
}

class PaymentModel : public PaymentTest {
 protected:
  long Cents(tradetest::PaymentRole r, const std::map<std::int32_t, long>& journal) const {
    return tradetest::Sum(journal, accounts_[r]);
  }
};

TEST_F(PaymentModel, RandomPaymentsPostWhatTheModelExpectsAndUndoingRestoresTheBooks) {
  std::mt19937 random(20251215);
  const int percents[] = {0, 1, 2, 5};
  const int dayChoices[] = {0, 5, 10};
  for (int round = 0; round < 24; ++round) {
    const std::int32_t side = round % 2;
    const bool automatic = round % 4 < 2;
    SCOPED_TRACE(testing::Message() << "round " << round << " side " << side << (automatic ? " auto" : " manual"));
    SetFlag(static_cast<std::int16_t>(742 + side), automatic ? 1 : 0);
    const std::int32_t card = NewCard(side);
    std::vector<ModelDocument> docs(1 + random() % 4);
    for (std::size_t k = 0; k < docs.size(); ++k) {
      ModelDocument& d = docs[k];
      d.total = 1000 + static_cast<long>(random() % 200000);
      d.percent = percents[random() % 4];
      d.days = dayChoices[random() % 3];
      d.day = 1 + static_cast<int>(k);
      d.id = Document(side, card, d.total / 100.0, June(d.day), d.percent, static_cast<std::int16_t>(d.days));
    }
    const int paidOn = 2 + static_cast<int>(random() % 20);
    long owedAfterDiscounts = 0;
    for (const ModelDocument& d : docs) owedAfterDiscounts += d.total - ModelDiscount(d, paidOn);

    ModelPayment expected;
    PaymentEntry e;
    PaymentEntry_New(&e, side, accounts_[tradetest::kBank], June(paidOn));
    PaymentEntry_SetCard(&e, card);
    ASSERT_EQ(PaymentSet_Count(e.set), static_cast<std::int32_t>(docs.size()));
    if (automatic) {
      const long amount = random() % 3 == 0 ? owedAfterDiscounts : 1 + static_cast<long>(random() % owedAfterDiscounts);
      expected = ModelAutoApply(docs, paidOn, amount);
      PaymentEntry_SetAmount(&e, amount / 100.0, true);
    } else {
      expected.finance = random() % 2 == 0 ? 0 : 100 + static_cast<long>(random() % 2000);
      for (std::size_t i = 0; i < docs.size(); ++i) {
        const long due = docs[i].total - ModelDiscount(docs[i], paidOn);
        const long applied = random() % 2 == 0 ? due : static_cast<long>(random() % (due + 1));
        expected.applied.push_back(applied);
        expected.amount += applied;
        PaymentEntry_SetApplied(&e, static_cast<std::int32_t>(i), applied / 100.0);
      }
      expected.amount += expected.finance;
      PaymentEntry_SetFinanceCharge(&e, expected.finance / 100.0);
      PaymentEntry_SetAmount(&e, expected.amount / 100.0, true);
    }
    ModelTakeDiscounts(docs, paidOn, &expected);
    if (expected.amount == 0) continue;
    for (std::size_t i = 0; i < docs.size(); ++i) {
      EXPECT_EQ(std::lround(e.set.applied[i] * 100), expected.applied[i]) << "document " << i;
    }
    long applied = 0;
    for (const long a : expected.applied) applied += a;
    // The amount is the applied total, the finance charge and the rest.
    EXPECT_EQ(std::lround(e.amount * 100), applied + expected.finance + std::lround(e.outOfBalance * 100));
    if (e.outOfBalance != 0) {
      // A rest left over is refused; the model pays exactly what is applied.
      PaymentEntry_SetAmount(&e, (applied + expected.finance) / 100.0, true);
      if (automatic) PaymentSet_AutoApply(side, &e.outOfBalance, &e.financeCharge, &e.set, true);
      expected.amount = applied + expected.finance;
    }
    const auto before = Journal();
    ProgramFailureFlag = 0;
    const std::int32_t first = Payments_Record(&e);
    ASSERT_NE(first, 0);
    const auto after = Journal();
    const long sign = side == 0 ? 1 : -1;
    long discounts = 0;
    for (const long d : expected.discountTaken) discounts += d;
    const auto delta = [&](tradetest::PaymentRole r) { return Cents(r, after) - Cents(r, before); };
    EXPECT_EQ(delta(tradetest::kBank), sign * expected.amount);
    EXPECT_EQ(delta(side == 0 ? tradetest::kReceivables : tradetest::kPayables), -sign * (applied + discounts));
    EXPECT_EQ(delta(side == 0 ? tradetest::kSaleDiscounts : tradetest::kPurchaseDiscounts), sign * discounts);
    EXPECT_EQ(delta(side == 0 ? tradetest::kSaleFinance : tradetest::kPurchaseFinance), -sign * expected.finance);
    long journalTotal = 0;
    for (const auto& [account, cents] : after) journalTotal += cents;
    EXPECT_EQ(journalTotal, 0);
    for (std::size_t i = 0; i < docs.size(); ++i) {
      const PaymentDocument d = Read(docs[i].id);
      const long owed = docs[i].total - expected.applied[i] - expected.discountTaken[i];
      EXPECT_EQ(std::lround((side == 0 ? d.balance : -d.balance) * 100), owed) << "document " << i;
      EXPECT_EQ(d.status, owed > 0 ? kStatusOpen : owed == 0 ? kStatusClosed : kStatusCredit) << "document " << i;
    }

    // Undo: delete a changeable payment, reverse an unchangeable one. The
    // discount and finance-charge transactions stay.
    const bool changeable = round % 3 != 0;
    SetFlag(kPrefTransactionsChangeable, changeable ? 1 : 0);
    PaymentEntry shown;
    ASSERT_TRUE(PaymentEntry_Load(&shown, first));
    ASSERT_EQ(shown.mode, changeable ? 2 : 3);
    if (changeable) {
      ASSERT_TRUE(Payments_Delete(&shown));
    } else {
      ASSERT_TRUE(Payments_BuildReversal(&shown));
      ASSERT_NE(Payments_Record(&shown), 0);
    }
    const auto undone = Journal();
    const auto undoneDelta = [&](tradetest::PaymentRole r) { return Cents(r, undone) - Cents(r, before); };
    EXPECT_EQ(undoneDelta(tradetest::kBank), 0);
    EXPECT_EQ(undoneDelta(side == 0 ? tradetest::kReceivables : tradetest::kPayables),
              sign * (expected.finance - discounts));
    for (std::size_t i = 0; i < docs.size(); ++i) {
      const PaymentDocument d = Read(docs[i].id);
      EXPECT_EQ(std::lround((side == 0 ? d.balance : -d.balance) * 100), docs[i].total - expected.discountTaken[i])
          << "document " << i;
    }
  }
  // Every record and index row the run left behind agrees with its record.
  for (std::int16_t type = 1; type <= kRecordTypeCount; ++type) {
    EXPECT_EQ(VerifyRecordFile(type, false), 1) << "record type " << type;
  }
}

}  // namespace
