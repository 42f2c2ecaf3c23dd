// Recording a pay run: every included paycheck in one update with the
// totals by pay method, a failing check or a paycheck that cannot be
// posted recording none, and a paycheck handed back to the run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "windows/event_queues.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"
#include "pay_books_fixture.h"
#include "payroll/pay_run_confirmation.h"
#include "payroll/pay_run_recording.h"
#include "payroll/paycheck_record.h"
#include "payroll/paycheck_checks.h"

namespace {

constexpr std::int16_t kYear = 2025;

std::vector<std::int16_t> alerts;
std::int16_t answer = 1;
std::int16_t Respond(std::int16_t alertId) {
  alerts.push_back(alertId);
  return answer;
}

class PayRunRecordingTest : public paytest::PayBooksTest {
 protected:
  void SetUp() override {
    paytest::PayBooksTest::SetUp();
    alerts.clear();
    answer = 1;
    SetAlertResponder(Respond);
    ASSERT_TRUE(BeginUpdate());
    SetCurrentPayrollYear(kYear);
    LinkPayFromAccounts(&run_);
    wages_ = Account(4);
    payable_ = Account(1);
    wage_ = Make(kRecordTypePayrollCategory, payroll_category::kWages, payroll_category::kFullSize, [](std::uint8_t* r) {
      PutField<std::int16_t>(r, payroll_category::kTypeCode, payroll_category::kWages);
    });
    EndUpdate();
    ResetRecordList(kPayRunEmployees);
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ResetRecordList(kPayRunEmployees);
    paytest::PayBooksTest::TearDown();
  }

  static void SetSalary(std::int32_t card, double salary) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<double>(r, card::kSalary, salary);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
  }
  std::int32_t PayFrom(std::int32_t method) const {
    return method == 0 ? run_.cashAccount : method == 2 ? run_.electronicAccount : run_.chequeAccount;
  }

  // Adds an employee's paycheck to the run: a wage and its net pay paid by
  // the method, with no line amounts when empty.
  PayRunLine& AddPaycheck(std::int32_t method, double wage, bool empty = false) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t card = Make(kRecordTypeCard, card::kEmployee, card::kRecordLength, [](std::uint8_t* r) {
      PutField<std::int16_t>(r, card::kType, card::kEmployee);
      PutField<double>(r, card::kSalary, 52000);
    });
    EndUpdate();
    AppendToRecordList(kPayRunEmployees, card);
    auto line = std::make_unique<PayRunLine>();
    line->paycheck.employee = card;
    line->paycheck.payMethod = method;
    line->paycheck.payFromAccount = PayFrom(method);
    line->paycheck.payDate = DayNumberOf(kYear, 4, 15);
    EmployeePaySnapshot_Load(&line->snapshot, card);
    NewZeroedBlock(&line->lines, static_cast<std::int32_t>(2 * sizeof(TransactionLine)));
    line->lines[0].account = line->paycheck.payFromAccount;
    line->lines[0].card = card;
    line->lines[1].account = wages_;
    line->lines[1].card = card;
    line->lines[1].payrollCategory = wage_;
    if (!empty) {
      line->lines[0].credit = wage;
      line->lines[1].debit = wage;
    }
    if (method == kPayMethodElectronic) {
      line->paycheck.paymentDetails = std::make_unique<BankDetails>(1);
      BankDetails& details = *line->paycheck.paymentDetails;
      details.count = 1;
      details.entries[0].branchCode = "021000021";
      details.entries[0].accountNumber = "1234567";
      details.entries[0].accountName = "Checking";
      details.entries[0].splitKind = kSplitPercentage;
      details.entries[0].splitValue = 100;
    }
    run_.lines.push_back(std::move(line));
    return *run_.lines.back();
  }

  static std::int32_t JournalCount() { return GetRecordCount(kRecordTypeJournal); }

  PayRun run_;
  std::int32_t wages_ = 0, payable_ = 0, wage_ = 0;
};

TEST_F(PayRunRecordingTest, EveryIncludedPaycheckIsRecordedWithTheTotalsOfItsPayMethod) {
  AddPaycheck(0, 100.10);
  AddPaycheck(1, 200.20);
  AddPaycheck(3, 300.30);
  AddPaycheck(2, 400.40);
  AddPaycheck(1, 999.99).included = false;
  EXPECT_EQ(ProcessPayroll_RecordRun(&run_), 4);
  EXPECT_EQ(JournalCount(), 8) << "two journal lines for each ticked paycheck";
  const struct {
    int slot;
    double amount;
    std::int32_t count;
  } expected[] = {{0, 100.10, 1}, {1, 500.50, 2}, {2, 400.40, 1}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.slot);
    EXPECT_DOUBLE_EQ(run_.totals.amounts[e.slot], e.amount);
    EXPECT_EQ(run_.totals.counts[e.slot], e.count);
  }
  EXPECT_FALSE(run_.lines[1]->paycheck.reference.empty()) << "an empty cheque number takes the account's next";
  // The electronic paycheck's bank account is kept beside its payment line,
  // and comes back with the recorded paycheck.
  std::vector<std::int32_t> splits, paymentLines;
  for (std::int32_t id = 1; id <= JournalCount(); ++id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    if (const std::int32_t split = GetField<std::int32_t>(r, journal::kDepositSplit)) {
      splits.push_back(split);
      paymentLines.push_back(id);
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
  ASSERT_EQ(splits.size(), 1u);
  PaycheckModel loaded;
  TransactionLine* loadedLines = nullptr;
  PaycheckModel_Load(&loaded, paymentLines[0], &loadedLines);
  ASSERT_NE(loaded.paymentDetails, nullptr);
  EXPECT_EQ(loaded.paymentDetails->entries[0].accountNumber, "1234567");
  EXPECT_EQ(PaycheckCheck_ElectronicSetup(&loaded), 0);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &loadedLines);
  BankDetails stored(1);
  stored.LoadFromDepositRecord(splits[0], 400.40);
  EXPECT_EQ(stored.count, 1);
  EXPECT_EQ(stored.entries[0].branchCode, "021000021");
  EXPECT_EQ(stored.entries[0].accountNumber, "1234567");
  EXPECT_EQ(stored.entries[0].accountName, "Checking");
  EXPECT_DOUBLE_EQ(stored.entries[0].amount, 400.40);
  EXPECT_NE(run_.lines[1]->paycheck.reference, run_.lines[2]->paycheck.reference);
}

// Each paycheck takes the next number of the account it is paid from, so
// an electronic paycheck, paid from the clearing account, is numbered apart
// from the checks of the same run.
TEST_F(PayRunRecordingTest, EachPayFromAccountNumbersItsOwnPaychecks) {
  const struct {
    std::int32_t method;
    const char* number;
  } cases[] = {{1, "1"}, {2, "1"}, {1, "2"}, {2, "2"}, {0, "1"}};
  for (const auto& c : cases) AddPaycheck(c.method, 100);
  ASSERT_EQ(ProcessPayroll_RecordRun(&run_), 5);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(run_.lines[i]->paycheck.reference, cases[i].number) << "paycheck " << i;
  }
}

TEST_F(PayRunRecordingTest, APaycheckFailingACheckStopsTheRunWithNothingRecorded) {
  const struct {
    const char* name;
    void (*spoil)(PayRun& run, PayRunLine& line);
    std::size_t linesLeft;
  } cases[] = {
      {"a cash account that is not the linked one", [](PayRun& run, PayRunLine&) { run.cashAccount = run.chequeAccount; }, 2},
      {"a pay date outside the payroll year",
       [](PayRun&, PayRunLine& line) { line.paycheck.payDate = DayNumberOf(kYear + 1, 1, 2); }, 2},
      {"a net pay below nothing",
       [](PayRun&, PayRunLine& line) { std::swap(line.lines[0].credit, line.lines[0].debit); }, 2},
      {"a changed salary", [](PayRun&, PayRunLine& line) { SetSalary(line.paycheck.employee, 60000); }, 1},
      {"a wage line on a header account",
       [](PayRun&, PayRunLine& line) {
         ASSERT_TRUE(BeginUpdate());
         line.lines[1].account = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
           PutField<std::int16_t>(r, account::kClassification, 4);
         });
         EndUpdate();
       },
       1},
      {"an electronic paycheck without its bank accounts",
       [](PayRun& run, PayRunLine& line) {
         line.paycheck.payMethod = kPayMethodElectronic;
         line.paycheck.payFromAccount = run.electronicAccount;
         line.lines[0].account = run.electronicAccount;
       },
       2},
      {"a tracking category that no longer exists",
       [](PayRun&, PayRunLine& line) { line.paycheck.trackingCategory = 4242; }, 2},
      {"a job share of an inactive job",
       [](PayRun&, PayRunLine& line) {
         ASSERT_TRUE(BeginUpdate());
         const std::int32_t job = Make(kRecordTypeJob, 1, job::kSize, [](std::uint8_t* r) {
           PutField<std::uint16_t>(r, job::kInactive, 1);
         });
         EndUpdate();
         NewZeroedBlock(&line.lines[1].jobAllocations, static_cast<std::int32_t>(sizeof(AllocationEntry)));
         line.lines[1].jobAllocations[0] = {line.lines[1].debit, 0, job, 0, 0};
       },
       2},
  };
  const std::int32_t cash = run_.cashAccount;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_.lines.clear();
    run_.cashAccount = cash;
    ResetRecordList(kPayRunEmployees);
    AddPaycheck(1, 250.00);
    c.spoil(run_, AddPaycheck(0, 125.00));
    alerts.clear();
    const std::int32_t journal = JournalCount();
    EXPECT_EQ(ProcessPayroll_RecordRun(&run_), -1);
    EXPECT_EQ(JournalCount(), journal);
    EXPECT_FALSE(alerts.empty()) << "the check's message";
    EXPECT_EQ(run_.lines.size(), c.linesLeft) << "a changed employee or a line account in question leaves the run";
    EXPECT_EQ(RecordListCount(kPayRunEmployees), static_cast<std::int32_t>(c.linesLeft));
    EXPECT_EQ(IsInTransaction(), 0) << "the update is ended";
    if (c.linesLeft == 2) {
      EXPECT_EQ(run_.lines[1]->paycheck.trackingCategory, 0) << "a category that is gone is cleared";
      EXPECT_EQ(run_.lines[1]->lines[1].jobAllocations, nullptr) << "an inactive job's share is taken off";
    }
  }
}

TEST_F(PayRunRecordingTest, APaycheckThatCannotBePostedGivesUpTheWholeRun) {
  AddPaycheck(1, 250.00);
  AddPaycheck(1, 0, true).paycheck.chequeFlag = false;
  EXPECT_EQ(ProcessPayroll_RecordRun(&run_), -1);
  EXPECT_EQ(JournalCount(), 0) << "the paycheck before it is not recorded either";
  EXPECT_EQ(alerts.size(), 1u) << "a message names the employee";
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(IsInTransaction(), 0);
}

TEST_F(PayRunRecordingTest, APaycheckHandedBackReplacesItsEmployeesOrIsDropped) {
  AddPaycheck(1, 250.00);
  PayRunLine& second = AddPaycheck(1, 300.00);
  const std::int32_t employee = second.paycheck.employee;
  auto working = [&](std::int32_t card, double net) {
    PaycheckModel model;
    model.employee = card;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&lines, static_cast<std::int32_t>(sizeof(TransactionLine)));
    lines[0].credit = net;
    return std::pair{std::move(model), lines};
  };

  auto [model, lines] = working(employee, 310.00);
  ProcessPayroll_TakeBack(&run_, employee, &model, &lines);
  EXPECT_EQ(lines, nullptr) << "the working lines are handed over";
  EXPECT_EQ(model.employee, 0) << "and the working paycheck reset";
  EXPECT_DOUBLE_EQ(run_.lines[1]->lines[0].credit, 310.00);
  EXPECT_TRUE(alerts.empty());

  auto [stray, strayLines] = working(employee + 1000, 50.00);
  ProcessPayroll_TakeBack(&run_, employee + 1000, &stray, &strayLines);
  EXPECT_EQ(alerts.size(), 1u) << "a paycheck of an employee not in the run is dropped with a message";
  EXPECT_EQ(strayLines, nullptr);
  EXPECT_EQ(run_.lines.size(), 2u);

  auto [cancelled, cancelledLines] = working(employee, 0);
  ProcessPayroll_TakeBack(&run_, -employee, &cancelled, &cancelledLines);
  EXPECT_EQ(cancelledLines, nullptr);
  ASSERT_EQ(run_.lines.size(), 1u) << "a negated id takes the employee out of the run";
  EXPECT_FALSE(IsInRecordList(employee, kPayRunEmployees));
}

TEST_F(PayRunRecordingTest, TheIncludedTotalsAddUpToTheNetPayOfTheTickedPaychecks) {
  auto category = [](std::int16_t type, std::uint32_t mode) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, payroll_category::kTypeCode, type);
      PutField<std::uint32_t>(r, payroll_category::kFlags, mode << payroll_category::kModeShift);
    });
    EndUpdate();
    return id;
  };
  const struct {
    std::int32_t category;
    double debit, credit;
    double wages, deductions, taxes;
  } lines[] = {
      {wage_, 1000.00, 0, 1000.00, 0, 0},
      {wage_, 0, 40.00, -40.00, 0, 0},  // a negative wage
      {-wage_, 0, 15.00, -15.00, 0, 0},  // a mirrored wage counts with its category
      {category(payroll_category::kDeductions, 0), 0, 25.55, 0, -25.55, 0},
      {category(payroll_category::kContributions, 0), 0, 10.00, 0, -10.00, 0},
      {category(payroll_category::kContributions, 1), 30.00, 0, 0, 0, 0},  // counted: an expense
      {category(payroll_category::kTaxes, 0), 0, 120.40, 0, 0, -120.40},
      {category(payroll_category::kExpenses, 0), 62.00, 0, 0, 0, 0},
      {category(payroll_category::kAccruals, 0), 0, 0, 0, 0, 0},
  };
  PayRunLine& ticked = AddPaycheck(1, 0);
  AddPaycheck(1, 500.00).included = false;
  SetHandleSize(&ticked.lines, static_cast<std::int32_t>((1 + std::size(lines)) * sizeof(TransactionLine)));
  PayRunTotals expected;
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    TransactionLine& l = ticked.lines[i + 1];
    std::memset(&l, 0, sizeof(l));
    l.payrollCategory = lines[i].category;
    l.debit = lines[i].debit;
    l.credit = lines[i].credit;
    expected.wages += lines[i].wages;
    expected.deductions += lines[i].deductions;
    expected.taxes += lines[i].taxes;
  }
  PayRunTotals_Recompute(&run_);
  EXPECT_DOUBLE_EQ(run_.included.wages, expected.wages);
  EXPECT_DOUBLE_EQ(run_.included.deductions, expected.deductions);
  EXPECT_DOUBLE_EQ(run_.included.taxes, expected.taxes);
  EXPECT_DOUBLE_EQ(PayRunTotals_Net(run_.included), 789.05) << "the unticked paycheck is left out";
}

TEST_F(PayRunRecordingTest, GoingOnToRecordAsksAboutEachTickedPaycheckAndStopsWhenTheUserDoes) {
  SetFlag(1005, 1);  // no confirmation
  const struct {
    const char* name;
    std::int16_t answer;
    bool ticked;
    bool recorded;
    std::int32_t methodAfter;
  } cases[] = {
      {"going on pays the electronic paycheck in cash", 1, true, true, 0},
      {"stopping records nothing", 2, true, false, 2},
      {"with nothing ticked nothing is recorded", 1, false, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_.lines.clear();
    ResetRecordList(kPayRunEmployees);
    AddPaycheck(1, 100.00).included = c.ticked;
    PayRunLine& electronic = AddPaycheck(2, 200.00);
    electronic.included = c.ticked;
    answer = c.answer;
    alerts.clear();
    const std::int32_t journal = JournalCount();
    EXPECT_EQ(ProcessPayroll_ConfirmAndRecord(&run_), c.recorded);
    EXPECT_EQ(JournalCount() > journal, c.recorded);
    EXPECT_EQ(alerts.size(), 1u) << "one question, or the message that none is ticked";
    EXPECT_EQ(run_.lines[1]->paycheck.payMethod, c.methodAfter);
    if (c.recorded) EXPECT_EQ(run_.lines[1]->lines[0].account, run_.cashAccount);
    ProgramFailureFlag = 0;
  }
}

std::vector<std::int32_t> handedOff;
void RecordHandOff(const PayRunLine& line) { handedOff.push_back(line.paycheck.employee); }

TEST_F(PayRunRecordingTest, OpeningAPaycheckHandsItOverUnlessACheckStopsIt) {
  SetPayRunLineHandOff(RecordHandOff);
  const struct {
    const char* name;
    void (*spoil)(PayRun& run, PayRunLine& line);
    std::int32_t code;
    std::size_t linesLeft;
  } cases[] = {
      {"a paycheck that passes", [](PayRun&, PayRunLine&) {}, 0, 2},
      {"a cash account that is not the linked one", [](PayRun& run, PayRunLine&) { run.cashAccount = run.chequeAccount; },
       5, 2},
      {"a changed salary", [](PayRun&, PayRunLine& line) { SetSalary(line.paycheck.employee, 61000); }, 15, 1},
      {"a wage line on a header account",
       [](PayRun&, PayRunLine& line) {
         ASSERT_TRUE(BeginUpdate());
         line.lines[1].account = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
           PutField<std::int16_t>(r, account::kClassification, 4);
         });
         EndUpdate();
       },
       32, 1},
  };
  const std::int32_t cash = run_.cashAccount;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_.lines.clear();
    run_.cashAccount = cash;
    ResetRecordList(kPayRunEmployees);
    handedOff.clear();
    AddPaycheck(1, 250.00);
    PayRunLine& line = AddPaycheck(0, 125.00);
    const std::int32_t employee = line.paycheck.employee;
    c.spoil(run_, line);
    ClearAppEventQueues();
    EXPECT_EQ(ProcessPayroll_EditLine(&run_, 1), c.code);
    EXPECT_EQ(handedOff, c.code == 0 ? std::vector<std::int32_t>{employee} : std::vector<std::int32_t>{});
    EXPECT_EQ(run_.lines.size(), c.linesLeft);
    if (c.code == 0) EXPECT_TRUE(run_.lines[1]->paycheck.reviewed);
    EXPECT_EQ(CountAppEvents(kOpenKindForValueQueue), c.code == 5 ? 1 : 0) << "the set-up navigator for the account";
  }
  SetPayRunLineHandOff(nullptr);
}

}  // namespace
