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

#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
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
      else names.emplace_back(PayrollCategory_GetName(PayrollTotalsRowCategory(row)).c_str());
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

}  // namespace
}  // namespace datatest
