// An employee's payroll totals: the rows of the employee's history in
// their groups (hourly and salaried wages, what is withheld, taxes,
// accruals and the employer's costs, each by name, accruals and costs
// under a header), a row's amount over a month, quarter or the year, and
// the totals: a wage left out of the pay counts in the gross wages but not
// in the net pay, accrual hours never in the money.
#include "payroll/payroll_totals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "objects/user_restrictions.h"
#include "payroll/payroll_category_creation.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

class PayrollTotalsTest : public PayrollTest {
 protected:
  // Months of the payroll year and their amounts, inside an update.
  static void History(std::int32_t employee, std::int32_t category, std::int16_t selector,
                      const std::vector<std::pair<std::int32_t, double>>& months) {
    for (const auto& [month, amount] : months) AddToPayrollHistory(employee, category, selector, amount, month);
  }
  static std::vector<std::string> Names(const std::vector<std::int32_t>& rows) {
    std::vector<std::string> names;
    for (std::int32_t row : rows) {
      if (row == kAccrualsHeaderRow) names.emplace_back("[accruals]");
      else if (row == kExpensesHeaderRow) names.emplace_back("[expenses]");
      else names.emplace_back(PayrollCategory_GetName(PayrollTotalsRowCategory(row, 0)).c_str());
    }
    return names;
  }
};

TEST_F(PayrollTotalsTest, AMonthQuarterOrYearSumsItsMonthsOfTheHistory) {
  const std::int32_t employee = EmployeeCard({});
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t salary = CreateWageCategory("Salary", false, false, 0, 0.0);
  const std::int32_t vacation = CreateAccrualCategory("Vacation", {});
  History(employee, salary, 0, {{5, 1000.00}, {6, 100.10}, {7, 200.20}, {8, 300.30}, {9, 5000.00}});
  History(employee, vacation, 1, {{6, 1.2345}, {7, 2.0004}, {8, 0.0004}});
  EndUpdate();
  const std::vector<std::int32_t> rows = PayrollTotalsRows(employee);
  ASSERT_EQ(Names(rows), (std::vector<std::string>{"Salary", "[accruals]", "Vacation"}));
  const struct {
    std::int32_t period;
    double salary;
    double hours;
  } cases[] = {{6, 100.10, 1.235},
               {kTotalsFirstQuarter + 2, 600.60, 3.235},  // the third quarter: months 6 to 8
               {kTotalsFirstQuarter + 1, 1000.00, 0.0},
               {kTotalsYear, 6600.60, 3.235},
               {11, 0.0, 0.0},
               {kTotalsLastPaycheck, 0.0, 0.0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(PayrollTotals_RowAmount(rows[0], c.period), c.salary) << c.period;
    EXPECT_DOUBLE_EQ(PayrollTotals_RowAmount(rows[2], c.period), c.hours) << "hours to 3 decimals, " << c.period;
    const PayrollTotals totals = PayrollTotalsOf(rows, c.period);
    EXPECT_DOUBLE_EQ(totals.gross, c.salary) << "the hours count no money, " << c.period;
    EXPECT_DOUBLE_EQ(totals.NetPay(), c.salary) << c.period;
  }
  EXPECT_EQ(PayrollTotalsMonths(kTotalsFirstQuarter + 2), (std::vector<std::int32_t>{6, 7, 8}));
}

TEST_F(PayrollTotalsTest, TheRowsComeInTheirGroupsAndAddUpToTheTotals) {
  const std::int32_t employee = EmployeeCard({});
  const std::int32_t other = EmployeeCard({});
  const std::int32_t federal = Category(payroll_category::kTaxes, "Federal Income");
  const std::int32_t tips = Category(payroll_category::kWages, "Reported Tips", 1u << 2);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t overtime = CreateWageCategory("Overtime", true, false, 0, 1.5);
  const std::int32_t salary = CreateWageCategory("Base Salary", false, false, 0, 0.0);
  const std::int32_t dues = CreateDeductionCategory("Union Dues", {});
  const std::int32_t withheld = CreateContributionCategory("Retirement Plan", {.mode = 0});
  const std::int32_t matched = CreateContributionCategory("Employer Match", {.mode = 6});
  const std::int32_t comp = CreatePayrollCategory("Workers Comp", 5, {});
  const std::int32_t vacation = CreateAccrualCategory("Vacation", {});
  EndUpdate();
  ASSERT_TRUE(BeginUpdate());
  for (const auto& [category, amount] : std::vector<std::pair<std::int32_t, double>>{
           {comp, 12.00}, {salary, 2000.00}, {withheld, 80.00}, {federal, 300.00}, {overtime, 150.00},
           {dues, 25.00}, {tips, 100.00}, {matched, 40.00}}) {
    History(employee, category, 0, {{2, amount}});
  }
  History(employee, vacation, 1, {{2, 6.667}});
  History(other, salary, 0, {{2, 999.00}});
  EndUpdate();

  const std::vector<std::int32_t> rows = PayrollTotalsRows(employee);
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"Overtime", "Base Salary", "Reported Tips", "Retirement Plan",
                                                   "Union Dues", "Federal Income", "[accruals]", "Vacation",
                                                   "[expenses]", "Employer Match", "Workers Comp"}));
  const PayrollTotals totals = PayrollTotalsOf(rows, 2);
  EXPECT_DOUBLE_EQ(totals.gross, 2250.00);
  EXPECT_DOUBLE_EQ(totals.leftOutWages, 100.00) << "the tips are not paid out";
  EXPECT_DOUBLE_EQ(totals.WagesPaid(), 2150.00);
  EXPECT_DOUBLE_EQ(totals.taxes, 300.00);
  EXPECT_DOUBLE_EQ(totals.deductions, 105.00) << "with the contribution withheld";
  EXPECT_DOUBLE_EQ(totals.NetPay(), 1745.00);
  EXPECT_DOUBLE_EQ(totals.expenses, 52.00) << "with the contribution the employer pays";
  EXPECT_DOUBLE_EQ(totals.Cost(), 2202.00);

  EXPECT_EQ(Names(PayrollTotalsRows(other)), std::vector<std::string>{"Base Salary"}) << "no headers";
  EXPECT_TRUE(PayrollTotalsRows(0).empty());
}

// The last paycheck: the lines after the one the card names, the company's
// left-out category and the lines not paid out of the wages and employer
// costs left out, the headers before the first accrual and expense lines;
// then the last liability payment's line and every second line after it.
// Amounts are the lines' own, negated for a credit and again for a line
// not paid out; hours for an accrual.
TEST_F(PayrollTotalsTest, TheLastPaycheckShowsItsLinesAndTheLiabilityPaymentsEverySecondLine) {
  constexpr std::uint32_t kCredit = 1u << 8;
  constexpr std::uint32_t kNotPaidOut = 1u << 12;
  const std::int32_t employee = EmployeeCard({});
  const std::int32_t federal = Category(payroll_category::kTaxes, "Federal Income");
  const std::int32_t social = Category(payroll_category::kTaxes, "Social Security");
  const std::int32_t tips = Category(payroll_category::kWages, "Reported Tips", 1u << 2);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t salary = CreateWageCategory("Base Salary", false, false, 0, 0.0);
  const std::int32_t dues = CreateDeductionCategory("Union Dues", {});
  const std::int32_t matched = CreateContributionCategory("Employer Match", {.mode = 6});
  const std::int32_t comp = CreatePayrollCategory("Workers Comp", 5, {});
  const std::int32_t vacation = CreateAccrualCategory("Vacation", {});
  SetCompanyLong(kCompanyPayrollIdBOffset, 645, social);
  EndUpdate();

  struct Line {
    std::int32_t category;
    double amount;
    double hours;
    std::uint32_t flags;
  };
  // Each transaction's lines in order; a line number is its place.
  const auto post = [](std::int32_t set, const std::vector<Line>& lines) {
    std::vector<std::int32_t> ids;
    EXPECT_TRUE(BeginUpdate());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeJournal, 10, &id);
      std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      PutField<std::int32_t>(j, journal::kSetId, set);
      PutField<std::int32_t>(j, journal::kLineNumber, static_cast<std::int32_t>(i));
      PutField<std::int32_t>(j, journal::kPayrollCategory, lines[i].category);
      PutField<double>(j, journal::kAmount, lines[i].amount);
      PutField<double>(j, journal::kQuantity, lines[i].hours);
      PutField<std::uint32_t>(j, journal::kFlags, lines[i].flags);
      ReleaseRecord(kRecordTypeJournal, id);
      ids.push_back(id);
    }
    EndUpdate();
    return ids;
  };
  const std::vector<std::int32_t> paycheck = post(501, {{0, 1700.00, 0, kCredit},        // the net pay
                                                        {salary, 2000.00, 0, 0},
                                                        {tips, 100.00, 0, kNotPaidOut},  // left out
                                                        {federal, 210.004, 0, kCredit},
                                                        {social, 124.00, 0, kCredit},    // the left-out category
                                                        {dues, 15.00, 0, kCredit | kNotPaidOut},
                                                        {vacation, 9.99, 6.6666, 0},
                                                        {comp, 12.50, 0, 0},
                                                        {matched, 40.00, 0, kNotPaidOut},  // left out
                                                        {matched, 30.00, 0, 0}});
  const std::vector<std::int32_t> liability = post(502, {{comp, 5.00, 0, 0},
                                                         {0, 5.00, 0, kCredit},
                                                         {federal, 60.00, 0, 0},
                                                         {0, 60.00, 0, kCredit},
                                                         {dues, 7.25, 0, kCredit}});
  post(500, {{0, 1.00, 0, 0}, {salary, 999.00, 0, 0}});  // an older paycheck
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, employee, card::kSize);
  PutField<std::int32_t>(c, card::kLatestPayLine, paycheck[0]);
  PutField<std::int32_t>(c, card::kOtherPayLine, liability[0]);
  ReleaseRecord(kRecordTypeCard, employee);
  EndUpdate();

  const std::vector<std::int32_t> rows = LastPaycheckRows(employee);
  const std::vector<std::int32_t> want = {paycheck[1],   paycheck[3],   paycheck[5],  kAccrualsHeaderRow,
                                          paycheck[6],   kExpensesHeaderRow, paycheck[7], paycheck[9],
                                          kExpensesHeaderRow, liability[0], liability[2], liability[4]};
  EXPECT_EQ(rows, want);
  const struct {
    std::int32_t row;
    double amount;
  } amounts[] = {{paycheck[1], 2000.00}, {paycheck[3], -210.00}, {paycheck[5], 15.00}, {paycheck[6], 6.667},
                 {paycheck[7], 12.50},   {liability[2], 60.00},  {liability[4], -7.25}};
  for (const auto& a : amounts) {
    EXPECT_DOUBLE_EQ(PayrollTotals_RowAmount(a.row, kTotalsLastPaycheck), a.amount) << a.row;
  }
  const PayrollTotals totals = PayrollTotalsOf(rows, kTotalsLastPaycheck);
  EXPECT_DOUBLE_EQ(totals.gross, 2000.00);
  EXPECT_DOUBLE_EQ(totals.taxes, -210.00 + 60.00);
  EXPECT_DOUBLE_EQ(totals.deductions, 15.00 - 7.25);
  EXPECT_DOUBLE_EQ(totals.expenses, 12.50 + 30.00 + 5.00) << "the hours count no money";
  EXPECT_EQ(std::string(PayrollCategory_GetName(PayrollTotalsRowCategory(liability[4], kTotalsLastPaycheck)).c_str()),
            "Union Dues");

  // Without a liability payment, and for a user barred from the paycheck.
  ASSERT_TRUE(BeginUpdate());
  c = UseRecordAtLeast(kRecordTypeCard, employee, card::kSize);
  PutField<std::int32_t>(c, card::kOtherPayLine, 0);
  ReleaseRecord(kRecordTypeCard, employee);
  EndUpdate();
  EXPECT_EQ(LastPaycheckRows(employee), std::vector<std::int32_t>(want.begin(), want.begin() + 8));
  UserRestrictions.featureKeys[0] = 113;
  EXPECT_TRUE(LastPaycheckRows(employee).empty());
  UserRestrictions = {};
  EXPECT_TRUE(LastPaycheckRows(0).empty());
}

}  // namespace
}  // namespace datatest
