// The cash-basis profit and loss benchmark: the seeded books' transactions
// (378,000 of 2 to 4 lines, about 1,000,000 journal lines over 2023 to
// 2025) posted into a fresh company file whose fiscal year is 2025, then
// the cash-basis Profit & Loss Statement of the whole fiscal year run to the
// text lines the screen report shows. The statement takes each account's
// amounts from its period balances; what it must read line by line is the
// payment shares: the lines of journals 1 to 4 in the year's periods, found
// from the keys of the journal-kind index (journal, year, period, date),
// each read to learn whether it was posted by a sale or purchase or pays a
// document (four fifths of the year's lines here). Beside it a floor
// measured in the same run: plain SQLite, on the company file opened as the
// engine opens it, doing that same reading in one read transaction (for
// each of the four journals the keys of periods 1 to 12 joined to their
// lines) and summing the amounts by account. Goal: under 1 s.
//
// The transactions are spread evenly over journals 0 to 4 (transaction i
// in journal i % 5). They name no sale or purchase, so no line adds a
// payment share: the figure is the reading and the statement.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/company_file_state.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_posted_books.h"
#include "objects/posting.h"
#include "objects/bench/bench_records.h"
#include "objects/books.h"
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

constexpr int kTransactions = 378000;
constexpr std::size_t kPostedPerUpdate = 10000;
constexpr std::int32_t kCashProfitAndLoss = 11;
constexpr std::int16_t kCurrentYear = 1;
constexpr std::int32_t kJournals = 5;
constexpr std::int16_t kLastPeriod = 12;
constexpr std::int16_t kLastPaymentJournal = 4;

// Posts the books, transaction i in journal i % 5, `perUpdate` to an update.
void PostBooksInEveryJournal(const books::Books& b, std::size_t perUpdate) {
  for (std::size_t i = 0; i < b.transactions.size(); ++i) {
    if (i % perUpdate == 0) BeginUpdate();
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    books::MakeTransaction(b, b.transactions[i], &header, &lines);
    header->journalClass = static_cast<std::int32_t>(i % kJournals);
    PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    if ((i + 1) % perUpdate == 0 || i + 1 == b.transactions.size()) EndUpdate();
  }
}

// The statement over the whole current fiscal year, set up as the report
// list sets it up.
bool PrepareStatement() {
  if (!PrepareReportFromList(kCashProfitAndLoss)) return false;
  CurrentReportRequest.fiscalYear = kCurrentYear;
  CurrentReportRequest.firstPeriod = 1;
  CurrentReportRequest.lastPeriod = kLastPeriod;
  return true;
}

// The stored form of the journal-kind index's first three key parts: the
// journal, the fiscal year index with its sign bit flipped and the period,
// each big-endian, so that byte order is the keys' order.
std::string JournalPeriodKey(std::int16_t journal, std::int16_t year, std::int16_t period) {
  const auto j = static_cast<std::uint16_t>(journal);
  const auto y = static_cast<std::uint16_t>(static_cast<std::uint16_t>(year) ^ 0x8000u);
  const auto p = static_cast<std::uint16_t>(period);
  return {static_cast<char>(j >> 8), static_cast<char>(j & 0xFF), static_cast<char>(y >> 8),
          static_cast<char>(y & 0xFF), static_cast<char>(p >> 8),  static_cast<char>(p & 0xFF)};
}

// Plain SQLite finding the lines of periods 1 to 12 of the current year in
// journals 1 to 4 by the journal-kind index, reading them and summing their
// amounts by account; the lines are counted.
double PlainFloor(const std::string& company, int* walkedLines, double* cpuSeconds) {
  constexpr std::int16_t kJournalKindIndex = 4;
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadCpuSeconds();
  sqlite3* db = nullptr;
  sqlite3_open_v2(company.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA mmap_size=1073741824; BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* lines = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT r.body FROM idx i JOIN rec r ON r.type = i.type AND r.id = i.id"
                     " WHERE i.type = 7 AND i.ix = ?1 AND i.key >= ?2 AND i.key < ?3",
                     -1, &lines, nullptr);
  std::map<std::int32_t, double> sums;
  *walkedLines = 0;
  for (std::int16_t journal = 1; journal <= kLastPaymentJournal; ++journal) {
    const std::string from = JournalPeriodKey(journal, kCurrentYear, 1);
    const std::string to = JournalPeriodKey(journal, kCurrentYear, static_cast<std::int16_t>(kLastPeriod + 1));
    sqlite3_bind_int(lines, 1, kJournalKindIndex);
    sqlite3_bind_blob(lines, 2, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
    sqlite3_bind_blob(lines, 3, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
    while (sqlite3_step(lines) == SQLITE_ROW) {
      const int size = sqlite3_column_bytes(lines, 0);
      const auto* body = static_cast<const std::uint8_t*>(sqlite3_column_blob(lines, 0));
      if (body == nullptr || size < journal::kSize) continue;
      double amount = 0;
      std::memcpy(&amount, body + journal::kAmount, 8);
      sums[Int32InBody(body, size, journal::kAccount)] += amount;
      ++*walkedLines;
    }
    sqlite3_reset(lines);
  }
  sqlite3_finalize(lines);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  benchmark::DoNotOptimize(sums.size());
  *cpuSeconds = ThreadCpuSeconds() - cpuStart;
  return SecondsSince(start);
}

void BM_CashBasisProfitAndLossOfAMillionLines(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    OpenProgramResources();
    CompanyFileForBench file;
    if (!books::Generate(kTransactions, file.Folder("books"))) {
      state.SkipWithError("the books generator did not run");
      return;
    }
    books::Books b = books::Read(file.Folder("books"));
    BeginUpdate();
    books::CreateAccounts(&b);
    EndUpdate();
    PostBooksInEveryJournal(b, kPostedPerUpdate);
    std::size_t posted = 0;
    for (const books::Transaction& t : b.transactions) posted += t.splits.size();
    b = books::Books{};
    RegisterDataFields();
    RegisterReportAccountLists();
    if (!PrepareStatement()) {
      state.SkipWithError("the statement could not be set up");
      return;
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    const std::vector<std::string> shown = RenderReportLines();
    const double seconds = SecondsSince(start);
    const double cpu = ThreadCpuSeconds() - cpuStart;
    state.PauseTiming();
    if (ProgramFailureFlag != 0 || shown.empty()) {
      state.SkipWithError("the statement did not run");
      return;
    }
    int walkedLines = 0;
    double floorCpu = 0;
    const double floor = PlainFloor(CompanyFileSpec.GetPathText(), &walkedLines, &floorCpu);
    state.counters["seconds"] = seconds;
    state.counters["cpu_s"] = cpu;
    state.counters["sqlite_floor_s"] = floor;
    state.counters["floor_cpu_s"] = floorCpu;
    state.counters["ratio"] = seconds / floor;
    state.counters["journal_lines"] = static_cast<double>(posted);
    state.counters["walked_lines"] = walkedLines;
    state.counters["report_lines"] = static_cast<double>(shown.size());
    state.ResumeTiming();
  }
}

BENCHMARK(BM_CashBasisProfitAndLossOfAMillionLines)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
