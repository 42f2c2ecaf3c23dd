// Plain SQL on a company beside the programs that have it open, to look at
// or change what the engine stored: through SQLite for a company file, or
// through libpq on the server a locator file names.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#ifdef ZORV_SERVER_STORE
#include <libpq-fe.h>
#endif

namespace enginetest {

// The connection string of the server company at path; empty for a file.
inline std::string ServerCompany(const std::string& path) {
  std::ifstream in(path);
  std::string first, second;
  if (!std::getline(in, first) || first != "zorv company on a database server") return "";
  std::getline(in, second);
  return second;
}

// Whether new companies of this run are made on the test database server.
inline bool OnServer() {
  const char* named = std::getenv("ZORV_SERVER_COMPANIES");
  return named != nullptr && *named != '\0';
}

#ifdef ZORV_SERVER_STORE
// Runs sql on the server database named by conninfo: the first value of its
// first row (-1 when there is none), or for a change the rows it changed.
inline std::int64_t RunOnServer(const std::string& conninfo, const std::string& sql) {
  PGconn* conn = PQconnectdb(conninfo.c_str());
  PGresult* r = PQexec(conn, sql.c_str());
  std::int64_t answer = -1;
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0)) {
    answer = std::strtoll(PQgetvalue(r, 0, 0), nullptr, 10);
  } else if (PQresultStatus(r) == PGRES_COMMAND_OK) {
    answer = std::strtoll(PQcmdTuples(r), nullptr, 10);
  }
  PQclear(r);
  PQfinish(conn);
  return answer;
}
#endif

// The first value of the first row of a query, -1 when there is none.
inline std::int64_t AskFile(const std::string& path, const char* sql) {
#ifdef ZORV_SERVER_STORE
  const std::string server = ServerCompany(path);
  if (!server.empty()) return RunOnServer(server, sql);
#endif
  sqlite3* plain = nullptr;
  sqlite3_stmt* query = nullptr;
  std::int64_t answer = -1;
  sqlite3_open_v2(path.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr);
  if (sqlite3_prepare_v2(plain, sql, -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW) {
    answer = sqlite3_column_int64(query, 0);
  }
  sqlite3_finalize(query);
  sqlite3_close_v2(plain);
  return answer;
}

// Runs one statement that changes one row, beside the programs that have
// the company open.
inline bool ChangeFile(const std::string& path, const std::string& sql) {
#ifdef ZORV_SERVER_STORE
  const std::string server = ServerCompany(path);
  if (!server.empty()) return RunOnServer(server, sql) == 1;
#endif
  sqlite3* plain = nullptr;
  bool done = sqlite3_open_v2(path.c_str(), &plain, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_busy_timeout(plain, 5000) == SQLITE_OK &&
              sqlite3_exec(plain, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(plain) == 1;
  sqlite3_close_v2(plain);
  return done;
}

}  // namespace enginetest
