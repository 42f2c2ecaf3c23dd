// Posting benchmarks on the seeded books: a fresh company file opened
// shared by a registered user, the chart built as account records, then
// every transaction posted as a user recording them one by one would (each
// in its own update, committed with synchronous=FULL), or in updates of
// 1,000 transactions. After each run every account's balance is checked
// against the books' expected balances; a mismatch fails the run. Reported:
// the time, the company file's size and the program's peak memory while
// posting (the books' text, read before, is given back and not counted).
// With ZORV_SERVER_COMPANIES naming a database server the company is a
// server company and the plain SQLite floor is left out: the same run's
// SQLite row is the other program's.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/books.h"
#include "objects/posting.h"
#include "bench_posting_floor.h"
#include "plain_sqlite_posting.h"
#include "temp_folder.h"

namespace {

// Returns the freed heap to the system and restarts the peak resident size.
void RestartPeakMemory() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The process's user and system CPU seconds so far.
void CpuSeconds(double* user, double* system) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  *user = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
  *system = static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
}

// The peak resident size since the last restart, in MB.
double PeakMemoryMB() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
  }
  return 0;
}

// Each update's records and index rows as the posting stored them, and the
// accounts its lines name; with headers, those whose balance a transaction
// moves among its lines' accounts and the header accounts above them (a
// header whose lines net to nothing keeps its balance, and the posting
// leaves it as stored).
std::vector<plain::Update> UpdatesOf(const books::Books& b, int perUpdate, const std::string& path,
                                     const std::map<int, std::int32_t>& before, bool headers) {
  const auto per = static_cast<std::size_t>(perUpdate);
  std::vector<plain::Update> updates = plain::ReadUpdates(path, before, (b.transactions.size() + per - 1) / per);
  for (std::size_t i = 0; i < b.transactions.size(); ++i) {
    std::map<std::string, std::int64_t> moved;
    for (const books::Split& s : b.transactions[i].splits) {
      if (!headers) {
        updates[i / per].accounts.insert(b.ids.at(s.account));
        continue;
      }
      for (std::string name = s.account; !name.empty(); name = books::ParentName(name)) moved[name] += s.cents;
    }
    for (const auto& [name, cents] : moved) {
      if (cents != 0) updates[i / per].accounts.insert(b.ids.at(name));
    }
  }
  return updates;
}

// Plain SQLite writing the posting's new records, the accounts its lines
// name and its index rows (see plain_sqlite_posting.h).
double PlainSqliteSeconds(const books::Books& b, int perUpdate, const std::string& path,
                          const std::map<int, std::int32_t>& before, const std::string& plainPath) {
  std::vector<plain::Update> updates = UpdatesOf(b, perUpdate, path, before, false);
  return plain::WriteSeconds(path, plainPath, kRecordTypeAccount, &updates, perUpdate == 1);
}

// The company file before the posting, for the floor that stores all the
// posting stores: its records' versions, its last event and a copy.
struct StartOfPosting {
  std::map<int, std::int32_t> lastIds;
  plain::Versions versions;
  std::int64_t lastEvent = 0;
  std::string copy;
};

StartOfPosting TakeStart(const std::string& path, const std::string& copy) {
  plain::CopyCompanyFile(path, copy);
  return {plain::LastIds(path), plain::ReadVersions(path), posting_floor::LastEvent(path), copy};
}

// Plain SQLite storing everything the posting stored (see
// bench_posting_floor.h); sets how many records the posting and the floor
// rewrote an update, and the floor's CPU.
double SameWorkSeconds(benchmark::State& state, const books::Books& b, int perUpdate, const std::string& path,
                       const StartOfPosting& start, const std::string& plainPath) {
  std::vector<plain::Update> updates = UpdatesOf(b, perUpdate, path, start.lastIds, true);
  const posting_floor::Written w = posting_floor::ReadWritten(path, start.versions, start.lastEvent);
  const posting_floor::Timing t = posting_floor::WriteTiming(start.copy, plainPath, kRecordTypeAccount, &updates, w);
  std::int64_t rewrites = 0, floorRewrites = 0;
  for (const posting_floor::Rewrite& r : w.rewrites) {
    rewrites += r.times;
    if (r.record.type != kRecordTypeAccount) floorRewrites += r.times;
  }
  for (const plain::Update& u : updates) floorRewrites += static_cast<std::int64_t>(u.accounts.size());
  state.counters["rewrites_per_update"] = static_cast<double>(rewrites) / static_cast<double>(updates.size());
  state.counters["floor_rewrites_per_update"] = static_cast<double>(floorRewrites) / static_cast<double>(updates.size());
  state.counters["same_work_floor_cpu_s"] = t.cpuSeconds;
  return t.seconds;
}

void PostBooks(benchmark::State& state, int transactions, int perUpdate) {
  for (auto _ : state) {
    state.PauseTiming();
    CompanyFileForBench file;
    books::Books b;
    if (!books::Generate(transactions, file.Folder("books"))) {
      state.SkipWithError("the books generator did not run");
      return;
    }
    b = books::Read(file.Folder("books"));
    BeginUpdate();
    books::CreateAccounts(&b);
    EndUpdate();
    const std::string path = file.Folder("company.zrv");
    const char* server = std::getenv("ZORV_SERVER_COMPANIES");
    const bool onServer = server != nullptr && *server != '\0';
    const StartOfPosting before = onServer ? StartOfPosting() : TakeStart(path, file.Folder("start.db"));
    RestartPeakMemory();
    state.ResumeTiming();
    double user0 = 0, system0 = 0;
    CpuSeconds(&user0, &system0);
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < b.transactions.size(); ++i) {
      if (i % static_cast<std::size_t>(perUpdate) == 0) BeginUpdate();
      TransactionHeader* header = nullptr;
      TransactionLine* lines = nullptr;
      books::MakeTransaction(b, b.transactions[i], &header, &lines);
      PostTransactionLines(header, &lines, TransactionCurrency{});
      FreeTransaction(&header, &lines);
      if ((i + 1) % static_cast<std::size_t>(perUpdate) == 0 || i + 1 == b.transactions.size()) EndUpdate();
      ProcessMultiUserEvents();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double user = 0, system = 0;
    CpuSeconds(&user, &system);
    state.PauseTiming();
    for (const auto& [name, cents] : b.expected) {
      if (books::Cents(books::AccountBalance(b.ids.at(name))) != cents) {
        state.SkipWithError(("balance differs: " + name).c_str());
        return;
      }
    }
    state.counters["peak_MB"] = PeakMemoryMB();
    if (!onServer) {
      double floor = PlainSqliteSeconds(b, perUpdate, path, before.lastIds, file.Folder("plain.db"));
      double sameWork = SameWorkSeconds(state, b, perUpdate, path, before, file.Folder("same_work.db"));
      state.counters["sqlite_floor_s"] = floor;
      state.counters["same_work_floor_s"] = sameWork;
      state.counters["synced_commit_ms"] = plain::SyncedCommitMs(file.Folder("commit.db"), 1000);
      state.counters["ratio"] = seconds / floor;
      state.counters["same_work_ratio"] = seconds / sameWork;
      state.counters["file_MB"] = static_cast<double>(file.FileSize()) / 1e6;
    }
    state.counters["seconds"] = seconds;
    state.counters["user_s"] = user - user0;
    state.counters["system_s"] = system - system0;
    state.counters["balances_checked"] = static_cast<double>(b.expected.size());
    state.ResumeTiming();
  }
}

void BM_Post10000EachInItsOwnUpdate(benchmark::State& state) { PostBooks(state, 10000, 1); }
void BM_Post100000EachInItsOwnUpdate(benchmark::State& state) { PostBooks(state, 100000, 1); }
void BM_Post100000InUpdatesOf1000(benchmark::State& state) { PostBooks(state, 100000, 1000); }

BENCHMARK(BM_Post10000EachInItsOwnUpdate)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Post100000EachInItsOwnUpdate)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Post100000InUpdatesOf1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
