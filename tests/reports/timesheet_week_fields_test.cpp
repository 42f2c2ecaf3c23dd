// The timesheet report's week grid: its rows built from an employee's
// linked timesheet entries of the report's week together with the week
// table, the day columns read from that table and the week's title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dates.h"
#include "data/company_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/engine/report_timesheet_list.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/timesheet_week_fields.h"
#include "timebilling/record_list_slips.h"
#include "timebilling/timesheet_week.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;
using Ids = std::vector<std::int32_t>;

DayNumber Day(int year, int month, int day) { return DayNumberOf(year, month, day); }

class TimesheetWeekFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportTimesheetList();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
    SetFirstWeekDay(0);
  }
  void TearDown() override {
    FreeRecordList(kTimesheetReportList);
    SetRecordListCase(kTimesheetReportList, nullptr);
    TimesheetWeekTable().clear();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static void SetFirstWeekDay(std::int16_t w) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(422, RecordFieldId(1, 0), w);
    EndUpdate();
  }
  // A timesheet entry of the employee on the date, on timesheet line link.
  static std::int32_t Entry(std::int16_t kind, std::int32_t employee, DayNumber date, std::int32_t link, double units) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(32, kind, 160, [=](std::uint8_t* r) {
      PutField<double>(r, 16, units);
      PutField<std::int32_t>(r, 72, employee);
      PutField<DayNumber>(r, 104, date);
      PutField<std::int32_t>(r, 128, 1);
      PutField<std::int32_t>(r, 136, link);
    });
    EndUpdate();
    return id;
  }
  static Ids Rows() {
    FreeRecordList(kTimesheetReportList);
    BuildRecordList(kTimesheetReportList);
    const std::int32_t* block = RecordListBlock(kTimesheetReportList);
    return block == nullptr ? Ids{} : Ids(block, block + RecordListCount(kTimesheetReportList));
  }
};

TEST_F(TimesheetWeekFields, TheWeeksTitleNamesTheFirstDaysYearOnlyWhenItDiffers) {
  struct Case {
    DayNumber first, last;
    const char* title;
  } cases[] = {
      {Day(2026, 3, 30), Day(2026, 4, 5), "March 30 to April 5, 2026"},
      {Day(2026, 6, 1), Day(2026, 6, 7), "June 1 to June 7, 2026"},
      {Day(2025, 12, 29), Day(2026, 1, 4), "December 29, 2025 to January 4, 2026"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(Timesheet_FormatWeekTitle(c.first, c.last).c_str()), c.title);
  CurrentReportRequest.fromDate = Day(2026, 4, 2);  // a Thursday
  EXPECT_EQ(Text(1, 27225), "March 30 to April 5, 2026");
  SetFirstWeekDay(6);
  EXPECT_EQ(Text(1, 27225), "March 29 to April 4, 2026");
}

TEST_F(TimesheetWeekFields, EachRowReadsItsDaysFromTheWeekTable) {
  // Employee 9, week of Monday March 30: line 100 on Monday and Wednesday,
  // line 200 on Friday; another employee's entry and one of the next week.
  const std::int32_t monday = Entry(59, 9, Day(2026, 3, 30), 100, 7.5);
  Entry(59, 9, Day(2026, 4, 1), 100, 2.125);
  const std::int32_t friday = Entry(220, 9, Day(2026, 4, 3), 200, 4);
  Entry(59, 8, Day(2026, 3, 31), 100, 9);
  Entry(59, 9, Day(2026, 4, 6), 100, 9);
  CurrentReportRequest.fromDate = Day(2026, 4, 1);
  EXPECT_EQ(Rows(), Ids{});  // no employee chosen
  CurrentReportRequest.filterSlots[0] = {9};
  ASSERT_EQ(Rows(), (Ids{monday, friday}));
  ASSERT_EQ(TimesheetWeekTable().size(), 2u);
  struct Case {
    std::int32_t row;
    double days[7];
    double total;
  } cases[] = {
      {monday, {7.5, 0, 2.13, 0, 0, 0, 0}, 9.63},
      {friday, {0, 0, 0, 0, 4, 0, 0}, 4},
      {12345, {0, 0, 0, 0, 0, 0, 0}, 0},  // a row the table does not hold
  };
  for (const Case& c : cases) {
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(Money(c.row, 27225 + d), c.days[d - 1]) << c.row << " day " << d;
    EXPECT_DOUBLE_EQ(Money(c.row, 27233), c.total) << c.row;
  }
  CurrentReportRequest.filterSlots[0] = {9, 8};
  EXPECT_EQ(Rows(), Ids{});
  EXPECT_TRUE(TimesheetWeekTable().empty());
}

}  // namespace
