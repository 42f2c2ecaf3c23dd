// Purging journal transactions dated before January 2025 in fiscal year
// 2025: which transactions go whole, that balances stay, how the purge mark
// moves, and that a purge inside an update that aborts leaves nothing done.
#include "setup/journal_purge.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/company_links.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/period_rollover.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "setup/record_purges.h"

namespace {

class JournalPurge : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    bank_ = AddAccount(1, 0);
    sales_ = AddAccount(2, 3);
    // Purged through 2023 before.
    SetCompanyLong(308, 651, static_cast<std::int32_t>(DayNumberOf(2024, 1, 1)));
    EndUpdate();
    ReloadCompanySettings();
  }
  static std::int32_t AddAccount(std::int32_t number, std::int16_t classification) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int32_t>(r, account::kNumber, number);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }
  // A sale of 10.00 into the bank on the day; its first line's id.
  std::int32_t Post(DayNumber day) {
    EXPECT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = day;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = bank_;
    lines[0].debit = 10;
    lines[1].account = sales_;
    lines[1].credit = 10;
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    EndUpdate();
    return first;
  }
  // Changes one field of the transaction's second line.
  template <typename T>
  static void SetSecondLine(std::int32_t first, int offset, T value) {
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t second = first + 1;
    std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, second, journal::kSize);
    PutField<T>(line, offset, value);
    ReleaseRecord(kRecordTypeJournal, second);
    EndUpdate();
  }
  static bool Exists(std::int32_t line) {
    const auto ids = RecordIdsOnIndex(kRecordTypeJournal, 2);
    return std::find(ids.begin(), ids.end(), line) != ids.end();
  }
  static double Balance(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    const double value = GetField<double>(r, account::kBalance);
    ReleaseRecord(kRecordTypeAccount, id);
    return value;
  }
  JournalPurgeOptions Options() const {
    JournalPurgeOptions o;
    o.cutoff = {DayNumberOf(2025, 1, 1), false};
    o.reconciledOnly = {sales_};
    return o;
  }

  std::int32_t bank_ = 0;
  std::int32_t sales_ = 0;
};

TEST_F(JournalPurge, WholeTransactionsBeforeTheCutoffGoAndBalancesStay) {
  struct Case {
    const char* what;
    DayNumber day;
    int change;  // 0 none, 1 second line after the cut-off, 2 reconciled, 3 of a document
    bool goes;
  };
  const Case cases[] = {
      {"an unreconciled line on an account kept until reconciled", DayNumberOf(2024, 3, 5), 0, false},
      {"reconciled", DayNumberOf(2024, 3, 6), 2, true},
      {"one line after the cut-off", DayNumberOf(2024, 3, 7), 1, false},
      {"a line of a sale", DayNumberOf(2024, 3, 8), 3, false},
      {"after the cut-off", DayNumberOf(2025, 2, 1), 2, false},
  };
  std::vector<std::int32_t> firsts;
  for (const Case& c : cases) {
    const std::int32_t first = Post(c.day);
    ASSERT_NE(first, 0);
    if (c.change == 1) SetSecondLine<DayNumber>(first, journal::kDate, DayNumberOf(2025, 1, 3));
    if (c.change == 2) SetSecondLine<std::int16_t>(first, 132, 2);
    if (c.change == 3) SetSecondLine<std::int32_t>(first, journal::kDocument, 77);
    firsts.push_back(first);
  }
  const double bank = Balance(bank_);
  const double sales = Balance(sales_);
  PurgeProgress_SetHeading(kPurgeJournalHeading);
  EXPECT_EQ(PurgeJournalEntries(Options()), 1);
  EXPECT_EQ(PurgeProgressCounts.examined, 5) << "every transaction counted examined";
  EXPECT_EQ(PurgeProgressCounts.removed, 1);
  for (std::size_t i = 0; i < firsts.size(); ++i) {
    EXPECT_EQ(Exists(firsts[i]), !cases[i].goes) << cases[i].what;
    EXPECT_EQ(Exists(firsts[i] + 1), !cases[i].goes) << cases[i].what << ", its second line";
  }
  EXPECT_DOUBLE_EQ(Balance(bank_), bank);
  EXPECT_DOUBLE_EQ(Balance(sales_), sales);
  EXPECT_EQ(static_cast<DayNumber>(GetCompanyLong(308)), DayNumberOf(2024, 4, 1)) << "purged through March 2024";
  EXPECT_EQ(static_cast<DayNumber>(CompanyReloaded.purgeDate), DayNumberOf(2024, 4, 1));
}

// The purge asks once for all the lines it read whether any has allocations
// or lines linked to it: an allocation of the last line read goes with its
// line, and a kept line's link to a purged line is cleared.
TEST_F(JournalPurge, TheLastLineReadTakesItsAllocationAndLinksToPurgedLinesAreCleared) {
  const std::int32_t kept = Post(DayNumberOf(2025, 2, 1));  // the lowest line ids read
  const std::int32_t linkedTo = Post(DayNumberOf(2024, 3, 6));
  const std::int32_t lastPurged = Post(DayNumberOf(2024, 3, 7));
  ASSERT_TRUE(BeginUpdate());
  std::int32_t allocation = 0;
  NewRecord(kRecordTypeAllocation, kKindCategoryAllocation, &allocation);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, allocation, allocation::kSize);
  PutField<std::int32_t>(r, allocation::kJournalLine, lastPurged + 1);  // the highest line id read
  ReleaseRecord(kRecordTypeAllocation, allocation);
  std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, kept + 1, journal::kSize);
  PutField<std::int32_t>(line, journal::kLinkedLine, linkedTo + 1);
  ReleaseRecord(kRecordTypeJournal, kept + 1);
  EndUpdate();
  JournalPurgeOptions options;
  options.cutoff = {DayNumberOf(2025, 1, 1), false};
  EXPECT_EQ(PurgeJournalEntries(options), 2);
  EXPECT_TRUE(Exists(kept));
  EXPECT_FALSE(Exists(lastPurged + 1));
  EXPECT_EQ(GetKey(kRecordTypeAllocation, allocation), 0) << "the last line read: its allocation went";
  const std::uint8_t* linking = UseRecordAtLeast(kRecordTypeJournal, kept + 1, journal::kSize);
  ASSERT_NE(linking, nullptr);
  EXPECT_EQ(GetField<std::int32_t>(linking, journal::kLinkedLine), 0) << "the link to a purged line cleared";
  ReleaseRecord(kRecordTypeJournal, kept + 1);
}

// Inside the year change's update, the purge is part of it: when the outer
// update aborts, the transaction and the mark are back, in the file and in
// memory.
TEST_F(JournalPurge, APurgeInsideAnAbortedUpdateLeavesNothingDone) {
  const std::int32_t first = Post(DayNumberOf(2024, 3, 6));
  SetSecondLine<std::int16_t>(first, 132, 2);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(PurgeJournalEntries(Options()), 1);
  EXPECT_FALSE(Exists(first));
  EXPECT_EQ(static_cast<DayNumber>(CompanyReloaded.purgeDate), DayNumberOf(2024, 4, 1));
  MarkUpdateForAbort();
  EndUpdate();
  ReloadCompanySettings();
  EXPECT_TRUE(Exists(first));
  EXPECT_EQ(static_cast<DayNumber>(GetCompanyLong(308)), DayNumberOf(2024, 1, 1));
  EXPECT_EQ(static_cast<DayNumber>(CompanyReloaded.purgeDate), DayNumberOf(2024, 1, 1));
}

// A purge that fails inside the caller's update fails all of it: what the
// caller wrote before goes too, though the caller marks nothing itself.
TEST_F(JournalPurge, AFailedPurgeInsideAnUpdateAbortsTheWholeUpdate) {
  const std::int32_t first = Post(DayNumberOf(2024, 3, 6));
  SetSecondLine<std::int16_t>(first, 132, 2);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t written = Post(DayNumberOf(2025, 2, 1));
  ProgramFailureFlag = 1;
  EXPECT_EQ(PurgeJournalEntries(Options()), -1);
  ProgramFailureFlag = 0;
  EndUpdate();
  ReloadCompanySettings();
  EXPECT_TRUE(Exists(first));
  EXPECT_FALSE(Exists(written)) << "the caller's own posting went with the update";
  EXPECT_EQ(static_cast<DayNumber>(CompanyReloaded.purgeDate), DayNumberOf(2024, 1, 1));
}

// The mark moves a period at a time until the date lies before it; with 13
// periods the last month is followed by period 13, held in the year's
// first month.
TEST_F(JournalPurge, ThePurgeMarkMovesForwardOnly) {
  struct MarkCase {
    const char* what;
    int periods;
    DayNumber mark;
    bool markFlag;
    DayNumber date;
    bool dateFlag;
    bool moved;
    DayNumber after;
    bool afterFlag;
  };
  const MarkCase cases[] = {
      {"a date already before the mark", 12, DayNumberOf(2025, 3, 1), false, DayNumberOf(2025, 2, 10), false, false,
       DayNumberOf(2025, 3, 1), false},
      {"a month on", 12, DayNumberOf(2025, 3, 1), false, DayNumberOf(2025, 3, 10), false, true,
       DayNumberOf(2025, 4, 1), false},
      {"December to January", 12, DayNumberOf(2024, 12, 15), false, DayNumberOf(2024, 12, 20), false, true,
       DayNumberOf(2025, 1, 15), false},
      {"December to period 13", 13, DayNumberOf(2024, 12, 15), false, DayNumberOf(2024, 12, 20), false, true,
       DayNumberOf(2024, 1, 15), true},
      {"period 13 to the next year", 13, DayNumberOf(2024, 1, 15), true, DayNumberOf(2024, 12, 31), true, true,
       DayNumberOf(2025, 1, 15), false},
      {"the 31st kept within a shorter month", 12, DayNumberOf(2025, 1, 31), false, DayNumberOf(2025, 2, 1), false,
       true, DayNumberOf(2025, 2, 28), false},
  };
  const std::int32_t periods = CompanyFiscal.periodCount;
  for (const MarkCase& c : cases) {
    CompanyFiscal.periodCount = c.periods;
    DayNumber mark = c.mark;
    bool flag = c.markFlag;
    EXPECT_EQ(AdvancePurgeMark(&mark, &flag, c.date, c.dateFlag), c.moved) << c.what;
    EXPECT_EQ(mark, c.after) << c.what;
    EXPECT_EQ(flag, c.afterFlag) << c.what;
  }
  CompanyFiscal.periodCount = periods;
}

}  // namespace
