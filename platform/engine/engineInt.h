// Private declarations of the company-file engine: the per-handle state, the
// key machinery, the storage interface and the companion lock file. Nothing
// outside platform/engine includes this file.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <future>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace eng {

using Bytes = std::vector<std::uint8_t>;

// Failures travel by return value: an internal call answers Err, 0 for
// success or the DM error code, and hands its values back through
// out-parameters. The public call's boundary makes a failure the handle's
// error; a storage failure's detail is written where it is mapped
// (StoreFailure).
using Err = std::int16_t;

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
  // Reads the encoded definitions; fails kDMErrBadArgument.
  Err Load(const Bytes& encodedDefs, const Bytes& collation);
  // The index's definition, nullptr when it has none; index 0 walks as index 1.
  const IndexDef* Find(int type, int index) const;
  bool Knows(int type, int index) const;
  int IndexCount(int type) const;  // highest index + 1
  void Transform(const IndexDef& def, std::uint8_t* key, std::int32_t length) const;
  void Untransform(const IndexDef& def, std::uint8_t* key, std::int32_t length) const;
  // The transformed key the index stores for a record (suffix included).
  Bytes StoredKey(const IndexDef& def, const Bytes& record, std::int32_t id) const;
  // The same into a buffer the caller keeps, so that a run of keys allocates once.
  void StoredKeyInto(const IndexDef& def, const Bytes& record, std::int32_t id, Bytes* key) const;

 private:
  std::vector<std::vector<IndexDef>> types_;  // [type][index]
  IndexDef idIndex_;
  std::uint8_t textClass_[256] = {};
};

void BuildNativeKey(const IndexDef& def, const Bytes& record, std::int32_t id, std::uint8_t* key);
// Whether two bodies of one record hold the same bytes wherever the index's
// key is taken from, so that their keys are equal.
bool SameKeySources(const IndexDef& def, const Bytes& a, const Bytes& b);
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
// Each call answers whether it succeeded; after a failure LastFailure maps
// the back end's error to the DM error and its detail. A read that may find
// nothing says so in *found. A server back end would implement the same
// interface.
class Store {
 public:
  virtual ~Store() = default;
  virtual bool Begin() = 0;  // the outermost write transaction
  virtual bool Commit() = 0;
  virtual void Rollback() = 0;  // of the write transaction, when one is open
  virtual bool WriteOpen() const = 0;  // false after the back end ended the write transaction on its own
  // Ends the held read transaction, so that the next read sees what other
  // programs committed since; each end moves ReadEpoch on.
  virtual void EndRead() = 0;
  virtual std::uint64_t ReadEpoch() const = 0;
  virtual bool Savepoint() = 0;  // nested inside Begin
  virtual bool ReleaseSavepoint() = 0;
  virtual bool RollbackToSavepoint() = 0;

  virtual bool Meta(const std::string& name, Bytes* value, bool* found) = 0;
  virtual bool SetMeta(const std::string& name, const Bytes& value) = 0;
  virtual bool MetaNames(std::vector<std::string>* names) = 0;
  virtual bool GetCounters(int type, Counters* out, bool* found) = 0;
  virtual bool SetCounters(int type, const Counters& counters) = 0;
  // Several types' counters, in one statement where the back end can.
  virtual bool SetCountersOf(const std::vector<std::pair<int, Counters>>& types) {
    for (const auto& [type, counters] : types) {
      if (!SetCounters(type, counters)) return false;
    }
    return true;
  }

  virtual bool GetRecord(int type, std::int32_t id, StoredRecord* out, bool* found) = 0;
  virtual bool PutRecord(int type, std::int32_t id, const StoredRecord& record) = 0;  // insert or replace
  // Inserts a new record; *added is false when the id is taken.
  virtual bool InsertRecord(int type, std::int32_t id, const StoredRecord& record, bool* added) = 0;
  // Replaces the body (and kind) only while the file still holds before.
  virtual bool UpdateBody(int type, std::int32_t id, const Bytes& before, const Bytes& after, bool* matched) = 0;
  // The same two inside an update, which a wrong answer fails: an id taken
  // (kDMErrDamagedRecordFile: the counters are wrong), a body changed
  // meanwhile (kDMErrLocked, kDMErrNotFound when the record is gone). A
  // back end that sends writes ahead may check the answer when it arrives
  // instead: *added or *matched is then true, and a failed check fails the
  // next call that reaches the store, with that error as LastFailure, until
  // the level it was written in is rolled back; nothing commits after it.
  virtual bool InsertRecordInUpdate(int type, std::int32_t id, const StoredRecord& record, bool* added) {
    return InsertRecord(type, id, record, added);
  }
  virtual bool UpdateBodyInUpdate(int type, std::int32_t id, const Bytes& before, const Bytes& after,
                                  bool* matched) {
    return UpdateBody(type, id, before, after, matched);
  }
  virtual bool DeleteRecord(int type, std::int32_t id) = 0;
  virtual bool RecordIds(int type, std::int32_t afterId, int limit, std::vector<std::int32_t>* ids) = 0;
  // The records after afterId in id order, up to limit.
  virtual bool RecordsAfter(int type, std::int32_t afterId, int limit,
                            std::vector<std::pair<std::int32_t, StoredRecord>>* rows) = 0;

  virtual bool InsertKey(int type, int index, const Bytes& key, std::int32_t id) = 0;
  virtual bool DeleteKey(int type, int index, const Bytes& key) = 0;
  virtual bool SeekKey(int type, int index, Seek how, const Bytes& key, KeyRow* out, bool* found) = 0;
  virtual bool KeysAfter(int type, int index, const Bytes& key, int limit, std::vector<KeyRow>* rows) = 0;
  // Keys before *key, from the last one down; key null: from the last key.
  virtual bool KeysBefore(int type, int index, const Bytes* key, int limit, std::vector<KeyRow>* rows) = 0;
  virtual bool KeyCount(int type, int index, std::int64_t* count) = 0;
  // The keys after key, up to limit, and the stored records they name, read
  // together where the back end reads both in one round trip; elsewhere the
  // keys alone, their records left to be read as they are used. The walk
  // may go on past them: the next ones may be read meanwhile. A batch (a
  // list's build) may read them otherwise than a plain walk.
  virtual bool KeysWithRecordsAfter(int type, int index, const Bytes& key, int limit, bool /*batch*/,
                                    std::vector<KeyRow>* rows,
                                    std::vector<std::pair<std::int32_t, StoredRecord>>* records) {
    records->clear();
    return KeysAfter(type, index, key, limit, rows);
  }

  virtual bool AddEvent(const EventRow& event) = 0;
  // Up to limit events after seq, of every slot but exceptSlot.
  virtual bool EventsAfter(std::int64_t seq, std::int32_t exceptSlot, int limit, std::vector<EventRow>* rows) = 0;
  // The seq up to which every event after seq is the slot's own: just before
  // the first event of another slot, else the last event (at least seq).
  virtual bool OwnEventsEnd(std::int64_t seq, std::int32_t slot, std::int64_t* end) = 0;
  // EventsAfter, and when fewer than limit came, OwnEventsEnd of exceptSlot
  // after the last of them (after seq when none came) in *ownEnd: read
  // together where the back end reads both in one round trip.
  virtual bool EventsWithOwnEnd(std::int64_t seq, std::int32_t exceptSlot, int limit, std::vector<EventRow>* rows,
                                std::int64_t* ownEnd) {
    if (!EventsAfter(seq, exceptSlot, limit, rows)) return false;
    if (rows->size() == static_cast<std::size_t>(limit)) return true;
    return OwnEventsEnd(rows->empty() ? seq : rows->back().seq, exceptSlot, ownEnd);
  }
  virtual bool LastEventSeq(std::int64_t* seq) = 0;  // numbers never go back, pruned or not
  virtual bool PruneEvents(std::int64_t upToSeq) = 0;  // keeps the last event
  virtual bool PutSession(const SessionRow& session) = 0;
  virtual bool DeleteSession(std::int32_t slot) = 0;
  virtual bool Sessions(std::vector<SessionRow>* rows) = 0;

  virtual bool DataVersion(std::int64_t* version) = 0;  // changes when another connection commits
  // Whether no other connection has committed since the last DataVersion,
  // told without a read; a back end that cannot tell so cheaply says no.
  virtual bool NothingCommittedSinceLook() { return false; }
  // Names the snapshot the reads share, beginning it when none is held and
  // ending nothing: two reads under one name see the same rows but for
  // this connection's own writes.
  virtual bool SnapshotName(std::string* name) = 0;
  virtual bool IntegrityCheck(bool* sound) = 0;
  // Whether each commit waits for the disk; when not, commits stay whole and
  // in order (a killed program loses none) and reach the disk at DurableNow,
  // at the log's copy into the file or when the file closes.
  virtual bool SetSyncEachCommit(bool each) = 0;
  virtual bool DurableNow() = 0;  // every committed update on the disk
  // A consistent copy of the company as an SQLite company file at path;
  // false with kStopped set when progress asked to stop.
  virtual bool BackupTo(const std::string& path, DMCopyProgress progress, void* data, bool* stopped) = 0;
  // Compacts the whole company: into copyPath, an empty file the caller made,
  // or where it lies (*inPlace), as the back end can.
  virtual bool CompactInto(const std::string& copyPath, bool* inPlace) = 0;
  // The most keys a walk reads ahead at once: a back end whose every read is
  // a round trip reads further, so that a long walk makes few of them.
  virtual int MostKeysAhead() const { return 256; }
  // ... and the most keys a plain walk of records reads at once with their
  // records, where the back end reads both together.
  virtual int MostRecordsAhead() const { return MostKeysAhead(); }
  // The stored records with ids from first to last that exist: a visit of
  // many close ids reads them as one range where the back end can.
  virtual bool GetRecordRange(int type, std::int32_t first, std::int32_t last,
                              std::vector<std::pair<std::int32_t, StoredRecord>>* out) {
    std::vector<std::int32_t> ids;
    for (std::int64_t id = first; id <= last; ++id) ids.push_back(static_cast<std::int32_t>(id));
    return GetRecords(type, ids, out);
  }
  // The ranges of ids (first, last) a visit reads next, in order: the back
  // end may begin reading them now, in what the reads see at this moment. A
  // GetRecordRange of the first of them takes what was read; any other read
  // or write drops them unread.
  virtual void AskRecordRanges(int /*type*/, const std::vector<std::pair<std::int32_t, std::int32_t>>& /*ranges*/) {}
  // The stored records of the ids that exist, in any order: the bodies of a
  // walk's keys read ahead, read in one go where the back end can.
  virtual bool GetRecords(int type, const std::vector<std::int32_t>& ids,
                          std::vector<std::pair<std::int32_t, StoredRecord>>* out) {
    out->clear();
    for (const std::int32_t id : ids) {
      StoredRecord r;
      bool found = false;
      if (!GetRecord(type, id, &r, &found)) return false;
      if (found) out->push_back({id, std::move(r)});
    }
    return true;
  }
  // Waits up to timeout for another connection's commit that added events;
  // false when the back end cannot hear of commits (the caller polls
  // DataVersion instead) or the connection failed.
  virtual bool AwaitCommits(std::chrono::milliseconds /*timeout*/, bool* arrived) {
    *arrived = false;
    return false;
  }

  // Names the lease (LockFile::Lease) of the locks this store's program
  // holds, so that others can tell its write transaction from one left by a
  // program whose lease ended.
  virtual bool TieToLease(const std::string& /*lease*/) { return true; }

  virtual Err LastFailure(DMErrorDetail* detail) const = 0;
};

// kInspect reads a closed file: read-write (so that it leaves no journal
// files behind) but changing nothing, not even the journal mode.
enum class StoreOpen { kCreate, kOpen, kReadOnly, kInspect };
// The name of the file layer that gathers a write-ahead log's writes into
// one system call per commit; null when it could not be registered.
const char* BatchingVfsName();
// Fails with the storage's error, kDMErrNotCompanyFile or kDMErrNewerFile.
Err OpenSqliteStore(const std::string& path, StoreOpen how, bool exclusiveLocking, std::unique_ptr<Store>* out,
                    DMErrorDetail* detail);

// ---- The locks several programs share (lockfile.cpp, server_locks.cpp) ----
constexpr int kSessionSlots = 64;
// The data-file lock, the open lock (shared or exclusive) and one session
// slot per open program, each dropped by the system when its holder dies:
// kernel locks on a companion file beside a file company, session-level
// advisory locks on the server for a server company.
class LockFile {
 public:
  virtual ~LockFile() = default;
  // The calls that answer Err fail kDMErrAccessDenied (WriteLastSeq
  // kDMErrDiskFull); a lock held elsewhere is no failure: *got says so.
  virtual Err Open(const std::string& companyPath) = 0;
  virtual bool Made() const = 0;  // this open created a companion lock file
  virtual Err TryDataLock(bool* got) = 0;
  virtual Err DataUnlock() = 0;
  virtual Err DataLockedByOther(bool* held) const = 0;
  virtual Err TryOpenLock(bool exclusive, bool* got) = 0;
  virtual Err TakeSlot(int* slot) = 0;                     // -1 when every slot is taken
  virtual Err SlotLive(int slot, bool* live) const = 0;  // held by this program or another
  virtual Err WriteLastSeq(int slot, std::int64_t seq) = 0;
  virtual std::int64_t ReadLastSeq(int slot) const = 0;
  virtual void Close() = 0;
  // What names the locks' holder while it lives (see Store::TieToLease);
  // empty where the system ends every hold with its program.
  virtual std::string Lease() const { return ""; }
};

// The companion lock file ("<file>.lck") of a file company.
class CompanionLockFile final : public LockFile {
 public:
  ~CompanionLockFile() override;
  Err Open(const std::string& companyPath) override;
  bool Made() const override { return made_; }
  Err TryDataLock(bool* got) override;
  Err DataUnlock() override;
  Err DataLockedByOther(bool* held) const override;
  Err TryOpenLock(bool exclusive, bool* got) override;
  Err TakeSlot(int* slot) override;
  Err SlotLive(int slot, bool* live) const override;
  Err WriteLastSeq(int slot, std::int64_t seq) override;
  std::int64_t ReadLastSeq(int slot) const override;
  void Close() override;

 private:
  Err TryLock(off_t start, off_t length, short type, bool* got);
  Err HeldByOther(off_t start, short type, bool* held) const;
  int fd_ = -1;
  int slot_ = -1;
  bool made_ = false;
};

// ---- Choosing the back end (store_open.cpp, locator.cpp) ----
// A server company stands where a company file stands as a small locator
// file: its first line kLocatorLine, then a libpq connection string.
extern const char* const kLocatorLine;
// Whether the file at path is a locator; its connection string when it is.
bool ReadLocator(const std::string& path, std::string* conninfo);
bool WriteLocator(const std::string& path, const std::string& conninfo);
// The store of the company at path: on the server its locator names, or
// the SQLite file itself.
Err OpenStore(const std::string& path, StoreOpen how, bool exclusiveLocking, std::unique_ptr<Store>* out,
              DMErrorDetail* detail);
// The locks of the company at path, of the form its back end uses.
std::unique_ptr<LockFile> MakeLocks(const std::string& path);
// A new server company: a database made on the server the connection
// string names (ZORV_SERVER_COMPANIES), its locator written at path.
// Answers false when no server is named for new companies.
bool ServerForNewCompanies(std::string* conninfo);
Err CreateServerCompany(const std::string& path, const std::string& serverConninfo, DMErrorDetail* detail);
// Drops the database of the server company at locatorPath, if there is one,
// on the server serverConninfo names (a copy onto the server that failed).
void DropServerCompany(const std::string& locatorPath, const std::string& serverConninfo);
// The server store, and the advisory locks, for a locator's connection string.
Err OpenServerStore(const std::string& conninfo, StoreOpen how, std::unique_ptr<Store>* out, DMErrorDetail* detail);
std::unique_ptr<LockFile> MakeServerLocks();
// Copies every record, key, counter and meta value of one store into
// another, empty one, in one write transaction of the destination.
Err CopyStore(Store& from, Store& to, DMErrorDetail* detail);

// ---- File modes (datafile.cpp) ----
// A company file and every file made beside it (its lock file, the
// storage's log files, a backup copy) are readable by its owner only, or
// as its own mode allows: the read and write bits of the company file at
// the path, owner-only when there is none.
constexpr mode_t kOwnerOnlyMode = S_IRUSR | S_IWUSR;
mode_t CompanyFileMode(const std::string& companyPath);
// Makes an empty file with exactly that mode (whatever the process's mask);
// false when it exists already or cannot be made.
bool MakeEmptyFile(const std::string& path, mode_t mode);

// ---- Network file systems (netfs.cpp) ----
bool IsNetworkFsType(long magic, const std::string& fsType);
bool IsOnNetworkFs(const std::string& path);

// ---- Per-handle state ----
struct PoolEntry {
  Bytes body;
  Bytes original;  // as the file holds it
  int uses = 0;
  bool deleted = false;
  bool isNew = false;  // created in the open update and not stored yet (original is empty)
  std::uint64_t readEpoch = 0;  // the store's read epoch when the stored body was taken
};
// A type's counters as the open update holds them; written to the file at
// commit and before a savepoint when changed.
struct HeldCounters {
  Counters value;
  bool changed = false;
};
// A record's flags as the open update holds them, and as the file holds them.
struct HeldFlags {
  std::uint32_t stored = 0;
  std::uint32_t now = 0;
};
struct Cursor {
  bool set = false;
  Bytes key;  // stored (transformed) key of the current position
  std::int32_t id = 0;
};
// Keys read ahead of a plain next or previous walk, good while the walk
// goes on from the last key handed out, in the same direction, and neither
// this program wrote nor the read snapshot moved on since they were read.
struct ReadAhead {
  std::vector<KeyRow> rows;
  std::size_t next = 0;
  bool forward = true;
  int chunk = 0;
  std::uint64_t writeStamp = 0;
  std::uint64_t readEpoch = 0;
};
struct Batch {
  std::vector<KeyRow> ahead;
  std::size_t next = 0;
  int chunk = 0;
  std::uint64_t writeStamp = 0;
  std::uint64_t readEpoch = 0;
};
// The stored bodies of the records a walk read the keys of ahead, read
// together when the first of them is used, good while neither this program
// wrote nor the read snapshot moved on since.
struct BodiesAhead {
  std::unordered_map<std::int32_t, StoredRecord> bodies;
  std::uint64_t writeStamp = 0;
  std::uint64_t readEpoch = 0;
};
// The bodies of records used and released unchanged outside an update, as
// read at one read epoch: a later use takes the body kept instead of reading
// the file again. Good while neither this program wrote nor the epoch moved
// on since, and while reads are held (the held snapshot cannot move under
// them) or the store tells that nobody committed since its last look (the
// file holds what the snapshot of the epoch held).
struct HeldBodies {
  std::unordered_map<std::uint64_t, Bytes> bodies;
  std::size_t bytes = 0;
  std::uint64_t writeStamp = 0;
  std::uint64_t readEpoch = 0;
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
  std::unique_ptr<LockFile> locks;
  bool exclusive = false;
  int slot = -1;
  KeyTable keys;
  // An index was added in the open update: an abort reads the definitions
  // the rolled-back file holds again.
  bool indexAdded = false;
  Bytes recordSizes;  // 47 × 32-bit
  bool fileOpen[kDMRecordTypes + 1] = {};
  // updates
  int lockDepth = 0;
  int txnLevel = 0;
  int readHolds = 0;  // DMHoldReads levels: the change polls leave the read snapshot alone
  // The storage ended the update's transaction on its own (a failed commit
  // or write): every write is refused with this error until the update's
  // levels are all ended.
  Err updateFailure = 0;
  std::uint64_t writeStamp = 0;
  // DMGetChangeCount's number and what it was given for.
  std::uint64_t changeCount = 0;
  std::uint64_t changeCountStamp = 0;
  std::string changeCountSnapshot;
  // What the event rows this program wrote since it last pruned the read
  // ones count (EventPages).
  std::uint64_t eventsUnpruned = 0;
  // The events of the open update, in the order added, each once: a repeat
  // of one in eventsSent is dropped. They are written, packed into few rows,
  // just before the outermost commit.
  std::vector<PendingEvent> events;
  std::unordered_set<std::string> eventsSent;
  // Where the events of each open savepoint level begin in events.
  std::vector<std::size_t> eventLevels;
  // records and walks
  std::unordered_map<std::uint64_t, std::unique_ptr<PoolEntry>> pool;
  std::size_t kept = 0;  // records the open update keeps in the pool unused since their release
  // Records created in the open update and not stored yet: each waits in
  // the pool (isNew) and enters the file once, with its final body and its
  // keys, when it is released or before the next read of its type (see
  // FlushFresh). Kept in order of type and id (see PoolKey), so that one
  // type's are one range.
  std::set<std::uint64_t> fresh;
  // Counters read or changed in the open update (see ReadCounters).
  std::map<int, HeldCounters> counters;
  // Flags of records changed in the open update, written once by StoreFlags.
  std::map<std::uint64_t, HeldFlags> flags;
  // Used records marked changed in the open update whose bytes are not
  // stored yet: a record is marked many times as it is filled, and storing
  // it (with its keys) once, before the next read of keys, is enough.
  std::set<std::uint64_t> marked;
  std::map<std::pair<int, int>, Cursor> cursors;
  // The last positions handed out per index, newest last, with their keys:
  // a position whose record was deleted since is put back at its key.
  std::map<std::pair<int, int>, std::vector<Cursor>> givenPositions;
  std::map<std::pair<int, int>, Batch> batches;
  std::map<std::pair<int, int>, ReadAhead> aheads;
  std::map<std::pair<int, int>, BodiesAhead> bodiesAhead;
  HeldBodies heldBodies;
  KeyRow stepRow;  // the key a walk step found, kept to reuse its buffer
  // users and backup
  bool registered = false;
  std::string backupPath;
  // An outermost commit running on a worker thread (DMCommitTransactionWhile),
  // which alone uses this state until it ends: a call from any other
  // thread waits for it first (FindDb, FindIm).
  std::future<Err> commitAside;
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
  Err failure = 0;  // of the call in progress, when it answers kIMFailed
  DMErrorDetail detail{};
  std::vector<PendingEvent> outside;  // added outside a transaction
  std::deque<PendingEvent> queues[4];
  std::jthread waker;
};

// ---- Handle tables and call boundaries (handles.cpp) ----
// Each waits for a commit running aside on the handle's file first.
Db* FindDb(DMHandle handle);
Im* FindIm(IMHandle handle);
// Marks this thread as the one running a commit aside.
void MarkCommitWorker();
DMHandle AddDb(std::unique_ptr<Db> db);
IMHandle AddIm(std::unique_ptr<Im> im);
void RemoveDb(DMHandle handle);
void RemoveIm(IMHandle handle);

// Runs body on the handle's state. body answers 0 and leaves the call's
// value in *out, or answers the DM error: that becomes the handle's error
// and the call answers the zero of its type.
template <class Result, class Body>
Result DbValue(DMHandle handle, Body body) {
  Db* db = FindDb(handle);
  if (db == nullptr) return Result{};
  db->error = 0;
  db->detail = {};
  Result out{};
  if (Err e = body(*db, &out)) {
    db->error = e;
    return Result{};
  }
  return out;
}

// The same for calls that answer 1 on success.
template <class Body>
int DbCall(DMHandle handle, Body body) {
  return DbValue<int>(handle, [&](Db& db, int* out) {
    *out = 1;
    return body(db);
  });
}

// The same for the notification engine: body answers the status code, or
// kIMFailed through ImFailed, which keeps the DM error for the status.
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
  im->failure = 0;
  im->detail = {};
  out.code = body(*im);
  if (out.code == kIMFailed) out = {kIMFailed, im->failure, im->detail.value1, im->detail.value2};
  im->status = out;
  return out.code == kIMOk ? 1 : 0;
}
std::int32_t ImFailed(Im& im, Err code);

// ---- Shared helpers ----
// The last storage failure as the DM error, its detail kept by the handle.
Err StoreFailure(Db& db);
Err StoreFailure(Im& im);
Err OpenDb(const Db& db);               // fails kDMErrNoDataFile
// Reads the file's index definitions, collation and record sizes into db.
Err LoadDefinitions(Db& db);
Err CheckType(const Db& db, int type);  // open record file of type 1 to 47
// Inside an update the counters are held in memory (Db::counters) and
// written once by StoreCounters; outside one they are written at once.
Err ReadCounters(Db& db, int type, Counters* out);  // fails kDMErrDamagedRecordFile without them
Err WriteCounters(Db& db, int type, const Counters& c);
Err StoreCounters(Db& db);  // writes the changed held counters
Err StoreFlags(Db& db);     // writes the changed held flags
// Drops what the aborted innermost level created and held in memory.
void DropNewRecords(Db& db);
std::uint64_t PoolKey(int type, std::int32_t id);
// Runs write against the store inside the open transaction, or in one of its
// own when none is open; that one rolls back when write fails.
Err UpdateFailed(Db& db, Err e);  // e, noting whether the storage ended the update
template <class Write>
Err InWriteScope(Db& db, Write write) {
  ++db.writeStamp;
  if (db.txnLevel > 0) {
    if (db.updateFailure) return db.updateFailure;
    return UpdateFailed(db, write());
  }
  if (!db.store->Begin()) return StoreFailure(db);
  Err e = write();
  if (e == 0 && db.store->Commit()) return 0;
  // A write or commit that failed leaves no transaction open behind it.
  if (e == 0) e = StoreFailure(db);
  db.store->Rollback();
  return e;
}
Err WriteRecord(Db& db, int type, std::int32_t id, const Bytes& before, const Bytes& after);
Err FlushPool(Db& db);
Err ReloadPool(Db& db);
// Takes in what the file now holds for every used record, keeping the
// program's own changes and each buffer's address.
Err RefreshPool(Db& db);
// Stores the used records marked changed and the records created in this
// update that still wait in the pool, with their keys; every read of keys, and
// every read of a body past the used records, comes after it. Only the
// records of type are stored when type is not 0: the keys of one type
// never depend on records of another. With movedOn, a changed record whose
// key on that index stayed where it was waits on.
Err FlushFresh(Db& db, int type = 0, const IndexDef* movedOn = nullptr);
// With preread, a record not in the pool takes that stored record instead
// of reading it.
Err UseLoaded(Db& db, int type, std::int32_t id, std::int32_t* length, std::uint8_t** body,
              StoredRecord* preread = nullptr);
// The most stored records read in one go ahead of their use.
constexpr std::size_t kBodiesAtOnce = 64;
// The bodies read ahead by ids rather than by a walk of an index.
constexpr int kReadById = -1;
// Reads the stored records of the ids that are not in the pool at once, in
// place of those read ahead before for the index.
Err ReadBodiesAhead(Db& db, int type, int index, const std::vector<std::int32_t>& ids);
// Keeps the stored records a walk read with its keys, in place of those read
// ahead before for the index; none read leaves those as they are.
void KeepBodiesAhead(Db& db, int type, int index, std::vector<std::pair<std::int32_t, StoredRecord>>* read);
// Hands over the stored record of id read ahead for the index, while this
// program wrote nothing and the read snapshot stayed since it was read.
bool TakeBodyAhead(Db& db, int type, int index, std::int32_t id, StoredRecord* out);
// Drops every copy of the record read ahead.
void ForgetBodiesAhead(Db& db, int type, std::int32_t id);
// Whether the record's body is kept from its release inside the held reads.
bool HoldsBody(Db& db, int type, std::int32_t id);
// A record whose last use is released inside an update stays in the pool
// unused (changed ones marked) until the update ends (DropReleased).
Err KeepReleased(Db& db, int type, std::int32_t id, PoolEntry& e);
void DropReleased(Db& db);
void DropState(Db& db);  // forgets the open file's in-memory state
void DropFailedOpen(Db& db, const std::string& path);
void StartWaker(Im& im, const std::string& path);
void StopWaker(Im& im);
void ResetEvents(Im& im);
// Moves the program's read position past the run of its own events that
// follows it (it never receives them), so that they may be pruned.
Err PassOwnEvents(Im& im);
// The open update's events as its levels begin, end and abort.
void BeginEventLevel(Db& db);    // a savepoint level opened
void ReleaseEventLevel(Db& db);  // its events now belong to the level around it
void DropEventLevel(Db& db);     // the innermost level aborted: its events go, a later repeat is sent
void ForgetUpdateEvents(Db& db);
// Writes the update's events, packed, in its transaction; those written
// leave the update, so a retried commit writes only the rest.
Err WriteUpdateEvents(Db& db);

// Little-endian helpers.
std::uint32_t GetU32(const std::uint8_t* p);
void PutU32(std::uint8_t* p, std::uint32_t v);
void PutU16(std::uint8_t* p, std::uint16_t v);
std::uint16_t GetU16(const std::uint8_t* p);

}  // namespace eng
