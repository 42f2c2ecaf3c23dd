// History cells and opening balances balanced against the historical
// balancing account, and the current-earnings entry, which never takes a
// user's own entry of the same day for its own.
#include <gtest/gtest.h>

#include "data/company_record.h"
#include "data/record_navigation.h"
#include "ledger/account_history.h"
#include "ledger/chart_fixture.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/transaction_lines.h"

namespace ledgertest {
namespace {

class AccountHistory : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    earnings_ = Make(2, 9000, false);
    counter_ = Make(2, 8000, false);
    balancing_ = Make(2, 9900, false);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(0, earnings_);
    SetCompanyLinkedAccount(1, counter_);
    SetCompanyLinkedAccount(2, balancing_);
    SetEarliestEntryDate(DayNumberOf(2025, 1, 1));
    EndUpdate();
  }

  static double Cell(std::int32_t id, std::int32_t slot) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    bool balanceSheet = GetField<std::int16_t>(r, account::kClassification) < 3;
    double value = Account_HistoryCellValue(r, balanceSheet, slot);
    ReleaseRecord(kRecordTypeAccount, id);
    return value;
  }

  static std::int32_t CountLines(std::int32_t account) {
    std::uint8_t key[4];
    std::memcpy(key, &account, 4);
    std::int32_t n = 0;
    for (std::int32_t id = FindRecordId(kRecordTypeJournal, 5, key, 4, kRelationEqual); id != 0;
         id = NextMatchingRecordId(kRecordTypeJournal, 5, key, 4, kRelationEqual)) {
      ++n;
    }
    return n;
  }

  std::int32_t earnings_ = 0;
  std::int32_t counter_ = 0;
  std::int32_t balancing_ = 0;
};

TEST_F(AccountHistory, BalanceSheetCellMovesTheDifferenceIntoTheNextPeriod) {
  std::int32_t asset = Make(0, 1100, false);
  ASSERT_TRUE(Account_ChangeHistoryCell(asset, 2, 100));
  EXPECT_DOUBLE_EQ(Cell(asset, 2), 100);
  EXPECT_DOUBLE_EQ(Field<double>(asset, account::kLastYearPeriods + 16), 100);
  EXPECT_DOUBLE_EQ(Field<double>(asset, account::kLastYearPeriods + 24), -100);
  for (std::int32_t slot = 3; slot < kHistorySlotCount; ++slot) EXPECT_DOUBLE_EQ(Cell(asset, slot), 0) << slot;
  EXPECT_DOUBLE_EQ(Field<double>(asset, account::kBalance), 0);
  EXPECT_DOUBLE_EQ(Field<double>(balancing_, account::kLastYearPeriods + 16), -100);
  EXPECT_DOUBLE_EQ(Field<double>(balancing_, account::kBalance), 0);
  EXPECT_DOUBLE_EQ(Field<double>(top_[0], account::kLastYearPeriods + 16), 100);
}

TEST_F(AccountHistory, IncomeCellOfLastYearPostsTheCurrentEarningsEntry) {
  std::int32_t income = Make(3, 1100, false);
  ASSERT_TRUE(Account_ChangeHistoryCell(income, 4, 250));
  EXPECT_DOUBLE_EQ(Field<double>(income, account::kOpeningBrought), 250);
  std::int32_t entry = FindCurrentEarningsEntry();
  ASSERT_NE(entry, 0);
  EXPECT_DOUBLE_EQ(Field<double>(earnings_, account::kCurrentYearPeriods), 250);
  ASSERT_TRUE(Account_ChangeHistoryCell(income, 4, 250));
  EXPECT_EQ(FindCurrentEarningsEntry(), entry) << "no change posts nothing";
  ASSERT_TRUE(Account_ChangeHistoryCell(income, 5, 50));
  EXPECT_DOUBLE_EQ(Field<double>(earnings_, account::kCurrentYearPeriods), 300);
  EXPECT_EQ(CountLines(earnings_), 1);
}

TEST_F(AccountHistory, CurrentEarningsEntryLeavesAUsersEntryOfThatDayAlone) {
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = DayNumberOf(2025, 1, 1);
  header->sourceKind = 19;
  header->secondKind = 19;
  header->memo = NewTextBlock("A user's entry");
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  lines[0].account = earnings_;
  lines[0].debit = 40;
  lines[1].account = counter_;
  lines[1].credit = 40;
  ASSERT_TRUE(BeginUpdate());
  ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
  EndUpdate();
  FreeTransaction(&header, &lines);
  PostCurrentEarningsEntry(100);
  PostCurrentEarningsEntry(150);
  EXPECT_EQ(CountLines(earnings_), 2) << "the user's line and the one entry";
  EXPECT_DOUBLE_EQ(Field<double>(earnings_, account::kBalance), 40 - 150);
  PostCurrentEarningsEntry(0);
  EXPECT_EQ(CountLines(earnings_), 1);
  EXPECT_DOUBLE_EQ(Field<double>(earnings_, account::kBalance), 40);
}

TEST_F(AccountHistory, OpeningBalanceRollsUpAndIsBalanced) {
  std::int32_t h1000 = Make(0, 1000, true);
  std::int32_t asset = Make(0, 1100, false);
  ASSERT_EQ(Account_ChangeOpeningBalance(asset, 500), 1);
  EXPECT_DOUBLE_EQ(Field<double>(asset, account::kOpeningBalance), 500);
  EXPECT_DOUBLE_EQ(Field<double>(h1000, account::kOpeningBalance), 500);
  EXPECT_DOUBLE_EQ(Field<double>(top_[0], account::kOpeningBalance), 500);
  EXPECT_DOUBLE_EQ(Field<double>(asset, account::kBalance), 500);
  EXPECT_DOUBLE_EQ(Field<double>(balancing_, account::kOpeningBalance), -500);
  EXPECT_DOUBLE_EQ(Field<double>(balancing_, account::kBalance), -500);
  std::int32_t income = Make(3, 1100, false);
  EXPECT_EQ(Account_ChangeOpeningBalance(income, 10), 0) << "profit and loss before the current year";
}

}  // namespace
}  // namespace ledgertest
