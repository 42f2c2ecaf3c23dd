// Private declarations of the company-file engine: the per-handle state, the
// key machinery, the storage interface and the companion lock file. Nothing
// outside platform/engine includes this file.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace eng {

using Bytes = std::vector<std::uint8_t>;

// Every failure inside the engine is thrown as an EngError and turned into
// the handle's error code at the public call's boundary.
struct EngError {
  std::int16_t code;
  DMErrorDetail detail;
};
[[noreturn]] void Fail(std::int16_t code);

// ---- Keys (keys.cpp) ----
struct IndexDef {
  std::vector<DMKeySegment> segments;
  std::int32_t keyLength = 0;  // without the duplicate suffix
  bool dups = false;           // no id segment: stored keys carry the id after them
  bool defined = false;
  std::int32_t StoredLength() const { return keyLength + (dups ? 4 : 0); }
};

class KeyTable {
 public:
  KeyTable() = default;
  KeyTable(const Bytes& encodedDefs, const Bytes& collation);
  // The index's definition; index 0 walks as index 1. Fails kDMErrBadArgument.
  const IndexDef& Find(int type, int index) const;
  bool Knows(int type, int index) const;
  int IndexCount(int type) const;  // highest index + 1
  void Transform(const IndexDef& def, std::uint8_t* key, std::int32_t length) const;
  void Untransform(const IndexDef& def, std::uint8_t* key, std::int32_t length) const;
  // The transformed key the index stores for a record (suffix included).
  Bytes StoredKey(const IndexDef& def, const Bytes& record, std::int32_t id) const;

 private:
  std::vector<std::vector<IndexDef>> types_;  // [type][index]
  IndexDef idIndex_;
  std::uint8_t textClass_[256] = {};
};

void BuildNativeKey(const IndexDef& def, const Bytes& record, std::int32_t id, std::uint8_t* key);
Bytes CollationClasses(const Bytes& collation);  // 256 class bytes

// ---- Storage (store.cpp: the interface; store_sqlite.cpp: over SQLite) ----
struct StoredRecord {
  std::uint16_t kind = 0;
  std::uint32_t flags = 0;
  Bytes body;
};
struct KeyRow {
  Bytes key;
  std::int32_t id = 0;
};
enum class Seek { kFirst, kLast, kGE, kGT, kLE, kLT, kEQ };
struct Counters {
  std::int32_t nextId = 1;
  std::int32_t nextSet = 1;
  std::int32_t count = 0;
};
struct EventRow {
  std::int64_t seq = 0;
  std::int32_t slot = 0;
  std::int16_t kind = 0;
  std::int32_t a = 0;
  std::int32_t b = 0;
  Bytes params;
};
struct SessionRow {
  std::int32_t slot = 0;
  std::int32_t user = 0;
  std::string workstation;
  std::int16_t count = 0;
  std::int16_t connection = 0;
  std::int16_t mode = 0;
};

// One company file's storage. Every call completes within itself: no read
// is left open between calls, and busy conditions are waited out inside.
// A server back end would implement the same interface.
class Store {
 public:
  virtual ~Store() = default;
  virtual void Begin() = 0;  // the outermost write transaction
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual void Savepoint() = 0;  // nested inside Begin
  virtual void ReleaseSavepoint() = 0;
  virtual void RollbackToSavepoint() = 0;

  virtual std::optional<Bytes> Meta(const std::string& name) = 0;
  virtual void SetMeta(const std::string& name, const Bytes& value) = 0;
  virtual Counters GetCounters(int type) = 0;
  virtual void SetCounters(int type, const Counters& counters) = 0;

  virtual bool GetRecord(int type, std::int32_t id, StoredRecord* out) = 0;
  virtual void PutRecord(int type, std::int32_t id, const StoredRecord& record) = 0;  // insert or replace
  virtual void DeleteRecord(int type, std::int32_t id) = 0;
  virtual std::vector<std::int32_t> RecordIds(int type, std::int32_t afterId, int limit) = 0;

  virtual void InsertKey(int type, int index, const Bytes& key, std::int32_t id) = 0;
  virtual void DeleteKey(int type, int index, const Bytes& key) = 0;
  virtual bool SeekKey(int type, int index, Seek how, const Bytes& key, KeyRow* out) = 0;
  virtual std::vector<KeyRow> KeysAfter(int type, int index, const Bytes& key, int limit) = 0;
  virtual std::int64_t KeyCount(int type, int index) = 0;

  virtual std::int64_t AddEvent(const EventRow& event) = 0;
  virtual std::vector<EventRow> EventsAfter(std::int64_t seq, int limit) = 0;
  virtual std::int64_t LastEventSeq() = 0;
  virtual void PruneEvents(std::int64_t upToSeq) = 0;
  virtual void PutSession(const SessionRow& session) = 0;
  virtual void DeleteSession(std::int32_t slot) = 0;
  virtual std::vector<SessionRow> Sessions() = 0;

  virtual std::int64_t DataVersion() = 0;  // changes when another connection commits
  virtual bool QuickCheck() = 0;
  virtual void BackupTo(const std::string& path) = 0;
};

enum class StoreOpen { kCreate, kOpen, kReadOnly };
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, StoreOpen how, bool exclusiveLocking);

// ---- The companion lock file (lockfile.cpp) ----
constexpr int kSessionSlots = 64;
class LockFile {
 public:
  ~LockFile();
  void Open(const std::string& companyPath);  // fails kDMErrAccessDenied
  bool TryDataLock();
  void DataUnlock();
  bool DataLockedByOther() const;
  bool TryOpenLock(bool exclusive);
  int TakeSlot();                          // -1 when every slot is taken
  bool SlotLive(int slot) const;           // held by this program or another
  void WriteLastSeq(int slot, std::int64_t seq);
  std::int64_t ReadLastSeq(int slot) const;
  void Close();

 private:
  bool TryLock(off_t start, off_t length, short type);
  bool HeldByOther(off_t start, short type) const;
  int fd_ = -1;
  int slot_ = -1;
};

// ---- Network file systems (netfs.cpp) ----
bool IsNetworkFsType(long magic, const std::string& fsType);
bool IsOnNetworkFs(const std::string& path);

// ---- Per-handle state ----
struct PoolEntry {
  Bytes body;
  Bytes original;  // as the file holds it
  int uses = 0;
  bool deleted = false;
};
struct Cursor {
  bool set = false;
  Bytes key;  // stored (transformed) key of the current position
  std::int32_t id = 0;
};
struct Batch {
  std::vector<KeyRow> ahead;
  std::size_t next = 0;
  std::uint64_t writeStamp = 0;
};
struct PendingEvent {
  std::int16_t kind;
  std::int32_t a;
  std::int32_t b;
  Bytes params;
};

struct Im;

struct Db {
  std::int16_t error = 0;
  DMErrorDetail detail{};
  Im* im = nullptr;
  std::int16_t country = 0;
  // the open company file
  std::unique_ptr<Store> store;
  std::string path;
  LockFile locks;
  bool exclusive = false;
  int slot = -1;
  KeyTable keys;
  Bytes recordSizes;  // 47 × 32-bit
  bool fileOpen[kDMRecordTypes + 1] = {};
  // updates
  int lockDepth = 0;
  int txnLevel = 0;
  std::uint64_t writeStamp = 0;
  std::uint64_t commits = 0;
  // records and walks
  std::unordered_map<std::uint64_t, std::unique_ptr<PoolEntry>> pool;
  std::map<std::pair<int, int>, Cursor> cursors;
  std::map<std::pair<int, int>, Batch> batches;
  // users and backup
  bool registered = false;
  std::string backupPath;
};

struct Im {
  IMStatus status{};
  std::int32_t errorUser = -1;
  win::HWND frame = nullptr;
  win::UINT preProcessMessage = 0;
  win::HWND eventWindow = nullptr;
  win::UINT eventsWaitingMessage = 0;
  Db* db = nullptr;
  bool registered = false;
  std::int64_t lastSeq = 0;
  std::int64_t seenDataVersion = -1;
  bool waiting = false;
  std::vector<PendingEvent> outside;  // added outside a transaction
  std::deque<PendingEvent> queues[4];
  std::jthread waker;
};

// ---- Handle tables and call boundaries (handles.cpp) ----
Db* FindDb(DMHandle handle);
Im* FindIm(IMHandle handle);
DMHandle AddDb(std::unique_ptr<Db> db);
IMHandle AddIm(std::unique_ptr<Im> im);
void RemoveDb(DMHandle handle);
void RemoveIm(IMHandle handle);

// Runs body on the handle's state; an EngError becomes the handle's error
// and the call answers the zero of its type.
template <class Body>
auto DbCall(DMHandle handle, Body body) -> decltype(body(*FindDb(handle))) {
  using Result = decltype(body(*FindDb(handle)));
  Db* db = FindDb(handle);
  if (db == nullptr) return Result{};
  db->error = 0;
  db->detail = {};
  try {
    return body(*db);
  } catch (const EngError& e) {
    db->error = e.code;
    db->detail = e.detail;
    return Result{};
  }
}

// The same for the notification engine: failures set the status.
template <class Body>
int ImCall(IMHandle handle, IMStatus* status, Body body) {
  Im* im = FindIm(handle);
  IMStatus local{};
  IMStatus& out = status ? *status : local;
  out = {};
  if (im == nullptr) {
    out.code = kIMInactive;
    return 0;
  }
  try {
    out.code = body(*im);
  } catch (const EngError& e) {
    out = {kIMFailed, e.code, e.detail.value1, e.detail.value2};
  }
  im->status = out;
  return out.code == kIMOk ? 1 : 0;
}

// ---- Shared helpers ----
Db& OpenDb(Db& db);                       // fails kDMErrNoDataFile
void CheckType(Db& db, int type);         // open record file of type 1 to 47
std::uint64_t PoolKey(int type, std::int32_t id);
// Runs write against the store inside the open transaction, or in one of its
// own when none is open.
template <class Write>
void InWriteScope(Db& db, Write write) {
  ++db.writeStamp;
  if (db.txnLevel > 0) {
    write();
    return;
  }
  db.store->Begin();
  try {
    write();
  } catch (...) {
    db.store->Rollback();
    throw;
  }
  db.store->Commit();
}
void WriteRecord(Db& db, int type, std::int32_t id, const Bytes& before, const Bytes& after);
void FlushPool(Db& db);
void ReloadPool(Db& db);
std::uint8_t* UseLoaded(Db& db, int type, std::int32_t id, std::int32_t* length);
void DropState(Db& db);  // forgets the open file's in-memory state
void StartWaker(Im& im, const std::string& path);
void StopWaker(Im& im);
void ResetEvents(Im& im);

// Little-endian helpers.
std::uint32_t GetU32(const std::uint8_t* p);
void PutU32(std::uint8_t* p, std::uint32_t v);
void PutU16(std::uint8_t* p, std::uint16_t v);
std::uint16_t GetU16(const std::uint8_t* p);

}  // namespace eng
