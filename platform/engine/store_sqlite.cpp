// The storage of a company file over SQLite: one database file in WAL mode
// with synchronous=FULL, our application_id and schema version.
//
// Tables:
//   meta(name, value)                      version block, collation, index definitions, record sizes
//   counters(type, nextid, nextset, count) ids are sequential per type and never reused
//   rec(type, id, kind, flags, ver, body)  each record's bytes in its fixed layout
//   idx(type, ix, key, id)                 transformed keys; BLOB order is unsigned byte order
//   session(slot, user, ...)               registered programs, by lock-file slot
//   event(seq, slot, kind, a, b, params)   notifications, written in the sender's transaction
// rec and idx are WITHOUT ROWID tables clustered on their keys, so a walk
// step is one short range read.
//
// Every statement is prepared once, bound, stepped and reset within one
// call; busy conditions wait (busy timeout) and the transaction start is
// retried, so neither reaches a caller.
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/engineInt.h"

namespace eng {

namespace {

constexpr int kApplicationId = 0x5A4F5256;  // "ZORV"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
constexpr int kBeginRetries = 30;

const char* const kSchema[] = {
    "CREATE TABLE meta(name TEXT PRIMARY KEY, value BLOB NOT NULL)",
    "CREATE TABLE counters(type INTEGER PRIMARY KEY, nextid INTEGER NOT NULL, nextset INTEGER NOT NULL,"
    " count INTEGER NOT NULL)",
    "CREATE TABLE rec(type INTEGER NOT NULL, id INTEGER NOT NULL, kind INTEGER NOT NULL, flags INTEGER NOT NULL,"
    " ver INTEGER NOT NULL, body BLOB NOT NULL, PRIMARY KEY(type, id)) WITHOUT ROWID",
    "CREATE TABLE idx(type INTEGER NOT NULL, ix INTEGER NOT NULL, key BLOB NOT NULL, id INTEGER NOT NULL,"
    " PRIMARY KEY(type, ix, key)) WITHOUT ROWID",
    "CREATE TABLE session(slot INTEGER PRIMARY KEY, user INTEGER NOT NULL, workstation TEXT NOT NULL,"
    " count INTEGER NOT NULL, connection INTEGER NOT NULL, mode INTEGER NOT NULL)",
    "CREATE TABLE event(seq INTEGER PRIMARY KEY AUTOINCREMENT, slot INTEGER NOT NULL, kind INTEGER NOT NULL,"
    " a INTEGER NOT NULL, b INTEGER NOT NULL, params BLOB NOT NULL)",
};

[[noreturn]] void FailSqlite(sqlite3* db, int rc) {
  int code = rc & 0xFF;
  std::int16_t mapped = kDMErrDiskFull;
  std::int16_t detailWord = 36;
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) mapped = kDMErrBusy, detailWord = 0;
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) mapped = kDMErrDamagedDataFile, detailWord = 0;
  if (code == SQLITE_FULL) detailWord = 35;
  if (code == SQLITE_READONLY || code == SQLITE_PERM || code == SQLITE_AUTH) mapped = kDMErrAccessDenied;
  if (code == SQLITE_CANTOPEN) mapped = kDMErrFileNotFound, detailWord = 0;
  int sysErr = db ? sqlite3_system_errno(db) : errno;
  throw EngError{mapped, {kDMDetailStorage, rc, sysErr, detailWord}};
}

// One prepared statement, reset and unbound whenever a use ends.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) FailSqlite(db, rc);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  sqlite3* db() const { return db_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Use {
 public:
  explicit Use(Statement& s) : s_(s) {}
  ~Use() {
    sqlite3_reset(s_.get());
    sqlite3_clear_bindings(s_.get());
  }
  Use& Int(std::int64_t v) {
    sqlite3_bind_int64(s_.get(), ++n_, v);
    return *this;
  }
  Use& Blob(const Bytes& v) {
    sqlite3_bind_blob(s_.get(), ++n_, v.empty() ? "" : static_cast<const void*>(v.data()),
                      static_cast<int>(v.size()), SQLITE_STATIC);
    return *this;
  }
  Use& Text(const std::string& v) {
    sqlite3_bind_text(s_.get(), ++n_, v.c_str(), -1, SQLITE_STATIC);
    return *this;
  }
  bool Row() {  // true while a row is there
    int rc = sqlite3_step(s_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    FailSqlite(s_.db(), rc);
  }
  void Run() {
    while (Row()) {
    }
  }
  std::int64_t ColInt(int i) const { return sqlite3_column_int64(s_.get(), i); }
  Bytes ColBlob(int i) const {
    auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s_.get(), i));
    return Bytes(p, p + sqlite3_column_bytes(s_.get(), i));
  }
  std::string ColText(int i) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_.get(), i));
    return p ? p : "";
  }

 private:
  Statement& s_;
  int n_ = 0;
};

class SqliteStore final : public Store {
 public:
  SqliteStore(const std::string& path, StoreOpen how, bool exclusiveLocking) {
    int flags = how == StoreOpen::kReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (how == StoreOpen::kCreate) flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_close_v2(db_);
      FailSqlite(nullptr, rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
      Prepare(how, exclusiveLocking);
    } catch (...) {
      statements_.clear();
      sqlite3_close_v2(db_);
      throw;
    }
  }
  ~SqliteStore() override {
    statements_.clear();
    sqlite3_close_v2(db_);
  }

  void Begin() override {
    for (int attempt = 0;; ++attempt) {
      int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) return;
      if ((rc & 0xFF) != SQLITE_BUSY || attempt == kBeginRetries) FailSqlite(db_, rc);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  void Commit() override {
    for (int attempt = 0;; ++attempt) {
      int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) return;
      if ((rc & 0xFF) != SQLITE_BUSY || attempt == kBeginRetries) FailSqlite(db_, rc);
    }
  }
  void Rollback() override {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // Savepoints of one name nest: each statement acts on the innermost.
  void Savepoint() override { Exec("SAVEPOINT level"); }
  void ReleaseSavepoint() override { Exec("RELEASE level"); }
  void RollbackToSavepoint() override {
    Exec("ROLLBACK TO level");
    Exec("RELEASE level");
  }

  std::optional<Bytes> Meta(const std::string& name) override {
    Use u(S("SELECT value FROM meta WHERE name=?"));
    u.Text(name);
    if (!u.Row()) return std::nullopt;
    return u.ColBlob(0);
  }
  void SetMeta(const std::string& name, const Bytes& value) override {
    Use u(S("INSERT OR REPLACE INTO meta(name, value) VALUES(?, ?)"));
    u.Text(name).Blob(value).Run();
  }
  Counters GetCounters(int type) override {
    Use u(S("SELECT nextid, nextset, count FROM counters WHERE type=?"));
    u.Int(type);
    if (!u.Row()) Fail(kDMErrDamagedRecordFile);
    return {static_cast<std::int32_t>(u.ColInt(0)), static_cast<std::int32_t>(u.ColInt(1)),
            static_cast<std::int32_t>(u.ColInt(2))};
  }
  void SetCounters(int type, const Counters& c) override {
    Use u(S("INSERT OR REPLACE INTO counters(type, nextid, nextset, count) VALUES(?, ?, ?, ?)"));
    u.Int(type).Int(c.nextId).Int(c.nextSet).Int(c.count).Run();
  }

  bool GetRecord(int type, std::int32_t id, StoredRecord* out) override {
    Use u(S("SELECT kind, flags, body FROM rec WHERE type=? AND id=?"));
    u.Int(type).Int(id);
    if (!u.Row()) return false;
    out->kind = static_cast<std::uint16_t>(u.ColInt(0));
    out->flags = static_cast<std::uint32_t>(u.ColInt(1));
    out->body = u.ColBlob(2);
    return true;
  }
  void PutRecord(int type, std::int32_t id, const StoredRecord& r) override {
    Use u(S("INSERT INTO rec(type, id, kind, flags, ver, body) VALUES(?1, ?2, ?3, ?4, 1, ?5)"
            " ON CONFLICT(type, id) DO UPDATE SET kind=?3, flags=?4, ver=ver+1, body=?5"));
    u.Int(type).Int(id).Int(r.kind).Int(r.flags).Blob(r.body).Run();
  }
  void DeleteRecord(int type, std::int32_t id) override {
    Use u(S("DELETE FROM rec WHERE type=? AND id=?"));
    u.Int(type).Int(id).Run();
  }
  std::vector<std::int32_t> RecordIds(int type, std::int32_t afterId, int limit) override {
    Use u(S("SELECT id FROM rec WHERE type=? AND id>? ORDER BY id LIMIT ?"));
    u.Int(type).Int(afterId).Int(limit);
    std::vector<std::int32_t> ids;
    while (u.Row()) ids.push_back(static_cast<std::int32_t>(u.ColInt(0)));
    return ids;
  }

  void InsertKey(int type, int index, const Bytes& key, std::int32_t id) override {
    Use u(S("INSERT INTO idx(type, ix, key, id) VALUES(?, ?, ?, ?)"));
    u.Int(type).Int(index).Blob(key).Int(id);
    try {
      u.Run();
    } catch (const EngError&) {
      Fail(kDMErrDamagedRecordFile);  // a key another record already holds
    }
  }
  void DeleteKey(int type, int index, const Bytes& key) override {
    Use u(S("DELETE FROM idx WHERE type=? AND ix=? AND key=?"));
    u.Int(type).Int(index).Blob(key).Run();
  }
  bool SeekKey(int type, int index, Seek how, const Bytes& key, KeyRow* out) override {
    static const char* const kSql[] = {
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 ORDER BY key LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 ORDER BY key DESC LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 AND key>=?3 ORDER BY key LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 AND key>?3 ORDER BY key LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 AND key<=?3 ORDER BY key DESC LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 AND key<?3 ORDER BY key DESC LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 AND key=?3",
    };
    Use u(S(kSql[static_cast<int>(how)]));
    u.Int(type).Int(index);
    if (how != Seek::kFirst && how != Seek::kLast) u.Blob(key);
    if (!u.Row()) return false;
    out->key = u.ColBlob(0);
    out->id = static_cast<std::int32_t>(u.ColInt(1));
    return true;
  }
  std::vector<KeyRow> KeysAfter(int type, int index, const Bytes& key, int limit) override {
    Use u(S("SELECT key, id FROM idx WHERE type=? AND ix=? AND key>? ORDER BY key LIMIT ?"));
    u.Int(type).Int(index).Blob(key).Int(limit);
    std::vector<KeyRow> rows;
    while (u.Row()) rows.push_back({u.ColBlob(0), static_cast<std::int32_t>(u.ColInt(1))});
    return rows;
  }
  std::int64_t KeyCount(int type, int index) override {
    Use u(S("SELECT count(*) FROM idx WHERE type=? AND ix=?"));
    u.Int(type).Int(index);
    u.Row();
    return u.ColInt(0);
  }

  std::int64_t AddEvent(const EventRow& e) override {
    Use u(S("INSERT INTO event(slot, kind, a, b, params) VALUES(?, ?, ?, ?, ?)"));
    u.Int(e.slot).Int(e.kind).Int(e.a).Int(e.b).Blob(e.params).Run();
    return sqlite3_last_insert_rowid(db_);
  }
  std::vector<EventRow> EventsAfter(std::int64_t seq, int limit) override {
    Use u(S("SELECT seq, slot, kind, a, b, params FROM event WHERE seq>? ORDER BY seq LIMIT ?"));
    u.Int(seq).Int(limit);
    std::vector<EventRow> rows;
    while (u.Row()) {
      rows.push_back({u.ColInt(0), static_cast<std::int32_t>(u.ColInt(1)), static_cast<std::int16_t>(u.ColInt(2)),
                      static_cast<std::int32_t>(u.ColInt(3)), static_cast<std::int32_t>(u.ColInt(4)), u.ColBlob(5)});
    }
    return rows;
  }
  std::int64_t LastEventSeq() override {
    // The sequence table keeps the highest number ever given, pruned or not.
    Use u(S("SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name='event'), 0)"));
    u.Row();
    return u.ColInt(0);
  }
  void PruneEvents(std::int64_t upToSeq) override {
    Use u(S("DELETE FROM event WHERE seq<=?"));
    u.Int(upToSeq).Run();
  }
  void PutSession(const SessionRow& s) override {
    Use u(S("INSERT OR REPLACE INTO session(slot, user, workstation, count, connection, mode)"
            " VALUES(?, ?, ?, ?, ?, ?)"));
    u.Int(s.slot).Int(s.user).Text(s.workstation).Int(s.count).Int(s.connection).Int(s.mode).Run();
  }
  void DeleteSession(std::int32_t slot) override {
    Use u(S("DELETE FROM session WHERE slot=?"));
    u.Int(slot).Run();
  }
  std::vector<SessionRow> Sessions() override {
    Use u(S("SELECT slot, user, workstation, count, connection, mode FROM session ORDER BY slot"));
    std::vector<SessionRow> rows;
    while (u.Row()) {
      rows.push_back({static_cast<std::int32_t>(u.ColInt(0)), static_cast<std::int32_t>(u.ColInt(1)), u.ColText(2),
                      static_cast<std::int16_t>(u.ColInt(3)), static_cast<std::int16_t>(u.ColInt(4)),
                      static_cast<std::int16_t>(u.ColInt(5))});
    }
    return rows;
  }

  std::int64_t DataVersion() override {
    Use u(S("PRAGMA data_version"));
    u.Row();
    return u.ColInt(0);
  }
  bool QuickCheck() override {
    Use u(S("PRAGMA quick_check"));
    return u.Row() && u.ColText(0) == "ok";
  }
  void BackupTo(const std::string& path) override {
    std::remove(path.c_str());
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = CopyInto(dest);
    sqlite3_close_v2(dest);
    if (rc != SQLITE_DONE) {
      std::remove(path.c_str());
      FailSqlite(nullptr, rc);
    }
  }

 private:
  // One step of the whole file: the copy reads one snapshot, whatever other
  // programs commit meanwhile.
  int CopyInto(sqlite3* dest) {
    for (int attempt = 0; attempt < kBeginRetries; ++attempt) {
      sqlite3_backup* b = sqlite3_backup_init(dest, "main", db_, "main");
      if (b == nullptr) return sqlite3_errcode(dest);
      int rc = sqlite3_backup_step(b, -1);
      sqlite3_backup_finish(b);
      if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) return rc;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return SQLITE_BUSY;
  }
  void Prepare(StoreOpen how, bool exclusiveLocking) {
    if (exclusiveLocking) Exec("PRAGMA locking_mode=EXCLUSIVE");
    if (how == StoreOpen::kCreate) Create();
    CheckIdentity();
    if (how != StoreOpen::kReadOnly) {
      Exec("PRAGMA journal_mode=WAL");
      Exec("PRAGMA synchronous=FULL");
    }
  }
  void Exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) FailSqlite(db_, rc);
  }
  std::int64_t PragmaInt(const char* sql) {
    Use u(S(sql));
    u.Row();
    return u.ColInt(0);
  }
  void Create() {
    Exec("PRAGMA journal_mode=WAL");
    Exec("BEGIN IMMEDIATE");
    Exec("PRAGMA application_id=1515147862");  // kApplicationId
    Exec("PRAGMA user_version=1");             // kSchemaVersion
    for (const char* sql : kSchema) Exec(sql);
    Exec("COMMIT");
  }
  void CheckIdentity() {
    std::int64_t app = 0;
    try {
      app = PragmaInt("PRAGMA application_id");
    } catch (const EngError&) {
      Fail(kDMErrNotCompanyFile);
    }
    if (app != kApplicationId) Fail(kDMErrNotCompanyFile);
    if (PragmaInt("PRAGMA user_version") > kSchemaVersion) Fail(kDMErrNewerFile);
  }
  Statement& S(const char* sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
    return *it->second;
  }

  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, StoreOpen how, bool exclusiveLocking) {
  return std::make_unique<SqliteStore>(path, how, exclusiveLocking);
}

}  // namespace eng
