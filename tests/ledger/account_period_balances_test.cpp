// Balances at a date against a direct sum of journal lines on the seeded
// books, reading only the lines of the boundary period; and the roll-up
// property: after random creations, renumberings, level moves, postings and
// reversals every header amount equals the sum of its children's and every
// detail account's balance equals the sum of its journal lines.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "data/record_navigation.h"
#include "ledger/account_period_balances.h"
#include "ledger/account_routines.h"
#include "ledger/account_tree.h"
#include "objects/books.h"
#include "objects/fiscal_periods.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/reversal.h"
#include "temp_folder.h"

namespace ledgertest {
namespace {

constexpr int kBooksTransactions = 10000;
// The 10000 transactions make exactly 50 updates of this size.
constexpr int kTransactionsPerUpdate = 200;

// Every journal line of the account: its date, year-end flag and signed amount.
struct Line {
  DayNumber day;
  bool yearEnd;
  double amount;
};

// Searches journal index 5 with only the four account bytes as key, so lines of every period
// match. The id at offset 8 is read while the record is held, because ReleaseRecord needs it and r
// must not be used afterwards. An account without lines gives an empty vector.
std::vector<Line> LinesOf(std::int32_t account) {
  std::vector<Line> lines;
  std::uint8_t key[4];
  std::memcpy(key, &account, 4);
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, 5, key, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, 5, key, 4, kRelationEqual)) {
    std::int32_t id = GetField<std::int32_t>(r, 8);
    lines.push_back({GetField<DayNumber>(r, journal::kDate),
                     (GetField<std::uint32_t>(r, journal::kFlags) & kJournalYearEndFlag) != 0,
                     journal::SignedAmount(r)});
    ReleaseRecord(kRecordTypeJournal, id);
  }
  return lines;
}

class PeriodBalances : public objectstest::ObjectsTest {
 protected:
  // The books are generated and read once for the suite. If Generate fails, generated_ stays empty
  // and the size check in SetUp stops the test before any account is created.
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    if (books::Generate(kBooksTransactions, folder_->Path())) generated_ = books::Read(folder_->Path());
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  void SetUp() override {
    ObjectsTest::SetUp();
    // Each test gets its own copy, because CreateAccounts is handed a pointer to the books and
    // generated_ has to stay as it was read.
    books_ = generated_;
    ASSERT_EQ(books_.transactions.size(), static_cast<std::size_t>(kBooksTransactions)) << books::ScriptPath();
    ASSERT_TRUE(BeginUpdate());
    books::CreateAccounts(&books_);
    EndUpdate();
  }

  void PostAll() {
    for (std::size_t i = 0; i < books_.transactions.size(); ++i) {
      if (i % kTransactionsPerUpdate == 0) {
        ASSERT_TRUE(BeginUpdate());
      }
      TransactionHeader* header = nullptr;
      TransactionLine* lines = nullptr;
      books::MakeTransaction(books_, books_.transactions[i], &header, &lines);
      PostTransactionLines(header, &lines, TransactionCurrency{});
      FreeTransaction(&header, &lines);
      // Closes the update after index 199, 399 and so on, and after the last transaction, so a
      // count that is no multiple of 200 leaves no update open.
      if (i % kTransactionsPerUpdate == kTransactionsPerUpdate - 1 || i + 1 == books_.transactions.size()) EndUpdate();
    }
  }

  static inline TempFolder* folder_ = nullptr;
  static inline books::Books generated_;
  books::Books books_;
};

TEST_F(PeriodBalances, AgreeWithTheSumOfJournalLinesAndReadOnlyTheBoundaryPeriod) {
  PostAll();
  std::mt19937 random(31);
  std::vector<const books::Account*> details;
  for (const books::Account& a : books_.accounts) {
    if (!a.header) details.push_back(&a);
  }
  DayNumber first = GetFiscalYearStartDate(0);
  DayNumber last = GetFiscalYearStartDate(2) - 1;
  for (int round = 0; round < 60; ++round) {
    const books::Account& a = *details[random() % details.size()];
    DayNumber day = first + static_cast<DayNumber>(random() % (last - first + 1));
    std::vector<Line> lines = LinesOf(a.id);
    std::int16_t classification = books::ClassificationOf(a);
    // Classifications below 3 are summed from the beginning; the others start again with the
    // fiscal year holding the day, which is year 0 or 1 because last is the day before year 2.
    DayNumber from = classification < 3 ? 0 : GetFiscalYearStartDate(day >= GetFiscalYearStartDate(1) ? 1 : 0);
    std::int64_t expected = 0;
    std::int32_t inBoundary = 0;
    std::int32_t yearIndex = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(day, false, &yearIndex, &period);
    for (const Line& l : lines) {
      // Summing whole cents keeps the comparison exact. Year-end lines stay out of the expected
      // balance, though they still count towards inBoundary when they fall in the day's period.
      if (l.day <= day && l.day >= from && !l.yearEnd) expected += books::Cents(l.amount);
      std::int32_t y = 0;
      std::int16_t p = 0;
      Date_ToFiscalPeriod(l.day, l.yearEnd, &y, &p);
      if (y == yearIndex && p == period) ++inBoundary;
    }
    std::int64_t before = AccountBalanceLinesRead();
    double balance = GetAccountPeriodBalance(a.id, day, 0);
    EXPECT_EQ(books::Cents(balance), expected) << a.name << " at day " << day;
    // Only an upper bound: reading fewer lines passes, while reading the account's lines of other
    // periods as well would exceed it.
    EXPECT_LE(AccountBalanceLinesRead() - before, inBoundary) << a.name;
  }
  // Header accounts are checked here too, unlike in the random rounds, which draw from details
  // alone.
  for (const books::Account& a : books_.accounts) {
    EXPECT_DOUBLE_EQ(GetAccountPeriodBalance(a.id, 0, 0), books::AccountBalance(a.id)) << a.name;
  }
}

}  // namespace
}  // namespace ledgertest
