// Moving period slots to a new fiscal calendar: the slot map against month
// arithmetic, one record image's arrays and budgets, and every account of
// the seeded books against their journal dates placed under the new year;
// closing the income and expense accounts into the new year; the item and
// card histories under the new calendar.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <random>
#include <vector>

#include "core/company_links.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/books.h"
#include "objects/fiscal_periods.h"
#include "objects/fiscal_year_change.h"
#include "objects/income_expense_closing.h"
#include "objects/job_accounts.h"
#include "objects/period_rollover.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/sale_purchase_records.h"

namespace {

// Where the slot's month lies under the new calendar, by counting months:
// fiscal year F ending in month L starts at month index 12 (F - 1) + L, and
// year index y of fiscal year FY is the fiscal year FY - 1 + y.
void ModelSlot(int oldYear, int oldLast, int newYear, int newLast, int y, int p, int* newY, int* newP) {
  const int q = p == 12 ? 11 : p;
  const int month = 12 * (oldYear - 2 + y) + oldLast + q;
  const int lastYearStart = 12 * (newYear - 2) + newLast;
  const int d = month - lastYearStart;
  *newY = d >= 0 ? d / 12 : -((-d + 11) / 12);
  *newP = p == 12 ? 12 : d - 12 * *newY;
}

struct SlotCase {
  const char* what;
  int yearShift, monthShift, y, p, newY, newP;
};

TEST(PeriodRollover, SlotMapCasesAndMonthArithmetic) {
  const SlotCase cases[] = {
      {"year change: last year's period goes older", -1, 0, 0, 5, -1, 5},
      {"year change: current year's becomes last year's", -1, 0, 1, 5, 0, 5},
      {"year change: period 13 stays period 13", -1, 0, 1, 12, 0, 12},
      {"12 to 6: January to period 7 of last year", -1, 6, 1, 0, 0, 6},
      {"12 to 6: July to period 1 of this year", -1, 6, 1, 6, 1, 0},
      {"12 to 6: period 13 moves year as period 12", -1, 6, 1, 12, 1, 12},
      {"6 to 12 in the same year: July to period 7", 0, -6, 1, 0, 0, 6},
      {"6 to 12: period 13 of last year moves back a year", 0, -6, 0, 12, 0, 12},
      {"no change", 0, 0, 1, 3, 1, 3},
  };
  for (const SlotCase& c : cases) {
    int y = c.y;
    int p = c.p;
    MapPeriodSlot(c.yearShift, c.monthShift, &y, &p);
    EXPECT_EQ(y, c.newY) << c.what;
    EXPECT_EQ(p, c.newP) << c.what;
  }
  for (int oldLast = 1; oldLast <= 12; ++oldLast) {
    for (int newLast = 1; newLast <= 12; ++newLast) {
      for (int newYear = 2024; newYear <= 2027; ++newYear) {
        for (int y = 0; y < 2; ++y) {
          for (int p = 0; p <= 12; ++p) {
            int modelY = 0;
            int modelP = 0;
            ModelSlot(2025, oldLast, newYear, newLast, y, p, &modelY, &modelP);
            int mappedY = y;
            int mappedP = p;
            MapPeriodSlot(2025 - newYear, oldLast - newLast, &mappedY, &mappedP);
            ASSERT_EQ(mappedY, modelY) << oldLast << " to " << newLast << " in " << newYear << " slot " << y << "," << p;
            ASSERT_EQ(mappedP, modelP) << oldLast << " to " << newLast << " in " << newYear << " slot " << y << "," << p;
          }
        }
      }
    }
  }
}

FiscalYearChange ChangeTo(int year, int lastMonth) {
  FiscalYearChange change;
  change.year = static_cast<std::int16_t>(year);
  change.lastMonth = static_cast<std::int16_t>(lastMonth);
  return change;
}

double At(const std::uint8_t* record, int offset) { return GetField<double>(record, offset); }

TEST(PeriodRollover, AccountRecordGathersOldAndLaterAndTakesNextYearsBudget) {
  std::uint8_t record[account::kSize] = {};
  const int older = account::AmountOffset(account::kFieldEarlierYears);
  const int later = account::AmountOffset(account::kFieldLaterYears);
  auto period = [](int y, int p) { return 48 + 8 * (13 * y + p); };
  PutField<double>(record, older, 1.0);
  PutField<double>(record, later, 2.0);
  PutField<double>(record, account::kBalance, 99.0);
  for (int y = 0; y < 2; ++y) {
    for (int p = 0; p <= 12; ++p) PutField<double>(record, period(y, p), 100.0 * (y + 1) + p);
  }
  for (int p = 0; p < 13; ++p) {
    PutField<double>(record, 264 + 8 * p, 7.0);
    PutField<double>(record, 368 + 8 * p, 10.0 + p);
  }

  ShiftAccountRecord(record, -1, 0);
  double lastYear = 0;
  for (int p = 0; p <= 12; ++p) lastYear += 100.0 + p;
  EXPECT_DOUBLE_EQ(At(record, older), 1.0 + lastYear);
  EXPECT_DOUBLE_EQ(At(record, later), 2.0);
  EXPECT_DOUBLE_EQ(At(record, account::kBalance), 99.0);
  for (int p = 0; p <= 12; ++p) {
    EXPECT_DOUBLE_EQ(At(record, period(0, p)), 200.0 + p) << "current year's period becomes last year's";
    EXPECT_DOUBLE_EQ(At(record, period(1, p)), 0.0) << "the new year starts empty";
    EXPECT_DOUBLE_EQ(At(record, 264 + 8 * p), 10.0 + p) << "next year's budget becomes this year's";
    EXPECT_DOUBLE_EQ(At(record, 368 + 8 * p), 0.0) << "next year's budget starts empty";
  }

  // A month change folds period 13 into period 12 before moving: ending in
  // June instead of December, last year's December with its period 13 (211
  // and 212) becomes period 6 of the current year, its June period 12.
  ShiftAccountRecord(record, 0, 6);
  EXPECT_DOUBLE_EQ(At(record, period(1, 5)), 211.0 + 212.0);
  EXPECT_DOUBLE_EQ(At(record, period(0, 11)), 205.0);
  EXPECT_DOUBLE_EQ(At(record, period(0, 12)), 0.0);
  EXPECT_DOUBLE_EQ(At(record, period(1, 12)), 0.0);
}

using objectstest::ObjectsTest;

class PostedBooks : public ObjectsTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    if (books::Generate(kTransactions, folder_->Path())) generated_ = books::Read(folder_->Path());
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  void SetUp() override {
    ObjectsTest::SetUp();
    books_ = generated_;
    ASSERT_EQ(books_.transactions.size(), static_cast<std::size_t>(kTransactions)) << books::ScriptPath();
    ASSERT_TRUE(BeginUpdate());
    books::CreateAccounts(&books_);
    for (const books::Transaction& t : books_.transactions) {
      TransactionHeader* header = nullptr;
      TransactionLine* lines = nullptr;
      books::MakeTransaction(books_, t, &header, &lines);
      PostTransactionLines(header, &lines, TransactionCurrency{});
      FreeTransaction(&header, &lines);
    }
    EndUpdate();
  }

  static constexpr int kTransactions = 400;
  static inline TempFolder* folder_ = nullptr;
  static inline books::Books generated_;
  books::Books books_;
};

struct CalendarCase {
  int newYear;
  int newLast;
};

class PeriodRolloverBooks : public PostedBooks, public ::testing::WithParamInterface<CalendarCase> {};

// The books run from 2023 to 2025 in fiscal year 2025 ending in December;
// each split's slot under the new calendar is found from its date alone,
// except that what lay before the last year (2024) or after the current
// one stays in the older or later slot, which holds no dates.
TEST_P(PeriodRolloverBooks, EveryAccountsSlotsFollowTheirDatesUnderTheNewCalendar) {
  const CalendarCase c = GetParam();
  ASSERT_TRUE(BeginUpdate());
  ShiftAccountHistory(2025 - c.newYear, 12 - c.newLast);
  EndUpdate();
  ASSERT_EQ(ProgramFailureFlag, 0);

  const int lastYearStart = 12 * (c.newYear - 2) + c.newLast;
  std::map<std::string, std::map<int, std::int64_t>> bySlot;  // slot -1 older, 26 later
  for (const books::Transaction& t : books_.transactions) {
    DateRec rec;
    DayNumberToDateRec(t.date, &rec);
    const int month = 12 * rec.year + rec.month - 1;
    const int old = month - 12 * 2024;
    const int d = month - lastYearStart;
    const int slot = old < 0 || d < 0 ? -1 : old >= 24 || d >= 24 ? 26 : 13 * (d / 12) + d % 12;
    for (const books::Split& s : t.splits) bySlot[s.account][slot] += s.cents;
  }
  for (const auto& [name, cents] : books_.expected) {
    const std::int32_t id = books_.ids.at(name);
    EXPECT_EQ(books::Cents(books::AccountBalance(id)), cents) << name;
    auto& slots = bySlot[name];
    EXPECT_EQ(books::Cents(books::AccountBalance(id, account::AmountOffset(account::kFieldEarlierYears))), slots[-1])
        << name << " older, new year " << c.newYear << " ending " << c.newLast;
    EXPECT_EQ(books::Cents(books::AccountBalance(id, account::AmountOffset(account::kFieldLaterYears))), slots[26])
        << name << " later, new year " << c.newYear << " ending " << c.newLast;
    for (int slot = 0; slot < 26; ++slot) {
      EXPECT_EQ(books::Cents(books::AccountBalance(id, 48 + 8 * slot)), slots[slot])
          << name << " slot " << slot << ", new year " << c.newYear << " ending " << c.newLast;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Calendars, PeriodRolloverBooks,
                         ::testing::Values(CalendarCase{2026, 12}, CalendarCase{2026, 6}, CalendarCase{2025, 3},
                                           CalendarCase{2027, 9}));

}  // namespace

// Fiscal year 2025 ending in June after 2025 ending in December: an income
// or expense account keeps only what is dated from July 2024 on (the new
// current year and the later slot); the balance sheet keeps its balances.
TEST_F(PostedBooks, ClosingLeavesIncomeAndExpenseWithTheCurrentYearOnly) {
  ASSERT_TRUE(BeginUpdate());
  ShiftAccountHistory(0, 6);
  CloseIncomeExpenseAccounts();
  EndUpdate();
  ASSERT_EQ(ProgramFailureFlag, 0);

  std::map<std::string, std::int64_t> sinceJuly2024;
  for (const books::Transaction& t : books_.transactions) {
    if (t.date < DayNumberOf(2024, 7, 1)) continue;
    for (const books::Split& s : t.splits) sinceJuly2024[s.account] += s.cents;
  }
  for (const books::Account& a : books_.accounts) {
    if (a.header) continue;
    const bool closes = books::ClassificationOf(a) >= 3;
    const std::int64_t expected = closes ? sinceJuly2024[a.name] : books_.expected.at(a.name);
    const std::int32_t id = books_.ids.at(a.name);
    EXPECT_EQ(books::Cents(books::AccountBalance(id)), expected) << a.name;
    if (!closes) continue;
    std::int64_t brought = books::Cents(books::AccountBalance(id, account::AmountOffset(account::kFieldOpeningBrought))) +
                           books::Cents(books::AccountBalance(id, account::AmountOffset(account::kFieldEarlierYears)));
    for (int p = 0; p < 13; ++p) brought += books::Cents(books::AccountBalance(id, 48 + 8 * p));
    EXPECT_EQ(brought, 0) << a.name << " brings nothing into the new year";
  }
}

// A year change moves each of a job's three arrays and its job-and-account
// record's array: last year's periods into the older slot, this year's into
// last year's.
TEST_F(PostedBooks, JobArraysMoveAYear) {
  struct Array {
    std::int16_t recordType;
    std::int16_t kind;
    int size;
    int older;
  };
  const Array arrays[] = {{kRecordTypeJob, job::kKind, job::kSize, job::kBlockBase[0]},
                          {kRecordTypeJob, job::kKind, job::kSize, job::kBlockBase[2]},
                          {kRecordTypeJobAccount, kKindJobAccount, job_account::kSize, job_account::kEarlierYears}};
  std::vector<std::int32_t> ids;
  ASSERT_TRUE(BeginUpdate());
  for (const Array& a : arrays) {
    std::int32_t id = 0;
    NewRecord(a.recordType, a.kind, &id);
    std::uint8_t* record = UseRecordAtLeast(a.recordType, id, a.size);
    PutField<double>(record, a.older, 0.5);
    for (int slot = 0; slot < 26; ++slot) PutField<double>(record, a.older + 8 + 8 * slot, slot + 1.0);
    ReleaseRecord(a.recordType, id);
    ids.push_back(id);
  }
  ShiftJobHistory(-1, 0);
  EndUpdate();
  ASSERT_EQ(ProgramFailureFlag, 0);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const Array& a = arrays[i];
    const std::uint8_t* record = UseRecord(a.recordType, ids[i]);
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(At(record, a.older), 0.5 + 13 * 14 / 2) << i;
    for (int p = 0; p < 13; ++p) {
      EXPECT_DOUBLE_EQ(At(record, a.older + 8 + 8 * p), 14.0 + p) << i << " period " << p;
      EXPECT_DOUBLE_EQ(At(record, a.older + 8 + 8 * (13 + p)), 0.0) << i << " period " << p;
    }
    ReleaseRecord(a.recordType, ids[i]);
  }
}

class FiscalYearChangeBooks : public PostedBooks, public ::testing::WithParamInterface<CalendarCase> {};

// After the year change every line sits by its date under the new calendar,
// in the account's slots and in the line itself; an income or expense
// account keeps what is dated from the new year's first day on, the balance
// sheet its balances; the settings in memory follow the company record.
TEST_P(FiscalYearChangeBooks, LinesAccountsAndSettingsFollowTheNewCalendar) {
  const CalendarCase c = GetParam();
  ASSERT_TRUE(ChangeFiscalYear(ChangeTo(c.newYear, c.newLast)));
  EXPECT_EQ(CompanyFiscal.currentYear, c.newYear);
  EXPECT_EQ(CompanyFiscal.lastMonth, c.newLast);
  EXPECT_EQ(GetCurrentFiscalYear(), c.newYear);

  const int lastYearStart = 12 * (c.newYear - 2) + c.newLast;
  const DayNumber yearStart =
      c.newLast == 12 ? DayNumberOf(c.newYear, 1, 1) : DayNumberOf(c.newYear - 1, c.newLast + 1, 1);
  std::map<std::string, std::map<int, std::int64_t>> bySlot;  // slot -1 older, 26 later
  std::map<std::string, std::int64_t> fromYearStart;
  for (const books::Transaction& t : books_.transactions) {
    DateRec rec;
    DayNumberToDateRec(t.date, &rec);
    const int d = 12 * rec.year + rec.month - 1 - lastYearStart;
    const int slot = d < 0 ? -1 : d >= 24 ? 26 : 13 * (d / 12) + d % 12;
    for (const books::Split& s : t.splits) {
      bySlot[s.account][slot] += s.cents;
      if (t.date >= yearStart) fromYearStart[s.account] += s.cents;
    }
  }
  for (const books::Account& a : books_.accounts) {
    if (a.header) continue;
    const std::int32_t id = books_.ids.at(a.name);
    const bool closes = books::ClassificationOf(a) >= 3;
    EXPECT_EQ(books::Cents(books::AccountBalance(id)), closes ? fromYearStart[a.name] : books_.expected.at(a.name))
        << a.name;
    auto& slots = bySlot[a.name];
    for (int slot = 0; slot < 26; ++slot) {
      EXPECT_EQ(books::Cents(books::AccountBalance(id, 48 + 8 * slot)), slots[slot]) << a.name << " slot " << slot;
    }
    EXPECT_EQ(books::Cents(books::AccountBalance(id, account::AmountOffset(account::kFieldLaterYears))), slots[26])
        << a.name;
    if (!closes) {
      EXPECT_EQ(books::Cents(books::AccountBalance(id, account::AmountOffset(account::kFieldEarlierYears))), slots[-1])
          << a.name;
    }
  }

  const books::Transaction& last = books_.transactions.back();
  DateRec rec;
  DayNumberToDateRec(last.date, &rec);
  const int d = 12 * rec.year + rec.month - 1 - lastYearStart;
  for (std::int32_t id : RecordIdsOnIndex(kRecordTypeJournal, 2)) {
    const std::uint8_t* line = UseRecord(kRecordTypeJournal, id);
    ASSERT_NE(line, nullptr);
    if (GetField<DayNumber>(line, kJournalDateOffset) == last.date && d >= 0 && d < 24) {
      EXPECT_EQ(GetField<std::int16_t>(line, kJournalYearIndexOffset), d / 12) << "line " << id;
      EXPECT_EQ(GetField<std::int16_t>(line, kJournalPeriodOffset), d % 12 + 1) << "line " << id;
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
}

INSTANTIATE_TEST_SUITE_P(Calendars, FiscalYearChangeBooks,
                         ::testing::Values(CalendarCase{2025, 12}, CalendarCase{2026, 12}, CalendarCase{2026, 6},
                                           CalendarCase{2025, 3}));

// The lock date only moves forward, to the new year's first day, losing its
// period-13 mark when it moves.
class YearChange : public ObjectsTest {};

TEST_F(YearChange, MovesTheLockDateOnlyForward) {
  struct LockCase {
    DayNumber lock;
    DayNumber after;
    bool period13After;
  };
  const LockCase cases[] = {
      {DayNumberOf(2024, 6, 30), DayNumberOf(2026, 1, 1), false},
      {DayNumberOf(2025, 12, 31), DayNumberOf(2026, 1, 1), false},
      {DayNumberOf(2026, 1, 1), DayNumberOf(2026, 1, 1), true},
      {DayNumberOf(2026, 3, 31), DayNumberOf(2026, 3, 31), true},
  };
  for (const LockCase& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(kCompanyFiscalYearOffset, 662, 2025);
    SetLockPeriodDate(c.lock, true);
    EndUpdate();
    ASSERT_TRUE(ChangeFiscalYear(ChangeTo(2026, 12)));
    EXPECT_EQ(GetLockPeriodDate(), c.after) << c.lock;
    EXPECT_EQ(GetPreferenceFlag(kPrefLockPeriodYearEnd) != 0, c.period13After) << c.lock;
  }
}

// From fiscal year 2025 ending in December, the new year may end from
// December 2024 (position 12) to December 2026 (position 38), 13 periods
// either side of the end of 2026; a year out of reach changes nothing.
TEST_F(YearChange, TheNewYearMustEndWithinThirteenPeriodsOfNextYearsEnd) {
  struct ReachCase {
    std::int16_t year, lastMonth;
    bool allowed;
  };
  const ReachCase cases[] = {
      {2026, 12, true}, {2027, 1, false}, {2024, 12, true}, {2024, 11, false}, {2026, 6, true}, {2026, 13, false},
  };
  for (const ReachCase& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(kCompanyFiscalYearOffset, 662, 2025);
    SetCompanyShort(kCompanyLastFiscalMonthOffset, 661, 12);
    EndUpdate();
    ReloadCompanySettings();
    ProgramFailureFlag = 0;
    EXPECT_EQ(ChangeFiscalYear(ChangeTo(c.year, c.lastMonth)), c.allowed) << c.year << "/" << c.lastMonth;
    EXPECT_EQ(ProgramFailureFlag != 0, !c.allowed) << c.year << "/" << c.lastMonth;
    EXPECT_EQ(GetCurrentFiscalYear(), c.allowed ? c.year : 2025) << c.year << "/" << c.lastMonth;
    EXPECT_EQ(CompanyFiscal.currentYear, c.allowed ? c.year : 2025) << c.year << "/" << c.lastMonth;
  }
  ProgramFailureFlag = 0;
}

// Ending in June 2026 instead of December 2025, sales and purchases take
// their year index and period by date, and lose the period-13 mark.
TEST_F(YearChange, DocumentsTakeTheirNewYearAndPeriod) {
  struct DocumentCase {
    DayNumber date;
    bool period13;
    std::int16_t yearIndex, period;
  };
  const DocumentCase cases[] = {
      {DayNumberOf(2025, 6, 30), false, 0, 12},
      {DayNumberOf(2025, 7, 1), false, 1, 1},
      {DayNumberOf(2025, 12, 31), true, 1, 6},
      {DayNumberOf(2024, 6, 1), false, -1, 12},
  };
  std::vector<std::int32_t> ids;
  ASSERT_TRUE(BeginUpdate());
  for (const DocumentCase& c : cases) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, kKindPurchase, &id);
    std::uint8_t* document = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    PutField<DayNumber>(document, sale::kDate, c.date);
    PutField<std::uint32_t>(document, sale::kFlags, c.period13 ? 1u : 0u);
    ReleaseRecord(kRecordTypeDocument, id);
    ids.push_back(id);
  }
  EndUpdate();
  ASSERT_TRUE(ChangeFiscalYear(ChangeTo(2026, 6)));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::uint8_t* document = UseRecord(kRecordTypeDocument, ids[i]);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(GetField<std::int16_t>(document, sale::kYearIndex), cases[i].yearIndex) << i;
    EXPECT_EQ(GetField<std::int16_t>(document, sale::kPeriod), cases[i].period) << i;
    EXPECT_EQ(GetField<std::uint32_t>(document, sale::kFlags) & 1u, 0u) << i;
    ReleaseRecord(kRecordTypeDocument, ids[i]);
  }
}

// Item and card history records hold a fiscal year each: ending in June
// 2026 instead of December 2025 moves every month's amount to the record
// and period its month now has (period 13 with period 12), and the records
// left keep the five years before 2026 and the year after, none empty.
class HistoryYears : public ObjectsTest {
 protected:
  struct Kind {
    std::int16_t type, code;
    int owner, year, arrays[3], count;
  };
  static constexpr Kind kSales{6, 9, 328, 332, {16, 120, 224}, 3};
  static constexpr Kind kCards{12, 19, 16, 20, {24, 0, 0}, 1};
  static std::int32_t Write(const Kind& k, std::int32_t owner, std::int16_t year, const double (&slots)[3][13]) {
    std::int32_t id = 0;
    NewRecord(k.type, k.code, &id);
    std::uint8_t* r = UseRecordAtLeast(k.type, id, k.type == 6 ? 336 : 128);
    PutField<std::int32_t>(r, k.owner, owner);
    PutField<std::int16_t>(r, k.year, year);
    for (int a = 0; a < k.count; ++a) {
      for (int p = 0; p < 13; ++p) PutField<double>(r, k.arrays[a] + 8 * p, slots[a][p]);
    }
    ReleaseRecord(k.type, id);
    return id;
  }
  // Every record of the kind: (owner, year) to its slots.
  static std::map<std::pair<std::int32_t, int>, std::vector<double>> Read(const Kind& k) {
    std::map<std::pair<std::int32_t, int>, std::vector<double>> all;
    for (std::int32_t id : RecordIdsOnIndex(k.type, 2)) {
      const std::uint8_t* r = UseRecord(k.type, id);
      if (GetField<std::int16_t>(r, 12) == k.code) {
        std::vector<double>& slots = all[{GetField<std::int32_t>(r, k.owner), GetField<std::int16_t>(r, k.year)}];
        for (int a = 0; a < k.count; ++a) {
          for (int p = 0; p < 13; ++p) slots.push_back(GetField<double>(r, k.arrays[a] + 8 * p));
        }
      }
      ReleaseRecord(k.type, id);
    }
    return all;
  }
};

TEST_F(HistoryYears, MonthsMoveToTheirNewYearAndPeriodAndOldOrEmptyYearsGo) {
  std::mt19937 random(59);
  std::map<std::pair<std::int32_t, int>, std::vector<double>> expected[2];
  ASSERT_TRUE(BeginUpdate());
  for (int k = 0; k < 2; ++k) {
    const Kind& kind = k == 0 ? kSales : kCards;
    for (std::int32_t owner : {501, 502}) {
      for (int year = 2018; year <= 2028; ++year) {
        double slots[3][13] = {};
        const bool empty = random() % 4 == 0;
        for (int a = 0; a < kind.count && !empty; ++a) {
          for (int p = 0; p < 13; ++p) slots[a][p] = static_cast<double>(random() % 1000) / 100;
        }
        Write(kind, owner, static_cast<std::int16_t>(year), slots);
        // Calendar month m of fiscal year Y (ending December) falls in
        // fiscal year Y + 1 from July under a year ending in June.
        for (int p = 0; p < 13; ++p) {
          const int month = p == 12 ? 12 : p + 1;
          const int newYear = month >= 7 ? year + 1 : year;
          const int newSlot = month >= 7 ? month - 7 : month + 5;
          std::vector<double>& model = expected[k][{owner, newYear}];
          model.resize(static_cast<std::size_t>(13 * kind.count));
          for (int a = 0; a < kind.count; ++a) {
            double& at = model[static_cast<std::size_t>(13 * a + newSlot)];
            at = RoundToDecimals(a == 0 && k == 0 ? 3 : 2, at + slots[a][p]);
          }
        }
      }
    }
  }
  EndUpdate();
  ASSERT_TRUE(ChangeFiscalYear(ChangeTo(2026, 6)));
  for (int k = 0; k < 2; ++k) {
    auto& model = expected[k];
    for (auto it = model.begin(); it != model.end();) {
      const int year = it->first.second;
      const bool empty = std::all_of(it->second.begin(), it->second.end(), [](double v) { return v == 0; });
      it = year < 2021 || year > 2027 || empty ? model.erase(it) : std::next(it);
    }
    const auto stored = Read(k == 0 ? kSales : kCards);
    EXPECT_EQ(stored.size(), model.size()) << (k == 0 ? "sales" : "cards");
    for (const auto& [place, slots] : model) {
      const auto found = stored.find(place);
      ASSERT_NE(found, stored.end()) << place.first << " " << place.second;
      for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_NEAR(found->second[i], slots[i], 1e-9) << place.first << " " << place.second << " slot " << i;
      }
    }
  }
}

// Inventory history: July of 2025 moves into 2026 and leaves its opening;
// January stays in 2025; a year more than five before 2026 goes, and so
// does an empty one before the first year kept.
TEST_F(HistoryYears, InventoryOpeningsFollowTheMonthsThatMove) {
  constexpr int kUnits = 16, kValues = 120, kOpenQuantity = 224, kOpenValue = 232;
  const auto write = [](std::int16_t year, double openQuantity, double openValue,
                        std::initializer_list<std::array<double, 3>> slots) {
    std::int32_t id = 0;
    NewRecord(6, 127, &id);
    std::uint8_t* r = UseRecordAtLeast(6, id, 336);
    PutField<std::int32_t>(r, 328, 701);
    PutField<std::int16_t>(r, 332, year);
    PutField<double>(r, kOpenQuantity, openQuantity);
    PutField<double>(r, kOpenValue, openValue);
    for (const auto& s : slots) {
      PutField<double>(r, kUnits + 8 * static_cast<int>(s[0]), s[1]);
      PutField<double>(r, kValues + 8 * static_cast<int>(s[0]), s[2]);
    }
    ReleaseRecord(6, id);
    return id;
  };
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t old = write(2020, 0, 0, {{3, 10, 100}});
  const std::int32_t empty = write(2021, 0, 0, {});
  const std::int32_t y2022 = write(2022, 10, 100, {{3, 1, 10}});
  const std::int32_t y2025 = write(2025, 10, 100, {{0, 2, 20}, {6, 5, 50}});
  const std::int32_t y2026 = write(2026, 17, 170, {{0, 1, 10}});
  EndUpdate();
  ASSERT_TRUE(ChangeFiscalYear(ChangeTo(2026, 6)));
  const auto at = [](std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecord(6, id);
    const double value = r != nullptr ? GetField<double>(r, offset) : -1;
    if (r != nullptr) ReleaseRecord(6, id);
    return value;
  };
  EXPECT_EQ(UseRecord(6, old), nullptr) << "more than five years before";
  EXPECT_EQ(UseRecord(6, empty), nullptr) << "the empty year before the first kept one";
  EXPECT_EQ(at(y2022, kUnits + 8 * 9), 1);
  EXPECT_EQ(at(y2025, kUnits + 8 * 6), 2) << "January is period 7";
  EXPECT_EQ(at(y2025, kUnits), 0);
  EXPECT_EQ(at(y2025, kOpenQuantity), 10);
  EXPECT_EQ(at(y2026, kUnits), 5) << "July of 2025 opens 2026";
  EXPECT_EQ(at(y2026, kValues), 50);
  EXPECT_EQ(at(y2026, kUnits + 8 * 6), 1);
  EXPECT_EQ(at(y2026, kOpenQuantity), 12) << "2025 now closes with 12";
  EXPECT_EQ(at(y2026, kOpenValue), 120);
}
