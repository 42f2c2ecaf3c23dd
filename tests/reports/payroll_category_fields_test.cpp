// The payroll category and history row fields over categories, payroll
// taxes, tax-table rows and history records written in their stored
// layouts: the wages over the yearly limit, the limits, scopes, period
// amounts and names.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/payroll_category_fields.h"
#include "reports/fields/report_request.h"
#include "reports/computed_field_reading.h"

namespace {

using namespace fieldreading;
class PayrollCategoryFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.payrollYearChoice = 1;
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t Category(std::int16_t type, std::uint32_t flags, double wageBase = 0, const char* name = "") {
    return Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [&](std::uint8_t* r) {
      PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
      PutField<double>(r, 116, wageBase);
      PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
    });
  }
  static std::int32_t History(std::int32_t employee, std::int32_t category, std::int16_t selector,
                              const std::vector<double>& months) {
    return Make(kRecordTypePayrollHistory, 1, payroll_history::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, payroll_history::kCategory, category);
      PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
      PutField<std::int16_t>(r, payroll_history::kSelector, selector);
      for (std::size_t m = 0; m < months.size(); ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, months[m]);
    });
  }
};

TEST_F(PayrollCategoryFields, WagesOverTheYearlyLimit) {
  const std::int32_t unemployment = Category(payroll_category::kExpenses, 0, 7000);
  CurrentReportRequest.reportMode = 13;  // the second quarter
  struct Case {
    double firstQuarter;
    double over;
  } cases[] = {{6000, 2000}, {5000, 1000}, {3500, 0}, {12000, 3000}};
  std::int32_t employee = 100;
  for (const Case& c : cases) {
    ++employee;
    History(employee, unemployment, 2, {c.firstQuarter, 0, 0, 3000});
    const std::int32_t row = History(employee, unemployment, 0, {42, 0, 0, 18});
    EXPECT_DOUBLE_EQ(Value<double>(25905, row), c.over) << c.firstQuarter;
    EXPECT_DOUBLE_EQ(Value<double>(25902, row), 3000);
    EXPECT_DOUBLE_EQ(Value<double>(25903, row), 18);
  }
  // No limit, and a limit from the tax table that stands for none.
  const std::int32_t unlimited = Category(payroll_category::kExpenses, 0, 0);
  History(200, unlimited, 2, {9000, 0, 0, 3000});
  EXPECT_DOUBLE_EQ(Value<double>(25905, History(200, unlimited, 0, {1})), 0);
  const std::int32_t stateTax = Category(payroll_category::kTaxes, 0);
  const std::int32_t tax = Make(23, 34, 80, [&](std::uint8_t* r) { PutField<std::int32_t>(r, 16, stateTax); });
  for (double base : {7000.0, 9000.0}) {
    Make(31, 35, 72, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, 56, tax);
      PutField<double>(r, 24, base);
      PutField<std::int32_t>(r, 64, static_cast<std::int32_t>(base));
    });
  }
  EXPECT_DOUBLE_EQ(Value<double>(25904, stateTax), 9000);
  EXPECT_DOUBLE_EQ(Value<double>(25904, unemployment), 7000);
  Make(31, 35, 72, [&](std::uint8_t* r) {
    PutField<std::int32_t>(r, 56, tax);
    PutField<double>(r, 24, 999999999.99);
    PutField<std::int32_t>(r, 64, 999999);
  });
  EXPECT_DOUBLE_EQ(Value<double>(25904, stateTax), 0);
}

TEST_F(PayrollCategoryFields, ScopesKindsPeriodsAndNames) {
  struct Case {
    std::int16_t type;
    std::uint32_t flags;
    std::int16_t scope;
    std::int16_t taxBits;
    bool byHour;
    std::int16_t hoursKind;
    const char* caption;
  } cases[] = {
      {payroll_category::kExpenses, 3u << 10, 1, 0, false, 0, "State tax"},
      {payroll_category::kExpenses, 5u << 10, 0, 0, false, 0, "Federal tax"},
      {payroll_category::kTaxes, 2u << 13, 2, 2, false, 0, "Local tax"},
      {payroll_category::kWages, payroll_category::kHourlyBit, 0, 0, true, 2, "Federal tax"},
      {payroll_category::kWages, 0, 0, 0, false, 0, "Federal tax"},
      {payroll_category::kAccruals, 0, 0, 0, true, 1, "Federal tax"},
  };
  for (const Case& c : cases) {
    const std::int32_t category = Category(c.type, c.flags);
    EXPECT_EQ(Value<std::int16_t>(25899, category), c.scope) << c.type << "/" << c.flags;
    EXPECT_EQ(Value<std::int16_t>(25875, category), c.taxBits) << c.type << "/" << c.flags;
    EXPECT_EQ(Value<std::uint8_t>(25874, category) != 0, c.byHour) << c.type << "/" << c.flags;
    EXPECT_EQ(Value<std::int16_t>(26082, category), c.hoursKind) << c.type << "/" << c.flags;
    EXPECT_EQ(Text(25901, category), c.caption) << c.type << "/" << c.flags;
  }
  const std::int32_t wages = Category(payroll_category::kWages, 0, 0, "Salary");
  const std::int32_t row = History(0, wages, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  struct Period {
    std::int32_t list, reportMode, report, catalogue;
    double amount;
    double selected;
  } periods[] = {
      {367, 14, 0, 0, 15, 24}, {0, 13, 0, 0, 15, 15}, {0, 3, 0, 0, 4, 4},    {367, 3, 0, 0, 3, 0},
      {0, 16, 0, 0, 78, 78},   {367, 17, 0, 0, 78, 0}, {0, 2, 73, 9, 24, 3}, {0, 2, 9, 73, 3, 3},
  };
  // The quarterly report is report number 73, wherever the catalogue holds
  // it.
  for (const Period& p : periods) {
    CurrentReportRequest.listNumber = p.list;
    CurrentReportRequest.reportMode = p.reportMode;
    CurrentReportRequest.reportId = p.report;
    CurrentReportRequest.catalogueIndex = p.catalogue;
    EXPECT_DOUBLE_EQ(GetHistoryAmountForReportPeriod(row), p.amount)
        << p.list << "/" << p.reportMode << " report " << p.report << " at " << p.catalogue;
    if (p.selected != 0) EXPECT_DOUBLE_EQ(Value<double>(26326, row), p.selected) << p.reportMode;
  }
  EXPECT_EQ(Text(26324, row), "Salary");
  EXPECT_EQ(Text(27673, -row), "Salary");
  EXPECT_EQ(Text(27673, 0), "");
  EXPECT_EQ(Text(26325, row), "");
}

// The employer-paid kind (27026) and the withheld kind (27027): expenses
// and deductions by their type, contributions by their mode.
TEST_F(PayrollCategoryFields, EmployerPaidAndWithheldKinds) {
  struct Case {
    std::int16_t type;
    std::uint32_t mode;
    bool employerPaid, withheld;
  } cases[] = {
      {payroll_category::kExpenses, 0, true, false},      {payroll_category::kDeductions, 0, false, true},
      {payroll_category::kContributions, 1, true, false}, {payroll_category::kContributions, 6, true, false},
      {payroll_category::kContributions, 0, false, true}, {payroll_category::kContributions, 4, false, true},
      {payroll_category::kContributions, 7, false, true}, {payroll_category::kWages, 2, false, false},
      {payroll_category::kTaxes, 1, false, false},
  };
  for (const Case& c : cases) {
    const std::int32_t category = Category(c.type, c.mode << payroll_category::kModeShift);
    EXPECT_EQ(Value<std::uint8_t>(27026, category) != 0, c.employerPaid) << c.type << " mode " << c.mode;
    EXPECT_EQ(Value<std::uint8_t>(27027, category) != 0, c.withheld) << c.type << " mode " << c.mode;
  }
  EXPECT_EQ(Value<std::uint8_t>(27026, 99999), 0);
  EXPECT_EQ(Value<std::uint8_t>(27027, 0), 0);
}

// The payroll register's columns: the register's categories (company list
// 228) go to the paycheck column, contributions the employer pays to the
// employer's column (and their second listing, a negative row, to the
// paycheck), the rest to the other column; each amount is January's,
// signed as the paycheck shows it.
TEST_F(PayrollCategoryFields, PayrollRegisterColumnsAndAmounts) {
  ASSERT_TRUE(BeginUpdate());
  SetCurrentPayrollYear(2025);
  EndUpdate();
  CurrentReportRequest.fromDate = DayNumberOf(2025, 1, 1);
  CurrentReportRequest.toDate = DayNumberOf(2025, 12, 31);
  const auto mode = [](std::uint32_t m) { return m << payroll_category::kModeShift; };
  const std::int32_t wages = Category(payroll_category::kWages, 0);
  const std::int32_t deduction = Category(payroll_category::kDeductions, 0);
  const std::int32_t employerPaid = Category(payroll_category::kContributions, mode(6));
  const std::int32_t withheld = Category(payroll_category::kContributions, mode(0));
  const std::int32_t linked = Category(payroll_category::kContributions, mode(4));
  const std::int32_t tax = Category(payroll_category::kTaxes, 0);
  const std::int32_t unlisted = Category(payroll_category::kWages, 0);
  ASSERT_TRUE(BeginUpdate());
  StoreIdList(228, 1, GetCompanyInfoRecord(), {wages, deduction, employerPaid, withheld, linked, tax});
  EndUpdate();
  const auto january = [&](std::int32_t category) { return History(7, category, 0, {100}); };
  struct Case {
    std::int32_t row;
    std::int16_t column;
    double always, pay, employer;
  } cases[] = {
      {january(wages), 0, 100, 100, 0},
      {january(deduction), 0, -100, -100, 0},
      {january(employerPaid), 1, 100, 0, 100},
      {-january(employerPaid), 0, -100, -100, 0},
      {january(linked), 1, 100, 0, 100},
      {january(withheld), 2, -100, 0, 0},
      {january(tax), 2, 100, 0, 0},
      {january(unlisted), 2, 100, 0, 0},
      {0, 2, 0, 0, 0},
      {99999, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Value<std::int16_t>(27674, c.row), c.column) << c.row;
    EXPECT_EQ(Text(27675, c.row), GetIndString(17502, c.column + 1).c_str()) << c.row;
    EXPECT_DOUBLE_EQ(Value<double>(27676, c.row), c.always) << c.row;
    EXPECT_DOUBLE_EQ(Value<double>(27684, c.row), c.pay) << c.row;
    EXPECT_DOUBLE_EQ(Value<double>(27685, c.row), c.employer) << c.row;
  }
  EXPECT_FALSE(std::string(GetIndString(17502, 3).c_str()).empty());
}

}  // namespace
