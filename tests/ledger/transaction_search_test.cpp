// Finding transactions: the row matchers, the criteria's ranges and sort
// orders over journal lines posted by the posting code, and the summary.
#include <gtest/gtest.h>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "inventory/adjustment_recording.h"
#include "ledger/transaction_row_matchers.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/restricted_kinds.h"
#include "transaction_fixture.h"

namespace ledgertest {
namespace {

class TransactionSearch : public TransactionTest {
 protected:
  void SetUp() override {
    TransactionTest::SetUp();
    RegisterTransactionSearch();
    FindCriteria.searchType = kFindAccount;
    FindCriteria.record = cash_;
    SetFindFromDate(Day(2025, 1, 1), 0);
    SetFindToDate(Day(2025, 12, 31), 0);
  }
};

TEST(TransactionRowMatchers, IdSortTextAndTextRange) {
  EXPECT_STREQ(FindIdSortText("12"), "00000012");
  EXPECT_STREQ(FindIdSortText("A12"), "A12");
  EXPECT_STREQ(FindIdSortText(""), "");
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    bool pad;
    bool in;
  } cases[] = {
      {"12", "9", "100", true, true},   {"12", "9", "100", false, false}, {"a2", "A1", "A3", false, true},
      {"B", "", "A", false, false},     {"B", "A", "", false, true},      {"100", "100", "100", true, true},
  };
  for (const Case& c : cases) EXPECT_EQ(TextInRange(c.text, c.from, c.to, c.pad), c.in) << c.text;
}

TEST_F(TransactionSearch, MatchersOnPostedLines) {
  const std::int32_t rent = Post({Day(2025, 3, 5), "1", 100, "Office RENT march"});
  const std::int32_t other = Post({Day(2025, 3, 6), "2", 150, "Supplies", 0});
  const std::int32_t rentCredit = rent + 1;
  EXPECT_TRUE(MatchJournalText(rent, "rent"));
  EXPECT_TRUE(MatchJournalText(rent, ""));
  EXPECT_FALSE(MatchJournalText(other, "rent"));
  EXPECT_FALSE(MatchJournalText(999999, "rent"));
  struct Range {
    double from;
    double to;
    bool in;
  } ranges[] = {{100, 0, true}, {0, 0, true}, {100, 200, true}, {50, 100, true}, {101, 0, false}, {0, 99.99, false}};
  for (const Range& r : ranges) EXPECT_EQ(MatchAmountRange(rent, r.from, r.to), r.in) << r.from << " " << r.to;
  // A credit of 150 passes 100 to 200: the side plays no part.
  EXPECT_TRUE(MatchAmountRange(other + 1, 100, 200));
  EXPECT_TRUE(MatchAmountRange(rentCredit, 100, 100));
  EXPECT_TRUE(MatchJournalCard(999999, 5));
  EXPECT_TRUE(MatchJournalCard(rent, 0));
  EXPECT_FALSE(MatchJournalCard(rent, 5));
  EXPECT_TRUE(MatchAllocationText(999999, "x"));
  EXPECT_TRUE(MatchAllocationAmount(999999, 1, 2));
}

TEST_F(TransactionSearch, AccountRangesAndSortOrders) {
  const std::int32_t a = Post({Day(2025, 3, 5), "100", 10});
  const std::int32_t b = Post({Day(2025, 2, 1), "12", 20});
  const std::int32_t c = Post({Day(2025, 4, 1), "9", 30, "Rent"});
  const std::int32_t d = Post({Day(2024, 12, 31), "5", 40});
  Post({Day(2025, 3, 1), "7", 50, "", 0, 0, 19, 3});  // another journal
  FindCriteria.journalFilter = 0;
  EXPECT_EQ(Results(), (std::vector<std::int32_t>{b, a, c}));  // by date; d is before the range
  FindCriteria.sortOrder = kFindSortById;
  EXPECT_EQ(Results(), (std::vector<std::int32_t>{c, b, a}));  // 00000009, 00000012, 00000100
  FindCriteria.idFrom = "9";
  FindCriteria.idTo = "12";
  EXPECT_EQ(Results(), (std::vector<std::int32_t>{c, b}));
  FindCriteria.idFrom = "12";
  FindCriteria.idTo = "9";  // inverted: no rows
  EXPECT_TRUE(Results().empty());
  FindCriteria.idFrom.Empty();
  FindCriteria.idTo.Empty();
  FindCriteria.memo = "rEnT";
  EXPECT_EQ(Results(), (std::vector<std::int32_t>{c}));
  FindCriteria.memo.Empty();
  FindCriteria.amountFrom = 15;
  FindCriteria.amountTo = 30;
  FindCriteria.sortOrder = kFindSortByDate;
  EXPECT_EQ(Results(), (std::vector<std::int32_t>{b, c}));
  FindCriteria.amountFrom = FindCriteria.amountTo = 0;
  FindCriteria.journalFilter = kAllJournals;
  EXPECT_EQ(Results().size(), 4u);
  SetFindFromDate(Day(2024, 12, 1), 0);
  SetFindToDate(Day(2025, 2, 28), 0);
  EXPECT_EQ(Results(), (std::vector<std::int32_t>{d, b}));
  SetFindToDate(Day(2024, 11, 30), 0);  // to before from: no rows
  EXPECT_TRUE(Results().empty());
}

TEST_F(TransactionSearch, AllAccountsCardsAndRestrictedKinds) {
  const std::int32_t a = Post({Day(2025, 3, 5), "1", 10, "", 0, 0, 22});
  const std::int32_t b = Post({Day(2025, 3, 6), "2", 20});
  InstallRecordListCases();
  RegisterTransactionSearch();
  FindCriteria.record = kFindAllRecords;
  EXPECT_EQ(Results(), (std::vector<std::int32_t>{a, a + 1, b, b + 1}));
  FindCriteria.record = cash_;
  SetKindRestricted(22, true);
  EXPECT_EQ(Results(), (std::vector<std::int32_t>{b}));
  SetKindRestricted(22, false);
  EXPECT_EQ(Results(), (std::vector<std::int32_t>{a, b}));
}

TEST_F(TransactionSearch, SummaryOfAnAccount) {
  Post({Day(2025, 1, 10), "1", 100});
  Post({Day(2025, 3, 2), "2", 40});
  Post({Day(2025, 3, 20), "3", 25});
  FindCriteria.record = sales_;  // credits
  SetFindFromDate(Day(2025, 3, 10), 0);
  SetFindToDate(Day(2025, 3, 31), 0);
  Results();
  ASSERT_TRUE(FindTransactions_SummaryAvailable());
  FindSummary s = FindTransactions_ComputeSummary();
  EXPECT_DOUBLE_EQ(s.opening, -140);
  EXPECT_DOUBLE_EQ(s.debits, 0);
  EXPECT_DOUBLE_EQ(s.credits, 25);
  EXPECT_DOUBLE_EQ(s.net, -25);
  EXPECT_DOUBLE_EQ(s.closing, -165);
  // Any text or amount criterion hides the balances; totals stay.
  FindCriteria.memo = "x";
  EXPECT_FALSE(FindTransactions_SummaryAvailable());
  FindCriteria.memo.Empty();
  Results();
  FindCriteria.amountTo = 1000;
  s = FindTransactions_ComputeSummary();
  EXPECT_DOUBLE_EQ(s.opening, 0);
  EXPECT_DOUBLE_EQ(s.credits, 25);
}

// An item's opening balance is its value as the from date begins; its
// lines are its inventory lines.
TEST_F(TransactionSearch, SummaryOfAnItem) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t asset = Make(0, 1300, false);
  const std::int32_t equity = Make(2, 3100, false);
  std::int32_t item = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &item);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  PutField<std::int16_t>(r, item::kInventoried, 1);
  PutField<std::int32_t>(r, item::kAssetAccount, asset);
  ReleaseRecord(kRecordTypeItem, item);
  EndUpdate();
  struct Stock {
    DayNumber date;
    double quantity, amount;
  };
  const Stock stocks[] = {{Day(2025, 1, 10), 4, 10}, {Day(2025, 3, 20), 2, 6}, {Day(2025, 3, 25), -1, -3}};
  for (const Stock& stock : stocks) {
    InventoryAdjustment a;
    a.date = stock.date;
    AdjustmentLine line;
    line.item = item;
    line.location = 0;
    line.quantity = stock.quantity;
    line.amount = stock.amount;
    line.unitCost = stock.amount / stock.quantity;
    line.account = equity;
    a.lines.push_back(line);
    AdjustInventory_Record(&a);
    ASSERT_EQ(ProgramFailureFlag, 0);
  }
  FindCriteria.searchType = kFindItem;
  FindCriteria.record = item;
  SetFindFromDate(Day(2025, 3, 10), 0);
  SetFindToDate(Day(2025, 3, 31), 0);
  EXPECT_EQ(Results().size(), 2u);
  ASSERT_TRUE(FindTransactions_SummaryAvailable());
  const FindSummary s = FindTransactions_ComputeSummary();
  EXPECT_DOUBLE_EQ(s.opening, 10);
  EXPECT_DOUBLE_EQ(s.debits, 6);
  EXPECT_DOUBLE_EQ(s.credits, 3);
  EXPECT_DOUBLE_EQ(s.closing, 13);
}

}  // namespace
}  // namespace ledgertest
