// The locks of a server company: session-level advisory locks on the
// server, held on a connection of their own, which the server drops when
// that connection ends in any way (a killed program's too, once its
// keepalives fail). Keys are (kLockClass, n) in the company's database:
//   n = 0          the data-file lock, held for an update
//   n = 1          the open lock: shared by every shared open, exclusive
//                  for an exclusive (or single-user) open
//   n = 2 + slot   the session slots
// The last event number each slot's program has read lives in the table
// slotseq, written only by that program.
//
// The connection is the program's lease on its locks: a thread of its own
// says a word on it every kLeaseBeat, and the server ends a session that
// says nothing for kLeaseTimeout (idle_session_timeout), so the locks of a
// program cut off from the server, whose connection the server would keep
// for hours, are free within seconds. Over TCP the server also probes the
// link itself (its own keepalives and user timeout).
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "server_connection.h"

namespace eng {

namespace {

constexpr auto kLeaseBeat = std::chrono::seconds(2);
// The settings of the lock connection's session: the read positions it
// writes are hints for pruning, which need not wait for the disk; the
// lease; the server's probes of a TCP link (ignored on a local socket).
const char* const kLeaseSettings =
    "SET synchronous_commit=off; SET idle_session_timeout='10s'; SET tcp_keepalives_idle=5;"
    " SET tcp_keepalives_interval=2; SET tcp_keepalives_count=3; SET tcp_user_timeout=11000";
// How long an open waits for an open lock held elsewhere: a program that
// just closed the company holds it until the server notices, a moment later.
const char* const kOpenLockWait = "SET lock_timeout='5s'";
const char* const kNoLockWait = "SET lock_timeout=0";

// Whether another connection holds the advisory lock (kLockClass, key).
const char* const kHeldByOther =
    "SELECT count(*) FROM pg_locks WHERE locktype='advisory' AND granted AND pid<>pg_backend_pid()"
    " AND database=(SELECT oid FROM pg_database WHERE datname=current_database())"
    " AND classid=$1::bigint::oid AND objid=$2::bigint::oid AND objsubid=2";

class ServerLocks final : public LockFile {
 public:
  ~ServerLocks() override { Close(); }
  Err Open(const std::string& companyPath) override {
    Close();
    std::string conninfo;
    if (!ReadLocator(companyPath, &conninfo)) return kDMErrAccessDenied;
    DMErrorDetail detail{};
    if (Err e = ConnectServer(conninfo, &conn_, &detail)) return e;
    Result r(PQexec(conn_, kLeaseSettings));
    if (!r.Ok()) return kDMErrAccessDenied;
    beat_ = std::jthread([this](std::stop_token stop) { Beat(stop); });
    return 0;
  }
  bool Made() const override { return false; }
  Err TryDataLock(bool* got) override { return Try("SELECT pg_try_advisory_lock($1, $2)", kDataLockKey, got); }
  Err DataUnlock() override {
    bool done = false;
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
    Err e = Wait(exclusive ? "SELECT pg_advisory_lock($1, $2)" : "SELECT pg_advisory_lock_shared($1, $2)",
                 kOpenLockKey, got);
    openHeld_ = e == 0 && *got;
    openExclusive_ = exclusive;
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
  Err WriteLastSeq(int slot, std::int64_t seq) override {
    Params p;
    p.Int(slot).Int(seq);
    Result r = Exec("INSERT INTO slotseq(slot, seq) VALUES($1, $2) ON CONFLICT(slot) DO UPDATE SET seq=$2", p);
    return r.Ok() ? 0 : kDMErrDiskFull;
  }
  std::int64_t ReadLastSeq(int slot) const override {
    Params p;
    p.Int(slot);
    Result r = Exec("SELECT seq FROM slotseq WHERE slot=$1", p);
    return r.Ok() && r.Rows() == 1 ? r.Int(0, 0) : 0;
  }
  std::string Lease() const override { return conn_ ? std::to_string(PQbackendPID(conn_)) : ""; }
  void Close() override {
    beat_ = std::jthread();
    // Given back before the connection ends, so they are free on return; the
    // server drops them with the session anyway.
    if (conn_ != nullptr) Result(PQexec(conn_, "SELECT pg_advisory_unlock_all()"));
    PQfinish(conn_);
    conn_ = nullptr;
    slot_ = -1;
    openHeld_ = false;
  }

 private:
  Err Try(const char* sql, int key, bool* got) {
    *got = false;
    Params p;
    p.Int(kLockClass).Int(key);
    Result r = Exec(sql, p);
    if (!r.Ok() || r.Rows() != 1) return kDMErrAccessDenied;
    *got = r.Int(0, 0) != 0;
    return 0;
  }
  // Takes the lock, waiting up to the lock timeout for it.
  Err Wait(const char* sql, int key, bool* got) {
    *got = false;
    Params p, none;
    p.Int(kLockClass).Int(key);
    if (!Exec(kOpenLockWait, none).Ok()) return kDMErrAccessDenied;
    Result r = Exec(sql, p);
    const bool timedOut = r.State() == "55P03";
    if (!Exec(kNoLockWait, none).Ok() || (!r.Ok() && !timedOut)) return kDMErrAccessDenied;
    *got = r.Ok();
    return 0;
  }
  // Every statement on the connection, the lease's beat among them, takes
  // its turn.
  Result Exec(const char* sql, const Params& p) const {
    std::lock_guard<std::mutex> turn(turn_);
    return Result(PQexecParams(conn_, sql, p.Count(), nullptr, p.Values(), p.Lengths(), p.Formats(), 1));
  }
  void Beat(std::stop_token stop) {
    std::mutex m;
    std::unique_lock<std::mutex> wait(m);
    std::condition_variable_any sleep;
    Params none;
    for (;;) {
      sleep.wait_for(wait, stop, kLeaseBeat, [] { return false; });
      if (stop.stop_requested()) return;
      Exec("SELECT 1", none);
    }
  }
  Err HeldByOther(int key, bool* held) const {
    Params p;
    p.Int(kLockClass).Int(key);
    Result r = Exec(kHeldByOther, p);
    if (!r.Ok() || r.Rows() != 1) return kDMErrAccessDenied;
    *held = r.Int(0, 0) != 0;
    return 0;
  }
  PGconn* conn_ = nullptr;
  mutable std::mutex turn_;
  std::jthread beat_;
  int slot_ = -1;
  bool openHeld_ = false;
  bool openExclusive_ = false;
};

}  // namespace

std::unique_ptr<LockFile> MakeServerLocks() { return std::make_unique<ServerLocks>(); }

}  // namespace eng
