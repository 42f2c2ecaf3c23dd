// Creating, opening and closing a company file, its version block, the
// record files, verification and the backup bracket.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/engineInt.h"

namespace eng {

namespace {

constexpr std::size_t kCollationSize = 512;
constexpr std::size_t kRecordSizesSize = 4 * kDMRecordTypes;

Bytes DefaultVersionBlock() {
  Bytes block(kDMVersionBlockSize);
  PutU16(&block[0], 1);
  std::memcpy(&block[4], "ZRVP", 4);
  std::memcpy(&block[8], "DATA", 4);
  PutU16(&block[12], kDMVersionMajor);
  PutU16(&block[20], 1);
  return block;
}

Bytes FromBuffer(const std::uint8_t* p, std::int32_t n) { return p && n > 0 ? Bytes(p, p + n) : Bytes(); }
Bytes FromText(const char* text) { return text ? Bytes(text, text + std::strlen(text)) : Bytes(); }

// Only a plain file can be a company file; anything else (a pipe, a
// device) is refused before the storage reads it, as a read of a pipe may
// wait for ever.
Err CheckPlainFile(const char* path) {
  struct stat info {};
  if (::stat(path, &info) != 0) return kDMErrFileNotFound;
  return S_ISREG(info.st_mode) ? 0 : kDMErrNotCompanyFile;
}

// The file and its folder must be writable: the lock file and the
// storage's journal live beside the file.
Err CheckPathForOpen(const std::string& path) {
  if (Err e = CheckPlainFile(path.c_str())) return e;
  if (::access(path.c_str(), R_OK | W_OK) != 0) return kDMErrAccessDenied;
  std::string folder = std::filesystem::path(path).parent_path().string();
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : kDMErrAccessDenied;
}

// A path the engine can take: not empty and short enough for the program's
// path buffers.
Err CheckPathText(const char* path) {
  if (path == nullptr) return kDMErrBadArgument;
  std::size_t length = std::strlen(path);
  if (length == 0) return kDMErrFileNotFound;
  return length < kDMPathCapacity ? 0 : kDMErrBadArgument;
}

// The absolute form of a checked path, without anything that can throw.
std::string Absolute(const char* path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? std::string(path) : full.string();
}

// Takes the open lock and a session slot; exclusive takes the file alone.
Err TakeOpenLocks(Db& db, const std::string& path, bool exclusive) {
  bool got = false;
  db.locks = MakeLocks(path);
  if (Err e = db.locks->Open(path)) return e;
  if (Err e = db.locks->TryOpenLock(exclusive, &got)) return e;
  if (!got) return kDMErrHeldElsewhere;
  if (Err e = db.locks->TakeSlot(&db.slot)) return e;
  return db.slot < 0 ? kDMErrTooManyOpen : 0;
}

// The named meta value; found is false when the file has none.
Err ReadMeta(Db& db, const char* name, Bytes* value, bool* found) {
  return db.store->Meta(name, value, found) ? 0 : StoreFailure(db);
}

}  // namespace

Err LoadDefinitions(Db& db) {
  Bytes defs, collation, sizes;
  bool haveDefs = false, haveCollation = false, haveSizes = false;
  if (Err e = ReadMeta(db, "indexdefs", &defs, &haveDefs)) return e;
  if (Err e = ReadMeta(db, "collation", &collation, &haveCollation)) return e;
  if (Err e = ReadMeta(db, "recordsizes", &sizes, &haveSizes)) return e;
  if (!haveDefs || !haveCollation || !haveSizes || sizes.size() != kRecordSizesSize) return kDMErrNotCompanyFile;
  KeyTable keys;
  if (keys.Load(defs, collation) != 0) return kDMErrDamagedDataFile;  // the file's own definitions are garbled
  db.keys = std::move(keys);
  db.recordSizes = sizes;
  return 0;
}

namespace {

bool WriteMetaAndCounters(Store& store, const DMCreateBlock& b) {
  bool ok = store.SetMeta("collation", FromBuffer(b.collation, kCollationSize)) &&
            store.SetMeta("indexdefs", FromBuffer(b.indexDefs, b.indexDefsLength)) &&
            store.SetMeta("recordsizes", FromBuffer(b.recordSizes, kRecordSizesSize)) &&
            store.SetMeta("text1", FromText(b.text1)) && store.SetMeta("text2", FromText(b.text2)) &&
            store.SetMeta("version", DefaultVersionBlock());
  for (int type = 1; ok && type <= kDMRecordTypes; ++type) ok = store.SetCounters(type, Counters{});
  return ok;
}

Err WriteNewFile(Db& db, const DMCreateBlock& b) {
  bool ok = db.store->Begin() && WriteMetaAndCounters(*db.store, b) && db.store->Commit();
  return ok ? 0 : StoreFailure(db);
}

// The store of a new company file, its definitions read back.
Err CreateFile(Db& db, const std::string& path, const DMCreateBlock& b) {
  std::string server;
  if (ServerForNewCompanies(&server)) {
    if (Err e = CreateServerCompany(path, server, &db.detail)) return e;
  }
  if (Err e = TakeOpenLocks(db, path, true)) return e;
  if (Err e = OpenStore(path, StoreOpen::kCreate, false, &db.store, &db.detail)) return e;
  if (!db.store->TieToLease(db.locks->Lease())) return StoreFailure(db);
  if (Err e = WriteNewFile(db, b)) return e;
  return LoadDefinitions(db);
}

// A session row under the slot this program just took was left by a
// program that died holding it: it names nobody now.
Err DropStaleSession(Db& db) {
  std::vector<SessionRow> sessions;
  if (!db.store->Sessions(&sessions)) return StoreFailure(db);
  bool stale = std::any_of(sessions.begin(), sessions.end(), [&](const SessionRow& s) { return s.slot == db.slot; });
  if (!stale) return 0;
  return InWriteScope(db, [&]() -> Err { return db.store->DeleteSession(db.slot) ? 0 : StoreFailure(db); });
}

Err OpenFile(Db& db, const std::string& path, bool alone, bool network) {
  if (Err e = TakeOpenLocks(db, path, alone)) return e;
  if (Err e = OpenStore(path, StoreOpen::kOpen, network, &db.store, &db.detail)) return e;
  if (!db.store->TieToLease(db.locks->Lease())) return StoreFailure(db);
  if (Err e = LoadDefinitions(db)) return e;
  return DropStaleSession(db);
}

// Checking a record file walks its records once in id order and each of
// its indexes once in key order, never looking a key up: for every record
// the fingerprints of the keys it should have are added up, and so are the
// fingerprints of the rows each index walk meets under its id; the two sums
// match for every record only when each index holds exactly the keys its
// records give (a damaged or missing row changes a sum but for a chance of
// one in 2^64).
constexpr int kVerifyBatch = 4096;  // records or index rows read at once

std::uint64_t KeyFingerprint(int index, const std::uint8_t* key, std::size_t size) {
  std::uint64_t h = 0xcbf29ce484222325ull ^ static_cast<std::uint64_t>(index);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ key[i]) * 0x100000001b3ull;
  h ^= h >> 30;  // a final mix, so that keys that differ late spread too
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}

struct VerifyWalk {
  Db& db;
  int type;
  DMVerifyProgress progress;
  void* data;
  std::int64_t done = 0;
  std::int64_t total = 0;
  std::vector<std::uint64_t> expected;  // by record id: the sum of its keys' fingerprints
  std::vector<std::uint64_t> found;     // by record id: the sum of the fingerprints of its index rows
  std::vector<bool> present;            // by record id

  void Step(std::int64_t steps) {
    done += steps;
    if (progress != nullptr) progress(data, done, total);
  }
};

// Every record's header names it, in strictly rising id order; the sum of
// its keys' fingerprints goes into expected.
Err WalkRecords(VerifyWalk& w, std::int64_t* records) {
  std::vector<std::pair<std::int32_t, StoredRecord>> rows;
  Bytes key;
  for (std::int32_t after = 0;; after = rows.back().first) {
    if (!w.db.store->RecordsAfter(w.type, after, kVerifyBatch, &rows)) return StoreFailure(w.db);
    if (rows.empty()) return 0;
    for (const auto& [id, r] : rows) {
      if (id <= after || id < 1) return kDMErrDamagedRecordFile;  // ids out of order: the stored order is damaged
      if (r.body.size() < 14) return kDMErrDamagedRecordFile;
      if (static_cast<std::int32_t>(GetU32(&r.body[8])) != id || GetU16(&r.body[12]) != r.kind) {
        return kDMErrDamagedRecordFile;
      }
      const auto at = static_cast<std::size_t>(id);
      if (at >= w.expected.size()) {
        w.expected.resize(at + 1, 0);
        w.found.resize(at + 1, 0);
        w.present.resize(at + 1, false);
      }
      w.present[at] = true;
      for (int ix = 1; ix < w.db.keys.IndexCount(w.type); ++ix) {
        const IndexDef* def = w.db.keys.Find(w.type, ix);
        if (def == nullptr) continue;
        w.db.keys.StoredKeyInto(*def, r.body, id, &key);
        w.expected[at] += KeyFingerprint(ix, key.data(), key.size());
      }
      after = id;
      ++*records;
    }
    w.Step(static_cast<std::int64_t>(rows.size()));
  }
}

// One walk of the index in key order: every row names a stored record, and
// its fingerprint goes to that record's found sum.
Err WalkIndex(VerifyWalk& w, int ix, std::int64_t* rowsSeen) {
  std::vector<KeyRow> rows;
  Bytes after;
  for (;;) {
    if (!w.db.store->KeysAfter(w.type, ix, after, kVerifyBatch, &rows)) return StoreFailure(w.db);
    if (rows.empty()) return 0;
    for (const KeyRow& row : rows) {
      const auto at = static_cast<std::size_t>(row.id);
      if (row.id < 1 || at >= w.present.size() || !w.present[at]) return kDMErrDamagedRecordFile;
      w.found[at] += KeyFingerprint(ix, row.key.data(), row.key.size());
    }
    *rowsSeen += static_cast<std::int64_t>(rows.size());
    after = std::move(rows.back().key);
    w.Step(static_cast<std::int64_t>(rows.size()));
  }
}

// Every stored record of the type has its header and every key it should,
// and its indexes hold no other key.
Err VerifyRecordFile(Db& db, int type, DMVerifyProgress progress, void* data) {
  if (Err e = FlushFresh(db, type)) return e;
  Counters c;
  if (Err e = ReadCounters(db, type, &c)) return e;
  int indexes = 0;
  for (int ix = 1; ix < db.keys.IndexCount(type); ++ix) indexes += db.keys.Find(type, ix) != nullptr ? 1 : 0;
  VerifyWalk w{db, type, progress, data};
  w.total = static_cast<std::int64_t>(c.count) * (1 + indexes);
  std::int64_t records = 0;
  if (Err e = WalkRecords(w, &records)) return e;
  if (c.count != records) return kDMErrDamagedRecordFile;
  for (int ix = 1; ix < db.keys.IndexCount(type); ++ix) {
    if (db.keys.Find(type, ix) == nullptr) continue;
    std::int64_t rows = 0;
    if (Err e = WalkIndex(w, ix, &rows)) return e;
    if (rows != records) return kDMErrDamagedRecordFile;
  }
  return w.expected == w.found ? 0 : kDMErrDamagedRecordFile;
}


Err ReadVersionBlock(Store& store, DMErrorDetail* detail, std::uint8_t block[kDMVersionBlockSize]) {
  Bytes version;
  bool found = false;
  if (!store.Meta("version", &version, &found)) return store.LastFailure(detail);
  if (!found || version.size() != kDMVersionBlockSize) return kDMErrNotFound;
  std::memcpy(block, version.data(), kDMVersionBlockSize);
  return 0;
}

}  // namespace

mode_t CompanyFileMode(const std::string& companyPath) {
  struct stat info {};
  if (::stat(companyPath.c_str(), &info) != 0) return kOwnerOnlyMode;
  return info.st_mode & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
}

bool MakeEmptyFile(const std::string& path, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool made = ::fchmod(fd, mode) == 0;
  ::close(fd);
  return made;
}

Err StoreFailure(Db& db) { return db.store->LastFailure(&db.detail); }

// After a failed open or create: the state goes, and so does the lock file
// when this open made it and no other program has it open.
void DropFailedOpen(Db& db, const std::string& path) {
  bool made = db.locks && db.locks->Made(), alone = false;
  if (made && db.locks->TryOpenLock(true, &alone) == 0 && alone) std::remove((path + ".lck").c_str());
  DropState(db);
}

Err OpenDb(const Db& db) { return db.store ? 0 : kDMErrNoDataFile; }

Err CheckType(const Db& db, int type) {
  if (Err e = OpenDb(db)) return e;
  if (type < 1 || type > kDMRecordTypes) return kDMErrBadArgument;
  return db.fileOpen[type] ? 0 : kDMErrRecordFileClosed;
}

Err ReadCounters(Db& db, int type, Counters* out) {
  if (db.txnLevel > 0) {
    auto held = db.counters.find(type);
    if (held != db.counters.end()) {
      *out = held->second.value;
      return 0;
    }
  }
  bool found = false;
  if (!db.store->GetCounters(type, out, &found)) return StoreFailure(db);
  if (!found) return kDMErrDamagedRecordFile;
  if (db.txnLevel > 0) db.counters[type] = {*out, false};
  return 0;
}

Err WriteCounters(Db& db, int type, const Counters& c) {
  if (db.txnLevel > 0) {
    db.counters[type] = {c, true};
    return 0;
  }
  return db.store->SetCounters(type, c) ? 0 : StoreFailure(db);
}

Err StoreCounters(Db& db) {
  std::vector<std::pair<int, Counters>> changed;
  for (const auto& [type, held] : db.counters) {
    if (held.changed) changed.emplace_back(type, held.value);
  }
  if (changed.empty()) return 0;
  if (!db.store->SetCountersOf(changed)) return StoreFailure(db);
  for (auto& [type, held] : db.counters) held.changed = false;
  return 0;
}

void DropState(Db& db) {
  if (db.store && db.txnLevel > 0) db.store->Rollback();
  if (db.lockDepth > 0 && db.locks) db.locks->DataUnlock();
  if (!db.backupPath.empty()) std::remove(db.backupPath.c_str());
  db.backupPath.clear();
  db.pool.clear();
  db.fresh.clear();
  db.counters.clear();
  db.flags.clear();
  db.marked.clear();
  ForgetUpdateEvents(db);
  db.updateFailure = 0;
  db.cursors.clear();
  db.givenPositions.clear();
  db.batches.clear();
  db.aheads.clear();
  db.bodiesAhead.clear();
  db.heldBodies = HeldBodies{};
  std::fill(std::begin(db.fileOpen), std::end(db.fileOpen), false);
  db.lockDepth = db.txnLevel = db.readHolds = 0;
  db.indexAdded = false;
  db.registered = false;
  if (db.im) ResetEvents(*db.im);
  db.store.reset();
  db.locks.reset();
  db.slot = -1;
  db.exclusive = false;
  db.path.clear();
}

}  // namespace eng

using namespace eng;

int DMCreateZORVDat(DMHandle handle, const DMCreateBlock* block, std::int16_t /*openMode*/) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (block == nullptr || block->path == nullptr || block->collation == nullptr || block->recordSizes == nullptr ||
        block->recordSizesLength < static_cast<std::int32_t>(kRecordSizesSize)) {
      return kDMErrBadArgument;
    }
    KeyTable check;
    if (Err e = check.Load(FromBuffer(block->indexDefs, block->indexDefsLength), FromBuffer(block->collation, 512))) {
      return e;
    }
    if (Err e = CheckPathText(block->path)) return e;
    std::string path = block->path;
    if (::access(path.c_str(), F_OK) == 0) return kDMErrFileExists;
    DropState(db);
    if (Err e = CreateFile(db, path, *block)) {
      DropFailedOpen(db, path);
      std::remove(path.c_str());
      return e;
    }
    db.path = path;
    db.exclusive = true;
    return 0;
  });
}

int DMOpenDataFile(DMHandle handle, const char* path, const char* /*name*/, std::int16_t exclusive,
                   std::int16_t /*flag*/, std::int16_t openMode) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = CheckPathText(path)) return e;
    DropState(db);
    std::string file = Absolute(path);
    if (Err e = CheckPathForOpen(file)) return e;
    bool alone = exclusive != 0 || openMode == kDMOpenSingleUser;
    std::string conninfo;
    bool network = !ReadLocator(file, &conninfo) && IsOnNetworkFs(file);
    if (network && !alone) return kDMErrOpenModeRefused;
    if (Err e = OpenFile(db, file, alone, network)) {
      DropFailedOpen(db, file);
      return e;
    }
    db.path = file;
    db.exclusive = alone;
    return 0;
  });
}

int DMCloseDataFile(DMHandle handle, std::int16_t force) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (!db.store && !force) return kDMErrNoDataFile;
    if (db.im) StopWaker(*db.im);
    DropState(db);
    return 0;
  });
}

int DMGetVersionInfo(DMHandle handle, std::uint8_t block[kDMVersionBlockSize]) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    return ReadVersionBlock(*db.store, &db.detail, block);
  });
}

// A read-write connection that writes nothing: as the last one on the
// file it takes the storage's journal files away when it closes.
int DMGetVersionInfoForFile(DMHandle handle, const char* path, std::uint8_t block[kDMVersionBlockSize]) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = CheckPathText(path)) return e;
    if (Err e = CheckPlainFile(path)) return e;
    std::unique_ptr<Store> store;
    if (Err e = OpenStore(path, StoreOpen::kInspect, false, &store, &db.detail)) return e;
    return ReadVersionBlock(*store, &db.detail, block);
  });
}

int DMSetVersionInfo(DMHandle handle, const std::uint8_t block[kDMVersionBlockSize]) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    return InWriteScope(db, [&]() -> Err {
      return db.store->SetMeta("version", Bytes(block, block + kDMVersionBlockSize)) ? 0 : StoreFailure(db);
    });
  });
}

int DMVerifyFile(DMHandle handle, std::int16_t type, DMVerifyProgress progress, void* data) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (type == 0) {
      bool sound = false;
      if (!db.store->IntegrityCheck(&sound)) return StoreFailure(db);
      return sound ? 0 : kDMErrDamagedDataFile;
    }
    if (Err e = CheckType(db, type)) return e;
    return VerifyRecordFile(db, type, progress, data);
  });
}

int DMOpenFile(DMHandle handle, std::int16_t type) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (type < 1 || type > kDMRecordTypes) return kDMErrBadArgument;
    Counters c;
    if (Err e = ReadCounters(db, type, &c)) return e;  // a record file without its counters is damaged
    db.fileOpen[type] = true;
    return 0;
  });
}

int DMCloseFile(DMHandle handle, std::int16_t type) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = CheckType(db, type)) return e;
    db.fileOpen[type] = false;
    return 0;
  });
}

int DMBeginBackup(DMHandle handle, char path[260], std::int16_t /*flag*/, DMCopyProgress progress, void* data) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (!db.backupPath.empty()) return kDMErrBackupRefused;
    std::string snapshot = db.path + ".snapshot";
    if (path == nullptr || snapshot.size() >= 260) return kDMErrBadArgument;
    bool stopped = false;
    if (!db.store->BackupTo(snapshot, progress, data, &stopped)) return stopped ? kDMErrStopped : StoreFailure(db);
    db.backupPath = snapshot;
    std::memcpy(path, snapshot.c_str(), snapshot.size() + 1);
    return 0;
  });
}

int DMEndBackup(DMHandle handle) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (db.backupPath.empty()) return kDMErrBadArgument;
    std::remove(db.backupPath.c_str());
    db.backupPath.clear();
    return 0;
  });
}
