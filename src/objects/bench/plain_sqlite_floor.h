// What the benchmarks' plain SQLite floors share: the company file opened
// for reading with the page cache and memory map the engine gives its own
// connection, so that a floor reads as the engine reads; the best of some
// runs of a read; and a figure's floor counters (in milliseconds, and the
// figure's ratio to it).
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace plain {

inline sqlite3* OpenForReading(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
  return db;
}

// The seconds of the best of `runs` runs of the bound statement, stepped
// through its rows (their first column read) and reset; rows counts them.
inline double BestReadSeconds(sqlite3_stmt* q, int runs, int* rows) {
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    *rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
      ++*rows;
    }
    sqlite3_reset(q);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

inline void SetFloorMs(benchmark::State& state, double seconds, double floorSeconds) {
  state.counters["sqlite_floor_ms"] = floorSeconds * 1e3;
  state.counters["ratio"] = seconds / floorSeconds;
}

}  // namespace plain
