// Paying payroll liabilities and opening the company file again: the
// one-time correction that posts the year's liability payments into the
// payroll history is for files of older versions, whose payments left the
// history out; a company made by the new-company run starts with it done,
// so the employee's history stays what the paychecks made it, as a model of
// the paychecks alone says.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/dates.h"
#include "data/company_file.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "payroll/liability_payment.h"
#include "payroll/paycheck_record.h"
#include "payroll/recorded_paycheck.h"
#include "payroll/paycheck_books.h"
#include "shell/payroll_history_repair.h"
#include "shell/post_open_checks.h"

namespace {

// The fix-up word the new-company run writes: its corrections count as done.
constexpr std::int32_t kNewCompanyFixUps = 0x00308580;

class LiabilityHistoryReopenTest : public paytest::PaycheckBooksTest {
 protected:
  void SetUp() override {
    PaycheckBooksTest::SetUp();
    employee_ = Employee({wage_, deduction_, tax_, accrual_, expense_});
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(kCompanyFixUpFlagsOffset, kFieldFixUpLiabilityHistory, kNewCompanyFixUps);
    EndUpdate();
  }
  void TearDown() override {
    LiabilityPayment_Free(&payment_, &rows_);
    PaycheckBooksTest::TearDown();
  }
  void Paycheck(int month, int day, double wage, double deduction, double tax, double expense) {
    PaycheckModel model;
    Build(&model, employee_, wage, 10, deduction, tax, expense, 0);
    model.payDate = DayNumberOf(paytest::kYear, month, day);
    ASSERT_NE(RecordPaycheckInUpdate(model, lines_), 0);
    books_.Apply(lines_, wageExpense_, deduction_, tax_, month - 1, 1);
  }
  // Pays every liability owed for the paychecks dated in the month.
  void PayMonth(int month) {
    payment_.type = kLiabilitiesAll;
    payment_.datedFrom = DayNumberOf(paytest::kYear, month, 1);
    payment_.datedTo = DayNumberOf(paytest::kYear, month, 28);
    PayLiabilities_FindLiabilities(&payment_, &rows_);
    rows_.ticked.assign(LineCount(rows_.rows), true);
    payment_.date = DayNumberOf(paytest::kYear, month + 1, 10);
    payment_.account = bank_;
    payment_.number = ChequeNumberPlaceholder();
    payment_.amount = LiabilityRows_TickedTotal(rows_);
    ASSERT_TRUE(BeginUpdate());
    ASSERT_NE(PayLiabilities_PostPayment(&payment_, rows_), 0);
    EndUpdate();
  }
  void ExpectHistoryOfModel() {
    paytest::ExpectBooksOfModel(books_, {}, {employee_}, {wage_, deduction_, tax_, expense_}, {wage_});
  }

  std::int32_t employee_ = 0;
  paytest::ModelBooks books_;
  LiabilityPaymentModel payment_;
  LiabilityRows rows_;
};

// Random paychecks through the first months of the year, each month's
// liabilities paid early in the next; then the file is closed and opened
// again with the corrections the open runs.
TEST_F(LiabilityHistoryReopenTest, OpeningTheFileAgainLeavesTheHistoryThePaychecksMade) {
  std::mt19937 random(89);
  auto cents = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random) / 100.0; };
  for (int month = 1; month <= 5; ++month) {
    for (const int day : {5, 19}) Paycheck(month, day, cents(100000, 400000), cents(0, 9000), cents(5000, 60000),
                                             cents(0, 20000));
    PayMonth(month);
  }
  {
    SCOPED_TRACE("the payments recorded");
    ExpectHistoryOfModel();
  }

  CloseCompanyFile();
  ASSERT_EQ(OpenCompanyFile(), kOpenDone);
  RecordLiabilityHistory();
  EXPECT_TRUE(IsFixUpDone(kFixUpLiabilityHistory));
  SCOPED_TRACE("the file opened again");
  ExpectHistoryOfModel();
}

}  // namespace
