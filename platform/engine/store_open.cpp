// Choosing the back end of a company: a locator file names a server
// company, anything else is an SQLite company file.
#include <cstdlib>

#include "engine/engineInt.h"

namespace eng {

Err OpenStore(const std::string& path, StoreOpen how, bool exclusiveLocking, std::unique_ptr<Store>* out,
              DMErrorDetail* detail) {
  std::string conninfo;
  if (ReadLocator(path, &conninfo)) return OpenServerStore(conninfo, how, out, detail);
  return OpenSqliteStore(path, how, exclusiveLocking, out, detail);
}

std::unique_ptr<LockFile> MakeLocks(const std::string& path) {
  std::string conninfo;
  if (ReadLocator(path, &conninfo)) return MakeServerLocks();
  return std::make_unique<CompanionLockFile>();
}

bool ServerForNewCompanies(std::string* conninfo) {
  const char* named = std::getenv("ZORV_SERVER_COMPANIES");
  if (named == nullptr || *named == '\0') return false;
  *conninfo = named;
  return true;
}

#ifndef ZORV_SERVER_STORE
// Built without libpq: a locator names a company this program cannot open.
Err OpenServerStore(const std::string&, StoreOpen, std::unique_ptr<Store>*, DMErrorDetail*) {
  return kDMErrNotCompanyFile;
}
std::unique_ptr<LockFile> MakeServerLocks() { return std::make_unique<CompanionLockFile>(); }
Err CreateServerCompany(const std::string&, const std::string&, DMErrorDetail*) { return kDMErrNotCompanyFile; }
void DropServerCompany(const std::string&, const std::string&) {}
#endif

}  // namespace eng

#ifndef ZORV_SERVER_STORE
const char* DMServerProblem() { return "this program was built without the database server back end"; }
#endif
