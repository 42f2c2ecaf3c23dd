// What the benchmarks' plain SQLite floors share: the company file opened
// for reading with the page cache and memory map the engine gives its own
// connection, so that a floor reads as the engine reads, and a figure's
// floor counters (in milliseconds, and the figure's ratio to it).
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace plain {

inline sqlite3* OpenForReading(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
  return db;
}

inline void SetFloorMs(benchmark::State& state, double seconds, double floorSeconds) {
  state.counters["sqlite_floor_ms"] = floorSeconds * 1e3;
  state.counters["ratio"] = seconds / floorSeconds;
}

}  // namespace plain
