// Starting a new fiscal year on the seeded books (2023 to 2025, fiscal year
// 2025 ending in December), against a model of their splits: the income
// and expense accounts keep what is dated from the new year's first day,
// what they gathered before it moves from the current-earnings account into
// retained earnings, and the balance sheet still balances; a second start
// of the same year changes nothing; a step stopped at any point leaves the
// file and the fiscal settings in memory as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "core/company_links.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/books.h"
#include "objects/linked_accounts.h"
#include "objects/period_rollover.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "setup/new_fiscal_year.h"
#include "setup/small_company.h"

namespace {

constexpr int kTransactions = 300;

class NewFiscalYearBooks : public objectstest::ObjectsTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    if (books::Generate(kTransactions, folder_->Path())) generated_ = books::Read(folder_->Path());
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  // The chart as company files keep it (roots of level 0 above the top
  // accounts, so that profit and loss passes on to current earnings),
  // with a current-earnings account paired with retained earnings.
  void SetUp() override {
    ObjectsTest::SetUp();
    books_ = generated_;
    ASSERT_EQ(books_.transactions.size(), static_cast<std::size_t>(kTransactions)) << books::ScriptPath();
    ASSERT_TRUE(BeginUpdate());
    books::CreateAccounts(&books_);
    const std::int32_t balanceRoot = setuptest::AddAccount(0, 0, 0, true, 0, "Balance Sheet");
    const std::int32_t profitRoot = setuptest::AddAccount(0, 0, 3, true, 0, "Profit and Loss");
    for (const books::Account& a : books_.accounts) {
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, a.id, account::kSize);
      if (GetField<std::int16_t>(r, account::kLevel) == 1) {
        PutField<std::int32_t>(r, account::kParent, books::ClassificationOf(a) < 3 ? balanceRoot : profitRoot);
      }
      ReleaseRecord(kRecordTypeAccount, a.id);
    }
    retained_ = books_.ids.at("Equity:Retained Earnings");
    earnings_ = setuptest::AddAccount(books_.ids.at("Equity"), 2, 2, false, 3900, "Current Year Earnings");
    SetCompanyLinkedAccount(0, earnings_);
    SetCompanyLinkedAccount(1, retained_);
    SetEarliestEntryDate(DayNumberOf(2022, 12, 31));
    EndUpdate();
    ClearCompanySettingsCache();
    ReloadCompanySettings();
    for (const books::Transaction& t : books_.transactions) {
      ASSERT_TRUE(BeginUpdate());
      TransactionHeader* header = nullptr;
      TransactionLine* lines = nullptr;
      books::MakeTransaction(books_, t, &header, &lines);
      PostTransactionLines(header, &lines, TransactionCurrency{});
      FreeTransaction(&header, &lines);
      EndUpdate();
    }
  }

  // Every detail account's balance in cents.
  std::map<std::int32_t, std::int64_t> Balances() const {
    std::map<std::int32_t, std::int64_t> balances;
    for (const books::Account& a : books_.accounts) {
      if (!a.header) balances[a.id] = books::Cents(books::AccountBalance(a.id));
    }
    balances[earnings_] = books::Cents(books::AccountBalance(earnings_));
    return balances;
  }

    // The journal's transactions: set id -> (date, lines as account and
  // reconciled).
  struct Line {
    std::int32_t id, account;
    bool reconciled;
  };
  struct Entry {
    DayNumber day = 0;
    std::vector<Line> lines;
  };
  static std::map<std::int32_t, Entry> Journal() {
    std::map<std::int32_t, Entry> journal;
    for (std::int32_t id : RecordIdsOnIndex(kRecordTypeJournal, 2)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      Entry& e = journal[GetField<std::int32_t>(r, journal::kSetId)];
      e.day = GetField<DayNumber>(r, journal::kDate);
      e.lines.push_back({id, GetField<std::int32_t>(r, journal::kAccount), GetField<std::int16_t>(r, 132) == 2});
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return journal;
  }

  // The model: every account's balance after a year starting on the day.
  std::map<std::int32_t, std::int64_t> ModelAfterYearStart(DayNumber yearStart) const {
    std::map<std::int32_t, std::int64_t> model;
    for (const books::Account& a : books_.accounts) {
      if (!a.header) model[a.id] = 0;
    }
    model[earnings_] = 0;
    for (const books::Transaction& t : books_.transactions) {
      for (const books::Split& s : t.splits) {
        const std::int32_t id = books_.ids.at(s.account);
        const bool profitAndLoss = books::ClassificationOf(books_.accounts[IndexOf(s.account)]) >= 3;
        if (!profitAndLoss) {
          model[id] += s.cents;
        } else if (t.date >= yearStart) {
          model[id] += s.cents;
          model[earnings_] += s.cents;
        } else {
          model[retained_] += s.cents;
        }
      }
    }
    return model;
  }

  std::size_t IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < books_.accounts.size(); ++i) {
      if (books_.accounts[i].name == name) return i;
    }
    return 0;
  }

  static std::int64_t BalanceSheetTotal(const std::map<std::int32_t, std::int64_t>& balances,
                                        const books::Books& b, std::int32_t earnings) {
    std::int64_t total = balances.at(earnings);
    for (const books::Account& a : b.accounts) {
      if (!a.header && books::ClassificationOf(a) < 3) total += balances.at(a.id);
    }
    return total;
  }

  static inline TempFolder* folder_ = nullptr;
  static inline books::Books generated_;
  books::Books books_;
  std::int32_t earnings_ = 0;
  std::int32_t retained_ = 0;
};

struct NewYearCase {
  std::int16_t year, lastMonth;
  DayNumber yearStart;
};

class NewFiscalYearCases : public NewFiscalYearBooks,
                           public ::testing::WithParamInterface<std::vector<NewYearCase>> {};

// Each case starts one or more years in turn on fresh books.
TEST_P(NewFiscalYearCases, ProfitBeforeTheNewYearMovesIntoRetainedEarningsAndTheBalanceSheetBalances) {
  for (const NewYearCase& c : GetParam()) {
    ASSERT_TRUE(NewFiscalYear_Run(c.year, c.lastMonth, 12)) << c.year << "/" << c.lastMonth;
    EXPECT_EQ(CompanyFiscal.currentYear, c.year);
    EXPECT_EQ(CompanyFiscal.lastMonth, c.lastMonth);
    const auto balances = Balances();
    for (const auto& [id, cents] : ModelAfterYearStart(c.yearStart)) {
      EXPECT_EQ(balances.at(id), cents) << "account " << id << " in " << c.year << "/" << c.lastMonth;
    }
    EXPECT_EQ(BalanceSheetTotal(balances, books_, earnings_), 0) << c.year << "/" << c.lastMonth;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Years, NewFiscalYearCases,
    ::testing::Values(
        // No change of year: the years before 2025 close.
        std::vector<NewYearCase>{{2025, 12, DayNumberOf(2025, 1, 1)}},
        // The next year, then the same again, which changes nothing more.
        std::vector<NewYearCase>{{2026, 12, DayNumberOf(2026, 1, 1)}, {2026, 12, DayNumberOf(2026, 1, 1)}},
        // Ending in June: years starting in July.
        std::vector<NewYearCase>{{2026, 6, DayNumberOf(2025, 7, 1)}},
        std::vector<NewYearCase>{{2025, 6, DayNumberOf(2024, 7, 1)}}));

// Stopped before each step in turn (as the progress window's Stop does),
// the run changes no account and leaves the settings in memory as the
// company record keeps them, though a later step had already stored the
// new year.
FiscalYearStep stopAt = FiscalYearStep::kRollHistory;
void StopAtChosenStep(FiscalYearStep step) {
  if (step == stopAt) ProgramFailureFlag = 1;
}

TEST_F(NewFiscalYearBooks, AStepStoppedLeavesTheFileAndTheSettingsInMemoryAsTheyWere) {
  const auto before = Balances();
  const std::size_t lines = RecordIdsOnIndex(kRecordTypeJournal, 2).size();
  const CompanyFiscalSettings fiscal = CompanyFiscal;
  const std::int32_t yearStart = CompanyReloaded.fiscalYearStart;
  for (FiscalYearStep step : {FiscalYearStep::kRollHistory, FiscalYearStep::kStoreCalendar,
                              FiscalYearStep::kReapplyLines, FiscalYearStep::kCloseAccounts,
                              FiscalYearStep::kClosingEntry}) {
    stopAt = step;
    EXPECT_FALSE(NewFiscalYear_Run(2026, 6, 13, StopAtChosenStep)) << static_cast<int>(step);
    ProgramFailureFlag = 0;
    EXPECT_EQ(Balances(), before) << static_cast<int>(step);
    EXPECT_EQ(RecordIdsOnIndex(kRecordTypeJournal, 2).size(), lines) << static_cast<int>(step);
    EXPECT_EQ(CompanyFiscal.currentYear, fiscal.currentYear) << static_cast<int>(step);
    EXPECT_EQ(CompanyFiscal.lastMonth, fiscal.lastMonth) << static_cast<int>(step);
    EXPECT_EQ(CompanyFiscal.periodCount, fiscal.periodCount) << static_cast<int>(step);
    EXPECT_EQ(CompanyReloaded.fiscalYearStart, yearStart) << static_cast<int>(step);
    EXPECT_EQ(GetCurrentFiscalYear(), fiscal.currentYear) << static_cast<int>(step);
  }
  ASSERT_TRUE(NewFiscalYear_Run(2026, 6, 13, nullptr));
  EXPECT_EQ(CompanyFiscal.periodCount, 13);
  EXPECT_EQ(static_cast<DayNumber>(CompanyReloaded.fiscalYearStart), DayNumberOf(2025, 7, 1));
}

// Random purge choices before the year 2026 (history kept or not, 0 to 2
// years, some balance-sheet accounts kept until reconciled, some lines
// reconciled): exactly the transactions the model allows go, those of the
// new year's closing entry aside, and every balance is as without a purge.
TEST_F(NewFiscalYearBooks, PurgesBeforeTheNewYearRemoveWhatTheModelAllowsAndKeepTheBalances) {
  std::mt19937 random(2059);
  NewYearPurges purges;
  purges.keepHistory = random() % 3 != 0;
  purges.historyYears = static_cast<std::int16_t>(random() % 3);
  std::vector<std::int32_t> balanceSheet;
  for (const books::Account& a : books_.accounts) {
    if (!a.header && books::ClassificationOf(a) < 3) balanceSheet.push_back(a.id);
  }
  for (std::int32_t id : balanceSheet) {
    if (random() % 3 == 0) purges.reconciledOnly.push_back(id);
  }
  ASSERT_TRUE(BeginUpdate());
  for (std::int32_t id : RecordIdsOnIndex(kRecordTypeJournal, 2)) {
    if (random() % 2 != 0) continue;
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<std::int16_t>(r, 132, 2);
    ReleaseRecord(kRecordTypeJournal, id);
  }
  EndUpdate();
  const DayNumber cutoff = DayNumberOf(purges.keepHistory ? 2025 - purges.historyYears : 2026, 1, 1);
  const std::set<std::int32_t> selected(purges.reconciledOnly.begin(), purges.reconciledOnly.end());
  std::set<std::int32_t> kept;
  std::size_t purgeable = 0;
  for (const auto& [set, entry] : Journal()) {
    bool goes = entry.day < cutoff;
    for (const Line& l : entry.lines) goes = goes && !(selected.count(l.account) != 0 && !l.reconciled);
    if (goes) ++purgeable;
    else kept.insert(set);
  }
  ASSERT_GT(purgeable, 0u) << "the case removes something";
  ASSERT_TRUE(NewFiscalYear_Run(2026, 12, 12, purges, nullptr));
  std::set<std::int32_t> left;
  for (const auto& [set, entry] : Journal()) {
    if (kept.count(set) == 0) {
      // The only new transaction: the closing entry on the current-earnings account.
      EXPECT_TRUE(std::any_of(entry.lines.begin(), entry.lines.end(),
                              [&](const Line& l) { return l.account == earnings_; }))
          << "set " << set;
      continue;
    }
    left.insert(set);
  }
  EXPECT_EQ(left, kept);
  for (const auto& [id, cents] : ModelAfterYearStart(DayNumberOf(2026, 1, 1))) {
    EXPECT_EQ(Balances().at(id), cents) << "account " << id;
  }
}

// A year change stopped after its purges leaves every purged record and
// the purge mark, in the file and in memory, as they were.
TEST_F(NewFiscalYearBooks, AStopAfterThePurgesLeavesThePurgedRecordsAndTheMark) {
  const auto before = Balances();
  const std::size_t lines = RecordIdsOnIndex(kRecordTypeJournal, 2).size();
  const std::int32_t mark = GetCompanyLong(kCompanyPurgeDateOffset);
  const std::int32_t markInMemory = CompanyReloaded.purgeDate;
  for (FiscalYearStep step : {FiscalYearStep::kRollHistory, FiscalYearStep::kClosingEntry}) {
    stopAt = step;
    EXPECT_FALSE(NewFiscalYear_Run(2026, 12, 12, NewYearPurges{}, StopAtChosenStep)) << static_cast<int>(step);
    ProgramFailureFlag = 0;
    EXPECT_EQ(Balances(), before) << static_cast<int>(step);
    EXPECT_EQ(RecordIdsOnIndex(kRecordTypeJournal, 2).size(), lines) << static_cast<int>(step);
    EXPECT_EQ(GetCompanyLong(kCompanyPurgeDateOffset), mark) << static_cast<int>(step);
    EXPECT_EQ(CompanyReloaded.purgeDate, markInMemory) << static_cast<int>(step);
    EXPECT_EQ(GetCurrentFiscalYear(), 2025) << static_cast<int>(step);
  }
}

// The cut-off of the year change's purges: the first day of the new year,
// or with history kept that of the year h + 1 before it (so 0 years keeps
// the old current year); a year ending in month M starts on the first of
// month M + 1 of the year before. Pay lines keep their own years.
TEST(NewYearCutoffs, TheHistoryKeptMovesTheCutoffBackByWholeFiscalYears) {
  struct Case {
    std::int16_t year, lastMonth;
    bool keep;
    std::int16_t years;
    DayNumber cutoff;
  };
  const Case cases[] = {{2026, 12, false, 3, DayNumberOf(2026, 1, 1)}, {2026, 12, true, 0, DayNumberOf(2025, 1, 1)},
                        {2026, 12, true, 2, DayNumberOf(2023, 1, 1)},  {2026, 6, false, 0, DayNumberOf(2025, 7, 1)},
                        {2026, 6, true, 1, DayNumberOf(2023, 7, 1)}};
  for (const Case& c : cases) {
    NewYearPurges purges;
    purges.keepHistory = c.keep;
    purges.historyYears = c.years;
    const PurgeCutoff cutoff = NewYearGeneralCutoff(c.year, c.lastMonth, purges);
    EXPECT_EQ(cutoff.day, c.cutoff) << c.year << "/" << c.lastMonth << " keep " << c.keep << " " << c.years;
    EXPECT_FALSE(cutoff.period13);
  }
  const bool payroll = PayrollAvailable;
  NewYearPurges purges;
  purges.keepPayrollHistory = true;
  purges.payrollYears = 1;
  PayrollAvailable = true;
  EXPECT_EQ(NewYearPayrollCutoff(2026, 12, purges), DayNumberOf(2024, 1, 1));
  PayrollAvailable = false;
  EXPECT_EQ(NewYearPayrollCutoff(2026, 12, purges), 0u) << "no payroll, no pay cut-off";
  PayrollAvailable = payroll;
}

// From fiscal year 2025 ending in December with the books converted at the
// end of 2024: the new year must end after the conversion date and within
// 13 periods of the end of 2026.
TEST_F(NewFiscalYearBooks, TheNewYearMustEndAfterTheConversionDateAndWithinReach) {
  ASSERT_TRUE(BeginUpdate());
  SetEarliestEntryDate(DayNumberOf(2024, 12, 31));
  EndUpdate();
  ReloadCompanySettings();
  struct RefusalCase {
    std::int16_t year, lastMonth, refusal;
  };
  const RefusalCase cases[] = {
      {2026, 12, 0},  {2025, 1, 0}, {2024, 12, kNewYearBeforeConversionItem}, {2027, 1, kNewYearOutOfReachItem},
      {2026, 11, 0},
  };
  for (const RefusalCase& c : cases) {
    EXPECT_EQ(NewFiscalYearRefusal(c.year, c.lastMonth), c.refusal) << c.year << "/" << c.lastMonth;
  }
  EXPECT_FALSE(NewFiscalYear_Run(2024, 12, 12, nullptr));
  EXPECT_NE(ProgramFailureFlag, 0);
  ProgramFailureFlag = 0;
  EXPECT_EQ(GetCurrentFiscalYear(), 2025);
}

}  // namespace
