// A floor for a benchmarked update: plain SQLite writing the records that
// update wrote. Before the update the versions of the file's records are
// taken; after it, the records it added or changed are read back with their
// index rows, and a copy of the file opened with the engine's settings
// stores those same bodies and index rows in one transaction committed with
// synchronous=FULL. Rows the update removed, events and the program's own
// work are left out, so the floor is below what any program writing the
// same records needs.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "objects/bench/plain_sqlite_posting.h"

namespace plain {

using RecordKey = std::pair<int, std::int32_t>;
using Versions = std::map<RecordKey, std::int64_t>;

struct WrittenRecord {
  int type = 0;
  std::int32_t id = 0;
  int kind = 0;
  std::int64_t flags = 0;
  std::int64_t ver = 0;
  Bytes body;
};

struct WrittenRows {
  std::vector<WrittenRecord> records;
  std::vector<IndexRow> rows;
};

// Every record's version in the company file.
inline Versions ReadVersions(const std::string& path) {
  Versions versions;
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, id, ver FROM rec", -1, &q, nullptr);
  while (sqlite3_step(q) == SQLITE_ROW) {
    versions[{sqlite3_column_int(q, 0), sqlite3_column_int(q, 1)}] = sqlite3_column_int64(q, 2);
  }
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return versions;
}

// The records added or changed since `before`, with their index rows.
inline WrittenRows ReadWritten(const std::string& path, const Versions& before) {
  WrittenRows out;
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, id, kind, flags, ver, body FROM rec", -1, &q, nullptr);
  std::map<RecordKey, bool> written;
  while (sqlite3_step(q) == SQLITE_ROW) {
    const RecordKey key{sqlite3_column_int(q, 0), sqlite3_column_int(q, 1)};
    const auto was = before.find(key);
    if (was != before.end() && was->second == sqlite3_column_int64(q, 4)) continue;
    out.records.push_back({key.first, key.second, sqlite3_column_int(q, 2), sqlite3_column_int64(q, 3),
                           sqlite3_column_int64(q, 4), Column(q, 5)});
    written[key] = true;
  }
  sqlite3_finalize(q);
  // A small update's index rows may still wait in the index log.
  for (const char* table : {"idx", "idxlog"}) {
    const std::string select = std::string("SELECT type, ix, key, id FROM ") + table;
    if (sqlite3_prepare_v2(db, select.c_str(), -1, &q, nullptr) != SQLITE_OK) continue;
    while (sqlite3_step(q) == SQLITE_ROW) {
      if (written.count({sqlite3_column_int(q, 0), sqlite3_column_int(q, 3)}) == 0) continue;
      out.rows.push_back({sqlite3_column_int(q, 0), sqlite3_column_int(q, 1), Column(q, 2), sqlite3_column_int(q, 3)});
    }
    sqlite3_finalize(q);
  }
  sqlite3_close_v2(db);
  return out;
}

// A compact copy of the company file at `copyPath`.
inline void CopyCompanyFile(const std::string& path, const std::string& copyPath) {
  std::filesystem::remove(copyPath);
  sqlite3* source = nullptr;
  sqlite3_open_v2(path.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
  const std::string copy = "VACUUM INTO '" + copyPath + "'";
  sqlite3_exec(source, copy.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close_v2(source);
}

// Seconds for plain SQLite storing the written records and index rows in
// one synced transaction, on a copy of the company file at `copyPath`
// (removed after).
inline double RewriteSeconds(const std::string& path, const std::string& copyPath, const WrittenRows& w) {
  CopyCompanyFile(path, copyPath);
  sqlite3* db = nullptr;
  sqlite3_open_v2(copyPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-65536;"
               " PRAGMA mmap_size=1073741824",
               nullptr, nullptr, nullptr);
  sqlite3_stmt *record = nullptr, *row = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO rec(type, id, kind, flags, ver, body) VALUES(?, ?, ?, ?, ?, ?)", -1,
                     &record, nullptr);
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO idx(type, ix, key, id) VALUES(?, ?, ?, ?)", -1, &row, nullptr);
  const auto start = std::chrono::steady_clock::now();
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const WrittenRecord& r : w.records) {
    sqlite3_bind_int(record, 1, r.type);
    sqlite3_bind_int(record, 2, r.id);
    sqlite3_bind_int(record, 3, r.kind);
    sqlite3_bind_int64(record, 4, r.flags);
    sqlite3_bind_int64(record, 5, r.ver + 1);
    sqlite3_bind_blob(record, 6, r.body.data(), static_cast<int>(r.body.size()), SQLITE_STATIC);
    Run(record);
  }
  for (const IndexRow& i : w.rows) {
    sqlite3_bind_int(row, 1, i.type);
    sqlite3_bind_int(row, 2, i.index);
    sqlite3_bind_blob(row, 3, i.key.data(), static_cast<int>(i.key.size()), SQLITE_STATIC);
    sqlite3_bind_int(row, 4, i.id);
    Run(row);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_finalize(record);
  sqlite3_finalize(row);
  sqlite3_close_v2(db);
  std::filesystem::remove(copyPath);
  std::filesystem::remove(copyPath + "-wal");
  std::filesystem::remove(copyPath + "-shm");
  return seconds;
}

}  // namespace plain
