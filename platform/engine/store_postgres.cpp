// The storage of a server company over PostgreSQL (libpq): the same tables
// as the SQLite store, in a database of their own on the server.
//
// Tables:
//   zorv(application, version)             who made the database, and its schema version
//   meta, counters, rec, idx, session      as in the SQLite store; bytea orders as
//                                          unsigned bytes, a shorter key first; idx's
//                                          key index holds the id too, so a walk
//                                          reads keys from the index alone
//   event(seq, slot, kind, a, b, params)   seq from a sequence: numbers never go back
//   slotseq(slot, seq)                     each slot's last read event (see server_locks.cpp)
//   stamp(n)                               one row: moved on by every transaction that writes rec
//
// One writer at a time: every write transaction first takes the
// transaction-level advisory writer lock, so updates commit one after
// another, event numbers rise in commit order and counters stay exact. The
// transaction reads at READ COMMITTED: with the writer lock held nothing
// else commits, so what it reads stays put. A transaction that added events
// notifies kEventChannel as it commits; a rolled-back one sends nothing.
// For the same reason every type's counters are read together at the
// transaction's first counter read, and the records it stores are kept as
// stored, both read back from memory until it ends or rolls back to a
// savepoint.
//
// Reads outside a write transaction share one REPEATABLE READ READ ONLY
// transaction, begun by the first and ended by EndRead (or a write), so a
// run of reads between two updates sees one snapshot; the transaction of a
// snapshot EndRead gave up ends in the round trip of the next statement
// that begins one (the next snapshot or write transaction). A long walk of
// keys with their records reads every other round on a second connection, and a
// long visit of records every other range of ids, in that snapshot
// (exported by the first, taken up by the second's own transaction, which
// ends with it); a lost second connection only sends the walk or visit back
// to the first, and is made again in a later snapshot.
//
// A statement that fails inside the write transaction ends it on the
// server: WriteOpen then says so, and the engine fails the update. A lost
// connection is a failed call; the server rolls back whatever it held.
//
// Inside the write transaction a write whose answer is only its success
// goes without waiting for it (libpq's pipeline mode); the answers are read
// with the next statement that is waited for, sent after them in one round
// trip, or before a savepoint's statement or the commit, which then fails
// with the first refused write's failure: the server skips every statement
// after it. An update's new record and changed bodies go so too,
// each with the check of its answer the engine would make (one row
// inserted, one body replaced); a failed check fails every call after it
// with the engine's error until the level it was written in is rolled back.
//
// Index rows written inside the write transaction wait in memory and reach
// idx many to a statement, before any read of keys and before commit.
//
// Records read are kept across transactions, with the stamp they were read
// at (see SawStamp): a transaction whose own snapshot shows the same stamp
// reads them from memory. The stamp is read with the write transaction's
// begin and with the look; a company made before the stamp has no memory of
// records.
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "server_connection.h"

namespace eng {

namespace {

constexpr std::int32_t kApplicationId = 0x5A4F5256;  // "ZORV"
constexpr int kSchemaVersion = 3;  // 3: the stamp of record writes
constexpr int kRowsPerInsert = 64;  // index rows one INSERT writes
// Writes sent before their answers are read: few enough that the server's
// answers never fill the connection while it waits to be read.
constexpr int kMostUnanswered = 256;
constexpr int kServerKeysAhead = 4096;  // keys a walk reads in one round trip, at most
constexpr std::size_t kMostWritten = 4096;  // records a write transaction keeps as written, at most
// Records kept across transactions, at most, and their bodies' bytes.
constexpr std::size_t kMostCached = 1024;
constexpr std::size_t kMostCachedBytes = std::size_t{4} << 20;
// Keys with their records: a round takes its records several times as long
// to read, send and step through as its keys, and the last round the walk
// steps through alone, once nothing more is on its way: a smaller round
// keeps that short.
constexpr int kServerRecordsAhead = 1024;
// A walk that has read this many keys at once is taken for a long one: its
// next round, twice as many as the walk asks for each time up to the most,
// is asked for before the walk gets to it.
constexpr int kKeysAskedAheadFrom = 64;
// Each statement goes by a key index. A plan made for the values at hand,
// on tables the server has not analysed yet (a new or newly copied
// company), can sort the whole index for every round of a walk. A walk's
// round is a few thousand rows at most: starting parallel workers for one
// costs more than it saves.
const char* const kPlanSetting =
    "SET plan_cache_mode = force_generic_plan; SET max_parallel_workers_per_gather = 0";
// The snapshot that reads between updates share. An idle program holds no
// transaction for long: the server ends the session of one left open
// (holding back the server's cleanup), and the next read connects again.
const char* const kReadBeginOnly = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
const char* const kReadTimeout = "SET LOCAL idle_in_transaction_session_timeout='10s'";
const std::string kReadBeginText = std::string(kReadBeginOnly) + "; " + kReadTimeout;
const char* const kReadBegin = kReadBeginText.c_str();
// The newest event and the snapshot the look's transaction reads in,
// prepared once: planned afresh at every look, it cost the server more
// than the rest of the look.
const char* const kNewestEventSql = "SELECT coalesce(max(seq), 0), pg_current_snapshot()::text FROM event";
// The same with the stamp of record writes, in a company that has one.
const char* const kNewestEventStampedSql =
    "SELECT coalesce(max(seq), 0), pg_current_snapshot()::text, (SELECT n FROM stamp) FROM event";
const char* const kStampSql = "SELECT n FROM stamp";
const char* const kMoveStampSql = "UPDATE stamp SET n=n+1";
const char* const kKeysAfterSql = "SELECT key, id FROM idx WHERE type=$1 AND ix=$2 AND key>$3 ORDER BY key LIMIT $4";
const char* const kKeysBeforeSql =
    "SELECT key, id FROM idx WHERE type=$1 AND ix=$2 AND key<$3 ORDER BY key DESC LIMIT $4";
// A round of $4 keys after $3 with the records they name: the keys in rows
// of key and id, in key order, and their records in rows of id, kind,
// flags and body, without a key; a key without its record (a damaged
// company) comes with none. When the keys' ids lie close together (fewer
// than twice as many ids from the first to the last as keys, as in a list
// by date or number of records written in that order) the records are
// read as one range of ids in the order rec holds them: a fraction of the
// server's work of one look-up of rec's key index a record. The range may
// hold records of other keys too; they come as well, at most one for each
// key. Each read of the keys goes by the index in key order, so the server
// neither stores the round nor sorts it; the rows that give keys are
// sorted by their own ORDER BY, whatever plan the server makes.
const std::string kKeysWithRecordsAfterText = [] {
  const std::string keys = "FROM idx WHERE type=$1 AND ix=$2 AND key>$3 ORDER BY key LIMIT $4";
  return "WITH b AS MATERIALIZED (SELECT min(id) lo, max(id) hi, max(id) - min(id) < 2 * count(*) close" +
         (" FROM (SELECT id " + keys + ") k) (SELECT key, id, NULL::integer, NULL::bigint, NULL::bytea ") + keys + ")" +
         " UNION ALL SELECT NULL::bytea, r.id, r.kind, r.flags, r.body FROM rec r WHERE r.type=$1" +
         " AND r.id>=(SELECT lo FROM b) AND r.id<=(SELECT hi FROM b) AND (SELECT close FROM b)" +
         " UNION ALL SELECT NULL::bytea, r.id, r.kind, r.flags, r.body FROM (SELECT type, id " + keys + ") k" +
         " JOIN rec r ON r.type=k.type AND r.id=k.id WHERE NOT (SELECT close FROM b)";
}();
const char* const kKeysWithRecordsAfterSql = kKeysWithRecordsAfterText.c_str();
// The keys of a batch walk (a list's build) each with the record it names
// in its row, after $3 or from $5 + 1 keys after it, as above. The rounds
// of a list whose keys' ids lie scattered (a card list by name) read this
// way in less time than in the form above.
const char* const kKeysJoinedAfterSql =
    "SELECT i.key, i.id, r.kind, r.flags, r.body FROM idx i LEFT JOIN rec r ON r.type=i.type AND r.id=i.id"
    " WHERE i.type=$1 AND i.ix=$2 AND i.key>$3 ORDER BY i.key LIMIT $4";
const char* const kKeysJoinedFromSql =
    "SELECT i.key, i.id, r.kind, r.flags, r.body FROM idx i LEFT JOIN rec r ON r.type=i.type AND r.id=i.id"
    " WHERE i.type=$1 AND i.ix=$2 AND i.key>=(SELECT key FROM idx WHERE type=$1 AND ix=$2 AND key>$3"
    " ORDER BY key OFFSET $5 LIMIT 1) ORDER BY i.key LIMIT $4";
const char* const kSecondJoinedName = "j";  // kKeysJoinedFromSql prepared on the second connection
const char* const kRecordRangeSql = "SELECT id, kind, flags, body FROM rec WHERE type=$1 AND id BETWEEN $2 AND $3";
const char* const kSecondRangeName = "r";  // kRecordRangeSql prepared on the second connection
const char* const kRecordsByIdsSql = "SELECT id, kind, flags, body FROM rec WHERE type=$1 AND id=ANY($2::integer[])";
const char* const kSecondIdsName = "i";  // kRecordsByIdsSql prepared on the second connection
const char* const kInsertRecordSql =
    "INSERT INTO rec(type, id, kind, flags, ver, body) VALUES($1, $2, $3, $4, 1, $5) ON CONFLICT DO NOTHING";
const char* const kUpdateBodySql = "UPDATE rec SET kind=$1, body=$2, ver=ver+1 WHERE type=$3 AND id=$4 AND body=$5";
const char* const kAllCountersSql = "SELECT type, nextid, nextset, count FROM counters";
const std::string kTryWriterLockText = "SELECT pg_try_advisory_xact_lock(" + std::to_string(kLockClass) + ", " +
                                       std::to_string(kWriterLockKey) + ")::integer";
const char* const kTryWriterLockSql = kTryWriterLockText.c_str();
// Up to $3 events after $1 of every slot but $2, each with where the run of
// $2's own events after the last of them ends (just before the next event
// of another slot, else the newest event); one row with no event when
// none came.
const char* const kEventsWithOwnEndSql =
    "WITH got AS (SELECT seq, slot, kind, a, b, params FROM event WHERE seq>$1 AND slot<>$2 ORDER BY seq LIMIT $3),"
    " last AS (SELECT coalesce(max(seq), $1::bigint) AS seq FROM got)"
    " SELECT g.seq, g.slot, g.kind, g.a, g.b, g.params, (SELECT greatest(l.seq, coalesce((SELECT seq FROM event"
    " WHERE seq>l.seq AND slot<>$2 ORDER BY seq LIMIT 1) - 1, (SELECT max(seq) FROM event), l.seq)) FROM last l)"
    " FROM (SELECT 1) one LEFT JOIN got g ON true ORDER BY g.seq";

// Ends the transactions holding the writer lock whose lease's connection
// is gone: named $3 (kLeasePrefix) and a token, with no connection named
// $4 (kLocksPrefix) and the same token.
const char* const kEndLapsedWriters =
    "SELECT count(pg_terminate_backend(a.pid)) FROM pg_locks l JOIN pg_stat_activity a ON a.pid=l.pid"
    " WHERE l.locktype='advisory' AND l.granted AND l.pid<>pg_backend_pid()"
    " AND l.database=(SELECT oid FROM pg_database WHERE datname=current_database())"
    " AND l.classid=$1::bigint::oid AND l.objid=$2::bigint::oid AND l.objsubid=2"
    " AND left(a.application_name, length($3::text))=$3::text AND NOT EXISTS (SELECT 1 FROM pg_stat_activity b"
    " WHERE b.application_name=$4::text || substr(a.application_name, length($3::text) + 1))";

const char* const kSchema[] = {
    "CREATE TABLE zorv(application integer NOT NULL, version integer NOT NULL)",
    "CREATE TABLE meta(name text PRIMARY KEY, value bytea NOT NULL)",
    "CREATE TABLE counters(type integer PRIMARY KEY, nextid integer NOT NULL, nextset integer NOT NULL,"
    " count integer NOT NULL)",
    "CREATE TABLE rec(type smallint NOT NULL, id integer NOT NULL, kind integer NOT NULL, flags bigint NOT NULL,"
    " ver integer NOT NULL, body bytea NOT NULL, PRIMARY KEY(type, id))",
    "CREATE TABLE idx(type smallint NOT NULL, ix smallint NOT NULL, key bytea NOT NULL, id integer NOT NULL,"
    " PRIMARY KEY(type, ix, key) INCLUDE (id))",
    "CREATE TABLE session(slot integer PRIMARY KEY, usr integer NOT NULL, workstation text NOT NULL,"
    " count integer NOT NULL, connection integer NOT NULL, mode integer NOT NULL)",
    "CREATE TABLE event(seq bigserial PRIMARY KEY, slot integer NOT NULL, kind integer NOT NULL,"
    " a integer NOT NULL, b integer NOT NULL, params bytea NOT NULL)",
    "CREATE TABLE slotseq(slot integer PRIMARY KEY, seq bigint NOT NULL)",
    "CREATE TABLE stamp(n bigint NOT NULL)",
    "INSERT INTO stamp VALUES(0)",
};

// The last failure of a storage call: the statement's SQLSTATE, empty
// when the connection itself failed.
// A check of a write sent ahead that failed stands for the engine's own
// error instead.
struct LastError {
  std::string state;
  bool failed = false;
  Err check = 0;
};

Err MapError(const LastError& error, DMErrorDetail* detail) {
  if (error.check != 0) {
    *detail = {};
    return error.check;
  }
  const std::string& s = error.state;
  std::int16_t mapped = kDMErrDiskFull;
  std::int16_t word = 36;
  if (s == "40001" || s == "40P01" || s == "55P03") mapped = kDMErrBusy, word = 0;
  if (s.rfind("XX", 0) == 0) mapped = kDMErrDamagedDataFile, word = 0;
  // No answer at all, the connection's own failures, the server shutting down
  // or not taking connections yet.
  if (s.empty() || s.rfind("08", 0) == 0 || s.rfind("57P", 0) == 0) mapped = kDMErrConnectionLost, word = 0;
  if (s == "53100") word = 35;
  if (s == "42501" || s.rfind("28", 0) == 0 || s == "25006") mapped = kDMErrAccessDenied;
  if (s == "3D000") mapped = kDMErrFileNotFound, word = 0;
  // Only an index row can collide: a key another record already holds.
  if (s == "23505") mapped = kDMErrDamagedRecordFile, word = 0;
  std::int32_t code = 0;
  for (char c : s) code = code * 36 + (c >= 'A' ? c - 'A' + 10 : c - '0');  // SQLSTATE read as base 36
  *detail = {kDMDetailStorage, s.empty() ? -1 : code, 0, word};
  return mapped;
}

// What a write sent ahead must have done, checked when its answer is read;
// kAnswer marks the statement sent last to be waited for, whose answer is
// the caller's.
enum class Expect { kDone, kInserted, kBodyReplaced, kAnswer };
struct SentWrite {
  Expect expect = Expect::kDone;
  int type = 0;
  std::int32_t id = 0;
};

struct PendingKey {
  std::int16_t index;
  Bytes key;
  std::int32_t id;
  bool remove;
  std::uint64_t seq;
};

class PostgresStore final : public Store {
 public:
  PostgresStore() = default;
  ~PostgresStore() override {
    Settle();
    PQfinish(second_);
    PQfinish(conn_);
  }
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  Err Open(const std::string& conninfo, StoreOpen how, DMErrorDetail* detail) {
    if (Err e = ConnectServer(conninfo, &conn_, detail)) return e;
    conninfo_ = conninfo;
    if (!Exec(kPlanSetting)) return LastFailure(detail);
    if (how == StoreOpen::kCreate && !Create()) return LastFailure(detail);
    if (Err e = CheckIdentity(detail)) return e;
    holdReads_ = true;
    return 0;
  }

  // The writer lock held by a transaction whose program's lease ended (a
  // program cut off from the server, whose connection the server keeps) is
  // taken back: that transaction is ended, rolled back, before this one
  // waits for the lock. The held read snapshot ends, the transaction begins,
  // the writer lock is tried and every type's counters are read in one
  // round trip; the counters, and the stamp of record writes, are held only
  // when the lock was got, as read after it.
  bool Begin() override {
    Settle();
    pending_.clear();
    std::string begin = BeginSql();
    const bool readOpen = reading_ || readOpen_;
    reading_ = false;
    readOpen_ = false;
    countersHeld_ = false;
    written_.clear();
    beginStamp_.reset();
    stampMoved_ = false;
    wroteRecords_ = false;
    NextEpoch();
    std::vector<Result> got;
    if (!begin.empty()) got = ExecEach(readOpen ? "COMMIT; " + begin : begin);
    if (got.empty() && Rejoin() && !(begin = BeginSql()).empty()) got = ExecEach(begin);
    if (got.empty()) {
      if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Result(PQexec(conn_, "ROLLBACK"));
      return false;
    }
    writing_ = true;
    events_ = false;
    const std::size_t counters = got.size() - (hasStamp_ ? 2 : 1);
    if (got[counters - 1].Int(0, 0) != 0) {
      if (hasStamp_ && got.back().Rows() == 1) beginStamp_ = got.back().Int(0, 0);
      if (beginStamp_) SawStamp(*beginStamp_);
      return HoldCounters(got[counters]);
    }
    Params p;
    p.Int(kLockClass).Int(kWriterLockKey);
    Params lapsed;
    lapsed.Int(kLockClass).Int(kWriterLockKey).Text(kLeasePrefix).Text(kLocksPrefix);
    if (Run(kEndLapsedWriters, lapsed).Ok() && Run("SELECT pg_advisory_xact_lock($1, $2)", p).Ok()) {
      return true;
    }
    Rollback();
    return false;
  }
  // Begin's statements as one simple query, each prepared once (parsed
  // and planned afresh every update, they cost the server more than they
  // do to run); empty when one could not be prepared. A connection made
  // again while they were prepared has none of the ones before it: they
  // are prepared once more on it.
  std::string BeginSql() {
    for (int pass = 0; pass < 2; ++pass) {
      if (Prepared(kTryWriterLockSql, 0) == nullptr || Prepared(kAllCountersSql, 0) == nullptr ||
          (hasStamp_ && Prepared(kStampSql, 0) == nullptr)) {
        return {};
      }
      const char* lock = Known(kTryWriterLockSql);
      const char* counters = Known(kAllCountersSql);
      const char* stamp = hasStamp_ ? Known(kStampSql) : "";
      if (lock != nullptr && counters != nullptr && stamp != nullptr) {
        return std::string("BEGIN; EXECUTE ") + lock + "; EXECUTE " + counters +
               (hasStamp_ ? std::string("; EXECUTE ") + stamp : std::string());
      }
    }
    return {};
  }
  bool TieToLease(const std::string& lease) override {
    lease_ = lease;
    return NameLease();
  }
  // The notice of the update's events goes with the commit, in one round
  // trip.
  bool Commit() override {
    if (!FlushKeys() || !Answered()) return Failed();
    const std::string commit = (events_ ? std::string("NOTIFY ") + kEventChannel + "; " : std::string()) + "COMMIT";
    Settle();
    Result r(ExecAwaited(conn_, commit.c_str()));
    // COMMIT of a transaction in error answers ROLLBACK, and OK; a failed
    // notice leaves the transaction to roll back.
    bool committed = r.Ok() && std::strcmp(PQcmdStatus(r.get()), "COMMIT") == 0;
    if (!committed) {
      Keep(r);
      if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Result(PQexec(conn_, "ROLLBACK"));
      Ended();
      return false;
    }
    eventsCommitted_ = events_;
    CacheOwnWrites();
    Ended();
    return true;
  }
  void Rollback() override {
    Settle();
    Answered();
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Result(PQexec(conn_, "ROLLBACK"));
    Ended();
  }
  bool WriteOpen() const override {
    return writing_ && (!sent_.empty() || PQtransactionStatus(conn_) == PQTRANS_INTRANS);
  }
  // The snapshot's transaction ends with the next statement: in its round
  // trip when that one begins a transaction, else just before it.
  void EndRead() override {
    Settle();
    if (!writing_ && reading_) readOpen_ = true;
    reading_ = false;
    NextEpoch();
  }
  std::uint64_t ReadEpoch() const override { return epoch_; }
  bool Savepoint() override { return FlushKeys() && Exec("SAVEPOINT level"); }
  bool ReleaseSavepoint() override { return Exec("RELEASE SAVEPOINT level"); }
  // Every write sent ahead and not answered yet was sent inside the level
  // (a savepoint's begin and end read the answers first): a failed check or
  // refused write among them goes with the level.
  bool RollbackToSavepoint() override {
    countersHeld_ = false;  // as they were when the level began: read again
    written_.clear();
    own_.clear();
    stampMoved_ = false;  // the stamp's move may go with the level
    pending_.clear();  // each was written inside the level
    Answered();
    checkFailed_ = false;
    return Exec("ROLLBACK TO SAVEPOINT level") && Exec("RELEASE SAVEPOINT level");
  }

  bool Meta(const std::string& name, Bytes* value, bool* found) override {
    Params p;
    p.Text(name);
    Result r = Read("SELECT value FROM meta WHERE name=$1", p);
    *found = r.Ok() && r.Rows() == 1;
    if (*found) r.BlobInto(0, 0, value);
    return r.Ok();
  }
  bool SetMeta(const std::string& name, const Bytes& value) override {
    Params p;
    p.Text(name).Blob(value);
    return Send("INSERT INTO meta(name, value) VALUES($1, $2) ON CONFLICT(name) DO UPDATE SET value=$2", p);
  }
  bool MetaNames(std::vector<std::string>* names) override {
    Params p;
    Result r = Read("SELECT name FROM meta ORDER BY name", p);
    names->clear();
    for (int i = 0; i < r.Rows(); ++i) names->push_back(r.Text(i, 0));
    return r.Ok();
  }
  bool GetCounters(int type, Counters* out, bool* found) override {
    if (writing_ && !countersHeld_) {
      Params none;
      if (!HoldCounters(Read(kAllCountersSql, none))) return false;
    }
    if (writing_) {
      auto held = counters_.find(type);
      *found = held != counters_.end();
      if (*found) *out = held->second;
      return true;
    }
    Params p;
    p.Int(type);
    Result r = Read("SELECT nextid, nextset, count FROM counters WHERE type=$1", p);
    *found = r.Ok() && r.Rows() == 1;
    if (*found) {
      *out = {static_cast<std::int32_t>(r.Int(0, 0)), static_cast<std::int32_t>(r.Int(0, 1)),
              static_cast<std::int32_t>(r.Int(0, 2))};
    }
    return r.Ok();
  }
  bool SetCounters(int type, const Counters& c) override { return SetCountersOf({{type, c}}); }
  // An update's changed counters (each type once), as arrays of each column.
  bool SetCountersOf(const std::vector<std::pair<int, Counters>>& types) override {
    if (types.empty()) return true;
    std::array<std::string, 4> columns;
    for (const auto& [type, c] : types) {
      if (writing_ && countersHeld_) counters_[type] = c;
      const std::int64_t values[] = {type, c.nextId, c.nextSet, c.count};
      for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i] += (columns[i].empty() ? "{" : ",") + std::to_string(values[i]);
      }
    }
    Params p;
    for (const std::string& column : columns) p.Text(column + "}");
    return Send("INSERT INTO counters(type, nextid, nextset, count)"
                " SELECT * FROM unnest($1::integer[], $2::integer[], $3::integer[], $4::integer[])"
                " ON CONFLICT(type) DO UPDATE SET nextid=excluded.nextid, nextset=excluded.nextset,"
                " count=excluded.count",
                p);
  }

  bool GetRecord(int type, std::int32_t id, StoredRecord* out, bool* found) override {
    *found = FindWritten(type, id, out) || FromCache(type, id, out);
    if (*found) return true;
    Params p;
    p.Int(type).Int(id);
    Result r = Read("SELECT kind, flags, body FROM rec WHERE type=$1 AND id=$2", p);
    *found = r.Ok() && r.Rows() == 1;
    if (*found) {
      out->kind = static_cast<std::uint16_t>(r.Int(0, 0));
      out->flags = static_cast<std::uint32_t>(r.Int(0, 1));
      r.BlobInto(0, 2, &out->body);
      Cache(type, id, *out);
    }
    return r.Ok();
  }
  bool PutRecord(int type, std::int32_t id, const StoredRecord& rec) override {
    Params p;
    p.Int(type).Int(id).Int(rec.kind).Int(rec.flags).Blob(rec.body);
    return Wrote(type, id, &rec) &&
           Send(RecordWrite("INSERT INTO rec(type, id, kind, flags, ver, body) VALUES($1, $2, $3, $4, 1, $5)"
                            " ON CONFLICT(type, id) DO UPDATE SET kind=$3, flags=$4, ver=rec.ver+1, body=$5"),
                p);
  }
  bool InsertRecord(int type, std::int32_t id, const StoredRecord& rec, bool* added) override {
    Result r = Run(RecordWrite(kInsertRecordSql), InsertParams(Params(), type, id, rec));
    *added = r.Ok() && r.Affected() == 1;
    return r.Ok() && (!*added || Wrote(type, id, &rec));
  }
  bool UpdateBody(int type, std::int32_t id, const Bytes& before, const Bytes& after, bool* matched) override {
    Result r = Run(RecordWrite(kUpdateBodySql), BodyParams(Params(), type, id, before, after));
    *matched = r.Ok() && r.Affected() == 1;
    return r.Ok() && (!*matched || WroteBody(type, id, after));
  }
  bool InsertRecordInUpdate(int type, std::int32_t id, const StoredRecord& rec, bool* added) override {
    if (!writing_) return InsertRecord(type, id, rec, added);
    *added = true;
    return Wrote(type, id, &rec) &&
           Send(kInsertRecordSql, InsertParams(Params(), type, id, rec), {Expect::kInserted, type, id});
  }
  bool UpdateBodyInUpdate(int type, std::int32_t id, const Bytes& before, const Bytes& after,
                          bool* matched) override {
    if (!writing_) return UpdateBody(type, id, before, after, matched);
    *matched = true;
    return WroteBody(type, id, after) &&
           Send(kUpdateBodySql, BodyParams(Params(), type, id, before, after), {Expect::kBodyReplaced, type, id});
  }
  bool DeleteRecord(int type, std::int32_t id) override {
    Params p;
    p.Int(type).Int(id);
    return Wrote(type, id, nullptr) && Send(RecordWrite("DELETE FROM rec WHERE type=$1 AND id=$2"), p);
  }
  bool RecordIds(int type, std::int32_t afterId, int limit, std::vector<std::int32_t>* ids) override {
    Params p;
    p.Int(type).Int(afterId).Int(limit);
    Result r = Read("SELECT id FROM rec WHERE type=$1 AND id>$2 ORDER BY id LIMIT $3", p);
    ids->clear();
    for (int i = 0; i < r.Rows(); ++i) ids->push_back(static_cast<std::int32_t>(r.Int(i, 0)));
    return r.Ok();
  }
  bool RecordsAfter(int type, std::int32_t afterId, int limit,
                    std::vector<std::pair<std::int32_t, StoredRecord>>* rows) override {
    Params p;
    p.Int(type).Int(afterId).Int(limit);
    return RecordRows(Read("SELECT id, kind, flags, body FROM rec WHERE type=$1 AND id>$2 ORDER BY id LIMIT $3", p),
                      rows);
  }

  // Many records in one round trip: a run of ids as one range, any ids as
  // an array.
  bool GetRecordRange(int type, std::int32_t first, std::int32_t last,
                      std::vector<std::pair<std::int32_t, StoredRecord>>* out) override {
    Result r = AskedRange(type, first, last);
    if (!r.Ok()) {
      Params p;
      p.Int(type).Int(first).Int(last);
      r = Read(kRecordRangeSql, p);
    }
    return RecordRows(r, out);
  }
  // A visit's ranges go two at a time, one on each connection, both in the
  // held snapshot: the server reads and sends the next two while the engine
  // visits the one at hand. Only between updates, and only while no walk's
  // rows are on their way.
  void AskRecordRanges(int type, const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) override {
    if (writing_ || !reading_) return;
    if (std::any_of(asked_.begin(), asked_.end(), [](const Asked& a) { return a.sql != kRecordRangeSql; })) return;
    if (asked_.empty()) {
      if (Prepared(kRecordRangeSql, 3) == nullptr) return;
      if (ranges.size() > 1) SecondReads();
      if (!reading_) return;  // the snapshot was given up meanwhile
    }
    for (const auto& range : ranges) {
      if (asked_.size() >= 2) return;
      const auto asked = [&](const Asked& a) { return a.IsRange(type, range.first, range.second); };
      if (std::any_of(asked_.begin(), asked_.end(), asked)) continue;
      const bool onSecond = !asked_.empty() && asked_.back().conn == conn_;
      if (onSecond && !secondReading_) return;
      AskRange(onSecond ? second_ : conn_, type, range.first, range.second);
    }
  }
  bool GetRecords(int type, const std::vector<std::int32_t>& ids,
                  std::vector<std::pair<std::int32_t, StoredRecord>>* out) override {
    out->clear();
    std::string list = "{";
    StoredRecord r;
    for (std::int32_t id : ids) {
      if (FindWritten(type, id, &r) || FromCache(type, id, &r)) {
        out->push_back({id, std::move(r)});
      } else {
        list += (list.size() > 1 ? "," : "") + std::to_string(id);
      }
    }
    if (list.size() == 1) return true;
    Params p;
    p.Int(type).Text(list + "}");
    std::vector<std::pair<std::int32_t, StoredRecord>> read;
    const bool ok = RecordRows(Read(kRecordsByIdsSql, p), &read);
    for (const auto& [id, record] : read) Cache(type, id, record);
    std::move(read.begin(), read.end(), std::back_inserter(*out));
    return ok;
  }

  bool InsertKey(int type, int index, const Bytes& key, std::int32_t id) override {
    if (writing_) return Pend(type, index, key, id, false);
    Params p;
    p.Int(type).Int(index).Blob(key).Int(id);
    return Run("INSERT INTO idx(type, ix, key, id) VALUES($1, $2, $3, $4)", p).Ok();
  }
  bool DeleteKey(int type, int index, const Bytes& key) override {
    if (writing_) return Pend(type, index, key, 0, true);
    return DeleteKeyNow(type, index, key);
  }
  bool SeekKey(int type, int index, Seek how, const Bytes& key, KeyRow* out, bool* found) override {
    *found = false;
    if (!FlushKeys()) return false;
    static const char* const kSql[] = {
        "SELECT key, id FROM idx WHERE type=$1 AND ix=$2 ORDER BY key LIMIT 1",
        "SELECT key, id FROM idx WHERE type=$1 AND ix=$2 ORDER BY key DESC LIMIT 1",
        "SELECT key, id FROM idx WHERE type=$1 AND ix=$2 AND key>=$3 ORDER BY key LIMIT 1",
        "SELECT key, id FROM idx WHERE type=$1 AND ix=$2 AND key>$3 ORDER BY key LIMIT 1",
        "SELECT key, id FROM idx WHERE type=$1 AND ix=$2 AND key<=$3 ORDER BY key DESC LIMIT 1",
        "SELECT key, id FROM idx WHERE type=$1 AND ix=$2 AND key<$3 ORDER BY key DESC LIMIT 1",
        "SELECT key, id FROM idx WHERE type=$1 AND ix=$2 AND key=$3",
    };
    Params p;
    p.Int(type).Int(index);
    if (how != Seek::kFirst && how != Seek::kLast) p.Blob(key);
    Result r = Read(kSql[static_cast<int>(how)], p);
    *found = r.Ok() && r.Rows() == 1;
    if (*found) {
      r.BlobInto(0, 0, &out->key);
      out->id = static_cast<std::int32_t>(r.Int(0, 1));
    }
    return r.Ok();
  }
  int MostKeysAhead() const override { return kServerKeysAhead; }
  int MostRecordsAhead() const override { return kServerRecordsAhead; }
  bool KeysAfter(int type, int index, const Bytes& key, int limit, std::vector<KeyRow>* rows) override {
    if (!FlushKeys()) return NoKeys(rows);
    int first = 0;
    Result r = WalkRows(kKeysAfterSql, type, index, key, limit, &first);
    return KeyRows(r, rows, first);
  }
  bool KeysWithRecordsAfter(int type, int index, const Bytes& key, int limit, bool batch, std::vector<KeyRow>* rows,
                            std::vector<std::pair<std::int32_t, StoredRecord>>* records) override {
    records->clear();
    if (!FlushKeys()) return NoKeys(rows);
    if (!batch && RecordsBehindKeys(limit)) return RoundWithRecordsBehind(type, index, key, limit, rows, records);
    int first = 0;
    Result r = WalkRows(batch ? kKeysJoinedAfterSql : kKeysWithRecordsAfterSql, type, index, key, limit, &first);
    return KeysWithRecords(r, first, rows, records);
  }
  bool KeysBefore(int type, int index, const Bytes* key, int limit, std::vector<KeyRow>* rows) override {
    if (!FlushKeys()) return NoKeys(rows);
    if (key == nullptr) {
      Params p;
      p.Int(type).Int(index).Int(limit);
      return KeyRows(Read("SELECT key, id FROM idx WHERE type=$1 AND ix=$2 ORDER BY key DESC LIMIT $3", p), rows);
    }
    int first = 0;
    Result r = WalkRows(kKeysBeforeSql, type, index, *key, limit, &first);
    return KeyRows(r, rows, first);
  }
  bool KeyCount(int type, int index, std::int64_t* count) override {
    if (!FlushKeys()) return false;
    Params p;
    p.Int(type).Int(index);
    Result r = Read("SELECT count(*) FROM idx WHERE type=$1 AND ix=$2", p);
    if (r.Ok() && r.Rows() == 1) *count = r.Int(0, 0);
    return r.Ok();
  }

  bool AddEvent(const EventRow& e) override {
    Params p;
    p.Int(e.slot).Int(e.kind).Int(e.a).Int(e.b).Blob(e.params);
    bool ok = Send("INSERT INTO event(slot, kind, a, b, params) VALUES($1, $2, $3, $4, $5)", p);
    events_ = events_ || ok;
    return ok;
  }
  bool EventsAfter(std::int64_t seq, std::int32_t exceptSlot, int limit, std::vector<EventRow>* rows) override {
    Params p;
    p.Int(seq).Int(exceptSlot).Int(limit);
    Result r = Read("SELECT seq, slot, kind, a, b, params FROM event WHERE seq>$1 AND slot<>$2 ORDER BY seq LIMIT $3",
                    p);
    EventRows(r, rows);
    return r.Ok();
  }
  bool EventsWithOwnEnd(std::int64_t seq, std::int32_t exceptSlot, int limit, std::vector<EventRow>* rows,
                        std::int64_t* ownEnd) override {
    Result r = TakeEventsAhead(seq, exceptSlot, limit);
    if (!r.Ok()) {
      Params p;
      p.Int(seq).Int(exceptSlot).Int(limit);
      r = Read(kEventsWithOwnEndSql, p);
    }
    EventRows(r, rows);
    if (r.Ok() && r.Rows() > 0) *ownEnd = r.Int(0, 6);
    if (r.Ok()) nextEvents_ = {true, *ownEnd, exceptSlot, limit};
    return r.Ok();
  }
  bool OwnEventsEnd(std::int64_t seq, std::int32_t slot, std::int64_t* end) override {
    Params p;
    p.Int(seq).Int(slot);
    Result r = Read("SELECT greatest($1::bigint, coalesce((SELECT seq FROM event WHERE seq>$1 AND slot<>$2"
                    " ORDER BY seq LIMIT 1) - 1, (SELECT max(seq) FROM event), $1))",
                    p);
    *end = r.Ok() && r.Rows() == 1 ? r.Int(0, 0) : seq;
    return r.Ok();
  }
  bool LastEventSeq(std::int64_t* seq) override {
    Params p;
    Result r = Run("SELECT coalesce(max(seq), 0) FROM event", p);
    *seq = r.Ok() && r.Rows() == 1 ? r.Int(0, 0) : 0;
    return r.Ok();
  }
  bool PruneEvents(std::int64_t upToSeq) override {
    Params p;
    p.Int(upToSeq);
    return Run("DELETE FROM event WHERE seq<=$1 AND seq<(SELECT max(seq) FROM event)", p).Ok();
  }
  bool PutSession(const SessionRow& s) override {
    Params p;
    p.Int(s.slot).Int(s.user).Text(s.workstation).Int(s.count).Int(s.connection).Int(s.mode);
    return Send("INSERT INTO session(slot, usr, workstation, count, connection, mode) VALUES($1, $2, $3, $4, $5, $6)"
                " ON CONFLICT(slot) DO UPDATE SET usr=$2, workstation=$3, count=$4, connection=$5, mode=$6",
                p);
  }
  bool DeleteSession(std::int32_t slot) override {
    Params p;
    p.Int(slot);
    return Send("DELETE FROM session WHERE slot=$1", p);
  }
  bool Sessions(std::vector<SessionRow>* rows) override {
    EndRead();  // who is there now, not at the held snapshot
    Params p;
    Result r = Run("SELECT slot, usr, workstation, count, connection, mode FROM session ORDER BY slot", p);
    rows->clear();
    for (int i = 0; i < r.Rows(); ++i) {
      rows->push_back({static_cast<std::int32_t>(r.Int(i, 0)), static_cast<std::int32_t>(r.Int(i, 1)), r.Text(i, 2),
                       static_cast<std::int16_t>(r.Int(i, 3)), static_cast<std::int16_t>(r.Int(i, 4)),
                       static_cast<std::int16_t>(r.Int(i, 5))});
    }
    return r.Ok();
  }

  // Every commit that matters to another program adds events: the newest
  // event number moves when one does.
  // A look between updates (one at every record's release) takes one round
  // trip: the held snapshot ends, the next one begins, and the number is
  // read in it, so what the next reads see is what the number counts.
  // When the snapshot ended was the last look's and the new one is the same
  // (no transaction on the server ended between them), both see the same
  // rows: what was read ahead in the first stays good and the read epoch is
  // kept, as the SQLite store keeps it while the file's version stays.
  bool DataVersion(std::int64_t* version) override {
    if (writing_ || !holdReads_) {
      EndRead();
      return LastEventSeq(version);
    }
    Settle();
    if (const char* newest = Prepared(hasStamp_ ? kNewestEventStampedSql : kNewestEventSql, 0)) {
      const bool heldSinceLook = reading_ && lookEpoch_ == epoch_;
      const bool readOpen = reading_ || readOpen_;
      readOpen_ = false;
      Result r, events;
      if (!LookedWithEventsAhead(readOpen, newest, &r, &events)) {
        const std::string look = std::string(readOpen ? "COMMIT; " : "") + kReadBegin + "; EXECUTE " + newest;
        r = Result(ExecAwaited(conn_, look.c_str()));
      }
      if (r.Ok() && r.Rows() == 1) {
        reading_ = true;
        *version = r.Int(0, 0);
        std::string snapshot = r.Text(0, 1);
        if (!heldSinceLook || snapshot != lookSnapshot_) NextEpoch();
        lookSnapshot_ = std::move(snapshot);
        lookEpoch_ = epoch_;
        if (hasStamp_ && !r.Null(0, 2)) SawStamp(r.Int(0, 2));
        eventsAhead_ = std::move(events);
        eventsAheadEpoch_ = epoch_;
        return true;
      }
    }
    reading_ = false;
    NextEpoch();
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) Result(PQexec(conn_, "ROLLBACK"));
    return LastEventSeq(version);  // on a connection made again, when it was lost
  }
  // The server's own name of the shared snapshot: the transactions it
  // shows as ended, so the same name means the same rows.
  bool SnapshotName(std::string* name) override {
    Params p;
    Result r = Read("SELECT pg_current_snapshot()::text", p);
    *name = r.Ok() && r.Rows() == 1 ? r.Text(0, 0) : std::string();
    return r.Ok();
  }
  // Consistency checks in SQL: each type's count and next id agree with its
  // records, and every index holds one row per record, each naming one.
  bool IntegrityCheck(bool* sound) override {
    *sound = false;
    if (!FlushKeys()) return false;
    Params p;
    Result r = Read(
        "SELECT (SELECT count(*) FROM counters c WHERE c.count <> (SELECT count(*) FROM rec r WHERE r.type=c.type)"
        "   OR c.nextid <= coalesce((SELECT max(id) FROM rec r WHERE r.type=c.type), 0))"
        " + (SELECT count(*) FROM (SELECT type, ix, count(*) AS n FROM idx GROUP BY type, ix) i"
        "   WHERE i.n <> (SELECT count(*) FROM rec r WHERE r.type=i.type))"
        " + (SELECT count(*) FROM idx i WHERE NOT EXISTS (SELECT 1 FROM rec r WHERE r.type=i.type AND r.id=i.id))",
        p);
    *sound = r.Ok() && r.Rows() == 1 && r.Int(0, 0) == 0;
    return r.Ok();
  }
  // The server decides how commits reach its disk.
  bool SetSyncEachCommit(bool) override { return true; }
  bool DurableNow() override { return true; }
  // The server rewrites the company's tables where they are, outside any
  // transaction, as its VACUUM needs.
  bool CompactInto(const std::string&, bool* inPlace) override {
    *inPlace = true;
    if (!FlushKeys()) return false;
    EndRead();
    return Exec("VACUUM (FULL, ANALYZE)");
  }
  // One snapshot of the whole company, written as an SQLite company file;
  // the copy is one transaction of the server's, so progress hears only its
  // end (and a stop there still leaves no file).
  bool BackupTo(const std::string& path, DMCopyProgress progress, void* data, bool* stopped) override {
    *stopped = false;
    if (!FlushKeys()) return false;
    EndRead();
    std::remove(path.c_str());
    std::unique_ptr<Store> copy;
    DMErrorDetail detail{};
    bool ok = OpenSqliteStore(path, StoreOpen::kCreate, false, &copy, &detail) == 0 &&
              CopyStore(*this, *copy, &detail) == 0;
    copy.reset();
    EndRead();
    *stopped = ok && progress != nullptr && !progress(data, 1, 1);
    if (ok && !*stopped) return true;
    std::remove(path.c_str());
    if (!*stopped) error_ = {"58030", true};  // an input/output failure
    return false;
  }

  // The first call listens on kEventChannel; each waits on the socket.
  // A connection lost meanwhile is made again, and the program woken to look
  // for what was committed while it was gone.
  bool AwaitCommits(std::chrono::milliseconds timeout, bool* arrived) override {
    *arrived = false;
    EndRead();
    CloseRead();  // nothing held while it waits
    Settle();
    if (Lost()) {
      *arrived = Rejoin();
      if (!*arrived) std::this_thread::sleep_for(timeout);
      return true;
    }
    if (!listening_) {
      std::string listen = std::string("LISTEN ") + kEventChannel;
      if (!Exec(listen.c_str())) return false;
      listening_ = true;
    }
    pollfd wait{PQsocket(conn_), POLLIN, 0};
    if (wait.fd < 0) return false;
    if (::poll(&wait, 1, static_cast<int>(timeout.count())) < 0 && errno != EINTR) return false;
    if (!PQconsumeInput(conn_)) return false;
    while (PGnotify* notice = PQnotifies(conn_)) {
      *arrived = true;
      PQfreemem(notice);
    }
    return true;
  }

  Err LastFailure(DMErrorDetail* detail) const override { return MapError(error_, detail); }

 private:
  bool Failed() {
    Rollback();
    return false;
  }
  void Ended() {
    pending_.clear();
    checkFailed_ = false;
    written_.clear();
    own_.clear();
    wroteRecords_ = false;
    writing_ = false;
    events_ = false;
    NextEpoch();
  }
  // ---- Records the write transaction wrote ----
  // Nobody else writes while the writer lock is held: a record this
  // transaction stored is read back from memory until it ends or rolls back
  // to a savepoint. Null forgets it (deleted: the file answers). The first
  // record written moves the stamp (see MoveStamp). False when that move
  // could not be sent.
  bool Wrote(int type, std::int32_t id, const StoredRecord* r) {
    if (!writing_) return LoneWrite();
    OwnWrite(PoolKey(type, id), r);
    if (r == nullptr) {
      written_.erase(PoolKey(type, id));
      return MoveStamp();
    }
    if (written_.size() >= kMostWritten) written_.clear();
    written_[PoolKey(type, id)] = *r;
    return MoveStamp();
  }
  // A new body of a record, kept when the rest of it (its flags) is.
  bool WroteBody(int type, std::int32_t id, const Bytes& body) {
    if (!writing_) return LoneWrite();
    OwnBody(PoolKey(type, id), body);
    auto it = written_.find(PoolKey(type, id));
    if (it != written_.end()) {
      it->second.kind = GetU16(&body[12]);
      it->second.body = body;
    }
    return MoveStamp();
  }
  bool FindWritten(int type, std::int32_t id, StoredRecord* out) const {
    auto it = writing_ ? written_.find(PoolKey(type, id)) : written_.end();
    if (it == written_.end()) return false;
    *out = it->second;
    return true;
  }

  // ---- Records kept across transactions ----
  // cache_ holds records as committed when the stamp of record writes was
  // cacheStamp_. Every transaction that writes rec moves the stamp with its
  // writes (this program's and every other's: an older program refuses the
  // company), so a snapshot that shows the same stamp holds the same
  // records: the read epoch whose snapshot showed it (stampEpoch_) reads
  // them from memory. A record read from the server is kept only while the
  // transaction has written none, so nothing uncommitted is ever kept.
  void SawStamp(std::int64_t stamp) {
    if (cacheStamp_ != stamp) DropCache();
    cacheStamp_ = stamp;
    stampEpoch_ = epoch_;
  }
  bool CacheServes() const { return stampEpoch_ == epoch_ && (writing_ || reading_); }
  bool FromCache(int type, std::int32_t id, StoredRecord* out) const {
    if (!CacheServes()) return false;
    auto it = cache_.find(PoolKey(type, id));
    if (it == cache_.end()) return false;
    *out = it->second;
    return true;
  }
  void Cache(int type, std::int32_t id, const StoredRecord& r) {
    if (CacheServes() && !wroteRecords_) Enter(PoolKey(type, id), r);
  }
  // Over the cap every record kept goes: a posting reads the same few.
  void Enter(std::uint64_t key, const StoredRecord& r) {
    Uncache(key);
    if (cache_.size() >= kMostCached || cachedBytes_ + r.body.size() > kMostCachedBytes) DropCache();
    cachedBytes_ += r.body.size();
    cache_.emplace(key, r);
  }
  bool Uncache(std::uint64_t key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return false;
    cachedBytes_ -= it->second.body.size();
    cache_.erase(it);
    return true;
  }
  void DropCache() {
    cache_.clear();
    cachedBytes_ = 0;
  }
  // A kept record this transaction writes leaves cache_ (the server answers
  // for it until the end); its contents as written wait in own_ for the
  // commit. A deleted one is kept no more.
  void OwnWrite(std::uint64_t key, const StoredRecord* r) {
    const bool kept = Uncache(key) || own_.count(key) > 0;
    if (r == nullptr) own_.erase(key);
    if (r != nullptr && kept) own_[key] = *r;
  }
  void OwnBody(std::uint64_t key, const Bytes& body) {
    auto kept = cache_.find(key);
    if (kept != cache_.end()) {
      own_[key] = kept->second;
      Uncache(key);
    }
    auto it = own_.find(key);
    if (it == own_.end()) return;
    it->second.kind = GetU16(&body[12]);
    it->second.body = body;
  }
  // The first record write of the transaction (or of what a rollback to a
  // savepoint left) sends the stamp's move with it; the commit then makes
  // the stamp the begin's one more.
  bool MoveStamp() {
    wroteRecords_ = true;
    if (!hasStamp_ || stampMoved_) return true;
    Params none;
    stampMoved_ = Send(kMoveStampSql, none);
    return stampMoved_;
  }
  // After the commit the records kept that it wrote are kept as written, at
  // the stamp it made. Anyone else's move meanwhile shows at the next begin
  // or look as another stamp, and drops them all.
  void CacheOwnWrites() {
    if (!beginStamp_ || !stampMoved_) return;
    cacheStamp_ = *beginStamp_ + 1;
    for (const auto& [key, r] : own_) Enter(key, r);
  }
  // A write outside the write transaction moves the stamp in its own
  // statement (see RecordWrite): what is kept goes.
  bool LoneWrite() {
    DropCache();
    return true;
  }
  // The statement of a record write; outside the write transaction, in a
  // company with a stamp, one that moves the stamp in the same statement.
  const char* RecordWrite(const char* sql) {
    if (writing_ || !hasStamp_) return sql;
    auto it = stampedWrites_.find(sql);
    if (it == stampedWrites_.end()) {
      it = stampedWrites_.emplace(sql, std::string("WITH moved AS (") + kMoveStampSql + ") " + sql).first;
    }
    return it->second.c_str();
  }
  // Every type's counters, read at the first counter read of the write
  // transaction: nobody else writes them until it ends.
  bool HoldCounters(const Result& r) {
    if (!r.Ok()) return false;
    counters_.clear();
    for (int i = 0; i < r.Rows(); ++i) {
      counters_[static_cast<int>(r.Int(i, 0))] = {static_cast<std::int32_t>(r.Int(i, 1)),
                                                  static_cast<std::int32_t>(r.Int(i, 2)),
                                                  static_cast<std::int32_t>(r.Int(i, 3))};
    }
    countersHeld_ = true;
    return true;
  }
  bool Keep(const Result& r) {
    error_ = {r.State(), true};
    return false;
  }
  bool Exec(const char* sql) {
    Settle();
    if (!Answered()) return false;
    CloseRead();
    Result r(ExecAwaited(conn_, sql));
    if (!r.Ok() && Rejoin()) r = Result(ExecAwaited(conn_, sql));
    return r.Ok() || Keep(r);
  }
  // Ends the transaction of a snapshot given up (see EndRead).
  void CloseRead() {
    if (!readOpen_) return;
    readOpen_ = false;
    Result(PQexec(conn_, "COMMIT"));
  }
  // The first look after this program committed events finds the newest
  // event moved, and the engine then reads the events after the last it
  // read: the look asks for them in its own round trip, as the engine read
  // them last (from where that read's run of this program's own events
  // ended). False when the look is to go as it would alone; else *look is
  // empty when the round trip failed.
  bool LookedWithEventsAhead(bool readOpen, const char* newest, Result* look, Result* events) {
    const char* ahead = Known(kEventsWithOwnEndSql);
    if (!std::exchange(eventsCommitted_, false) || !nextEvents_.known || ahead == nullptr || !Answered()) {
      return false;
    }
    Params none;
    Params p;
    p.Int(nextEvents_.seq).Int(nextEvents_.slot).Int(nextEvents_.limit);
    std::vector<Result> answers;
    const bool answered = (!readOpen || Pipe("COMMIT", none, {}, false)) && Pipe(kReadBeginOnly, none, {}, false) &&
                          Pipe(kReadTimeout, none, {}, false) && Pipe(newest, none, {Expect::kAnswer}) &&
                          Pipe(ahead, p, {Expect::kAnswer}) && Answered(&answers) && answers.size() == 2;
    if (answered) {
      *look = std::move(answers[0]);
      *events = std::move(answers[1]);
    }
    return true;
  }
  // The events the look asked for, when these are they, in the look's
  // snapshot.
  Result TakeEventsAhead(std::int64_t seq, std::int32_t slot, int limit) {
    Result ahead = std::move(eventsAhead_);
    const bool asked = nextEvents_.known && nextEvents_.seq == seq && nextEvents_.slot == slot &&
                       nextEvents_.limit == limit;
    return asked && reading_ && eventsAheadEpoch_ == epoch_ ? std::move(ahead) : Result();
  }
  // The answers of statements sent as one, in order; none when one was
  // refused or the connection failed, the failure kept.
  std::vector<Result> ExecEach(const std::string& sql) {
    std::vector<Result> answers;
    if (PQsendQuery(conn_, sql.c_str()) == 0) {
      Keep(Result());
      return answers;
    }
    bool ok = true;
    for (AwaitAnswer(conn_); PGresult* got = PQgetResult(conn_); AwaitAnswer(conn_)) {
      answers.emplace_back(got);
      if (ok && !answers.back().Ok()) ok = Keep(answers.back());
    }
    if (!ok) answers.clear();
    return answers;
  }
  // The statement prepared once for sql, named by its number.
  const char* Prepared(const char* sql, int params) {
    if (const char* name = Known(sql)) return name;
    Settle();
    if (!Answered()) return nullptr;
    CloseRead();
    // Named after the ones the connection has: a connection made again
    // starts with none, so its first statements take the first names.
    std::string name;
    auto prepare = [&] {
      name = "s" + std::to_string(prepared_.size());
      return Result(PQprepare(conn_, name.c_str(), sql, params, nullptr));
    };
    Result r = prepare();
    if (!r.Ok() && Rejoin()) r = prepare();
    if (!r.Ok()) {
      Keep(r);
      return nullptr;
    }
    return prepared_.emplace(sql, name).first->second.c_str();
  }
  const char* Known(const char* sql) const {
    auto it = prepared_.find(sql);
    return it == prepared_.end() ? nullptr : it->second.c_str();
  }
  Result Run(const char* sql, const Params& p) {
    const char* name = Prepared(sql, p.Count());
    if (name == nullptr) return Result();
    Settle();
    if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) return RunAfterSent(name, p);
    if (!Answered()) return Result();
    CloseRead();
    Result r(ExecPreparedAwaited(conn_, name, p));
    if (!r.Ok() && Rejoin()) return Run(sql, p);
    if (!r.Ok()) Keep(r);
    return r;
  }
  // A statement waited for after writes sent ahead joins them: one round
  // trip answers them all and it. Its answer, when every write before it
  // was taken as expected, is the caller's. (A savepoint's or the commit's
  // statement never joins: it must not run after a failed check.)
  Result RunAfterSent(const char* name, const Params& p) {
    std::vector<Result> answer;
    const bool ok = Pipe(name, p, {Expect::kAnswer}) && Answered(&answer) && answer.size() == 1;
    return ok ? std::move(answer.front()) : Result();
  }
  // The parameters of kInsertRecordSql and kUpdateBodySql.
  static Params& InsertParams(Params&& p, int type, std::int32_t id, const StoredRecord& rec) {
    return p.Int(type).Int(id).Int(rec.kind).Int(rec.flags).Blob(rec.body);
  }
  static Params& BodyParams(Params&& p, int type, std::int32_t id, const Bytes& before, const Bytes& after) {
    return p.Int(GetU16(&after[12])).Blob(after).Int(type).Int(id).Blob(before);
  }
  // A write sent without waiting inside the write transaction, its answer
  // to be checked as expected; elsewhere it waits as any other.
  bool Send(const char* sql, const Params& p, const SentWrite& expected = {}) {
    if (!writing_) return Run(sql, p).Ok();
    if (checkFailed_ || (sent_.size() >= kMostUnanswered && !Answered())) return false;
    const char* name = Prepared(sql, p.Count());
    return name != nullptr && Pipe(name, p, expected);
  }
  // Sends a statement without waiting, in pipeline mode, its answer to be
  // read by Answered as expected: a prepared one by its name, else its text.
  bool Pipe(const char* statement, const Params& p, const SentWrite& expected, bool prepared = true) {
    if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && PQenterPipelineMode(conn_) == 0) return Keep(Result());
    const int sent =
        prepared ? PQsendQueryPrepared(conn_, statement, p.Count(), p.Values(), p.Lengths(), p.Formats(), 1)
                 : PQsendQueryParams(conn_, statement, p.Count(), nullptr, p.Values(), p.Lengths(), p.Formats(), 1);
    if (sent == 0) {
      Answered();
      return Keep(Result());
    }
    sent_.push_back(expected);
    return true;
  }
  // Reads the answers of the writes sent without waiting and leaves
  // pipeline mode; the answers of the statements sent to be waited for go
  // to *answers, in order. The first refused statement, with the server's
  // reason, or failed check is the failure kept; the statements after a refused
  // one were skipped, not refused. After a failed check every call fails
  // (see checkFailed_).
  bool Answered(std::vector<Result>* answers = nullptr) {
    if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF) return !checkFailed_;
    const std::vector<SentWrite> sent = std::move(sent_);
    sent_.clear();
    std::size_t read = 0;
    const SentWrite* unexpected = nullptr;
    bool refused = false;
    bool ok = PQpipelineSync(conn_) != 0 || Keep(Result());
    while (ok && !Lost()) {
      AwaitAnswer(conn_);
      PGresult* got = PQgetResult(conn_);
      if (got == nullptr) continue;  // the end of one statement's answer
      Result r(got);
      const ExecStatusType status = PQresultStatus(got);
      if (status == PGRES_PIPELINE_SYNC) break;
      const SentWrite* write = read < sent.size() ? &sent[read] : nullptr;
      ++read;
      if (refused) continue;
      if (!r.Ok() && status != PGRES_PIPELINE_ABORTED) {
        refused = true;
        Keep(r);
        NoteServerProblem(got);
      } else if (write != nullptr && write->expect == Expect::kAnswer) {
        if (answers != nullptr) answers->push_back(std::move(r));
      } else if (r.Ok() && write != nullptr && write->expect != Expect::kDone && r.Affected() != 1) {
        refused = true;
        unexpected = write;
      }
    }
    if (ok && Lost()) ok = Keep(Result());
    PQexitPipelineMode(conn_);
    if (ok && unexpected != nullptr) return CheckFailed(*unexpected);
    return ok && !refused;
  }
  // A write sent ahead that did not do what the engine counts on fails the
  // update with the error the engine gives when it waits for the answer. A
  // body not replaced was changed meanwhile, or the record is gone: looked
  // up now, as no later write of the update touched it (the engine reads a
  // record before it deletes it or sets its flags). A transaction a later
  // refused write ended cannot look: the change is taken for the cause.
  bool CheckFailed(const SentWrite& write) {
    error_ = {"", true, write.expect == Expect::kInserted ? kDMErrDamagedRecordFile : kDMErrLocked};
    if (write.expect == Expect::kBodyReplaced && PQtransactionStatus(conn_) == PQTRANS_INTRANS) {
      Params p;
      p.Int(write.type).Int(write.id);
      Result there(PQexecParams(conn_, "SELECT 1 FROM rec WHERE type=$1 AND id=$2", p.Count(), nullptr, p.Values(),
                                p.Lengths(), p.Formats(), 1));
      if (!there.Ok()) return Keep(there);
      if (there.Rows() == 0) error_.check = kDMErrNotFound;
    }
    checkFailed_ = true;
    return false;
  }
  bool Lost() const { return PQstatus(conn_) == CONNECTION_BAD; }
  // A connection the server ended (a restart, a stop, a timeout) is made
  // again while no write transaction is open, its prepared statements and
  // held snapshot gone with it; a write transaction's lost connection fails
  // the update. (While this program holds the data-file lock nobody else
  // commits, so a new connection sees what the old one did.)
  bool Rejoin() {
    if (writing_ || !Lost()) return false;
    Settle();
    PQreset(conn_);
    DropCache();
    cacheStamp_.reset();
    if (PQstatus(conn_) != CONNECTION_OK) return false;
    prepared_.clear();
    reading_ = false;
    readOpen_ = false;
    listening_ = false;
    NextEpoch();
    Result plans(PQexec(conn_, kPlanSetting));
    return plans.Ok() && NameLease();
  }
  bool NameLease() {
    if (lease_.empty()) return true;
    CloseRead();
    Params p;
    p.Text(std::string(kLeasePrefix) + lease_);
    Result r(PQexecParams(conn_, "SELECT set_config('application_name', $1, false)", p.Count(), nullptr, p.Values(),
                          p.Lengths(), p.Formats(), 1));
    return r.Ok() || Keep(r);
  }
  // A read: outside a write transaction it joins the held snapshot.
  Result Read(const char* sql, const Params& p) {
    if (holdReads_ && !writing_ && !reading_) {
      const std::string begin = std::string(readOpen_ ? "COMMIT; " : "") + kReadBegin;
      readOpen_ = false;
      if (!Exec(begin.c_str())) return Result();
      reading_ = true;
    }
    return Run(sql, p);
  }
  // A walk's rows (a key first, its id second) after key, from the result's
  // key *first on (a key before it shows where rows asked for ahead begin).
  // A long walk's next rows are asked for as soon as a full round of them
  // arrives: the server reads them while the engine steps through the rows
  // it has. Any other statement first drops them (Settle), so a write of
  // this program or the end of the read snapshot never leaves stale rows; a
  // walk that stops before them (at the end of a prefix) leaves at most the
  // two rounds after its last to be read and dropped.
  Result WalkRows(const char* sql, int type, int index, const Bytes& key, int limit, int* first) {
    Result r = AskedKeys(sql, type, index, key, limit, first);
    if (!r.Ok()) {
      *first = 0;
      Params p;
      p.Int(type).Int(index).Blob(key).Int(limit);
      r = Read(sql, p);
    }
    if (r.Ok() && limit >= kKeysAskedAheadFrom && !writing_) {
      Bytes last;
      if (KeysIn(r, &last) - *first == limit) AskAhead(sql, type, index, last, limit);
    }
    return r;
  }
  // The rounds after the one ending on last that are not asked for yet.
  // A batch walk's keys with their records also go two at a time: the next
  // on one connection, the one after it on the other, both in the held
  // snapshot, so the server reads and sends two rounds at once.
  void AskAhead(const char* sql, int type, int index, const Bytes& last, int limit) {
    const bool both = sql == kKeysJoinedAfterSql && SecondReads();
    const int most = sql == kKeysWithRecordsAfterSql ? kServerRecordsAhead : kServerKeysAhead;
    if (asked_.empty()) {
      const char* name = Prepared(sql, 4);
      if (name == nullptr) return;
      Ask(conn_, name, sql, type, index, last, 0, std::min(2 * limit, most));
    }
    if (!both || asked_.size() != 1) return;
    const Asked& next = asked_.front();
    const bool onMain = next.conn != conn_;
    const char* name = onMain ? Known(kKeysJoinedFromSql) : kSecondJoinedName;
    if (name == nullptr) return;
    Ask(onMain ? conn_ : second_, name, sql, type, index, last, next.limit, std::min(2 * next.limit, most));
  }
  // Asks conn for limit rows of a walk after key, or, skip rounds ahead, for
  // them from the key skip keys after it on.
  void Ask(PGconn* conn, const char* name, const char* sql, int type, int index, const Bytes& key, int skip,
           int limit) {
    Params p;
    p.Int(type).Int(index).Blob(key);
    if (skip == 0) p.Int(limit);
    if (skip > 0) p.Int(limit + 1).Int(skip - 1);
    if (PQsendQueryPrepared(conn, name, p.Count(), p.Values(), p.Lengths(), p.Formats(), 1) == 0) {
      if (conn == second_) CloseSecond();
      return;
    }
    asked_.push_back({conn, sql, type, index, limit, key, skip, 0, 0, {}});
    // Keys alone fit in what the connection holds, and wait there: starting
    // a thread would cost them more than it saves.
    if (WithRecords(sql)) TakeInOnAThread();
  }
  // Asks conn for the records of a range of ids; whether it could.
  bool AskRange(PGconn* conn, int type, std::int32_t first, std::int32_t last) {
    Params p;
    p.Int(type).Int(first).Int(last);
    const char* name = conn == second_ ? kSecondRangeName : Known(kRecordRangeSql);
    return AskRecords(conn, kRecordRangeSql, name, type, p, first, last);
  }
  // Asks conn for records by the prepared statement name of sql (a range
  // of ids or a list of them, first to last the ids' span).
  bool AskRecords(PGconn* conn, const char* sql, const char* name, int type, const Params& p, std::int32_t first,
                  std::int32_t last) {
    if (name == nullptr || PQsendQueryPrepared(conn, name, p.Count(), p.Values(), p.Lengths(), p.Formats(), 1) == 0) {
      if (conn == second_) CloseSecond();
      return false;
    }
    asked_.push_back({conn, sql, type, 0, 0, {}, 0, first, last, {}});
    TakeInOnAThread();
    return true;
  }
  // Records run to megabytes a round, more than the connection holds: a
  // thread takes the answer last asked for in as it comes, so the server
  // never waits for the engine to get to it. Without a thread to be had,
  // the engine reads it itself when it gets to it.
  void TakeInOnAThread() {
    try {
      asked_.back().arriving = std::async(std::launch::async, TakeAnswer, asked_.back().conn);
    } catch (const std::system_error&) {
      asked_.back().arriving = {};
    }
  }
  // The answer of one statement sent: its result, the rest of it read and
  // dropped.
  static PGresult* TakeAnswer(PGconn* conn) {
    PGresult* first = PQgetResult(conn);
    while (PGresult* rest = PQgetResult(conn)) PQclear(rest);
    return first;
  }
  // The answer of the first rows asked for ahead. A failed one on the
  // second connection closes it: it is made again when next wanted.
  Result TakeAsked() {
    Asked& a = asked_.front();
    Result r(a.arriving.valid() ? a.arriving.get() : TakeAnswer(a.conn));
    const bool second = a.conn == second_;
    asked_.pop_front();
    if (second && !r.Ok()) CloseSecond();
    return r;
  }
  // The keys asked for ahead when they are the ones wanted, else nothing.
  // Rows asked for rounds ahead are the ones wanted when their first row
  // is key itself, the last of the round before.
  Result AskedKeys(const char* sql, int type, int index, const Bytes& key, int limit, int* first) {
    *first = 0;
    if (asked_.empty()) return Result();
    const Asked& a = asked_.front();
    if (a.sql != sql || a.type != type || a.index != index || a.limit != limit || (a.skip == 0 && a.after != key)) {
      return Result();
    }
    const bool fromBoundary = a.skip > 0;
    Result r = TakeAsked();
    if (!fromBoundary || !r.Ok()) return r;
    const int at = FirstKeyRow(r);
    Bytes boundary;
    if (at >= 0) r.BlobInto(at, 0, &boundary);
    if (at < 0 || boundary != key) return Result();
    *first = 1;
    return r;
  }
  // A plain walk's long rounds in the held snapshot go with their records
  // a round behind their keys: as the walk gets to one round, the server
  // reads the next round's records, by their ids, on the second connection
  // and the keys of the round after it on this one. Each read goes by one
  // index, without searching for where its round begins, and sends each
  // key and each record once.
  bool RecordsBehindKeys(int limit) const { return limit >= kKeysAskedAheadFrom && holdReads_ && !writing_; }
  bool RoundWithRecordsBehind(int type, int index, const Bytes& key, int limit, std::vector<KeyRow>* rows,
                              std::vector<std::pair<std::int32_t, StoredRecord>>* records) {
    Result keys = HeldRound(type, index, key, limit);
    const bool held = keys.Ok();
    if (!held) keys = TakenOrReadKeys(type, index, key, limit);
    if (!KeyRows(keys, rows)) return false;
    if (rows->empty()) return true;
    Result read = held ? TakenRecords(type) : Result();
    if (!read.Ok()) read = ReadRecordsOf(type, keys);
    if (!RecordRows(read, records)) return NoKeys(rows);
    if (keys.Rows() == limit) HoldNextRound(type, index, rows->back().key, std::min(2 * limit, kServerRecordsAhead));
    return true;
  }
  // The round held when it is the one wanted, else nothing.
  Result HeldRound(int type, int index, const Bytes& key, int limit) {
    if (!held_ || held_->type != type || held_->index != index || held_->limit != limit || held_->after != key) {
      return Result();
    }
    Result keys = std::move(held_->keys);
    held_.reset();
    return keys;
  }
  // The keys after key asked for ahead when they are the ones wanted, else
  // read now.
  Result TakenOrReadKeys(int type, int index, const Bytes& key, int limit) {
    if (!asked_.empty() && asked_.front().IsKeys(type, index, key, limit)) {
      Result r = TakeAsked();
      if (r.Ok()) return r;
    }
    Params p;
    p.Int(type).Int(index).Blob(key).Int(limit);
    return Read(kKeysAfterSql, p);
  }
  // The records asked for behind the held round, when they came.
  Result TakenRecords(int type) {
    if (asked_.empty() || !asked_.front().IsRecords(type)) return Result();
    return TakeAsked();
  }
  // The records a round's keys name read now: as one range when their ids
  // lie close (as the walk with its records in one statement tells), else
  // by their ids.
  Result ReadRecordsOf(int type, const Result& keys) {
    Params p;
    const bool range = IdsOf(keys, type, &p);
    return Read(range ? kRecordRangeSql : kRecordsByIdsSql, p);
  }
  // The parameters of the read of the records the keys name into p; true
  // for a range of ids (type, first, last), false for a list (type, ids).
  static bool IdsOf(const Result& keys, int type, Params* p, std::int32_t* low = nullptr,
                    std::int32_t* high = nullptr) {
    std::int32_t lo = INT32_MAX;
    std::int32_t hi = INT32_MIN;
    for (int i = 0; i < keys.Rows(); ++i) {
      lo = std::min(lo, static_cast<std::int32_t>(keys.Int(i, 1)));
      hi = std::max(hi, static_cast<std::int32_t>(keys.Int(i, 1)));
    }
    if (low != nullptr) *low = lo;
    if (high != nullptr) *high = hi;
    p->Int(type);
    if (std::int64_t{hi} - lo < 2 * std::int64_t{keys.Rows()}) {
      p->Int(lo).Int(hi);
      return true;
    }
    std::string list = "{";
    for (int i = 0; i < keys.Rows(); ++i) list += (i > 0 ? "," : "") + std::to_string(keys.Int(i, 1));
    p->Text(list + "}");
    return false;
  }
  // Reads the keys of the round after key and holds them, their records
  // asked for on the second connection and, after a full round, the keys
  // of the round after it on this one.
  void HoldNextRound(int type, int index, const Bytes& key, int limit) {
    Result next = TakenOrReadKeys(type, index, key, limit);
    if (!next.Ok()) return;
    const int count = next.Rows();
    Bytes last;
    if (count > 0) next.BlobInto(count - 1, 0, &last);
    Params p;
    std::int32_t lo = 0;
    std::int32_t hi = 0;
    const bool range = count > 0 && IdsOf(next, type, &p, &lo, &hi);
    const std::uint64_t epoch = epoch_;
    const bool second = count > 0 && SecondReads();
    if (epoch_ != epoch) return;  // the snapshot was given up: nothing read in it is held
    held_ = HeldKeys{type, index, limit, key, std::move(next)};
    if (!second) return;
    const char* sql = range ? kRecordRangeSql : kRecordsByIdsSql;
    if (!AskRecords(second_, sql, range ? kSecondRangeName : kSecondIdsName, type, p, lo, hi)) return;
    const char* name = Known(kKeysAfterSql);
    if (count == limit && name != nullptr) {
      Ask(conn_, name, kKeysAfterSql, type, index, last, 0, std::min(2 * limit, kServerRecordsAhead));
    }
  }
  // The records of the range asked for ahead when it is the one wanted,
  // else nothing.
  Result AskedRange(int type, std::int32_t first, std::int32_t last) {
    if (asked_.empty() || !asked_.front().IsRange(type, first, last)) return Result();
    return TakeAsked();
  }
  // Drops the rows asked for ahead, unread, so the connections take the
  // next statement.
  void Settle() {
    held_.reset();
    while (!asked_.empty()) TakeAsked();
  }

  // ---- The second connection, reading rounds of a long walk or visit ----
  // Ready to read in the held snapshot: connected, with a transaction of
  // its own begun in the snapshot the main connection exports, once a read
  // epoch. Begun only while nothing is on its way on the main connection.
  bool SecondReads() {
    if (!reading_ || writing_) return false;
    if (secondReading_) return true;
    if (!asked_.empty() || secondRefusedEpoch_ == epoch_ || exportRefused_) return false;
    secondRefusedEpoch_ = epoch_;  // one try an epoch
    if (Prepared(kKeysJoinedFromSql, 5) == nullptr || Prepared(kKeysAfterSql, 4) == nullptr) return false;
    Result exported(PQexec(conn_, "SELECT pg_export_snapshot()"));
    if (!exported.Ok() || exported.Rows() != 1) {
      exportRefused_ = !Lost();  // a server that will not export is not asked again
      return EndHeldRead();
    }
    if (second_ == nullptr && !ConnectSecond()) return false;
    const std::string begin = std::string(kReadBegin) + "; SET TRANSACTION SNAPSHOT '" + exported.Text(0, 0) + "'";
    Result begun(PQexec(second_, begin.c_str()));
    if (!begun.Ok()) {
      CloseSecond();
      return false;
    }
    secondReading_ = true;
    return true;
  }
  bool ConnectSecond() {
    DMErrorDetail detail{};
    if (ConnectServer(conninfo_, &second_, &detail) != 0) return false;
    Result plans(PQexec(second_, kPlanSetting));
    Result joined(PQprepare(second_, kSecondJoinedName, kKeysJoinedFromSql, 5, nullptr));
    Result range(PQprepare(second_, kSecondRangeName, kRecordRangeSql, 3, nullptr));
    Result ids(PQprepare(second_, kSecondIdsName, kRecordsByIdsSql, 2, nullptr));
    if (plans.Ok() && joined.Ok() && range.Ok() && ids.Ok()) return true;
    CloseSecond();
    return false;
  }
  void CloseSecond() {
    PQfinish(second_);
    second_ = nullptr;
    secondReading_ = false;
  }
  // A new read epoch: the second connection's transaction, in the snapshot
  // that ended, ends too.
  void NextEpoch() {
    ++epoch_;
    if (!secondReading_) return;
    Settle();
    secondReading_ = false;
    Result ended(PQexec(second_, "COMMIT"));
    if (!ended.Ok()) CloseSecond();
  }
  // The held snapshot given up when a statement failed inside it; the next
  // read begins another (or, the connection lost, connects again).
  bool EndHeldRead() {
    if (PQtransactionStatus(conn_) != PQTRANS_INERROR) return false;
    Result(PQexec(conn_, "ROLLBACK"));
    reading_ = false;
    NextEpoch();
    return false;
  }

  // The keys of a result into rows, each into the buffer its row had from
  // the last round: a long walk allocates nothing per key.
  static bool KeyRows(const Result& r, std::vector<KeyRow>* rows, int first = 0) {
    if (!r.Ok()) return NoKeys(rows);
    rows->resize(static_cast<std::size_t>(r.Rows() - first));
    for (int i = first; i < r.Rows(); ++i) {
      r.BlobInto(i, 0, &(*rows)[i - first].key);
      (*rows)[i - first].id = static_cast<std::int32_t>(r.Int(i, 1));
    }
    return true;
  }
  // Whether sql reads keys with their records.
  static bool WithRecords(const char* sql) { return sql == kKeysWithRecordsAfterSql || sql == kKeysJoinedAfterSql; }
  // A walk's result holds its keys in the rows with a key, in key order;
  // the records read with them come in those rows or in rows without one.
  static int FirstKeyRow(const Result& r) {
    for (int i = 0; i < r.Rows(); ++i) {
      if (!r.Null(i, 0)) return i;
    }
    return -1;
  }
  // How many keys the result holds, the last of them into last when asked.
  static int KeysIn(const Result& r, Bytes* last = nullptr) {
    int keys = 0;
    int lastRow = -1;
    for (int i = 0; i < r.Rows(); ++i) {
      if (r.Null(i, 0)) continue;
      ++keys;
      lastRow = i;
    }
    if (last != nullptr && lastRow >= 0) r.BlobInto(lastRow, 0, last);
    return keys;
  }
  // The keys of a walk's result read with their records into rows, from
  // its key *first on, each into the buffer its row had from the last
  // round, and the records into records.
  static bool KeysWithRecords(const Result& r, int first, std::vector<KeyRow>* rows,
                              std::vector<std::pair<std::int32_t, StoredRecord>>* records) {
    if (!r.Ok()) return NoKeys(rows);
    rows->resize(static_cast<std::size_t>(std::max(KeysIn(r) - first, 0)));
    records->reserve(static_cast<std::size_t>(r.Rows()));
    int keys = 0;
    for (int i = 0; i < r.Rows(); ++i) {
      if (!r.Null(i, 4)) {
        records->push_back({static_cast<std::int32_t>(r.Int(i, 1)),
                            {static_cast<std::uint16_t>(r.Int(i, 2)), static_cast<std::uint32_t>(r.Int(i, 3)),
                             r.Blob(i, 4)}});
      }
      if (!r.Null(i, 0) && keys++ >= first) {
        KeyRow& row = (*rows)[static_cast<std::size_t>(keys - 1 - first)];
        r.BlobInto(i, 0, &row.key);
        row.id = static_cast<std::int32_t>(r.Int(i, 1));
      }
    }
    return true;
  }
  // The rows of a query of (id, kind, flags, body).
  static bool RecordRows(const Result& r, std::vector<std::pair<std::int32_t, StoredRecord>>* rows) {
    rows->clear();
    for (int i = 0; i < r.Rows(); ++i) {
      rows->push_back({static_cast<std::int32_t>(r.Int(i, 0)),
                       {static_cast<std::uint16_t>(r.Int(i, 1)), static_cast<std::uint32_t>(r.Int(i, 2)),
                        r.Blob(i, 3)}});
    }
    return r.Ok();
  }
  // The rows of a query of events (seq, slot, kind, a, b, params); a row
  // without a seq stands for none.
  static void EventRows(const Result& r, std::vector<EventRow>* rows) {
    rows->clear();
    for (int i = 0; i < r.Rows(); ++i) {
      if (r.Null(i, 0)) continue;
      rows->push_back({r.Int(i, 0), static_cast<std::int32_t>(r.Int(i, 1)), static_cast<std::int16_t>(r.Int(i, 2)),
                       static_cast<std::int32_t>(r.Int(i, 3)), static_cast<std::int32_t>(r.Int(i, 4)),
                       r.Blob(i, 5)});
    }
  }
  static bool NoKeys(std::vector<KeyRow>* rows) {
    rows->clear();
    return false;
  }
  bool DeleteKeyNow(int type, int index, const Bytes& key) {
    Params p;
    p.Int(type).Int(index).Blob(key);
    return Send("DELETE FROM idx WHERE type=$1 AND ix=$2 AND key=$3", p);
  }

  // ---- Index rows waiting in the write transaction ----
  bool Pend(int type, int index, const Bytes& key, std::int32_t id, bool remove) {
    pending_.push_back({static_cast<std::int16_t>(index), key, id, remove, seq_++});
    pendingTypes_.push_back(static_cast<std::int16_t>(type));
    return true;
  }
  // Removals go first, one by one, in writing order; then the insertions,
  // many to a statement. A key removed and inserted again in the wait is
  // removed before it is inserted, as it was written; a key inserted and
  // then removed in the wait is never stored.
  bool FlushKeys() {
    if (pending_.empty()) return true;
    std::vector<std::size_t> inserts;
    std::map<std::tuple<int, int, Bytes>, std::size_t> lastInsert;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      const PendingKey& k = pending_[i];
      auto where = std::make_tuple(static_cast<int>(pendingTypes_[i]), static_cast<int>(k.index), k.key);
      auto inserted = lastInsert.find(where);
      if (k.remove && inserted != lastInsert.end()) {
        inserts[inserted->second] = SIZE_MAX;  // never stored
        lastInsert.erase(inserted);
        continue;
      }
      if (k.remove) {
        if (!DeleteKeyNow(pendingTypes_[i], k.index, k.key)) return DropPending();
        continue;
      }
      lastInsert[where] = inserts.size();
      inserts.push_back(i);
    }
    inserts.erase(std::remove(inserts.begin(), inserts.end(), SIZE_MAX), inserts.end());
    for (std::size_t done = 0; done < inserts.size(); done += kRowsPerInsert) {
      std::size_t n = std::min<std::size_t>(kRowsPerInsert, inserts.size() - done);
      Params p;
      for (std::size_t j = 0; j < n; ++j) {
        const PendingKey& k = pending_[inserts[done + j]];
        p.Int(pendingTypes_[inserts[done + j]]).Int(k.index).Blob(k.key).Int(k.id);
      }
      if (!Send(InsertText(n), p)) return DropPending();
    }
    pending_.clear();
    pendingTypes_.clear();
    return true;
  }
  bool DropPending() {
    pending_.clear();
    pendingTypes_.clear();
    return false;
  }
  static const char* InsertText(std::size_t rows) {
    static const auto texts = [] {
      std::array<std::string, kRowsPerInsert + 1> all;
      for (std::size_t n = 1; n <= kRowsPerInsert; ++n) {
        all[n] = "INSERT INTO idx(type, ix, key, id) VALUES";
        for (std::size_t i = 0; i < n; ++i) {
          std::size_t b = 4 * i;
          all[n] += (i ? ", ($" : " ($") + std::to_string(b + 1) + ", $" + std::to_string(b + 2) + ", $" +
                    std::to_string(b + 3) + ", $" + std::to_string(b + 4) + ")";
        }
      }
      return all;
    }();
    return texts[rows].c_str();
  }

  bool Create() {
    if (!Exec("BEGIN")) return false;
    for (const char* sql : kSchema) {
      if (!Exec(sql)) return Failed();
    }
    Params p;
    p.Int(kApplicationId).Int(kSchemaVersion);
    if (!Run("INSERT INTO zorv(application, version) VALUES($1, $2)", p).Ok()) return Failed();
    return Exec("COMMIT");
  }
  // Ours when it carries our application id and every table of our schema.
  Err CheckIdentity(DMErrorDetail* detail) {
    Params none;
    Result tables = Run("SELECT count(*) FROM pg_tables WHERE schemaname=current_schema() AND tablename IN"
                        " ('zorv', 'meta', 'counters', 'rec', 'idx', 'session', 'event', 'slotseq')",
                        none);
    if (!tables.Ok()) return LastFailure(detail);
    if (tables.Int(0, 0) != 8) return kDMErrNotCompanyFile;
    Result id = Run("SELECT application, version FROM zorv", none);
    if (!id.Ok()) return LastFailure(detail);
    if (id.Rows() != 1 || id.Int(0, 0) != kApplicationId) return kDMErrNotCompanyFile;
    hasStamp_ = id.Int(0, 1) >= 3;
    return id.Int(0, 1) > kSchemaVersion ? kDMErrNewerFile : 0;
  }

  PGconn* conn_ = nullptr;
  std::string conninfo_;
  // Rows of walks and ranges of a visit asked for ahead, in the order the
  // walk or visit gets to them: while they are on their way nothing else
  // uses their connection, as every other statement first waits for them
  // (Settle).
  struct Asked {
    PGconn* conn;
    const char* sql;  // the walk's statement, or kRecordRangeSql
    int type;
    int index;
    int limit;
    Bytes after;  // the key they follow, skip keys before them
    int skip;
    std::int32_t first;  // a range's ids
    std::int32_t last;
    std::future<PGresult*> arriving;  // the thread taking them in, when one does
    bool IsRange(int ofType, std::int32_t from, std::int32_t to) const {
      return sql == kRecordRangeSql && type == ofType && first == from && last == to;
    }
    bool IsKeys(int ofType, int ofIndex, const Bytes& key, int count) const {
      return sql == kKeysAfterSql && type == ofType && index == ofIndex && limit == count && skip == 0 && after == key;
    }
    bool IsRecords(int ofType) const {
      return (sql == kRecordRangeSql || sql == kRecordsByIdsSql) && type == ofType;
    }
  };
  std::deque<Asked> asked_;
  // The keys of a plain walk's next round, after the key after, read ahead
  // while the walk was on the round before; their records are asked for
  // behind them.
  struct HeldKeys {
    int type;
    int index;
    int limit;
    Bytes after;
    Result keys;
  };
  std::optional<HeldKeys> held_;
  // The second connection, when made, and whether its transaction reads in
  // the held snapshot of this read epoch.
  PGconn* second_ = nullptr;
  bool secondReading_ = false;
  std::uint64_t secondRefusedEpoch_ = UINT64_MAX;
  bool exportRefused_ = false;
  std::string lease_;
  bool holdReads_ = false;
  bool writing_ = false;
  bool reading_ = false;
  // The given-up snapshot's transaction is still open on the server.
  bool readOpen_ = false;
  // The last commit wrote events: the next look finds the newest moved.
  bool eventsCommitted_ = false;
  // What the engine's next read of events asks for, as its last one went
  // (see LookedWithEventsAhead), and the answer the look read ahead for it
  // in the snapshot of read epoch eventsAheadEpoch_.
  struct NextEvents {
    bool known = false;
    std::int64_t seq = 0;
    std::int32_t slot = 0;
    int limit = 0;
  } nextEvents_;
  Result eventsAhead_;
  std::uint64_t eventsAheadEpoch_ = 0;
  bool events_ = false;
  bool listening_ = false;
  std::uint64_t epoch_ = 0;
  // The snapshot the last look began, while the read epoch is lookEpoch_.
  std::string lookSnapshot_;
  std::uint64_t lookEpoch_ = 0;
  std::uint64_t seq_ = 0;
  // The writes sent without waiting, in order, each with what its answer
  // must show.
  std::vector<SentWrite> sent_;
  // A write's check failed: it was sent in the innermost level, and every
  // call fails until that level is rolled back, so nothing after it is
  // read as stored or committed.
  bool checkFailed_ = false;
  LastError error_;
  std::unordered_map<const char*, std::string> prepared_;
  std::vector<PendingKey> pending_;
  std::vector<std::int16_t> pendingTypes_;
  // The counters of the write transaction (see HoldCounters), with its own
  // changes, while countersHeld_.
  std::map<int, Counters> counters_;
  bool countersHeld_ = false;
  std::unordered_map<std::uint64_t, StoredRecord> written_;  // see Wrote
  // Records kept across transactions (see SawStamp); a company made before
  // the stamp (hasStamp_ false) keeps none.
  bool hasStamp_ = false;
  std::unordered_map<std::uint64_t, StoredRecord> cache_;
  std::size_t cachedBytes_ = 0;
  std::optional<std::int64_t> cacheStamp_;
  std::uint64_t stampEpoch_ = UINT64_MAX;
  // The write transaction's stamp as its begin read it (unknown when the
  // writer lock was waited for), whether it sent the stamp's move, whether
  // it wrote records, and the kept records it wrote, as written.
  std::optional<std::int64_t> beginStamp_;
  bool stampMoved_ = false;
  bool wroteRecords_ = false;
  std::unordered_map<std::uint64_t, StoredRecord> own_;
  std::unordered_map<const char*, std::string> stampedWrites_;  // see RecordWrite
};

// A database name for a new company: its file name's letters and digits,
// and a random tail so that two companies of one name never meet.
std::string DatabaseName(const std::string& path) {
  std::string stem = path.substr(path.find_last_of('/') + 1);
  std::string name = "zorv_";
  for (char c : stem.substr(0, stem.find('.'))) {
    if (name.size() >= 40) break;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) name += c;
    if (c >= 'A' && c <= 'Z') name += static_cast<char>(c - 'A' + 'a');
  }
  std::random_device random;
  char tail[16];
  std::snprintf(tail, sizeof tail, "_%08x", random());
  return name + tail;
}

}  // namespace

Err OpenServerStore(const std::string& conninfo, StoreOpen how, std::unique_ptr<Store>* out, DMErrorDetail* detail) {
  auto store = std::make_unique<PostgresStore>();
  if (Err e = store->Open(conninfo, how, detail)) return e;
  *out = std::move(store);
  return 0;
}

namespace {

// Runs one statement of the server's own (outside any company), noting
// the server's reason when it fails.
bool RunAdmin(PGconn* conn, const std::string& sql, LastError* failure) {
  Result r(PQexec(conn, sql.c_str()));
  if (r.Ok()) return true;
  NoteServerProblem(r.get());
  *failure = {r.State(), true};
  return false;
}

std::string QuotedName(PGconn* conn, const std::string& name) {
  char* escaped = PQescapeIdentifier(conn, name.c_str(), name.size());
  std::string quoted = escaped ? escaped : "\"\"";
  PQfreemem(escaped);
  return quoted;
}

}  // namespace

// A new company's database is the company's alone: no other login role may
// connect to it, and so take its locks, until it is given the right by name.
Err CreateServerCompany(const std::string& path, const std::string& serverConninfo, DMErrorDetail* detail) {
  PGconn* conn = nullptr;
  if (Err e = ConnectServer(MaintenanceConninfo(serverConninfo), &conn, detail)) return e;
  const std::string name = DatabaseName(path), quoted = QuotedName(conn, name);
  LastError failure;
  const bool made = RunAdmin(conn, "CREATE DATABASE " + quoted, &failure);
  bool ok = made && RunAdmin(conn, "REVOKE ALL ON DATABASE " + quoted + " FROM PUBLIC", &failure) &&
            RunAdmin(conn, "GRANT CONNECT, TEMPORARY ON DATABASE " + quoted + " TO CURRENT_USER", &failure);
  if (ok && !WriteLocator(path, WithDatabase(serverConninfo, name))) {
    failure = {"42501", true};
    ok = false;
  }
  if (made && !ok) RunAdmin(conn, "DROP DATABASE " + quoted, &failure);
  PQfinish(conn);
  return ok ? 0 : MapError(failure, detail);
}

void DropServerCompany(const std::string& locatorPath, const std::string& serverConninfo) {
  std::string conninfo;
  PGconn* conn = nullptr;
  DMErrorDetail detail{};
  if (!ReadLocator(locatorPath, &conninfo)) return;
  const std::string name = DatabaseOf(conninfo), problem = LastConnectProblem();
  if (!name.empty() && ConnectServer(MaintenanceConninfo(serverConninfo), &conn, &detail) == 0) {
    LastError failure;
    RunAdmin(conn, "DROP DATABASE IF EXISTS " + QuotedName(conn, name), &failure);
    PQfinish(conn);
  }
  NoteServerProblem(problem);  // the person hears why the copy failed, not of the cleaning up
}

}  // namespace eng
