// The posting benchmark's floor that stores everything the posting stores:
// plain SQLite, on a copy of the company file as it was before the posting
// and with the engine's settings, writes update by update, each committed
// as the posting's were (synchronous=FULL), the update's new records, a
// rewrite of each account whose balance the update moves (the header
// accounts above its lines' accounts included), a rewrite of each other
// record the posting rewrote as often as it did, the counter row of each record type the update adds to, the update's
// change-event rows, and its index rows: a small update's appended to the
// index log, which moves into the index table, sorted, once it holds 16,384
// rows, a larger one's inserted into the index table in key order. Events
// others have read are pruned as the engine prunes them, each time 64 more
// were written; the rows written are those the file keeps at the end, over
// again (the rest were pruned). Only the program's own work is left out.
#pragma once

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "objects/bench/plain_sqlite_posting.h"
#include "objects/bench/plain_sqlite_rewrite.h"

namespace posting_floor {

// Rows past this many in one update skip the log, as the engine's do.
constexpr std::size_t kLogStoreMost = 1024;
// The log is moved into the index table once it holds this many rows.
constexpr std::int64_t kLogMost = 16384;
// Events are pruned each time this many more were written.
constexpr std::int64_t kPruneAfterEvents = 64;

struct Rewrite {
  plain::StoredRecord record;  // its body as the posting left it
  std::int64_t times = 0;      // how often the posting rewrote it
};

struct Event {
  int slot = 0, kind = 0;
  std::int64_t a = 0, b = 0;
  plain::Bytes params;
};

struct Counter {
  std::int64_t nextId = 0, nextSet = 0, count = 0;
};

// What the posting's file holds past its state before: the records there
// before that it rewrote, how many events it wrote and those still kept,
// and the final counters.
struct Written {
  std::vector<Rewrite> rewrites;
  std::int64_t eventCount = 0;
  std::vector<Event> events;
  std::map<int, Counter> counters;
};

// The highest event sequence number in the file.
inline std::int64_t LastEvent(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT coalesce(max(seq), 0) FROM event", -1, &q, nullptr);
  const std::int64_t last = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : 0;
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return last;
}

// What the posting wrote past `before` and `lastEvent` (see Written).
inline Written ReadWritten(const std::string& path, const plain::Versions& before, std::int64_t lastEvent) {
  Written out;
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, id, kind, ver, body FROM rec", -1, &q, nullptr);
  while (sqlite3_step(q) == SQLITE_ROW) {
    const auto was = before.find({sqlite3_column_int(q, 0), sqlite3_column_int(q, 1)});
    if (was == before.end() || was->second == sqlite3_column_int64(q, 3)) continue;
    out.rewrites.push_back({{was->first.first, was->first.second, sqlite3_column_int(q, 2), plain::Column(q, 4)},
                            sqlite3_column_int64(q, 3) - was->second});
  }
  sqlite3_finalize(q);
  sqlite3_prepare_v2(db, "SELECT seq, slot, kind, a, b, params FROM event WHERE seq>? ORDER BY seq", -1, &q, nullptr);
  sqlite3_bind_int64(q, 1, lastEvent);
  while (sqlite3_step(q) == SQLITE_ROW) {
    out.eventCount = sqlite3_column_int64(q, 0) - lastEvent;
    out.events.push_back({sqlite3_column_int(q, 1), sqlite3_column_int(q, 2), sqlite3_column_int64(q, 3),
                          sqlite3_column_int64(q, 4), plain::Column(q, 5)});
  }
  sqlite3_finalize(q);
  sqlite3_prepare_v2(db, "SELECT type, nextid, nextset, count FROM counters", -1, &q, nullptr);
  while (sqlite3_step(q) == SQLITE_ROW) {
    out.counters[sqlite3_column_int(q, 0)] = {sqlite3_column_int64(q, 1), sqlite3_column_int64(q, 2),
                                              sqlite3_column_int64(q, 3)};
  }
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return out;
}

// Whether update i of n does one of `times` things spread evenly over them.
inline bool Takes(std::size_t i, std::size_t n, std::int64_t times) {
  const auto t = static_cast<std::size_t>(times);
  return (i + 1) * t / n > i * t / n;
}

inline void BindRecord(sqlite3_stmt* q, const plain::StoredRecord& r) {
  sqlite3_bind_int(q, 1, r.type);
  sqlite3_bind_int(q, 2, r.id);
  sqlite3_bind_int(q, 3, r.kind);
  sqlite3_bind_blob(q, 4, r.body.data(), static_cast<int>(r.body.size()), SQLITE_STATIC);
}

// The statements of one update's work, prepared once.
struct Statements {
  sqlite3_stmt *insert = nullptr, *rewrite = nullptr, *counter = nullptr, *event = nullptr, *prune = nullptr,
               *logged = nullptr, *indexed = nullptr, *generation = nullptr;
  explicit Statements(sqlite3* db) {
    sqlite3_prepare_v2(db, "INSERT INTO rec(type, id, kind, flags, ver, body) VALUES(?1, ?2, ?3, 0, 1, ?4)", -1,
                       &insert, nullptr);
    sqlite3_prepare_v2(db, "UPDATE rec SET kind=?3, body=?4, ver=ver+1 WHERE type=?1 AND id=?2", -1, &rewrite, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO counters(type, nextid, nextset, count) VALUES(?, ?, ?, ?)", -1,
                       &counter, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO event(slot, kind, a, b, params) VALUES(?, ?, ?, ?, ?)", -1, &event, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM event WHERE seq<=? AND seq<(SELECT max(seq) FROM event)", -1, &prune, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO idxlog(type, ix, key, id) VALUES(?, ?, ?, ?)", -1, &logged, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO idx(type, ix, key, id) VALUES(?, ?, ?, ?)", -1, &indexed, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta(name, value) VALUES('index log generation', ?)", -1,
                       &generation, nullptr);
  }
  ~Statements() {
    for (sqlite3_stmt* q : {insert, rewrite, counter, event, prune, logged, indexed, generation}) sqlite3_finalize(q);
  }
  Statements(const Statements&) = delete;
  Statements& operator=(const Statements&) = delete;
};

// The process's user and system CPU seconds so far.
inline double CpuSecondsNow() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timing {
  double seconds = 0, cpuSeconds = 0;
};

// Where the floor's run stands between updates.
struct Progress {
  std::int64_t logRows = 0, generation = 0;  // the index log's rows and generation
  std::int64_t unpruned = 0, prunedTo = 0;   // events written since the last prune, and its last
};

// Moves the full index log into the index table, sorted, and starts the
// log's next generation.
inline void MoveLog(sqlite3* db, const Statements& s, Progress* p) {
  sqlite3_exec(db,
               "INSERT INTO idx(type, ix, key, id) SELECT type, ix, key, id FROM idxlog ORDER BY type, ix, key;"
               " DELETE FROM idxlog",
               nullptr, nullptr, nullptr);
  sqlite3_bind_int64(s.generation, 1, ++p->generation);
  plain::Run(s.generation);
  p->logRows = 0;
}

// Writes the update's events; each 64th prunes those read by now, which are
// all up to the prune before.
inline void WriteEvents(sqlite3* db, const Statements& s, const Written& w, std::int64_t from, std::int64_t to,
                        Progress* p) {
  for (std::int64_t e = from; e < to; ++e) {
    const Event& event = w.events[static_cast<std::size_t>(e) % w.events.size()];
    sqlite3_bind_int(s.event, 1, event.slot);
    sqlite3_bind_int(s.event, 2, event.kind);
    sqlite3_bind_int64(s.event, 3, event.a);
    sqlite3_bind_int64(s.event, 4, event.b);
    sqlite3_bind_blob(s.event, 5, event.params.data(), static_cast<int>(event.params.size()), SQLITE_STATIC);
    plain::Run(s.event);
    if (++p->unpruned < kPruneAfterEvents) continue;
    sqlite3_bind_int64(s.prune, 1, p->prunedTo);
    plain::Run(s.prune);
    p->prunedTo = sqlite3_last_insert_rowid(db);
    p->unpruned = 0;
  }
}

// The counter row of each type the update adds records to.
inline void WriteCounters(const Statements& s, const Written& w, const plain::Update& u) {
  std::set<int> types;
  for (const plain::StoredRecord& r : u.records) types.insert(r.type);
  for (int type : types) {
    const auto c = w.counters.find(type);
    if (c == w.counters.end()) continue;
    sqlite3_bind_int(s.counter, 1, type);
    sqlite3_bind_int64(s.counter, 2, c->second.nextId);
    sqlite3_bind_int64(s.counter, 3, c->second.nextSet);
    sqlite3_bind_int64(s.counter, 4, c->second.count);
    plain::Run(s.counter);
  }
}

// The update's index rows, to the log for a small update, else to the
// index table; a full log then moves.
inline void WriteIndexRows(sqlite3* db, const Statements& s, const plain::Update& u, Progress* p) {
  const bool toLog = u.rows.size() <= kLogStoreMost;
  sqlite3_stmt* key = toLog ? s.logged : s.indexed;
  for (const plain::IndexRow& r : u.rows) {
    sqlite3_bind_int(key, 1, r.type);
    sqlite3_bind_int(key, 2, r.index);
    sqlite3_bind_blob(key, 3, r.key.data(), static_cast<int>(r.key.size()), SQLITE_STATIC);
    sqlite3_bind_int(key, 4, r.id);
    plain::Run(key);
  }
  if (toLog) p->logRows += static_cast<std::int64_t>(u.rows.size());
  if (p->logRows >= kLogMost) MoveLog(db, s, p);
}

// Update i of n, in a synced transaction of its own.
inline void WriteUpdate(sqlite3* db, const Statements& s, const Written& w, int accountType,
                        const std::map<std::int32_t, const plain::StoredRecord*>& accounts, const plain::Update& u,
                        std::size_t i, std::size_t n, Progress* p) {
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const plain::StoredRecord& r : u.records) {
    BindRecord(s.insert, r);
    plain::Run(s.insert);
  }
  for (std::int32_t account : u.accounts) {
    const auto body = accounts.find(account);
    if (body == accounts.end()) continue;
    BindRecord(s.rewrite, *body->second);
    plain::Run(s.rewrite);
  }
  for (const Rewrite& r : w.rewrites) {
    if (r.record.type == accountType || !Takes(i, n, r.times)) continue;
    BindRecord(s.rewrite, r.record);
    plain::Run(s.rewrite);
  }
  WriteCounters(s, w, u);
  const auto at = static_cast<std::int64_t>(i), count = static_cast<std::int64_t>(n);
  WriteEvents(db, s, w, at * w.eventCount / count, (at + 1) * w.eventCount / count, p);
  WriteIndexRows(db, s, u, p);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The index log's rows and generation in the file.
inline Progress StartingProgress(sqlite3* db) {
  Progress p;
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT (SELECT count(*) FROM idxlog),"
                     " coalesce((SELECT value FROM meta WHERE name='index log generation'), 0)",
                     -1, &q, nullptr);
  if (sqlite3_step(q) == SQLITE_ROW) {
    p.logRows = sqlite3_column_int64(q, 0);
    p.generation = sqlite3_column_int64(q, 1);
  }
  sqlite3_finalize(q);
  return p;
}

// The time and CPU plain SQLite takes to store the posting's work on a copy of
// `startCopy` (the company file before the posting) at `path`; `updates`
// carry each update's accounts with their headers.
inline Timing WriteTiming(const std::string& startCopy, const std::string& path, int accountType,
                           std::vector<plain::Update>* updates, const Written& w) {
  std::filesystem::remove(path);
  std::filesystem::copy_file(startCopy, path);
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-65536;"
               " PRAGMA mmap_size=1073741824; PRAGMA wal_autocheckpoint=8000",
               nullptr, nullptr, nullptr);
  std::map<std::int32_t, const plain::StoredRecord*> accounts;
  for (const Rewrite& r : w.rewrites) {
    if (r.record.type == accountType) accounts[r.record.id] = &r.record;
  }
  for (plain::Update& u : *updates) {
    std::sort(u.rows.begin(), u.rows.end(), [](const plain::IndexRow& a, const plain::IndexRow& b) {
      return a.type != b.type ? a.type < b.type : a.index != b.index ? a.index < b.index : a.key < b.key;
    });
  }
  Progress p = StartingProgress(db);
  Timing t;
  {
    const Statements s(db);
    const double cpu = CpuSecondsNow();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < updates->size(); ++i) {
      WriteUpdate(db, s, w, accountType, accounts, (*updates)[i], i, updates->size(), &p);
    }
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.cpuSeconds = CpuSecondsNow() - cpu;
  }
  sqlite3_close_v2(db);
  return t;
}

}  // namespace posting_floor
