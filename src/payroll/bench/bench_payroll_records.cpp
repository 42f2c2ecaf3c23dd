// The payroll records over a company file of 1,000 employees, release
// build, headless: each holds 16 wages, 7 deductions, 2 accruals and 4 tax
// categories with a yearly history record per category and selector for
// January to October (41,000), written once as raw records
// (bench_payroll_books.h). Timed: the shipped 2026 tax-table file loaded
// into a new company file; a 30-line paycheck posted with its history
// among the 1,000 employees'; the W-2's boxes 1 to 18 of every employee.
// Each beside plain SQLite writing or reading the same records in the same
// run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_records.h"
#include "objects/bench/plain_sqlite_posting.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "payroll/bench/bench_payroll_books.h"
#include "payroll/paycheck_model.h"
#include "payroll/paycheck_record.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_loading.h"
#include "payroll/tax_table_rows.h"
#include "payroll/w2_box_amounts.h"

namespace {

using benchpay::Fail;

constexpr int kEmployees = 1000;
constexpr std::int32_t kAccrualMarker = 0x7FFFFFFD;

// Made once; its file goes at the program's exit.
benchpay::PayrollCompany& TheCompany() {
  static const std::unique_ptr<benchpay::PayrollCompany> company = benchpay::NewPayrollCompany(
      {.employees = kEmployees, .weekly = 0, .wageCategories = 16, .deductionCategories = 7, .journalLines = 0});
  return *company;
}

void LoadThe2026TaxTableFile(benchmark::State& state) {
  benchpay::OpenPayrollProgram();
  for (auto _ : state) {
    state.PauseTiming();
    CompanyFileForBench file(benchpay::kYear);
    const std::string path = file.Folder("company.zrv");
    const std::map<int, std::int32_t> before = plain::LastIds(path);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = LoadPayrollTaxTables();
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    if (!loaded || PayrollTax_FindByCode("FED ") == 0 || GetRecordCount(tax_table_row::kRecordType) < 20) {
      Fail("the 2026 tax tables did not load");
    }
    std::vector<plain::Update> updates = plain::ReadUpdates(path, before, 1);
    const double floor = plain::WriteSeconds(path, file.Folder("plain.db"), payroll_tax::kRecordType, &updates, false);
    state.counters["ms"] = seconds * 1000;
    state.counters["sqlite_floor_ms"] = floor * 1000;
    state.counters["ratio"] = seconds / floor;
    state.counters["goal_ms"] = 2000;
    state.ResumeTiming();
  }
}

void AddLine(TransactionLine** lines, std::int32_t employee, std::int32_t category, std::int32_t account, double amount,
             double hours, bool counts) {
  const std::int32_t n = LineCount(*lines);
  Lines_Insert(lines, n);
  TransactionLine& line = (*lines)[n];
  std::memset(&line, 0, sizeof(line));
  line.payrollCategory = category;
  line.card = employee;
  line.account = account;
  (amount >= 0 ? line.debit : line.credit) = std::fabs(amount);
  line.quantity = hours;
  line.flagI = counts ? 1 : 0;
}

// The paycheck of November: the net pay, sixteen wages, seven deductions,
// four taxes and two accruals of hours after their group's marker, 30
// lines posted.
TransactionLine* Paycheck(const benchpay::PayrollBooks& b, std::int32_t employee, double* federal) {
  TransactionLine* lines = nullptr;
  NewZeroedBlock(&lines, 0);
  double net = 0;
  AddLine(&lines, employee, 0, b.bank, 0, 0, false);
  for (std::size_t w = 0; w < b.wages.size(); ++w) {
    const double wage = w == 0 ? 4000.00 : 25.00;
    AddLine(&lines, employee, b.wages[w], b.wageExpense, wage, w == 0 ? 173.33 : 1, false);
    net += wage;
  }
  for (const std::int32_t deduction : b.deductions) {
    AddLine(&lines, employee, deduction, b.payable, -12.50, 0, true);
    net -= 12.50;
  }
  const double taxes[4] = {412.00, 254.20, 59.45, 125.87};
  const std::int32_t categories[4] = {b.federal, b.socialSecurity, b.medicare, b.state};
  for (int t = 0; t < 4; ++t) {
    AddLine(&lines, employee, categories[t], b.payable, -taxes[t], 0, true);
    net -= taxes[t];
  }
  AddLine(&lines, employee, kAccrualMarker, 0, 0, 0, false);
  for (const std::int32_t accrual : b.accruals) AddLine(&lines, employee, accrual, 0, 0, 6.67, false);
  lines[0].credit = RoundToDecimals(2, net);
  lines[0].flagF = 1;
  *federal = taxes[0];
  return lines;
}

double FederalOfNovember(const benchpay::PayrollBooks& b, std::int32_t employee) {
  const std::int32_t id = FindPayrollHistoryRecord(employee, b.federal, 0);
  const std::uint8_t* r = id != 0 ? UseRecord(kRecordTypePayrollHistory, id) : nullptr;
  if (r == nullptr) return 0;
  const double november = GetField<double>(r, payroll_history::kMonthly + 8 * 10);
  ReleaseRecord(kRecordTypePayrollHistory, id);
  return november;
}

void PostThirtyLinePaycheckAmong1000Employees(benchmark::State& state) {
  benchpay::PayrollCompany& c = TheCompany();
  const std::string path = c.file.Folder("company.zrv");
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t e = next++ * 97 % kEmployees;
    const std::int32_t employee = c.books.employees[e];
    PaycheckModel model;
    model.employee = employee;
    model.payFromAccount = c.books.bank;
    model.payDate = model.periodEnd = DayNumberOf(benchpay::kYear, 11, 27);
    model.periodStart = DayNumberOf(benchpay::kYear, 11, 1);
    double federal = 0;
    TransactionLine* lines = Paycheck(c.books, employee, &federal);
    const double federalBefore = FederalOfNovember(c.books, employee);
    const std::int32_t journalBefore = GetRecordCount(kRecordTypeJournal);
    const std::map<int, std::int32_t> before = plain::LastIds(path);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    BeginUpdate();
    const std::int32_t first = PaycheckModel_Record(model, lines, true);
    EndUpdate();
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    if (first == 0 || GetRecordCount(kRecordTypeJournal) - journalBefore != 30 ||
        std::fabs(FederalOfNovember(c.books, employee) - federalBefore - federal) > 0.005) {
      Fail("the paycheck or its history was not posted");
    }
    std::vector<plain::Update> updates = plain::ReadUpdates(path, before, 1);
    for (const std::int32_t history : c.books.history[e]) updates[0].accounts.insert(history);
    const double floor = plain::WriteSeconds(path, c.file.Folder("plain.db"), kRecordTypePayrollHistory, &updates, true);
    state.counters["ms"] = seconds * 1000;
    state.counters["sqlite_floor_ms"] = floor * 1000;
    state.counters["ratio"] = seconds / floor;
    state.counters["goal_ms"] = 20;
    state.ResumeTiming();
  }
}

void W2BoxesOneToEighteenOf1000Employees(benchmark::State& state) {
  benchpay::PayrollCompany& c = TheCompany();
  double boxOne = 0;
  for (auto _ : state) {
    boxOne = 0;
    double all = 0;
    for (const std::int32_t employee : c.books.employees) {
      for (std::int32_t box = 1; box <= 18; ++box) {
        const double amount = W2_BoxAmount(employee, box);
        if (box == 1) boxOne += amount;
        all += amount;
      }
    }
    benchmark::DoNotOptimize(all);
  }
  if (std::fabs(RoundToDecimals(2, boxOne) - RoundToDecimals(2, c.books.federalWages)) > 0.005) {
    Fail("box 1 of the W-2s is not the federal wages written");
  }
  benchpay::PlainReader plain(c.file.Folder("company.zrv"));
  state.counters["sqlite_floor_ms"] = plain.ReadTypeSeconds(kRecordTypePayrollHistory) * 1000;
  state.counters["goal_ms"] = 1000;
}

BENCHMARK(LoadThe2026TaxTableFile)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(W2BoxesOneToEighteenOf1000Employees)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PostThirtyLinePaycheckAmong1000Employees)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
