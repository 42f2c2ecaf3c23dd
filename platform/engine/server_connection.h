// Connections to the database server of a server company (libpq), shared by
// its store and its locks: connecting with the engine's safety settings,
// and small helpers for one statement's parameters and result.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/engineInt.h"

namespace eng {

// Connects with a connect timeout and TCP keepalives (a dead peer is
// noticed within seconds), over the network only with TLS verified against
// the host's name. A connection string holding a password, or naming a
// service together with a host, address or port of its own, is refused:
// passwords come from libpq's password or service file and go to the
// server they were written for. Fails kDMErrFileNotFound (no server, no
// such database) or kDMErrAccessDenied (refused login, a refused string).
Err ConnectServer(const std::string& conninfo, PGconn** out, DMErrorDetail* detail);
// Why the last ConnectServer, or server statement noted, of this thread
// failed, for the person.
const std::string& LastConnectProblem();
void NoteServerProblem(const PGresult* failed);
void NoteServerProblem(const std::string& problem);
// A server's connection string (key=value or a URI) as key=value pairs:
// with its database replaced, or with the server's own database when it
// names none (where a company's database is made or dropped).
std::string WithDatabase(const std::string& conninfo, const std::string& database);
std::string MaintenanceConninfo(const std::string& conninfo);
// The database a connection string names, empty when none.
std::string DatabaseOf(const std::string& conninfo);

// The parameters of one statement: integers as text, bytes as binary.
class Params {
 public:
  Params& Int(std::int64_t v);
  Params& Blob(const std::uint8_t* p, std::size_t length);
  Params& Blob(const Bytes& v) { return Blob(v.data(), v.size()); }
  Params& Text(const std::string& v);
  int Count() const { return static_cast<int>(values_.size()); }
  const char* const* Values() const { return values_.data(); }
  const int* Lengths() const { return lengths_.data(); }
  const int* Formats() const { return formats_.data(); }

 private:
  std::deque<std::string> texts_;
  std::vector<const char*> values_;
  std::vector<int> lengths_;
  std::vector<int> formats_;
};

// One statement's result in binary form, cleared with the object.
class Result {
 public:
  explicit Result(PGresult* r = nullptr) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }
  Result& operator=(Result&& other) noexcept {
    std::swap(r_, other.r_);
    return *this;
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  bool Ok() const {
    ExecStatusType s = r_ ? PQresultStatus(r_) : PGRES_FATAL_ERROR;
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }
  int Rows() const { return r_ ? PQntuples(r_) : 0; }
  std::int64_t Int(int row, int col) const;
  Bytes Blob(int row, int col) const;
  void BlobInto(int row, int col, Bytes* out) const;
  std::string Text(int row, int col) const;
  bool Null(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
  std::int64_t Affected() const;
  // The SQLSTATE of a failed statement, empty when the connection went.
  std::string State() const;
  PGresult* get() const { return r_; }

 private:
  PGresult* r_;
};

// Waiting for the server's answer. A statement's answer from a server on
// this machine or a near one comes within a fraction of a millisecond; a
// thread that sleeps on the socket for it is woken a good while after it
// came, and a posting waits for several answers. So each wait first looks
// for the answer on the core, giving way to anything else that would run
// there, for a quarter of a millisecond at most, and sleeps only after that.
void AwaitAnswer(PGconn* conn);
// PQexec and PQexecPrepared (the last result, as they give it), waiting as
// above.
PGresult* ExecAwaited(PGconn* conn, const char* sql);
PGresult* ExecPreparedAwaited(PGconn* conn, const char* name, const Params& p);

// The advisory-lock space of the engine: every lock key is (kLockClass, n).
constexpr std::int32_t kLockClass = 0x5A4F5256;  // "ZORV"
constexpr int kWriterLockKey = 1000;               // the transaction-level writer lock
constexpr int kDataLockKey = 0;
constexpr int kOpenLockKey = 1;
constexpr int kFirstSlotKey = 2;
// The channel each committed update with events notifies.
extern const char* const kEventChannel;
// The names (application_name) that tie a program's store connection to
// its lock connection, its lease: each followed by the lease's token.
extern const char* const kLocksPrefix;
extern const char* const kLeasePrefix;

}  // namespace eng
