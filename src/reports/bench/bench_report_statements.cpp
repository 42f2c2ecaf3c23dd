// The balance sheet and profit and loss benchmark: the seeded books'
// transactions (378,000 of 2 to 4 lines, about 1,000,000 journal lines over
// 2023 to 2025) posted into a fresh company file whose fiscal year is 2025,
// then each statement run at the end of each quarter of that year, to the
// text lines the screen report shows. At a period's end both take their
// figures from the accounts' period balances, so the records read are
// counted, the journal lines apart: a run that reads the journal would read
// thousands. Beside them a floor measured in the same run: plain SQLite, on
// the company file opened as the engine opens it, reading every account
// record in one read transaction. Goal: under 50 ms for each statement,
// reading no journal line.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/company_file_state.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_posted_books.h"
#include "objects/bench/bench_records.h"
#include "objects/books.h"
#include "reports/bench/bench_report_setup.h"
#include "reports/customise/report_dates.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"

namespace {

constexpr int kTransactions = 378000;
constexpr std::size_t kPostedPerUpdate = 10000;
constexpr std::int32_t kBalanceSheet = 5;
constexpr std::int32_t kProfitAndLoss = 8;
constexpr std::int16_t kCurrentYear = 1;

// The statement at the end of a period of the current fiscal year: set up
// as the report list sets it up, then the periods chosen as the customise
// window takes them, with the dates they span (the balance sheet as of the
// period's last day, the profit and loss from the year's first day to it).
bool PrepareStatement(std::int32_t reportId, std::int16_t period) {
  if (!PrepareReportFromList(reportId)) return false;
  ReportRequest& r = CurrentReportRequest;
  const bool asOfOneDate = reportId == kBalanceSheet;
  r.fiscalYear = kCurrentYear;
  r.firstPeriod = asOfOneDate ? period : 1;
  r.lastPeriod = period;
  DatesFromPeriods();
  if (asOfOneDate) r.asOfDate = r.fromDate = r.toDate;
  return true;
}

// Plain SQLite reading every account record; its seconds, and its CPU
// seconds in cpuSeconds.
double PlainFloor(const std::string& company, double* cpuSeconds) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadCpuSeconds();
  sqlite3* db = nullptr;
  sqlite3_open_v2(company.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* accounts = nullptr;
  const std::string select = "SELECT body FROM rec WHERE type = " + std::to_string(kRecordTypeAccount);
  sqlite3_prepare_v2(db, select.c_str(), -1, &accounts, nullptr);
  std::size_t bytes = 0;
  while (sqlite3_step(accounts) == SQLITE_ROW) bytes += static_cast<std::size_t>(sqlite3_column_bytes(accounts, 0));
  sqlite3_finalize(accounts);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  benchmark::DoNotOptimize(bytes);
  *cpuSeconds = ThreadCpuSeconds() - cpuStart;
  return SecondsSince(start);
}

// The posted books, made once for every statement of the program's run.
bool PostBooksOnce(std::size_t* posted) {
  static CompanyFileForBench* file = nullptr;
  static std::size_t postedLines = 0;
  if (file == nullptr) {
    OpenProgramResources();
    file = new CompanyFileForBench;
    if (!books::Generate(kTransactions, file->Folder("books"))) return false;
    books::Books b = books::Read(file->Folder("books"));
    BeginUpdate();
    books::CreateAccounts(&b);
    EndUpdate();
    PostBooks(b, kPostedPerUpdate);
    for (const books::Transaction& t : b.transactions) postedLines += t.splits.size();
    RegisterDataFields();
    RegisterReportAccountLists();
  }
  *posted = postedLines;
  return true;
}

void StatementAtQuarterEnds(benchmark::State& state) {
  const auto reportId = static_cast<std::int32_t>(state.range(0));
  std::size_t posted = 0;
  if (!PostBooksOnce(&posted)) {
    state.SkipWithError("the books generator did not run");
    return;
  }
  double slowest = 0;
  double slowestCpu = 0;
  std::int64_t reads = 0;
  std::int64_t journalReads = 0;
  std::int64_t accountReads = 0;
  std::size_t shownLines = 0;
  for (auto _ : state) {
    for (std::int16_t period = 3; period <= 12; period += 3) {
      state.PauseTiming();
      if (!PrepareStatement(reportId, period)) {
        state.SkipWithError("the statement could not be set up");
        return;
      }
      const std::int64_t readsBefore = RecordReadCount();
      const std::int64_t journalBefore = RecordReadCountOf(kRecordTypeJournal);
      const std::int64_t accountsBefore = RecordReadCountOf(kRecordTypeAccount);
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadCpuSeconds();
      const std::vector<std::string> shown = RenderReportLines();
      const double cpu = ThreadCpuSeconds() - cpuStart;
      const double seconds = SecondsSince(start);
      state.PauseTiming();
      if (ProgramFailureFlag != 0 || shown.empty()) {
        state.SkipWithError("the statement did not run");
        return;
      }
      reads = std::max(reads, RecordReadCount() - readsBefore);
      journalReads = std::max(journalReads, RecordReadCountOf(kRecordTypeJournal) - journalBefore);
      accountReads = std::max(accountReads, RecordReadCountOf(kRecordTypeAccount) - accountsBefore);
      slowest = std::max(slowest, seconds);
      slowestCpu = std::max(slowestCpu, cpu);
      shownLines = shown.size();
      state.ResumeTiming();
    }
  }
  double floorCpu = 0;
  const double floor = PlainFloor(CompanyFileSpec.GetPathText(), &floorCpu);
  state.counters["slowest_s"] = slowest;
  state.counters["sqlite_floor_s"] = floor;
  state.counters["floor_cpu_s"] = floorCpu;
  state.counters["ratio"] = slowest / floor;
  state.counters["cpu_s"] = slowestCpu;
  state.counters["records_read"] = static_cast<double>(reads);
  state.counters["journal_lines_read"] = static_cast<double>(journalReads);
  state.counters["account_records_read"] = static_cast<double>(accountReads);
  state.counters["journal_lines"] = static_cast<double>(posted);
  state.counters["report_lines"] = static_cast<double>(shownLines);
}

BENCHMARK(StatementAtQuarterEnds)->Arg(kBalanceSheet)->Arg(kProfitAndLoss)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
