// Recording a paycheck as one transaction and loading it back: the header
// values and lines kept, what is left out, a refused post writing nothing,
// and random paychecks and pay runs, changed and reversed, against a model
// of the books kept apart from the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "core/memory.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/account_balances.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_lists.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "payroll/pay_run_recording.h"
#include "payroll/paycheck_record.h"
#include "paycheck_books.h"

namespace {

using paytest::Cents;
using paytest::ExpectBooksOfModel;
using paytest::kAccrualMarker;
using paytest::kExpenseMarker;
using paytest::kYear;
using paytest::ModelBooks;

class PaycheckRecordTest : public paytest::PaycheckBooksTest {};

TEST_F(PaycheckRecordTest, ARecordedPaycheckLoadsBackWithItsHeaderValuesAndLines) {
  const std::int32_t employee = Employee({wage_, deduction_, tax_, accrual_, expense_});
  PaycheckModel model;
  Build(&model, employee, 1000.00, 40, 25.50, 180.25, 62.00, 4);
  model.payDate = DayNumberOf(kYear, 3, 31);
  model.periodStart = DayNumberOf(kYear, 3, 1);
  model.periodEnd = DayNumberOf(kYear, 3, 31);
  model.payPeriods = 1.5;
  model.payMethod = 1;
  model.deliveryStatus = 3;
  model.printed = true;
  model.chequeFlag = true;
  model.reference = "CHQ-123456789";
  model.memo = "March pay";
  model.payeeAddress = "1 Main St";
  const std::int32_t first = RecordPaycheckInUpdate(model, lines_);
  ASSERT_NE(first, 0);

  PaycheckModel loaded;
  TransactionLine* back = nullptr;
  NewZeroedBlock(&back, 0);
  ASSERT_TRUE(BeginUpdate());
  PaycheckModel_Load(&loaded, first, &back);
  EndUpdate();
  EXPECT_EQ(loaded.recordedId, first);
  EXPECT_EQ(loaded.payDate, model.payDate);
  EXPECT_EQ(loaded.periodStart, model.periodStart);
  EXPECT_EQ(loaded.periodEnd, model.periodEnd);
  EXPECT_DOUBLE_EQ(loaded.payPeriods, 1.5);
  EXPECT_EQ(loaded.payMethod, 1);
  EXPECT_EQ(loaded.deliveryStatus, 3);
  EXPECT_TRUE(loaded.printed);
  EXPECT_TRUE(loaded.chequeFlag);
  EXPECT_EQ(loaded.reference, "CHQ-12345") << "cut to the journal's reference field";
  EXPECT_EQ(loaded.memo, "March pay");
  EXPECT_EQ(loaded.payeeAddress, "1 Main St") << "the payee block less the name line";
  EXPECT_EQ(loaded.employee, employee);
  EXPECT_EQ(loaded.payFromAccount, bank_);

  const struct {
    std::int32_t category, account;
    double debit, credit, hours;
  } expected[] = {
      {0, bank_, 0, 794.25, 0},
      {wage_, wageExpense_, 1000.00, 0, 40},
      {deduction_, payable_, 0, 25.50, 0},
      {tax_, payable_, 0, 180.25, 0},
      {kAccrualMarker, 0, 0, 0, 0},
      {accrual_, 0, 0, 0, 4},
      {kExpenseMarker, 0, 0, 0, 0},
      {expense_, wageExpense_, 62.00, 0, 0},
      {-expense_, payable_, 0, 62.00, 0},
  };
  ASSERT_EQ(LineCount(back), static_cast<std::int32_t>(std::size(expected)));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back[i].payrollCategory, expected[i].category);
    EXPECT_EQ(back[i].account, expected[i].account) << "an accrual line's account is not loaded";
    EXPECT_DOUBLE_EQ(back[i].debit, expected[i].debit);
    EXPECT_DOUBLE_EQ(back[i].credit, expected[i].credit);
    EXPECT_DOUBLE_EQ(back[i].quantity, expected[i].hours);
  }
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &back);
}

TEST_F(PaycheckRecordTest, TheAccrualGroupPostsToTheEmployeesWageExpenseAccount) {
  const std::int32_t employee = Employee({wage_, accrual_});
  PaycheckModel model;
  Build(&model, employee, 500.00, 20, 0, 0, 0, 2);
  model.payDate = DayNumberOf(kYear, 5, 2);
  const std::int32_t first = RecordPaycheckInUpdate(model, lines_);
  ASSERT_NE(first, 0);
  const std::vector<std::int32_t> ids = TransactionLineIds(first);
  ASSERT_EQ(ids.size(), 3u) << "the payment, the wage and the accrual; markers and empty lines are left out";
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, ids[2]);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(GetField<std::int32_t>(r, journal::kPayrollCategory), accrual_);
  EXPECT_EQ(GetField<std::int32_t>(r, journal::kAccount), wageExpense_);
  ReleaseRecord(kRecordTypeJournal, ids[2]);
}

TEST_F(PaycheckRecordTest, APaycheckThatPostsNothingLeavesTheFileAsItWas) {
  const std::int32_t employee = Employee({wage_});
  const struct {
    const char* name;
    bool payFrom;
    bool emptyLines;
    bool chequeFlag;
    bool recorded;
  } cases[] = {
      {"no pay-from account", false, false, false, false},
      {"only empty lines", true, true, false, false},
      {"empty lines with the cheque flag", true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaycheckModel model;
    Build(&model, employee, c.emptyLines ? 0 : 700.00, 0, 0, 0, 0, 0);
    model.payDate = DayNumberOf(kYear, 6, 30);
    if (!c.payFrom) model.payFromAccount = 0;
    for (std::int32_t i = 0; i < LineCount(lines_); ++i) lines_[i].flagF = c.chequeFlag ? 1 : 0;
    const std::int32_t journal = JournalCount();
    const std::int32_t history = GetRecordCount(kRecordTypePayrollHistory);
    const double bank = AccountBalance(bank_);
    const std::int32_t first = RecordPaycheckInUpdate(model, lines_);
    EXPECT_EQ(first != 0, c.recorded);
    EXPECT_EQ(ProgramFailureFlag != 0, !c.recorded);
    if (c.recorded) continue;
    EXPECT_EQ(JournalCount(), journal);
    EXPECT_EQ(GetRecordCount(kRecordTypePayrollHistory), history);
    EXPECT_EQ(AccountBalance(bank_), bank);
  }
}

TEST_F(PaycheckRecordTest, RandomPaychecksChangedAndReversedKeepTheBooksOfTheModel) {
  std::mt19937 random(8602);
  auto cents = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random) / 100.0; };
  std::vector<std::int32_t> employees;
  for (int i = 0; i < 4; ++i) employees.push_back(Employee({wage_, deduction_, tax_, accrual_, expense_}));
  ModelBooks books;
  struct Recorded {
    std::int32_t first;
    int month;
    TransactionLine* lines;
  };
  std::vector<Recorded> recorded;
  for (int run = 0; run < 6; ++run) {
    const int month = 1 + std::uniform_int_distribution<int>(0, 11)(random);
    for (std::int32_t employee : employees) {
      SCOPED_TRACE(testing::Message() << "run " << run << " employee " << employee);
      PaycheckModel model;
      // Now and then a negative wage, a correction of an earlier pay.
      const double wage = cents(-50000, 500000);
      const double deduction = cents(0, std::max(0, static_cast<int>(wage * 20)));
      const double tax = cents(0, std::max(0, static_cast<int>(wage * 30)));
      Build(&model, employee, wage, cents(0, 8000), deduction, tax, cents(0, 20000), cents(0, 800));
      model.payDate = DayNumberOf(kYear, month, 10);
      if (std::uniform_int_distribution<int>(0, 5)(random) == 0) {
        const std::int32_t journal = JournalCount();
        model.payFromAccount = 0;
        EXPECT_EQ(RecordPaycheckInUpdate(model, lines_), 0) << "refused without a pay-from account";
        EXPECT_EQ(JournalCount(), journal) << "a refused paycheck writes nothing";
        continue;
      }
      const std::int32_t first = RecordPaycheckInUpdate(model, lines_);
      ASSERT_NE(first, 0);
      books.Apply(lines_, wageExpense_, deduction_, tax_, month - 1, 1);
      recorded.push_back({first, month - 1, lines_});
      lines_ = nullptr;
    }
    if (!recorded.empty() && std::uniform_int_distribution<int>(0, 1)(random) == 0) {
      const std::size_t k = std::uniform_int_distribution<std::size_t>(0, recorded.size() - 1)(random);
      ASSERT_TRUE(BeginUpdate());
      UnpostTransaction(true, false, recorded[k].first);
      EndUpdate();
      books.Apply(recorded[k].lines, wageExpense_, deduction_, tax_, recorded[k].month, -1);
      TransactionHeader* none = nullptr;
      FreeTransaction(&none, &recorded[k].lines);
      recorded.erase(recorded.begin() + static_cast<std::ptrdiff_t>(k));
    }
    if (!recorded.empty()) {
      // A recorded paycheck changed to another pay method: loaded, taken
      // out and recorded again from what was loaded, the books as before.
      Recorded& changed = recorded[std::uniform_int_distribution<std::size_t>(0, recorded.size() - 1)(random)];
      PaycheckModel loaded;
      TransactionLine* back = nullptr;
      NewZeroedBlock(&back, 0);
      PaycheckModel_Load(&loaded, changed.first, &back);
      loaded.payMethod = loaded.payMethod == 0 ? 1 : 0;
      ASSERT_TRUE(BeginUpdate());
      UnpostTransaction(true, false, changed.first);
      changed.first = PaycheckModel_Record(loaded, back, false);
      EndUpdate();
      EXPECT_NE(changed.first, 0);
      TransactionHeader* none = nullptr;
      FreeTransaction(&none, &back);
    }
  }

  for (const Recorded& r : recorded) {
    PaycheckModel loaded;
    TransactionLine* back = nullptr;
    NewZeroedBlock(&back, 0);
    PaycheckModel_Load(&loaded, r.first, &back);
    std::int64_t debits = 0, credits = 0, wages = 0, withheld = 0;
    for (std::int32_t i = 0; i < LineCount(back); ++i) {
      debits += Cents(back[i].debit);
      credits += Cents(back[i].credit);
      const std::int32_t c = back[i].payrollCategory;
      if (c == wage_) wages += Cents(back[i].debit) - Cents(back[i].credit);
      if (c == deduction_ || c == tax_) withheld += Cents(back[i].credit) - Cents(back[i].debit);
    }
    EXPECT_EQ(debits, credits) << "paycheck " << r.first << " balances";
    EXPECT_EQ(Cents(back[0].credit) - Cents(back[0].debit), wages - withheld) << "net pay of " << r.first;
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &back);
    FreeTransaction(&none, const_cast<TransactionLine**>(&r.lines));
  }
  ExpectBooksOfModel(books, {bank_, wageExpense_, payable_}, employees, {wage_, deduction_, tax_, expense_},
                     {wage_, accrual_});
}

TEST_F(PaycheckRecordTest, RandomPayRunsRecordAllTheirPaychecksOrNone) {
  std::mt19937 random(8603);
  auto cents = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random) / 100.0; };
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  std::vector<std::int32_t> employees;
  for (int i = 0; i < 3; ++i) employees.push_back(Employee({wage_, deduction_, tax_, accrual_, expense_}));
  ModelBooks books;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(testing::Message() << "run " << round);
    const int month = 1 + std::uniform_int_distribution<int>(0, 11)(random);
    const int spoiled = std::uniform_int_distribution<int>(-3, 2)(random);  // the paycheck dated outside the year
    PayRun run;
    run.chequeAccount = bank_;
    ResetRecordList(kPayRunEmployees);
    double net = 0;
    for (std::size_t e = 0; e < employees.size(); ++e) {
      auto line = std::make_unique<PayRunLine>();
      const double wage = cents(0, 400000);
      const double deduction = cents(0, static_cast<int>(wage * 20));
      const double tax = cents(0, static_cast<int>(wage * 30));
      Build(&line->paycheck, employees[e], wage, cents(0, 8000), deduction, tax, cents(0, 20000), cents(0, 800));
      line->paycheck.payMethod = 1;
      line->paycheck.payDate = static_cast<int>(e) == spoiled ? DayNumberOf(kYear + 1, month, 3) : DayNumberOf(kYear, month, 3);
      line->lines = lines_;
      lines_ = nullptr;
      EmployeePaySnapshot_Load(&line->snapshot, employees[e]);
      AppendToRecordList(kPayRunEmployees, employees[e]);
      net += wage - deduction - tax;
      run.lines.push_back(std::move(line));
    }
    const std::int32_t journal = JournalCount();
    const double bank = AccountBalance(bank_);
    const std::int32_t result = ProcessPayroll_RecordRun(&run);
    if (spoiled >= 0) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(JournalCount(), journal) << "a refused run writes nothing";
      EXPECT_EQ(AccountBalance(bank_), bank);
      continue;
    }
    ASSERT_EQ(result, static_cast<std::int32_t>(employees.size()));
    EXPECT_EQ(Cents(run.totals.amounts[1]), Cents(net)) << "the cheque total is the run's net pay";
    EXPECT_EQ(run.totals.counts[1], static_cast<std::int32_t>(employees.size()));
    for (const auto& line : run.lines) books.Apply(line->lines, wageExpense_, deduction_, tax_, month - 1, 1);
  }
  ExpectBooksOfModel(books, {bank_, wageExpense_, payable_}, employees, {wage_, deduction_, tax_, expense_},
                     {wage_, accrual_});
  ResetRecordList(kPayRunEmployees);
}

}  // namespace
