// Historical sales and purchases: the total typed is the one line's amount
// with tax, kept with the side's sign; recorded, it moves the card's balance
// by the total and leaves the linked account as it was; the open documents
// against the linked account's opening balance choose the alert shown
// before the next one.
#include <gtest/gtest.h>

#include <random>

#include "core/rounding.h"
#include "item_documents_fixture.h"
#include "trade/historical_documents.h"
#include "trade/sale_purchase_recording.h"

namespace {

using tradetest::Cents;
using tradetest::ItemDocumentsTest;

class HistoricalDocumentsTest : public ItemDocumentsTest {
 protected:
  std::int32_t Record(std::int32_t side, double typed) const {
    SalePurchaseDocument d = HistoricalDocument_New(side, side == 1 ? vendor_ : customer_, 46000, 0);
    HistoricalDocument_SetTotal(&d, typed);
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }
  static double CardBalance(std::int32_t card) {
    return RoundToDecimals(2, Read<double>(kRecordTypeCard, card, card::kBalanceBase + 8));
  }
  void SetOpeningBalance(std::int32_t account, double balance) const {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
    PutField<double>(r, account::kBalance, balance);
    ReleaseRecord(kRecordTypeAccount, account);
    EndUpdate();
  }
};

struct TotalCase {
  const char* what;
  std::int32_t side;
  double typed;
  double stored;
};

TEST_F(HistoricalDocumentsTest, TheTotalTypedIsKeptWithTheSidesSignOnTheLinkedAccount) {
  const TotalCase cases[] = {
      {"a purchase of 1,000", 1, 1000, -1000},
      {"a sale of 1,000", 0, 1000, 1000},
      {"a purchase credit of 25.50", 1, -25.5, 25.5},
      {"a sale typed to three places", 0, 10.005, 10.01},
  };
  for (const TotalCase& c : cases) {
    SalePurchaseDocument d = HistoricalDocument_New(c.side, c.side == 1 ? vendor_ : customer_, 46000, 0);
    ASSERT_EQ(d.lines.size(), 1u) << c.what;
    EXPECT_EQ(d.lines[0].AccountId, accounts_[c.side == 1 ? kOwedByUs : kOwedToUs]) << c.what;
    EXPECT_EQ(d.header.SourceKind, 8 + c.side) << c.what;
    HistoricalDocument_SetTotal(&d, c.typed);
    EXPECT_DOUBLE_EQ(d.lines[0].AmountIncludingTax, c.stored) << c.what;
    EXPECT_DOUBLE_EQ(HistoricalDocument_ShownTotal(d), RoundToDecimals(2, c.typed)) << c.what << ": shown as typed";
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded) << c.what;
    SalePurchaseDocument stored;
    ASSERT_TRUE(SalePurchase_LoadDocument(id, &stored, nullptr)) << c.what;
    ASSERT_EQ(stored.lines.size(), 1u) << c.what;
    EXPECT_DOUBLE_EQ(stored.lines[0].AmountIncludingTax, c.stored) << c.what;
    EXPECT_DOUBLE_EQ(stored.header.BalanceDue, c.stored) << c.what;
  }
}

struct AlertCase {
  std::int32_t side;
  double difference;
  std::int16_t alert;
};

TEST_F(HistoricalDocumentsTest, OpenDocumentsAtOrPastTheLinkedAccountCallForTheirAlert) {
  const AlertCase cases[] = {
      {0, 0, 2100}, {1, 0, 2101}, {0, 0.01, 2102}, {1, 250, 2103}, {0, -0.01, 0}, {1, -5, 0},
  };
  for (const AlertCase& c : cases) {
    EXPECT_EQ(Historical_TotalsAlert(c.side, c.difference), c.alert) << c.side << " " << c.difference;
  }
  Record(0, 300);
  Record(0, 200);
  Record(1, 1000);
  SetOpeningBalance(accounts_[kOwedToUs], 500);
  HistoricalTotals sales = Historical_Totals(0, 0);
  EXPECT_DOUBLE_EQ(sales.documents, 500);
  EXPECT_DOUBLE_EQ(sales.difference, 0) << "the open sales account for the receivables";
  SetOpeningBalance(accounts_[kOwedByUs], 400);
  const HistoricalTotals purchases = Historical_Totals(1, 0);
  EXPECT_DOUBLE_EQ(purchases.documents, 1000) << "a purchase's total counts as a positive amount";
  EXPECT_EQ(Historical_TotalsAlert(1, purchases.difference), 2103) << "1,000 of bills past 400 of payables";
}

// A model of what recording historical documents does: each card's balance
// moves by the totals typed, and the linked accounts are left as they were.
TEST_F(HistoricalDocumentsTest, RandomHistoricalDocumentsMoveCardBalancesAndLeaveTheAccounts) {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> cents(-20000, 500000);
  double owedByCustomer = 0, owedToVendor = 0;
  const Cents before = Journal();
  for (int step = 0; step < 40; ++step) {
    const std::int32_t side = static_cast<std::int32_t>(random() % 2);
    const double typed = cents(random) / 100.0;
    Record(side, typed);
    double& owed = side == 1 ? owedToVendor : owedByCustomer;
    owed = RoundToDecimals(2, owed + typed);
    ASSERT_DOUBLE_EQ(CardBalance(customer_), owedByCustomer) << "step " << step;
    // A vendor's balance is kept with the purchases' sign.
    ASSERT_DOUBLE_EQ(CardBalance(vendor_), owedToVendor != 0 ? -owedToVendor : 0) << "step " << step;
    ASSERT_DOUBLE_EQ(Historical_Totals(side, 0).documents, side == 1 ? owedToVendor : owedByCustomer) << step;
    const Cents journal = Journal();
    for (const std::int32_t account : {accounts_[kOwedToUs], accounts_[kOwedByUs]}) {
      const long was = before.count(account) != 0 ? before.at(account) : 0;
      ASSERT_EQ(journal.count(account) != 0 ? journal.at(account) : 0, was) << "step " << step;
    }
  }
}

}  // namespace
