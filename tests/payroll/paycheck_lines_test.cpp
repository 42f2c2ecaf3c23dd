// A paycheck's lines from the employee's categories: the base wage line
// from the card, the mirrored entries of the line list, and what a merge of
// a changed category list asks the calculator to work out again.
#include <gtest/gtest.h>

#include <vector>

#include "core/memory.h"
#include "data/company_record.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "payroll/paycheck_lines.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

class PaycheckLinesTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    salary_ = Category(payroll_category::kWages, "Base Salary");
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(296, 648, salary_);
    EndUpdate();
  }
  void TearDown() override {
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines_);
    PayrollTest::TearDown();
  }
  std::int32_t Employee(std::int16_t frequency, double salary, std::vector<std::int32_t> categories) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &card);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<std::int16_t>(r, card::kType, card::kEmployee);
    PutField<std::int16_t>(r, card::kLayout, frequency);
    PutField<double>(r, card::kSalary, salary);
    ReleaseRecord(kRecordTypeCard, card);
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card, categories);
    EndUpdate();
    return card;
  }

  std::int32_t salary_ = 0;
  TransactionLine* lines_ = nullptr;
};

TEST_F(PaycheckLinesTest, TheBaseWageLineIsTheCardsSalaryOverItsPayPeriods) {
  const struct {
    std::int16_t frequency;
    double expected;
  } cases[] = {{4, 4333.33}, {1, 1000.00}, {7, 52000.00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    const std::int32_t employee = Employee(c.frequency, 52000, {salary_});
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines_);
    EXPECT_TRUE(FillLinesFromEmployeeCategories(&lines_, employee, PaycheckLineEntries(employee), false));
    ASSERT_EQ(LineCount(lines_), 1);
    EXPECT_DOUBLE_EQ(lines_[0].debit, c.expected);
    EXPECT_EQ(lines_[0].payrollCategory, salary_);
  }
}

TEST_F(PaycheckLinesTest, AnExpenseIsFollowedByItsMirroredEntry) {
  const std::int32_t tax = Category(payroll_category::kTaxes, "Federal");
  const std::int32_t expense = Category(payroll_category::kExpenses, "Levy");
  const std::int32_t employee = Employee(1, 52000, {salary_, tax, expense});
  EXPECT_EQ(PaycheckLineEntries(employee), (std::vector<std::int32_t>{salary_, tax, -0x7FFFFFFE, expense, -expense}));
}

TEST_F(PaycheckLinesTest, AMergeAsksForWhatItsNewLinesNeed) {
  const std::int32_t tax = Category(payroll_category::kTaxes, "Federal");
  const std::int32_t expense = Category(payroll_category::kExpenses, "Levy");
  const std::int32_t accrual = Category(payroll_category::kAccruals, "Vacation");
  const struct {
    const char* name;
    std::vector<std::int32_t> before, after;
    std::int32_t scope;
    bool calculate;
  } cases[] = {
      {"a new tax", {salary_}, {salary_, tax}, 40, false},
      {"a new tax, then a new expense", {salary_}, {salary_, tax, expense, -expense}, 39, false},
      {"a new expense alone", {salary_}, {salary_, expense, -expense}, 41, false},
      {"a new accrual", {salary_}, {salary_, accrual}, 39, true},
      {"a new base wage line", {tax}, {salary_, tax}, 38, true},
      {"nothing new", {salary_, tax}, {salary_, tax}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaycheckModel model;
    model.employee = Employee(4, 52000, {});
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines_);
    Lines_Insert(&lines_, 0);
    for (std::int32_t entry : c.before) {
      Lines_Insert(&lines_, LineCount(lines_));
      lines_[LineCount(lines_) - 1].payrollCategory = entry;
      if (entry == salary_) lines_[LineCount(lines_) - 1].debit = 4333.33;
    }
    const MergeResult m = PaycheckModel_MergeCategoryLines(model, &lines_, c.after, false);
    EXPECT_EQ(m.scope, c.scope);
    EXPECT_EQ(m.calculate, c.calculate);
    ASSERT_EQ(LineCount(lines_), static_cast<std::int32_t>(c.after.size()) + 1);
    for (std::size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(lines_[i + 1].payrollCategory, c.after[i]) << i;
    EXPECT_DOUBLE_EQ(lines_[1].debit, 4333.33) << "the salary line kept or filled";
    EXPECT_EQ(m.baseAmount, c.before[0] != salary_);
  }
}

TEST_F(PaycheckLinesTest, MergedLinesCountTowardPayByTheirKind) {
  const std::int32_t deduction = Category(payroll_category::kDeductions, "Dues");
  const std::int32_t tax = Category(payroll_category::kTaxes, "Federal");
  const std::int32_t expense = Category(payroll_category::kExpenses, "Levy");
  PaycheckModel model;
  model.employee = Employee(4, 52000, {});
  model.payFromAccount = 4242;
  model.chequeFlag = true;
  model.shortText = "A text longer than the twenty-four characters of line 0";
  PaycheckModel_BeginLines(model, &lines_, {salary_, deduction, tax, expense, -expense}, false);
  ASSERT_EQ(LineCount(lines_), 6);
  EXPECT_EQ(lines_[0].account, 4242);
  EXPECT_EQ(lines_[0].flagF, 1);
  EXPECT_EQ(std::string(lines_[0].text), std::string(model.shortText, 0, sizeof lines_[0].text - 1));
  const int counts[] = {0, 1, 1, 0, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lines_[i + 1].flagI, counts[i]) << i;
    EXPECT_EQ(lines_[i + 1].card, model.employee) << i;
  }
}

}  // namespace
}  // namespace datatest
