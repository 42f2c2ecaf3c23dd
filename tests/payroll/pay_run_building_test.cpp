// Building a pay run: whom it pays by frequency, each paycheck from the
// employee's standard pay scaled by the pay periods, the hours of payroll
// time entries on the wage lines and off a salaried employee's base line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cards/employee_details.h"
#include "cards/employee_payroll.h"
#include "core/memory.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "engine/engine.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_history.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "pay_books_fixture.h"
#include "payroll/pay_employee_state.h"
#include "payroll/pay_run_building.h"
#include "payroll/paycheck_line_accounts.h"
#include "payroll/paycheck_standard_pay.h"
#include "payroll/pay_run_selection.h"
#include "payroll/paycheck_checks.h"
#include "payroll/wage_category_edits.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/timesheet_writes.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kYear = 2025;
constexpr int kBaseSalaryCategory = 296;
constexpr std::int16_t kPrefTimesheets = 1011;

class PayRunBuildingTest : public paytest::PayBooksTest {
 protected:
  void SetUp() override {
    paytest::PayBooksTest::SetUp();
    InstallPayRunListCases();
    salary_ = Category(payroll_category::kWages, 0);
    hourly_ = Category(payroll_category::kWages, payroll_category::kHourlyBit);
    ASSERT_TRUE(BeginUpdate());
    SetCurrentPayrollYear(kYear);
    SetCompanyLong(kBaseSalaryCategory, 648, salary_);
    SetCompanyLong(kBaseSalaryCategory + 4, 649, hourly_);
    EndUpdate();
    ASSERT_TRUE(BeginUpdate());
    LinkPayFromAccounts(&run_);
    wages_ = Account(4);
    EndUpdate();
    run_.payDate = run_.periodEnd = DayNumberOf(kYear, 4, 15);
    run_.periodStart = DayNumberOf(kYear, 4, 9);
    ProcessPayroll_SetOpenRun(&run_);
    FreeRun();
  }
  void TearDown() override {
    FreeRun();
    ProcessPayroll_SetOpenRun(nullptr);
    paytest::PayBooksTest::TearDown();
  }
  void FreeRun() {
    run_.lines.clear();
    for (const std::int16_t n : {kPayRunEmployees, kPayRunTimeEntries, kPayRunIncluded}) FreeRecordList(n);
  }

  static std::int32_t Category(std::int16_t type, std::uint32_t flags, double fixedRate = 0) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id =
        Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [=](std::uint8_t* r) {
          PutField<std::int16_t>(r, payroll_category::kTypeCode, type);
          PutField<std::uint32_t>(r, payroll_category::kFlags, flags | (fixedRate != 0 ? payroll_category::kFixedRateBit : 0));
          PutField<double>(r, payroll_category::kFixedRate, fixedRate);
          PutField<double>(r, payroll_category::kRateMultiplier, 1.0);
        });
    EndUpdate();
    return id;
  }

  struct CardSpec {
    std::int16_t frequency = 1;
    double pay = 52000;  // salary, or the hourly rate
    bool hourly = false;
    std::int16_t inactive = 0;
    std::int32_t currency = 0;
    double periodHours = 0;
    std::vector<std::int32_t> extra = {};
  };
  std::int32_t Employee(const CardSpec& s) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t card = Make(kRecordTypeCard, card::kEmployee, card::kRecordLength, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, card::kAccount, wages_);
      PutField<std::int16_t>(r, card::kType, card::kEmployee);
      PutField<std::int16_t>(r, card::kLayout, s.frequency);
      PutField<double>(r, card::kSalary, s.pay);
      PutField<std::uint32_t>(r, card::kFlags, s.hourly ? card::kFlagHourly : 0);
      PutField<std::int16_t>(r, card::kInactive, s.inactive);
      PutField<std::int32_t>(r, card::kCurrency, s.currency);
      PutField<double>(r, card::kPeriodHours, s.periodHours);
    });
    std::vector<std::int32_t> categories = {s.hourly ? hourly_ : salary_};
    categories.insert(categories.end(), s.extra.begin(), s.extra.end());
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card, categories);
    EndUpdate();
    return card;
  }

  static std::int32_t Slip(std::int32_t employee, std::int32_t category, double hours, DayNumber date,
                           std::int32_t status = 2) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(kRecordTypeActivitySlip, activity_slip::kKindTimesheetEntry, activity_slip::kSize,
                                 [=](std::uint8_t* r) {
                                   PutField<std::int32_t>(r, activity_slip::kEmployee, employee);
                                   PutField<std::int32_t>(r, activity_slip::kPayrollCategory, category);
                                   PutField<double>(r, activity_slip::kUnits, hours);
                                   PutField<DayNumber>(r, activity_slip::kDate, date);
                                   PutField<std::uint32_t>(r, activity_slip::kPayrollFlags, static_cast<std::uint32_t>(status));
                                 });
    EndUpdate();
    return id;
  }

  std::vector<std::int32_t> RunEmployees() {
    FreeRun();
    BuildRecordList(kPayRunEmployees);
    return std::vector<std::int32_t>(RecordListBlock(kPayRunEmployees),
                                     RecordListBlock(kPayRunEmployees) + RecordListCount(kPayRunEmployees));
  }

  const TransactionLine& LineOf(std::size_t entry, std::int32_t category) {
    const TransactionLine* lines = run_.lines.at(entry)->lines;
    const std::int32_t at = FindPaycheckLineOfCategory(lines, category);
    EXPECT_GE(at, 1);
    return lines[std::max(at, 0)];
  }

  static std::uint32_t SlipStatus(std::int32_t slip) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
    const std::uint32_t status = GetField<std::uint32_t>(r, activity_slip::kPayrollFlags) & 0xF;
    ReleaseRecord(kRecordTypeActivitySlip, slip);
    return status;
  }

  PayRun run_;
  std::int32_t salary_ = 0, hourly_ = 0, wages_ = 0;
};

TEST_F(PayRunBuildingTest, TheRunPaysTheActiveLocalEmployeesOfItsFrequencyOrItsOneEmployee) {
  const std::int32_t weekly = Employee({.frequency = 1});
  Employee({.frequency = 1, .inactive = 1});
  Employee({.frequency = 1, .currency = 7});
  const std::int32_t monthly = Employee({.frequency = 4});
  const struct {
    std::int32_t runCode;
    std::int32_t one;
    std::vector<std::int32_t> expected;
  } cases[] = {
      {1, 0, {weekly}}, {4, 0, {monthly}}, {2, 0, {}}, {kRunEveryEmployee, 0, {weekly, monthly}}, {1, monthly, {monthly}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runCode * 100 + c.one);
    run_.runCode = c.runCode;
    run_.employee = c.one;
    std::vector<std::int32_t> got = RunEmployees();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(PayRunBuildingTest, AnEmployeePaidFromTimesheetsJoinsOnlyWithEntriesTakenForTheRun) {
  SetFlag(kPrefTimesheets, 1);
  run_.timesheets = true;
  const std::int32_t none = Employee({.pay = 20, .hourly = true});
  const std::int32_t open = Employee({.pay = 20, .hourly = true});
  const std::int32_t taken = Employee({.pay = 20, .hourly = true});
  const std::int32_t salaried = Employee({});
  Slip(open, hourly_, 8, run_.periodEnd, 0);
  Slip(taken, hourly_, 8, run_.periodEnd, 2);
  std::vector<std::int32_t> got = RunEmployees();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::int32_t>{taken, salaried})) << none << " and " << open << " are left out";
}

TEST_F(PayRunBuildingTest, EachPaycheckIsTheStandardPayTimesThePeriodsAndANewRunIsTicked) {
  const std::int32_t dues = Category(payroll_category::kDeductions, 0);
  const std::int32_t a = Employee({.frequency = 1, .extra = {dues}});
  const std::int32_t b = Employee({.frequency = 1, .pay = 26000});
  const struct {
    double periods;
    double base;
  } cases[] = {{1.0, 1000.00}, {2.0, 2000.00}, {1.5, 1500.00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.periods);
    FreeRun();
    run_.payPeriods = c.periods;
    ProcessPayroll_BuildRun(&run_, true);
    ASSERT_EQ(run_.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(LineOf(0, salary_).debit, c.base);
    EXPECT_DOUBLE_EQ(LineOf(1, salary_).debit, c.base / 2);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(run_.lines[i]->included);
      EXPECT_EQ(run_.lines[i]->paycheck.payPeriods, c.periods);
      EXPECT_EQ(run_.lines[i]->paycheck.payDate, run_.payDate);
    }
  }
  // Each standard pay the run had to make is its own employee's.
  for (const std::int32_t employee : {a, b}) {
    const std::vector<StandardPayLine> stored = StandardPay_ReadLines(Card_GetStandardPayChain(employee));
    ASSERT_FALSE(stored.empty());
    for (const StandardPayLine& line : stored) EXPECT_EQ(line.card, employee);
  }
  // The build read one snapshot, making the standard pays in updates of
  // their own, and holds it no longer.
  EXPECT_EQ(DMHoldReads(CompanyFile.db, 0), 0) << "the build left a read hold";
  EXPECT_EQ(DMGetError(CompanyFile.db), kDMErrBadArgument);
}

// An employee paid electronically brings the bank account kept on the card
// into the paycheck; one paid by cheque brings none.
TEST_F(PayRunBuildingTest, AnElectronicPaycheckTakesTheBankAccountOfTheCard) {
  const std::int32_t cheque = Employee({.frequency = 1});
  const std::int32_t electronic = Employee({.frequency = 1});
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, electronic, card::kRecordLength);
  PutField<std::uint32_t>(r, card::kFlags,
                          GetField<std::uint32_t>(r, card::kFlags) |
                              (static_cast<std::uint32_t>(kPayMethodElectronic) << card::kPaymentKindShift));
  ReleaseRecord(kRecordTypeCard, electronic);
  BankDetails onCard(0);
  onCard.LoadFromCard(electronic, 0);
  onCard.count = 1;
  onCard.entries[0].branchCode = "021000021";
  onCard.entries[0].accountNumber = "55501234";
  onCard.entries[0].accountName = "Everyday";
  ASSERT_EQ(onCard.SaveToCard(), 1);
  EndUpdate();
  ProcessPayroll_BuildRun(&run_, true);
  ASSERT_EQ(run_.lines.size(), 2u);
  for (const auto& line : run_.lines) {
    const PaycheckModel& p = line->paycheck;
    SCOPED_TRACE(p.employee);
    if (p.employee == cheque) {
      EXPECT_EQ(p.paymentDetails, nullptr);
      continue;
    }
    ASSERT_EQ(p.employee, electronic);
    EXPECT_EQ(p.payMethod, kPayMethodElectronic);
    ASSERT_NE(p.paymentDetails, nullptr);
    EXPECT_EQ(p.paymentDetails->count, 1);
    EXPECT_EQ(p.paymentDetails->entries[0].branchCode, "021000021");
    EXPECT_EQ(p.paymentDetails->entries[0].accountNumber, "55501234");
    EXPECT_EQ(p.paymentDetails->entries[0].accountName, "Everyday");
  }
}

// Each account as the card window stores it: its texts, share, kind and
// whether it is a savings account.
struct CardAccount {
  const char* routing;
  const char* number;
  const char* name;
  double share;
  std::int16_t kind;
  bool savings;
};

TEST_F(PayRunBuildingTest, EveryBankAccountOfTheCardReachesTheElectronicPaycheck) {
  const CardAccount kAccounts[3] = {{"021000021", "5550001", "Everyday", 60, kSplitPercentage, false},
                                    {"011000015", "5550002", "Savings", 150, kSplitFixed, true},
                                    {"091000019", "5550003", "Holidays", 0, kSplitRemainder, false}};
  struct Case {
    std::int16_t count;
    // What the paycheck's accounts take as shares: the card's for all but
    // the last, which takes the rest; one account takes it all.
    double shares[3];
    std::int32_t kinds[3];
  };
  const Case cases[] = {
      {1, {100, 0, 0}, {kSplitPercentage, kSplitRemainder, kSplitRemainder}},
      {2, {60, 0, 0}, {kSplitPercentage, kSplitRemainder, kSplitRemainder}},
      {3, {60, 150, 0}, {kSplitPercentage, kSplitFixed, kSplitRemainder}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    FreeRun();
    const std::int32_t employee = Employee({.frequency = 1});
    ASSERT_TRUE(Employee_SetPaymentKind(employee, kElectronicPay));
    if (c.count > 1) ASSERT_TRUE(Employee_StoreBankCount(employee, c.count));
    for (std::int16_t n = 0; n < c.count; ++n) {
      const CardAccount& a = kAccounts[n];
      ASSERT_TRUE(Employee_StoreBankItem(employee, n, BankItem::kRouting, a.routing));
      ASSERT_TRUE(Employee_StoreBankItem(employee, n, BankItem::kNumber, a.number));
      ASSERT_TRUE(Employee_StoreBankItem(employee, n, BankItem::kName, a.name));
      if (a.savings) ASSERT_TRUE(Employee_SetSavingsAccount(employee, n, true));
      if (n < 2) {
        Employee_SetSplitKind(employee, n, a.kind);
        Employee_StorePaymentSplit(employee, n, a.share);
      }
    }
    run_.employee = employee;
    ProcessPayroll_BuildRun(&run_, true);
    ASSERT_EQ(run_.lines.size(), 1u);
    PaycheckModel& p = run_.lines[0]->paycheck;
    ASSERT_NE(p.paymentDetails, nullptr);
    ASSERT_EQ(p.paymentDetails->count, c.count);
    for (std::int16_t n = 0; n < c.count; ++n) {
      SCOPED_TRACE(n);
      const BankAccountEntry& e = p.paymentDetails->entries[n];
      EXPECT_EQ(e.branchCode, kAccounts[n].routing);
      EXPECT_EQ(e.accountNumber, kAccounts[n].number);
      EXPECT_EQ(e.accountName, kAccounts[n].name);
      EXPECT_EQ(e.depositFlag, kAccounts[n].savings ? 1 : 0);
      EXPECT_EQ(e.splitValue, c.shares[n]);
      EXPECT_EQ(e.splitKind, c.kinds[n]);
    }
    EXPECT_EQ(PaycheckCheck_ElectronicSetup(&p), 0);
  }
}

TEST_F(PayRunBuildingTest, ARunOfEveryEmployeeStartsEmptyAndUnticked) {
  Employee({.frequency = 1});
  Employee({.frequency = 4});
  run_.runCode = kRunEveryEmployee;
  ProcessPayroll_BuildRun(&run_, true);
  ASSERT_EQ(run_.lines.size(), 2u);
  for (const auto& line : run_.lines) {
    EXPECT_FALSE(line->included);
    for (std::int32_t i = 0; i < LineCount(line->lines); ++i) {
      EXPECT_EQ(line->lines[i].debit, 0) << i;
      EXPECT_EQ(line->lines[i].credit, 0) << i;
    }
  }
}

// A paycheck is made out to the employee at the card's first address; an
// employee without one gets an empty address.
TEST_F(PayRunBuildingTest, APaycheckTakesTheEmployeesFirstAddress) {
  const std::int32_t housed = Employee({.frequency = 1});
  const std::int32_t homeless = Employee({.frequency = 1});
  ASSERT_TRUE(BeginUpdate());
  std::int32_t address = SetType18Text(1, kRecordTypeCard, housed, 0, "40 Pine Road");
  address = SetType18Text(2, kRecordTypeCard, housed, address, "Harrisburg");
  address = SetType18Text(3, kRecordTypeCard, housed, address, "PA");
  address = SetType18Text(4, kRecordTypeCard, housed, address, "17101");
  std::uint8_t* card = UseRecord(kRecordTypeCard, housed);
  PutField<std::int32_t>(card, card_text::kAddressIds, address);
  ReleaseRecord(kRecordTypeCard, housed);
  EndUpdate();
  ProcessPayroll_BuildRun(&run_, true);
  ASSERT_EQ(run_.lines.size(), 2u);
  for (const auto& line : run_.lines) {
    const bool isHoused = line->paycheck.employee == housed;
    EXPECT_TRUE(isHoused || line->paycheck.employee == homeless);
    EXPECT_EQ(line->paycheck.payeeAddress, isHoused ? "40 Pine Road\r\nHarrisburg, PA  17101" : "");
  }
}

TEST_F(PayRunBuildingTest, ScalingTakesTheStandardAmountsAndHoursTimesThePeriods) {
  TransactionLine* standard = nullptr;
  TransactionLine* lines = nullptr;
  Lines_Insert(&standard, 0);
  standard[0].payrollCategory = hourly_;
  standard[0].debit = 500.00;
  standard[0].quantity = 40;
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  lines[1].payrollCategory = hourly_;
  PaycheckModel model;
  PaycheckModel_ScaleLines(model, lines, standard, false, 2, false);
  EXPECT_EQ(lines[1].debit, 0) << "a wage line is scaled with the hours";
  PaycheckModel_ScaleLines(model, lines, standard, true, 2, false);
  EXPECT_DOUBLE_EQ(lines[1].debit, 1000.00);
  EXPECT_DOUBLE_EQ(lines[1].quantity, 80.000);
  EXPECT_DOUBLE_EQ(model.calculator.standardAmounts.at(1), 500.00);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &standard);
  FreeTransaction(&none, &lines);
}

TEST_F(PayRunBuildingTest, TimeEntriesAddTheirHoursAndTakeSalaryHoursOffTheBaseLine) {
  SetFlag(kPrefTimesheets, 1);
  run_.timesheets = true;
  const std::int32_t overtime = Category(payroll_category::kWages, payroll_category::kHourlyBit, 12.3456);
  // The wage window's box makes the holiday's hours come off a salary.
  const std::int32_t holiday = Category(payroll_category::kWages, payroll_category::kHourlyBit, 11.54);
  ASSERT_TRUE(WageCategory_SetReducesSalary(holiday, true));
  const std::int32_t worker = Employee({.pay = 10, .hourly = true, .extra = {overtime}});
  const std::int32_t manager = Employee({.pay = 104000, .extra = {holiday}});
  Slip(worker, overtime, 3, run_.periodStart);
  Slip(worker, overtime, 4.5, run_.periodEnd);
  Slip(manager, holiday, 8, run_.periodEnd);
  Slip(worker, overtime, 100, run_.periodEnd + 1);  // after the period
  ProcessPayroll_BuildRun(&run_, true);
  ASSERT_EQ(run_.lines.size(), 2u);
  const std::size_t w = run_.lines[0]->paycheck.employee == worker ? 0 : 1;
  const struct {
    const char* name;
    std::size_t entry;
    std::int32_t category;
    double hours;
    double amount;
  } cases[] = {
      {"two slips on one wage", w, overtime, 7.5, 92.59},
      {"the hours that reduce the salary", 1 - w, holiday, 8, 92.32},
      {"the salary less those hours", 1 - w, salary_, 0, 1907.68},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TransactionLine& line = LineOf(c.entry, c.category);
    EXPECT_DOUBLE_EQ(line.quantity, c.hours);
    EXPECT_DOUBLE_EQ(line.debit, c.amount);
  }
  EXPECT_EQ(run_.lines[1 - w]->paycheck.employee, manager);
  EXPECT_EQ(GetHandleSize(LineOf(w, overtime).slips), 8) << "both slips kept on the line";
}

TEST_F(PayRunBuildingTest, RecordingKeepsTheMemoForTheNextRunAndReopensEntriesNobodyPaid) {
  SetFlag(kPrefTimesheets, 1);
  run_.timesheets = true;
  const std::int32_t overtime = Category(payroll_category::kWages, payroll_category::kHourlyBit, 20);
  const std::int32_t paid = Employee({.pay = 10, .hourly = true, .extra = {overtime}});
  const std::int32_t left = Employee({.pay = 10, .hourly = true, .extra = {overtime}});
  const std::int32_t paidSlip = Slip(paid, overtime, 8, run_.periodEnd);
  const std::int32_t leftSlip = Slip(left, overtime, 5, run_.periodEnd);
  ProcessPayroll_BuildRun(&run_, true);
  ASSERT_EQ(run_.lines.size(), 2u);
  const std::size_t p = run_.lines[0]->paycheck.employee == paid ? 0 : 1;
  run_.lines[p]->paycheck.memo = "April overtime";
  run_.lines[1 - p]->included = false;
  ASSERT_EQ(ProcessPayroll_RecordRun(&run_), 1);
  const struct {
    std::int32_t slip;
    std::uint32_t status;
  } slips[] = {{paidSlip, 3}, {leftSlip, 0}};
  for (const auto& s : slips) EXPECT_EQ(SlipStatus(s.slip), s.status) << s.slip;
  StandardPayHeader header;
  ASSERT_TRUE(StandardPay_LoadHeader(Card_GetStandardPayChain(paid), &header));
  EXPECT_EQ(header.memo, "April overtime");

  FreeRun();
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, leftSlip, activity_slip::kSize);
  PutField<std::uint32_t>(r, activity_slip::kPayrollFlags, 2);
  ReleaseRecord(kRecordTypeActivitySlip, leftSlip);
  Slip(paid, overtime, 1, run_.periodEnd);
  EndUpdate();
  ProcessPayroll_BuildRun(&run_, true);
  ASSERT_EQ(run_.lines.size(), 2u);
  const std::size_t again = run_.lines[0]->paycheck.employee == paid ? 0 : 1;
  EXPECT_EQ(run_.lines[again]->paycheck.memo, "April overtime") << "the next run shows the memo";
}

// The run model's random employees: each frequency's run built and
// recorded; every paycheck's wages, hours and net pay, its balance and the
// employee's payroll history are the model's.
TEST_F(PayRunBuildingTest, RandomEmployeesArePaidAsTheRunModelWorksOut) {
  std::ifstream cases(std::string(ZORV_PAY_CALC_DIR) + "/pay_run_cases.tsv");
  ASSERT_TRUE(cases.good());
  const std::int32_t overtime = Category(payroll_category::kWages, payroll_category::kHourlyBit);
  ASSERT_TRUE(BeginUpdate());
  PutField<double>(UseRecordAtLeast(kRecordTypePayrollCategory, overtime, payroll_category::kFullSize),
                   payroll_category::kRateMultiplier, 1.5);
  ReleaseRecord(kRecordTypePayrollCategory, overtime);
  EndUpdate();
  struct Expected {
    double base, baseHours, overtime, overtimeHours, net;
  };
  std::map<int, std::int32_t> employees;
  std::map<int, Expected> expected;
  std::map<std::int32_t, double> runs;
  std::string kind;
  while (cases >> kind) {
    if (kind == "R") {
      std::int32_t frequency = 0;
      double periods = 0;
      cases >> frequency >> periods;
      runs[frequency] = periods;
    } else if (kind == "E") {
      int index = 0, frequency = 0, hourly = 0;
      double pay = 0, hours = 0;
      cases >> index >> frequency >> hourly >> pay >> hours;
      employees[index] = Employee({.frequency = static_cast<std::int16_t>(frequency), .pay = pay, .hourly = hourly != 0,
                                   .periodHours = hours, .extra = {overtime}});
    } else if (kind == "S") {
      int index = 0;
      double hours = 0;
      cases >> index >> hours;
      Slip(employees.at(index), overtime, hours, run_.periodEnd);
    } else if (kind == "X") {
      int index = 0;
      Expected e{};
      cases >> index >> e.base >> e.baseHours >> e.overtime >> e.overtimeHours >> e.net;
      expected[index] = e;
    } else {
      std::getline(cases, kind);  // the rows of the run changed in Pay Employee
    }
  }
  ASSERT_EQ(expected.size(), 24u);
  auto history = [](std::int32_t employee, std::int32_t category, std::int16_t selector) {
    const std::int32_t id = FindPayrollHistoryRecord(employee, category, selector);
    if (id == 0) return 0.0;
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
    double sum = 0;
    for (int m = 0; m < 12; ++m) sum += GetField<double>(r, payroll_history::kMonthly + 8 * m);
    ReleaseRecord(kRecordTypePayrollHistory, id);
    return sum;
  };
  for (const auto& [frequency, periods] : runs) {
    SCOPED_TRACE(frequency);
    FreeRun();
    run_.runCode = frequency;
    run_.payPeriods = periods;
    ProcessPayroll_BuildRun(&run_, true);
    std::int32_t paychecks = 0;
    for (const auto& [index, e] : expected) {
      const std::int32_t employee = employees.at(index);
      const std::int32_t at = FindInRecordList(employee, kPayRunEmployees);
      if (at < 0) continue;
      SCOPED_TRACE(index);
      ++paychecks;
      const TransactionLine* lines = run_.lines.at(static_cast<std::size_t>(at))->lines;
      const std::int32_t base = run_.lines.at(static_cast<std::size_t>(at))->paycheck.baseWageCategory;
      const TransactionLine& baseLine = lines[FindPaycheckLineOfCategory(lines, base)];
      const TransactionLine& overtimeLine = lines[FindPaycheckLineOfCategory(lines, overtime)];
      EXPECT_DOUBLE_EQ(baseLine.debit, e.base);
      EXPECT_DOUBLE_EQ(baseLine.quantity, e.baseHours);
      EXPECT_DOUBLE_EQ(overtimeLine.debit, e.overtime);
      EXPECT_DOUBLE_EQ(overtimeLine.quantity, e.overtimeHours);
      EXPECT_DOUBLE_EQ(lines[0].credit - lines[0].debit, e.net);
      double debits = 0, credits = 0;
      for (std::int32_t i = 0; i < LineCount(lines); ++i) {
        debits += lines[i].debit;
        credits += lines[i].credit;
      }
      EXPECT_NEAR(debits, credits, 0.001) << "the paycheck balances";
    }
    EXPECT_EQ(ProcessPayroll_RecordRun(&run_), paychecks);
    for (const auto& [index, e] : expected) {
      const std::int32_t employee = employees.at(index);
      if (FindInRecordList(employee, kPayRunEmployees) < 0) continue;
      SCOPED_TRACE(index);
      const std::int32_t base = run_.lines.at(static_cast<std::size_t>(FindInRecordList(employee, kPayRunEmployees)))
                                    ->paycheck.baseWageCategory;
      EXPECT_NEAR(history(employee, base, 0), e.base, 0.001);
      EXPECT_NEAR(history(employee, overtime, 0), e.overtime, 0.001);
      EXPECT_NEAR(history(employee, overtime, 1), e.overtimeHours, 0.0001);
    }
  }
}

// Hours typed into the timesheet by day, chosen for the run and taken into
// it, are what the built run pays: each employee's overtime line holds the
// week's hours at the rate the timesheet pay model works out, and an entry
// after the period stays open and unpaid.
TEST_F(PayRunBuildingTest, HoursEnteredOnTheTimesheetArePaidAsTheTimesheetModelWorksOut) {
  std::ifstream cases(std::string(ZORV_PAY_CALC_DIR) + "/timesheet_pay_cases.tsv");
  ASSERT_TRUE(cases.good());
  SetFlag(kPrefTimesheets, 1);
  run_.timesheets = true;
  const std::int32_t overtime = Category(payroll_category::kWages, payroll_category::kHourlyBit);
  ASSERT_TRUE(BeginUpdate());
  PutField<double>(UseRecordAtLeast(kRecordTypePayrollCategory, overtime, payroll_category::kFullSize),
                   payroll_category::kRateMultiplier, 1.5);
  ReleaseRecord(kRecordTypePayrollCategory, overtime);
  EndUpdate();
  struct Expected {
    double hours, amount;
  };
  std::map<int, std::int32_t> employees;
  std::map<int, Expected> expected;
  std::vector<std::int32_t> inPeriod, afterPeriod;
  TimesheetRowValues row;
  row.category = overtime;
  std::string kind;
  while (cases >> kind) {
    int index = 0;
    cases >> index;
    if (kind == "E") {
      double rate = 0;
      cases >> rate;
      employees[index] = Employee({.pay = rate, .hourly = true, .extra = {overtime}});
    } else if (kind == "H") {
      int day = 0;
      double hours = 0;
      cases >> day >> hours;
      ASSERT_TRUE(BeginUpdate());
      const std::int32_t entry = Timesheet_CreateSlip(row, employees.at(index), run_.periodStart + day, hours);
      EndUpdate();
      ASSERT_NE(entry, 0);
      (run_.periodStart + day <= run_.periodEnd ? inPeriod : afterPeriod).push_back(entry);
    } else {
      Expected e{};
      cases >> e.hours >> e.amount;
      expected[index] = e;
    }
  }
  ASSERT_EQ(expected.size(), 8u);
  // Process Payroll's choice of the period's entries, then Next.
  ASSERT_TRUE(BeginUpdate());
  for (const std::int32_t entry : inPeriod) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, entry, activity_slip::kSize);
    PutField<std::uint32_t>(r, activity_slip::kPayrollFlags, GetField<std::uint32_t>(r, activity_slip::kPayrollFlags) | 1);
    ReleaseRecord(kRecordTypeActivitySlip, entry);
  }
  ProcessPayroll_TakeChosenTimeEntries();
  EndUpdate();
  FreeRun();
  ProcessPayroll_BuildRun(&run_, true);
  for (const auto& [index, e] : expected) {
    SCOPED_TRACE(index);
    const std::int32_t at = FindInRecordList(employees.at(index), kPayRunEmployees);
    if (e.hours == 0) {
      EXPECT_LT(at, 0) << "an employee paid from timesheets without hours is not in the run";
      continue;
    }
    ASSERT_GE(at, 0);
    const TransactionLine& line = LineOf(static_cast<std::size_t>(at), overtime);
    EXPECT_DOUBLE_EQ(line.quantity, e.hours);
    EXPECT_DOUBLE_EQ(line.debit, e.amount);
  }
  for (const std::int32_t entry : inPeriod) EXPECT_EQ(SlipStatus(entry), 2u) << entry;
  for (const std::int32_t entry : afterPeriod) EXPECT_EQ(SlipStatus(entry), 0u) << entry;
}

// A category ticked or unticked for an employee of the open run builds the
// employee's standard pay again: the run's paycheck and the Pay Employee
// window's new paycheck of the employee take it as the standard pay they
// found, so neither reports a changed card, and the lists of standard pay
// lines are told. The other employee's paycheck is left as it was.
TEST_F(PayRunBuildingTest, ACategoryTickedForAnEmployeeOfTheRunKeepsItsPaychecksCurrent) {
  const std::int32_t dues = Category(payroll_category::kDeductions, 0);
  const std::int32_t ticked = Employee({.frequency = 1});
  const std::int32_t other = Employee({.frequency = 1});
  ProcessPayroll_BuildRun(&run_, true);
  ASSERT_EQ(run_.lines.size(), 2u);
  const auto lineOf = [this](std::int32_t employee) -> PayRunLine& {
    return *run_.lines[run_.lines[0]->snapshot.employee == employee ? 0 : 1];
  };
  ASSERT_EQ(lineOf(ticked).snapshot.employee, ticked);
  PayEmployee_StagePaycheck(lineOf(ticked));
  ASSERT_TRUE(PayEmployee_TakeStaged());
  const std::int32_t otherFound = lineOf(other).snapshot.standardPay;
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link);
    ClearAppEventQueues();
    const std::int32_t before = Card_GetStandardPayChain(ticked);
    ASSERT_TRUE(CardInfo_CheckPayrollCategory(ticked, dues, link));
    const std::int32_t rebuilt = Card_GetStandardPayChain(ticked);
    ASSERT_NE(rebuilt, before) << "the standard pay is written anew";
    EXPECT_EQ(lineOf(ticked).snapshot.standardPay, rebuilt);
    EXPECT_EQ(EmployeePaySnapshot_Compare(lineOf(ticked).snapshot), 0);
    ASSERT_NE(PayEmployee_RunSnapshot(), nullptr);
    EXPECT_EQ(EmployeePaySnapshot_Compare(*PayEmployee_RunSnapshot()), 0);
    EXPECT_EQ(lineOf(other).snapshot.standardPay, otherFound);
    bool linesTold = false;
    for (std::int32_t i = 0; i < CountAppEvents(kQueueListUpdate); ++i) {
      linesTold = linesTold || GetAppEvent(kQueueListUpdate, i).first == 281;
    }
    EXPECT_TRUE(linesTold);
  }
  PayEmployee_FreePaycheck();
  ClearAppEventQueues();
}

}  // namespace
