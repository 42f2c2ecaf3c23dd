// The export benchmark: the seeded books' transactions (38,000 of 2 to 4
// lines, about 100,000 journal lines) posted into a fresh company file, then
// exported as general journal entries (kind 5) with every field into a comma
// file, the names line first. Reported beside a floor measured in the same
// run: plain SQLite, on the company file opened as the engine opens it,
// reading in one read transaction the records the export reads (each
// journal line by id, then its account, job and text records) and stdio
// writing the same bytes in the export's 1,024-byte blocks.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/file_access.h"
#include "data/company_file_state.h"
#include "data/updates.h"
#include "interchange/export_run.h"
#include "interchange/bench/bench_books.h"
#include "interchange/export_writer.h"
#include "interchange/record_importers.h"
#include "objects/bench/bench_posted_books.h"
#include "objects/bench/bench_records.h"
#include "objects/posting.h"

namespace {

constexpr int kTransactions = 38000;
constexpr std::size_t kPostedPerUpdate = 1000;
constexpr std::int32_t kJournalKind = 5;
constexpr std::int32_t kAllJournals = 7;
constexpr std::size_t kBlockSize = 1024;

// Exports every field of kind 5 into the file through the export run, as
// the matching window leaves it with every field chosen.
bool ExportJournal(const std::string& path) {
  const ImportFieldList list(kJournalKind);
  ImportSettings = ImportRunSettings{};
  ImportSettings.importKind = kJournalKind;
  ImportSettings.journalOption = kAllJournals;
  ImportSettings.delimiterType = kImportComma;
  ImportSettings.quiet = true;
  ImportSettings.unattended = true;
  ImportFieldOrder.clear();
  for (std::int32_t p = 1; p <= list.Count(); ++p) ImportFieldOrder.push_back(static_cast<std::int16_t>(p));
  if (CreateEmptyFile(path.c_str()) != 0) return false;
  FileHandle file = InvalidFileHandle();
  if (FSOpen(path.c_str(), &file) != 0) return false;
  ImportReader.file = file;
  ImportReader.filePath = path.c_str();
  ImportReader.delimiterType = kImportComma;
  BeginExportOutput();
  ImportSettings.direction = 2;
  RunImport();
  return ProgramFailureFlag == 0;
}

// Reads one record by type and id; false when it is not there.
bool ReadRecord(sqlite3_stmt* q, int type, std::int32_t id) {
  if (id == 0) return false;
  sqlite3_bind_int(q, 1, type);
  sqlite3_bind_int(q, 2, id);
  const bool found = sqlite3_step(q) == SQLITE_ROW;
  if (found) benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
  sqlite3_reset(q);
  return found;
}

// Plain SQLite reading what the export reads and stdio writing the bytes it
// wrote; the records found are counted.
double PlainFloor(const std::string& company, const std::string& bytes, const std::string& out, int* found) {
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  sqlite3_open_v2(company.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  // One read transaction for the whole run, as a plain program would read:
  // a statement outside one takes the log's read lock for itself, which
  // costs as much as the read when no other connection of this process
  // holds that lock.
  sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA mmap_size=1073741824; BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* lines = nullptr;
  sqlite3_stmt* one = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM rec WHERE type = 7 ORDER BY id", -1, &lines, nullptr);
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = ? AND id = ?", -1, &one, nullptr);
  std::vector<std::int32_t> ids;
  while (sqlite3_step(lines) == SQLITE_ROW) ids.push_back(sqlite3_column_int(lines, 0));
  sqlite3_finalize(lines);
  *found = 0;
  for (const std::int32_t id : ids) {
    sqlite3_bind_int(one, 1, kRecordTypeJournal);
    sqlite3_bind_int(one, 2, id);
    if (sqlite3_step(one) != SQLITE_ROW) {
      sqlite3_reset(one);
      continue;
    }
    const int size = sqlite3_column_bytes(one, 0);
    const std::vector<std::uint8_t> body(static_cast<const std::uint8_t*>(sqlite3_column_blob(one, 0)),
                                         static_cast<const std::uint8_t*>(sqlite3_column_blob(one, 0)) + size);
    sqlite3_reset(one);
    ++*found;
    *found += ReadRecord(one, kRecordTypeAccount, Int32InBody(body.data(), size, journal::kAccount)) ? 1 : 0;
    *found += ReadRecord(one, kRecordTypeJob, Int32InBody(body.data(), size, journal::kJob)) ? 1 : 0;
    *found += ReadRecord(one, kRecordTypeText3, Int32InBody(body.data(), size, journal::kHeaderText)) ? 1 : 0;
    *found += ReadRecord(one, kRecordTypeText3, Int32InBody(body.data(), size, journal::kLineText)) ? 1 : 0;
  }
  sqlite3_finalize(one);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  std::FILE* file = std::fopen(out.c_str(), "wb");
  for (std::size_t at = 0; at < bytes.size(); at += kBlockSize) {
    std::fwrite(bytes.data() + at, 1, std::min(kBlockSize, bytes.size() - at), file);
  }
  std::fclose(file);
  return SecondsSince(start);
}

void BM_Export100000JournalLines(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CompanyFileForBench file;
    books::Books b;
    if (!SeedBooksChart(file, kTransactions, &b)) {
      state.SkipWithError("the books generator did not run");
      return;
    }
    PostBooks(b, kPostedPerUpdate);
    std::size_t lines = 0;
    for (const books::Transaction& t : b.transactions) lines += t.splits.size();
    b = books::Books{};
    RegisterRecordImporters();
    SetExportRun(RunExportFile);
    const std::string exportPath = file.Folder("journal.txt");
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool exported = ExportJournal(exportPath);
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    std::stringstream bytes;
    bytes << std::ifstream(exportPath, std::ios::binary).rdbuf();
    const std::string written = bytes.str();
    if (!exported || ExportCounts.written != static_cast<std::int32_t>(lines)) {
      state.SkipWithError(("not every line was exported: " + std::string(ExportSummaryReport().c_str())).c_str());
      return;
    }
    int found = 0;
    const double floor = PlainFloor(CompanyFileSpec.GetPathText(), written, file.Folder("plain.txt"), &found);
    state.counters["seconds"] = seconds;
    state.counters["sqlite_floor_s"] = floor;
    state.counters["ratio"] = seconds / floor;
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["floor_records_read"] = found;
    state.counters["file_MB"] = static_cast<double>(written.size()) / 1e6;
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Export100000JournalLines)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
