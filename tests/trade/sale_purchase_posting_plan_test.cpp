// The posting plan of a sale or purchase: receiving, conversion, the
// document's linked account and the header lines reserved.
#include "trade/sale_purchase_posting_plan.h"

#include <gtest/gtest.h>

namespace {

// Of the purchase rows, those with receipt codes 2, 4, 6 and 7 take linked account 14 and the
// others take 12. Receiving alone does not decide it: the row with code 0 at the receive-items
// stage is receiving and still takes 12.
TEST(PostingPlan, FollowsTheSideStageAndReceiptCode) {
  struct Case {
    const char* what;
    std::int32_t purchase, uninvoiced, stage, receiptCode, sourceKind;
    bool receiving, conversion, historical;
    std::int32_t linked;
  };
  const Case cases[] = {
      {"sale invoice", 0, 0, kStageInvoice, 0, 26, false, false, false, 6},
      {"sale with receipt code 3 still a sale", 0, 1, kStageReceiveItems, 3, 26, false, false, false, 6},
      {"purchase bill", 1, 0, kStageInvoice, 0, 27, false, false, false, 12},
      {"receive items, code not yet set", 1, 1, kStageReceiveItems, 0, 27, true, false, false, 12},
      {"purchase order", 1, 1, 1, 1, 27, false, false, false, 12},
      {"bill of received items, code 2", 1, 0, kStageInvoice, 2, 27, true, false, false, 14},
      {"code 4", 1, 0, kStageInvoice, 4, 27, true, false, false, 14},
      {"code 5 holds no receipts", 1, 0, kStageInvoice, 5, 27, false, false, false, 12},
      {"uninvoiced code 6 converts", 1, 1, kStageInvoice, 6, 27, true, true, false, 14},
      {"invoiced code 7 does not convert", 1, 0, kStageInvoice, 7, 27, true, false, false, 14},
      {"historical sale", 0, 0, kStageInvoice, 0, 8, false, false, true, 6},
      {"historical purchase", 1, 0, kStageInvoice, 0, 9, false, false, true, 12},
  };
  for (const Case& c : cases) {
    // A fresh header for each row keeps values from one case out of the next.
    SalePurchaseHeader h;
    h.IsPurchase = c.purchase;
    h.Uninvoiced = c.uninvoiced;
    h.DocumentStage = c.stage;
    h.ReceiptCode = static_cast<std::int16_t>(c.receiptCode);
    h.SourceKind = c.sourceKind;
    const PostingPlan plan = PostingPlan_Of(h);
    EXPECT_EQ(plan.receiving, c.receiving) << c.what;
    EXPECT_EQ(plan.conversion, c.conversion) << c.what;
    EXPECT_EQ(plan.historical, c.historical) << c.what;
    EXPECT_EQ(plan.documentLinkedAccount, c.linked) << c.what;
  }
}

// Without receiving, each type 1 account gets its own line: 1 + freight 1 + tax 1 + 2 accounts =
// 5. When receiving, the tax line and the type 1 accounts share a single line, so freight with 2
// accounts gives 1 + 1 + 1 = 3, and a tax line with 3 accounts gives 2.
TEST(PostingPlan, ReservesTheHeaderLines) {
  struct Case {
    bool receiving, freight, taxLine;
    std::int32_t type1Accounts, lines;
  };
  const Case cases[] = {
      {false, false, false, 0, 1}, {false, true, true, 0, 3},  {false, true, true, 2, 5},
      {false, false, false, 2, 3}, {true, true, false, 2, 3},  {true, false, true, 3, 2},
      {true, true, true, 0, 3},    {true, false, false, 0, 1},
  };
  for (const Case& c : cases) {
    // A failure prints the four inputs run together, so 1102 means receiving, freight, no tax line
    // and 2 accounts.
    EXPECT_EQ(ReservedHeaderLines(c.receiving, c.freight, c.taxLine, c.type1Accounts), c.lines)
        << c.receiving << c.freight << c.taxLine << c.type1Accounts;
  }
}

}  // namespace
