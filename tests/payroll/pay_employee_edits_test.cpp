// Hours and amounts typed into a new paycheck's lines: a wage paid for its
// hours, a typed deduction kept while the net pay follows, an amount over
// its limit kept with the excess told, and what each kind of line asks
// the calculator to work out again; a line detail taken back, and the
// detail's dates kept in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "payroll/line_detail_window.h"
#include "payroll/pay_employee_edits.h"
#include "payroll/paycheck_lines.h"
#include "payroll_fixture.h"

namespace {

// Both constants are byte offsets into the payroll category record. SetDouble writes a double
// straight at them, so they must stay in step with the record's layout.
constexpr int kFixedRate = 76;
constexpr int kLimitAmount = 92;

class PayEmployeeEditsTest : public datatest::PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    salary_ = Category(payroll_category::kWages, "Base Salary");
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(296, 648, salary_);
    EndUpdate();
    overtime_ = Category(payroll_category::kWages, "Overtime",
                         payroll_category::kHourlyBit | payroll_category::kFixedRateBit);
    // At this fixed rate 10 hours of overtime come to 300.00, whatever the salary is.
    SetDouble(overtime_, kFixedRate, 30.00);
    // The limit's kind sits in the category's flags and its amount in the record, so both writes
    // are needed. With 40.00 as the amount, typed dues of 55.56 are 15.56 over.
    union_ = Category(payroll_category::kDeductions, "Union Dues", 2u << payroll_category::kLimitShift);
    SetDouble(union_, kLimitAmount, 40.00);
    employee_ = Employee({salary_, overtime_, union_});
    model_.employee = employee_;
    model_.payDate = DayNumberOf(2025, 3, 14);
    NewZeroedBlock(&lines_, 0);
    PaycheckModel_BeginLines(model_, &lines_, PaycheckLineEntries(employee_), false);
    // Works the amounts out once from the wages on, so that the first edit starts from a net pay
    // of 2000.00.
    PaycheckModel_Recalculate(model_, lines_, PaycheckLineEntries(employee_), payroll_category::kWages, true);
  }
  void TearDown() override {
    // There is no transaction header here, only lines, so a null header goes with them to the call
    // that frees both.
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines_);
    PayrollTest::TearDown();
  }
  static void SetDouble(std::int32_t category, int offset, double value) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    PutField<double>(r, offset, value);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    EndUpdate();
  }
  static std::int32_t Employee(const std::vector<std::int32_t>& categories) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &card);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<std::int16_t>(r, card::kType, card::kEmployee);
    PutField<std::int16_t>(r, card::kLayout, 4);
    // A yearly salary: 24000 over twelve months gives the 2000.00 the first test expects.
    PutField<double>(r, card::kSalary, 24000);
    ReleaseRecord(kRecordTypeCard, card);
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card, categories);
    EndUpdate();
    return card;
  }
  std::int32_t Line(std::int32_t category) const {
    for (std::int32_t i = 1; i < LineCount(lines_); ++i) {
      if (lines_[i].payrollCategory == category) return i;
    }
    return -1;
  }
  double Net() const { return lines_[0].credit - lines_[0].debit; }

  std::int32_t salary_ = 0, overtime_ = 0, union_ = 0, employee_ = 0;
  PaycheckModel model_;
  TransactionLine* lines_ = nullptr;
};

TEST_F(PayEmployeeEditsTest, TypedHoursAndAmountsCarryIntoTheNetPay) {
  ASSERT_GT(Line(overtime_), 0);
  ASSERT_GT(Line(union_), 0);
  ASSERT_DOUBLE_EQ(Net(), 2000.00) << "a month of the salary";
  // The steps share one set of lines, so each net pay builds on the step before: 2000 + 300 =
  // 2300, then 2000 - 75 = 1925 for -2.5 hours at 30.00, then less 25.00 and less 55.56. The
  // salary's change works the dues out again to 40.00, giving 2100 - 75 - 40 = 1985. Reordering
  // the rows changes the expected values.
  const struct {
    const char* name;
    bool hours;
    std::int32_t category;
    double value;
    bool changed;
    double debit, credit, net, overLimit;
  } steps[] = {
      {"overtime hours", true, 0, 10, true, 300.00, 0, 2300.00, 0},
      {"the same hours", true, 0, 10.0004, false, 300.00, 0, 2300.00, 0},
      {"hours taken back", true, 0, -2.5, true, 0, 75.00, 1925.00, 0},
      {"dues typed", false, 1, -25.00, true, 0, 25.00, 1900.00, 0},
      {"dues over the limit kept", false, 1, -55.555, true, 0, 55.56, 1869.44, 15.56},
      {"the salary changed, the dues worked out to their limit", false, 2, 2100.00, true, 2100.00, 0, 1985.00, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    const std::int32_t category = s.category == 0 ? overtime_ : s.category == 1 ? union_ : salary_;
    const std::int32_t index = Line(category);
    // Starts at a value no step expects, so an amount edit that leaves the excess unset fails the
    // check.
    double over = -1;
    const bool changed = s.hours ? PayEmployee_SetLineHours(&model_, lines_, index, s.value)
                                 : PayEmployee_SetLineAmount(&model_, lines_, index, s.value, &over);
    EXPECT_EQ(changed, s.changed);
    EXPECT_DOUBLE_EQ(lines_[index].debit, s.debit);
    EXPECT_DOUBLE_EQ(lines_[index].credit, s.credit);
    EXPECT_NEAR(Net(), s.net, 0.001);
    if (!s.hours) EXPECT_NEAR(over, s.overLimit, 0.001);
  }
}

TEST_F(PayEmployeeEditsTest, EachKindOfLineAsksForItsOwnRecalculation) {
  const std::int32_t tax = Category(payroll_category::kTaxes, "Federal");
  const std::int32_t expense = Category(payroll_category::kExpenses, "FUTA");
  const std::int32_t accrual = Category(payroll_category::kAccruals, "Vacation");
  const std::int32_t contribution = Category(payroll_category::kContributions, "401k");
  // The three expected values are whether to recalculate, the category kind to start from, and
  // whether to calculate as well. A wage and a deduction both start from the deductions and differ
  // in the last value.
  const struct {
    std::int32_t category;
    LineEditScope expected;
  } cases[] = {
      {salary_, {true, payroll_category::kDeductions, true}},
      {union_, {true, payroll_category::kDeductions, false}},
      {contribution, {true, payroll_category::kContributions, false}},
      {tax, {true, 0, false}},
      {expense, {true, 0, false}},
      {accrual, {false, 0, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    const LineEditScope scope = AmountEditScope(c.category);
    EXPECT_EQ(scope.recalculate, c.expected.recalculate);
    EXPECT_EQ(scope.scope, c.expected.scope);
    EXPECT_EQ(scope.calculate, c.expected.calculate);
  }
}

TEST_F(PayEmployeeEditsTest, AnEditedLineDetailGivesANewPaychecksLineItsHoursAndARecordedOneItsNote) {
  const std::int32_t index = Line(overtime_);
  PayrollDetail detail{};
  detail.valueP = DayNumberOf(2025, 3, 1);
  detail.valueQ = DayNumberOf(2025, 3, 14);
  detail.quantity = 12;
  std::snprintf(detail.text, sizeof detail.text, "%s", "Stocktake");
  // Mode 0 is a new paycheck and takes the detail's hours: 12 at 30.00 is 360.00. Under mode 2 the
  // 20 hours are ignored.
  const struct {
    const char* name;
    std::int32_t mode;
    double hours;
    bool changed;
    double lineHours, debit;
  } steps[] = {
      {"new paycheck: the detail's hours", 0, 12, true, 12, 360.00},
      {"the same detail again", 0, 12, false, 12, 360.00},
      {"recorded: hours stay", 2, 20, true, 12, 360.00},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    model_.mode = s.mode;
    detail.quantity = s.hours;
    // A new note makes the recorded paycheck's step a change although its hours are not taken.
    if (s.mode != 0) std::snprintf(detail.text, sizeof detail.text, "%s", "Stocktake, second week");
    EXPECT_EQ(PayEmployee_TakeLineDetail(&model_, lines_, index, detail), s.changed);
    EXPECT_DOUBLE_EQ(lines_[index].quantity, s.lineHours);
    EXPECT_DOUBLE_EQ(lines_[index].debit, s.debit);
    ASSERT_NE(lines_[index].payrollDetail, nullptr);
    EXPECT_STREQ(lines_[index].payrollDetail->text, detail.text);
    // The kept detail follows the line, so after the last step it says 12 hours and not the 20
    // handed in.
    EXPECT_DOUBLE_EQ(lines_[index].payrollDetail->quantity, s.lineHours);
  }
}

TEST(LineDetailDates, ARangeTheWrongWayRoundMovesTheOtherDate) {
  const DayNumber d10 = DayNumberOf(2025, 5, 10), d20 = DayNumberOf(2025, 5, 20), d25 = DayNumberOf(2025, 5, 25);
  const struct {
    const char* name;
    bool first;
    DayNumber typed;
    bool ordered;
    DayNumber from, to;
  } cases[] = {
      {"a first date inside", true, d10, true, d10, d20},
      {"a first date after the last", true, d25, false, d25, d25},
      {"a last date before the first", false, d10, false, d10, d10},
      {"a last date after", false, d25, true, d20, d25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PayrollDetail detail{};
    detail.valueP = DayNumberOf(2025, 5, 15);
    detail.valueQ = d20;
    // When the last date is the one typed, both dates start on the 20th. Typing the 10th then
    // crosses the first date, which moves to the 10th too, and the call returns false.
    if (!c.first) detail.valueP = d20;
    const bool ordered = c.first ? LineDetail_SetFirstDate(&detail, c.typed) : LineDetail_SetLastDate(&detail, c.typed);
    EXPECT_EQ(ordered, c.ordered);
    EXPECT_EQ(LineDetail_FirstDate(detail), c.from);
    EXPECT_EQ(LineDetail_LastDate(detail), c.to);
  }
}

}  // namespace
