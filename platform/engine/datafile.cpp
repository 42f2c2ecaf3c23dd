// Creating, opening and closing a company file, its version block, the
// record files, verification and the backup bracket.
#include <unistd.h>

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

void CheckPathForOpen(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) Fail(kDMErrFileNotFound);
  if (::access(path.c_str(), R_OK | W_OK) != 0) Fail(kDMErrAccessDenied);
}

// Takes the open lock and a session slot; exclusive takes the file alone.
void TakeOpenLocks(Db& db, const std::string& path, bool exclusive) {
  db.locks.Open(path);
  if (!db.locks.TryOpenLock(exclusive)) Fail(kDMErrHeldElsewhere);
  db.slot = db.locks.TakeSlot();
  if (db.slot < 0) Fail(kDMErrTooManyOpen);
}

void LoadDefinitions(Db& db) {
  auto defs = db.store->Meta("indexdefs");
  auto collation = db.store->Meta("collation");
  auto sizes = db.store->Meta("recordsizes");
  if (!defs || !collation || !sizes || sizes->size() != kRecordSizesSize) Fail(kDMErrNotCompanyFile);
  db.keys = KeyTable(*defs, *collation);
  db.recordSizes = *sizes;
}

void WriteNewFile(Db& db, const DMCreateBlock& b) {
  db.store->Begin();
  db.store->SetMeta("collation", FromBuffer(b.collation, kCollationSize));
  db.store->SetMeta("indexdefs", FromBuffer(b.indexDefs, b.indexDefsLength));
  db.store->SetMeta("recordsizes", FromBuffer(b.recordSizes, kRecordSizesSize));
  db.store->SetMeta("text1", FromText(b.text1));
  db.store->SetMeta("text2", FromText(b.text2));
  db.store->SetMeta("version", DefaultVersionBlock());
  for (int type = 1; type <= kDMRecordTypes; ++type) db.store->SetCounters(type, Counters{});
  db.store->Commit();
}

// Every stored record of the type has its header and every key it should.
void VerifyRecordFile(Db& db, int type) {
  std::int64_t records = 0;
  std::int32_t after = 0;
  for (auto ids = db.store->RecordIds(type, after, 256); !ids.empty(); ids = db.store->RecordIds(type, after, 256)) {
    for (std::int32_t id : ids) {
      StoredRecord r;
      if (!db.store->GetRecord(type, id, &r) || r.body.size() < 14) Fail(kDMErrDamagedRecordFile);
      if (static_cast<std::int32_t>(GetU32(&r.body[8])) != id || GetU16(&r.body[12]) != r.kind) {
        Fail(kDMErrDamagedRecordFile);
      }
      for (int ix = 1; ix < db.keys.IndexCount(type); ++ix) {
        if (!db.keys.Knows(type, ix)) continue;
        KeyRow row;
        Bytes key = db.keys.StoredKey(db.keys.Find(type, ix), r.body, id);
        if (!db.store->SeekKey(type, ix, Seek::kEQ, key, &row) || row.id != id) Fail(kDMErrDamagedRecordFile);
      }
      ++records;
    }
    after = ids.back();
  }
  if (db.store->GetCounters(type).count != records) Fail(kDMErrDamagedRecordFile);
  for (int ix = 1; ix < db.keys.IndexCount(type); ++ix) {
    if (db.keys.Knows(type, ix) && db.store->KeyCount(type, ix) != records) Fail(kDMErrDamagedRecordFile);
  }
}

}  // namespace

Db& OpenDb(Db& db) {
  if (!db.store) Fail(kDMErrNoDataFile);
  return db;
}

void CheckType(Db& db, int type) {
  OpenDb(db);
  if (type < 1 || type > kDMRecordTypes) Fail(kDMErrBadArgument);
  if (!db.fileOpen[type]) Fail(kDMErrRecordFileClosed);
}

void DropState(Db& db) {
  if (db.store && db.txnLevel > 0) db.store->Rollback();
  if (db.lockDepth > 0) db.locks.DataUnlock();
  if (!db.backupPath.empty()) std::remove(db.backupPath.c_str());
  db.backupPath.clear();
  db.pool.clear();
  db.cursors.clear();
  db.batches.clear();
  std::fill(std::begin(db.fileOpen), std::end(db.fileOpen), false);
  db.lockDepth = db.txnLevel = 0;
  db.registered = false;
  if (db.im) ResetEvents(*db.im);
  db.store.reset();
  db.locks.Close();
  db.slot = -1;
  db.exclusive = false;
  db.path.clear();
}

}  // namespace eng

using namespace eng;

int DMCreateZORVDat(DMHandle handle, const DMCreateBlock* block, std::int16_t /*openMode*/) {
  return DbCall(handle, [&](Db& db) {
    if (block == nullptr || block->path == nullptr || block->collation == nullptr || block->recordSizes == nullptr ||
        block->recordSizesLength < static_cast<std::int32_t>(kRecordSizesSize)) {
      Fail(kDMErrBadArgument);
    }
    KeyTable check(FromBuffer(block->indexDefs, block->indexDefsLength), FromBuffer(block->collation, 512));
    std::string path = block->path;
    if (::access(path.c_str(), F_OK) == 0) Fail(kDMErrFileExists);
    DropState(db);
    try {
      TakeOpenLocks(db, path, true);
      db.store = OpenSqliteStore(path, StoreOpen::kCreate, false);
      WriteNewFile(db, *block);
      LoadDefinitions(db);
    } catch (const EngError&) {
      DropState(db);
      std::remove(path.c_str());
      throw;
    }
    db.path = path;
    db.exclusive = true;
    return 1;
  });
}

int DMOpenDataFile(DMHandle handle, const char* path, const char* /*name*/, std::int16_t exclusive,
                   std::int16_t /*flag*/, std::int16_t openMode) {
  return DbCall(handle, [&](Db& db) {
    if (path == nullptr) Fail(kDMErrBadArgument);
    DropState(db);
    std::string file = std::filesystem::absolute(path).string();
    CheckPathForOpen(file);
    bool alone = exclusive != 0 || openMode == kDMOpenSingleUser;
    bool network = IsOnNetworkFs(file);
    if (network && !alone) Fail(kDMErrOpenModeRefused);
    try {
      TakeOpenLocks(db, file, alone);
      db.store = OpenSqliteStore(file, StoreOpen::kOpen, network);
      LoadDefinitions(db);
    } catch (const EngError&) {
      DropState(db);
      throw;
    }
    db.path = file;
    db.exclusive = alone;
    return 1;
  });
}

int DMCloseDataFile(DMHandle handle, std::int16_t force) {
  return DbCall(handle, [&](Db& db) {
    if (!db.store && !force) Fail(kDMErrNoDataFile);
    if (db.im) StopWaker(*db.im);
    DropState(db);
    return 1;
  });
}

int DMGetVersionInfo(DMHandle handle, std::uint8_t block[kDMVersionBlockSize]) {
  return DbCall(handle, [&](Db& db) {
    auto version = OpenDb(db).store->Meta("version");
    if (!version || version->size() != kDMVersionBlockSize) Fail(kDMErrNotFound);
    std::memcpy(block, version->data(), kDMVersionBlockSize);
    return 1;
  });
}

int DMGetVersionInfoForFile(DMHandle handle, const char* path, std::uint8_t block[kDMVersionBlockSize]) {
  return DbCall(handle, [&](Db& /*db*/) {
    if (path == nullptr) Fail(kDMErrBadArgument);
    if (::access(path, F_OK) != 0) Fail(kDMErrFileNotFound);
    auto version = OpenSqliteStore(path, StoreOpen::kReadOnly, false)->Meta("version");
    if (!version || version->size() != kDMVersionBlockSize) Fail(kDMErrNotFound);
    std::memcpy(block, version->data(), kDMVersionBlockSize);
    return 1;
  });
}

int DMSetVersionInfo(DMHandle handle, const std::uint8_t block[kDMVersionBlockSize]) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    InWriteScope(db, [&] { db.store->SetMeta("version", Bytes(block, block + kDMVersionBlockSize)); });
    return 1;
  });
}

int DMVerifyFile(DMHandle handle, std::int16_t type) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    if (type == 0) {
      if (!db.store->QuickCheck()) Fail(kDMErrDamagedDataFile);
      return 1;
    }
    CheckType(db, type);
    VerifyRecordFile(db, type);
    return 1;
  });
}

int DMOpenFile(DMHandle handle, std::int16_t type) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    if (type < 1 || type > kDMRecordTypes) Fail(kDMErrBadArgument);
    db.store->GetCounters(type);  // a record file without its counters is damaged
    db.fileOpen[type] = true;
    return 1;
  });
}

int DMCloseFile(DMHandle handle, std::int16_t type) {
  return DbCall(handle, [&](Db& db) {
    CheckType(db, type);
    db.fileOpen[type] = false;
    return 1;
  });
}

int DMBeginBackup(DMHandle handle, char path[260], std::int16_t /*flag*/) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    if (!db.backupPath.empty()) Fail(kDMErrBackupRefused);
    std::string snapshot = db.path + ".snapshot";
    if (path == nullptr || snapshot.size() >= 260) Fail(kDMErrBadArgument);
    db.store->BackupTo(snapshot);
    db.backupPath = snapshot;
    std::memcpy(path, snapshot.c_str(), snapshot.size() + 1);
    return 1;
  });
}

int DMEndBackup(DMHandle handle) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    if (db.backupPath.empty()) Fail(kDMErrBadArgument);
    std::remove(db.backupPath.c_str());
    db.backupPath.clear();
    return 1;
  });
}
