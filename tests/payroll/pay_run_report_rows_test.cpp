// The report rows of an open pay run: the paycheck lines that have
// something to show, one row for each job share of a split line, the two
// date rows of an accrual-linked wage's line detail, and what each row's
// readers give.
#include "payroll/pay_run_report_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/memory.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "payroll/pay_run_building.h"
#include "payroll/payroll_category_links.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr std::int16_t kRows = kPayRunReportRows;
constexpr std::uint32_t kCountedMode = 1u << payroll_category::kModeShift;

class PayRunReportRowsTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    wage_ = Category(payroll_category::kWages, "Hourly", payroll_category::kHourlyBit);
    ResetRecordList(kPayRunEmployees);
  }
  void TearDown() override {
    run_.lines.clear();
    FreeRecordList(kPayRunEmployees);
    FreeRecordList(kRows);
    PayrollTest::TearDown();
  }
  // A paycheck of the employee in the run, line 0 paying the net by check.
  PayRunLine& Paycheck(std::int32_t employee) {
    AppendToRecordList(kPayRunEmployees, employee);
    auto line = std::make_unique<PayRunLine>();
    line->paycheck.employee = employee;
    NewZeroedBlock(&line->lines, static_cast<std::int32_t>(sizeof(TransactionLine)));
    line->lines[0].flagF = 1;
    run_.lines.push_back(std::move(line));
    return *run_.lines.back();
  }
  static TransactionLine& Add(PayRunLine* paycheck, std::int32_t category, double amount, double hours = 0,
                              bool counts = false) {
    const std::int32_t n = LineCount(paycheck->lines);
    Lines_Insert(&paycheck->lines, n);
    TransactionLine& l = paycheck->lines[n];
    std::memset(&l, 0, sizeof l);
    l.payrollCategory = category;
    (amount >= 0 ? l.debit : l.credit) = amount >= 0 ? amount : -amount;
    l.quantity = hours;
    l.flagI = counts ? 1 : 0;
    return l;
  }
  std::vector<std::string> Rows() {
    ResetRecordList(kRows);
    ProcessPayroll_BuildReportRows(&run_, kRows, {});
    std::vector<std::string> rows;
    for (std::int32_t i = 0; i < RecordListCount(kRows); ++i) {
      const std::int32_t row = RecordListBlock(kRows)[i];
      char text[160];
      std::snprintf(text, sizeof text, "%s %d %d %d %.2f %.2f", PayRunRow_CategoryName(run_, row).c_str(),
                    PayRunRow_LineNumber(run_, row), PayRunRow_Kind(run_, row), PayRunRow_Job(run_, row),
                    PayRunRow_Amount(run_, row), PayRunRow_AllocatedAmount(run_, row));
      rows.push_back(text);
    }
    return rows;
  }

  PayRun run_;
  std::int32_t wage_ = 0;
};

// Each kind of line shows or not by its type, its amounts and whether it
// counts toward the pay; a line split over three jobs gives three rows.
TEST_F(PayRunReportRowsTest, TheLinesWithSomethingToShowGiveARowEachJobShareOne) {
  const std::int32_t dues = Category(payroll_category::kDeductions, "Dues");
  const std::int32_t federal = Category(payroll_category::kTaxes, "Federal");
  const std::int32_t pension = Category(payroll_category::kExpenses, "Pension");
  const std::int32_t uncounted = Category(payroll_category::kContributions, "Savings");
  const std::int32_t counted = Category(payroll_category::kContributions, "Matched", kCountedMode);
  const std::int32_t vacation = Category(payroll_category::kAccruals, "Vacation");
  PayRunLine& p = Paycheck(EmployeeCard({wage_}));
  const struct {
    std::int32_t category;
    double amount, hours;
    bool counts;
  } lines[] = {
      {wage_, 800.00, 40, false},      // shows
      {wage_, 0, 8, false},            // hours alone show for a wage
      {dues, 0, 0, false},             // empty: no row
      {federal, -120.00, 0, true},     // shows
      {pension, 50.00, 0, false},      // the expense itself shows
      {-pension, -50.00, 0, true},     // its mirror line does not
      {uncounted, -20.00, 0, true},    // a contribution taken as a deduction shows
      {counted, 30.00, 0, false},      // a counted one on its own line shows
      {-counted, -30.00, 0, true},     // its counted mirror does not
      {vacation, 0, 2, false},         // accrual hours show
      {kExpenseGroupMarker, 0, 0, false},
  };
  for (const auto& l : lines) Add(&p, l.category, l.amount, l.hours, l.counts);
  TransactionLine& split = Add(&p, wage_, 600.00, 30);
  NewZeroedBlock(&split.jobAllocations, static_cast<std::int32_t>(3 * sizeof(AllocationEntry)));
  split.jobAllocations[0] = {300.00, 0, 11, 0, 0};
  split.jobAllocations[1] = {200.00, 0, 12, 0, 0};
  split.jobAllocations[2] = {100.00, 0, 13, 0, 0};
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "Hourly 1 0 0 800.00 800.00", "Hourly 2 0 0 0.00 0.00", "Federal 4 0 0 -120.00 -120.00",
                        "Pension 5 0 0 50.00 50.00", "Savings 7 0 0 -20.00 -20.00", "Matched 8 0 0 30.00 30.00",
                        "Vacation 10 0 0 0.00 0.00", "Hourly 12 0 11 600.00 300.00", "Hourly 12 1 12 600.00 200.00",
                        "Hourly 12 1 13 600.00 100.00"}));
}

// The employees chosen are taken in their order, an unticked paycheck
// never; each row's employee, gross and net pay are its paycheck's, and
// without record list 285 the employee is 0.
TEST_F(PayRunReportRowsTest, ChosenEmployeesComeInTheirOrderAndEachRowReadsItsPaycheck) {
  const std::int32_t avery = EmployeeCard({wage_}), blake = EmployeeCard({wage_}), casey = EmployeeCard({wage_});
  for (const auto& [employee, wage] : {std::pair{avery, 100.00}, {blake, 200.00}, {casey, 300.00}}) {
    PayRunLine& p = Paycheck(employee);
    Add(&p, wage_, wage);
    p.lines[0].credit = wage - 10.00;
  }
  run_.lines[1]->included = false;
  ResetRecordList(kRows);
  ProcessPayroll_BuildReportRows(&run_, kRows, {casey, blake, avery});
  ASSERT_EQ(RecordListCount(kRows), 2) << "Blake's paycheck is not ticked";
  const std::int32_t first = RecordListBlock(kRows)[0], second = RecordListBlock(kRows)[1];
  EXPECT_EQ(PayRunRow_Employee(run_, first), casey);
  EXPECT_EQ(PayRunRow_Employee(run_, second), avery);
  EXPECT_DOUBLE_EQ(PayRunRow_GrossPay(run_, first), 300.00);
  EXPECT_DOUBLE_EQ(PayRunRow_NetPay(run_, first), 290.00);
  run_.lines[2]->lines[0].flagF = 0;
  EXPECT_DOUBLE_EQ(PayRunRow_NetPay(run_, first), 0) << "neither check nor deposit";
  EXPECT_EQ(PayRunRow_Employee(run_, RecordListCount(kRows) + 1), 0) << "no such row";
  FreeRecordList(kPayRunEmployees);
  EXPECT_EQ(PayRunRow_Employee(run_, first), 0) << "record list 285 not built";
}

// A wage feeding an accrual the employee has keeps its line detail: two
// more rows give the detail's dates and its note in pieces of 28
// characters or to a line break; a wage feeding no accrual of the
// employee's gives none.
TEST_F(PayRunReportRowsTest, AnAccrualLinkedWagesDetailGivesItsDateRows) {
  const std::int32_t vacation = Category(payroll_category::kAccruals, "Vacation");
  ASSERT_TRUE(BeginUpdate());
  SaveCategoryIdList224(vacation, {wage_}, false);
  EndUpdate();
  const struct {
    const char* name;
    std::vector<std::int32_t> categories;
    std::vector<std::string> names, texts;
  } cases[] = {
      {"the employee has the accrual",
       {wage_, vacation},
       {"Hourly", "From 3/2/25", "To 3/6/25"},
       {"", "Week at the lake, all five d", "ays"}},
      {"the employee has not", {wage_}, {"Hourly"}, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_.lines.clear();
    ResetRecordList(kPayRunEmployees);
    PayRunLine& p = Paycheck(EmployeeCard(c.categories));
    TransactionLine& l = Add(&p, wage_, 400.00, 20);
    NewZeroedBlock(&l.payrollDetail, static_cast<std::int32_t>(sizeof(PayrollDetail)));
    l.payrollDetail->valueP = DayNumberOf(2025, 3, 2);
    l.payrollDetail->valueQ = DayNumberOf(2025, 3, 6);
    std::strcpy(l.payrollDetail->text, "Week at the lake, all five days");
    ResetRecordList(kRows);
    ProcessPayroll_BuildReportRows(&run_, kRows, {});
    std::vector<std::string> names, texts;
    for (std::int32_t i = 0; i < RecordListCount(kRows); ++i) {
      names.push_back(PayRunRow_CategoryName(run_, RecordListBlock(kRows)[i]));
      texts.push_back(PayRunRow_DetailText(run_, RecordListBlock(kRows)[i]));
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(texts, c.texts);
  }
}

}  // namespace
}  // namespace datatest
