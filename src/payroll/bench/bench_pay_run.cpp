// Paying employees over a large company file, release build, headless:
// 3,125 employees with 32 yearly payroll history records each (100,000),
// 200 of them paid weekly, and 1,000,000 journal lines: the paychecks of
// January to October (378,000 lines) and plain ledger lines, written once
// as raw records (bench_payroll_books.h). Timed: the weekly pay run of the
// 200 built and recorded, one run of the tax engine, the recalculation of
// a paycheck after its salary cell is typed, and the Pay Liabilities list
// of October; each beside plain SQLite doing the same reads or writes of
// the same records in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_records.h"
#include "objects/bench/plain_sqlite_posting.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "payroll/bench/bench_payroll_books.h"
#include "payroll/liability_payment.h"
#include "payroll/pay_calc_record.h"
#include "payroll/pay_employee_edits.h"
#include "payroll/pay_line_taxes.h"
#include "payroll/pay_run_building.h"
#include "payroll/pay_run_recording.h"
#include "payroll/paycheck_line_accounts.h"

namespace {

using benchpay::Fail;

constexpr int kEmployees = 3125;
constexpr int kWeekly = 200;
constexpr int kJournalLines = 1000000;

struct Company {
  std::unique_ptr<benchpay::PayrollCompany> payroll;
  CompanyFileForBench& file = payroll->file;
  benchpay::PayrollBooks& books = payroll->books;
  PayRun run;
};

std::unique_ptr<Company> MakeCompany() {
  std::unique_ptr<Company> company(new Company{benchpay::NewPayrollCompany(
      {.employees = kEmployees, .weekly = kWeekly, .wageCategories = 9, .deductionCategories = 4, .journalLines = kJournalLines})});
  if (company->books.historyRecords() != 100000 || company->books.journalLines != kJournalLines) Fail("the books are not of their size");
  PayRun& run = company->run;
  run.runCode = 1;
  run.payDate = run.periodEnd = DayNumberOf(benchpay::kYear, 11, 6);
  run.periodStart = DayNumberOf(benchpay::kYear, 10, 31);
  run.cashAccount = run.chequeAccount = run.electronicAccount = company->books.bank;
  InstallPayRunListCases();
  ProcessPayroll_SetOpenRun(&run);
  // The first build gives each employee the standard pay the card keeps.
  ProcessPayroll_BuildRun(&run, true);
  return company;
}

// Made once; its file goes at the program's exit.
Company& TheCompany() {
  static const std::unique_ptr<Company> company = MakeCompany();
  return *company;
}

// Every entry of the run a paycheck of its employee whose net pay is the
// wages less what was withheld, and social security withheld at 6.2%.
void CheckRun(const Company& c) {
  if (c.run.lines.size() != kWeekly) Fail("the run does not pay the 200 weekly employees");
  for (const std::unique_ptr<PayRunLine>& line : c.run.lines) {
    if (line == nullptr) Fail("an employee of the run has no paycheck");
    const TransactionLine* lines = line->lines;
    const std::int32_t salary = FindPaycheckLineOfCategory(lines, c.books.wages[0]);
    const std::int32_t socialSecurity = FindPaycheckLineOfCategory(lines, c.books.socialSecurity);
    if (salary < 1 || socialSecurity < 1) Fail("a paycheck lacks its salary or social security line");
    double net = 0;
    for (std::int32_t i = 1; i < LineCount(lines); ++i) net += lines[i].debit - lines[i].credit;
    if (std::fabs(RoundToDecimals(2, net) - lines[0].credit) > 0.005 || lines[0].credit <= 0) Fail("a net pay is wrong");
    if (std::fabs(lines[socialSecurity].credit - RoundToDecimals(2, lines[salary].debit * 0.062)) > 0.011) {
      Fail("social security is not 6.2% of the wages");
    }
  }
}

std::vector<std::pair<int, std::int32_t>> RunReads(const benchpay::PayrollBooks& books) {
  std::vector<std::pair<int, std::int32_t>> reads;
  for (std::size_t e = 0; e < kWeekly; ++e) {
    const auto one = benchpay::PaycheckReads(books, e);
    reads.insert(reads.end(), one.begin(), one.end());
  }
  return reads;
}

void SetFloor(benchmark::State& state, double seconds, double floor, double scale, const char* unit) {
  state.counters[std::string("sqlite_floor_") + unit] = floor * scale;
  state.counters["ratio"] = seconds / floor;
}

void BuildPayRunOf200Employees(benchmark::State& state) {
  Company& c = TheCompany();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ProcessPayroll_BuildRun(&c.run, true);
    seconds = SecondsSince(start);
    state.PauseTiming();
    CheckRun(c);
    state.ResumeTiming();
  }
  benchpay::PlainReader plain(c.file.Folder("company.zrv"));
  SetFloor(state, seconds, plain.ReadSeconds(RunReads(c.books)), 1000, "ms");
  state.counters["goal_ms"] = 1000;
}

void RecordPayRunOf200Paychecks(benchmark::State& state) {
  Company& c = TheCompany();
  const std::string path = c.file.Folder("company.zrv");
  for (auto _ : state) {
    state.PauseTiming();
    ProcessPayroll_BuildRun(&c.run, true);
    const std::map<int, std::int32_t> before = plain::LastIds(path);
    const std::int32_t journalBefore = GetRecordCount(kRecordTypeJournal);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t recorded = ProcessPayroll_RecordRun(&c.run);
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    if (recorded != kWeekly || GetRecordCount(kRecordTypeJournal) - journalBefore < 10 * kWeekly) {
      std::fprintf(stderr, "recorded %d, last alert %d\n", recorded, benchpay::LastAlert());
      Fail("the run was not recorded whole");
    }
    std::vector<plain::Update> updates = plain::ReadUpdates(path, before, 1);
    for (std::size_t e = 0; e < kWeekly; ++e) {
      for (const std::int32_t history : c.books.history[e]) updates[0].accounts.insert(history);
    }
    const double floor = plain::WriteSeconds(path, c.file.Folder("plain.db"), kRecordTypePayrollHistory, &updates, false);
    state.counters["ms"] = seconds * 1000;
    SetFloor(state, seconds, floor, 1000, "ms");
    state.counters["goal_ms"] = 3000;
    state.ResumeTiming();
  }
}

// The inputs the paycheck builder gives the engine for a weekly wage of
// 1,000.00 of the first employee, who has ten months of history.
PayCalcRecord EngineInputs(const Company& c) {
  PayLineBases bases;
  for (int slot = 0; slot < 9; ++slot) bases.gross[slot] = bases.taxable[slot] = 1000.00;
  return EmployeeTaxInputs(c.books.employees[0], bases);
}

void EngineRunForOneEmployee(benchmark::State& state) {
  Company& c = TheCompany();
  const PayCalcRecord inputs = EngineInputs(c);
  PayCalcRecord r = inputs;
  for (auto _ : state) {
    r = inputs;
    PayCalc_RunEmployeeTaxes(r);
    // DoNotOptimize on one of the record's doubles leaves GCC's code a wrong
    // value in it; a memory barrier keeps the engine's writes instead.
    benchmark::ClobberMemory();
  }
  if (r.socialSecurityTax != 62.00 || r.medicareTax != 14.50 || r.stateTax != 30.70 || r.federalTax <= 0) {
    std::fprintf(stderr, "social security %.2f, Medicare %.2f, state %.2f, federal %.2f\n", r.socialSecurityTax,
                 r.medicareTax, r.stateTax, r.federalTax);
    state.SkipWithError("the engine's taxes of 1,000.00 are wrong");
    return;
  }
  std::vector<std::pair<int, std::int32_t>> reads;
  for (const auto& read : benchpay::PaycheckReads(c.books, 0)) {
    if (read.first != kRecordTypeCard && read.first != kRecordTypePayrollCategory) reads.push_back(read);
  }
  benchpay::PlainReader plain(c.file.Folder("company.zrv"));
  const double floor = plain.ReadSeconds(reads) + plain.ReadTypeSeconds(31);
  state.counters["sqlite_floor_us"] = floor * 1e6;
  state.counters["goal_us"] = 100;
}

void CellEditRecalculatesThePaycheck(benchmark::State& state) {
  Company& c = TheCompany();
  ProcessPayroll_BuildRun(&c.run, true);
  PayRunLine& line = *c.run.lines.at(0);
  const std::int32_t salary = FindPaycheckLineOfCategory(line.lines, c.books.wages[0]);
  const std::int32_t socialSecurity = FindPaycheckLineOfCategory(line.lines, c.books.socialSecurity);
  double amount = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    amount = ++n % 2 == 0 ? 1200.00 : 1300.00;
    double over = 0;
    if (!PayEmployee_SetLineAmount(&line.paycheck, line.lines, salary, amount, &over)) Fail("the typed salary changed nothing");
  }
  if (std::fabs(line.lines[socialSecurity].credit - RoundToDecimals(2, amount * 0.062)) > 0.005) {
    Fail("social security was not worked out again from the typed salary");
  }
  benchpay::PlainReader plain(c.file.Folder("company.zrv"));
  state.counters["sqlite_floor_ms"] = plain.ReadSeconds(benchpay::PaycheckReads(c.books, 0)) * 1000;
  state.counters["goal_ms"] = 20;
}

void PayLiabilitiesOfAMonth(benchmark::State& state) {
  Company& c = TheCompany();
  LiabilityPaymentModel model;
  model.type = kLiabilitiesAll;
  model.datedFrom = DayNumberOf(benchpay::kYear, 10, 1);
  model.datedTo = DayNumberOf(benchpay::kYear, 10, 31);
  LiabilityRows rows;
  for (auto _ : state) PayLiabilities_FindLiabilities(&model, &rows);
  const std::int32_t found = LineCount(model.liabilities);
  if (found != c.books.owedLines[9] || LineCount(rows.rows) != 8) Fail("the liabilities of October are not those written");
  // The floor reads what the listing needs: each line listed and each of
  // their employees' cards once, in one read transaction. Reading a card
  // again for every line, each read in a transaction of its own, is
  // given beside it.
  std::vector<std::pair<int, std::int32_t>> reads, eachLineAlone;
  std::set<std::int32_t> employees;
  for (std::int32_t i = 0; i < found; ++i) {
    reads.emplace_back(kRecordTypeJournal, model.liabilities[i].valueA);
    if (employees.insert(model.liabilities[i].card).second) reads.emplace_back(kRecordTypeCard, model.liabilities[i].card);
    eachLineAlone.emplace_back(kRecordTypeJournal, model.liabilities[i].valueA);
    eachLineAlone.emplace_back(kRecordTypeCard, model.liabilities[i].card);
  }
  benchpay::PlainReader plain(c.file.Folder("company.zrv"));
  state.counters["sqlite_floor_ms"] = plain.ReadSecondsInOneTransaction(reads) * 1000;
  state.counters["sqlite_each_read_alone_ms"] = plain.ReadSeconds(eachLineAlone) * 1000;
  state.counters["lines"] = found;
  state.counters["goal_ms"] = 300;
  LiabilityPayment_Free(&model, &rows);
}

BENCHMARK(BuildPayRunOf200Employees)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineRunForOneEmployee)->Unit(benchmark::kMicrosecond);
BENCHMARK(CellEditRecalculatesThePaycheck)->Unit(benchmark::kMillisecond);
BENCHMARK(PayLiabilitiesOfAMonth)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordPayRunOf200Paychecks)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
