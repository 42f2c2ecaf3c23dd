// History cells and opening balances balanced against the historical
// balancing account, and the current-earnings entry, which never takes a
// user's own entry of the same day for its own.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <vector>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/record_navigation.h"
#include "ledger/account_history.h"
#include "ledger/category_object.h"
#include "ledger/chart_fixture.h"
#include "objects/job_accounts.h"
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

  static void StartBooks(int year, int month, int day) {
    ASSERT_TRUE(BeginUpdate());
    SetEarliestEntryDate(DayNumberOf(year, month, day));
    EndUpdate();
  }

  // The amount of a period slot in record sign; -1 the amount brought
  // forward from before last year.
  static double Slot(std::int32_t id, int slot) {
    return slot < 0 ? Field<double>(id, account::kOpeningBrought) : Field<double>(id, account::kLastYearPeriods + 8 * slot);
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

// Books started on 1 March: an opening balance sits in February, the
// period before the books start, and a January typed in history is offset
// there too, not in March, the first open period.
TEST_F(AccountHistory, CurrentYearCellOffsetsInThePeriodBeforeTheBooksStart) {
  StartBooks(2025, 3, 1);
  const std::int32_t income = Make(3, 4100, false);
  constexpr int kJanuary = 13, kFebruary = 14, kMarch = 15;
  ASSERT_EQ(Account_ChangeOpeningBalance(income, -1000), 1);
  EXPECT_DOUBLE_EQ(Slot(income, kFebruary), -1000);
  ASSERT_TRUE(Account_ChangeHistoryCell(income, kJanuary, 300));
  EXPECT_DOUBLE_EQ(Slot(income, kJanuary), -300);
  EXPECT_DOUBLE_EQ(Slot(income, kFebruary), -700);
  EXPECT_DOUBLE_EQ(Slot(income, kMarch), 0);
  EXPECT_DOUBLE_EQ(Slot(balancing_, kJanuary), 300);
  EXPECT_DOUBLE_EQ(Slot(balancing_, kFebruary), 1000 - 300);
  EXPECT_DOUBLE_EQ(Slot(balancing_, kMarch), 0);
  EXPECT_EQ(FindCurrentEarningsEntry(), 0);
}

// Where a last-year profit-and-loss cell is offset depends on when the
// books start: within the current year (its first day or later) it is
// brought forward and carried by the current-earnings entry, with the
// balancing account's and linked account 1's share in the period before
// the year (first day) or in the year's first period (later); started in
// an earlier year it is offset in the period before the books start.
TEST_F(AccountHistory, LastYearCellOffsetFollowsTheBooksStart) {
  constexpr int kBrought = -1;
  struct Case {
    int year, month, day;
    int offsetSlot;     // of the income account
    int balancingSlot;  // where the balancing account takes the other side
    bool entry;
    const char* what;
  };
  const Case cases[] = {
      {2025, 1, 1, kBrought, 11, true, "books start on the first day of the year"},
      {2025, 3, 1, kBrought, 13, true, "books start in March of the current year"},
      {2024, 10, 1, 8, 8, false, "books start in October of last year"},
  };
  constexpr int kLastYearMay = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartBooks(c.year, c.month, c.day);
    const std::int32_t income = Make(3, 4100 + 10 * c.month, false);
    ASSERT_TRUE(Account_ChangeHistoryCell(income, kLastYearMay, 250));
    EXPECT_DOUBLE_EQ(Slot(income, kLastYearMay), -250);
    EXPECT_DOUBLE_EQ(Slot(income, c.offsetSlot), 250);
    EXPECT_DOUBLE_EQ(Slot(balancing_, kLastYearMay), 250);
    EXPECT_DOUBLE_EQ(Slot(balancing_, c.balancingSlot), -250);
    EXPECT_EQ(FindCurrentEarningsEntry() != 0, c.entry);
    EXPECT_DOUBLE_EQ(Field<double>(earnings_, account::kCurrentYearPeriods), c.entry ? 250 : 0);
    // Back to nothing, for the next start.
    ASSERT_TRUE(Account_ChangeHistoryCell(income, kLastYearMay, 0));
    EXPECT_EQ(FindCurrentEarningsEntry(), 0);
  }
}

// Random cells typed on an income and an expense account, each start of
// the books, against a model of where every amount goes: the account's
// typed period and its offset, the balancing account's mirror, and the
// current-earnings entry's total.
TEST_F(AccountHistory, TypedCellsMatchAModelOfTheOffsets) {
  struct Start {
    int year, month;
    int booksSlot;  // the slot of the period holding the books start
    bool inCurrentYear;
  };
  const Start starts[] = {{2025, 1, 13, true}, {2025, 4, 16, true}, {2024, 7, 6, false}};
  std::mt19937 random(20251215);
  int number = 4000;
  for (const Start& start : starts) {
    SCOPED_TRACE(start.month);
    StartBooks(start.year, start.month, 1);
    const std::int32_t accounts[] = {Make(3, ++number, false), Make(5, ++number, false)};
    std::array<std::array<double, 27>, 2> model{};  // slot + 1; index 0 the amount brought forward
    std::array<double, 27> balancing{};
    std::array<std::array<double, 26>, 2> shown{};
    for (int s = 0; s < 27; ++s) balancing[s] = Slot(balancing_, s - 1);
    double brought = 0;
    for (int step = 0; step < 25; ++step) {
      const int which = static_cast<int>(random() % 2);
      // Cells before the period before the books start, without period 13.
      int slot = static_cast<int>(random() % (start.booksSlot - 1));
      if (slot == 12) slot = 11;
      const double typed = RoundToDecimals(2, static_cast<double>(random() % 200000) / 100 - 500);
      const double delta = RoundToDecimals(2, (which == 0 ? -1 : 1) * (typed - shown[which][slot]));
      shown[which][slot] = typed;
      const int offset = slot <= 12 && start.inCurrentYear ? -1 : start.booksSlot - 1;
      model[which][slot + 1] += delta;
      model[which][offset + 1] -= delta;
      balancing[slot + 1] -= delta;
      if (offset >= 0) {
        balancing[offset + 1] += delta;
      } else {
        balancing[(start.booksSlot == 13 ? 11 : 13) + 1] += delta;
        brought += delta;
      }
      ASSERT_TRUE(Account_ChangeHistoryCell(accounts[which], slot, typed));
    }
    for (int which = 0; which < 2; ++which) {
      for (int s = -1; s < 26; ++s) {
        EXPECT_NEAR(Slot(accounts[which], s), model[which][s + 1], 0.005) << "account " << which << " slot " << s;
      }
    }
    for (int s = -1; s < 26; ++s) EXPECT_NEAR(Slot(balancing_, s), balancing[s + 1], 0.005) << "balancing slot " << s;
    EXPECT_NEAR(Field<double>(earnings_, account::kCurrentYearPeriods), -brought, 0.005);
    // Every typed cell back to nothing leaves no entry behind.
    for (int which = 0; which < 2; ++which) {
      for (int s = 0; s < 26; ++s) {
        if (shown[which][s] != 0) {
          ASSERT_TRUE(Account_ChangeHistoryCell(accounts[which], s, 0));
        }
      }
    }
    EXPECT_EQ(FindCurrentEarningsEntry(), 0);
  }
}

// While categories are tracked the current-earnings entry's two lines
// carry the earnings account's categories: each category's amount from
// before this year, credited on the earnings line and debited on the
// other when positive, the other way round when negative.
TEST_F(AccountHistory, CurrentEarningsEntryCarriesTheEarningsCategories) {
  struct Share {
    const char* name;
    double earlier;   // years before last
    double lastYear;  // last year's March
    double total;
  };
  const Share shares[] = {{"North", 120, 30.5, 150.5}, {"South", -80, 0, -80}, {"West", 40, -40, 0}};
  std::vector<std::int32_t> categories;
  ASSERT_TRUE(BeginUpdate());
  SetCategoryTracking(true);
  for (const Share& share : shares) {
    CategoryObject cat;
    CategoryObject_Construct(cat, 0);
    ASSERT_TRUE(CategoryObject_CreateNamed(cat, share.name));
    categories.push_back(cat.categoryId);
    JobAccount_AddAmount(cat.categoryId, earnings_, 0, share.earlier);
    JobAccount_AddAmount(cat.categoryId, earnings_, 3, share.lastYear);
  }
  EndUpdate();
  const std::int32_t income = Make(3, 4100, false);
  ASSERT_TRUE(Account_ChangeHistoryCell(income, 4, 250));
  const std::int32_t first = FindCurrentEarningsEntry();
  ASSERT_NE(first, 0);
  std::uint8_t counterKey[8];
  const std::int16_t yearAndPeriod[2] = {1, 1};
  std::memcpy(counterKey, &counter_, 4);
  std::memcpy(counterKey + 4, yearAndPeriod, 4);
  const std::int32_t second = FindRecordId(kRecordTypeJournal, 5, counterKey, 8, kRelationEqual);
  ASSERT_NE(second, 0);
  for (const auto& [line, creditsPositive] : {std::pair{first, true}, std::pair{second, false}}) {
    std::uint8_t key[6];
    const std::int16_t kind = kKindCategoryAllocation;
    std::memcpy(key, &kind, 2);
    std::memcpy(key + 2, &line, 4);
    std::map<std::int32_t, double> held;  // by category, credits negative
    for (std::int32_t id = FindRecordId(kRecordTypeAllocation, allocation::kIndexLine, key, 6, kRelationEqual); id != 0;
         id = NextMatchingRecordId(kRecordTypeAllocation, allocation::kIndexLine, key, 6, kRelationEqual)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, id, allocation::kSize);
      const bool credit = (GetField<std::uint32_t>(r, allocation::kFlags) & allocation::kCredit) != 0;
      held[GetField<std::int32_t>(r, allocation::kTarget)] += (credit ? -1 : 1) * GetField<double>(r, allocation::kAmount);
      ReleaseRecord(kRecordTypeAllocation, id);
    }
    std::map<std::int32_t, double> expected;
    for (std::size_t i = 0; i < std::size(shares); ++i) {
      if (shares[i].total != 0) expected[categories[i]] = (creditsPositive ? -1 : 1) * shares[i].total;
    }
    EXPECT_EQ(held, expected) << (creditsPositive ? "the earnings line" : "linked account 1's line");
  }
}

}  // namespace
}  // namespace ledgertest
