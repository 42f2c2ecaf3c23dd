// The pay-line calculator over small paychecks: percentage, fixed, monthly
// and hourly deductions and expenses with their limits, the bases a
// pre-tax deduction lowers, accrual hours, the base slot of each expense
// mode and what each recalculation scope leaves alone.
#include <gtest/gtest.h>

#include <vector>

#include "core/memory.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "payroll/pay_line_calculator.h"
#include "pay_calc_fixture.h"

namespace datatest {
namespace {

// A computed category's record fields.
struct Computed {
  std::int16_t type;
  std::uint32_t calculation = 0;  // 0 entered, 1 percentage, 2 fixed amount
  std::uint32_t limit = 0;        // 0 none, 1 percentage, 2 amount
  std::uint32_t mode = 0;
  double percentage = 0;
  double amount = 0;
  std::int16_t period = 0;  // 0 a pay, 1 a month, 2 a year, 3 an hour
  // Id of the category the percentage is taken of; 0 leaves it unset, as the fixed amounts do.
  std::int32_t basis = 0;
  double limitAmount = 0;
  // Uses the same codes as period, so a limit of 42.00 with 2 here is 42.00 a year.
  std::int16_t limitPeriod = 0;
};

class PayLineCalculatorTest : public PayCalcTablesTest {
 protected:
  void SetUp() override {
    PayCalcTablesTest::SetUp();
    // The number paired with FSOC, 5, is also the slot of the taxable bases that the pre-tax test
    // expects to be lowered.
    LoadTables({{"FED ", 1}, {"FMED", 4}, {"FSOC", 5}});
    salary_ = Category(payroll_category::kWages, "Salary");
    hourly_ = Category(payroll_category::kWages, "Hourly", payroll_category::kHourlyBit);
    // This category serves only as a basis for percentages; no test puts it on a paycheck as a
    // line.
    gross_ = Category(payroll_category::kWages, "Gross Wages", payroll_category::kBasisRecordBit);
  }
  void TearDown() override {
    // Frees the lines of a test that built a single paycheck. Tests that loop dispose their own
    // and leave null here, so that nothing is disposed twice. It comes before the base class takes
    // down the fixture.
    if (calculator_.paycheck.lines != nullptr) DisposeHandle(calculator_.paycheck.lines);
    PayCalcTablesTest::TearDown();
  }

  // Creates the category with its calculation, limit and mode packed into one flags word, then
  // writes the numeric fields straight into the stored record. The shifts bind tighter than the
  // ors, so each code lands in its own bits. Returns the new id, whose negative stands for the
  // matching owed line of an expense or contribution.
  std::int32_t Make(const char* name, const Computed& c) {
    const std::int32_t id = Category(c.type, name,
                                     c.calculation << payroll_category::kCalculationShift |
                                         c.limit << payroll_category::kLimitShift | c.mode << payroll_category::kModeShift);
    EXPECT_TRUE(BeginUpdate());
    // The full size is asked for because the writes below go to fixed offsets, up to the two bytes
    // at 110.
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
    PutField<double>(r, 68, c.percentage);
    PutField<double>(r, 84, c.amount);
    PutField<double>(r, 92, c.limitAmount);
    PutField<std::int32_t>(r, payroll_category::kCalculationBasis, c.basis);
    PutField<std::int16_t>(r, 108, c.period);
    PutField<std::int16_t>(r, 110, c.limitPeriod);
    // The record is given back before the update closes, and r must not be used after this.
    ReleaseRecord(kRecordTypePayrollCategory, id);
    EndUpdate();
    return id;
  }
  // Makes an employee card with the given pay frequency. The expected amounts show what the codes
  // mean: 1 divides a year into 52 pays and 2 into 26.
  std::int32_t Employee(std::int16_t frequency) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &card);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<std::int16_t>(r, card::kLayout, frequency);
    PutField<double>(r, 256, 99);  // federal allowances: only the extra, none here
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    return card;
  }
  // Line 0, then a line per entry; wages as debits with their hours.
  struct Wage {
    double amount;
    double hours;
  };
  // Builds a fresh paycheck in the shared calculator. Wages are matched to entries by position, so
  // the wage categories must come first; the entries after them get no amount here. The previous
  // lines pointer is overwritten without being disposed, so a test that calls this again must
  // dispose the old lines first. The calculator's bases are not reset.
  PayLineCalculator& Paycheck(std::int32_t employee, std::vector<std::int32_t> entries, std::vector<Wage> wages,
                              double periods = 1) {
    TransactionLine* lines = static_cast<TransactionLine*>(NewHandle(0));
    for (std::size_t i = 0; i <= entries.size(); ++i) Lines_Insert(&lines, static_cast<std::int32_t>(i));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      lines[i + 1].payrollCategory = entries[i];
      if (i < wages.size()) {
        lines[i + 1].debit = wages[i].amount;
        lines[i + 1].quantity = wages[i].hours;
      }
    }
    calculator_.paycheck.lines = lines;
    calculator_.paycheck.employee = employee;
    // Moved only now, since the loops above still read the entries.
    calculator_.paycheck.entries = std::move(entries);
    calculator_.payDate = DayNumberOf(2026, 3, 13);
    calculator_.payPeriods = periods;
    return calculator_;
  }
  // Finds a line by its category, or by the negated id for the owed side. The category must be on
  // the paycheck, as the index is used unchecked, and the reference holds only until the lines are
  // disposed.
  const TransactionLine& Line(std::int32_t category) const {
    return calculator_.paycheck.lines[FindPaycheckLineOfCategory(calculator_.paycheck.lines, category)];
  }

  std::int32_t salary_ = 0, hourly_ = 0, gross_ = 0;
  // The test framework builds a new fixture for each test, so computed bases carry over between
  // paychecks of one test but not between tests.
  PayLineCalculator calculator_;
};

TEST_F(PayLineCalculatorTest, APercentageOfGrossIsDeductedAndTheRestIsNetPay) {
  const std::int32_t retirement =
      Make("Retirement", {.type = payroll_category::kDeductions, .calculation = 1, .percentage = 5, .basis = gross_});
  PayLineCalculator& c = Paycheck(Employee(4), {salary_, retirement}, {{2000.00, 0}});
  PayLineCalculator_Recalculate(c, payroll_category::kWages, true);
  EXPECT_DOUBLE_EQ(Line(retirement).credit, 100.00);
  EXPECT_DOUBLE_EQ(c.paycheck.lines[0].credit, 1900.00);
}

TEST_F(PayLineCalculatorTest, AMonthlyDeductionTakesItsShareUpToWhatTheMonthLeaves) {
  const struct {
    double month;
    double expected;
  } cases[] = {{0, 23.08}, {30, 20.00}, {60, 0.00}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.month);
    // A new category and a new employee in each pass keep the history of one case out of the next.
    const std::int32_t dues = Make("Union Dues", {.type = payroll_category::kDeductions, .calculation = 2,
                                                  .amount = 50, .period = 1});
    const std::int32_t employee = Employee(2);
    ASSERT_TRUE(BeginUpdate());
    // With 30 already taken, the month leaves 50 - 30 = 20.00, less than the usual share. With 60
    // taken the month is overdrawn, and the result stops at 0 instead of becoming -10.
    if (k.month != 0) AddToPayrollHistory(employee, dues, 0, k.month, 2);
    EndUpdate();
    PayLineCalculator& c = Paycheck(employee, {salary_, dues}, {{2000.00, 0}});
    PayLineCalculator_Recalculate(c, payroll_category::kWages, true);
    EXPECT_DOUBLE_EQ(Line(dues).credit, k.expected) << "50 x 12 / 26 is 23.08";
    DisposeHandle(c.paycheck.lines);
    // Cleared so that TearDown does not dispose the same lines again after the last case.
    c.paycheck.lines = nullptr;
  }
}

TEST_F(PayLineCalculatorTest, FixedAmountsScaleByThePeriodsThePaycheckCovers) {
  const struct {
    std::int16_t period;
    double expected;
  } cases[] = {{0, 15.00}, {1, 17.31}, {2, 1.44}};  // 10 x 1.5; 50 x 12 / 52 x 1.5; 50 / 52 x 1.5
  for (const auto& k : cases) {
    SCOPED_TRACE(k.period);
    // No history is added, so nothing already taken in the month cuts the result. The amount
    // entered per pay is multiplied by the periods alone, while the monthly and yearly ones are
    // first spread over the 52 pays.
    const std::int32_t dues = Make("Dues", {.type = payroll_category::kDeductions, .calculation = 2,
                                            .amount = k.period == 0 ? 10.0 : 50.0, .period = k.period});
    PayLineCalculator& c = Paycheck(Employee(1), {salary_, dues}, {{1500.00, 0}}, 1.5);
    PayLineCalculator_Recalculate(c, payroll_category::kWages, true);
    EXPECT_DOUBLE_EQ(Line(dues).credit, k.expected);
    DisposeHandle(c.paycheck.lines);
    c.paycheck.lines = nullptr;
  }
}

TEST_F(PayLineCalculatorTest, PerHourAmountsAndLimitsCountTheWageHours) {
  const std::int32_t deduction =
      Make("Per Hour", {.type = payroll_category::kDeductions, .calculation = 2, .limit = 2, .amount = 0.25,
                        .period = 3, .limitAmount = 7, .limitPeriod = 3});
  const std::int32_t expense =
      Make("Hourly Levy", {.type = payroll_category::kExpenses, .calculation = 2, .limit = 2, .mode = 1,
                           .amount = 0.25, .period = 3, .limitAmount = 0.5, .limitPeriod = 3});
  // Covers two pay periods with 80 hours, so a result that is scaled by the periods differs from
  // one that is not.
  PayLineCalculator& c = Paycheck(Employee(1), {hourly_, deduction, expense, -expense}, {{1600.00, 80}}, 2);
  // The limits are asked for before any recalculation, so they work from the entered lines. An
  // hourly limit is multiplied by the hours for an expense but not for a deduction.
  EXPECT_DOUBLE_EQ(PayLineCalculator_DeductionLimit(c, deduction, false), 7.00) << "the amount itself";
  EXPECT_DOUBLE_EQ(PayLineCalculator_ExpenseLimit(c, expense, false), 40.00) << "80 hours x 0.50";
  PayLineCalculator_Recalculate(c, payroll_category::kWages, true);
  EXPECT_DOUBLE_EQ(Line(deduction).credit, 7.00) << "0.25 x 80 x 2 = 40.00, limited to 7.00";
  EXPECT_DOUBLE_EQ(Line(expense).debit, 20.00) << "0.25 x 80, not times the periods";
  EXPECT_DOUBLE_EQ(Line(-expense).credit, 20.00);
  // The expense is the employer's cost: it is debited and owed in equal amounts and does not lower
  // the net pay.
  EXPECT_DOUBLE_EQ(c.paycheck.lines[0].credit, 1600.00 - 7.00);
}

// Federal unemployment as the payroll set-up makes it: 0.6 percent of the
// unemployment wages (mode 1), at most 42.00 a year (0.6 percent of the
// 7,000.00 base); 6,500.00 paid before and 1,000.00 now leave 3.00.
TEST_F(PayLineCalculatorTest, AYearlyLimitedExpenseTakesWhatTheYearLeaves) {
  const struct {
    double wagesBefore;
    double expected;
  } cases[] = {{0, 6.00}, {6500.00, 3.00}, {7000.00, 0.00}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.wagesBefore);
    const std::int32_t futa =
        Make("Federal Unemployment", {.type = payroll_category::kExpenses, .calculation = 1, .limit = 2, .mode = 1,
                                      .percentage = 0.6, .basis = gross_, .limitAmount = 42.00, .limitPeriod = 2});
    const std::int32_t employee = Employee(1);
    ASSERT_TRUE(BeginUpdate());
    // The history holds the amount paid, not the wages: 6,500.00 x 0.6 / 100 is 39.00, and 42.00 -
    // 39.00 leaves 3.00 of the 6.00 that 1,000.00 would bring.
    if (k.wagesBefore != 0) AddToPayrollHistory(employee, futa, 0, k.wagesBefore * 0.6 / 100, 1);
    EndUpdate();
    PayLineCalculator& c = Paycheck(employee, {salary_, futa, -futa}, {{1000.00, 0}});
    PayLineCalculator_Recalculate(c, payroll_category::kWages, true);
    EXPECT_DOUBLE_EQ(Line(futa).debit, k.expected);
    EXPECT_DOUBLE_EQ(Line(-futa).credit, k.expected) << "owed as much";
    DisposeHandle(c.paycheck.lines);
    c.paycheck.lines = nullptr;
  }
}

TEST_F(PayLineCalculatorTest, APreTaxDeductionLowersOnlyTheBasesOfItsTaxes) {
  const std::int32_t plan = Make("Pre-tax Plan", {.type = payroll_category::kDeductions, .calculation = 2,
                                                  .amount = 100});
  ASSERT_TRUE(BeginUpdate());
  // The list linked to the plan names the taxes it comes before. Only FSOC is in it, so FMED is
  // still worked out on the full 1,000.00.
  StoreIdList(payroll_id_list::kCategoryLinks, kRecordTypePayrollCategory, plan, {categories_["FSOC"]});
  EndUpdate();
  PayLineCalculator& c = Paycheck(Employee(1), {salary_, plan, categories_["FMED"], categories_["FSOC"]},
                                  {{1000.00, 0}});
  PayLineCalculator_Recalculate(c, payroll_category::kWages, true);
  // All nine slots are checked, so a deduction that lowered a base outside its list would show up
  // here.
  for (int slot = 0; slot < 9; ++slot) {
    EXPECT_DOUBLE_EQ(c.bases.taxable[slot], slot == 5 ? 900.00 : 1000.00) << slot;
  }
  EXPECT_DOUBLE_EQ(Line(categories_["FSOC"]).credit, 55.80) << "6.2% of 900.00";
  EXPECT_DOUBLE_EQ(Line(categories_["FMED"]).credit, 14.50);
  EXPECT_DOUBLE_EQ(c.paycheck.lines[0].credit, 1000.00 - 100.00 - 55.80 - 14.50);
}

TEST_F(PayLineCalculatorTest, AccrualHoursAreAShareOfTheWageHoursAndNeverNegative) {
  const std::int32_t vacation =
      Make("Vacation", {.type = payroll_category::kAccruals, .calculation = 1, .percentage = 5, .basis = gross_});
  // A negative percentage gives the same hours as a positive one: the sign is dropped, and the
  // result is not cut to zero.
  const std::int32_t sick = Make("Sick", {.type = payroll_category::kAccruals, .calculation = 1, .percentage = -5,
                                          .basis = gross_});
  PayLineCalculator& c = Paycheck(Employee(2), {hourly_, vacation, sick}, {{1600.00, 80}});
  PayLineCalculator_Recalculate(c, payroll_category::kWages, true);
  // The hours are the base, not the pay, even though the basis is a wage category: 5% of 80 hours
  // is 4, where 5% of 1,600.00 would be 80.
  EXPECT_DOUBLE_EQ(Line(vacation).quantity, 4.000);
  EXPECT_DOUBLE_EQ(Line(sick).quantity, 4.000);
}

TEST_F(PayLineCalculatorTest, EachExpenseModeTakesItsBaseAndTheModesBeyondTakeNone) {
  const struct {
    std::uint32_t mode;
    std::int32_t slot;
  } cases[] = {{0, 4}, {1, 6}, {2, 7}, {3, 8}, {4, kOwnLine}, {5, kOwnLine}, {6, kNoBase}, {7, kNoBase}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.mode);
    // This check tells the bases apart. Without a pre-tax deduction they are all 1,000.00 here, so
    // the amount below shows only whether a base was found at all.
    EXPECT_EQ(PayLineCalculator_PercentBaseSlot(salary_, static_cast<std::int32_t>(k.mode), 0), k.slot);
    const std::int32_t expense = Make("Percent Expense", {.type = payroll_category::kExpenses, .calculation = 1,
                                                          .mode = k.mode, .percentage = 10, .basis = salary_});
    PayLineCalculator& c = Paycheck(Employee(1), {salary_, expense, -expense}, {{1000.00, 0}});
    PayLineCalculator_Recalculate(c, payroll_category::kWages, true);
    EXPECT_DOUBLE_EQ(Line(expense).debit, k.slot == kNoBase ? 0 : 100.00);
    DisposeHandle(c.paycheck.lines);
    c.paycheck.lines = nullptr;
  }
}

TEST_F(PayLineCalculatorTest, EachScopeRecomputesOnlyWhatFollowsFromIt) {
  const std::int32_t expense = Make("Levy", {.type = payroll_category::kExpenses, .calculation = 2, .mode = 1,
                                             .amount = 30});
  // The kWages case must stay first, because the kTaxes case needs the bases it leaves in the
  // calculator.
  const struct {
    std::int32_t scope;
    bool taxes, expenses;
  } cases[] = {{payroll_category::kWages, true, true},
               {payroll_category::kTaxes, true, false},
               {payroll_category::kExpenses, false, true},
               {0, false, false}};
  // The taxes and expenses of a partial scope read the bases the last full
  // recalculation left, the first case's.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.scope);
    // New lines in each pass start without computed amounts, so a 0 below means that the scope
    // skipped the line.
    PayLineCalculator& c = Paycheck(Employee(1), {salary_, categories_["FSOC"], expense, -expense}, {{1000.00, 0}});
    PayLineCalculator_Recalculate(c, k.scope, true);
    EXPECT_DOUBLE_EQ(Line(categories_["FSOC"]).credit, k.taxes ? 62.00 : 0);
    EXPECT_DOUBLE_EQ(Line(expense).debit, k.expenses ? 30.00 : 0);
    EXPECT_DOUBLE_EQ(Line(-expense).credit, k.expenses ? 30.00 : 0);
    // With the kExpenses scope the tax line is still empty, so the net pay is the full 1,000.00.
    EXPECT_DOUBLE_EQ(c.paycheck.lines[0].credit, 1000.00 - (k.taxes ? 62.00 : 0)) << "the net pay always";
    DisposeHandle(c.paycheck.lines);
    c.paycheck.lines = nullptr;
  }
}

// A contribution the employer pays stands among the deductions, apart from
// the expense group; it keeps its entered amount, and the expenses after it
// are still worked out.
TEST_F(PayLineCalculatorTest, AnEmployerContributionAmongTheDeductionsLeavesTheExpensesComputed) {
  const std::int32_t match = Make("Retirement Match", {.type = payroll_category::kContributions, .mode = 1});
  const std::int32_t expense = Make("Levy", {.type = payroll_category::kExpenses, .calculation = 2, .mode = 4,
                                             .amount = 30});
  // The negated marker is an entry of its own that opens the expense group; the contribution and
  // its owed line stand before it, next to the tax.
  PayLineCalculator& c = Paycheck(
      Employee(1), {salary_, match, -match, categories_["FSOC"], -kExpenseGroupMarker, expense, -expense},
      {{1000.00, 0}});
  // Entered by hand before the recalculation, since Paycheck fills only the lines that have a
  // wage. The recalculation then has to carry the 50.00 over to the owed line.
  c.paycheck.lines[FindPaycheckLineOfCategory(c.paycheck.lines, match)].debit = 50.00;
  PayLineCalculator_Recalculate(c, payroll_category::kWages, true);
  EXPECT_DOUBLE_EQ(Line(match).debit, 50.00) << "entered";
  EXPECT_DOUBLE_EQ(Line(-match).credit, 50.00);
  EXPECT_DOUBLE_EQ(Line(expense).debit, 30.00);
  EXPECT_DOUBLE_EQ(Line(-expense).credit, 30.00);
  // Only the tax of 62.00 comes off; neither the 50.00 contribution nor the 30.00 expense is taken
  // from the employee.
  EXPECT_DOUBLE_EQ(c.paycheck.lines[0].credit, 1000.00 - 62.00) << "the net pay";
}

}  // namespace
}  // namespace datatest
