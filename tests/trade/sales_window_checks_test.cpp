// The line and card checks before a sale or purchase is recorded from its
// window: locations, jobs, received quantities, holds and credit limits.
#include "trade/sales_window_checks.h"

#include <gtest/gtest.h>

#include "cards/card_services.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"

namespace {

// Exercises the checks that can stop a sale or purchase from being recorded. The fixture stores
// one item kept in stock and one that is not, and its helpers build lines in memory and cards as
// records. The line checks report the index of the first line at fault, or -1 when there is none,
// while the card checks read the balance, limit and hold flag from the stored card.
class SalesWindowChecks : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeItem, kKindItemRecord, &stocked_);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, stocked_, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    ReleaseRecord(kRecordTypeItem, stocked_);
    // The inventoried flag is left unset here, which is what exempts this item from needing a
    // location.
    NewRecord(kRecordTypeItem, kKindItemRecord, &service_);
    EndUpdate();
  }

  static SalePurchaseLine Line(std::int32_t item, double quantity) {
    SalePurchaseLine l;
    l.ItemId = item;
    l.Quantity = quantity;
    return l;
  }

  std::int32_t Card(std::int16_t kind, double balance, double limit, bool hold) const {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    PutField<std::int16_t>(r, card::kType, kind);
    // The balance compared with the limit sits in the second 8-byte slot after kBalanceBase.
    PutField<double>(r, card::kBalanceBase + 8, balance);
    PutField<double>(r, card::kCreditLimit, limit);
    PutField<std::uint32_t>(r, card::kFlags, hold ? kFlagCreditHold : 0);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  }

  std::int32_t stocked_ = 0, service_ = 0;
};

TEST_F(SalesWindowChecks, WithOneLocationStockedLinesTakeItAndWithSeveralTheFirstWithoutOneIsNamed) {
  std::vector<SalePurchaseLine> lines = {Line(service_, 1), Line(stocked_, 2), Line(stocked_, 3)};
  lines[2].LocationId = 7;
  // Copied before the first check, because that check writes locations into the lines it is given.
  std::vector<SalePurchaseLine> several = lines;
  EXPECT_EQ(Lines_FirstWithoutLocation(&lines, false), -1);
  EXPECT_EQ(lines[0].LocationId, 0) << "an item not kept in stock needs none";
  EXPECT_EQ(lines[1].LocationId, 1);
  EXPECT_EQ(lines[2].LocationId, 7);
  // With several locations nothing is filled in: the service line at index 0 is passed over and
  // the stocked line at index 1 is named.
  EXPECT_EQ(Lines_FirstWithoutLocation(&several, true), 1);
  EXPECT_EQ(several[1].LocationId, 0);
  EXPECT_TRUE(SalesWindow_NeedsLocations(true, kStageOrder, kLayoutItem));
  EXPECT_FALSE(SalesWindow_NeedsLocations(true, kStageQuote, kLayoutItem));
  EXPECT_FALSE(SalesWindow_NeedsLocations(false, kStageInvoice, kLayoutItem));
}

TEST_F(SalesWindowChecks, OnlyALineWithAnAccountOrItemAndAnAmountButNoJobIsNamed) {
  // Apart from the complete first line, each of these lacks a job; two are let through because
  // they also lack an account and item, or an amount.
  SalePurchaseLine withJob, noAccount, noAmount, missing;
  withJob.AccountId = noAmount.AccountId = missing.AccountId = 5;
  withJob.Amount = noAccount.Amount = missing.Amount = 10;
  withJob.JobId = 3;
  EXPECT_EQ(Lines_FirstWithoutJob({withJob, noAccount, noAmount}), -1);
  EXPECT_EQ(Lines_FirstWithoutJob({withJob, noAccount, noAmount, missing}), 3);
}

struct ReceiptCase {
  const char* what;
  std::int32_t stageAsLoaded, target;
  // Written without the purchase's sign; the test negates each value when it fills the line.
  double quantity, receivedNow, previously, previouslyAsLoaded, backorder;
  ReceiptFault fault;
};

TEST_F(SalesWindowChecks, ReceivedQuantitiesOfAPurchase) {
  // Receiving counts what came before plus what comes now: 2 + 4 = 6 is above the 5 ordered, 2 + 3
  // = 5 is not. For a bill made from an order, the received and backordered quantities together
  // must reach what was received as loaded: 2 + 1 = 3 falls short of 4, while 3 + 1 = 4 is enough.
  const ReceiptCase cases[] = {
      {"ordered 5, received 6", -1, kStageReceiveItems, 5, 4, 2, 0, 0, kReceivedAboveOrdered},
      {"ordered 5, received 5", -1, kStageReceiveItems, 5, 3, 2, 0, 0, kReceiptsFine},
      {"nothing ordered", -1, kStageReceiveItems, 0, 1, 0, 0, 0, kNothingOrdered},
      {"a bill receives less than its order", kStageOrder, kStageInvoice, 5, 0, 2, 4, 1, kReceivedBelowBefore},
      {"a bill receives what its order did", kStageOrder, kStageInvoice, 5, 0, 3, 4, 1, kReceiptsFine},
  };
  for (const ReceiptCase& c : cases) {
    SalePurchaseDocument d;
    d.header.IsPurchase = 1;
    // The first line has nothing received and must pass, so a fault has to be reported at index 1.
    d.lines = {Line(service_, -9), Line(stocked_, -c.quantity)};
    SalePurchaseLine& l = d.lines[1];
    l.ReceivedNow = -c.receivedNow;
    l.PreviouslyReceived = -c.previously;
    l.PreviouslyReceivedAsLoaded = -c.previouslyAsLoaded;
    l.BackorderQuantity = -c.backorder;
    // Starts at 0 so that the -1 expected without a fault must come from the check itself.
    std::int32_t line = 0;
    EXPECT_EQ(SalesWindow_CheckReceivedQuantities(d, c.stageAsLoaded, c.target, &line), c.fault) << c.what;
    EXPECT_EQ(line, c.fault == kReceiptsFine ? -1 : 1) << c.what;
  }
}

struct CreditCase {
  const char* what;
  std::int16_t kind;
  double balance, limit;
  double excess;
};

TEST_F(SalesWindowChecks, TheCreditExcessOfACardWithALimit) {
  // The excess is the balance less the limit, never below zero here. A limit of 0 means no limit,
  // so a balance of 5000 gives 0. A vendor's sign is turned first: 1500 - 1000 = 500.
  const CreditCase cases[] = {
      {"no limit is never checked", card::kCustomer, 5000, 0, 0},
      {"over by 200", card::kCustomer, 1200, 1000, 200},
      {"at the limit", card::kCustomer, 1000, 1000, 0},
      {"a vendor's balance is kept negated", card::kVendor, -1500, 1000, 500},
  };
  for (const CreditCase& c : cases) {
    EXPECT_DOUBLE_EQ(Card_CreditExcess(Card(c.kind, c.balance, c.limit, false)), c.excess) << c.what;
  }
  // The hold stands apart from the credit limit: this card has neither a balance nor a limit and
  // is still on hold.
  EXPECT_TRUE(Card_IsOnHold(Card(card::kCustomer, 0, 0, true)));
  EXPECT_FALSE(Card_IsOnHold(Card(card::kCustomer, 0, 0, false)));
}

}  // namespace
