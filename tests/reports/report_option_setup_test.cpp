// Report option set-up in a company whose fiscal year 2005 ends in June,
// today 17 March 2005: the first set-up after opening a file, the options a
// record list carries from one report to the next, the filter slots a
// change of list forgets, the as-of and period defaults of the account
// reports, and the request stored into the report context.
#include "reports/customise/report_option_setup.h"

#include <gtest/gtest.h>

#include "data/company_record.h"
#include "objects/objects_fixture.h"
#include "reports/engine/request_report.h"
#include "reports/list/report_contexts.h"
#include "card_field_records.h"

namespace {

DayNumber Day(int year, int month, int day) { return DayNumberOf(year, month, day); }

class ReportOptionSetUp : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    ReloadCompanySettings();
    today_ = TodayDayNumber;
    TodayDayNumber = Day(2005, 3, 17);
    CurrentReportRequest = ReportRequest{};
    ResetPreviousRequest();
    CurrentReportContextIndex = 0;
  }
  void TearDown() override {
    TodayDayNumber = today_;
    CurrentReportRequest = ReportRequest{};
    PreviousRequest = ReportRequest{};
    DisposeReportContexts();
    ObjectsTest::TearDown();
  }
  DayNumber today_ = 0;
};

TEST_F(ReportOptionSetUp, FirstSetUpGivesTheMonthToDate) {
  struct Case {
    int list, reportId;
    DayNumber from, to;
    int firstPeriod, lastPeriod;
  } cases[] = {
      {340, 8, Day(2005, 3, 1), Day(2005, 3, 31), 9, 9},  // whole periods
      {339, 5, Day(2005, 3, 17), 0, 9, 9},                 // one date
      {338, 128, Day(2005, 3, 1), Day(2005, 3, 17), 9, 9},
      {440, 15, Day(2005, 3, 1), Day(2005, 3, 17), 9, 9},  // the statement of cash flows
      {394, 125, Day(2005, 3, 1), Day(2005, 3, 17), 9, 9},  // the customers' activity slips
      {395, 126, Day(2005, 3, 1), Day(2005, 3, 17), 9, 9},  // the activity log
      {392, 0, Day(2005, 3, 1), Day(2005, 3, 17), 9, 9},    // the other slip lists
      {393, 0, Day(2005, 3, 1), Day(2005, 3, 17), 9, 9},
      {396, 0, Day(2005, 3, 1), Day(2005, 3, 17), 9, 9},
      {397, 0, Day(2005, 3, 1), Day(2005, 3, 17), 9, 9},
      {439, 0, Day(2005, 3, 1), Day(2005, 3, 17), 9, 9},
      {460, 211, Day(2005, 3, 17), 0, 1, 12},              // the timesheet's week
  };
  for (const Case& c : cases) {
    ResetPreviousRequest();
    SetUpReportOptions(c.list, c.reportId, 0);
    const ReportRequest& r = CurrentReportRequest;
    EXPECT_EQ(r.fromDate, c.from) << c.list;
    if (c.to != 0) {
      EXPECT_EQ(r.toDate, c.to) << c.list;
    }
    EXPECT_EQ(r.firstPeriod, c.firstPeriod) << c.list;
    EXPECT_EQ(r.lastPeriod, c.lastPeriod) << c.list;
    EXPECT_EQ(r.fiscalYear, 1) << c.list;
    EXPECT_EQ(r.destination, 0) << c.list;
    for (const auto& slot : r.filterSlots) EXPECT_TRUE(slot.empty()) << c.list;
  }
}

// The payroll reports' lists take the dates of the report before, the month
// to date at first.
TEST_F(ReportOptionSetUp, ThePayrollCategoryListsTakeTheDatesOfTheReportBefore) {
  for (const int list : {367, 382, 429, 430, 434, 435, 436, 456, 463, 470, 471}) {
    ResetPreviousRequest();
    SetUpReportOptions(list, 162, 0);
    EXPECT_EQ(CurrentReportRequest.fromDate, Day(2005, 3, 1)) << list;
    EXPECT_EQ(CurrentReportRequest.toDate, Day(2005, 3, 17)) << list;
    PreviousRequest.fromDate = Day(2005, 1, 4);
    PreviousRequest.toDate = Day(2005, 2, 9);
    SetUpReportOptions(list, 164, 0);
    EXPECT_EQ(CurrentReportRequest.fromDate, Day(2005, 1, 4)) << list;
    EXPECT_EQ(CurrentReportRequest.toDate, Day(2005, 2, 9)) << list;
  }
}

// The lists of ledger lines, documents, exceptions and accruals take the
// dates of the report before with their year-end adjustment flags, the month
// to date on a session's first report; those that choose a journal or a
// status start on every one.
TEST_F(ReportOptionSetUp, TheListsOverDatedEntriesTakeTheDatesOfTheReportBefore) {
  constexpr int kUnchecked = -1;
  struct Case {
    int list, reportId, subKey, reportMode;
  } cases[] = {
      {368, 0, 0, kUnchecked},  {369, 179, 0, kUnchecked}, {377, 0, 0, kUnchecked}, {378, 0, 0, kUnchecked},
      {383, 0, 2, 5},           {385, 0, 0, kUnchecked},   {400, 0, 0, kUnchecked}, {411, 197, 0, 3},
      {414, 178, 0, kUnchecked}, {433, 0, 1, kUnchecked},  {437, 186, 0, kUnchecked}, {438, 187, 0, 6},
      {466, 0, 0, kUnchecked},
  };
  for (const Case& c : cases) {
    ResetPreviousRequest();
    SetUpReportOptions(c.list, c.reportId, c.subKey);
    const ReportRequest& r = CurrentReportRequest;
    EXPECT_EQ(r.fromDate, Day(2005, 3, 1)) << c.list;
    EXPECT_EQ(r.toDate, Day(2005, 3, 17)) << c.list;
    EXPECT_EQ(r.firstPeriod, 9) << c.list;
    EXPECT_EQ(r.lastPeriod, 9) << c.list;
    if (c.reportMode != kUnchecked) EXPECT_EQ(r.reportMode, c.reportMode) << c.list;

    PreviousRequest.listNumber = c.list;
    PreviousRequest.fromDate = Day(2004, 11, 2);
    PreviousRequest.toDate = Day(2005, 6, 30);
    PreviousRequest.toAdjustment = 1;
    SetUpReportOptions(c.list, c.reportId, c.subKey);
    EXPECT_EQ(r.fromDate, Day(2004, 11, 2)) << c.list;
    EXPECT_EQ(r.toDate, Day(2005, 6, 30)) << c.list;
    EXPECT_EQ(r.toAdjustment, 1) << c.list << ": the year-end adjustment is kept";
    EXPECT_EQ(r.firstPeriod, 5) << c.list;
    EXPECT_EQ(r.lastPeriod, 13) << c.list;
  }
}

// The reports of the searched lines, run from the report list, search the
// kind of record their entry's sub-key names, over the month to date at
// first and the dates of the report before after that, in every journal.
TEST_F(ReportOptionSetUp, TheSearchedLinesReportsSearchTheirEntrysKindInEveryJournal) {
  const struct {
    std::int32_t reportId, subKey;
  } reports[] = {{50, 0}, {243, 1}, {244, 2}, {245, 3}, {246, 4}, {168, 5}, {247, 6}, {88, 7}};
  for (const auto& c : reports) {
    ResetPreviousRequest();
    SetUpReportOptions(335, c.reportId, c.subKey);
    EXPECT_EQ(CurrentReportRequest.listSubKey, c.subKey) << c.reportId;
    EXPECT_EQ(CurrentReportRequest.reportMode, 6) << c.reportId;
    EXPECT_EQ(CurrentReportRequest.fromDate, Day(2005, 3, 1)) << c.reportId;
    EXPECT_EQ(CurrentReportRequest.toDate, Day(2005, 3, 17)) << c.reportId;
    PreviousRequest.fromDate = Day(2005, 1, 4);
    PreviousRequest.toDate = Day(2005, 2, 9);
    SetUpReportOptions(335, c.reportId, c.subKey);
    EXPECT_EQ(CurrentReportRequest.fromDate, Day(2005, 1, 4)) << c.reportId;
    EXPECT_EQ(CurrentReportRequest.toDate, Day(2005, 2, 9)) << c.reportId;
  }
}

// The payroll reports over history and paycheck lines read the payroll year
// their start date lies in: the current one, or the one before it; a date
// in neither leaves the current year.
TEST_F(ReportOptionSetUp, ThePayrollHistoryListsReadTheYearOfTheirStartDate) {
  SetCurrentPayrollYear(2005);
  struct Case {
    DayNumber from;
    int yearChoice;
  } cases[] = {{Day(2005, 1, 4), 1}, {Day(2004, 11, 2), 0}, {Day(2003, 6, 1), 1}};
  for (const int list : {367, 382, 429, 435, 436, 470, 471}) {
    for (const Case& c : cases) {
      PreviousRequest.fromDate = c.from;
      PreviousRequest.toDate = c.from + 20;
      PreviousRequest.payrollYearChoice = 0;
      SetUpReportOptions(list, 226, 0);
      EXPECT_EQ(CurrentReportRequest.fromDate, c.from) << list;
      EXPECT_EQ(CurrentReportRequest.payrollYearChoice, c.yearChoice) << list << " from " << c.from;
    }
  }
}

TEST_F(ReportOptionSetUp, TheDetailedLedgerLeavesOutAccountsWithoutLines) {
  struct Case {
    int reportId, includeZero;
  } cases[] = {{128, 0}, {2, 1}};
  for (const Case& c : cases) {
    ResetPreviousRequest();
    SetUpReportOptions(338, c.reportId, 0);
    EXPECT_EQ(CurrentReportRequest.includeZeroRows, c.includeZero) << c.reportId;
  }
}

TEST_F(ReportOptionSetUp, TheTrialBalanceIsAsOfTodayThenAsOfTheLastDateKept) {
  SetUpReportOptions(337, 1, 0);
  EXPECT_EQ(CurrentReportRequest.asOfFlag, 1);
  EXPECT_EQ(CurrentReportRequest.asOfDate, Day(2005, 3, 17));
  CurrentReportRequest.asOfDate = Day(2004, 12, 31);
  KeepReportOptions();
  SetUpReportOptions(337, 1, 0);
  EXPECT_EQ(CurrentReportRequest.asOfDate, Day(2004, 12, 31));
  SetUpReportOptions(339, 5, 0);
  KeepReportOptions();
  SetUpReportOptions(337, 1, 0);
  EXPECT_EQ(CurrentReportRequest.asOfDate, Day(2005, 3, 17)) << "another list came between";
}

TEST_F(ReportOptionSetUp, TheSameListCarriesDatesAndSelectionsAnotherForgetsThem) {
  SetUpReportOptions(338, 128, 0);
  CurrentReportRequest.fromDate = Day(2004, 8, 3);
  CurrentReportRequest.toDate = Day(2004, 11, 20);
  CurrentReportRequest.destination = 8;
  for (std::int32_t slot = 0; slot < kFilterSlotCount; ++slot) CurrentReportRequest.filterSlots[slot] = {100 + slot};
  // The ledger's account slot comes back only with an account it can show.
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t account = cardfields::Make(kRecordTypeAccount, kKindAccount, 520,
                                                [](std::uint8_t* r) { PutField<std::int16_t>(r, 506, 1); });
  EndUpdate();
  CurrentReportRequest.filterSlots[0] = {account};
  KeepReportOptions();

  SetUpReportOptions(338, 128, 0);
  EXPECT_EQ(CurrentReportRequest.fromDate, Day(2004, 8, 3));
  EXPECT_EQ(CurrentReportRequest.toDate, Day(2004, 11, 20));
  EXPECT_EQ(CurrentReportRequest.destination, 8) << "the destination is kept whatever the list";
  EXPECT_EQ(CurrentReportRequest.filterSlots[0], std::vector<std::int32_t>{account});

  SetUpReportOptions(340, 8, 0);
  EXPECT_EQ(CurrentReportRequest.destination, 8);
  EXPECT_TRUE(CurrentReportRequest.filterSlots[0].empty());
  for (std::int32_t slot = 0; slot < kFilterSlotCount; ++slot) {
    EXPECT_EQ(PreviousRequest.filterSlots[slot].empty(), slot != 5 && slot != 6) << "slot " << slot;
  }
}

TEST_F(ReportOptionSetUp, TheProfitAndLossTakesThePreviousWholePeriods) {
  SetUpReportOptions(340, 8, 0);
  CurrentReportRequest.firstPeriod = 2;
  CurrentReportRequest.lastPeriod = 4;
  CurrentReportRequest.fiscalYear = 0;
  KeepReportOptions();
  SetUpReportOptions(340, 8, 0);
  const ReportRequest& r = CurrentReportRequest;
  EXPECT_EQ(r.fromDate, Day(2003, 8, 1));
  EXPECT_EQ(r.toDate, Day(2003, 10, 31));
  EXPECT_EQ(r.fiscalYear, 0);
  EXPECT_EQ(r.yearChoice, 2) << "the previous year";
}

TEST_F(ReportOptionSetUp, TheRequestGoesIntoTheCurrentContext) {
  for (std::int32_t context : {0, 1}) {
    CurrentReportContextIndex = context;
    SetUpReportOptions(339, 5, 0);
    ASSERT_TRUE(ReportContexts[context].has_value());
    EXPECT_TRUE(ReportContexts[context]->holdsRequest);
    EXPECT_EQ(ReportContexts[context]->request, CurrentReportRequest);
    const ReportRequest set = CurrentReportRequest;
    CurrentReportRequest = ReportRequest{};
    LoadContextRequest(5);
    EXPECT_EQ(CurrentReportRequest, set);
  }
}

}  // namespace
