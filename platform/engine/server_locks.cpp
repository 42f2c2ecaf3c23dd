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
#include <memory>

#include "server_connection.h"

namespace eng {

namespace {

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
    // The read positions are hints for pruning: they need not wait for the disk.
    Result r(PQexec(conn_, "SET synchronous_commit=off"));
    return r.Ok() ? 0 : kDMErrAccessDenied;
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
    Err e = Try(exclusive ? "SELECT pg_try_advisory_lock($1, $2)" : "SELECT pg_try_advisory_lock_shared($1, $2)",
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
    Result r(PQexecParams(conn_,
                          "INSERT INTO slotseq(slot, seq) VALUES($1, $2) ON CONFLICT(slot) DO UPDATE SET seq=$2",
                          p.Count(), nullptr, p.Values(), p.Lengths(), p.Formats(), 1));
    return r.Ok() ? 0 : kDMErrDiskFull;
  }
  std::int64_t ReadLastSeq(int slot) const override {
    Params p;
    p.Int(slot);
    Result r(PQexecParams(conn_, "SELECT seq FROM slotseq WHERE slot=$1", p.Count(), nullptr, p.Values(),
                          p.Lengths(), p.Formats(), 1));
    return r.Ok() && r.Rows() == 1 ? r.Int(0, 0) : 0;
  }
  void Close() override {
    PQfinish(conn_);  // the server drops every lock of the session
    conn_ = nullptr;
    slot_ = -1;
    openHeld_ = false;
  }

 private:
  Err Try(const char* sql, int key, bool* got) {
    *got = false;
    Params p;
    p.Int(kLockClass).Int(key);
    Result r(PQexecParams(conn_, sql, p.Count(), nullptr, p.Values(), p.Lengths(), p.Formats(), 1));
    if (!r.Ok() || r.Rows() != 1) return kDMErrAccessDenied;
    *got = r.Int(0, 0) != 0;
    return 0;
  }
  Err HeldByOther(int key, bool* held) const {
    Params p;
    p.Int(kLockClass).Int(key);
    Result r(PQexecParams(conn_, kHeldByOther, p.Count(), nullptr, p.Values(), p.Lengths(), p.Formats(), 1));
    if (!r.Ok() || r.Rows() != 1) return kDMErrAccessDenied;
    *held = r.Int(0, 0) != 0;
    return 0;
  }
  PGconn* conn_ = nullptr;
  int slot_ = -1;
  bool openHeld_ = false;
  bool openExclusive_ = false;
};

}  // namespace

std::unique_ptr<LockFile> MakeServerLocks() { return std::make_unique<ServerLocks>(); }

}  // namespace eng
