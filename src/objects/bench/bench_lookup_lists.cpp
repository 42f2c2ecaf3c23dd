// Benchmarks of the lookup lists over a real company file of 1,000 accounts,
// 100,000 cards and 1,000,000 journal lines: building the accounts list and
// the cards list from index keys, and one type-ahead lookup of a card by
// name. Each build is set against a plain SQLite scan of the same index
// keys, measured in the same run (the ratio counter), and each reports the
// records it read (zero: the keys suffice).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/alerts.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"

namespace {

// These sizes also fix the expected results: the list builds must count exactly kAccounts and
// kCards entries, and the lookup's typed prefixes are derived from kCards.
constexpr int kAccounts = 1000;
constexpr int kCards = 100000;
constexpr int kJournalLines = 1000000;
constexpr int kPerUpdate = 10000;
constexpr std::int16_t kAccountsList = 212;  // detail accounts by number
constexpr std::int16_t kCardsList = 21;      // every card by name
constexpr std::int16_t kAccountsByNumberIndex = 5;
constexpr std::int16_t kCardsByNameIndex = 2;
constexpr int kCardNameOffset = 68;
constexpr int kCardNameWidth = 54;

// Owns the temporary folder and the engine's open company file for the life of the program. The
// constructor creates and fills the file, and the destructor undoes this in reverse.
class LookupFile {
 public:
  LookupFile() {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/lookup_lists_bench_XXXXXX";
    dir_ = mkdtemp(pattern);
    path_ = dir_ + "/company.zrv";
    // Answers every alert with 1, so none waits for a user.
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    InitDataEngine(nullptr, 0, 0, 0);
    CompanyFileSpec.SetPath(path_.c_str());
    CompanyFile.openMode = kOpenModeShared;
    CreateCompanyDataFile();
    SetVersionBlockField(0);
    CloseCompanyFile();
    OpenCompanyFile();
    Fill(kRecordTypeAccount, kKindAccount, kAccounts, account::kSize, [](std::uint8_t* r, int i) {
      PutField<std::int16_t>(r, account::kDetail, 1);
      PutField<std::int16_t>(r, account::kClassification, static_cast<std::int16_t>(i % 9));
      PutField<std::int32_t>(r, account::kNumber, 1000 + i);
    });
    Fill(kRecordTypeCard, kKindCustomerCard, kCards, card::kSize, [](std::uint8_t* r, int i) {
      char name[32];
      // 7919 shares no factor with 100,000, so each number from 0 to 99,999 comes up once, in
      // scattered order: card 1 is "Card 007919" and card 13 is "Card 002947". Names are thus
      // unique and not stored in sorted order.
      std::snprintf(name, sizeof name, "Card %06d", (i * 7919) % kCards);
      PutFieldText(r, kCardNameOffset, name, kCardNameWidth);
    });
    Fill(kRecordTypeJournal, kKindJournalLine, kJournalLines, journal::kSize, [](std::uint8_t* r, int i) {
      PutField<double>(r, journal::kAmount, i % 1000);
    });
    InstallRecordListCases();
  }
  // The file is closed and the engine ended before the folder is deleted under them.
  ~LookupFile() {
    FreeAllRecordLists();
    CloseCompanyFile();
    ExitDataEngine();
    std::filesystem::remove_all(dir_);
  }
  const std::string& Path() const { return path_; }

 private:
  // Makes count records of one type, handing put each record's bytes and its number from 0. The
  // inner loop advances done, so the outer one only opens the next update.
  template <typename Put>
  static void Fill(std::int16_t type, std::int16_t kind, int count, std::int32_t size, Put put) {
    for (int done = 0; done < count;) {
      BeginUpdate();
      for (int i = 0; i < kPerUpdate && done < count; ++i, ++done) {
        std::int32_t id = 0;
        NewRecord(type, kind, &id);
        put(UseRecordAtLeast(type, id, size), done);
        ReleaseRecord(type, id);
      }
      EndUpdate();
    }
  }
  std::string dir_;
  std::string path_;
};

// The first call builds the file, and later calls share it.
LookupFile& File() {
  static LookupFile file;
  return file;
}

// Seconds for one plain SQLite scan of the ids of an index, in key order,
// best of five; the count of ids it read.
double PlainIndexScan(std::int16_t type, std::int16_t index, int* count) {
  sqlite3* db = nullptr;
  // A second, read-only connection, apart from the engine's own.
  sqlite3_open_v2(File().Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM idx WHERE type = ? AND ix = ? ORDER BY key", -1, &q, nullptr);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3_bind_int(q, 1, type);
    sqlite3_bind_int(q, 2, index);
    *count = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int(q, 0));
      ++*count;
    }
    sqlite3_reset(q);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds < best) best = seconds;
  }
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return best;
}

// Times freeing and rebuilding the list, and compares the mean with the best plain scan of the
// index.
void BuildList(benchmark::State& state, std::int16_t list, std::int16_t type, std::int16_t index, int expected) {
  // Called before the timed loop so that filling the file is never part of a measurement.
  File();
  int scanned = 0;
  const double floor = PlainIndexScan(type, index, &scanned);
  // Taken after the scan and before the builds; the counter is the total over all iterations, not
  // per build.
  const std::int64_t reads = RecordReadCount();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Without this the list of the iteration before would still be there when the build starts.
    FreeRecordList(list);
    BuildRecordList(list);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (RecordListCount(list) != expected) state.SkipWithError("list incomplete");
  state.counters["records_read"] = static_cast<double>(RecordReadCount() - reads);
  state.counters["sqlite_scan_ms"] = floor * 1000;
  // Mean seconds a build over the fastest scan: 10 builds in 0.5 s against a 25 ms scan give 2.
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / floor;
  state.counters["scanned"] = scanned;
}

void BM_BuildAccountsList(benchmark::State& state) {
  BuildList(state, kAccountsList, kRecordTypeAccount, kAccountsByNumberIndex, kAccounts);
}
BENCHMARK(BM_BuildAccountsList)->Unit(benchmark::kMillisecond);

void BM_BuildCardsListOf100000(benchmark::State& state) {
  BuildList(state, kCardsList, kRecordTypeCard, kCardsByNameIndex, kCards);
}
BENCHMARK(BM_BuildCardsListOf100000)->Unit(benchmark::kMillisecond);

void BM_CardLookupAmong100000(benchmark::State& state) {
  File();
  const std::int64_t reads = RecordReadCount();
  int i = 0;
  for (auto _ : state) {
    char typed[16];
    // Five typed digits are a prefix of six-digit names, so each text fits ten cards: i = 1 types
    // "card 00037", which begins Card 000370 to 000379 but for case. All 10,000 prefixes are used
    // before one repeats.
    std::snprintf(typed, sizeof typed, "card %05d", (i++ * 37) % (kCards / 10));
    std::int32_t id = 0;
    // Starts at a value the check below rejects, so a lookup that leaves it unset fails the run.
    std::int32_t count = -1;
    bool exact = false;
    LookupRecordByText(false, typed, kCardsList, &id, &count, &exact);
    benchmark::DoNotOptimize(id);
    if (count != 2) state.SkipWithError("a lookup found fewer than two cards");
  }
  state.counters["records_read"] = static_cast<double>(RecordReadCount() - reads);
}
BENCHMARK(BM_CardLookupAmong100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
