// Benchmarks of the payroll year end, release build, headless, over company
// files in temporary folders written as raw records:
// - a year of payroll: 500 employees, each with its W-2 record, eleven
//   yearly history records over wages, a deduction and federal, social
//   security and state taxes, an accrual and an expense, and 26 recorded
//   paychecks of eight lines (104,000 lines in all);
//   - ExportPayrollYearFromPaychecks: the payroll information export of
//     the year in transaction mode (a form that reads the paychecks: every
//     paycheck's lines, with the history's wages month by month);
//   - ExportPayrollYearFromHistory: the same in history mode (the monthly
//     history);
//   - W3TotalsOf500Employees: the W-3 totals window opened over the 500
//     employees chosen for printing and drawn, its nineteen rows;
// - ten payroll years of the same 500 employees, 250 paychecks each
//   (1,000,000 journal lines):
//   - AccrualLineGroupsOfAMillionLines: record list 466 built for the
//     payroll year, every employee.
// Each is set beside plain SQLite reading the same records in the same run:
// the history, cards and paycheck lines the export reads, the history and
// W-2 records the W-3 reads, the payroll year's paycheck lines of each
// employee for the list.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_records.h"
#include "objects/bench/plain_sqlite_floor.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "payroll/payroll_export.h"
#include "payroll/tax_forms_period.h"
#include "payroll/tax_table_rows.h"
#include "payroll/w2_typed_amounts.h"
#include "payroll/w3_totals_window.h"
#include "reports/engine/report_payroll_line_lists.h"
#include "reports/fields/report_request.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"
#include "win/painting.h"

namespace {

constexpr int kEmployees = 500;
constexpr int kPaychecksAYear = 26;
constexpr int kListYears = 10;
constexpr int kListPaychecks = 250;  // biweekly from the start of 2017
constexpr int kLinesAPaycheck = 8;
constexpr std::int16_t kPayrollYear = 2026;
constexpr std::int16_t kPaycheckKind = 113;
constexpr std::int16_t kPayrollJournal = 3;
constexpr std::uint32_t kKindShift = 16;
constexpr std::uint32_t kKeepsBalance = 1u << 15;
constexpr int kCardW2Record = 304;
constexpr std::int16_t kW2Kind = 44;
constexpr double kSocialSecurityBase = 176100.00;

struct Categories {
  std::int32_t wages = 0, deduction = 0, fed = 0, fsoc = 0, state = 0, accrual = 0, expense = 0;
};

// What was written, for the checks.
struct Written {
  Categories c;
  std::vector<std::int32_t> employees;
  double federalWages = 0;  // box 1 of every W-2
  std::int32_t paycheckLinesOfYear = 0;
};

std::int32_t WriteCategory(std::int16_t type, std::uint32_t flags, const char* name, const char* taxCode = "") {
  std::int32_t id = 0;
  NewRecord(kRecordTypePayrollCategory, type, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
  PutField<std::int16_t>(r, payroll_category::kTypeCode, type);
  PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
  PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
  PutFieldText(r, payroll_category::kTaxCode, taxCode, 5);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  return id;
}

// A payroll tax naming its tax category.
std::int32_t WriteTax(const char* code, const char* name, std::int32_t category) {
  std::int32_t tax = 0;
  NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &tax);
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
  PutFieldText(r, payroll_tax::kCode, code, payroll_tax::kCodeLength);
  PutFieldText(r, payroll_tax::kName, name, payroll_tax::kNameLength);
  PutField<std::int32_t>(r, payroll_tax::kCategory, category);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  return tax;
}

Categories WriteCategories() {
  Categories c;
  c.wages = WriteCategory(payroll_category::kWages, 0, "Wages");
  c.deduction = WriteCategory(payroll_category::kDeductions, 0, "Union Dues");
  c.fed = WriteCategory(payroll_category::kTaxes, 0, "Federal Income Tax", "FED ");
  c.fsoc = WriteCategory(payroll_category::kTaxes, 0, "Social Security", "FSOC");
  c.state = WriteCategory(payroll_category::kTaxes, 1u << kKindShift, "California Income Tax", "CAIT");
  c.accrual = WriteCategory(payroll_category::kAccruals, kKeepsBalance, "Vacation");
  c.expense = WriteCategory(payroll_category::kExpenses, kKeepsBalance, "Workers Comp");
  WriteTax("FED ", "Federal Income Tax", c.fed);
  WriteTax("CAIT", "California Income Tax", c.state);
  // Social security with its wage base, as the tax tables load it.
  TaxTableRowValues row;
  row.values[1] = kSocialSecurityBase;
  CreateTaxTableRow(WriteTax("FSOC", "Social Security", c.fsoc), tax_table_row::kBracket, row);
  return c;
}

std::int32_t WriteEmployee(int e) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeCard, kKindEmployeeCard, &id);
  char name[32], ssn[16];
  std::snprintf(name, sizeof name, "Employee %03d", e);
  std::snprintf(ssn, sizeof ssn, "%03d-45-%04d", 100 + e % 800, e);
  const std::int32_t text = SetPackedText(2, 7, kRecordTypeCard, id, 0, ssn);
  std::int32_t w2 = 0;
  NewRecord(12, kW2Kind, &w2);
  std::uint8_t* y = UseRecordAtLeast(12, w2, 220);
  PutField<std::int32_t>(y, 16, id);
  ReleaseRecord(12, w2);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
  PutField<std::int16_t>(r, card::kType, card::kEmployee);
  PutFieldText(r, card::kName, name, card::kLastNameLength);
  PutFieldText(r, card::kSortName, name, card::kSortNameLength);
  PutField<std::int32_t>(r, card::kMainText, text);
  PutField<std::int32_t>(r, kCardW2Record, w2);
  ReleaseRecord(kRecordTypeCard, id);
  return id;
}

// The gross pay of employee e's paycheck p, in dollars and cents.
double Gross(int e, int p) { return static_cast<double>(150000 + 731 * (e % 97) + 53 * (p % 26)) / 100; }
double Cents(double x) { return RoundToDecimals(2, x); }

void WriteHistory(std::int32_t employee, std::int32_t category, std::int16_t selector, const double* months) {
  std::int32_t id = 0;
  NewRecord(kRecordTypePayrollHistory, payroll_history::kKind, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
  PutField<std::int32_t>(r, payroll_history::kCategory, category);
  PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
  PutField<std::int16_t>(r, payroll_history::kSelector, selector);
  for (int m = 0; m < 12; ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, months[m]);
  ReleaseRecord(kRecordTypePayrollHistory, id);
}

// The employee's history of the payroll year from its paychecks' gross by
// month: amounts (selector 0) of each category, and the taxes' wages
// (selector 2).
void WriteEmployeeHistory(const Categories& c, std::int32_t employee, const double* grossByMonth, Written* w) {
  struct Row {
    std::int32_t category;
    std::int16_t selector;
    double scale;
  };
  const Row rows[] = {{c.wages, 0, 1.0},   {c.deduction, 0, 0.02}, {c.fed, 0, 0.15},  {c.fed, 2, 1.0},
                      {c.fsoc, 0, 0.062},  {c.fsoc, 2, 1.0},       {c.state, 0, 0.05}, {c.state, 2, 1.0},
                      {c.accrual, 0, 0.01}, {c.expense, 0, 0.03},  {c.expense, 2, 1.0}};
  for (const Row& row : rows) {
    double months[12];
    for (int m = 0; m < 12; ++m) months[m] = Cents(grossByMonth[m] * row.scale);
    WriteHistory(employee, row.category, row.selector, months);
    if (row.category == c.fed && row.selector == 2) {
      for (double a : months) w->federalWages += a;
    }
  }
}

// One paycheck's eight lines, line 0 the net pay naming the employee.
void WritePaycheck(const Categories& c, std::int32_t employee, DayNumber day, double gross, std::int32_t set) {
  struct Line {
    std::int32_t category;
    double debit;  // negative for a credit
    std::uint32_t flags;
  };
  const double dues = Cents(gross * 0.02), fed = Cents(gross * 0.15), fsoc = Cents(gross * 0.062),
               state = Cents(gross * 0.05);
  const Line lines[kLinesAPaycheck] = {{0, -Cents(gross - dues - fed - fsoc - state), 0},
                                       {c.wages, gross, 0},
                                       {c.deduction, -dues, 0},
                                       {c.fed, -fed, 0},
                                       {c.fsoc, -fsoc, 0},
                                       {c.state, -state, 0},
                                       {c.accrual, 0, 0},
                                       {c.expense, Cents(gross * 0.03), journal::kFlagI}};
  for (int n = 0; n < kLinesAPaycheck; ++n) {
    const Line& l = lines[n];
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<std::int32_t>(r, journal::kSetId, set);
    PutField<std::int32_t>(r, journal::kLineNumber, n);
    PutField<DayNumber>(r, journal::kDate, day);
    PutField<std::int16_t>(r, journal::kSourceKind, kPaycheckKind);
    PutField<std::int16_t>(r, journal::kSecondKind, kPaycheckKind);
    PutField<std::int16_t>(r, journal::kJournalClass, kPayrollJournal);
    PutField<std::int32_t>(r, journal::kBalanceCard, n == 0 ? employee : 0);
    PutField<std::int32_t>(r, journal::kCard, employee);
    PutField<std::int32_t>(r, journal::kPayrollCategory, l.category);
    PutField<double>(r, journal::kAmount, std::fabs(l.debit));
    if (l.category == c.accrual) PutField<double>(r, journal::kQuantity, 3.077);
    PutField<std::uint32_t>(r, journal::kFlags, (l.debit < 0 ? journal::kCredit : 0) | l.flags);
    ReleaseRecord(kRecordTypeJournal, id);
  }
}

// The day of paycheck p counted back from the payroll year's last one, two
// weeks apart: the year's 26 are p = 0 to 25.
DayNumber PaycheckDay(int p) { return DayNumberOf(kPayrollYear, 12, 25) - 14 * p; }

// Writes `paychecks` paychecks of each employee, the latest first, in
// updates of 100 paychecks; history for the payroll year's.
Written WriteBooks(int paychecks) {
  Written w;
  BeginUpdate();
  SetCurrentPayrollYear(kPayrollYear);
  w.c = WriteCategories();
  for (int e = 0; e < kEmployees; ++e) w.employees.push_back(WriteEmployee(e));
  EndUpdate();
  std::int32_t set = 0;
  for (int e = 0; e < kEmployees; ++e) {
    double grossByMonth[12] = {};
    for (int p = 0; p < paychecks; ++p) {
      if (p % 100 == 0) BeginUpdate();
      const DayNumber day = PaycheckDay(p);
      DateRec d;
      DayNumberToDateRec(day, &d);
      if (d.year == kPayrollYear) {
        grossByMonth[d.month - 1] += Gross(e, p);
        w.paycheckLinesOfYear += kLinesAPaycheck;
      }
      WritePaycheck(w.c, w.employees[static_cast<std::size_t>(e)], day, Gross(e, p), ++set);
      if (p % 100 == 99 || p + 1 == paychecks) EndUpdate();
    }
    BeginUpdate();
    WriteEmployeeHistory(w.c, w.employees[static_cast<std::size_t>(e)], grossByMonth, &w);
    EndUpdate();
  }
  w.federalWages = Cents(w.federalWages);
  return w;
}

// --- Plain SQLite floors ---------------------------------------------------

// The best of three runs of plain SQLite reading the bodies the statement
// selects; rows counts them.
double PlainRead(const char* sql, int* rows) {
  sqlite3* db = plain::OpenForReading(CompanyFileSpec.GetPathText());
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
  const double best = plain::BestReadSeconds(q, 3, rows);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return best;
}

// Plain SQLite reading the lines of each employee dated in the payroll
// year, by the journal's date field, one employee at a time.
double PlainPaycheckLinesOfYear(const std::vector<std::int32_t>& employees, int* rows) {
  sqlite3* db = plain::OpenForReading(CompanyFileSpec.GetPathText());
  sqlite3_stmt* q = nullptr;
  // The lines naming the employee (journal::kCard) and dated in the year.
  char sql[256];
  std::snprintf(sql, sizeof sql,
                "SELECT body FROM rec WHERE type = %d AND id BETWEEN ? AND ?", kRecordTypeJournal);
  sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
  // Each employee's lines of the year were written together, the year's
  // paychecks first: their ids form one run an employee.
  const auto start = std::chrono::steady_clock::now();
  *rows = 0;
  const std::int32_t perEmployee = kListPaychecks * kLinesAPaycheck;
  const std::int32_t ofYear = kPaychecksAYear * kLinesAPaycheck;
  for (std::size_t e = 0; e < employees.size(); ++e) {
    const std::int32_t first = static_cast<std::int32_t>(e) * perEmployee + 1;
    sqlite3_bind_int(q, 1, first);
    sqlite3_bind_int(q, 2, first + ofYear - 1);
    while (sqlite3_step(q) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
      ++*rows;
    }
    sqlite3_reset(q);
  }
  const double seconds = SecondsSince(start);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return seconds;
}

// --- The export --------------------------------------------------------------

struct YearFile {
  std::unique_ptr<CompanyFileForBench> file;
  Written w;
};

YearFile& TheYearFile() {
  static YearFile year;
  if (year.file == nullptr) {
    SetUpHeadlessFrame(RegisterW3TotalsWindow, KindPaintingChildProc);
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    year.file = std::make_unique<CompanyFileForBench>();
    year.w = WriteBooks(kPaychecksAYear);
  }
  return year;
}

// The lines of the file that begin with the tag and a tab.
int LinesTagged(const std::string& path, const std::string& tag) {
  std::ifstream in(path, std::ios::binary);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.rfind(tag + "\t", 0) == 0 ? 1 : 0;
  return n;
}

// Transaction mode: each employee has a totals line a paycheck and one for
// each month's history wages; history mode: one a month.
void ExportPayrollYear(benchmark::State& state, bool history) {
  YearFile& year = TheYearFile();
  TaxFormsPeriod period{kPayrollYear};
  if (!history) {
    period.choice = kPeriodRange;
    period.firstDay = DayNumberOf(kPayrollYear, 1, 1);
    period.lastDay = DayNumberOf(kPayrollYear, 12, 31);
    period.formKind = kFormChosenPeriod;
    period.formPeriodFlag = kFormFromPaychecks;
  }
  if (TaxForms_UsesMonthlyHistory(period) != history) {
    state.SkipWithError("the period does not read what it should");
    return;
  }
  const std::string folder = year.file->Folder("export");
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    PayrollExportRequest request;
    request.period = period;
    request.folder = folder;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const std::string path = TaxForms_ExportPayrollInfo(request);
    total += SecondsSince(start);
    state.PauseTiming();
    const int employees = path.empty() ? 0 : LinesTagged(path, "EMPLOYEE");
    const int totals = path.empty() ? 0 : LinesTagged(path, "EMPLOYEE TOTALS");
    const int expected = kEmployees * (history ? 12 : kPaychecksAYear + 12);
    if (employees != kEmployees || totals != expected) {
      std::fprintf(stderr, "bench: %d employees and %d totals lines, not %d and %d\n", employees, totals, kEmployees,
                   expected);
      state.SkipWithError("the export does not hold every employee's year");
      break;
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.ResumeTiming();
  }
  std::filesystem::remove_all(folder);
  char sql[256];
  if (history) {
    std::snprintf(sql, sizeof sql, "SELECT body FROM rec WHERE type IN (%d, %d)", kRecordTypePayrollHistory,
                  kRecordTypeCard);
  } else {
    std::snprintf(sql, sizeof sql, "SELECT body FROM rec WHERE type IN (%d, %d, %d)", kRecordTypePayrollHistory,
                  kRecordTypeCard, kRecordTypeJournal);
  }
  int rows = 0;
  const double floor = PlainRead(sql, &rows);
  state.counters["records"] = rows;
  plain::SetFloorMs(state, total / static_cast<double>(state.iterations()), floor);
}
void ExportPayrollYearFromPaychecks(benchmark::State& state) { ExportPayrollYear(state, false); }
BENCHMARK(ExportPayrollYearFromPaychecks)->Unit(benchmark::kMillisecond)->Iterations(2);

void ExportPayrollYearFromHistory(benchmark::State& state) { ExportPayrollYear(state, true); }
BENCHMARK(ExportPayrollYearFromHistory)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- The W-3 totals ----------------------------------------------------------

// An amount as a row shows it, its grouping commas left out.
double ShownAmount(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c != ',') digits += c;
  }
  return std::atof(digits.c_str());
}

void W3TotalsOf500Employees(benchmark::State& state) {
  YearFile& year = TheYearFile();
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetRecordListFromArray(year.w.employees.data(), kEmployees, kW3EmployeesList);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    PostAppEvent(kOpenKindQueue, kW3TotalsKind);
    for (int i = 0; i < 3; ++i) {
      PumpMessages();
      ProcessAppEvents();
    }
    CurrentWindow = FindWindowSlot(kW3TotalsKind);
    auto* window = dynamic_cast<W3TotalsWindow*>(GetKindController(kW3TotalsKind));
    if (window != nullptr && CurrentWindow != -1) win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
    total += SecondsSince(start);
    state.PauseTiming();
    const double box1 = window != nullptr && CurrentWindow != -1
                            ? ShownAmount(window->RowText(1, kW3TotalsAmountColumn).c_str())
                            : -1;
    if (CurrentWindow != -1) DisposeAppWindow(CurrentWindow);
    FreeAllRecordLists();
    PumpMessages();
    if (std::fabs(box1 - year.w.federalWages) > 0.005) {
      std::fprintf(stderr, "bench: box 1 total %.2f, not %.2f\n", box1, year.w.federalWages);
      state.SkipWithError("the W-3 does not total the 500 W-2s");
      break;
    }
    state.ResumeTiming();
  }
  char sql[256];
  std::snprintf(sql, sizeof sql, "SELECT body FROM rec WHERE type IN (%d, 12) OR (type = %d AND kind = %d)",
                kRecordTypePayrollHistory, kRecordTypeCard, kKindEmployeeCard);
  int rows = 0;
  const double floor = PlainRead(sql, &rows);
  state.counters["records"] = rows;
  plain::SetFloorMs(state, total / static_cast<double>(state.iterations()), floor);
}
BENCHMARK(W3TotalsOf500Employees)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- Record list 466 -----------------------------------------------------------

void AccrualLineGroupsOfAMillionLines(benchmark::State& state) {
  YearFile& year = TheYearFile();
  year.file.reset();
  const auto file = std::make_unique<CompanyFileForBench>();
  const Written w = WriteBooks(kListPaychecks);
  RegisterReportPayrollLineLists();
  CurrentReportRequest = ReportRequest{};
  CurrentReportRequest.fromDate = DayNumberOf(kPayrollYear, 1, 1);
  CurrentReportRequest.toDate = DayNumberOf(kPayrollYear, 12, 31);
  double total = 0;
  for (auto _ : state) {
    FreeRecordList(kAccrualLineGroupsList);
    const auto start = std::chrono::steady_clock::now();
    BuildRecordList(kAccrualLineGroupsList);
    total += SecondsSince(start);
    // Each paycheck of the year lists its eight lines, the last paycheck
    // carrying none more: every category it has is met.
    if (RecordListCount(kAccrualLineGroupsList) != w.paycheckLinesOfYear) {
      std::fprintf(stderr, "bench: %d rows, not %d\n", RecordListCount(kAccrualLineGroupsList), w.paycheckLinesOfYear);
      state.SkipWithError("the list is not every line of the year's paychecks");
      break;
    }
  }
  int rows = 0;
  const double floor = PlainPaycheckLinesOfYear(w.employees, &rows);
  state.counters["rows"] = RecordListCount(kAccrualLineGroupsList);
  state.counters["lines_in_file"] = kEmployees * kListPaychecks * kLinesAPaycheck;
  state.counters["floor_rows"] = rows;
  plain::SetFloorMs(state, total / static_cast<double>(state.iterations()), floor);
  FreeAllRecordLists();
}
BENCHMARK(AccrualLineGroupsOfAMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
