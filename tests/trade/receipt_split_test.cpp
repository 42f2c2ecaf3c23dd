// Splitting off the recorded receipts of a purchase order: a copy as
// recorded and its reversal, dated as asked, naming each other, taking
// nothing back from the order and leaving stock and the journal as they
// were; the reversal's memo names why.
#include "trade/receipt_split.h"

#include <gtest/gtest.h>

#include <string>

#include "core/string_lists.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_recording.h"

namespace {

struct SplitCase {
  std::int32_t reason;
  std::int16_t memoItem;  // of list 20203
};

class ReceiptSplit : public tradetest::ItemDocumentsTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ReceiptSplit, TheOrderAsRecordedAndItsReversalNameEachOther) {
  const SplitCase& c = GetParam();
  // 2 of 4 units received, 3 items each.
  SalePurchaseDocument order = NewDocument(true, kStageReceiveItems);
  SalePurchaseLine line;
  line.ItemId = items_[0];
  line.LocationId = 5;
  line.Quantity = -4;
  line.PreviouslyReceived = -2;
  line.Amount = -10;
  order.lines.push_back(line);
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&order, TransactionCurrency{}, &id), kRecorded);
  const tradetest::Cents before = Journal();
  const std::int32_t journalLines = GetRecordCount(kRecordTypeJournal);

  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(SalePurchase_SplitOffReceipts(1, id, c.reason, 46010), 0);
  EndUpdate();

  ASSERT_EQ(GetRecordCount(kRecordTypeDocument), 3);
  const std::int32_t copy = FirstRecordId(kRecordTypeDocument, 1) == id ? NextRecordId(kRecordTypeDocument, 1)
                                                                          : FirstRecordId(kRecordTypeDocument, 1);
  const std::int32_t reversal = Read<std::int32_t>(kRecordTypeDocument, copy, sale::kLinkedDocument);
  ASSERT_NE(reversal, 0);
  EXPECT_EQ(Read<std::int32_t>(kRecordTypeDocument, reversal, sale::kLinkedDocument), copy);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeDocument, copy, sale::kStatus), kStatusConversion);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeDocument, copy, sale::kReceiptCode), 6);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeDocument, reversal, sale::kReceiptCode), 7);
  EXPECT_EQ(Read<std::int32_t>(kRecordTypeDocument, copy, sale::kDate), 46000) << "the copy keeps the order's date";
  EXPECT_EQ(Read<std::int32_t>(kRecordTypeDocument, reversal, sale::kDate), 46010);
  EXPECT_EQ(GetRecordCount(kRecordTypeDocumentLine), 3) << "each document has a line of its own";

  SalePurchaseDocument stored;
  ASSERT_TRUE(SalePurchase_LoadDocument(reversal, &stored, nullptr));
  sys::CString memo;
  LoadListStringParams(memo, 20203, c.memoItem, order.header.DocumentNumber, "", "", "");
  EXPECT_EQ(stored.header.JournalMemoText, memo.c_str());
  EXPECT_DOUBLE_EQ(stored.lines[0].PreviouslyReceived, 2);

  EXPECT_GT(GetRecordCount(kRecordTypeJournal), journalLines) << "both post their receipts";
  EXPECT_EQ(Journal(), before) << "and they cancel";
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kOnHand), 6);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kOnOrderQuantity), 2);
}

INSTANTIATE_TEST_SUITE_P(Reasons, ReceiptSplit,
                         ::testing::Values(SplitCase{kSplitForTodoList, 10}, SplitCase{kSplitForChange, 11},
                                           SplitCase{kSplitForDeletion, 12}, SplitCase{7, 10}));

}  // namespace
