// The transaction journal's rows: per journal tab and date and ID range, a
// header row and the lines of each transaction with separators between
// them, and the ID texts as typed into the range.
#include <gtest/gtest.h>

#include "core/alerts.h"
#include "core/failure.h"
#include "ledger/transaction_journal_list.h"
#include "objects/restricted_kinds.h"
#include "transaction_fixture.h"

namespace ledgertest {
namespace {

class TransactionJournalRows : public TransactionTest {
 protected:
  void SetUp() override {
    TransactionTest::SetUp();
    RegisterTransactionJournalList();
    TransactionJournal = TransactionJournalState{};
    SetJournalFromDate(Day(2025, 3, 1), 0);
    SetJournalToDate(Day(2025, 3, 31), 0);
  }
  void TearDown() override {
    TransactionJournal = TransactionJournalState{};
    SetKindRestricted(22, false);
    TransactionTest::TearDown();
  }

  static std::vector<std::int32_t> Rows(std::int32_t tab) {
    TransactionJournal.currentTab = tab;
    BuildRecordList(kTransactionJournalList);
    const std::int32_t* block = RecordListBlock(kTransactionJournalList);
    return {block, block + RecordListCount(kTransactionJournalList)};
  }
};

TEST_F(TransactionJournalRows, TabsDatesAndIdRanges) {
  const std::int32_t g1 = Post({Day(2025, 3, 9), "00000002", 10});
  const std::int32_t g2 = Post({Day(2025, 3, 2), "00000001", 20});
  const std::int32_t spend = Post({Day(2025, 3, 4), "42", 30, "", 0, 0, 22, 3});
  Post({Day(2025, 4, 1), "00000003", 40});  // after the range
  EXPECT_EQ(Rows(0), (std::vector<std::int32_t>{-g2, g2, g2 + 1, 0, -g1, g1, g1 + 1}));
  EXPECT_EQ(Rows(3), (std::vector<std::int32_t>{-spend, spend, spend + 1}));
  EXPECT_TRUE(Rows(1).empty());
  EXPECT_EQ(Rows(6), (std::vector<std::int32_t>{-g1, g1, g1 + 1, 0, -g2, g2, g2 + 1, 0, -spend, spend, spend + 1}));
  TransactionJournal.currentTab = 0;
  EXPECT_TRUE(TransactionJournal_CommitIdText(23, " 2 "));
  EXPECT_STREQ(TransactionJournal.idFrom, "00000002");
  EXPECT_EQ(Rows(0), (std::vector<std::int32_t>{-g1, g1, g1 + 1}));
  SetKindRestricted(22, true);
  EXPECT_TRUE(Rows(3).empty());
  EXPECT_TRUE(JournalKindsBarred(3));
  EXPECT_TRUE(JournalKindsBarred(6));
  EXPECT_FALSE(JournalKindsBarred(0));
}

TEST_F(TransactionJournalRows, IdRangeTyping) {
  static int alerts;
  alerts = 0;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    ++alerts;
    return 1;
  });
  struct Case {
    std::int32_t tab;
    const char* from;
    const char* to;
    bool accepted;
    const char* storedFrom;
  } cases[] = {
      {0, "42", "", true, "00000042"}, {3, "42", "", true, "42"},   {0, "100", "99", false, "00000100"},
      {0, "A1", "A2", true, "A1"},     {0, "B", "A", false, "B"},  {4, "100", "99", false, "100"},
  };
  for (const Case& c : cases) {
    TransactionJournal.currentTab = c.tab;
    TransactionJournal.idFrom.Empty();
    TransactionJournal.idTo.Empty();
    ProgramFailureFlag = 0;
    bool accepted = TransactionJournal_CommitIdText(23, c.from);
    if (c.to[0] != 0) accepted = TransactionJournal_CommitIdText(24, c.to);
    EXPECT_EQ(accepted, c.accepted) << c.from << ".." << c.to;
    EXPECT_EQ(ProgramFailureFlag != 0, !c.accepted);
    EXPECT_STREQ(TransactionJournal.idFrom, c.storedFrom);
  }
  ProgramFailureFlag = 0;
  EXPECT_EQ(alerts, 3);
  SetAlertResponder(nullptr);
}

}  // namespace
}  // namespace ledgertest
