// The posting benchmark's floor, measured in the same run: plain SQLite,
// with the company file's tables and the engine's settings, writes what the
// posting stored, update by update, each committed with synchronous=FULL
// (or, for a run that syncs the disk only at its steps, NORMAL but for the
// commit that ends each step):
// the update's new records, one rewrite of each account record its lines
// name, and the new records' index rows (appended to the index log for an
// update of one transaction, as the engine does; else inserted into the
// index table in key order). Events, counters, parent accounts, the log's
// moves into the index table and all of the program's own work are left
// out, so the floor is below what any program storing the same rows needs.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace plain {

using Bytes = std::vector<std::uint8_t>;

struct StoredRecord {
  int type = 0;
  std::int32_t id = 0;
  int kind = 0;
  Bytes body;
};

struct IndexRow {
  int type = 0;
  int index = 0;
  Bytes key;
  std::int32_t id = 0;
};

struct Update {
  std::vector<StoredRecord> records;
  std::vector<IndexRow> rows;
  std::set<std::int32_t> accounts;
};

// The highest record id of each type in the file.
inline std::map<int, std::int32_t> LastIds(const std::string& path) {
  std::map<int, std::int32_t> last;
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, max(id) FROM rec GROUP BY type", -1, &q, nullptr);
  while (sqlite3_step(q) == SQLITE_ROW) last[sqlite3_column_int(q, 0)] = sqlite3_column_int(q, 1);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return last;
}

inline Bytes Column(sqlite3_stmt* q, int column) {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, column));
  return p ? Bytes(p, p + sqlite3_column_bytes(q, column)) : Bytes();
}

// Which of `updates` the record of rank `rank` among `count` new ones of its
// type belongs to: a type's new records spread evenly in id order.
inline std::size_t UpdateOf(std::size_t rank, std::size_t count, std::size_t updates) {
  return std::min(updates - 1, rank * updates / count);
}

// The records and index rows the posting added (ids past `before`), split
// into updates; the accounts each update names are filled by the caller.
inline std::vector<Update> ReadUpdates(const std::string& path, const std::map<int, std::int32_t>& before,
                                       std::size_t updates) {
  std::vector<Update> out(updates);
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::map<std::pair<int, std::int32_t>, std::size_t> updateOf;
  std::map<int, std::vector<StoredRecord>> added;
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, id, kind, body FROM rec ORDER BY type, id", -1, &q, nullptr);
  while (sqlite3_step(q) == SQLITE_ROW) {
    StoredRecord r{sqlite3_column_int(q, 0), sqlite3_column_int(q, 1), sqlite3_column_int(q, 2), Column(q, 3)};
    auto last = before.find(r.type);
    if (last == before.end() || r.id > last->second) added[r.type].push_back(std::move(r));
  }
  sqlite3_finalize(q);
  for (auto& [type, records] : added) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      std::size_t u = UpdateOf(i, records.size(), updates);
      updateOf[{type, records[i].id}] = u;
      out[u].records.push_back(std::move(records[i]));
    }
  }
  sqlite3_prepare_v2(db, "SELECT type, ix, key, id FROM idx UNION ALL SELECT type, ix, key, id FROM idxlog", -1, &q,
                     nullptr);
  while (sqlite3_step(q) == SQLITE_ROW) {
    auto u = updateOf.find({sqlite3_column_int(q, 0), sqlite3_column_int(q, 3)});
    if (u == updateOf.end()) continue;
    out[u->second].rows.push_back({sqlite3_column_int(q, 0), sqlite3_column_int(q, 1), Column(q, 2),
                                   sqlite3_column_int(q, 3)});
  }
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return out;
}

inline void Run(sqlite3_stmt* q) {
  sqlite3_step(q);
  sqlite3_reset(q);
}

// A new, empty database at `path` with the engine's settings.
inline sqlite3* OpenFresh(const std::string& path) {
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-65536;"
               " PRAGMA mmap_size=1073741824; PRAGMA wal_autocheckpoint=8000",
               nullptr, nullptr, nullptr);
  return db;
}

// The company file's record and index tables, empty, in a new database.
inline void CreateRecordTables(sqlite3* db) {
  sqlite3_exec(db,
               "CREATE TABLE rec(type INTEGER NOT NULL, id INTEGER NOT NULL, kind INTEGER NOT NULL,"
               " flags INTEGER NOT NULL, ver INTEGER NOT NULL, body BLOB NOT NULL, PRIMARY KEY(type, id)) WITHOUT ROWID;"
               "CREATE TABLE idx(type INTEGER NOT NULL, ix INTEGER NOT NULL, key BLOB NOT NULL, id INTEGER NOT NULL,"
               " PRIMARY KEY(type, ix, key)) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
}

// Whether the commit of update i of n ends one of `steps` equal steps (every
// commit does when steps is 0).
inline bool EndsStep(std::size_t i, std::size_t n, std::size_t steps) {
  return steps == 0 || i + 1 == n || (i + 1) * steps / n > i * steps / n;
}

// Seconds plain SQLite takes to write the updates into an empty copy of the
// company file's tables at `path`, with the account records of `accountsFrom`;
// each commit synced, or with `steps` only the commit that ends each step.
inline double WriteSeconds(const std::string& accountsFrom, const std::string& path, int accountType,
                           std::vector<Update>* updates, bool toLog, std::size_t steps = 0) {
  sqlite3* db = OpenFresh(path);
  CreateRecordTables(db);
  sqlite3_exec(db,
               "CREATE TABLE idxlog(seq INTEGER PRIMARY KEY, type INTEGER NOT NULL, ix INTEGER NOT NULL,"
               " key BLOB NOT NULL, id INTEGER NOT NULL);",
               nullptr, nullptr, nullptr);
  std::string attach = "ATTACH '" + accountsFrom + "' AS source";
  sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
  std::string copy = "INSERT INTO rec SELECT * FROM source.rec WHERE type=" + std::to_string(accountType);
  sqlite3_exec(db, copy.c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "DETACH source", nullptr, nullptr, nullptr);
  sqlite3_stmt *insert = nullptr, *rewrite = nullptr, *key = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO rec VALUES(?, ?, ?, 0, 1, ?)", -1, &insert, nullptr);
  sqlite3_prepare_v2(db, "UPDATE rec SET body=body, ver=ver+1 WHERE type=? AND id=?", -1, &rewrite, nullptr);
  sqlite3_prepare_v2(db, toLog ? "INSERT INTO idxlog(type, ix, key, id) VALUES(?, ?, ?, ?)" : "INSERT INTO idx VALUES(?, ?, ?, ?)",
                     -1, &key, nullptr);
  for (Update& u : *updates) {
    std::sort(u.rows.begin(), u.rows.end(), [](const IndexRow& a, const IndexRow& b) {
      return a.type != b.type ? a.type < b.type : a.index != b.index ? a.index < b.index : a.key < b.key;
    });
  }
  auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < updates->size(); ++i) {
    const Update& u = (*updates)[i];
    const bool synced = EndsStep(i, updates->size(), steps);
    if (steps != 0) sqlite3_exec(db, synced ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const StoredRecord& r : u.records) {
      sqlite3_bind_int(insert, 1, r.type);
      sqlite3_bind_int(insert, 2, r.id);
      sqlite3_bind_int(insert, 3, r.kind);
      sqlite3_bind_blob(insert, 4, r.body.data(), static_cast<int>(r.body.size()), SQLITE_STATIC);
      Run(insert);
    }
    for (std::int32_t account : u.accounts) {
      sqlite3_bind_int(rewrite, 1, accountType);
      sqlite3_bind_int(rewrite, 2, account);
      Run(rewrite);
    }
    for (const IndexRow& r : u.rows) {
      sqlite3_bind_int(key, 1, r.type);
      sqlite3_bind_int(key, 2, r.index);
      sqlite3_bind_blob(key, 3, r.key.data(), static_cast<int>(r.key.size()), SQLITE_STATIC);
      sqlite3_bind_int(key, 4, r.id);
      Run(key);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_finalize(insert);
  sqlite3_finalize(rewrite);
  sqlite3_finalize(key);
  sqlite3_close_v2(db);
  return seconds;
}

// Milliseconds plain SQLite takes, with the engine's settings, to commit
// one small row in an update of its own, averaged over `commits`: what each
// update one by one pays for its synced write before it stores anything.
inline double SyncedCommitMs(const std::string& path, int commits) {
  sqlite3* db = OpenFresh(path);
  sqlite3_exec(db, "CREATE TABLE t(n INTEGER PRIMARY KEY, body BLOB NOT NULL)", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t(body) VALUES(zeroblob(100))", -1, &insert, nullptr);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < commits; ++i) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    Run(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_finalize(insert);
  sqlite3_close_v2(db);
  return seconds * 1000.0 / commits;
}

}  // namespace plain
