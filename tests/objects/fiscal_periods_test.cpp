/*
 * Checks the conversion between dates and fiscal periods in both directions, the sorting of dates
 * into allowed and barred ones, the alerts that follow, and the payroll year and default dates
 * derived from the same settings. The code under test works on globals: the fiscal settings,
 * today's date and the failure flag. The fixture loads the fiscal settings from a new company and
 * resets them afterwards, while tests that move today's date put it back themselves. Alerts are
 * recorded in alertsShown and answered from alertAnswer, so a test sets the answer before the call
 * that asks.
 */
#include "objects/fiscal_periods.h"

#include <cstring>

#include "core/company_links.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "objects_fixture.h"

namespace datatest {
namespace {

DayNumber D(int year, int month, int day) { return DayNumberOf(year, month, day); }

class FiscalPeriodsTest : public ObjectsTest {
 protected:
  // The settings are reloaded after the company is created, so that the globals reflect its fiscal
  // year and not what an earlier test left.
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();  // fiscal year 2005, ending in June
    ReloadCompanySettings();
  }
  // CompanyFiscal outlives the fixture, so values set through Fiscal would otherwise reach the
  // next test.
  void TearDown() override {
    CompanyFiscal = {12, 12, 0};
    ObjectsTest::TearDown();
  }
  // Changes the globals directly and leaves the company record alone; periodCount keeps its value.
  // The year is named after the calendar year in which it ends, so (6, 2005) runs from 1 July 2004
  // to 30 June 2005.
  void Fiscal(int lastMonth, int year) {
    CompanyFiscal.lastMonth = lastMonth;
    CompanyFiscal.currentYear = year;
  }
};

// Index 1 is the current fiscal year, 0 the one before and 2 the one after. With a June year end,
// 15 July 2004 is in period 1, but as a year-end date it is in period 13, whatever its month. The
// February cases check a year that ends on a leap day.
TEST_F(FiscalPeriodsTest, DatesFallInTheirYearAndPeriod) {
  struct Case {
    int lastMonth, fiscalYear;
    DayNumber day;
    bool yearEnd;
    std::int32_t index;
    std::int16_t period;
  } cases[] = {
      {6, 2005, D(2004, 7, 15), false, 1, 1},  {6, 2005, D(2004, 7, 1), false, 1, 1},
      {6, 2005, D(2005, 6, 30), false, 1, 12}, {6, 2005, D(2005, 7, 1), false, 2, 1},
      {6, 2005, D(2005, 6, 30), true, 1, 13},  {6, 2005, D(2004, 7, 15), true, 1, 13},
      {6, 2005, D(2004, 6, 30), false, 0, 12}, {6, 2005, D(2004, 6, 30), true, 0, 13},
      {12, 2005, D(2005, 1, 1), false, 1, 1},  {12, 2005, D(2005, 12, 31), false, 1, 12},
      {12, 2005, D(2005, 12, 31), true, 1, 13}, {12, 2005, D(2006, 1, 1), false, 2, 1},
      {12, 2005, D(2004, 12, 31), false, 0, 12}, {2, 2024, D(2023, 3, 1), false, 1, 1},
      {2, 2024, D(2024, 2, 29), false, 1, 12}, {2, 2024, D(2024, 3, 1), false, 2, 1},
      {2, 2024, D(2024, 2, 29), true, 1, 13},  {2, 2024, D(2023, 2, 28), false, 0, 12},
  };
  for (const Case& c : cases) {
    Fiscal(c.lastMonth, c.fiscalYear);
    // No case expects -9, so an output that was left unwritten shows up as a failure.
    std::int32_t index = -9;
    std::int16_t period = -9;
    EXPECT_EQ(Date_ToFiscalPeriod(c.day, c.yearEnd, &index, &period), c.period) << c.day;
    EXPECT_EQ(index, c.index) << c.day;
    EXPECT_EQ(period, c.period) << c.day;
  }
}

// The reverse direction. Period 13 covers the whole year, so its first day is 1 July 2004 and its
// last 30 June 2005, and is13 tells it from an ordinary period. Periods 6 and 7 lie on either side
// of the change of calendar year.
TEST_F(FiscalPeriodsTest, PeriodsGiveTheirFirstAndLastDays) {
  struct Case {
    int lastMonth, fiscalYear;
    std::int16_t period, index;
    bool first;
    DayNumber day;
    std::int32_t is13;
  } cases[] = {
      {6, 2005, 1, 1, true, D(2004, 7, 1), 0},   {6, 2005, 12, 1, false, D(2005, 6, 30), 0},
      {6, 2005, 6, 1, false, D(2004, 12, 31), 0}, {6, 2005, 7, 1, true, D(2005, 1, 1), 0},
      {6, 2005, 13, 1, true, D(2004, 7, 1), 1},  {6, 2005, 13, 1, false, D(2005, 6, 30), 1},
      {6, 2005, 1, 0, true, D(2003, 7, 1), 0},   {12, 2005, 12, 1, false, D(2005, 12, 31), 0},
      {12, 2005, 1, 2, true, D(2006, 1, 1), 0},  {2, 2024, 12, 1, false, D(2024, 2, 29), 0},
      {2, 2024, 1, 1, true, D(2023, 3, 1), 0},   {2, 2024, 13, 1, true, D(2023, 3, 1), 1},
      {2, 2024, 12, 2, false, D(2025, 2, 28), 0}, {2, 2024, 11, 1, false, D(2024, 1, 31), 0},
  };
  for (const Case& c : cases) {
    Fiscal(c.lastMonth, c.fiscalYear);
    DayNumber day = 0;
    std::int32_t is13 = -1;
    FiscalPeriodToDate(c.period, c.index, c.first, &day, &is13);
    EXPECT_EQ(day, c.day) << c.lastMonth << " " << c.period << " " << c.index << " " << c.first;
    EXPECT_EQ(is13, c.is13);
  }
  Fiscal(6, 2005);
  for (std::int16_t p : {12, 13, 14}) {
    // FiscalPeriodToMonth replaces the period with the month in place, so it works on a copy.
    // Periods from 12 up give the last month of the year.
    std::int16_t month = p;
    FiscalPeriodToMonth(&month);
    EXPECT_EQ(month, 6);
  }
  // Index 3 is two years after the current one: 1 July 2004 becomes 1 July 2006.
  EXPECT_EQ(GetFiscalYearStartDate(3), D(2006, 7, 1));
}

// Three limits follow one another: the year starts on 1 July, entries on 1 August, and the lock
// ends on 1 September. Each limit day belongs to the later band. A date before several limits gets
// the class of the first: 31 July 2004 is also before the lock date but counts as before the
// earliest entry date. Dates after the fiscal year are allowed.
TEST_F(FiscalPeriodsTest, DatesAreClassifiedAtEachBoundary) {
  ASSERT_TRUE(BeginUpdate());
  SetEarliestEntryDate(static_cast<std::int32_t>(D(2004, 8, 1)));
  SetLockPeriodDate(static_cast<std::int32_t>(D(2004, 9, 1)), false);
  SetPreferenceFlag(kPrefLockPeriods, 1);
  EndUpdate();
  struct Case {
    DayNumber day;
    bool yearEnd;
    std::int32_t expected;
  } cases[] = {
      {D(2004, 6, 30), false, kDateBeforeFiscalYear}, {D(2004, 6, 30), true, kDateBeforeFiscalYear},
      {D(2004, 7, 1), false, kDateBeforeEarliest},    {D(2004, 7, 31), false, kDateBeforeEarliest},
      {D(2004, 8, 1), false, kDateLocked},            {D(2004, 8, 31), false, kDateLocked},
      {D(2004, 9, 1), false, kDateAllowed},           {D(2005, 6, 30), true, kDateAllowed},
      {D(2005, 7, 1), false, kDateAllowed},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyDate(c.day, c.yearEnd), c.expected) << c.day << c.yearEnd;

  // The lock date as a year-end date: period 12 is before it, period 13 not.
  ASSERT_TRUE(BeginUpdate());
  SetLockPeriodDate(static_cast<std::int32_t>(D(2005, 6, 30)), true);
  EndUpdate();
  EXPECT_EQ(ClassifyDate(D(2005, 6, 30), false), kDateLocked);
  EXPECT_EQ(ClassifyDate(D(2005, 6, 30), true), kDateAllowed);

  ASSERT_TRUE(BeginUpdate());
  // Without the lock, 1 August 2004 is allowed because it is the earliest entry date itself.
  SetPreferenceFlag(kPrefLockPeriods, 0);
  EndUpdate();
  EXPECT_EQ(ClassifyDate(D(2004, 8, 1), false), kDateAllowed);
  std::uint32_t word = 0;
  GetCompanyFlagWord(&word);
  // The flag word is read after the lock is switched off. Even a day in 1990, long before the
  // fiscal year, is then not barred, so this function does not look at the start of the year.
  EXPECT_FALSE(IsDateBarredByFlags(word, D(1990, 1, 1), false));
}

TEST_F(FiscalPeriodsTest, ChecksShowTheirMessageAndSetTheFlag) {
  ValidateTransactionDate(D(2004, 6, 30), false, 3);
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(alertsShown.size(), 1u);  // one message, the first failing check's
  // Cleared by hand, here and below, so that the next expectation speaks for the next call alone.
  ProgramFailureFlag = 0;
  alertsShown.clear();
  ValidateTransactionDate(D(2005, 1, 10), false, 3);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_TRUE(alertsShown.empty());

  ShowDateRestrictionAlert(1);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;
  AlertDateClassForChange(kDateBeforeEarliest, 3, true);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;
  // An allowed date passes through the alert function without setting the flag, so callers can
  // hand it any class.
  AlertDateClass(kDateAllowed, 3);
  EXPECT_EQ(ProgramFailureFlag, 0);
}

TEST_F(FiscalPeriodsTest, DatesAfterTodayAreQuestionedUnlessSwitchedOff) {
  const DayNumber today = TodayDayNumber;
  TodayDayNumber = D(2005, 3, 1);
  const DayNumber tomorrow = TodayDayNumber + 1;
  // The warning merely informs: one alert is shown and the flag stays 0. The confirmation below
  // asks, and answer 2 sets the flag.
  WarnIfDateAfterToday(tomorrow);
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(ProgramFailureFlag, 0);
  alertAnswer = 2;
  ConfirmDateAfterToday(tomorrow);
  EXPECT_EQ(ProgramFailureFlag, 1);
  alertAnswer = 1;
  // The flag is still 1 from the refusal and is not reset here, so the 0 below shows that an
  // accepted confirmation clears it.
  ConfirmDateAfterToday(tomorrow);
  EXPECT_EQ(ProgramFailureFlag, 0);
  ConfirmDateAfterToday(TodayDayNumber);
  // 130 is the warning and 132 the question, asked twice. The call for today itself adds nothing,
  // as the check starts with tomorrow.
  EXPECT_EQ(alertsShown, (std::vector<std::int16_t>{130, 132, 132}));
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefNoDateAfterTodayCheck, 1);
  EndUpdate();
  alertsShown.clear();
  WarnIfDateAfterToday(tomorrow);
  ConfirmDateAfterToday(tomorrow);
  EXPECT_TRUE(alertsShown.empty());
  TodayDayNumber = today;
}

TEST_F(FiscalPeriodsTest, PayrollYearBoundsAndJournalPeriods) {
  ASSERT_TRUE(BeginUpdate());
  // The payroll year is a calendar year with its own setting, so 2024 stands here beside fiscal
  // year 2005.
  SetCurrentPayrollYear(2024);
  std::int32_t id = 0;
  NewRecord(kRecordTypeJournal, 10, &id);
  std::uint8_t* journal = UseRecord(kRecordTypeJournal, id);
  const DayNumber day = D(2005, 6, 30);
  const std::uint32_t flags = kJournalYearEndFlag;
  // The record is a block of bytes with fields at fixed offsets, so values are copied in and out
  // by size. Date and flags must be stored before SetJournalFiscalPeriod, which derives the period
  // from them.
  std::memcpy(journal + kJournalDateOffset, &day, 4);
  std::memcpy(journal + kJournalFlagsOffset, &flags, 4);
  SetJournalFiscalPeriod(journal);
  std::int16_t period = 0;
  std::int16_t index = 0;
  std::memcpy(&period, journal + kJournalPeriodOffset, 2);
  std::memcpy(&index, journal + kJournalYearIndexOffset, 2);
  ReleaseRecord(kRecordTypeJournal, id);
  EndUpdate();
  EXPECT_EQ(period, 13);
  EXPECT_EQ(index, 1);

  EXPECT_EQ(JanuaryFirstOfYear(true), D(2024, 1, 1));
  // False gives the start of the year before the current payroll year.
  EXPECT_EQ(JanuaryFirstOfYear(false), D(2023, 1, 1));
  EXPECT_EQ(LastDayOfPayrollYear(), D(2024, 12, 31));
  EXPECT_TRUE(IsDateInCurrentPayrollYear(D(2024, 12, 31)));
  EXPECT_FALSE(IsDateInCurrentPayrollYear(D(2025, 1, 1)));
  CheckDateInPayrollYear(D(2024, 1, 1));
  EXPECT_EQ(ProgramFailureFlag, 0);
  CheckDateInPayrollYear(D(2023, 12, 31));
  EXPECT_EQ(ProgramFailureFlag, 1);
  // 1 January 2024 passes silently and the day before it fails, so the list holds the alert of the
  // second check alone.
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{7050});
}

// The defaults follow today against the current fiscal year (2005, ending
// in June): inside it, before it and after it.
TEST_F(FiscalPeriodsTest, DateDefaultsFollowTodayAndTheFiscalYear) {
  const DayNumber savedDay = TodayDayNumber;
  const DateRec savedRec = TodayDateRec;
  // Static, so that the lambda below can count without capturing anything.
  static int refreshed = 0;
  SetFindDefaultsRefresher([] { ++refreshed; });
  struct Case {
    DayNumber today;
    std::int32_t periods;
    std::int32_t months;
    std::int16_t first, second;
  } cases[] = {
      {D(2004, 9, 10), 12, 9, 3, 3},    // inside: September is period 3
      {D(2003, 1, 5), 12, 1, 1, 1},     // an earlier year: period 1, months at least 1
      {D(2006, 2, 1), 13, 26, 13, 12},  // a later year: the last period, 12 for the second pair
      {D(2009, 5, 1), 12, 36, 12, 12},  // months shown at most 36
  };
  for (const Case& c : cases) {
    TodayDayNumber = c.today;
    // Today is kept in two forms, and both are set so that they agree whichever one is read.
    DayNumberToDateRec(c.today, &TodayDateRec);
    CompanyFiscal.periodCount = c.periods;
    RefreshFiscalDateDefaults();
    EXPECT_EQ(FiscalDateDefaults.fiscalYearLastDay, D(2005, 6, 30));
    EXPECT_EQ(FiscalDateDefaults.monthsShown, c.months) << c.today;
    EXPECT_EQ(FiscalDateDefaults.defaultPeriod[0], c.first) << c.today;
    EXPECT_EQ(FiscalDateDefaults.defaultPeriod[1], c.second) << c.today;
  }
  // The refresher runs once for each of the four refreshes.
  EXPECT_EQ(refreshed, 4);
  // The hook and today's date are globals, so they are put back for the tests that follow.
  SetFindDefaultsRefresher(nullptr);
  TodayDayNumber = savedDay;
  TodayDateRec = savedRec;
}

}  // namespace
}  // namespace datatest
