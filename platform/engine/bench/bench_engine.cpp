// Benchmarks of the company-file engine on real files in a temporary
// folder. The small committed update is timed on its own; the costs that
// grow with the file (creating records, walking a key, using records by
// id) are measured on files of 10k, 100k and 1M journal-line records (200
// bytes, 20 index rows each) made here, each beside the same work done with
// plain SQLite statements in the same run: the counters give microseconds
// per item for both and their ratio, wall time. Creating is one update of
// 10,000 more lines, through the engine on the file and with plain
// statements on a copy of it, also in CPU time (a loaded machine stretches
// its wall time with waits for the disk); walks and uses are medians of three.
// With ZORV_SERVER_COMPANIES naming a database server the files are server
// companies (./x bench runs the 10k sizes so), and the plain SQLite figures
// are left out: the same run's SQLite figures are the other program's rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

constexpr std::int16_t kType = 4;
constexpr std::int32_t kLineSize = 200;
constexpr int kIndexes = 20;  // the id index and 19 defined ones
constexpr int kUpdateSize = 10000;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// This process's CPU time, user and system: on a loaded machine it moves
// far less than wall time.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Index ix (2 to 20) orders by one 4-byte field (offsets 16 to 88), the
// text indexes by a 8-byte text at 100 + 8 × k, then the id.
std::vector<DMIndexDef> LineIndexes() {
  std::vector<DMIndexDef> defs;
  for (std::int16_t ix = 2; ix <= kIndexes; ++ix) {
    auto text = static_cast<std::uint16_t>(100 + 8 * (ix / 5)), field = static_cast<std::uint16_t>(16 + 4 * (ix - 2));
    if (ix % 5 == 0) {
      defs.push_back({kType, ix, {{kDMSegText, 8, text}, {kDMSegId, 4, 8}}});
    } else {
      defs.push_back({kType, ix, {{kDMSegUnsigned, 4, field}, {kDMSegId, 4, 8}}});
    }
  }
  return defs;
}

class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/engine_bench_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

DMHandle CreateAndOpen(const std::string& path, const std::vector<DMIndexDef>& indexes, std::uint8_t size) {
  DMInitBlock init{};
  std::memcpy(init.fileType, "DATA", 4);
  DMHandle db = DMInitialize(nullptr, &init);
  std::vector<std::uint8_t> defs = DMEncodeIndexDefs(indexes);
  std::vector<std::uint8_t> collation(512), sizes(4 * kDMRecordTypes);
  for (int t = 0; t < kDMRecordTypes; ++t) sizes[4 * t] = size;
  DMCreateBlock block{path.c_str(), collation.data(), defs.data(), static_cast<std::int32_t>(defs.size()), 1,
                      sizes.data(), static_cast<std::int32_t>(sizes.size()), "", ""};
  DMCreateZORVDat(db, &block, kDMOpenShared);
  DMCloseDataFile(db, 0);
  DMOpenDataFile(db, path.c_str(), "bench", 0, 1, kDMOpenShared);
  DMOpenFile(db, kType);
  return db;
}

// The fields of journal line n as a ledger has them: an account of 200, a
// date and a transaction number that grow, a class, a customer, an item, a
// cleared mark, an amount and so on, each with the number of values it
// takes (0: it grows with the line; 1: any value), and memo words of 100.
constexpr std::uint32_t kFieldValues[kIndexes - 1] = {200, 0, 0,    50,   1000, 20, 5,  100, 3000, 2,
                                                      365, 12, 1u, 10000, 7,   40, 500, 30, 1u};

void FillLine(std::uint8_t* r, std::uint32_t n, std::mt19937& random) {
  for (int f = 0; f < kIndexes - 1; ++f) {
    std::uint32_t values = kFieldValues[f];
    std::uint32_t v = values == 0 ? n / (f == 1 ? 300 : 3) : values == 1 ? random() : random() % values;
    std::memcpy(r + 16 + 4 * f, &v, 4);
  }
  for (int k = 1; k <= 4; ++k) {
    std::uint32_t word = random() % 100;
    for (int c = 0; c < 8; ++c) r[100 + 8 * k + c] = static_cast<std::uint8_t>('A' + (word * (c + 3)) % 26);
  }
}

// A file of journal lines, made once per size and kept for the run.
struct LineFile {
  Folder folder;
  std::string path;
  DMHandle db = 0;
  int records = 0;
};

void AddLines(DMHandle db, int count, std::uint32_t first, std::mt19937& random) {
  for (int done = 0; done < count;) {
    DMLockFile(db);
    DMBeginTransaction(db);
    for (int i = 0; i < kUpdateSize && done < count; ++i, ++done) {
      std::int32_t id = 0;
      DMNewRecord(db, kType, 7, &id);
      std::uint8_t* r = DMUseRecord(db, kType, id, nullptr);
      FillLine(r, first + static_cast<std::uint32_t>(done), random);
      DMReleaseRecord(db, kType, id);
    }
    DMCommitTransaction(db);
    DMUnlockFile(db);
  }
}

LineFile& Lines(int records) {
  static std::map<int, std::unique_ptr<LineFile>> files;
  auto& file = files[records];
  if (file) return *file;
  file = std::make_unique<LineFile>();
  file->path = file->folder.path() + "/lines.dat";
  file->records = records;
  file->db = CreateAndOpen(file->path, LineIndexes(), kLineSize);
  std::mt19937 random(records);
  AddLines(file->db, records, 0, random);
  return *file;
}

// Plain SQLite with the page cache and memory map the engine uses.
constexpr const char* kPlainSettings = "PRAGMA synchronous=FULL; PRAGMA cache_size=-65536; PRAGMA mmap_size=1073741824;";

sqlite3* OpenPlain(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, kPlainSettings, nullptr, nullptr, nullptr);
  return db;
}

bool OnServer() {
  const char* server = std::getenv("ZORV_SERVER_COMPANIES");
  return server != nullptr && *server != '\0';
}

void Report(benchmark::State& state, double engine, double plain) {
  state.counters["engine_us"] = engine * 1e6;
  if (OnServer()) return;
  state.counters["sqlite_us"] = plain * 1e6;
  state.counters["ratio"] = engine / plain;
}

// The offset of the field index ix orders by (see LineIndexes).
int KeyField(int ix) { return ix == 1 ? 8 : ix % 5 == 0 ? 100 + 8 * (ix / 5) : 16 + 4 * (ix - 2); }

// Plain SQLite adding the same lines to a copy of the file: each record's
// row and its 20 index rows (the same fields, untransformed), prepared
// statements, one transaction. *cpu gets the CPU seconds per line.
double PlainInsertSeconds(const LineFile& file, int count, double* cpu) {
  std::string path = file.folder.path() + "/plain.dat";
  std::filesystem::copy_file(file.path, path, std::filesystem::copy_options::overwrite_existing);
  sqlite3* db = OpenPlain(path);
  sqlite3_stmt *rec = nullptr, *idx = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO rec VALUES(4, ?, 7, 0, 1, ?)", -1, &rec, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO idx VALUES(4, ?, ?, ?)", -1, &idx, nullptr);
  std::mt19937 random(count);
  std::uint8_t body[kLineSize] = {};
  auto start = std::chrono::steady_clock::now();
  double cpuStart = CpuSeconds();
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (int id = file.records + 1; id <= file.records + count; ++id) {
    FillLine(body, static_cast<std::uint32_t>(id), random);
    std::memcpy(body + 8, &id, 4);
    sqlite3_bind_int(rec, 1, id);
    sqlite3_bind_blob(rec, 2, body, kLineSize, SQLITE_STATIC);
    sqlite3_step(rec);
    sqlite3_reset(rec);
    for (int ix = 1; ix <= kIndexes; ++ix) {
      std::uint8_t key[12];
      int width = ix % 5 == 0 ? 8 : 4;
      std::memcpy(key, body + KeyField(ix), width);
      std::memcpy(key + width, &id, 4);
      sqlite3_bind_int(idx, 1, ix);
      sqlite3_bind_blob(idx, 2, key, width + 4, SQLITE_TRANSIENT);
      sqlite3_bind_int(idx, 3, id);
      sqlite3_step(idx);
      sqlite3_reset(idx);
    }
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  double seconds = Seconds(start) / count;
  *cpu = (CpuSeconds() - cpuStart) / count;
  sqlite3_finalize(rec);
  sqlite3_finalize(idx);
  sqlite3_close_v2(db);
  std::filesystem::remove(path);
  return seconds;
}

void CreateLines(benchmark::State& state) {
  int records = static_cast<int>(state.range(0));
  LineFile& file = Lines(records);
  for (auto _ : state) {
    double plainCpu = 0;
    double plain = OnServer() ? 0 : PlainInsertSeconds(file, kUpdateSize, &plainCpu);
    std::mt19937 random(kUpdateSize);
    auto start = std::chrono::steady_clock::now();
    double cpuStart = CpuSeconds();
    AddLines(file.db, kUpdateSize, static_cast<std::uint32_t>(file.records), random);
    state.counters["engine_cpu_us"] = (CpuSeconds() - cpuStart) / kUpdateSize * 1e6;
    state.counters["sqlite_cpu_us"] = plainCpu * 1e6;
    Report(state, Seconds(start) / kUpdateSize, plain);
    file.records += kUpdateSize;
  }
}
BENCHMARK(CreateLines)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Walking index 3 (dates) from the first key to the last.
double EngineWalkSeconds(DMHandle db, int records) {
  std::uint8_t key[kDMKeyBufferSize];
  std::int32_t pos = 0;
  auto start = std::chrono::steady_clock::now();
  int n = 0;
  for (int ok = DMFirstKey(db, kType, 3, 0, key, sizeof key, &pos); ok;
       ok = DMNextKey(db, kType, 3, 0, key, sizeof key, &pos)) {
    ++n;
  }
  benchmark::DoNotOptimize(n);
  return Seconds(start) / records;
}

double PlainWalkSeconds(sqlite3* db, int records) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT key, id FROM idx WHERE type=4 AND ix=3 ORDER BY key", -1, &s, nullptr);
  std::uint8_t key[kDMKeyBufferSize];
  auto start = std::chrono::steady_clock::now();
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::memcpy(key, sqlite3_column_blob(s, 0), static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    benchmark::DoNotOptimize(sqlite3_column_int(s, 1));
  }
  double seconds = Seconds(start) / records;
  sqlite3_finalize(s);
  return seconds;
}

void KeyWalk(benchmark::State& state) {
  LineFile& file = Lines(static_cast<int>(state.range(0)));
  int records = file.records;
  sqlite3* plain = OnServer() ? nullptr : OpenPlain(file.path);
  int runs = records > 100000 ? 3 : 9;  // short walks are run more often: a pause of the machine weighs more
  for (auto _ : state) {
    std::vector<double> engine, sqlite;
    for (int run = 0; run < runs; ++run) {
      engine.push_back(EngineWalkSeconds(file.db, records));
      sqlite.push_back(OnServer() ? 0 : PlainWalkSeconds(plain, records));
    }
    Report(state, Median(engine), Median(sqlite));
    // The file's first walk: on a server it also pays for the plans of a
    // new connection's statements.
    state.counters["first_walk_us"] = engine.front() * 1e6;
  }
  sqlite3_close_v2(plain);
}
BENCHMARK(KeyWalk)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Using and releasing records at random ids, after one pass that warms the
// caches, against reading the same bodies with a plain statement.
constexpr int kRandomUses = 100000;

double EngineUseSeconds(DMHandle db, const std::vector<std::int32_t>& ids) {
  auto start = std::chrono::steady_clock::now();
  for (std::int32_t id : ids) {
    benchmark::DoNotOptimize(DMUseRecord(db, kType, id, nullptr));
    DMReleaseRecord(db, kType, id);
  }
  return Seconds(start) / static_cast<double>(ids.size());
}

double PlainUseSeconds(sqlite3* db, const std::vector<std::int32_t>& ids) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type=4 AND id=?", -1, &s, nullptr);
  std::uint8_t body[kLineSize];
  auto start = std::chrono::steady_clock::now();
  for (std::int32_t id : ids) {
    sqlite3_bind_int(s, 1, id);
    if (sqlite3_step(s) == SQLITE_ROW) std::memcpy(body, sqlite3_column_blob(s, 0), kLineSize);
    sqlite3_reset(s);
  }
  benchmark::DoNotOptimize(body);
  double seconds = Seconds(start) / static_cast<double>(ids.size());
  sqlite3_finalize(s);
  return seconds;
}

void RandomUse(benchmark::State& state) {
  LineFile& file = Lines(static_cast<int>(state.range(0)));
  int records = file.records;
  sqlite3* plain = OnServer() ? nullptr : OpenPlain(file.path);
  std::mt19937 random(7);
  std::vector<std::int32_t> ids(kRandomUses);
  for (auto& id : ids) id = static_cast<std::int32_t>(1 + random() % static_cast<unsigned>(records));
  for (auto _ : state) {
    EngineUseSeconds(file.db, ids);  // warm
    if (!OnServer()) PlainUseSeconds(plain, ids);
    std::vector<double> engine, sqlite;
    for (int run = 0; run < 3; ++run) {
      engine.push_back(EngineUseSeconds(file.db, ids));
      sqlite.push_back(OnServer() ? 0 : PlainUseSeconds(plain, ids));
    }
    Report(state, Median(engine), Median(sqlite));
  }
  sqlite3_close_v2(plain);
}
BENCHMARK(RandomUse)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// One small update committed: lock, begin, change a field, commit, unlock.
void CommitSmallUpdate(benchmark::State& state) {
  Folder folder;
  DMHandle db = CreateAndOpen(folder.path() + "/small.dat", {{kType, 2, {{kDMSegUnsigned, 4, 20}, {kDMSegId, 4, 8}}}},
                              64);
  std::mt19937 random(1);
  DMLockFile(db);
  DMBeginTransaction(db);
  for (int i = 0; i < 10; ++i) {
    std::int32_t id = 0;
    DMNewRecord(db, kType, 1, &id);
  }
  DMCommitTransaction(db);
  DMUnlockFile(db);
  std::uint32_t n = 0;
  for (auto _ : state) {
    DMLockFile(db);
    DMBeginTransaction(db);
    std::uint8_t* r = DMUseRecord(db, kType, 5, nullptr);
    std::memcpy(r + 20, &++n, 4);
    DMReleaseRecord(db, kType, 5);
    DMCommitTransaction(db);
    DMUnlockFile(db);
  }
  DMExit(db);
}
BENCHMARK(CommitSmallUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
