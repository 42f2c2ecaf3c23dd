// Job, job-budget and job-account balance fields on a small company file:
// the job-account balance at random from dates against a model of the
// budget record and the journal lines written apart from the program, and
// tables of the profit before a date and of the job and budget fields.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/dates.h"
#include "data/record_access.h"
#include "data/keys.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/job_accounts.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/job_fields.h"
#include "reports/fields/period_cursor_fields.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kJobBudgetType = 28;
constexpr std::int16_t kKindJob = 20;

std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size,
                  const std::function<void(std::uint8_t*)>& fill) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  PutField<std::int16_t>(r, 12, kind);
  fill(r);
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  EndUpdate();
  return id;
}

double FieldMoney(std::int32_t field, std::int32_t id) {
  char out[256] = {};
  ComputedFieldCallbackOf(field)(id, out);
  double v = 0;
  std::memcpy(&v, out, sizeof v);
  return v;
}

std::int32_t FieldLong(std::int32_t field, std::int32_t id) {
  char out[256] = {};
  ComputedFieldCallbackOf(field)(id, out);
  std::int32_t v = 0;
  std::memcpy(&v, out, sizeof v);
  return v;
}

std::string FieldText(std::int32_t field, std::int32_t id) {
  char out[256] = {};
  ComputedFieldCallbackOf(field)(id, out);
  return out;
}

DateRec Civil(DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return rec;
}

DayNumber FirstOfMonth(DayNumber day) {
  DateRec rec = Civil(day);
  rec.day = 1;
  DayNumber first = 0;
  DateRecToDayNumber(rec, &first);
  return first;
}

std::int32_t MonthsBetween(DayNumber from, DayNumber to) {
  const DateRec a = Civil(from);
  const DateRec b = Civil(to);
  return (b.year - a.year) * 12 + b.month - a.month;
}

class JobFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
    PeriodCursor = {};
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    PeriodCursor = {};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t Account(bool credit, std::int16_t type, std::int16_t level = 1, std::int32_t parent = 0) {
    return Make(kRecordTypeAccount, 1, 560, [=](std::uint8_t* r) {
      PutField<std::uint32_t>(r, 496, credit ? 1u : 0u);
      PutField<std::int16_t>(r, 502, type);
      PutField<std::int16_t>(r, 500, level);
      PutField<std::int32_t>(r, 480, parent);
    });
  }

  static std::int32_t Job(const char* number, const char* name, const std::function<void(std::uint8_t*)>& fill) {
    const std::int32_t id = Make(kRecordTypeJob, 1, 804, [=](std::uint8_t* r) {
      PutFieldText(r, 788, number, 16);
      fill(r);
    });
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t text = SetType2Text(1, kRecordTypeJob, id, 0, name);
    std::uint8_t* r = UseRecord(kRecordTypeJob, id);
    PutField<std::int32_t>(r, 776, text);
    MarkRecordChanged(kRecordTypeJob * 525, id);
    ReleaseRecord(kRecordTypeJob, id);
    EndUpdate();
    return id;
  }

  static std::int32_t Line(std::int32_t job, std::int32_t account, DayNumber date, double amount, bool negated) {
    return Make(kRecordTypeJournal, 1, 180, [=](std::uint8_t* r) {
      PutField<double>(r, journal::kAmount, amount);
      PutField<std::int32_t>(r, journal::kAccount, account);
      PutField<std::int32_t>(r, journal::kJob, job);
      PutField<DayNumber>(r, journal::kDate, date);
      PutField<std::uint32_t>(r, journal::kFlags, negated ? 1u << 8 : 0u);
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(date, false, &year, &period);
      PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, journal::kPeriod, period);
    });
  }

  static std::int32_t Allocation(std::int32_t job, std::int32_t account, DayNumber date, double amount, bool credit) {
    return Make(kRecordTypeAllocation, 1, 72, [=](std::uint8_t* r) {
      PutField<double>(r, 16, amount);
      PutField<std::int32_t>(r, 28, job);
      PutField<std::uint32_t>(r, 36, credit ? 1u : 0u);
      PutField<DayNumber>(r, 44, date);
      PutField<std::int32_t>(r, 48, account);
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(date, false, &year, &period);
      PutField<std::int16_t>(r, 54, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, 52, period);
    });
  }

  // A budget whose element [y][p] holds 10y + p and whose openings are 100 and 1.
  static std::int32_t Budget(std::int16_t kind, std::int32_t account, std::int32_t job, double a = 0, double b = 0) {
    return Make(kJobBudgetType, kind, 272, [=](std::uint8_t* r) {
      PutField<double>(r, 16, 100);
      PutField<double>(r, 24, 1);
      for (int y = 0; y < 2; ++y) {
        for (int p = 1; p <= 13; ++p) PutField<double>(r, 32 + 8 * (13 * y + p - 1), 10 * y + p);
      }
      PutField<double>(r, 248, a);
      PutField<double>(r, 256, b);
      PutField<std::int32_t>(r, 264, account);
      PutField<std::int32_t>(r, 268, job);
    });
  }
};

struct ModelLine {
  std::int32_t job;
  std::int32_t account;
  DayNumber date;
  double amount;
  bool negated;
};

TEST_F(JobFields, RandomLinesGiveTheModelsOpeningBalance) {
  std::mt19937 random(131);
  const DayNumber yearStart = GetFiscalYearStartDate(0);
  ASSERT_EQ(Civil(yearStart).day, 1);
  const std::int32_t jobs[] = {Job("J1", "Fence", [](std::uint8_t*) {}), Job("J2", "Roof", [](std::uint8_t*) {})};
  const std::int32_t accounts[] = {Account(true, 4), Account(false, 6)};
  for (std::int32_t job : jobs) {
    for (std::int32_t account : accounts) Budget(51, account, job);
  }
  // An allocation-kind budget that the line balance must not read.
  Budget(131, accounts[0], jobs[0]);
  std::vector<ModelLine> lines;
  for (int n = 0; n < 120; ++n) {
    const ModelLine line{jobs[random() % 2], accounts[random() % 2], yearStart + static_cast<DayNumber>(random() % 730),
                         static_cast<double>(random() % 100000) / 100, random() % 2 == 0};
    Line(line.job, line.account, line.date, line.amount, line.negated);
    lines.push_back(line);
  }
  for (int n = 0; n < 40; ++n) {
    DayNumber from = yearStart + static_cast<DayNumber>(random() % 720);
    if (n % 4 == 0) from = FirstOfMonth(from);
    CurrentReportRequest.fromDate = from;
    const std::int32_t job = jobs[random() % 2];
    const std::int32_t account = accounts[random() % 2];
    const bool credit = account == accounts[0];
    // The budget: openings and every element of the months before the from date's.
    const std::int32_t before = MonthsBetween(yearStart, from);
    double expected = 101;
    for (int y = 0; y < 2; ++y) {
      for (int p = 1; p <= 12; ++p) expected += 12 * y + p - 1 < before ? 10 * y + p : 0;
      expected += before >= 12 * (y + 1) ? 10 * y + 13 : 0;
    }
    if (credit) expected = -expected;
    for (const ModelLine& line : lines) {
      if (line.job != job || line.account != account || line.date >= from || line.date < FirstOfMonth(from)) continue;
      const double value = line.negated ? line.amount : -line.amount;
      expected += credit ? value : -value;
    }
    EXPECT_NEAR(JobAccountOpeningBalance(job, account, true), expected, 1e-6)
        << "from " << from - yearStart << " job " << job << " account " << account;
  }
}

TEST_F(JobFields, OpeningBalanceEdges) {
  const DayNumber yearStart = GetFiscalYearStartDate(0);
  const std::int32_t job = Job("J1", "Fence", [](std::uint8_t*) {});
  const std::int32_t account = Account(false, 6);
  Budget(51, account, job);
  Budget(131, account, job);
  const DayNumber secondMonth = FirstOfMonth(yearStart + 40);
  Line(job, account, secondMonth, 7, true);
  Line(job, account, secondMonth + 5, 9, true);
  Allocation(job, account, secondMonth + 1, 4, true);
  struct Case {
    DayNumber from;
    bool fromLines;
    std::int32_t job, account;
    double balance;
  };
  // Before month 2: 101 + 1 (element [0][1]); each line or row of the
  // month dated before the from date takes its amount off.
  const Case cases[] = {
      {secondMonth, true, job, account, 102},
      {secondMonth + 5, true, job, account, 102 - 7},
      {secondMonth + 6, true, job, account, 102 - 16},
      {secondMonth + 6, false, job, account, 102 - 4},
      {yearStart + 800, true, job, account, 101 + 91 + 221},
      {secondMonth, true, 0, account, 0},
      {secondMonth, true, job, 0, 0},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.fromDate = c.from;
    EXPECT_DOUBLE_EQ(JobAccountOpeningBalance(c.job, c.account, c.fromLines), c.balance)
        << "day " << c.from - yearStart << (c.fromLines ? " lines" : " allocations");
  }
}

// Budgets hold 101 in openings and 10y + p in element [y][p]: block 0 sums
// to 91 (221 for block 1). An allocation row's pair opens with the
// openings and earlier periods for balance classes, with the start year's
// earlier periods only for others, and adds the rows of the start's period
// dated before the start.
TEST_F(JobFields, AllocationPairOpeningBalances) {
  const std::int32_t job = Job("J2", "Barn", [](std::uint8_t*) {});
  const std::int32_t asset = Account(false, 1);
  const std::int32_t income = Account(true, 4);
  Budget(131, asset, job);
  Budget(131, income, job);
  for (const std::int32_t account : {asset, income}) {
    Allocation(job, account, DayNumberOf(2025, 2, 10), 50, false);
    Allocation(job, account, DayNumberOf(2025, 3, 10), 4, true);
    Allocation(job, account, DayNumberOf(2026, 1, 15), 6, false);
    Allocation(job, account, DayNumberOf(2026, 2, 1), 70, false);
  }
  const std::int32_t assetRow = Allocation(job, asset, DayNumberOf(2025, 3, 20), 8, false);
  const std::int32_t incomeRow = Allocation(job, income, DayNumberOf(2025, 3, 20), 8, false);
  const std::int32_t noJob = Allocation(0, asset, DayNumberOf(2025, 3, 20), 8, false);
  struct Case {
    DayNumber from;
    std::int32_t row;
    double opening;
  } cases[] = {
      {DayNumberOf(2025, 3, 1), assetRow, 101 + 91 + 11 + 12},
      {DayNumberOf(2025, 3, 1), incomeRow, 11 + 12},
      {DayNumberOf(2025, 3, 15), assetRow, 101 + 91 + 11 + 12 - 4},
      {DayNumberOf(2025, 3, 15), incomeRow, 11 + 12 - 4},
      {DayNumberOf(2025, 3, 10), incomeRow, 11 + 12},
      {DayNumberOf(2024, 1, 1), assetRow, 101},
      {DayNumberOf(2024, 1, 1), incomeRow, 0},
      {DayNumberOf(2026, 2, 1), assetRow, 101 + 91 + 221 + 6},
      {DayNumberOf(2026, 2, 1), incomeRow, 101 + 91 + 221 + 6},
      {DayNumberOf(2026, 2, 2), incomeRow, 101 + 91 + 221 + 6 + 70},
      {DayNumberOf(2025, 3, 15), noJob, 0},
      {DayNumberOf(2025, 3, 15), 99999, 0},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.fromDate = c.from;
    double opening = -1;
    GetJobAccountOpeningBalance(c.row, &opening);
    EXPECT_DOUBLE_EQ(opening, c.opening) << c.from << " row " << c.row;
    CurrentReportRequest.reportNumber = 424;
    EXPECT_DOUBLE_EQ(FieldMoney(26317, c.row), c.opening) << c.from << " row " << c.row;
    CurrentReportRequest.reportNumber = 0;
  }
}

// The pair's opening for the report's year: through the start for the years
// kept; for a later year every stored period of both years (12 without an
// adjustment period) and the year's allocation rows up to the from date.
TEST_F(JobFields, PairOpeningForTheReportsYear) {
  const std::int32_t job = Job("J3", "Shed", [](std::uint8_t*) {});
  const std::int32_t account = Account(false, 6);
  const std::int32_t bare = Account(false, 6);
  const std::int32_t budget = Budget(131, account, job);
  for (const std::int32_t pairAccount : {account, bare}) {
    Allocation(job, pairAccount, DayNumberOf(2025, 12, 20), 500, false);
    Allocation(job, pairAccount, DayNumberOf(2026, 1, 15), 6, false);
    Allocation(job, pairAccount, DayNumberOf(2026, 2, 5), 3, true);
    Allocation(job, pairAccount, DayNumberOf(2026, 2, 20), 40, false);
  }
  CurrentReportRequest.fromDate = DayNumberOf(2025, 3, 15);
  CurrentReportRequest.fiscalYear = 1;
  EXPECT_DOUBLE_EQ(GetJobAccountOpeningForYear(job, account), GetJobAccountThroughStart(budget));
  EXPECT_EQ(GetJobAccountOpeningForYear(job, bare), 0);
  EXPECT_DOUBLE_EQ(FieldMoney(26317, budget), JobAccountOpeningBalance(job, account, false));
  CurrentReportRequest.fiscalYear = 2;
  CurrentReportRequest.fromDate = DayNumberOf(2026, 2, 10);
  EXPECT_DOUBLE_EQ(GetJobAccountOpeningForYear(job, account), 101 + 78 + 198 + 6 - 3);
  EXPECT_DOUBLE_EQ(GetJobAccountOpeningForYear(job, bare), 6 - 3);
  CurrentReportRequest.fromDate = DayNumberOf(2026, 2, 5);
  EXPECT_DOUBLE_EQ(GetJobAccountOpeningForYear(job, bare), 6 - 3);
  CurrentReportRequest.fromDate = DayNumberOf(2026, 1, 1);
  EXPECT_DOUBLE_EQ(GetJobAccountOpeningForYear(job, bare), 0);
  EXPECT_EQ(GetJobAccountOpeningForYear(0, account), 0);
}

// The accumulation adds each row's opening and budgeted amount (in the
// account's sign) to working values 2 and 3 while the job-detail switch is
// set; a later year counts allocation rows only in their reports.
TEST_F(JobFields, AccumulationOfOpeningsAndBudgets) {
  const std::int32_t job = Job("J4", "Deck", [](std::uint8_t*) {});
  const std::int32_t expense = Account(false, 6);
  const std::int32_t income = Account(true, 4);
  const std::int32_t expenseBudget = Budget(51, expense, job, 0, 40);
  const std::int32_t incomeBudget = Budget(131, income, job, 0, 300);
  const std::int32_t row = Allocation(job, income, DayNumberOf(2026, 1, 20), 5, true);
  CurrentReportRequest.fromDate = DayNumberOf(2025, 3, 1);
  const double expenseOpening = JobAccountOpeningBalance(job, expense, true);
  const double incomeOpening = JobAccountOpeningBalance(job, income, false);
  struct Case {
    std::int32_t detail, fiscalYear, report, row;
    bool shown;
    double opening, budget;
  } cases[] = {
      {0, 1, 0, expenseBudget, false, 0, 0},
      {1, 1, 0, expenseBudget, true, expenseOpening, 40},
      {1, 1, 0, incomeBudget, true, incomeOpening, -300},
      {1, 1, 424, incomeBudget, true, incomeOpening, -300},
      {1, 1, 0, 99999, true, 0, 0},
      {1, 2, 0, row, true, 0, 0},
      {1, 2, 425, row, true, -1, -300},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.jobDetailOff = c.detail;
    CurrentReportRequest.fiscalYear = c.fiscalYear;
    CurrentReportRequest.reportNumber = c.report;
    CurrentReportRequest.fromDate = c.fiscalYear > 1 ? DayNumberOf(2026, 2, 1) : DayNumberOf(2025, 3, 1);
    const double opening = c.opening == -1 ? JobAccountOpeningBalance(job, income, false) : c.opening;
    ReportWorkingValues[2] = 1;
    ReportWorkingValues[3] = 2;
    EXPECT_EQ(FieldLong(26261, c.row) & 0xFF, c.shown ? 1 : 0) << c.row << " " << c.report;
    EXPECT_DOUBLE_EQ(ReportWorkingValues[2], 1 + opening) << c.row << " " << c.report;
    EXPECT_DOUBLE_EQ(ReportWorkingValues[3], 2 + c.budget) << c.row << " " << c.report;
    if (c.detail != 0) EXPECT_DOUBLE_EQ(FieldMoney(25514, c.row), c.budget) << c.row << " " << c.report;
  }
}

// An allocation row's text: its sale line's description, else its journal
// line's first memo string or, when that is empty, its second; first line only.
TEST_F(JobFields, AllocationLineTexts) {
  const auto withText = [](std::int16_t type, std::int16_t kind, std::int32_t size, int offset, std::int16_t string,
                           const char* text) {
    const std::int32_t id = Make(type, kind, size, [](std::uint8_t*) {});
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t record = type == kRecordTypeJournal ? SetType3Text(string, type, id, 0, text)
                                                           : SetType2Text(string, type, id, 0, text);
    std::uint8_t* r = UseRecord(type, id);
    PutField<std::int32_t>(r, offset, record);
    MarkRecordChanged(type * 525, id);
    ReleaseRecord(type, id);
    EndUpdate();
    return id;
  };
  const std::int32_t saleLine = withText(16, 24, 140, 68, 1, "Cedar posts\r\nDelivered Monday");
  const std::int32_t memoLine = withText(kRecordTypeJournal, 10, 180, journal::kHeaderText, 1, "Site visit");
  const std::int32_t secondOnly = withText(kRecordTypeJournal, 10, 180, journal::kHeaderText, 2, "Permit fee");
  const auto allocation = [](std::int32_t line, std::int32_t documentLine) {
    return Make(kRecordTypeAllocation, 1, 72, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, 24, line);
      PutField<std::int32_t>(r, 32, documentLine);
    });
  };
  struct Case {
    std::int32_t row;
    std::string text;
  } cases[] = {
      {allocation(memoLine, saleLine), "Cedar posts"}, {allocation(memoLine, 0), "Site visit"},
      {allocation(secondOnly, 0), "Permit fee"},       {allocation(memoLine, 99999), "Site visit"},
      {allocation(0, 0), ""},                          {99999, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldText(26057, c.row), c.text) << c.row;
}

TEST_F(JobFields, ProfitBeforeDateDropsRowsOfLowAccountTypes) {
  const DayNumber yearStart = GetFiscalYearStartDate(1);
  const std::int32_t job = Job("J1", "Fence", [](std::uint8_t* r) {
    PutField<double>(r, 16, -1000);  // income opening
    PutField<double>(r, 256, 200);   // cost opening
    PutField<double>(r, 496, 50);    // expense opening
    // Period 1 of the current year (stored year 1): income, cost and expense.
    PutField<double>(r, 32 + 8 * 13, -500);
    PutField<double>(r, 272 + 8 * 13, 100);
    PutField<double>(r, 512 + 8 * 13, 25);
  });
  const std::int32_t income = Account(true, 2);
  const std::int32_t expense = Account(false, 6);
  const DayNumber second = FirstOfMonth(yearStart + 40);
  Allocation(job, income, second + 1, 80, true);
  Allocation(job, expense, second + 2, 30, false);
  Allocation(job, expense, second + 9, 12, false);
  const std::int32_t row = Allocation(job, expense, yearStart, 0, false);
  struct Case {
    DayNumber from;
    double profit;
  };
  // Openings 1000 - 200 - 50; period 1 500 - 100 - 25; the expense row of day 2 -30.
  for (const Case& c : {Case{yearStart, 750}, Case{second, 1125}, Case{second + 5, 1095}, Case{second + 2, 1125}}) {
    CurrentReportRequest.fromDate = c.from;
    EXPECT_DOUBLE_EQ(JobProfitBeforeDate(job), c.profit) << c.from - yearStart;
    EXPECT_DOUBLE_EQ(FieldMoney(25490, row), c.profit) << c.from - yearStart;
  }
  EXPECT_EQ(JobProfitBeforeDate(0), 0);
}

TEST_F(JobFields, OpeningBalanceTakesOutTheRowsAfterTheFromDate) {
  const std::int32_t job = Job("J1", "Fence", [](std::uint8_t* r) {
    // Periods 1 to 3 of stored year 1: income -100, cost 30, expense 10.
    for (int p = 1; p <= 3; ++p) {
      PutField<double>(r, 32 + 8 * (13 + p - 1), -100);
      PutField<double>(r, 272 + 8 * (13 + p - 1), 30);
      PutField<double>(r, 512 + 8 * (13 + p - 1), 10);
    }
  });
  const DayNumber second = FirstOfMonth(GetFiscalYearStartDate(1) + 40);
  Allocation(job, 0, second + 3, 7, false);
  Allocation(job, 0, second + 10, 50, true);
  const std::int32_t other = Allocation(job, 0, second + 11, 900, true);
  Allocation(job, 0, second + 12, 20, false);
  EXPECT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecord(kRecordTypeAllocation, other);
  PutField<std::int32_t>(r, 40, 1);
  ReleaseRecord(kRecordTypeAllocation, other);
  EndUpdate();
  const DayNumber next = GetFiscalYearStartDate(2);
  Allocation(job, 0, next + 3, 40, false);
  Allocation(job, 0, next + 20, 15, true);
  Allocation(job, 0, next + 30, 100, false);
  struct Case {
    std::int32_t fiscalYear;
    DayNumber from;
    double balance;
  };
  CurrentReportRequest.lastPeriod = 2;
  for (const Case& c : {Case{1, second + 5, -120 + 50 - 20}, Case{1, second + 10, -120 - 20},
                        Case{1, FirstOfMonth(second + 40) - 1, -120}, Case{2, next + 25, 25}}) {
    CurrentReportRequest.fiscalYear = c.fiscalYear;
    CurrentReportRequest.fromDate = c.from;
    EXPECT_DOUBLE_EQ(JobOpeningBalance(job), c.balance) << c.fiscalYear << " day " << c.from - second;
  }
  CurrentReportRequest.fiscalYear = 1;
  EXPECT_EQ(JobOpeningBalance(0), 0);
}

TEST_F(JobFields, JobAndBudgetFields) {
  const std::int32_t job = Job("J-100", "Garden wall", [](std::uint8_t* r) {
    PutField<double>(r, 16, -300);
    PutField<double>(r, 256, 40);
    PutField<double>(r, 496, 5);
    PutField<double>(r, 248, -900);
    PutField<double>(r, 488, 200);
    PutField<double>(r, 728, 100);
    PutField<double>(r, 752, 25);
    PutField<double>(r, 32 + 8 * (13 + 2), -70);  // income, stored year 1, period 3
    PutField<double>(r, 272 + 8 * 2, 8);          // cost, stored year 0, period 3
  });
  const std::int32_t unnumbered = Job("", "Shed", [](std::uint8_t*) {});
  const std::int32_t parent = Account(true, 4, 1);
  const std::int32_t child = Account(true, 4, 2, parent);
  const std::int32_t budget = Budget(51, child, job, 400, 1000);
  const std::int32_t debitBudget = Budget(51, Account(false, 6), job, 400, 1000);
  struct MoneyCase {
    std::int32_t field, id;
    double value;
  };
  PeriodCursor = {3, 1, 0};
  const MoneyCase money[] = {
      {25330, job, 900},         {25491, job, 600},          {26270, job, 300},       {26272, job, 40},
      {26273, job, 5},           {26274, job, 70},           {26275, job, 0},         {26065, budget, -1000},
      {26065, debitBudget, 1000}, {26066, budget, -250},     {26067, budget, -400},   {26068, debitBudget, -1000},
      {26069, debitBudget, -250}, {26070, budget, -400},     {26277, budget, -100},   {26277, debitBudget, 100},
      {26267, budget, -13},      {26267, debitBudget, 13},   {25330, 0, 0},
  };
  for (const MoneyCase& c : money) EXPECT_DOUBLE_EQ(FieldMoney(c.field, c.id), c.value) << c.field << " of " << c.id;
  PeriodCursor = {3, 0, 0};
  EXPECT_DOUBLE_EQ(FieldMoney(26275, job), 8);
  struct TextCase {
    std::int32_t field, id;
    std::string text;
  };
  const TextCase texts[] = {
      {26063, job, "J-100 Garden wall"}, {26063, unnumbered, "Shed"}, {26278, job, "J-100"},
      {26279, job, "Garden wall"},       {26279, unnumbered, ""},     {26063, 0, ""},
  };
  for (const TextCase& c : texts) EXPECT_EQ(FieldText(c.field, c.id), c.text) << c.field << " of " << c.id;
  EXPECT_EQ(FieldLong(26060, budget), job);
  CurrentReportRequest.jobDetailOff = 1;
  EXPECT_EQ(FieldLong(26060, budget), 0);
  struct LevelCase {
    std::int32_t level, account;
  };
  for (const LevelCase& c : {LevelCase{4, child}, LevelCase{2, child}, LevelCase{1, parent}, LevelCase{0, 0}}) {
    CurrentReportRequest.accountLevel = c.level;
    EXPECT_EQ(FieldLong(26061, budget), c.account) << "level " << c.level;
  }
}

TEST_F(JobFields, LineAllocationAndWorkingValueFields) {
  const std::int32_t line = Line(0, 0, 0, 12.5, false);
  const std::int32_t negated = Line(0, 0, 0, 12.5, true);
  EXPECT_DOUBLE_EQ(FieldMoney(25361, line), -12.5);
  EXPECT_DOUBLE_EQ(FieldMoney(25468, negated), 12.5);
  EXPECT_DOUBLE_EQ(FieldMoney(25361, -line), 0);
  const std::int32_t credit = Allocation(0, 0, 2460000, 30, true);
  const std::int32_t debit = Allocation(0, 0, 2460000, 30, false);
  EXPECT_DOUBLE_EQ(FieldMoney(25727, credit), -30);
  EXPECT_DOUBLE_EQ(FieldMoney(26058, debit), 30);
  CurrentReportRequest.dateColumn = 1;
  EXPECT_EQ(FieldLong(26054, credit), 0);
  EXPECT_EQ(FieldLong(26055, credit), 2460000);
  ReportWorkingValues[2] = 17;
  ReportWorkingValues[3] = -4;
  EXPECT_DOUBLE_EQ(FieldMoney(26262, 0), 17);
  EXPECT_DOUBLE_EQ(FieldMoney(26262, 0), 0);
  EXPECT_DOUBLE_EQ(FieldMoney(26263, 0), -4);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[3], 0);
}

// The job-account column totals on a company whose entries are posted
// through the posting code with a job on each line: the columns, year to
// date and balance at the from date of every job and account against a
// model of the entries, over random report periods and dates.
struct JobEntry {
  DayNumber date;
  std::int32_t job;
  std::int32_t account;
  std::int64_t cents;  // debit positive
};

class JobAccountColumns : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    bank_ = MakeAccount(0, false);
    for (const auto& [classification, credit] : {std::pair{3, true}, {5, false}, {1, true}, {7, true}, {0, false}}) {
      accounts_.push_back(MakeAccount(static_cast<std::int16_t>(classification), credit));
    }
    for (int n = 0; n < 2; ++n) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeJob, kKindJob, &id);
      UseRecordAtLeast(kRecordTypeJob, id, job::kSize);
      MarkRecordChanged(kRecordTypeJob * 525, id);
      ReleaseRecord(kRecordTypeJob, id);
      jobs_.push_back(id);
    }
    EndUpdate();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
    ClearJobAccountAmounts();
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    ClearJobAccountAmounts();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t MakeAccount(std::int16_t classification, bool credit) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
    PutField<std::int16_t>(r, account::kLevel, 1);
    PutField<std::uint32_t>(r, account::kFlags, credit ? account::kCreditNormalBit : 0);
    MarkRecordChanged(account::kFieldWhole, id);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }

  // The entry's account against the bank, the job on the entry's line.
  void Post(const JobEntry& e) {
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = e.date;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    const double amount = static_cast<double>(e.cents < 0 ? -e.cents : e.cents) / 100.0;
    const bool debit = e.cents > 0;
    lines[0].account = e.account;
    (debit ? lines[0].debit : lines[0].credit) = amount;
    lines[1].account = bank_;
    (debit ? lines[1].credit : lines[1].debit) = amount;
    NewZeroedBlock(&lines[0].jobAllocations, sizeof(AllocationEntry));
    lines[0].jobAllocations->target = e.job;
    (debit ? lines[0].jobAllocations->debit : lines[0].jobAllocations->credit) = amount;
    ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
    FreeTransaction(&header, &lines);
    EndUpdate();
  }

  std::int32_t bank_ = 0;
  std::vector<std::int32_t> accounts_;
  std::vector<std::int32_t> jobs_;
};

DayNumber DayOfMonth(std::mt19937& random, std::int32_t year, std::int32_t month) {
  return DayNumberOf(year, month, 1 + static_cast<std::int32_t>(random() % DaysInMonth(month, year)));
}

double Cents(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

TEST_F(JobAccountColumns, TotalsOfRandomJobLinesMatchTheModel) {
  std::mt19937 random(1131);
  std::vector<JobEntry> entries;
  for (int n = 0; n < 90; ++n) {
    const std::int32_t year = 2024 + static_cast<std::int32_t>(random() % 2);
    const std::int64_t cents = static_cast<std::int64_t>(random() % 100000) - 30000;
    entries.push_back({DayOfMonth(random, year, 1 + static_cast<std::int32_t>(random() % 12)), jobs_[random() % 2],
                       accounts_[random() % accounts_.size()], cents == 0 ? 1 : cents});
    Post(entries.back());
  }
  const auto classOf = [&](std::int32_t account) {
    const std::int16_t classes[] = {3, 5, 1, 7, 0};
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
      if (accounts_[i] == account) return classes[i];
    }
    return std::int16_t{0};
  };
  for (int n = 0; n < 30; ++n) {
    const std::int32_t y = static_cast<std::int32_t>(random() % 2);
    const std::int32_t first = 1 + static_cast<std::int32_t>(random() % 12);
    const std::int32_t last = first + static_cast<std::int32_t>(random() % (13 - first));
    DayNumber from = DayOfMonth(random, 2024 + y, first);
    DayNumber to = DayOfMonth(random, 2024 + y, last);
    if (to < from) std::swap(from, to);
    CurrentReportRequest.fiscalYear = y;
    CurrentReportRequest.firstPeriod = first;
    CurrentReportRequest.lastPeriod = last;
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    CurrentReportRequest.reportNumber = n % 2 == 0 ? 425 : 0;
    const DayNumber yearStart = DayNumberOf(2024 + y, 1, 1);
    for (const std::int32_t job : jobs_) {
      for (const std::int32_t account : accounts_) {
        std::int64_t columns = 0, toDate = 0, atStart = 0;
        for (const JobEntry& e : entries) {
          if (e.job != job || e.account != account) continue;
          if (e.date >= from && e.date <= to) columns += e.cents;
          if (e.date >= yearStart && e.date <= to) toDate += e.cents;
          if (e.date <= from) atStart += e.cents;
        }
        const std::int32_t budget = JobAccount_Find(job, account, false);
        const std::int16_t c = classOf(account);
        const bool shownNegated = c == 1 || c == 2 || c == 3 || c == 7;
        SCOPED_TRACE("request " + std::to_string(n) + " job " + std::to_string(job) + " class " + std::to_string(c));
        if (budget == 0) {
          EXPECT_EQ(columns, 0);
          EXPECT_EQ(atStart, 0);
          continue;
        }
        EXPECT_DOUBLE_EQ(FieldMoney(25360, budget), Cents(shownNegated ? -columns : columns));
        EXPECT_DOUBLE_EQ(FieldMoney(26318, budget), Cents(-columns));
        EXPECT_DOUBLE_EQ(FieldMoney(26316, budget), Cents(c == 3 || c == 7 ? -toDate : toDate));
        EXPECT_DOUBLE_EQ(FieldMoney(26319, budget), Cents(-toDate));
        ReportWorkingValues[2] = 0;
        EXPECT_DOUBLE_EQ(FieldMoney(26876, budget), Cents(shownNegated ? -atStart : atStart));
        EXPECT_DOUBLE_EQ(ReportWorkingValues[2], c > 0 ? Cents(shownNegated ? -atStart : atStart) : 0);
        EXPECT_EQ(FieldLong(26313, budget), account);
        EXPECT_EQ(FieldLong(26314, budget), job);
      }
    }
  }
}

TEST_F(JobAccountColumns, LaterYearsReadAllocationRowsAndTheJobBalanceReportItsPairs) {
  Post({DayNumberOf(2026, 3, 4), jobs_[0], accounts_[0], -12345});
  std::uint8_t prefix[4];
  std::memcpy(prefix, &jobs_[0], 4);
  const std::int32_t row = FindRecordId(kRecordTypeAllocation, 5, prefix, 4, kRelationEqual);
  ASSERT_NE(row, 0);
  struct Case {
    std::int32_t report;
    std::int32_t field;
    double value;
  };
  // An income row of a later year: columns and year to date only in the
  // reports of allocation rows, the balance at the start in every report.
  const Case cases[] = {
      {425, 25360, 123.45}, {0, 25360, 0},    {341, 26316, 123.45}, {0, 26316, 0},
      {0, 26876, 123.45},   {425, 26318, 123.45}, {0, 26318, 0},    {341, 26319, 123.45},
  };
  CurrentReportRequest.fiscalYear = 2;
  for (const Case& c : cases) {
    CurrentReportRequest.reportNumber = c.report;
    EXPECT_DOUBLE_EQ(FieldMoney(c.field, row), c.value) << c.report << " " << c.field;
  }
  CurrentReportRequest.reportNumber = 425;
  EXPECT_EQ(FieldLong(26313, row), accounts_[0]);
  EXPECT_EQ(FieldLong(26314, row), jobs_[0]);

  CurrentReportRequest.reportNumber = 426;
  EXPECT_EQ(AddJobAccountAmount(jobs_[1], accounts_[2], 80), 1);
  EXPECT_EQ(AddJobAccountAmount(0, accounts_[4], 45.5), 2);
  EXPECT_DOUBLE_EQ(FieldMoney(25360, 1), -80);
  EXPECT_DOUBLE_EQ(FieldMoney(26876, 2), 45.5);
  EXPECT_EQ(FieldLong(26313, 1), accounts_[2]);
  EXPECT_EQ(FieldLong(26314, 1), jobs_[1]);
  EXPECT_EQ(FieldLong(26314, 2), 0);
  EXPECT_DOUBLE_EQ(FieldMoney(25360, 3), 0);
  EXPECT_EQ(FieldLong(26313, 0), 0);
  ClearJobAccountAmounts();
  EXPECT_DOUBLE_EQ(FieldMoney(25360, 1), 0);
}

}  // namespace
