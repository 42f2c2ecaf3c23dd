// Connecting to the database server of a server company, and the small
// helpers for statements' parameters and results (see server_connection.h).
#include "server_connection.h"

#include <arpa/inet.h>
#include <sched.h>

#include <chrono>
#include <cstring>
#include <map>
#include <utility>

namespace eng {

const char* const kEventChannel = "zorv_events";
const char* const kLocksPrefix = "zorv locks ";
const char* const kLeasePrefix = "zorv lease ";

namespace {

constexpr const char* kConnectTimeoutSeconds = "5";
thread_local std::string lastProblem;

// Options the engine adds to every connection when the string leaves them out.
const std::pair<const char*, const char*> kDefaults[] = {
    {"connect_timeout", kConnectTimeoutSeconds},
    {"keepalives", "1"},
    {"keepalives_idle", "5"},
    {"keepalives_interval", "2"},
    {"keepalives_count", "3"},
    {"application_name", "zorv"},
};

// What a locator naming a service may not add: a server of its own, to
// which the service's password would then be sent.
const char* const kServiceTargets[] = {"host", "hostaddr", "port"};

using Options = std::map<std::string, std::string>;

// The options a connection string sets, key=value or a URI alike.
bool ParseOptions(const std::string& conninfo, Options* options) {
  char* parseError = nullptr;
  PQconninfoOption* parsed = PQconninfoParse(conninfo.c_str(), &parseError);
  if (parsed == nullptr) {
    lastProblem = parseError ? parseError : "the connection string cannot be read";
    PQfreemem(parseError);
    return false;
  }
  for (PQconninfoOption* o = parsed; o->keyword != nullptr; ++o) {
    if (o->val != nullptr && *o->val != '\0') (*options)[o->keyword] = o->val;
  }
  PQconninfoFree(parsed);
  return true;
}

std::string Joined(const Options& options) {
  std::string out;
  for (const auto& [key, value] : options) {
    const bool plain = !value.empty() && value.find_first_of(" '\\") == std::string::npos;
    out += (out.empty() ? "" : " ") + key + (plain ? "=" : "='");
    for (char c : value) out += (c == '\'' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    if (!plain) out += "'";
  }
  return out;
}

}  // namespace

const std::string& LastConnectProblem() { return lastProblem; }

void NoteServerProblem(const PGresult* failed) {
  const char* message = failed ? PQresultErrorMessage(failed) : "";
  NoteServerProblem(std::string(*message ? message : "the connection to the server was lost"));
}

void NoteServerProblem(const std::string& problem) {
  lastProblem = problem;
  while (!lastProblem.empty() && lastProblem.back() == '\n') lastProblem.pop_back();
}

// A URI takes no more options after it: it is written out as key=value
// pairs first. A string that cannot be read is handed on as it is, to be
// refused when it is connected with.
std::string WithDatabase(const std::string& conninfo, const std::string& database) {
  Options options;
  const bool uri = conninfo.rfind("postgresql://", 0) == 0 || conninfo.rfind("postgres://", 0) == 0;
  if (!uri || !ParseOptions(conninfo, &options)) return conninfo + " dbname=" + database;
  options.erase("dbname");
  return Joined(options) + " dbname=" + database;
}

// A service names its own database.
std::string MaintenanceConninfo(const std::string& conninfo) {
  Options options;
  if (!ParseOptions(conninfo, &options)) return conninfo;
  if (options.count("service") == 0) options.emplace("dbname", "postgres");
  return Joined(options);
}

std::string DatabaseOf(const std::string& conninfo) {
  Options options;
  return ParseOptions(conninfo, &options) ? options["dbname"] : "";
}

namespace {

constexpr auto kAnswerSpin = std::chrono::microseconds(250);

// The last result of the statements sent, as PQexec gives it: one that
// needs more of the caller (a copy) or a connection gone ends the wait.
PGresult* LastResult(PGconn* conn) {
  PGresult* last = nullptr;
  for (;;) {
    AwaitAnswer(conn);
    PGresult* r = PQgetResult(conn);
    if (r == nullptr) return last;
    PQclear(last);
    last = r;
    const ExecStatusType s = PQresultStatus(r);
    if (s == PGRES_COPY_IN || s == PGRES_COPY_OUT || s == PGRES_COPY_BOTH || PQstatus(conn) == CONNECTION_BAD) {
      return last;
    }
  }
}

}  // namespace

void AwaitAnswer(PGconn* conn) {
  const auto until = std::chrono::steady_clock::now() + kAnswerSpin;
  while (PQisBusy(conn) != 0 && PQconsumeInput(conn) != 0 && PQisBusy(conn) != 0 &&
         std::chrono::steady_clock::now() < until) {
    sched_yield();
  }
}

// A statement that cannot be sent (the connection gone, a command still in
// progress) goes as libpq's own call would, whose answer says why.
PGresult* ExecAwaited(PGconn* conn, const char* sql) {
  return PQsendQuery(conn, sql) != 0 ? LastResult(conn) : PQexec(conn, sql);
}

PGresult* ExecPreparedAwaited(PGconn* conn, const char* name, const Params& p) {
  const int sent = PQsendQueryPrepared(conn, name, p.Count(), p.Values(), p.Lengths(), p.Formats(), 1);
  return sent != 0 ? LastResult(conn) : PQexecPrepared(conn, name, p.Count(), p.Values(), p.Lengths(), p.Formats(), 1);
}

Err ConnectServer(const std::string& conninfo, PGconn** out, DMErrorDetail* detail) {
  *out = nullptr;
  lastProblem.clear();
  Options options;
  if (!ParseOptions(conninfo, &options)) return kDMErrNotCompanyFile;
  if (options.count("password") != 0) {
    lastProblem = "the locator holds a password; keep it in the password file (~/.pgpass) instead";
    return kDMErrAccessDenied;
  }
  for (const char* target : kServiceTargets) {
    if (options.count("service") != 0 && options.count(target) != 0) {
      lastProblem = std::string("the locator names a service and its own ") + target +
                    "; name the server in the service file only";
      return kDMErrAccessDenied;
    }
  }
  for (const auto& [key, value] : kDefaults) options.emplace(key, value);
  // Whatever names the host (a host list, an address alone, a service, the
  // environment), a connection over the network takes TLS with the
  // server's name checked; libpq leaves local sockets as they are.
  options["sslmode"] = "verify-full";
  std::vector<const char*> keys, values;
  for (const auto& [key, value] : options) {
    keys.push_back(key.c_str());
    values.push_back(value.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
  if (conn != nullptr && PQstatus(conn) == CONNECTION_OK) {
    *out = conn;
    return 0;
  }
  lastProblem = conn ? PQerrorMessage(conn) : "out of memory";
  while (!lastProblem.empty() && lastProblem.back() == '\n') lastProblem.pop_back();
  PQfinish(conn);
  *detail = {kDMDetailStorage, -1, 0, 0};
  bool refused = lastProblem.find("authentication") != std::string::npos ||
                 lastProblem.find("permission denied") != std::string::npos;
  return refused ? kDMErrAccessDenied : kDMErrFileNotFound;
}

Params& Params::Int(std::int64_t v) {
  texts_.push_back(std::to_string(v));
  values_.push_back(texts_.back().c_str());
  lengths_.push_back(0);
  formats_.push_back(0);
  return *this;
}

Params& Params::Blob(const std::uint8_t* p, std::size_t length) {
  static const char kEmpty[1] = {0};
  values_.push_back(length == 0 ? kEmpty : reinterpret_cast<const char*>(p));
  lengths_.push_back(static_cast<int>(length));
  formats_.push_back(1);
  return *this;
}

Params& Params::Text(const std::string& v) {
  texts_.push_back(v);
  values_.push_back(texts_.back().c_str());
  lengths_.push_back(0);
  formats_.push_back(0);
  return *this;
}

std::int64_t Result::Int(int row, int col) const {
  const char* p = PQgetvalue(r_, row, col);
  int n = PQgetlength(r_, row, col);
  if (PQfformat(r_, col) == 0) return std::strtoll(p, nullptr, 10);
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<std::uint8_t>(p[i]);
  // Sign-extend the 2- and 4-byte forms.
  if (n == 2) return static_cast<std::int16_t>(v);
  if (n == 4) return static_cast<std::int32_t>(v);
  if (n == 1) return static_cast<std::uint8_t>(v);  // a boolean
  return static_cast<std::int64_t>(v);
}

Bytes Result::Blob(int row, int col) const {
  Bytes out;
  BlobInto(row, col, &out);
  return out;
}

void Result::BlobInto(int row, int col, Bytes* out) const {
  auto* p = reinterpret_cast<const std::uint8_t*>(PQgetvalue(r_, row, col));
  out->assign(p, p + PQgetlength(r_, row, col));
}

std::string Result::Text(int row, int col) const {
  return std::string(PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col)));
}

std::int64_t Result::Affected() const {
  const char* n = r_ ? PQcmdTuples(r_) : "";
  return *n ? std::strtoll(n, nullptr, 10) : 0;
}

std::string Result::State() const {
  const char* s = r_ ? PQresultErrorField(r_, PG_DIAG_SQLSTATE) : nullptr;
  return s ? s : "";
}

}  // namespace eng

const char* DMServerProblem() { return eng::LastConnectProblem().c_str(); }
