// The storage of a company file over SQLite: one database file in WAL mode
// with synchronous=FULL (NORMAL while a run of updates defers its syncs),
// our application_id and schema version.
//
// Tables:
//   meta(name, value)                      version block, collation, index definitions, record sizes
//   counters(type, nextid, nextset, count) ids are sequential per type and never reused
//   rec(type, id, kind, flags, ver, body)  each record's bytes in its fixed layout
//   idx(type, ix, key, id)                 transformed keys; BLOB order is unsigned byte order
//   session(slot, user, ...)               registered programs, by lock-file slot
//   event(seq, slot, kind, a, b, params)   notifications, written in the sender's transaction
//   idxlog(seq, type, ix, key, id)         index rows of small updates, in the order written
// rec and idx are WITHOUT ROWID tables clustered on their keys, so a walk
// step is one short range read.
//
// The index log: a small update's index rows land on as many leaves of idx
// as the record has indexes, and each leaf is a whole page written to the
// write-ahead log and synced. Appended to idxlog instead, they fill one or
// two pages. Every connection mirrors idxlog in memory (a sorted map per
// index) and merges it into each key read. Once the log holds kLogMost rows,
// the update that commits moves them into idx, sorted, in one statement:
// many rows then share a leaf. A key lives in exactly one of the two tables.
// The mirror follows the file: it is checked whenever the read snapshot
// moved (the pager's data version), loading the rows past its last seq, or
// everything when the log's generation (in meta) changed; a move into idx
// or a removal of logged rows starts a new generation. An update this
// connection rolls back makes it reload.
//
// Every statement is prepared once, bound, stepped and reset within one
// call; busy conditions wait (busy timeout) and the transaction start is
// retried, so neither reaches a caller. A failed call keeps SQLite's result
// code and the system error behind it until LastFailure maps them.
//
// Records and counters read or written inside write transactions are
// remembered as stored and read again from memory by later updates, as long
// as nothing but this connection's own commits changed the file between
// them: BEGIN IMMEDIATE brings the pager's data version up to date, and
// every commit of this connection moves it by exactly one. A rollback, a
// failed commit or any other change forgets them all.
//
// Reads outside a write transaction share one read transaction, begun by
// the first of them and held until EndRead (or a write begins): a run of
// reads pays for the snapshot once, and ReadEpoch tells the caller when the
// snapshot may have moved on.
//
// Index rows written inside the write transaction wait in a list per record
// type and index (PendingKeys) and reach idx sorted by key, many rows to a
// statement: before a read of that index's keys whose range may hold one
// of them, before commit, and when the type's rows grow many. Sorted rows keep the tree's descent in the CPU
// cache and visit each leaf once; a statement of many rows keeps its cursor
// on the leaf it wrote last. A row written and removed again while it
// waits is never stored. Waiting removals that are exactly a run of the
// rows idx holds go in one ranged statement, which SQLite deletes along
// the leaves (a delete of each row alone, searched from the root, took
// about three times as long over a run of neighbours). Every stored key
// carries its record's id, so rows of different records never collide and
// the wait hides no failure a caller could act on. Deleted records wait
// the same way: their ids go sorted, each run of consecutive ids in one
// ranged statement, and a waiting record reads as missing. A savepoint
// stores the waiting rows and deletions before it begins, so those that
// wait inside it are all its own: rolling back to it drops them, and SQLite
// undoes the ones stored since.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unordered_set>

#include "engine/engineInt.h"

namespace eng {

namespace {

constexpr int kApplicationId = 0x5A4F5256;  // "ZORV"
constexpr int kSchemaVersion = 2;  // 2: the index log
constexpr int kBusyTimeoutMs = 2000;
constexpr int kBeginRetries = 30;
// Index rows per type that wait at most before the index holding the most
// of them writes its own (about 36 bytes each); an update of 10,000
// records with 20 indexes fits.
constexpr std::size_t kMaxPendingKeys = 262144;
// Nor more than this many of one index: an update that changes keys of one
// index only (a purge detaching the journal lines of the documents it
// removes) would otherwise wait for a store of all of them at once.
constexpr std::size_t kMostPendingKeysOfIndex = 32768;
// Record deletions per type that wait at most before they are stored: few
// enough that the commit finds little left (it moves no progress).
constexpr std::size_t kMostWaitingDeletions = 4096;
constexpr int kRowsPerInsert = 32;  // index rows one INSERT statement writes
// Waiting removals read ahead this many stored keys at first, to find runs
// they cover whole, doubling while the runs go on up to the most; after a
// read that finds none, this many go one by one before the next read.
constexpr std::size_t kFirstRangeProbe = 16;
constexpr std::size_t kMostRangeProbe = 1024;
constexpr std::size_t kSinglyAfterMiss = 8;
// A store of at most this many index rows goes to the index log; a larger
// one (an update of many records) goes to idx at once.
constexpr std::size_t kLogStoreMost = 1024;
// Past this many rows the log is moved into idx when an update commits.
constexpr std::size_t kLogMost = 16384;
// Records kept as stored across updates; past this many all are forgotten.
constexpr std::size_t kStoredMost = 4096;
// Records one statement reads by id, and that statement.
constexpr std::size_t kRecordsAtOnce = 64;
// Sorted ids read as one range when at least this many lie this close.
constexpr std::int32_t kCloseIdsGap = 4;
constexpr std::size_t kLeastRunRead = 4;
// The shared log index: its first page, and the first copy of its header,
// which every commit rewrites (the commit count, the log's last frame and,
// once the log starts over, its salts).
constexpr int kLogIndexPage = 32768;
constexpr std::size_t kLogIndexHeaderSize = 48;
const char* const kGetRecordsSql =
    "SELECT id, kind, flags, body FROM rec WHERE type=? AND id IN ("
    "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
    "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

const char* const kIndexLogTable =
    "CREATE TABLE IF NOT EXISTS idxlog(seq INTEGER PRIMARY KEY, type INTEGER NOT NULL, ix INTEGER NOT NULL,"
    " key BLOB NOT NULL, id INTEGER NOT NULL)";
const std::string kIndexLogGeneration = "index log generation";  // bound as it stands: it outlives every statement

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
    "CREATE TABLE event(seq INTEGER PRIMARY KEY, slot INTEGER NOT NULL, kind INTEGER NOT NULL,"
    " a INTEGER NOT NULL, b INTEGER NOT NULL, params BLOB NOT NULL)",
    kIndexLogTable,
};

// The last failure of a storage call.
struct LastError {
  int rc = SQLITE_OK;
  int sysErr = 0;
  bool Keep(sqlite3* db, int code) {  // answers false, for the failed call to answer
    rc = code;
    sysErr = db ? sqlite3_system_errno(db) : errno;
    return false;
  }
};

// A file that begins as an SQLite database but is shorter than its header
// says was cut: damaged. Only a header whose page count is current (its
// change counter matches the count's stamp) is taken at its word, and only
// while the write-ahead log holds no pages: a program killed while it
// copied the log into the file leaves the first page rewritten and the
// rest still to come, which the log supplies. The header is read through
// the connection's own open of the file: closing any other descriptor of
// it would drop every lock this program holds on it, SQLite's too, and
// another program would then take itself for the last one on the file and
// remove its write-ahead log under this one.
bool CutShort(sqlite3* db) {
  constexpr off_t kLogHeaderSize = 32;
  struct stat log {};
  if (::stat((std::string(sqlite3_db_filename(db, "main")) + "-wal").c_str(), &log) == 0 &&
      log.st_size > kLogHeaderSize) {
    return false;
  }
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr) {
    return false;
  }
  unsigned char h[100] = {};
  sqlite3_int64 size = 0;
  if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < static_cast<sqlite3_int64>(sizeof h)) return false;
  if (file->pMethods->xRead(file, h, sizeof h, 0) != SQLITE_OK) return false;
  if (std::memcmp(h, "SQLite format 3", 16) != 0) return false;
  auto be32 = [&](int at) { return (std::uint32_t{h[at]} << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  std::uint32_t pageSize = (h[16] << 8) | h[17];
  if (pageSize == 1) pageSize = 65536;
  if (be32(24) != be32(92)) return false;
  return static_cast<std::uint64_t>(be32(28)) * pageSize > static_cast<std::uint64_t>(size);
}

Err MapError(const LastError& error, DMErrorDetail* detail) {
  int code = error.rc & 0xFF;
  std::int16_t mapped = kDMErrDiskFull;
  std::int16_t detailWord = 36;
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) mapped = kDMErrBusy, detailWord = 0;
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) mapped = kDMErrDamagedDataFile, detailWord = 0;
  if (code == SQLITE_FULL) detailWord = 35;
  if (code == SQLITE_READONLY || code == SQLITE_PERM || code == SQLITE_AUTH) mapped = kDMErrAccessDenied;
  if (code == SQLITE_CANTOPEN) mapped = kDMErrFileNotFound, detailWord = 0;
  // Only an index row can collide: a key another record already holds.
  if (code == SQLITE_CONSTRAINT) mapped = kDMErrDamagedRecordFile, detailWord = 0;
  *detail = {kDMDetailStorage, error.rc, error.sysErr, detailWord};
  return mapped;
}

// One prepared statement, finalized with the store.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

// One use of a prepared statement, reset when it ends (every use binds all
// of its parameters, so none is cleared). A
// statement that could not be prepared (null) or a failed step leaves the
// use failed: it binds nothing, gives no row and Ok answers false.
class Use {
 public:
  Use(sqlite3_stmt* stmt, sqlite3* db, LastError& error) : s_(stmt), db_(db), error_(error) {}
  ~Use() {
    if (s_ == nullptr) return;
    sqlite3_reset(s_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  Use& Int(std::int64_t v) {
    if (s_) sqlite3_bind_int64(s_, ++n_, v);
    return *this;
  }
  Use& Blob(const Bytes& v) { return Blob(v.data(), v.size()); }
  Use& Blob(const std::uint8_t* p, std::size_t length) {
    if (s_) {
      sqlite3_bind_blob(s_, ++n_, length == 0 ? "" : static_cast<const void*>(p), static_cast<int>(length),
                        SQLITE_STATIC);
    }
    return *this;
  }
  Use& Text(const std::string& v) {
    if (s_) sqlite3_bind_text(s_, ++n_, v.c_str(), -1, SQLITE_STATIC);
    return *this;
  }
  bool Row() {  // true while a row is there
    if (!Ok()) return false;
    int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
      error_.Keep(db_, rc);
      failed_ = true;
    }
    return false;
  }
  bool Run() {
    while (Row()) {
    }
    return Ok();
  }
  bool Ok() const { return s_ != nullptr && !failed_; }
  std::int64_t ColInt(int i) const { return sqlite3_column_int64(s_, i); }
  Bytes ColBlob(int i) const {
    auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s_, i));
    return Bytes(p, p + sqlite3_column_bytes(s_, i));
  }
  bool ColBlobIs(int i, const std::uint8_t* p, std::size_t length) const {
    const void* stored = sqlite3_column_blob(s_, i);
    return static_cast<std::size_t>(sqlite3_column_bytes(s_, i)) == length &&
           (length == 0 || std::memcmp(stored, p, length) == 0);
  }
  std::string ColText(int i) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return p ? p : "";
  }

 private:
  sqlite3_stmt* s_;
  sqlite3* db_;
  LastError& error_;
  int n_ = 0;
  bool failed_ = false;
};

// Unsigned byte order, a shorter key first where one ends: idx's order.
bool KeyBefore(const Bytes& a, const Bytes& b) {
  std::size_t n = std::min(a.size(), b.size());
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  return c != 0 ? c < 0 : a.size() < b.size();
}

// The index rows of one record type written in the open write transaction
// and not yet stored, their key bytes one after another in bytes.
struct PendingKey {
  std::uint64_t seq;   // writing order: rows on one key are stored in it
  std::uint64_t head;  // the key's first 8 bytes, big-endian, zero-filled: most comparisons end on it
  std::uint32_t at;
  std::uint16_t length;
  std::int16_t index;
  std::int32_t id;
  bool remove;
};
struct PendingKeys {
  std::vector<PendingKey> rows;
  Bytes bytes;
  // No waiting key lies outside these two (while rows wait).
  Bytes lowest;
  Bytes highest;
  void NoteBounds(const Bytes& key) {
    if (rows.size() == 1 || KeyBefore(key, lowest)) lowest = key;
    if (rows.size() == 1 || KeyBefore(highest, key)) highest = key;
  }
  // Whether a waiting key may lie from `from` to `to` (either open when
  // null).
  bool MayWaitWithin(const Bytes* from, const Bytes* to) const {
    if (rows.empty()) return false;
    return !(from != nullptr && KeyBefore(highest, *from)) && !(to != nullptr && KeyBefore(*to, lowest));
  }
  void Clear() {
    rows.clear();
    bytes.clear();
    lowest.clear();
    highest.clear();
  }
};
// The rows of one record type waiting, a list per index (a read of one
// index stores only its own), and how many wait in all.
struct PendingType {
  std::vector<PendingKeys> indexes;
  std::size_t rows = 0;
  void Clear() {
    for (PendingKeys& p : indexes) p.Clear();
    rows = 0;
  }
};

class SqliteStore final : public Store {
 public:
  SqliteStore() = default;
  ~SqliteStore() override {
    statements_.clear();
    sqlite3_close_v2(db_);
  }
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  Err Open(const std::string& path, StoreOpen how, bool exclusiveLocking, DMErrorDetail* detail) {
    // A new file is made owner-only before SQLite takes it; its log files
    // take their mode from it.
    if (how == StoreOpen::kCreate) MakeEmptyFile(path, kOwnerOnlyMode);
    int flags = how == StoreOpen::kReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (how == StoreOpen::kCreate) flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, BatchingVfsName());
    if (rc != SQLITE_OK) {
      sqlite3_close_v2(db_);
      db_ = nullptr;
      error_.Keep(nullptr, rc);
      return LastFailure(detail);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (how != StoreOpen::kCreate && CutShort(db_)) {
      error_.rc = SQLITE_CORRUPT;
      return LastFailure(detail);
    }
    // Another program's first open or last close of the file holds it for a
    // moment without SQLite waiting on its busy timeout: the set-up is tried
    // again every 10 ms, as long as that timeout.
    for (int waited = 0;; waited += 10) {
      const Err e = Prepare(how, exclusiveLocking, detail);
      if (e == 0) break;
      if (e != kDMErrBusy || how == StoreOpen::kCreate || waited >= kBusyTimeoutMs) return e;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    holdReads_ = true;
    return 0;
  }

  bool Begin() override {
    EndRead();
    DropWaiting();
    for (int attempt = 0;; ++attempt) {
      int rc = Step("BEGIN IMMEDIATE");
      if (rc == SQLITE_DONE) {
        writing_ = true;
        logSyncedInUpdate_ = false;
        unsigned version = 0;
        if (!storedValid_ || !PagerVersion(&version) || version != storedAt_) ForgetStored();
        return true;
      }
      if ((rc & 0xFF) != SQLITE_BUSY || attempt == kBeginRetries) return error_.Keep(db_, rc);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  bool Commit() override {
    if (!FlushAllWaiting() || !SettleLog()) {
      logStale_ = true;
      ForgetStored();
      if (sqlite3_get_autocommit(db_)) Ended();
      return false;
    }
    for (int attempt = 0;; ++attempt) {
      int rc = Step("COMMIT");
      if (rc == SQLITE_DONE) {
        storedValid_ = PagerVersion(&storedAt_);
        // A mirror brought up to date inside the update is the log this
        // commit left: only others' later commits can move it on.
        if (storedValid_ && logSyncedInUpdate_ && !logStale_) logVersion_ = storedAt_;
        return Ended();
      }
      if ((rc & 0xFF) != SQLITE_BUSY || attempt == kBeginRetries) {
        error_.Keep(db_, rc);
        logStale_ = true;
        ForgetStored();
        if (sqlite3_get_autocommit(db_)) Ended();  // the back end rolled it back itself
        return false;
      }
    }
  }
  void Rollback() override {
    if (!sqlite3_get_autocommit(db_)) Step("ROLLBACK");
    logStale_ = true;
    ForgetStored();
    Ended();
  }
  bool WriteOpen() const override { return writing_ && !sqlite3_get_autocommit(db_); }
  void EndRead() override {
    if (!writing_ && !sqlite3_get_autocommit(db_)) Step("COMMIT");
    ++epoch_;
  }
  std::uint64_t ReadEpoch() const override { return epoch_; }
  // Savepoints of one name nest: each statement acts on the innermost.
  // The rows waiting when a level begins are stored first: a row written
  // before the savepoint but stored after it would go with the level.
  bool Savepoint() override { return FlushAllWaiting() && Exec("SAVEPOINT level"); }
  bool ReleaseSavepoint() override { return Exec("RELEASE level"); }
  bool RollbackToSavepoint() override {
    logStale_ = true;
    ForgetStored();
    if (!Exec("ROLLBACK TO level")) return false;
    DropWaiting();  // each was written inside the level
    return Exec("RELEASE level");
  }

  bool Meta(const std::string& name, Bytes* value, bool* found) override {
    Use u = R("SELECT value FROM meta WHERE name=?");
    u.Text(name);
    *found = u.Row();
    if (*found) *value = u.ColBlob(0);
    return u.Ok();
  }
  bool SetMeta(const std::string& name, const Bytes& value) override {
    Use u = Q("INSERT OR REPLACE INTO meta(name, value) VALUES(?, ?)");
    return u.Text(name).Blob(value).Run();
  }
  bool MetaNames(std::vector<std::string>* names) override {
    Use u = R("SELECT name FROM meta ORDER BY name");
    names->clear();
    while (u.Row()) names->push_back(u.ColText(0));
    return u.Ok();
  }
  bool GetCounters(int type, Counters* out, bool* found) override {
    if (writing_) {
      auto cached = storedCounters_.find(type);
      if (cached != storedCounters_.end()) {
        *out = cached->second;
        *found = true;
        return true;
      }
    }
    Use u = R("SELECT nextid, nextset, count FROM counters WHERE type=?");
    u.Int(type);
    *found = u.Row();
    if (*found) {
      *out = {static_cast<std::int32_t>(u.ColInt(0)), static_cast<std::int32_t>(u.ColInt(1)),
              static_cast<std::int32_t>(u.ColInt(2))};
      if (writing_) storedCounters_[type] = *out;
    }
    return u.Ok();
  }
  bool SetCounters(int type, const Counters& c) override {
    Use u = Q("INSERT OR REPLACE INTO counters(type, nextid, nextset, count) VALUES(?, ?, ?, ?)");
    bool ok = u.Int(type).Int(c.nextId).Int(c.nextSet).Int(c.count).Run();
    if (ok && writing_) {
      storedCounters_[type] = c;
    } else {
      storedCounters_.erase(type);
    }
    return ok;
  }

  bool GetRecord(int type, std::int32_t id, StoredRecord* out, bool* found) override {
    if (writing_ && Deleting(type, id)) {
      *found = false;
      return true;
    }
    if (writing_) {
      auto cached = stored_.find(StoredKey(type, id));
      if (cached != stored_.end()) {
        *out = cached->second;
        *found = true;
        return true;
      }
    }
    Use u = R("SELECT kind, flags, body FROM rec WHERE type=? AND id=?");
    u.Int(type).Int(id);
    *found = u.Row();
    if (*found) {
      out->kind = static_cast<std::uint16_t>(u.ColInt(0));
      out->flags = static_cast<std::uint32_t>(u.ColInt(1));
      out->body = u.ColBlob(2);
      if (writing_) Remember(type, id, *out);
    }
    return u.Ok();
  }
  bool GetRecords(int type, const std::vector<std::int32_t>& ids,
                  std::vector<std::pair<std::int32_t, StoredRecord>>* out) override {
    out->clear();
    out->reserve(ids.size());
    std::vector<std::int32_t> unread;
    for (const std::int32_t id : ids) {
      if (writing_ && Deleting(type, id)) continue;
      auto cached = writing_ ? stored_.find(StoredKey(type, id)) : stored_.end();
      if (cached != stored_.end()) {
        out->push_back({id, cached->second});
      } else {
        unread.push_back(id);
      }
    }
    // Runs of close ids (the lines of one transaction) are read as a range
    // each: one search and a step a record instead of a search a record.
    std::sort(unread.begin(), unread.end());
    std::vector<std::int32_t> apart;
    for (std::size_t first = 0; first < unread.size();) {
      std::size_t last = first;
      while (last + 1 < unread.size() && std::int64_t{unread[last + 1]} - unread[last] <= kCloseIdsGap) ++last;
      if (last - first + 1 < kLeastRunRead) {
        apart.insert(apart.end(), unread.begin() + first, unread.begin() + last + 1);
      } else if (!GetRunOfIds(type, unread.data() + first, unread.data() + last + 1, out)) {
        return false;
      }
      first = last + 1;
    }
    // One statement for up to 64 records; the places left over take id 0,
    // which no record has.
    for (std::size_t first = 0; first < apart.size(); first += kRecordsAtOnce) {
      Use u = R(kGetRecordsSql);
      u.Int(type);
      for (std::size_t i = first; i < first + kRecordsAtOnce; ++i) u.Int(i < apart.size() ? apart[i] : 0);
      while (u.Row()) {
        const auto id = static_cast<std::int32_t>(u.ColInt(0));
        StoredRecord r{static_cast<std::uint16_t>(u.ColInt(1)), static_cast<std::uint32_t>(u.ColInt(2)), u.ColBlob(3)};
        if (writing_) Remember(type, id, r);
        out->push_back({id, std::move(r)});
      }
      if (!u.Ok()) return false;
    }
    return true;
  }
  // The records of the sorted ids [begin, end) read as the range of ids
  // from the first to the last, appended to out.
  bool GetRunOfIds(int type, const std::int32_t* begin, const std::int32_t* end,
                   std::vector<std::pair<std::int32_t, StoredRecord>>* out) {
    Use u = R("SELECT id, kind, flags, body FROM rec WHERE type=?1 AND id BETWEEN ?2 AND ?3");
    u.Int(type).Int(*begin).Int(*(end - 1));
    while (u.Row()) {
      const auto id = static_cast<std::int32_t>(u.ColInt(0));
      if (!std::binary_search(begin, end, id)) continue;
      StoredRecord r{static_cast<std::uint16_t>(u.ColInt(1)), static_cast<std::uint32_t>(u.ColInt(2)), u.ColBlob(3)};
      if (writing_) Remember(type, id, r);
      out->push_back({id, std::move(r)});
    }
    return u.Ok();
  }
  bool GetRecordRange(int type, std::int32_t first, std::int32_t last,
                      std::vector<std::pair<std::int32_t, StoredRecord>>* out) override {
    // Inside an update the held deletions and records count: by id.
    if (writing_) return Store::GetRecordRange(type, first, last, out);
    out->clear();
    Use u = R("SELECT id, kind, flags, body FROM rec WHERE type=?1 AND id BETWEEN ?2 AND ?3");
    u.Int(type).Int(first).Int(last);
    while (u.Row()) {
      StoredRecord r{static_cast<std::uint16_t>(u.ColInt(1)), static_cast<std::uint32_t>(u.ColInt(2)), u.ColBlob(3)};
      out->push_back({static_cast<std::int32_t>(u.ColInt(0)), std::move(r)});
    }
    return u.Ok();
  }
  bool PutRecord(int type, std::int32_t id, const StoredRecord& r) override {
    if (!FlushDeletionsOf(type, id)) return false;
    Use u = Q("INSERT INTO rec(type, id, kind, flags, ver, body) VALUES(?1, ?2, ?3, ?4, 1, ?5)"
              " ON CONFLICT(type, id) DO UPDATE SET kind=?3, flags=?4, ver=ver+1, body=?5");
    bool ok = u.Int(type).Int(id).Int(r.kind).Int(r.flags).Blob(r.body).Run();
    if (ok && writing_) {
      Remember(type, id, r);
    } else {
      stored_.erase(StoredKey(type, id));
    }
    return ok;
  }
  bool InsertRecord(int type, std::int32_t id, const StoredRecord& r, bool* added) override {
    *added = false;
    if (!FlushDeletionsOf(type, id)) return false;
    Use u = Q("INSERT OR IGNORE INTO rec(type, id, kind, flags, ver, body) VALUES(?, ?, ?, ?, 1, ?)");
    bool ok = u.Int(type).Int(id).Int(r.kind).Int(r.flags).Blob(r.body).Run();
    *added = ok && sqlite3_changes(db_) == 1;
    if (*added && writing_) Remember(type, id, r);
    return ok;
  }
  bool UpdateBody(int type, std::int32_t id, const Bytes& before, const Bytes& after, bool* matched) override {
    *matched = false;
    if (!FlushDeletionsOf(type, id)) return false;
    Use u = Q("UPDATE rec SET kind=?, body=?, ver=ver+1 WHERE type=? AND id=? AND body=?");
    bool ok = u.Int(GetU16(&after[12])).Blob(after).Int(type).Int(id).Blob(before).Run();
    *matched = ok && sqlite3_changes(db_) == 1;
    auto cached = stored_.find(StoredKey(type, id));
    if (cached != stored_.end()) {
      if (*matched && writing_) {
        cached->second.kind = GetU16(&after[12]);
        cached->second.body = after;
      } else {
        stored_.erase(cached);
      }
    }
    return ok;
  }
  bool DeleteRecord(int type, std::int32_t id) override {
    stored_.erase(StoredKey(type, id));
    if (!Deferred(type)) {
      Use u = Q("DELETE FROM rec WHERE type=? AND id=?");
      return u.Int(type).Int(id).Run();
    }
    if (!deletingIds_.insert(StoredKey(type, id)).second) return true;
    deleting_[type].push_back(id);
    return deleting_[type].size() < kMostWaitingDeletions || FlushDeletions(type);
  }
  bool RecordIds(int type, std::int32_t afterId, int limit, std::vector<std::int32_t>* ids) override {
    if (!FlushDeletions(type)) return false;
    Use u = R("SELECT id FROM rec WHERE type=? AND id>? ORDER BY id LIMIT ?");
    u.Int(type).Int(afterId).Int(limit);
    ids->clear();
    while (u.Row()) ids->push_back(static_cast<std::int32_t>(u.ColInt(0)));
    return u.Ok();
  }

  bool RecordsAfter(int type, std::int32_t afterId, int limit,
                    std::vector<std::pair<std::int32_t, StoredRecord>>* rows) override {
    if (!FlushDeletions(type)) return false;
    Use u = R("SELECT id, kind, flags, body FROM rec WHERE type=? AND id>? ORDER BY id LIMIT ?");
    u.Int(type).Int(afterId).Int(limit);
    rows->clear();
    while (u.Row()) {
      rows->push_back({static_cast<std::int32_t>(u.ColInt(0)),
                       {static_cast<std::uint16_t>(u.ColInt(1)), static_cast<std::uint32_t>(u.ColInt(2)), u.ColBlob(3)}});
    }
    return u.Ok();
  }

  bool InsertKey(int type, int index, const Bytes& key, std::int32_t id) override {
    if (!Deferred(type)) {
      Use u = Q("INSERT INTO idx(type, ix, key, id) VALUES(?, ?, ?, ?)");
      return u.Int(type).Int(index).Blob(key).Int(id).Run();
    }
    return AddPending(type, index, key, id, false);
  }
  bool DeleteKey(int type, int index, const Bytes& key) override {
    if (!Deferred(type)) return SyncLog() && RemoveKeyNow(type, index, key.data(), key.size());
    return AddPending(type, index, key, 0, true);
  }
  bool SeekKey(int type, int index, Seek how, const Bytes& key, KeyRow* out, bool* found) override {
    *found = false;
    const bool all = how == Seek::kFirst || how == Seek::kLast;
    const bool upTo = how == Seek::kLE || how == Seek::kLT || how == Seek::kEQ;
    const bool from = how == Seek::kGE || how == Seek::kGT || how == Seek::kEQ;
    if (!FlushKeys(type, index, !all && from ? &key : nullptr, !all && upTo ? &key : nullptr)) return false;
    static const char* const kSql[] = {
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 ORDER BY key LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 ORDER BY key DESC LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 AND key>=?3 ORDER BY key LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 AND key>?3 ORDER BY key LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 AND key<=?3 ORDER BY key DESC LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 AND key<?3 ORDER BY key DESC LIMIT 1",
        "SELECT key, id FROM idx WHERE type=?1 AND ix=?2 AND key=?3",
    };
    {
      Use u = R(kSql[static_cast<int>(how)]);
      u.Int(type).Int(index);
      if (how != Seek::kFirst && how != Seek::kLast) u.Blob(key);
      *found = u.Row();
      if (*found) {
        out->key = u.ColBlob(0);
        out->id = static_cast<std::int32_t>(u.ColInt(1));
      }
      if (!u.Ok()) return false;
    }
    if (!SyncLog()) return false;
    SeekLog(type, index, how, key, out, found);
    return true;
  }
  bool KeysAfter(int type, int index, const Bytes& key, int limit, std::vector<KeyRow>* rows) override {
    rows->clear();
    if (!FlushKeys(type, index, &key, nullptr)) return false;
    {
      Use u = R("SELECT key, id FROM idx WHERE type=? AND ix=? AND key>? ORDER BY key LIMIT ?");
      u.Int(type).Int(index).Blob(key).Int(limit);
      if (!Rows(u, rows)) return false;
    }
    if (!SyncLog()) return false;
    MergeLogRows(type, index, &key, true, limit, rows);
    return true;
  }
  bool KeysBefore(int type, int index, const Bytes* key, int limit, std::vector<KeyRow>* rows) override {
    rows->clear();
    if (!FlushKeys(type, index, nullptr, key)) return false;
    if (key == nullptr) {
      Use u = R("SELECT key, id FROM idx WHERE type=? AND ix=? ORDER BY key DESC LIMIT ?");
      u.Int(type).Int(index).Int(limit);
      if (!Rows(u, rows)) return false;
    } else {
      Use u = R("SELECT key, id FROM idx WHERE type=? AND ix=? AND key<? ORDER BY key DESC LIMIT ?");
      u.Int(type).Int(index).Blob(*key).Int(limit);
      if (!Rows(u, rows)) return false;
    }
    if (!SyncLog()) return false;
    MergeLogRows(type, index, key, false, limit, rows);
    return true;
  }
  bool KeyCount(int type, int index, std::int64_t* count) override {
    if (!FlushKeys(type, index, nullptr, nullptr)) return false;
    {
      Use u = R("SELECT count(*) FROM idx WHERE type=? AND ix=?");
      u.Int(type).Int(index);
      if (u.Row()) *count = u.ColInt(0);
      if (!u.Ok()) return false;
    }
    if (!SyncLog()) return false;
    auto logged = log_.find({type, index});
    if (logged != log_.end()) *count += static_cast<std::int64_t>(logged->second.size());
    return true;
  }

  bool AddEvent(const EventRow& e) override {
    Use u = Q("INSERT INTO event(slot, kind, a, b, params) VALUES(?, ?, ?, ?, ?)");
    return u.Int(e.slot).Int(e.kind).Int(e.a).Int(e.b).Blob(e.params).Run();
  }
  bool EventsAfter(std::int64_t seq, std::int32_t exceptSlot, int limit, std::vector<EventRow>* rows) override {
    Use u = R("SELECT seq, slot, kind, a, b, params FROM event WHERE seq>? AND slot<>? ORDER BY seq LIMIT ?");
    u.Int(seq).Int(exceptSlot).Int(limit);
    rows->clear();
    while (u.Row()) {
      rows->push_back({u.ColInt(0), static_cast<std::int32_t>(u.ColInt(1)), static_cast<std::int16_t>(u.ColInt(2)),
                       static_cast<std::int32_t>(u.ColInt(3)), static_cast<std::int32_t>(u.ColInt(4)),
                       u.ColBlob(5)});
    }
    return u.Ok();
  }
  bool OwnEventsEnd(std::int64_t seq, std::int32_t slot, std::int64_t* end) override {
    // Just before the first event of another slot, else the last event.
    Use u = R("SELECT max(?1, coalesce((SELECT seq FROM event WHERE seq>?1 AND slot<>?2 ORDER BY seq LIMIT 1) - 1,"
              " (SELECT max(seq) FROM event), ?1))");
    u.Int(seq).Int(slot);
    *end = u.Row() ? u.ColInt(0) : seq;
    return u.Ok();
  }
  bool LastEventSeq(std::int64_t* seq) override {
    // Pruning keeps the last row, so the highest number ever given is there.
    Use u = Q("SELECT coalesce(max(seq), 0) FROM event");
    *seq = u.Row() ? u.ColInt(0) : 0;
    return u.Ok();
  }
  bool PruneEvents(std::int64_t upToSeq) override {
    // The last row stays: a new row is numbered one past the highest there.
    Use u = Q("DELETE FROM event WHERE seq<=? AND seq<(SELECT max(seq) FROM event)");
    return u.Int(upToSeq).Run();
  }
  bool PutSession(const SessionRow& s) override {
    Use u = Q("INSERT OR REPLACE INTO session(slot, user, workstation, count, connection, mode)"
              " VALUES(?, ?, ?, ?, ?, ?)");
    return u.Int(s.slot).Int(s.user).Text(s.workstation).Int(s.count).Int(s.connection).Int(s.mode).Run();
  }
  bool DeleteSession(std::int32_t slot) override {
    Use u = Q("DELETE FROM session WHERE slot=?");
    return u.Int(slot).Run();
  }
  bool Sessions(std::vector<SessionRow>* rows) override {
    EndRead();  // who is there now, not at the held snapshot
    Use u = Q("SELECT slot, user, workstation, count, connection, mode FROM session ORDER BY slot");
    rows->clear();
    while (u.Row()) {
      rows->push_back({static_cast<std::int32_t>(u.ColInt(0)), static_cast<std::int32_t>(u.ColInt(1)),
                       u.ColText(2), static_cast<std::int16_t>(u.ColInt(3)), static_cast<std::int16_t>(u.ColInt(4)),
                       static_cast<std::int16_t>(u.ColInt(5))});
    }
    return u.Ok();
  }

  // With nothing committed by another connection since the last look, the
  // ended snapshot held what the next one will, so keys read ahead in it
  // stay good: the read epoch is kept. The shared log index's header is
  // taken before the version is read: while it stays as it was, nobody
  // committed since, and the version stands without a read transaction to
  // ask for it (a commit between the two shows as a changed header).
  bool DataVersion(std::int64_t* version) override {
    const std::uint64_t epoch = epoch_;
    EndRead();
    std::array<unsigned char, kLogIndexHeaderSize> header{};
    const bool headerRead = !writing_ && LogIndexHeader(&header);
    if (headerRead && headerKnown_ && header == logIndexHeader_) {
      epoch_ = epoch;
      *version = seenVersion_;
      return true;
    }
    headerKnown_ = false;
    if (!PragmaInt("PRAGMA data_version", version)) return false;
    if (!writing_ && seenVersion_ == *version) epoch_ = epoch;
    seenVersion_ = *version;
    logIndexHeader_ = header;
    headerKnown_ = headerRead;
    return true;
  }
  // The shared log index's header as the last look took it: every commit
  // rewrites it.
  bool NothingCommittedSinceLook() override {
    std::array<unsigned char, kLogIndexHeaderSize> header{};
    return !writing_ && headerKnown_ && LogIndexHeader(&header) && header == logIndexHeader_;
  }
  // The pager's data version read inside the shared snapshot: it moves
  // when a snapshot shows another connection's commit.
  bool SnapshotName(std::string* name) override {
    Use u = R("PRAGMA data_version");
    *name = u.Row() ? std::to_string(u.ColInt(0)) : std::string();
    return u.Ok();
  }
  bool IntegrityCheck(bool* sound) override {
    *sound = false;
    if (!FlushAllWaiting()) return false;
    Use u = R("PRAGMA integrity_check");
    *sound = u.Row() && u.ColText(0) == "ok";
    return u.Ok();
  }
  // NORMAL in WAL mode: a commit is written to the log, unsynced; a copy
  // of the log into the file still syncs the log first. SQLite refuses
  // the change inside a transaction, the held read's too.
  bool SetSyncEachCommit(bool each) override {
    EndRead();
    return Exec(each ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  }
  bool DurableNow() override {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK) return false;
    if (log == nullptr || log->pMethods == nullptr) return true;  // no log open: nothing waits
    int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    return rc == SQLITE_OK || error_.Keep(nullptr, rc);
  }
  bool BackupTo(const std::string& path, DMCopyProgress progress, void* data, bool* stopped) override {
    *stopped = false;
    if (!FlushAllWaiting()) return false;  // a copy taken inside an update holds every key it wrote
    EndRead();
    std::remove(path.c_str());
    MakeEmptyFile(path, CompanyFileMode(sqlite3_db_filename(db_, "main")));
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The copy is read once and removed: it needs neither a rollback journal
    // (a failed copy is removed whole) nor its own wait for the disk.
    if (rc == SQLITE_OK) rc = sqlite3_exec(dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = CopyInto(dest, progress, data, stopped);
    sqlite3_close_v2(dest);
    if (rc == SQLITE_DONE) return true;
    std::remove(path.c_str());
    return *stopped ? false : error_.Keep(nullptr, rc);
  }

  // SQLite writes the compacted copy; the path is bound, never put into the
  // statement's text.
  bool CompactInto(const std::string& copyPath, bool* inPlace) override {
    *inPlace = false;
    if (!FlushAllWaiting()) return false;
    EndRead();
    Use u = Q("VACUUM INTO ?1");
    u.Text(copyPath);
    return u.Run();
  }

  Err LastFailure(DMErrorDetail* detail) const override { return MapError(error_, detail); }

 private:
  // The copy reads one snapshot, whatever other programs commit meanwhile.
  // Without progress it is one step of the whole file. With it, the file is
  // copied a hundredth at a time, progress told after each step; a commit
  // of another program between steps starts the copy again, so after a few
  // such restarts the rest is copied in one step, which no commit breaks.
  int CopyInto(sqlite3* dest, DMCopyProgress progress, void* data, bool* stopped) {
    constexpr int kMostRestarts = 3;
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", db_, "main");
    if (b == nullptr) return sqlite3_errcode(dest);
    int rc = SQLITE_OK;
    int pages = progress != nullptr ? 64 : -1, restarts = 0, waits = 0;
    int left = INT_MAX;
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      rc = sqlite3_backup_step(b, pages);
      if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (++waits == kBeginRetries) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      const int total = sqlite3_backup_pagecount(b);
      const int remaining = sqlite3_backup_remaining(b);
      if (remaining > left) ++restarts;
      left = remaining;
      if (progress == nullptr || (rc != SQLITE_OK && rc != SQLITE_DONE)) continue;
      if (!progress(data, total - remaining, total)) {
        *stopped = true;
        break;
      }
      pages = restarts < kMostRestarts ? std::max(total / 100, 64) : -1;
    }
    sqlite3_backup_finish(b);
    return *stopped ? SQLITE_ABORT : rc;
  }
  Err Prepare(StoreOpen how, bool exclusiveLocking, DMErrorDetail* detail) {
    if (exclusiveLocking && !Exec("PRAGMA locking_mode=EXCLUSIVE")) return LastFailure(detail);
    if (how == StoreOpen::kCreate && !Create()) return LastFailure(detail);
    if (Err e = CheckIdentity(detail)) return e;
    // The undo copies of the pages a savepoint changes stay in memory: on a
    // file they cost a create, writes and a delete on every posting.
    if (!Exec("PRAGMA cache_size=-65536") || !Exec("PRAGMA mmap_size=1073741824") ||
        !Exec("PRAGMA temp_store=MEMORY")) {
      return LastFailure(detail);
    }
    if (how == StoreOpen::kReadOnly || how == StoreOpen::kInspect) {
      std::int64_t logs = 0;
      if (!PragmaInt("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='idxlog'", &logs)) {
        return LastFailure(detail);
      }
      logHere_ = logs == 1;
      return 0;
    }
    // A log of up to 8000 pages (32 MB) before it is copied into the
    // file: a page that many updates change (an index's last leaf) is
    // copied once for all of them. Measured on the posting benchmark: 8000
    // against SQLite's 1000 takes about an eighth off its time.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
        !Exec("PRAGMA wal_autocheckpoint=8000") || !AddIndexLog()) {
      return LastFailure(detail);
    }
    logHere_ = true;
    // Exclusive locking keeps the log index in private memory.
    sharedLogIndex_ = !exclusiveLocking;
    return 0;
  }
  // A file made before the index log gets it.
  bool AddIndexLog() {
    std::int64_t version = 0;
    if (!PragmaInt("PRAGMA user_version", &version)) return false;
    if (version >= kSchemaVersion) return true;
    if (!Exec("BEGIN IMMEDIATE")) return false;
    if (Exec(kIndexLogTable) && Exec("PRAGMA user_version=2") && Exec("COMMIT")) return true;
    Exec("ROLLBACK");
    return false;
  }
  // Steps a statement without bindings once; its result code.
  int Step(const char* sql) {
    sqlite3_stmt* stmt = S(sql);
    if (stmt == nullptr) return error_.rc;
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
  }
  // ---- Records as stored, kept across updates (see the top of the file) ----
  static std::uint64_t StoredKey(int type, std::int32_t id) {
    return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(type)) << 32) | static_cast<std::uint32_t>(id);
  }
  void Remember(int type, std::int32_t id, const StoredRecord& r) {
    if (stored_.size() >= kStoredMost && stored_.count(StoredKey(type, id)) == 0) ForgetStored();
    stored_[StoredKey(type, id)] = r;
  }
  void ForgetStored() {
    stored_.clear();
    storedCounters_.clear();
    storedValid_ = false;
  }
  // The first copy of the shared log index's header as it stands; false
  // when the connection keeps no shared log index.
  bool LogIndexHeader(std::array<unsigned char, kLogIndexHeaderSize>* header) {
    sqlite3_file* file = nullptr;
    if (!sharedLogIndex_ || sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr || file->pMethods->iVersion < 2) {
      return false;
    }
    void volatile* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kLogIndexPage, 0, &region) != SQLITE_OK || region == nullptr) return false;
    file->pMethods->xShmBarrier(file);
    const auto* bytes = static_cast<const volatile unsigned char*>(region);
    for (std::size_t i = 0; i < header->size(); ++i) (*header)[i] = bytes[i];
    return true;
  }
  bool PagerVersion(unsigned* version) {
    return sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, version) == SQLITE_OK;
  }
  bool Ended() {
    DropWaiting();
    writing_ = false;
    ++epoch_;
    return true;
  }
  bool Rows(Use& u, std::vector<KeyRow>* rows) {
    rows->clear();
    while (u.Row()) rows->push_back({u.ColBlob(0), static_cast<std::int32_t>(u.ColInt(1))});
    return u.Ok();
  }
  bool Exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || error_.Keep(db_, rc);
  }
  bool PragmaInt(const char* sql, std::int64_t* value) {
    Use u = Q(sql);
    *value = u.Row() ? u.ColInt(0) : 0;
    return u.Ok();
  }
  bool Create() {
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("BEGIN IMMEDIATE")) return false;
    // kApplicationId and kSchemaVersion
    if (!Exec("PRAGMA application_id=1515147862") || !Exec("PRAGMA user_version=2")) return false;
    for (const char* sql : kSchema) {
      if (!Exec(sql)) return false;
    }
    return Exec("COMMIT");
  }
  // Ours when it carries our application id and every table of our schema;
  // nothing is changed before that is known. A file whose identity cannot
  // be read for damage is damaged; otherwise it is no company file of ours.
  Err CheckIdentity(DMErrorDetail* detail) {
    std::int64_t app = 0, version = 0, tables = 0;
    if (!PragmaInt("PRAGMA application_id", &app)) return Unreadable(detail);
    if (app != kApplicationId) return kDMErrNotCompanyFile;
    if (!PragmaInt("PRAGMA user_version", &version)) return Unreadable(detail);
    if (version > kSchemaVersion) return kDMErrNewerFile;
    if (!PragmaInt("SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN"
                   " ('meta', 'counters', 'rec', 'idx', 'session', 'event')",
                   &tables)) {
      return Unreadable(detail);
    }
    return tables == 6 ? 0 : kDMErrNotCompanyFile;
  }
  Err Unreadable(DMErrorDetail* detail) {
    return (error_.rc & 0xFF) == SQLITE_CORRUPT ? LastFailure(detail) : kDMErrNotCompanyFile;
  }
  // The statement prepared once for sql; null when it cannot be prepared.
  sqlite3_stmt* S(const char* sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second->get();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(stmt);
      error_.Keep(db_, rc);
      return nullptr;
    }
    statements_.emplace(sql, std::make_unique<Statement>(stmt));
    return stmt;
  }
  Use Q(const char* sql) { return Use(S(sql), db_, error_); }
  // A read: outside a write transaction it joins the held read transaction.
  Use R(const char* sql) {
    if (holdReads_ && sqlite3_get_autocommit(db_)) Step("BEGIN");
    return Q(sql);
  }

  // ---- Index rows waiting in the write transaction ----
  bool Deferred(int type) const { return writing_ && type >= 0 && type < static_cast<int>(pending_.size()); }
  bool AddPending(int type, int index, const Bytes& key, std::int32_t id, bool remove) {
    PendingType& t = pending_[type];
    if (index < 0) return error_.Keep(db_, SQLITE_MISUSE);
    if (static_cast<std::size_t>(index) >= t.indexes.size()) t.indexes.resize(static_cast<std::size_t>(index) + 1);
    PendingKeys& p = t.indexes[static_cast<std::size_t>(index)];
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) head = (head << 8) | (i < key.size() ? key[i] : 0);
    p.rows.push_back({seq_++, head, static_cast<std::uint32_t>(p.bytes.size()), static_cast<std::uint16_t>(key.size()),
                      static_cast<std::int16_t>(index), id, remove});
    p.bytes.insert(p.bytes.end(), key.begin(), key.end());
    p.NoteBounds(key);
    ++t.rows;
    if (p.rows.size() >= kMostPendingKeysOfIndex) return FlushIndexKeys(type, static_cast<std::size_t>(index), ToLog(type));
    return t.rows < kMaxPendingKeys || FlushLargestIndex(type);
  }
  // The index holding the most waiting rows of the type stores them: each
  // index's store stays as large as when all went at once, and the caller
  // waits for one index's store rather than for every index's (a purge's
  // progress stood still for over a second).
  bool FlushLargestIndex(int type) {
    const std::vector<PendingKeys>& indexes = pending_[type].indexes;
    std::size_t largest = 0;
    for (std::size_t index = 1; index < indexes.size(); ++index) {
      if (indexes[index].rows.size() > indexes[largest].rows.size()) largest = index;
    }
    return FlushIndexKeys(type, largest, ToLog(type));
  }
  void DropWaiting() {
    for (PendingType& t : pending_) t.Clear();
    for (std::vector<std::int32_t>& ids : deleting_) ids.clear();
    deletingIds_.clear();
  }
  bool FlushAllWaiting() {
    for (int type = 0; type < static_cast<int>(pending_.size()); ++type) {
      if (!FlushDeletions(type) || !FlushKeys(type)) return false;
    }
    return true;
  }

  // ---- Records deleted in the write transaction ----
  // A deleted record's row waits, and the waiting ids of a type go sorted,
  // each run of consecutive ids in one ranged statement (a purge deletes
  // runs of neighbours). While it waits the record reads as missing, and a
  // write of its id or a walk of the type's ids stores the type's deletions
  // first.
  bool Deleting(int type, std::int32_t id) const { return deletingIds_.count(StoredKey(type, id)) != 0; }
  bool FlushDeletionsOf(int type, std::int32_t id) { return !Deleting(type, id) || FlushDeletions(type); }
  bool FlushDeletions(int type) {
    if (type < 0 || type >= static_cast<int>(deleting_.size()) || deleting_[type].empty()) return true;
    std::vector<std::int32_t>& ids = deleting_[type];
    std::sort(ids.begin(), ids.end());
    std::size_t done = 0;
    while (done < ids.size()) {
      std::size_t run = 1;
      while (done + run < ids.size() && ids[done + run] == ids[done] + static_cast<std::int32_t>(run)) ++run;
      Use u = Q("DELETE FROM rec WHERE type=?1 AND id>=?2 AND id<=?3");
      if (!u.Int(type).Int(ids[done]).Int(ids[done + run - 1]).Run()) break;
      for (std::size_t i = done; i < done + run; ++i) deletingIds_.erase(StoredKey(type, ids[i]));
      done += run;
    }
    ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(done));
    return ids.empty();
  }
  // A small store (a small update's) goes to the index log.
  bool ToLog(int type) const { return logHere_ && pending_[type].rows <= kLogStoreMost; }
  bool FlushKeys(int type) {
    if (type < 0 || type >= static_cast<int>(pending_.size()) || pending_[type].rows == 0) return true;
    if (ToLog(type)) return LogTypeKeys(type);
    for (std::size_t index = 0; index < pending_[type].indexes.size(); ++index) {
      if (!FlushIndexKeys(type, index, false)) return false;
    }
    return true;
  }
  // A small store of all the type's waiting rows, to the log: each index's
  // removals, then the inserts of every index together, kRowsPerInsert to
  // a statement whatever their index, so that a lone posting's journal
  // lines log their rows of twenty indexes in a few statements rather than
  // one an index. Per index, a key's removal going first keeps the writing
  // order: the rows left on one key are at most a removal then an insert.
  bool LogTypeKeys(int type) {
    if (!SyncLog()) return false;
    PendingType& t = pending_[type];
    for (std::size_t index = 0; index < t.indexes.size(); ++index) {
      PendingKeys& p = t.indexes[index];
      if (p.rows.empty()) continue;
      SortWaiting(p);
      DropRowsRemovedAgain(p);
      if (!RemoveWaiting(type, index, p)) return false;
    }
    std::vector<LogRow>& rows = logBatch_;
    rows.clear();
    for (const PendingKeys& p : t.indexes) {
      for (const PendingKey& k : p.rows) rows.push_back({p.bytes.data() + k.at, k.length, k.index, k.id});
    }
    std::size_t done = 0;
    while (done < rows.size()) {
      const std::size_t run = std::min<std::size_t>(rows.size() - done, kRowsPerInsert);
      if (!LogKeysNow(type, &rows[done], run)) break;
      done += run;
    }
    // The rows stored leave the wait; on a failure those after stay.
    t.rows = 0;
    for (PendingKeys& p : t.indexes) {
      const std::size_t stored = std::min(done, p.rows.size());
      done -= stored;
      p.rows.erase(p.rows.begin(), p.rows.begin() + static_cast<std::ptrdiff_t>(stored));
      if (p.rows.empty()) p.Clear();
      t.rows += p.rows.size();
    }
    return t.rows == 0;
  }
  // Stores the index's waiting removals (sorted) and leaves its inserts
  // waiting in their order.
  bool RemoveWaiting(int type, std::size_t index, PendingKeys& p) {
    std::vector<PendingKey> removals;
    for (const PendingKey& k : p.rows) {
      if (k.remove) removals.push_back(k);
    }
    if (removals.empty()) return true;
    if (!RemoveSortedKeys(type, static_cast<int>(index), removals.data(), removals.size(), p.bytes.data())) {
      return false;
    }
    const std::size_t before = p.rows.size();
    std::erase_if(p.rows, [](const PendingKey& k) { return k.remove; });
    pending_[type].rows -= before - p.rows.size();
    return true;
  }
  // Before a read of one index's keys from `from` to `to` (either open when
  // null): its rows alone, so that the other indexes' rows gather into
  // larger sorted stores, and only when one may lie in that range, so that
  // a search elsewhere in the index (a purge looking for the lines linked
  // to each line it removes) leaves the removals waiting.
  bool FlushKeys(int type, int index, const Bytes* from, const Bytes* to) {
    if (type < 0 || type >= static_cast<int>(pending_.size()) || index < 0) return true;
    const std::vector<PendingKeys>& indexes = pending_[type].indexes;
    if (static_cast<std::size_t>(index) >= indexes.size() || !indexes[index].MayWaitWithin(from, to)) return true;
    return FlushIndexKeys(type, static_cast<std::size_t>(index), ToLog(type));
  }
  // Writes the index's waiting rows in key order; rows on one key keep their
  // writing order, and a row written and removed again in the wait is
  // never stored. A failed statement leaves its rows and those after it
  // waiting, the ones before are stored.
  bool FlushIndexKeys(int type, std::size_t index, bool toLog) {
    PendingType& t = pending_[type];
    if (index >= t.indexes.size() || t.indexes[index].rows.empty()) return true;
    if (!SyncLog()) return false;
    PendingKeys& p = t.indexes[index];
    const std::size_t waiting = p.rows.size();
    const std::uint8_t* bytes = p.bytes.data();
    SortWaiting(p);
    DropRowsRemovedAgain(p);
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < p.rows.size()) {
      const bool remove = p.rows[done].remove;
      std::size_t run = 0;
      while (done + run < p.rows.size() && p.rows[done + run].remove == remove && (remove || run < kRowsPerInsert)) {
        ++run;
      }
      const PendingKey* k = &p.rows[done];
      ok = remove ? RemoveSortedKeys(type, static_cast<int>(index), k, run, bytes)
           : toLog ? LogKeysNow(type, LogRows(k, run, bytes).data(), run)
                   : InsertKeysNow(type, k, run, bytes);
      if (ok) done += run;
    }
    if (ok) {
      p.Clear();
    } else {
      p.rows.erase(p.rows.begin(), p.rows.begin() + static_cast<std::ptrdiff_t>(done));
    }
    t.rows -= waiting - p.rows.size();
    return ok;
  }
  // Key order; rows on one key in their writing order.
  static void SortWaiting(PendingKeys& p) {
    const std::uint8_t* bytes = p.bytes.data();
    std::sort(p.rows.begin(), p.rows.end(), [bytes](const PendingKey& a, const PendingKey& b) {
      if (a.head != b.head) return a.head < b.head;  // the byte order, a shorter key first where one ends
      int c = std::memcmp(bytes + a.at, bytes + b.at, std::min(a.length, b.length));
      if (c != 0) return c < 0;
      if (a.length != b.length) return a.length < b.length;
      return a.seq < b.seq;
    });
  }
  static bool SameKey(const PendingKey& a, const PendingKey& b, const std::uint8_t* bytes) {
    return a.head == b.head && a.length == b.length && std::memcmp(bytes + a.at, bytes + b.at, a.length) == 0;
  }
  // An insert whose key the next row (in key and writing order) removes
  // again: neither need reach the file.
  static void DropRowsRemovedAgain(PendingKeys& p) {
    const std::uint8_t* bytes = p.bytes.data();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
      if (!p.rows[i].remove && i + 1 < p.rows.size() && p.rows[i + 1].remove && SameKey(p.rows[i], p.rows[i + 1], bytes)) {
        ++i;
        continue;
      }
      p.rows[kept++] = p.rows[i];
    }
    p.rows.resize(kept);
  }
  // Removes count sorted keys of one index. Where the next keys are exactly
  // the next rows idx holds, they go in one ranged statement: SQLite then
  // deletes along the leaves instead of searching for each row. A probe
  // that finds a row of another record among them makes the next few go
  // one by one before the next probe.
  bool RemoveSortedKeys(int type, int index, const PendingKey* rows, std::size_t count, const std::uint8_t* bytes) {
    std::size_t probe = kFirstRangeProbe;
    std::size_t singlyBeforeProbe = 0;
    for (std::size_t i = 0; i < count;) {
      std::size_t matched = 0;
      if (singlyBeforeProbe == 0 && count - i >= 2) {
        if (!StoredRunLength(type, index, rows + i, std::min(probe, count - i), bytes, &matched)) return false;
      }
      if (matched >= 2) {
        const PendingKey& first = rows[i];
        const PendingKey& last = rows[i + matched - 1];
        Use u = Q("DELETE FROM idx WHERE type=?1 AND ix=?2 AND key>=?3 AND key<=?4");
        if (!u.Int(type).Int(index).Blob(bytes + first.at, first.length).Blob(bytes + last.at, last.length).Run()) {
          return false;
        }
        probe = matched == probe ? std::min(probe * 2, kMostRangeProbe) : probe;
        i += matched;
        continue;
      }
      if (singlyBeforeProbe > 0) {
        --singlyBeforeProbe;
      } else {
        singlyBeforeProbe = kSinglyAfterMiss;
        probe = kFirstRangeProbe;
      }
      if (!RemoveKeyNow(type, index, bytes + rows[i].at, rows[i].length)) return false;
      ++i;
    }
    return true;
  }
  // How many of the sorted keys, from the first, are exactly the rows idx
  // holds from the first key on, reading at most count rows.
  bool StoredRunLength(int type, int index, const PendingKey* rows, std::size_t count, const std::uint8_t* bytes,
                       std::size_t* matched) {
    *matched = 0;
    Use u = R("SELECT key FROM idx WHERE type=? AND ix=? AND key>=? ORDER BY key LIMIT ?");
    u.Int(type).Int(index).Blob(bytes + rows[0].at, rows[0].length).Int(static_cast<std::int64_t>(count));
    while (u.Row()) {
      const PendingKey& k = rows[*matched];
      if (!u.ColBlobIs(0, bytes + k.at, k.length)) break;
      ++*matched;
    }
    return u.Ok();
  }
  // One statement for count (1 to kRowsPerInsert) rows.
  bool InsertKeysNow(int type, const PendingKey* rows, std::size_t count, const std::uint8_t* bytes) {
    Use u(RowsInsert(false, count), db_, error_);
    for (std::size_t i = 0; i < count; ++i) {
      u.Int(type).Int(rows[i].index).Blob(bytes + rows[i].at, rows[i].length).Int(rows[i].id);
    }
    return u.Run();
  }
  bool DeleteKeyNow(int type, int index, const std::uint8_t* key, std::size_t length) {
    Use u = Q("DELETE FROM idx WHERE type=? AND ix=? AND key=?");
    return u.Int(type).Int(index).Blob(key, length).Run();
  }
  // The statement inserting count (1 to kRowsPerInsert) rows into idx or
  // the log; the texts are built once and stay put, as S keys on them.
  sqlite3_stmt* RowsInsert(bool toLog, std::size_t count) {
    static const auto texts = [] {
      std::array<std::array<std::string, kRowsPerInsert + 1>, 2> all;
      for (int log = 0; log < 2; ++log) {
        for (std::size_t n = 1; n <= kRowsPerInsert; ++n) {
          std::string& text = all[log][n];
          text = std::string("INSERT INTO ") + (log ? "idxlog" : "idx") + "(type, ix, key, id) VALUES(?, ?, ?, ?)";
          for (std::size_t i = 1; i < n; ++i) text += ", (?, ?, ?, ?)";
        }
      }
      return all;
    }();
    return S(texts[toLog ? 1 : 0][count].c_str());
  }

  // ---- The index log and its mirror (see the top of the file) ----
  struct LoggedKey {
    std::int32_t id;
    std::int64_t seq;
  };
  struct KeyOrder {
    bool operator()(const Bytes& a, const Bytes& b) const { return KeyBefore(a, b); }
  };
  using LoggedIndex = std::map<Bytes, LoggedKey, KeyOrder>;

  // A waiting row as the log takes it, its key where it waits.
  struct LogRow {
    const std::uint8_t* key;
    std::uint16_t length;
    std::int16_t index;
    std::int32_t id;
  };
  std::vector<LogRow>& LogRows(const PendingKey* rows, std::size_t count, const std::uint8_t* bytes) {
    logBatch_.clear();
    for (std::size_t i = 0; i < count; ++i) {
      logBatch_.push_back({bytes + rows[i].at, rows[i].length, rows[i].index, rows[i].id});
    }
    return logBatch_;
  }
  // Appends count (1 to kRowsPerInsert) rows to the log and the mirror; the
  // rows of one statement take consecutive numbers.
  bool LogKeysNow(int type, const LogRow* rows, std::size_t count) {
    {
      Use u(RowsInsert(true, count), db_, error_);
      for (std::size_t i = 0; i < count; ++i) {
        u.Int(type).Int(rows[i].index).Blob(rows[i].key, rows[i].length).Int(rows[i].id);
      }
      if (!u.Run()) return false;
    }
    std::int64_t first = sqlite3_last_insert_rowid(db_) - static_cast<std::int64_t>(count) + 1;
    LoggedIndex* index = nullptr;
    LoggedIndex::iterator last;
    for (std::size_t i = 0; i < count; ++i) {
      Bytes key(rows[i].key, rows[i].key + rows[i].length);
      std::int64_t seq = first + static_cast<std::int64_t>(i);
      if (i == 0 || rows[i].index != rows[i - 1].index) {
        index = &log_[{type, rows[i].index}];
        last = index->end();
      }
      // An index's rows come sorted and many keys grow with the records'
      // ids and dates, so the place after the last key is the hint: such a
      // key goes in without a search of the tree.
      const std::size_t before = index->size();
      last = index->insert_or_assign(last == index->end() ? last : std::next(last), std::move(key),
                                     LoggedKey{rows[i].id, seq});
      if (index->size() != before) ++logRows_;
      logSeq_ = seq;
    }
    return true;
  }
  // Removes a key from whichever table holds it.
  bool RemoveKeyNow(int type, int index, const std::uint8_t* key, std::size_t length) {
    auto logged = log_.find({type, index});
    if (logged != log_.end()) {
      auto at = logged->second.find(Bytes(key, key + length));
      if (at != logged->second.end()) {
        Use u = Q("DELETE FROM idxlog WHERE seq=?");
        if (!u.Int(at->second.seq).Run()) return false;
        logged->second.erase(at);
        --logRows_;
        logRemoved_ = true;
        return true;
      }
    }
    return DeleteKeyNow(type, index, key, length);
  }
  void ClearLogMirror() {
    log_.clear();
    logRows_ = 0;
    logSeq_ = 0;
  }
  // Brings the mirror to what this connection reads now: nothing to do while
  // the pager's data version stays where the last look found it.
  bool SyncLog() {
    if (!logHere_) return true;
    unsigned version = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) logStale_ = true;
    if (!logStale_ && version == logVersion_) {
      logSyncedInUpdate_ = logSyncedInUpdate_ || writing_;
      return true;
    }
    std::int64_t generation = 0, last = 0;
    {
      Use u = R("SELECT coalesce((SELECT value FROM meta WHERE name=?), 0), coalesce((SELECT max(seq) FROM idxlog), 0)");
      u.Text(kIndexLogGeneration);
      if (u.Row()) {
        generation = u.ColInt(0);
        last = u.ColInt(1);
      }
      if (!u.Ok()) return false;
    }
    if (logStale_ || generation != logGeneration_ || last < logSeq_) ClearLogMirror();
    if (last > logSeq_) {
      Use u = R("SELECT seq, type, ix, key, id FROM idxlog WHERE seq>? ORDER BY seq");
      u.Int(logSeq_);
      while (u.Row()) {
        LoggedIndex& index = log_[{static_cast<int>(u.ColInt(1)), static_cast<int>(u.ColInt(2))}];
        if (index.insert_or_assign(u.ColBlob(3), LoggedKey{static_cast<std::int32_t>(u.ColInt(4)), u.ColInt(0)}).second) {
          ++logRows_;
        }
        logSeq_ = u.ColInt(0);
      }
      if (!u.Ok()) return false;
    }
    // The reads above began the read transaction when none was open: take
    // the version it reads at.
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    logGeneration_ = generation;
    logVersion_ = version;
    logStale_ = false;
    logSyncedInUpdate_ = writing_;
    return true;
  }
  // Before a commit: a full log moves into idx, and an update that moved or
  // removed logged rows starts a new generation, so that every mirror
  // reloads (the others only ever load rows past their last seq).
  bool SettleLog() {
    // Nothing to do without removals or a full log; a mirror not brought up
    // to date in this update can only be short of rows others appended,
    // which a later commit moves.
    if (!logHere_ || (!logRemoved_ && logRows_ < kLogMost)) return true;
    if (!SyncLog()) return false;
    bool move = logRows_ >= kLogMost;
    if (move) {
      if (!MoveLogIntoIndex()) return false;
      ClearLogMirror();
    }
    if (!move && !logRemoved_) return true;
    // The removed rows may have been the log's last: SQLite numbers the
    // next rows appended from the highest seq left, so the mirror goes on
    // from there, or it would take another program's next rows for ones
    // it holds already.
    if (!move && !PragmaInt("SELECT coalesce(max(seq), 0) FROM idxlog", &logSeq_)) return false;
    Use u = Q("INSERT OR REPLACE INTO meta(name, value) VALUES(?, ?)");
    if (!u.Text(kIndexLogGeneration).Int(logGeneration_ + 1).Run()) return false;
    ++logGeneration_;
    logRemoved_ = false;
    return true;
  }
  // Moves the log's rows into idx: from the mirror, already in idx's order,
  // when it holds as many rows as the log (it always should); else from
  // the log itself, sorted by SQLite.
  bool MoveLogIntoIndex() {
    std::int64_t logged = 0;
    if (!PragmaInt("SELECT count(*) FROM idxlog", &logged)) return false;
    bool moved = logged == static_cast<std::int64_t>(logRows_)
                     ? InsertMirror()
                     : Exec("INSERT INTO idx(type, ix, key, id) SELECT type, ix, key, id FROM idxlog ORDER BY type, ix, key");
    return moved && Exec("DELETE FROM idxlog");
  }
  // Inserts the mirror's rows into idx in its order, many to a statement.
  bool InsertMirror() {
    std::vector<PendingKey> rows;
    Bytes bytes;
    for (const auto& [index, keys] : log_) {
      for (auto at = keys.begin(); at != keys.end(); ++at) {
        rows.push_back({0, 0, static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint16_t>(at->first.size()),
                        static_cast<std::int16_t>(index.second), at->second.id, false});
        bytes.insert(bytes.end(), at->first.begin(), at->first.end());
        if (rows.size() < kRowsPerInsert && std::next(at) != keys.end()) continue;
        if (!InsertKeysNow(index.first, rows.data(), rows.size(), bytes.data())) return false;
        rows.clear();
        bytes.clear();
      }
    }
    return true;
  }
  // The log's best key for a seek, when it beats the one idx gave.
  void SeekLog(int type, int index, Seek how, const Bytes& key, KeyRow* out, bool* found) const {
    auto logged = log_.find({type, index});
    if (logged == log_.end() || logged->second.empty()) return;
    const LoggedIndex& log = logged->second;
    auto at = log.end();
    switch (how) {
      case Seek::kFirst: at = log.begin(); break;
      case Seek::kLast: at = std::prev(log.end()); break;
      case Seek::kGE: at = log.lower_bound(key); break;
      case Seek::kGT: at = log.upper_bound(key); break;
      case Seek::kLE: at = log.upper_bound(key); at = at == log.begin() ? log.end() : std::prev(at); break;
      case Seek::kLT: at = log.lower_bound(key); at = at == log.begin() ? log.end() : std::prev(at); break;
      case Seek::kEQ: at = log.find(key); break;
    }
    if (at == log.end()) return;
    bool downward = how == Seek::kLast || how == Seek::kLE || how == Seek::kLT;
    if (*found && (downward ? KeyBefore(at->first, out->key) : KeyBefore(out->key, at->first))) return;
    out->key = at->first;
    out->id = at->second.id;
    *found = true;
  }
  // Merges the log's keys after (forward) or before *key (null: from the
  // end) into the rows idx gave, in the walk's order, up to limit.
  void MergeLogRows(int type, int index, const Bytes* key, bool forward, int limit, std::vector<KeyRow>* rows) const {
    auto logged = log_.find({type, index});
    if (logged == log_.end() || logged->second.empty()) return;
    const LoggedIndex& log = logged->second;
    if (forward) {
      MergeInOrder(key ? log.upper_bound(*key) : log.begin(), log.end(), KeyBefore, limit, rows);
    } else {
      auto end = std::make_reverse_iterator(key ? log.lower_bound(*key) : log.end());
      MergeInOrder(end, log.rend(), [](const Bytes& a, const Bytes& b) { return KeyBefore(b, a); }, limit, rows);
    }
  }
  // Merges the logged keys from..to, which come in the walk's order (first),
  // into rows, up to limit.
  template <class Logged, class First>
  static void MergeInOrder(Logged from, Logged to, First first, int limit, std::vector<KeyRow>* rows) {
    std::vector<KeyRow> merged;
    std::size_t taken = 0, most = static_cast<std::size_t>(std::max(limit, 0));
    while (merged.size() < most) {
      bool fromLog = from != to && (taken == rows->size() || first(from->first, (*rows)[taken].key));
      if (fromLog) {
        merged.push_back({from->first, from->second.id});
        ++from;
      } else if (taken < rows->size()) {
        merged.push_back(std::move((*rows)[taken++]));
      } else {
        break;
      }
    }
    *rows = std::move(merged);
  }

  sqlite3* db_ = nullptr;
  std::array<PendingType, kDMRecordTypes + 1> pending_;
  std::uint64_t seq_ = 0;
  // records deleted in the write transaction, waiting by type and all together
  std::array<std::vector<std::int32_t>, kDMRecordTypes + 1> deleting_;
  std::unordered_set<std::uint64_t> deletingIds_;
  bool holdReads_ = false;
  bool writing_ = false;
  std::uint64_t epoch_ = 0;
  std::int64_t seenVersion_ = -1;  // data_version at the last look
  bool sharedLogIndex_ = false;  // a writable, shared open in WAL mode
  // the shared log index's header taken just before that look
  std::array<unsigned char, kLogIndexHeaderSize> logIndexHeader_{};
  bool headerKnown_ = false;
  LastError error_;
  std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
  // the index log's mirror
  bool logHere_ = false;  // the file has the log (a file opened read-only may not)
  std::map<std::pair<int, int>, LoggedIndex> log_;
  std::size_t logRows_ = 0;
  std::vector<LogRow> logBatch_;  // the rows of a log store, reused
  std::int64_t logSeq_ = 0;
  std::int64_t logGeneration_ = -1;
  unsigned logVersion_ = 0;
  bool logStale_ = true;
  bool logRemoved_ = false;  // this update removed logged rows
  bool logSyncedInUpdate_ = false;  // the mirror was checked inside the open write transaction
  // records as stored; between updates valid while the pager's data
  // version stays at storedAt_, read after this connection's last commit
  std::unordered_map<std::uint64_t, StoredRecord> stored_;
  std::map<int, Counters> storedCounters_;
  bool storedValid_ = false;
  unsigned storedAt_ = 0;
};

}  // namespace

Err OpenSqliteStore(const std::string& path, StoreOpen how, bool exclusiveLocking, std::unique_ptr<Store>* out,
                    DMErrorDetail* detail) {
  auto store = std::make_unique<SqliteStore>();
  if (Err e = store->Open(path, how, exclusiveLocking, detail)) return e;
  *out = std::move(store);
  return 0;
}

}  // namespace eng
