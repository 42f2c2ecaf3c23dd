// The payroll history fields over history records, payroll categories and
// payroll lines written in their stored layouts: the columns and headings of
// a month, a quarter and a year, the report's period code, part months
// corrected by the employee's lines, and the category texts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/dates.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/payroll_history_fields.h"
#include "reports/fields/report_request.h"
#include "reports/computed_field_reading.h"

namespace {

using namespace fieldreading;
constexpr std::int32_t kDateList = 367;

class PayrollHistoryFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.payrollYearChoice = 1;
    wages_ = Category(payroll_category::kWages, 0, "Base Hourly");
    deduction_ = Category(payroll_category::kDeductions, 0, "Union Dues");
    expense_ = Category(payroll_category::kExpenses, 0, "Workers Comp");
    counted_ = Category(payroll_category::kContributions, 1, "Retirement Match");
    uncounted_ = Category(payroll_category::kContributions, 5, "Retirement Plan");
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t Category(std::int16_t type, std::uint32_t mode, const char* name) {
    return Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [&](std::uint8_t* r) {
      PutField<std::uint32_t>(r, payroll_category::kFlags, mode << payroll_category::kModeShift);
      PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
    });
  }
  // A history record whose month m (0 January) holds (m + 1) x unit.
  static std::int32_t History(std::int32_t employee, std::int32_t category, std::int16_t selector, double unit) {
    return Make(kRecordTypePayrollHistory, 1, payroll_history::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, payroll_history::kCategory, category);
      PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
      PutField<std::int16_t>(r, payroll_history::kSelector, selector);
      for (int m = 0; m < 12; ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, (m + 1) * unit);
    });
  }
  static std::int32_t Line(std::int32_t employee, std::int32_t category, DayNumber day, double amount,
                           std::uint32_t flags = 0) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kCard, employee);
      PutField<std::int32_t>(r, journal::kPayrollCategory, category);
      PutField<double>(r, journal::kAmount, amount);
      PutField<DayNumber>(r, journal::kDate, day);
      PutField<std::uint32_t>(r, journal::kFlags, flags);
      PutField<std::int16_t>(r, journal::kSourceKind, 113);
    });
  }
  static void Period(std::int32_t list, std::int32_t code) {
    CurrentReportRequest.listNumber = list;
    CurrentReportRequest.reportMode = code;
  }

  std::int32_t wages_ = 0, deduction_ = 0, expense_ = 0, counted_ = 0, uncounted_ = 0;
};

TEST_F(PayrollHistoryFields, ColumnsAndHeadingsOfAMonthAQuarterAndTheYear) {
  const std::int32_t amounts = History(7, wages_, 0, 100);
  History(7, wages_, 1, 10);
  struct Case {
    std::int32_t list, code;
    double columns[5];
    double hours[5];
    const char* headings[5];
  } cases[] = {
      {kDateList, 14, {400, 500, 600, 1500, 0}, {40, 50, 60, 150, 0}, {"April", "May", "June", "Second quarter", ""}},
      {0, 13, {400, 500, 600, 1500, 0}, {40, 50, 60, 150, 0}, {"April", "May", "June", "Second Quarter", ""}},
      {kDateList, 17, {600, 1500, 2400, 3300, 7800}, {60, 150, 240, 330, 780},
       {"First quarter", "Second quarter", "Third quarter", "Fourth quarter", "Year"}},
      {0, 16, {600, 1500, 2400, 3300, 7800}, {60, 150, 240, 330, 780},
       {"First Quarter", "Second Quarter", "Third Quarter", "Fourth Quarter", "Year"}},
      {kDateList, 3, {300, 0, 0, 0, 0}, {30, 0, 0, 0, 0}, {"March", "", "", "", ""}},
      {0, 2, {300, 0, 0, 0, 0}, {30, 0, 0, 0, 0}, {"March", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    Period(c.list, c.code);
    for (int k = 0; k < 5; ++k) {
      EXPECT_DOUBLE_EQ(Value<double>(25885 + k, amounts), c.columns[k]) << c.list << "/" << c.code << " column " << k;
      EXPECT_DOUBLE_EQ(Value<double>(25890 + k, amounts), c.hours[k]) << c.list << "/" << c.code << " column " << k;
      EXPECT_EQ(Text(25880 + k, amounts), c.headings[k]) << c.list << "/" << c.code << " column " << k;
    }
  }
  // The previous payroll year is not kept.
  CurrentReportRequest.payrollYearChoice = 0;
  EXPECT_DOUBLE_EQ(Value<double>(25885, amounts), 0);
  EXPECT_DOUBLE_EQ(Value<double>(25885, 9999), 0);
}

TEST_F(PayrollHistoryFields, ThePeriodCodeOfADateReport) {
  struct Case {
    std::int32_t list, reportMode;
    DayNumber from, to;
    std::int32_t code;
  } cases[] = {
      {kDateList, 0, DayNumberOf(2025, 4, 1), DayNumberOf(2025, 6, 30), 14},
      {kDateList, 0, DayNumberOf(2025, 4, 1), DayNumberOf(2025, 6, 29), 0},
      {kDateList, 0, DayNumberOf(2025, 4, 2), DayNumberOf(2025, 6, 30), 0},
      {kDateList, 0, DayNumberOf(2025, 1, 1), DayNumberOf(2025, 12, 31), 17},
      {kDateList, 0, DayNumberOf(2025, 1, 1), DayNumberOf(2025, 3, 31), 13},
      {kDateList, 0, DayNumberOf(2025, 3, 1), DayNumberOf(2025, 3, 31), 3},
      {kDateList, 0, DayNumberOf(2025, 2, 1), DayNumberOf(2025, 4, 30), 0},
      {kDateList, 5, DayNumberOf(2025, 2, 3), DayNumberOf(2025, 4, 30), 5},
      {0, 0, DayNumberOf(2025, 4, 1), DayNumberOf(2025, 6, 30), 0},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.listNumber = c.list;
    CurrentReportRequest.reportMode = c.reportMode;
    CurrentReportRequest.fromDate = c.from;
    CurrentReportRequest.toDate = c.to;
    EXPECT_EQ(GetReportPeriodCode(), c.code) << c.from << " " << c.to;
  }
}

// The report's number, not its place in the catalogue, decides that the
// history report over list 366 takes its period from its dates, and which
// reports title their period with the payroll year.
TEST_F(PayrollHistoryFields, TheReportNumberNotItsCataloguePlaceChoosesThePeriodRules) {
  const std::int32_t history = History(7, wages_, 0, 100);
  const bool payrollWas = PayrollAvailable;
  PayrollAvailable = true;
  struct Case {
    std::int32_t reportId, catalogueIndex, reportMode;
    std::int32_t code;
    bool yearTitled;
  } cases[] = {
      {70, 5, 0, 14, false}, {69, 70, 0, 0, false}, {69, 4, 3, 3, true}, {12, 69, 3, 3, false},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.listNumber = 366;
    CurrentReportRequest.reportId = c.reportId;
    CurrentReportRequest.catalogueIndex = c.catalogueIndex;
    CurrentReportRequest.reportMode = c.reportMode;
    CurrentReportRequest.fromDate = DayNumberOf(2025, 4, 1);
    CurrentReportRequest.toDate = DayNumberOf(2025, 6, 30);
    EXPECT_EQ(GetReportPeriodCode(), c.code) << "report " << c.reportId << " at " << c.catalogueIndex;
    if (c.reportMode != 0) {
      const std::string title = Text(25913, history);
      // The month's name alone, or followed by the payroll year.
      EXPECT_EQ(title.find(' ') != std::string::npos, c.yearTitled)
          << "report " << c.reportId << " at " << c.catalogueIndex << ": " << title;
    }
  }
  PayrollAvailable = payrollWas;
}

TEST_F(PayrollHistoryFields, APartMonthIsCorrectedByTheEmployeesOwnLines) {
  const std::int32_t history = History(7, wages_, 0, 100);
  Line(7, wages_, DayNumberOf(2025, 3, 2), 30);
  Line(7, wages_, DayNumberOf(2025, 3, 9), 20);
  Line(8, wages_, DayNumberOf(2025, 3, 5), 1000);                          // another employee
  Line(7, wages_, DayNumberOf(2025, 3, 10), 500);                          // inside the range
  Line(7, wages_, DayNumberOf(2025, 3, 4), 7, 1u << 12);  // flag bit 12: not counted
  Line(7, deduction_, DayNumberOf(2025, 3, 3), 900);                       // another category
  CurrentReportRequest.listNumber = kDateList;
  CurrentReportRequest.fromDate = DayNumberOf(2025, 3, 10);
  CurrentReportRequest.toDate = DayNumberOf(2025, 5, 31);
  // March to May: 300 + 400 + 500, less the employee's lines of 1 to 9 March.
  EXPECT_DOUBLE_EQ(Value<double>(25885, history), 1200 - 50);
  EXPECT_DOUBLE_EQ(PayrollHistorySum(history, DayNumberOf(2025, 3, 1), DayNumberOf(2025, 5, 31), true, 1), 1200);
  EXPECT_DOUBLE_EQ(PayrollHistorySum(history, 2, 4, false, 1), 1200);
  EXPECT_NE(Text(25880, history).find(" to "), std::string::npos) << Text(25880, history);
  EXPECT_EQ(Text(25913, history), Text(25880, history));
  // The wages total of the employee over the same dates leaves the
  // deduction out.
  History(7, deduction_, 0, 1);
  History(7, wages_, 1, 1);
  EXPECT_DOUBLE_EQ(Value<double>(25457, 7), 1150);
}

TEST_F(PayrollHistoryFields, CategoryTextsKindsAndFilters) {
  struct Case {
    std::int32_t category;
    std::int16_t kind;
    const char* typeName;
    const char* typeNameWithMode;
    double filtered[3];
  } cases[] = {
      {wages_, 1, "Wages", "Wages", {1500, 0, 0}},
      {deduction_, 2, "Deductions", "Deductions", {1500, 1500, 0}},
      {expense_, 4, "Expenses", "Expenses", {1500, 0, 1500}},
      {counted_, 99, "Contributions", "Employer Contribution", {1500, 0, 1500}},
      {uncounted_, 99, "Contributions", "Employee Contribution", {1500, 1500, 0}},
      {0, 1, "", "", {0, 0, 0}},
  };
  CurrentReportRequest.reportMode = 13;  // April to June
  for (const Case& c : cases) {
    EXPECT_EQ(Value<std::int16_t>(26911, c.category), c.kind) << c.category;
    EXPECT_EQ(Text(25878, c.category), c.typeName);
    EXPECT_EQ(Text(26910, c.category), c.typeNameWithMode);
    const std::int32_t history = c.category == 0 ? 0 : History(9, c.category, 0, 100);
    EXPECT_DOUBLE_EQ(Value<double>(25879, history), c.filtered[0]) << c.typeName;
    EXPECT_DOUBLE_EQ(Value<double>(26912, history), c.filtered[1]) << c.typeName;
    EXPECT_DOUBLE_EQ(Value<double>(26913, history), c.filtered[2]) << c.typeName;
  }
  EXPECT_EQ(Text(25876, wages_), "Base Hourly");
  const std::int32_t line = Line(7, expense_, DayNumberOf(2025, 3, 3), 45, 1u << 8);
  const std::int32_t dues = Line(7, deduction_, DayNumberOf(2025, 3, 3), 12);
  EXPECT_EQ(Text(26328, line), "Workers Comp");
  EXPECT_EQ(Text(26327, -History(7, counted_, 0, 1)), "Employer Contribution");
  EXPECT_DOUBLE_EQ(Value<double>(26916, line), -45);
  EXPECT_DOUBLE_EQ(Value<double>(26915, line), 0);
  EXPECT_DOUBLE_EQ(Value<double>(26915, dues), -12);
  EXPECT_DOUBLE_EQ(Value<double>(26916, dues), 0);
}

}  // namespace
