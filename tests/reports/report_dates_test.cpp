// Report dates in a company whose fiscal year 2005 ends in June: the month,
// quarter and year choices, a month's last day kept when a date moves into
// another year (29 February), a reversed previous range replaced by the
// month to date, and typed dates refused outside the years a report covers.
#include "reports/customise/report_dates.h"

#include <gtest/gtest.h>

#include "core/alerts.h"
#include "data/company_record.h"
#include "objects/objects_fixture.h"
#include "reports/engine/request_report.h"

namespace {

DayNumber Day(int year, int month, int day) { return DayNumberOf(year, month, day); }

// Counts alerts raised since the last reset. It stands outside the fixture because the responder
// lambda captures nothing.
int gAlerts = 0;

// Fixture that pins today to 17 March 2005, so expected dates do not depend on the day the tests
// run. The real day number is kept in today_ and put back afterwards. Company settings are
// reloaded once the company exists, since the fiscal year comes from there, and both the current
// and the previous request start out blank.
class ReportDates : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    ReloadCompanySettings();
    today_ = TodayDayNumber;
    TodayDayNumber = Day(2005, 3, 17);
    CurrentReportRequest = ReportRequest{};
    PreviousRequest = ReportRequest{};
    gAlerts = 0;
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      ++gAlerts;
      return 1;
    });
  }
  void TearDown() override {
    TodayDayNumber = today_;
    CurrentReportRequest = ReportRequest{};
    PreviousRequest = ReportRequest{};
    ObjectsTest::TearDown();
  }
  DayNumber today_ = 0;
};

// Quarter choices follow the calendar, not the fiscal year: 13 gives January to March even though
// the fiscal year starts in July. Choice 0 with source 0 gives the current month in list 339 but
// leaves the dates alone in list 367.
TEST_F(ReportDates, MonthQuarterAndYearChoices) {
  struct Case {
    int choice, source, list;
    DayNumber from, to;
  } cases[] = {
      {14, 1, 339, Day(2005, 4, 1), Day(2005, 6, 30)},   {13, 1, 339, Day(2005, 1, 1), Day(2005, 3, 31)},
      {16, 1, 339, Day(2005, 10, 1), Day(2005, 12, 31)}, {17, 1, 339, Day(2005, 1, 1), Day(2005, 12, 31)},
      {2, 1, 339, Day(2005, 2, 1), Day(2005, 2, 28)},    {0, 0, 339, Day(2005, 3, 1), Day(2005, 3, 31)},
      {0, 0, 367, Day(2001, 1, 2), Day(2001, 1, 3)},     {3, 0, 367, Day(2005, 3, 1), Day(2005, 3, 31)},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.listNumber = c.list;
    // Dates far from any expected result show whether the call replaced the range or left it
    // untouched.
    CurrentReportRequest.fromDate = Day(2001, 1, 2);
    CurrentReportRequest.toDate = Day(2001, 1, 3);
    SetMonthQuarterOrYear(c.choice, c.source);
    EXPECT_EQ(CurrentReportRequest.fromDate, c.from) << c.choice << " " << c.list;
    EXPECT_EQ(CurrentReportRequest.toDate, c.to) << c.choice << " " << c.list;
  }
}

// Year index 1 is fiscal 2005, July 2004 to June 2005, so 31 August moves to 2004 but 28 February
// to 2005. The last day of a month stays the last: 28 February 2007 becomes 29 February 2004,
// while the 15th stays the 15th.
TEST_F(ReportDates, MovesKeepAMonthsLastDay) {
  struct Case {
    DayNumber day;
    int yearIndex;
    DayNumber want;
  } cases[] = {
      {Day(2007, 2, 28), 0, Day(2004, 2, 29)}, {Day(2007, 2, 15), 0, Day(2004, 2, 15)},
      {Day(2008, 2, 29), 1, Day(2005, 2, 28)}, {Day(2004, 2, 28), 1, Day(2005, 2, 28)},
      {Day(2007, 8, 31), 1, Day(2004, 8, 31)}, {Day(2007, 6, 30), 2, Day(2006, 6, 30)},
      {Day(2007, 4, 30), -1, Day(2003, 4, 30)},
  };
  for (const Case& c : cases) EXPECT_EQ(MoveDateToYearIndex(c.day, c.yearIndex), c.want) << c.day;
}

TEST_F(ReportDates, ReversedPreviousRangeBecomesMonthToDate) {
  PreviousRequest.fromDate = Day(2005, 3, 15);
  PreviousRequest.toDate = Day(2005, 3, 10);
  TakePreviousDateRange(true);
  EXPECT_EQ(CurrentReportRequest.fromDate, Day(2005, 3, 1));
  EXPECT_EQ(CurrentReportRequest.toDate, Day(2005, 3, 17));
  // A range in the right order is taken over as it is. Periods count from July, so August is
  // period 2 and January period 7.
  PreviousRequest.fromDate = Day(2004, 8, 3);
  PreviousRequest.toDate = Day(2005, 1, 10);
  TakePreviousDateRange(true);
  EXPECT_EQ(CurrentReportRequest.fromDate, Day(2004, 8, 3));
  EXPECT_EQ(CurrentReportRequest.firstPeriod, 2);
  EXPECT_EQ(CurrentReportRequest.lastPeriod, 7);
}

// The span of years allowed depends on the list and report. January 2006 lies in fiscal 2006,
// index 2, and is accepted as an end date, while January 2007 is index 3 and is refused.
TEST_F(ReportDates, TypedDatesOutsideTheCoveredYearsAreRefused) {
  struct Case {
    int list, report;
    bool start;
    DayNumber typed;
    int wantResult;
  } cases[] = {
      {341, 1, false, Day(2007, 1, 15), 0},  // year index 3
      {341, 1, false, Day(2006, 1, 15), 1},  // year index 2
      {341, 1, true, Day(2003, 12, 1), 1},   // year index 0
      {341, 1, true, Day(2003, 1, 1), 0},    // year index -1
      {341, 111, true, Day(2004, 1, 1), 0},  // a start before the current year
      {341, 111, true, Day(2005, 1, 1), 1},
      {345, 23, true, Day(1999, 1, 1), 0},  // year index -5
      {345, 23, true, Day(2000, 1, 1), 1},  // year index -4
      {339, 3, false, Day(2009, 1, 1), 1},  // not a period report: any year
  };
  for (const Case& c : cases) {
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.listNumber = c.list;
    CurrentReportRequest.reportId = c.report;
    // A valid range is set first and one end is then overwritten, so a refusal can come just from
    // the typed date.
    CurrentReportRequest.fromDate = Day(2005, 1, 1);
    CurrentReportRequest.toDate = Day(2005, 2, 1);
    (c.start ? CurrentReportRequest.fromDate : CurrentReportRequest.toDate) = c.typed;
    gAlerts = 0;
    EXPECT_EQ(CustomizeReport_CommitDate(c.start), c.wantResult) << c.list << " " << c.typed;
    // A refusal raises exactly one alert, and an accepted date raises none.
    EXPECT_EQ(gAlerts, c.wantResult == 0 ? 1 : 0) << c.list << " " << c.typed;
    if (c.wantResult == 1) {
      EXPECT_LE(CurrentReportRequest.firstPeriod, CurrentReportRequest.lastPeriod) << c.typed;
    }
  }
}

}  // namespace
