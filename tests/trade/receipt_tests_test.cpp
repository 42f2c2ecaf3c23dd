// The receipt test of a purchase's lines and the small line tests of
// recording, on documents built in memory with purchase signs (negated).
#include "trade/receipt_tests.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Received {
  double quantity, previously, now, backorder;
};

// Negates every figure, so a purchase of 6 is stored as -6. A case written with -6 ends up
// positive on the line, which is how a return within a purchase looks here.
SalePurchaseLine PurchaseLine(std::int32_t item, const Received& r) {
  SalePurchaseLine line;
  line.ItemId = item;
  line.Quantity = -r.quantity;
  line.PreviouslyReceived = -r.previously;
  line.ReceivedNow = -r.now;
  line.BackorderQuantity = -r.backorder;
  return line;
}

TEST(ReceiptTest, EachStageAnswersForTheFirstLineOutOfStep) {
  struct Case {
    const char* what;
    std::int32_t stage;
    Received second;  // the first line is always in step
    std::int32_t answer;
  };
  // On a bill the limit is quantity plus back order: 6 + 3 = 9 lets 9 pass and stops 10. On
  // receiving, now and before are added together: 5 + 3 = 8 is over 6, 3 + 3 is just in order, and
  // 3 - 5 = -2 falls below zero.
  const Case cases[] = {
      {"bill: received 10, quantity 6, back order 3", kStageInvoice, {6, 10, 0, 3}, kReceivedMoreThanBilled},
      {"bill: received 9, quantity 6, back order 3", kStageInvoice, {6, 9, 0, 3}, kReceiptsInOrder},
      {"bill: nothing received before", kStageInvoice, {6, 0, 0, 0}, kReceiptsInOrder},
      {"receiving: 5 now and 3 before of 6", kStageReceiveItems, {6, 3, 5, 0}, kReceivedMoreThanOrdered},
      {"receiving: 3 now and 3 before of 6", kStageReceiveItems, {6, 3, 3, 0}, kReceiptsInOrder},
      {"receiving: a negative total", kStageReceiveItems, {-6, 3, -5, 0}, kReceivedBelowZero},
      {"order: never tested", kStageOrder, {6, 10, 0, 0}, kReceiptsInOrder},
  };
  for (const Case& c : cases) {
    SalePurchaseHeader header;
    header.DocumentStage = c.stage;
    // The outer lines stay within their quantity at every stage, so only the middle one can change
    // the answer.
    const std::vector<SalePurchaseLine> lines = {PurchaseLine(11, {6, 2, 1, 0}), PurchaseLine(22, c.second),
                                                 PurchaseLine(33, {6, 0, 0, 0})};
    // Starts at a value no case expects, so the 0 wanted for an order shows that the test writes
    // the item even when it examines no line.
    std::int32_t item = -1;
    EXPECT_EQ(Purchase_ReceiptTest(1, header, lines, &item), c.answer) << c.what;
    // The scan stops at the faulty line, item 22. Without a fault it runs through to the last
    // line, item 33.
    const std::int32_t lastExamined = c.stage == kStageOrder ? 0 : c.answer != kReceiptsInOrder ? 22 : 33;
    EXPECT_EQ(item, lastExamined) << c.what;
  }
}

TEST(ReceiptTest, QuantityAboveWhatWasReceivedBefore) {
  struct Case {
    double receivedAsLoaded, quantity;
    bool above;
  };
  // Nothing received as loaded means no answer of "above", whatever the quantity. An excess of
  // 0.0004 is too small to count.
  const Case cases[] = {{4, 5, true}, {4, 4, false}, {4, 4.0004, false}, {0, 5, false}, {4, 3, false}};
  for (const Case& c : cases) {
    // The first line keeps its defaults, so the answer has to come from the second.
    std::vector<SalePurchaseLine> lines(2);
    lines[1].PreviouslyReceivedAsLoaded = c.receivedAsLoaded;
    lines[1].Quantity = c.quantity;
    EXPECT_EQ(AnyLineQuantityAboveReceived(lines), c.above) << c.receivedAsLoaded << " " << c.quantity;
  }
}

TEST(ReceiptTest, OnlyRecordIdsAndTheTaxInclusiveMarkLeaveALineEmpty) {
  std::vector<SalePurchaseLine> lines(2);
  lines[0].LineRecordId = 7;
  lines[1].HasTaxInclusiveValues = 1;
  EXPECT_FALSE(Lines_AnyNotEmpty(lines));
  // An empty list has no line that could be filled, so it counts as empty too.
  EXPECT_FALSE(Lines_AnyNotEmpty({}));
  lines[1].DescriptionText = "Delivery on Monday";
  EXPECT_TRUE(Lines_AnyNotEmpty(lines));
}

TEST(ReceiptTest, ReceivedBeforeAndFullyMatchedLines) {
  struct Case {
    const char* what;
    std::vector<Received> lines;
    bool receivedBefore, receivedCountingNow, allReceived;
  };
  // Without lines even "all received" is false, although no line contradicts it.
  const Case cases[] = {
      {"no lines", {}, false, false, false},
      {"below the third decimal", {{6, 0.0004, 0, 0}}, false, false, false},
      {"only received now", {{6, 0, 2, 0}}, false, true, false},
      {"one of two received in full", {{6, 6, 0, 0}, {4, 1, 0, 0}}, true, true, false},
      {"every line received in full", {{6, 6, 0, 0}, {4, 4, 0, 0}}, true, true, true},
  };
  for (const Case& c : cases) {
    std::vector<SalePurchaseLine> lines;
    for (const Received& r : c.lines) lines.push_back(PurchaseLine(5, r));
    // The flag decides whether units received now count: with 0 before and 2 now the answer turns
    // from false to true.
    EXPECT_EQ(AnyLinePreviouslyReceived(lines, false), c.receivedBefore) << c.what;
    EXPECT_EQ(AnyLinePreviouslyReceived(lines, true), c.receivedCountingNow) << c.what;
    EXPECT_EQ(AllLinesMatchQuantity(lines, false), c.allReceived) << c.what;
  }
}

TEST(ReceiptTest, FoldingAddsWhatArrivesNowOutsideABillAndCapsABillAtItsQuantity) {
  struct Case {
    const char* what;
    std::int32_t stage;
    Received line;
    double previously, now;  // after folding, with the purchase's sign removed
  };
  // Outside a bill the two figures are added and rounded: 0.1234 + 0.0005 = 0.1239 becomes 0.124.
  // A bill leaves the figure for now alone and cuts 10 received down to its quantity of 6, without
  // adding the back order of 3.
  const Case cases[] = {
      {"receiving: 5 now, nothing before", kStageReceiveItems, {8, 0, 5, 0}, 5, 0},
      {"receiving: 2 now after 3", kStageReceiveItems, {8, 3, 2, 0}, 5, 0},
      {"order: thousandths summed to 3 places", kStageOrder, {1, 0.1234, 0.0005, 0}, 0.124, 0},
      {"bill: received 10 of quantity 6", kStageInvoice, {6, 10, 0, 3}, 6, 0},
      {"bill: received 4 of quantity 6 stays", kStageInvoice, {6, 4, 0, 0}, 4, 0},
      {"bill: nothing now is added", kStageInvoice, {6, 0, 2, 0}, 0, 2},
      {"bill: a return received below zero stays", kStageInvoice, {-6, -2, 0, 0}, -2, 0},
  };
  for (const Case& c : cases) {
    std::vector<SalePurchaseLine> lines = {PurchaseLine(5, c.line)};
    Lines_FoldReceipts(1, c.stage, &lines);
    // Negating once more undoes the sign PurchaseLine gave; a resulting negative zero still
    // compares equal to 0.
    EXPECT_DOUBLE_EQ(-lines[0].PreviouslyReceived, c.previously) << c.what;
    EXPECT_DOUBLE_EQ(-lines[0].ReceivedNow, c.now) << c.what;
  }
}

}  // namespace
