// Copying one company's storage into another, empty store: a backup of a
// server company into an SQLite file, and a company put on a server or
// taken off it. The destination writes everything in one transaction; the
// source reads one snapshot (its held read, or the caller's update). Also
// the compaction of a company held alone, which each back end does its way.
#include <unistd.h>

#include <cstdio>

#include "engine/engineInt.h"

namespace eng {

namespace {

constexpr int kCopyBatch = 4096;  // records or index rows read at once

bool CopyMeta(Store& from, Store& to) {
  std::vector<std::string> names;
  if (!from.MetaNames(&names)) return false;
  for (const std::string& name : names) {
    Bytes value;
    bool found = false;
    if (!from.Meta(name, &value, &found)) return false;
    if (found && !to.SetMeta(name, value)) return false;
  }
  return true;
}

bool CopyRecords(Store& from, Store& to, int type) {
  std::vector<std::pair<std::int32_t, StoredRecord>> rows;
  for (std::int32_t after = 0;; after = rows.back().first) {
    if (!from.RecordsAfter(type, after, kCopyBatch, &rows)) return false;
    if (rows.empty()) return true;
    for (const auto& [id, record] : rows) {
      if (!to.PutRecord(type, id, record)) return false;
    }
  }
}

bool CopyIndex(Store& from, Store& to, int type, int ix) {
  std::vector<KeyRow> rows;
  Bytes after;
  for (;;) {
    if (!from.KeysAfter(type, ix, after, kCopyBatch, &rows)) return false;
    if (rows.empty()) return true;
    for (const KeyRow& row : rows) {
      if (!to.InsertKey(type, ix, row.key, row.id)) return false;
    }
    after = rows.back().key;
  }
}

// The record files: counters, records and every defined index's rows.
bool CopyRecordFiles(Store& from, Store& to, const KeyTable& keys) {
  for (int type = 1; type <= kDMRecordTypes; ++type) {
    Counters counters;
    bool found = false;
    if (!from.GetCounters(type, &counters, &found)) return false;
    if (found && !to.SetCounters(type, counters)) return false;
    if (!CopyRecords(from, to, type)) return false;
    for (int ix = 1; ix < keys.IndexCount(type); ++ix) {
      if (keys.Find(type, ix) != nullptr && !CopyIndex(from, to, type, ix)) return false;
    }
  }
  return true;
}

}  // namespace

Err CopyStore(Store& from, Store& to, DMErrorDetail* detail) {
  Bytes defs, collation;
  bool haveDefs = false, haveCollation = false;
  if (!from.Meta("indexdefs", &defs, &haveDefs) || !from.Meta("collation", &collation, &haveCollation)) {
    return from.LastFailure(detail);
  }
  KeyTable keys;
  if (!haveDefs || !haveCollation || keys.Load(defs, collation) != 0) return kDMErrNotCompanyFile;
  if (!to.Begin()) return to.LastFailure(detail);
  if (!CopyMeta(from, to) || !CopyRecordFiles(from, to, keys)) {
    Err e = to.WriteOpen() ? from.LastFailure(detail) : to.LastFailure(detail);
    to.Rollback();
    return e;
  }
  if (!to.Commit()) return to.LastFailure(detail);
  return 0;
}

namespace {

// Holds the company at path alone for a copy: its exclusive open lock.
Err HoldAlone(const std::string& path, std::unique_ptr<LockFile>* locks) {
  *locks = MakeLocks(path);
  bool got = false;
  if (Err e = (*locks)->Open(path)) return e;
  if (Err e = (*locks)->TryOpenLock(true, &got)) return e;
  return got ? 0 : kDMErrHeldElsewhere;
}

// Copies the company at fromPath into the new store at toPath, made by make.
template <class Make>
Err CopyCompany(Db& db, const std::string& fromPath, const std::string& toPath, Make make) {
  if (::access(toPath.c_str(), F_OK) == 0) return kDMErrFileExists;
  if (::access(fromPath.c_str(), F_OK) != 0) return kDMErrFileNotFound;
  std::unique_ptr<LockFile> locks;
  if (Err e = HoldAlone(fromPath, &locks)) return e;
  std::unique_ptr<Store> from, to;
  if (Err e = OpenStore(fromPath, StoreOpen::kReadOnly, false, &from, &db.detail)) return e;
  if (Err e = make(&to)) return e;
  return CopyStore(*from, *to, &db.detail);
}

}  // namespace

}  // namespace eng

using namespace eng;

int DMPutCompanyOnServer(DMHandle handle, const char* path, const char* server, const char* locatorPath) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (path == nullptr || server == nullptr || locatorPath == nullptr) return kDMErrBadArgument;
    Err e = CopyCompany(db, path, locatorPath, [&](std::unique_ptr<Store>* to) -> Err {
      if (Err made = CreateServerCompany(locatorPath, server, &db.detail)) return made;
      return OpenStore(locatorPath, StoreOpen::kCreate, false, to, &db.detail);
    });
    if (e != 0 && e != kDMErrFileExists) {
      DropServerCompany(locatorPath, server);
      std::remove(locatorPath);
    }
    return e;
  });
}

int DMCompactCompanyFile(DMHandle handle, const char* path, const char* copyPath, std::int16_t* inPlace,
                         DMPlaceCopy placeCopy, void* data) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (path == nullptr || copyPath == nullptr || inPlace == nullptr) return kDMErrBadArgument;
    if (::access(path, F_OK) != 0) return kDMErrFileNotFound;
    std::unique_ptr<LockFile> locks;
    if (Err e = HoldAlone(path, &locks)) return e;
    std::unique_ptr<Store> store;
    if (Err e = OpenStore(path, StoreOpen::kOpen, false, &store, &db.detail)) return e;
    bool compactedInPlace = false;
    if (!store->CompactInto(copyPath, &compactedInPlace)) return store->LastFailure(&db.detail);
    store.reset();
    *inPlace = compactedInPlace ? 1 : 0;
    if (!compactedInPlace && placeCopy != nullptr) placeCopy(data);
    return 0;
  });
}

int DMTakeCompanyOffServer(DMHandle handle, const char* locatorPath, const char* path) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (path == nullptr || locatorPath == nullptr) return kDMErrBadArgument;
    std::string conninfo;
    if (!ReadLocator(locatorPath, &conninfo)) return kDMErrNotCompanyFile;
    Err e = CopyCompany(db, locatorPath, path, [&](std::unique_ptr<Store>* to) -> Err {
      return OpenSqliteStore(path, StoreOpen::kCreate, false, to, &db.detail);
    });
    if (e != 0 && e != kDMErrFileExists) std::remove(path);
    return e;
  });
}
