// The general ledger benchmark: the seeded books' transactions (38,000 of 2
// to 4 lines, about 100,000 journal lines) posted into a fresh company
// file, then the General Ledger [Detail] from the first transaction's date
// to the last's run as the screen report shows it (every line of text the preview pages
// through) and printed to a PDF file. Beside them a floor measured in the
// same run: plain SQLite, on the company file opened as the engine opens
// it, reading in one read transaction every journal line and its account
// and putting the lines in the ledger's order (account, then date).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "core/failure.h"
#include "data/company_file_state.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_posted_books.h"
#include "objects/bench/bench_records.h"
#include "objects/books.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "reports/bench/bench_report_setup.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"

namespace {

constexpr int kTransactions = 38000;
constexpr std::size_t kPostedPerUpdate = 1000;
constexpr std::int32_t kGeneralLedger = 128;

// The ledger over the books' dates, set up as the report list sets it up.
bool PrepareLedger(DayNumber from, DayNumber to) {
  if (!PrepareReportFromList(kGeneralLedger)) return false;
  CurrentReportRequest.fromDate = from;
  CurrentReportRequest.toDate = to;
  CurrentReportRequest.includeZeroRows = 0;
  return true;
}

// Plain SQLite reading each journal line and its account, then the lines
// ordered as the ledger orders them; the lines read are counted.
double PlainFloor(const std::string& company, int* found, double* cpuSeconds) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadCpuSeconds();
  sqlite3* db = nullptr;
  sqlite3_open_v2(company.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA mmap_size=1073741824; BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* lines = nullptr;
  sqlite3_stmt* one = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = 7 ORDER BY id", -1, &lines, nullptr);
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = ? AND id = ?", -1, &one, nullptr);
  std::vector<std::tuple<std::int32_t, std::int32_t, double>> ordered;  // account, date, amount
  while (sqlite3_step(lines) == SQLITE_ROW) {
    const int size = sqlite3_column_bytes(lines, 0);
    const void* body = sqlite3_column_blob(lines, 0);
    const std::int32_t account = Int32InBody(body, size, journal::kAccount);
    double amount = 0;
    if (body != nullptr && journal::kAmount + 8 <= size) {
      std::memcpy(&amount, static_cast<const std::uint8_t*>(body) + journal::kAmount, 8);
    }
    sqlite3_bind_int(one, 1, kRecordTypeAccount);
    sqlite3_bind_int(one, 2, account);
    if (sqlite3_step(one) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_blob(one, 0));
    sqlite3_reset(one);
    ordered.emplace_back(account, Int32InBody(body, size, journal::kDate), amount);
  }
  sqlite3_finalize(lines);
  sqlite3_finalize(one);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  std::stable_sort(ordered.begin(), ordered.end());
  *found = static_cast<int>(ordered.size());
  *cpuSeconds = ThreadCpuSeconds() - cpuStart;
  return SecondsSince(start);
}

void BM_GeneralLedger100000Lines(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    OpenProgramResources();  // the catalogue, the formats and their texts
    CompanyFileForBench file;
    if (!books::Generate(kTransactions, file.Folder("books"))) {
      state.SkipWithError("the books generator did not run");
      return;
    }
    books::Books b = books::Read(file.Folder("books"));
    BeginUpdate();
    books::CreateAccounts(&b);
    EndUpdate();
    PostBooks(b, kPostedPerUpdate);
    std::size_t posted = 0;
    for (const books::Transaction& t : b.transactions) posted += t.splits.size();
    const DayNumber from = b.transactions.front().date;
    const DayNumber to = b.transactions.back().date;
    b = books::Books{};
    RegisterDataFields();
    RegisterReportAccountLists();
    if (!PrepareLedger(from, to)) {
      state.SkipWithError("the ledger could not be set up");
      return;
    }
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    double cpuStart = ThreadCpuSeconds();
    const std::vector<std::string> shown = RenderReportLines();
    const double screenSeconds = SecondsSince(start);
    const double screenCpu = ThreadCpuSeconds() - cpuStart;
    state.PauseTiming();
    const std::string pdf = file.Folder("ledger.pdf");
    if (!PrepareLedger(from, to)) {
      state.SkipWithError("the ledger could not be set up again");
      return;
    }
    start = std::chrono::steady_clock::now();
    cpuStart = ThreadCpuSeconds();
    const bool printed = PrintReportToPdf(pdf);
    const double pdfSeconds = SecondsSince(start);
    const double pdfCpu = ThreadCpuSeconds() - cpuStart;
    if (!printed || ProgramFailureFlag != 0 || shown.size() < posted) {
      state.SkipWithError(("the ledger did not show every line: " + std::to_string(shown.size()) + " lines for " +
                           std::to_string(posted) + " journal lines, printed " + std::to_string(printed))
                              .c_str());
      return;
    }
    int found = 0;
    double floorCpu = 0;
    const double floor = PlainFloor(CompanyFileSpec.GetPathText(), &found, &floorCpu);
    state.counters["screen_s"] = screenSeconds;
    state.counters["pdf_s"] = pdfSeconds;
    state.counters["screen_cpu_s"] = screenCpu;
    state.counters["pdf_cpu_s"] = pdfCpu;
    state.counters["sqlite_floor_s"] = floor;
    state.counters["floor_cpu_s"] = floorCpu;
    state.counters["screen_ratio"] = screenSeconds / floor;
    state.counters["pdf_ratio"] = pdfSeconds / floor;
    state.counters["journal_lines"] = static_cast<double>(posted);
    state.counters["report_lines"] = static_cast<double>(shown.size());
    state.counters["floor_lines_read"] = found;
    state.ResumeTiming();
  }
}

BENCHMARK(BM_GeneralLedger100000Lines)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
