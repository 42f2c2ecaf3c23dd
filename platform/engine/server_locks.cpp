// The locks of a server company: session-level advisory locks on the
// server, held on a connection of their own, which the server drops when
// that connection ends in any way (a killed program's too, once its
// keepalives fail). Keys are (kLockClass, n) in the company's database:
//   n = 0          the data-file lock, held for an update
//   n = 1          the open lock: shared by every shared open, exclusive
//                  for an exclusive (or single-user) open
//   n = 2 + slot   the session slots
// The last event number each slot's program has read lives in the table
// slotseq, written only by that program: at once when it has moved
// kSeqWriteAfter past the one written, else by the lease's beat, so a
// program's row is at most that far or one beat behind what it has read.
//
// The connection is the program's lease on its locks: a thread of its own
// says a word on it every kLeaseBeat, and the server ends a session that
// says nothing for kLeaseTimeout (idle_session_timeout), so the locks of a
// program cut off from the server, whose connection the server would keep
// for hours, are free within seconds. Over TCP the server also probes the
// link itself (its own keepalives and user timeout).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <random>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "server_connection.h"

namespace eng {

namespace {

constexpr auto kLeaseBeat = std::chrono::seconds(2);
// Events a read position moves on before it is written without waiting for
// the beat: a row behind only keeps events longer, and a program prunes
// after as many events.
constexpr std::int64_t kSeqWriteAfter = 64;
// The settings of the lock connection's session: the read positions it
// writes are hints for pruning, which need not wait for the disk; the
// lease; the server's probes of a TCP link (ignored on a local socket).
const char* const kLeaseSettings =
    "SET synchronous_commit=off; SET idle_session_timeout='10s'; SET tcp_keepalives_idle=5;"
    " SET tcp_keepalives_interval=2; SET tcp_keepalives_count=3; SET tcp_user_timeout=11000";
// How long an open waits for an open lock held elsewhere: a program that
// just closed the company holds it until the server notices, a moment later
// (and a program that reconnects, for its own old session's).
const char* const kOpenLockWait = "SET lock_timeout='5s'";
const char* const kNoLockWait = "SET lock_timeout=0";

// Whether another connection holds the advisory lock (kLockClass, key).
const char* const kHeldByOther =
    "SELECT count(*) FROM pg_locks WHERE locktype='advisory' AND granted AND pid<>pg_backend_pid()"
    " AND database=(SELECT oid FROM pg_database WHERE datname=current_database())"
    " AND classid=$1::bigint::oid AND objid=$2::bigint::oid AND objsubid=2";

// A name for one open's locks, kept across reconnections.
std::string NewLeaseToken() {
  std::random_device random;
  char token[24];
  std::snprintf(token, sizeof token, "%08x%08x", random(), random());
  return token;
}

class ServerLocks final : public LockFile {
 public:
  ~ServerLocks() override { Close(); }
  Err Open(const std::string& companyPath) override {
    Close();
    std::string conninfo;
    if (!ReadLocator(companyPath, &conninfo)) return kDMErrAccessDenied;
    DMErrorDetail detail{};
    if (Err e = ConnectServer(conninfo, &conn_, &detail)) return e;
    // The server's notices here (a lock given back that went with a lost
    // connection) are for no person.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    token_ = NewLeaseToken();
    if (!Settle()) return kDMErrAccessDenied;
    beat_ = std::jthread([this](std::stop_token stop) { Beat(stop); });
    return 0;
  }
  bool Made() const override { return false; }
  Err TryDataLock(bool* got) override {
    Err e = Try("SELECT pg_try_advisory_lock($1, $2)", kDataLockKey, got);
    dataHeld_ = e == 0 && *got;
    return e;
  }
  // A lock lost with its connection is given back already. The answer is
  // waited for: another program may try the lock the moment this returns.
  Err DataUnlock() override {
    bool done = false;
    dataHeld_ = false;
    return Try("SELECT pg_advisory_unlock($1, $2)", kDataLockKey, &done);
  }
  Err DataLockedByOther(bool* held) const override { return HeldByOther(kDataLockKey, held); }
  // A second take of the open lock on this connection (an exclusive check
  // after a shared open) must not stack: it is taken once, then given back
  // when another form is asked.
  Err TryOpenLock(bool exclusive, bool* got) override {
    if (openHeld_) {
      Try(openExclusive_ ? "SELECT pg_advisory_unlock($1, $2)" : "SELECT pg_advisory_unlock_shared($1, $2)",
          kOpenLockKey, got);
      openHeld_ = false;
    }
    openExclusive_ = exclusive;
    Err e = WaitForOpenLock(got);
    openHeld_ = e == 0 && *got;
    return e;
  }
  Err TakeSlot(int* slot) override {
    *slot = -1;
    for (int candidate = 0; candidate < kSessionSlots; ++candidate) {
      bool got = false;
      if (Err e = Try("SELECT pg_try_advisory_lock($1, $2)", kFirstSlotKey + candidate, &got)) return e;
      if (got) {
        *slot = slot_ = candidate;
        return 0;
      }
    }
    return 0;
  }
  Err SlotLive(int slot, bool* live) const override {
    *live = slot == slot_;
    return *live ? 0 : HeldByOther(kFirstSlotKey + slot, live);
  }
  // The read position is a hint for pruning (an older one only keeps
  // events longer): it goes without waiting, once it has moved
  // kSeqWriteAfter past the one written (or went back), else with the next
  // beat. A write the server refused fails a later call, once, and the
  // position goes at the next.
  Err WriteLastSeq(int slot, std::int64_t seq) override {
    std::lock_guard<std::mutex> turn(turn_);
    seqSlot_ = slot;
    lastSeq_ = seq;
    if (writtenSeq_ >= 0 && seq >= writtenSeq_ && seq - writtenSeq_ < kSeqWriteAfter) {
      TakeArrived();
    } else if (!PostLastSeq()) {
      return Lost() ? kDMErrConnectionLost : kDMErrDiskFull;
    }
    return std::exchange(refusedPost_, false) ? kDMErrDiskFull : 0;
  }
  // This program's own position as it stands, written or not.
  std::int64_t ReadLastSeq(int slot) const override {
    {
      std::lock_guard<std::mutex> turn(turn_);
      if (slot == seqSlot_) return lastSeq_;
    }
    Params p;
    p.Int(slot);
    Result r = Exec("SELECT seq FROM slotseq WHERE slot=$1", p);
    return r.Ok() && r.Rows() == 1 ? r.Int(0, 0) : 0;
  }
  std::string Lease() const override { return token_; }
  void Close() override {
    beat_ = std::jthread();
    // Given back before the connection ends, so they are free on return; the
    // server drops them with the session anyway.
    if (conn_ != nullptr) {
      TakePosted();
      Result(PQexec(conn_, "SELECT pg_advisory_unlock_all()"));
    }
    PQfinish(conn_);
    conn_ = nullptr;
    slot_ = -1;
    seqSlot_ = -1;
    writtenSeq_ = -1;
    openHeld_ = false;
    dataHeld_ = false;
  }

 private:
  bool Lost() const { return conn_ == nullptr || PQstatus(conn_) == CONNECTION_BAD; }
  Err Failure() const { return Lost() ? kDMErrConnectionLost : kDMErrAccessDenied; }
  // The session's settings and its name, which tells the lease.
  bool Settle() const {
    Result r(PQexec(conn_, kLeaseSettings));
    Params p;
    p.Text(std::string(kLocksPrefix) + token_);
    Result named(PQexecParams(conn_, "SELECT set_config('application_name', $1, false)", p.Count(), nullptr,
                              p.Values(), p.Lengths(), p.Formats(), 1));
    return r.Ok() && named.Ok();
  }
  Err Try(const char* sql, int key, bool* got) {
    *got = false;
    Params p;
    p.Int(kLockClass).Int(key);
    Result r = Exec(sql, p);
    if (!r.Ok() || r.Rows() != 1) return Failure();
    *got = r.Int(0, 0) != 0;
    return 0;
  }
  Err WaitForOpenLock(bool* got) const {
    std::lock_guard<std::mutex> turn(turn_);
    return TakeOpenLock(got);
  }
  Err TakeOpenLock(bool* got) const {
    return TakeWaiting(openExclusive_ ? "SELECT pg_advisory_lock($1, $2)" : "SELECT pg_advisory_lock_shared($1, $2)",
                       kOpenLockKey, got);
  }
  // Takes a lock, waiting up to the lock timeout for it.
  Err TakeWaiting(const char* sql, int key, bool* got) const {
    *got = false;
    Params p;
    p.Int(kLockClass).Int(key);
    TakePosted();
    Result(PQexec(conn_, kOpenLockWait));
    Result r(PQexecParams(conn_, sql, p.Count(), nullptr, p.Values(), p.Lengths(), p.Formats(), 1));
    const bool timedOut = r.State() == "55P03";
    Result reset(PQexec(conn_, kNoLockWait));
    if (!reset.Ok() || (!r.Ok() && !timedOut)) return Failure();
    *got = r.Ok();
    return 0;
  }
  // A connection the server ended (a restart, a lapsed lease) is made
  // again, with the open lock and the slot it held (waited for: the old
  // session may not have ended yet), while no update holds the data lock:
  // that lock went with the connection, and the update that held it must
  // fail rather than go on without it.
  bool Rejoin() const {
    if (dataHeld_ || !Lost()) return false;
    PQreset(conn_);
    prepared_.clear();
    bool got = false;
    if (PQstatus(conn_) != CONNECTION_OK || !Settle()) return false;
    if (openHeld_ && (TakeOpenLock(&got) != 0 || !got)) return false;
    return slot_ < 0 || (TakeWaiting("SELECT pg_advisory_lock($1, $2)", kFirstSlotKey + slot_, &got) == 0 && got);
  }
  // Every statement on the connection, the lease's beat among them, takes
  // its turn; one that finds the connection gone runs again on a new one.
  Result Exec(const char* sql, const Params& p) const {
    std::lock_guard<std::mutex> turn(turn_);
    return ExecInTurn(sql, p);
  }
  Result ExecInTurn(const char* sql, const Params& p) const {
    TakePosted();
    Result r = ExecPrepared(sql, p);
    if (r.Ok() || !Rejoin()) return r;
    return ExecPrepared(sql, p);
  }
  Result ExecPrepared(const char* sql, const Params& p) const {
    const char* name = nullptr;
    Result made = Prepare(sql, p, &name);
    if (name == nullptr) return made;
    return Result(ExecPreparedAwaited(conn_, name, p));
  }
  // The statement prepared once on this connection for sql (parsed and
  // planned afresh each time, the ones of every update cost the server more
  // than they do to run). *name stays null when the server refused it; the
  // answer then holds why.
  Result Prepare(const char* sql, const Params& p, const char** name) const {
    auto it = prepared_.find(sql);
    if (it != prepared_.end()) {
      *name = it->second.c_str();
      return Result();
    }
    std::string made = "l" + std::to_string(prepared_.size());
    Result r(PQprepare(conn_, made.c_str(), sql, p.Count(), nullptr));
    if (r.Ok()) *name = prepared_.emplace(sql, std::move(made)).first->second.c_str();
    return r;
  }
  // Sends a statement whose answer the program does not wait for, in its
  // turn: it is on its way to the server on return, and its answer is read
  // before the connection's next statement; as text when the server would
  // not prepare it. One that cannot be sent runs as any other.
  bool Post(const char* sql, const Params& p) {
    TakePosted();
    const char* name = nullptr;
    Prepare(sql, p, &name);
    const int sent = name != nullptr
                         ? PQsendQueryPrepared(conn_, name, p.Count(), p.Values(), p.Lengths(), p.Formats(), 1)
                         : PQsendQueryParams(conn_, sql, p.Count(), nullptr, p.Values(), p.Lengths(), p.Formats(), 1);
    if (sent != 0) {
      posted_ = true;
      return true;
    }
    return ExecInTurn(sql, p).Ok();
  }
  // Posts the read position, in turn.
  bool PostLastSeq() {
    Params p;
    p.Int(seqSlot_).Int(lastSeq_);
    if (!Post("INSERT INTO slotseq(slot, seq) VALUES($1, $2) ON CONFLICT(slot) DO UPDATE SET seq=$2", p)) return false;
    writtenSeq_ = lastSeq_;
    return true;
  }
  // Reads the answer of the statement posted last.
  void TakePosted() const {
    if (!posted_) return;
    posted_ = false;
    for (AwaitAnswer(conn_); PGresult* got = PQgetResult(conn_); AwaitAnswer(conn_)) Note(Result(got));
  }
  // The same, as far as it has arrived, without waiting for the rest.
  void TakeArrived() const {
    if (!posted_ || PQconsumeInput(conn_) == 0) return;
    while (posted_ && PQisBusy(conn_) == 0) {
      PGresult* got = PQgetResult(conn_);
      if (got == nullptr) {
        posted_ = false;
      } else {
        Note(Result(got));
      }
    }
  }
  // Notes a posted statement that failed: the read position it wrote is
  // written again at the next call or beat, and a refusal is reported (a
  // connection lost meanwhile is the next statement's to mend).
  void Note(const Result& r) const {
    if (r.Ok()) return;
    writtenSeq_ = -1;
    refusedPost_ = refusedPost_ || !Lost();
  }
  // The lease's word: the read position when it is behind, else a bare one.
  void Beat(std::stop_token stop) {
    std::mutex m;
    std::unique_lock<std::mutex> wait(m);
    std::condition_variable_any sleep;
    Params none;
    for (;;) {
      sleep.wait_for(wait, stop, kLeaseBeat, [] { return false; });
      if (stop.stop_requested()) return;
      std::lock_guard<std::mutex> turn(turn_);
      TakePosted();
      if (seqSlot_ >= 0 && lastSeq_ != writtenSeq_) {
        PostLastSeq();
      } else {
        ExecInTurn("SELECT 1", none);
      }
    }
  }
  Err HeldByOther(int key, bool* held) const {
    Params p;
    p.Int(kLockClass).Int(key);
    Result r = Exec(kHeldByOther, p);
    if (!r.Ok() || r.Rows() != 1) return Failure();
    *held = r.Int(0, 0) != 0;
    return 0;
  }
  PGconn* conn_ = nullptr;
  mutable std::unordered_map<const char*, std::string> prepared_;  // see Prepare
  std::string token_;
  mutable std::mutex turn_;
  std::jthread beat_;
  int slot_ = -1;
  bool openHeld_ = false;
  bool openExclusive_ = false;
  std::atomic<bool> dataHeld_{false};
  mutable bool posted_ = false;       // a posted statement's answer is still to be read
  mutable bool refusedPost_ = false;  // the server refused a posted statement
  // The read position of slot seqSlot_ (-1 until one is given), and the one
  // last written (-1: none, or refused).
  int seqSlot_ = -1;
  std::int64_t lastSeq_ = 0;
  mutable std::int64_t writtenSeq_ = -1;
};

}  // namespace

std::unique_ptr<LockFile> MakeServerLocks() { return std::make_unique<ServerLocks>(); }

}  // namespace eng
