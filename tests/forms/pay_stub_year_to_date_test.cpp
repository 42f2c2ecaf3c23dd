// A pay stub's year-to-date figures on payroll records this test writes:
// the history up to the paycheck's month less later paychecks of the month,
// the signs of deductions, taxes and contributions, accrual hours, and the
// cases that print nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/number_format.h"
#include "data/company_record.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/form_field_table.h"
#include "forms/form_run_state.h"
#include "forms/pay_stub_year_to_date.h"
#include "objects/field_dictionary.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "reports/fields/field_registration.h"
#include "reports/computed_field_reading.h"
#include "form_fields_fixture.h"

namespace {

using fieldreading::Make;
using fieldreading::Text;

constexpr std::int32_t kEmployee = 5;

class PayStubYearToDate : public formstest::FormFieldsTest {
 protected:
  void SetUp() override {
    FormFieldsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    SetCurrentPayrollYear(2025);
    EndUpdate();
  }
  static std::int32_t Category(std::int16_t type, std::int32_t mode = 0) {
    return Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [=](std::uint8_t* r) {
      Put<std::uint32_t>(r, payroll_category::kFlags, static_cast<std::uint32_t>(mode) << payroll_category::kModeShift);
    });
  }
  // Monthly amounts from January; the opening value.
  static std::int32_t History(std::int32_t category, std::int16_t selector, std::initializer_list<double> months,
                              double opening = 0) {
    return Make(kRecordTypePayrollHistory, 1, payroll_history::kSize, [=](std::uint8_t* r) {
      Put(r, payroll_history::kCategory, category);
      Put(r, payroll_history::kEmployee, kEmployee);
      Put(r, payroll_history::kSelector, selector);
      Put(r, payroll_history::kOpening, opening);
      int k = 0;
      for (const double amount : months) Put(r, payroll_history::kMonthly + 8 * k++, amount);
    });
  }
  static std::int32_t PayLine(std::int32_t category, DayNumber date, double amount, bool credit, double hours = 0,
                              std::int32_t employee = kEmployee, std::int16_t source = kSourcePayRun) {
    return Make(kRecordTypeJournal, 10, journal::kSize, [=](std::uint8_t* r) {
      Put(r, journal::kSourceKind, source);
      Put(r, journal::kAmount, amount);
      Put(r, journal::kQuantity, hours);
      Put(r, journal::kCard, employee);
      Put(r, journal::kPayrollCategory, category);
      Put(r, journal::kDate, date);
      Put<std::uint32_t>(r, journal::kFlags, credit ? journal::kCredit : 0);
    });
  }
  static void IdList(std::int16_t kind, std::int16_t ownerType, std::int32_t owner, std::vector<std::int32_t> ids) {
    ASSERT_TRUE(BeginUpdate());
    StoreIdList(kind, ownerType, owner, ids);
    EndUpdate();
  }
  static DayNumber March(int day) { return DayNumberOf(2025, 3, day); }
  static std::string Amount(double value) { return FormatAmount(value, 0).c_str(); }
};

TEST_F(PayStubYearToDate, LaterPaychecksOfTheMonthAreTakenOutAndSignsFollowWhoPays) {
  const std::int32_t wage = Category(payroll_category::kWages);
  const std::int32_t deduction = Category(payroll_category::kDeductions);
  const std::int32_t tax = Category(payroll_category::kTaxes);
  const std::int32_t ownShare = Category(payroll_category::kContributions, 0);
  const std::int32_t employerShare = Category(payroll_category::kContributions, 1);
  History(wage, 0, {1000, 1000, 1500});
  PayLine(wage, March(10), 500, false);
  PayLine(wage, March(20), 1000, false);
  PayLine(wage, March(25), 70, false, 0, kEmployee + 1);  // another employee's
  History(deduction, 0, {40, 0, 80});
  PayLine(deduction, March(10), 40, true);
  PayLine(deduction, March(20), 40, true);
  History(tax, 0, {25, 25, 25});
  History(ownShare, 0, {12});
  History(employerShare, 0, {30});
  const struct {
    std::int32_t category;
    DayNumber date;
    std::string text;
  } cases[] = {
      {wage, March(10), Amount(2500)},          // January to March less 20 March
      {wage, March(20), Amount(3500)},
      {wage, March(31), Amount(3500)},          // the month's last day takes the whole month
      {wage, DayNumberOf(2025, 2, 15), Amount(2000)},
      {deduction, March(10), Amount(-80)},      // sign-turned, less 20 March
      {deduction, March(31), Amount(-120)},
      {tax, March(31), Amount(-75)},
      {ownShare, March(31), Amount(-12)},
      {employerShare, March(31), Amount(30)},   // paid by the employer
      {wage, DayNumberOf(2024, 12, 31), ""},    // outside the payroll year
      {wage, DayNumberOf(2025, 5, 10), Amount(3500)},
      {Category(payroll_category::kWages), March(31), ""},  // no history: 0
  };
  ASSERT_EQ(Amount(2500), "2,500.00") << "the figures in the company's number format";
  for (const auto& c : cases) {
    EXPECT_EQ(::PayStubYearToDate(kEmployee, c.category, c.date), c.text) << c.category << " on " << c.date;
  }
  EXPECT_EQ(::PayStubYearToDate(0, wage, March(31)), "");
  EXPECT_EQ(::PayStubYearToDate(kEmployee, 0, March(31)), "");
}

TEST_F(PayStubYearToDate, AnAccrualPrintsHoursWithTheLaterWageHoursAddedBack) {
  const std::int32_t wage = Category(payroll_category::kWages);
  const std::int32_t accrual = Category(payroll_category::kAccruals);
  IdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, wage, {accrual});
  IdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, kEmployee, {wage, accrual});
  History(accrual, 1, {4, 0, 6}, 8);
  PayLine(accrual, March(20), 0, false, 2);
  PayLine(wage, March(20), 800, false, 40);
  // 8 opening + 10 in the months, less 2 accrued and plus 40 worked later.
  EXPECT_EQ(::PayStubYearToDate(kEmployee, accrual, March(10)), "56.00");
  EXPECT_EQ(::PayStubYearToDate(kEmployee, accrual, March(31)), "18.00");
}

TEST_F(PayStubYearToDate, TheFieldReadsAPaycheckLineOrAHistoryRecord) {
  const std::int32_t wage = Category(payroll_category::kWages);
  const std::int32_t history = History(wage, 0, {100, 200});
  const std::int32_t line = PayLine(wage, DayNumberOf(2025, 2, 28), 200, false);
  CurrentFormRun().paychequeDate = DayNumberOf(2025, 2, 28);
  EXPECT_EQ(Text(25405, line), Amount(300));
  EXPECT_EQ(Text(25405, -history), Amount(300));
  EXPECT_EQ(Text(25405, 0), "");
  const std::int32_t noEmployee = PayLine(wage, DayNumberOf(2025, 2, 28), 200, false, 0, 0);
  EXPECT_EQ(Text(25405, noEmployee), "");
}

TEST_F(PayStubYearToDate, PaycheckSumsSignAmountsAsThePaycheckShowsThem) {
  const std::int32_t wage = Category(payroll_category::kWages);
  const std::int32_t expense = Category(payroll_category::kExpenses);
  PayLine(wage, March(5), 100, false, 8);
  PayLine(wage, March(6), 30, true, 2);
  PayLine(wage, March(7), 1000, false, 1);  // outside the range
  PayLine(expense, March(5), 20, false);
  PayLine(expense, March(6), 5, true);
  EXPECT_DOUBLE_EQ(PaychequeAmountsInRange(wage, false, kEmployee, March(5), March(6)), 70);
  EXPECT_DOUBLE_EQ(PaychequeAmountsInRange(wage, true, kEmployee, March(5), March(6)), 10);
  EXPECT_DOUBLE_EQ(PaychequeAmountsInRange(expense, false, kEmployee, March(5), March(6)), -15);
  EXPECT_DOUBLE_EQ(PaychequeAmountsInRange(wage, false, kEmployee + 1, March(5), March(6)), 0);
}

// Paychecks every two weeks withhold a tax; each month's withholding is paid
// on a random later day as a liability payment, whose lines name the same
// employee and category. The year to date on each paycheck's date is the
// model's sum of the paychecks up to that date, whatever was paid.
TEST_F(PayStubYearToDate, LiabilityPaymentsLeaveTheYearToDateOfEachPaycheckAlone) {
  std::mt19937 random(2025);
  std::uniform_int_distribution<int> cents(1000, 30000);
  const std::int32_t tax = Category(payroll_category::kTaxes);
  struct Paycheck {
    DayNumber date;
    double amount;
  };
  std::vector<Paycheck> paychecks;
  for (DayNumber date = DayNumberOf(2025, 1, 3); date <= DayNumberOf(2025, 3, 31); date += 14) {
    paychecks.push_back({date, cents(random) / 100.0});
    PayLine(tax, date, paychecks.back().amount, true);
  }
  std::vector<double> months(3, 0);
  for (const Paycheck& p : paychecks) {
    DateRec rec{};
    DayNumberToDateRec(p.date, &rec);
    months[rec.month - 1] += p.amount;
  }
  History(tax, 0, {months[0], months[1], months[2]});
  for (int month = 0; month < 2; ++month) {
    const DayNumber paid = DayNumberOf(2025, month + 2, std::uniform_int_distribution<int>(1, 28)(random));
    PayLine(tax, paid, months[month], false, 0, kEmployee, kSourcePayLiabilities);
  }
  for (const Paycheck& p : paychecks) {
    double owed = 0;
    for (const Paycheck& q : paychecks) owed += q.date <= p.date ? q.amount : 0;
    EXPECT_EQ(::PayStubYearToDate(kEmployee, tax, p.date), Amount(-owed)) << "the paycheck of day " << p.date;
  }
}

}  // namespace
