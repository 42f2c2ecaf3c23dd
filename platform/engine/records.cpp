// Records by type and id: the pool of used records, creation, deletion,
// bodies, flags, counts and set ids.
//
// A used record lives in the pool (one entry per type and id, with its use
// count) as the bytes the program sees and the bytes the file holds. Outside
// an update the program's changes go to the file when the last use is
// released. Inside one, a changed record is marked and stored once: before
// a read of its stored body or flags, before a read of keys its change
// moved, and when a transaction level begins or commits; a record released
// inside an update stays in the pool unused until the update ends, so its
// next use reads no stored copy. A record created inside an update waits in
// the pool the same way and enters the file once, with the body the program
// gave it.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/engineInt.h"

namespace eng {

namespace {

constexpr std::size_t kHeaderSize = 14;
// Released records an update keeps in the pool at most; past it the changed
// ones are stored and all of them leave the pool.
constexpr std::size_t kMostKept = 2048;
// The bytes of the bodies kept while reads are held: all are dropped when
// full, and the often used come back at their next use.
constexpr std::size_t kMostHeldBytes = std::size_t{32} << 20;
// The records a visit asks the store for at once.
constexpr std::size_t kVisitedAtOnce = 1024;
constexpr std::size_t kRangesAsked = 2;  // ranges of a visit asked for ahead of the one read

PoolEntry* FindEntry(Db& db, int type, std::int32_t id) {
  auto it = db.pool.find(PoolKey(type, id));
  return it == db.pool.end() ? nullptr : it->second.get();
}

Err CheckId(std::int32_t id) { return id <= 0 ? kDMErrBadArgument : 0; }

Err CheckRecord(const Db& db, int type, std::int32_t id) {
  if (Err e = CheckType(db, type)) return e;
  return CheckId(id);
}

// Keeps a body's header true: its own id at 8 and at least the header's length.
void SealBody(Bytes& body, std::int32_t id) {
  if (body.size() < kHeaderSize) body.resize(kHeaderSize);
  PutU32(&body[8], static_cast<std::uint32_t>(id));
}

// A key another record already holds leaves the record file damaged (the
// storage maps the collision so).
Err InsertKey(Db& db, int type, int ix, const Bytes& key, std::int32_t id) {
  return db.store->InsertKey(type, ix, key, id) ? 0 : StoreFailure(db);
}

Err InsertKeys(Db& db, int type, std::int32_t id, const Bytes& body) {
  Bytes key;
  for (int ix = 1; ix < db.keys.IndexCount(type); ++ix) {
    const IndexDef* def = db.keys.Find(type, ix);
    if (def == nullptr) continue;
    db.keys.StoredKeyInto(*def, body, id, &key);
    if (Err e = InsertKey(db, type, ix, key, id)) return e;
  }
  return 0;
}

Err DeleteKeys(Db& db, int type, std::int32_t id, const Bytes& body) {
  for (int ix = 1; ix < db.keys.IndexCount(type); ++ix) {
    const IndexDef* def = db.keys.Find(type, ix);
    if (def != nullptr && !db.store->DeleteKey(type, ix, db.keys.StoredKey(*def, body, id))) return StoreFailure(db);
  }
  return 0;
}

// A new record that is not stored yet: created in the open update, it
// waits in the pool.
bool Pending(const Db& db, int type, std::int32_t id) { return db.fresh.count(PoolKey(type, id)) != 0; }

// Takes the id when no record holds it, stored or waiting.
Err CheckFreeId(Db& db, int type, std::int32_t id) {
  if (Pending(db, type, id)) return kDMErrBadArgument;
  StoredRecord r;
  bool found = false;
  if (!db.store->GetRecord(type, id, &r, &found)) return StoreFailure(db);
  return found ? kDMErrBadArgument : 0;
}

// Inside an update the new record waits in the pool, to be stored once,
// body and keys, when it is released or its type's records or keys are read
// (a new record is almost always filled at once); a lone one is stored now.
Err CreateRecord(Db& db, int type, std::uint16_t kind, std::int32_t id, bool checkId) {
  std::size_t size = std::max<std::size_t>(kHeaderSize, GetU32(&db.recordSizes[4 * (type - 1)]));
  Bytes body(size, 0);
  SealBody(body, id);
  PutU16(&body[12], kind);
  if (db.txnLevel == 0) {
    StoredRecord r;
    bool added = false;
    r.kind = kind;
    r.body = std::move(body);
    if (!db.store->InsertRecord(type, id, r, &added)) return StoreFailure(db);
    if (!added) return kDMErrBadArgument;  // the id is taken
    return InsertKeys(db, type, id, r.body);
  }
  if (checkId) {
    if (Err e = CheckFreeId(db, type, id)) return e;
  }
  // An entry still there under the id (a record of an aborted level the
  // program holds) keeps its buffer's address.
  std::unique_ptr<PoolEntry>& entry = db.pool[PoolKey(type, id)];
  if (!entry) {
    entry = std::make_unique<PoolEntry>();
    entry->body = std::move(body);
  } else {
    entry->body.assign(body.begin(), body.end());
  }
  entry->original.clear();
  entry->deleted = false;
  entry->isNew = true;
  db.fresh.insert(PoolKey(type, id));
  return 0;
}

// The stored record; kDMErrNotFound when there is none.
Err Stored(Db& db, int type, std::int32_t id, StoredRecord* r) {
  bool found = false;
  if (!db.store->GetRecord(type, id, r, &found)) return StoreFailure(db);
  return found ? 0 : kDMErrNotFound;
}

Err StoreWaiting(Db& db, int type, std::int32_t id);

// The same after the record, when it waits in the pool, is stored.
Err StoredNow(Db& db, int type, std::int32_t id, StoredRecord* r) {
  if (Err e = StoreWaiting(db, type, id)) return e;
  return Stored(db, type, id, r);
}

// A new record under the wanted id, or the next one when wanted is 0.
Err AddRecord(Db& db, int type, std::uint16_t kind, std::int32_t wanted, std::int32_t* id) {
  Counters c;
  if (Err e = ReadCounters(db, type, &c)) return e;
  std::int32_t newId = wanted > 0 ? wanted : c.nextId;
  if (Err e = CreateRecord(db, type, kind, newId, wanted > 0)) return e;
  c.nextId = std::max(c.nextId, newId + 1);
  ++c.count;
  if (Err e = WriteCounters(db, type, c)) return e;
  *id = newId;
  return 0;
}

Err NewRecord(Db& db, int type, std::uint16_t kind, std::int32_t* id, std::int32_t wanted) {
  if (Err e = CheckType(db, type)) return e;
  if (id == nullptr || wanted < 0) return kDMErrBadArgument;
  return InWriteScope(db, [&] { return AddRecord(db, type, kind, wanted, id); });
}

Err RemoveRecord(Db& db, int type, std::int32_t id) {
  StoredRecord r;
  Counters c;
  db.flags.erase(PoolKey(type, id));
  if (Err e = StoredNow(db, type, id, &r)) return e;
  if (Err e = DeleteKeys(db, type, id, r.body)) return e;
  if (!db.store->DeleteRecord(type, id)) return StoreFailure(db);
  if (Err e = ReadCounters(db, type, &c)) return e;
  --c.count;
  return WriteCounters(db, type, c);
}

Err CheckFlag(int flag) { return flag < 0 || flag > 31 ? kDMErrBadArgument : 0; }

// The record's flags as the open update holds them, read in at first.
Err HoldFlags(Db& db, int type, std::int32_t id, HeldFlags** out) {
  auto held = db.flags.find(PoolKey(type, id));
  if (held == db.flags.end()) {
    StoredRecord r;
    if (Err e = StoredNow(db, type, id, &r)) return e;
    held = db.flags.emplace(PoolKey(type, id), HeldFlags{r.flags, r.flags}).first;
  }
  *out = &held->second;
  return 0;
}

// Inside an update a flag changes in memory: a flag set and cleared again
// within it (a record protected while a transaction posts) costs no write.
Err ChangeFlag(Db& db, int type, std::int32_t id, int flag, bool on) {
  if (Err e = CheckRecord(db, type, id)) return e;
  if (Err e = CheckFlag(flag)) return e;
  if (db.txnLevel > 0) {
    if (db.updateFailure) return db.updateFailure;
    HeldFlags* held = nullptr;
    if (Err e = HoldFlags(db, type, id, &held)) return e;
    std::uint32_t bit = std::uint32_t{1} << flag;
    held->now = on ? (held->now | bit) : (held->now & ~bit);
    return 0;
  }
  return InWriteScope(db, [&]() -> Err {
    StoredRecord r;
    if (Err e = StoredNow(db, type, id, &r)) return e;
    std::uint32_t bit = std::uint32_t{1} << flag;
    r.flags = on ? (r.flags | bit) : (r.flags & ~bit);
    return db.store->PutRecord(type, id, r) ? 0 : StoreFailure(db);
  });
}

// A waiting new record, made in the open update, enters the file once, with
// its body and keys.
Err StoreNew(Db& db, int type, std::int32_t id, PoolEntry& e) {
  StoredRecord r;
  bool added = false;
  SealBody(e.body, id);
  r.kind = GetU16(&e.body[12]);
  r.body = e.body;
  if (!db.store->InsertRecordInUpdate(type, id, r, &added)) return StoreFailure(db);
  if (!added) return kDMErrDamagedRecordFile;  // a record under a counted id: the counters are wrong
  if (Err err = InsertKeys(db, type, id, e.body)) return err;
  e.original = std::move(r.body);
  e.isNew = false;
  db.fresh.erase(PoolKey(type, id));
  return 0;
}

Err StoreEntry(Db& db, int type, std::int32_t id, PoolEntry& e) {
  if (e.isNew) return InWriteScope(db, [&] { return StoreNew(db, type, id, e); });
  if (e.deleted || e.body == e.original) return 0;
  SealBody(e.body, id);
  if (Err err = InWriteScope(db, [&] { return WriteRecord(db, type, id, e.original, e.body); })) return err;
  e.original = e.body;
  return 0;
}

// Stores the record if this update changed or created it and it is not
// stored yet.
Err StoreWaiting(Db& db, int type, std::int32_t id) {
  std::uint64_t key = PoolKey(type, id);
  bool waits = db.marked.erase(key) + db.fresh.count(key) > 0;
  PoolEntry* e = waits ? FindEntry(db, type, id) : nullptr;
  if (e == nullptr) {
    db.fresh.erase(key);
    return 0;
  }
  return StoreEntry(db, type, id, *e);
}

// Moves a key of the record that changed with its body.
Err MoveKey(Db& db, int type, int ix, std::int32_t id, const Bytes& before, const Bytes& after) {
  const IndexDef* def = db.keys.Find(type, ix);
  if (def == nullptr || SameKeySources(*def, before, after)) return 0;
  Bytes oldKey = db.keys.StoredKey(*def, before, id), newKey = db.keys.StoredKey(*def, after, id);
  if (oldKey == newKey) return 0;
  if (!db.store->DeleteKey(type, ix, oldKey)) return StoreFailure(db);
  return InsertKey(db, type, ix, newKey, id);
}

}  // namespace

std::uint64_t PoolKey(int type, std::int32_t id) {
  return (static_cast<std::uint64_t>(type) << 32) | static_cast<std::uint32_t>(id);
}

// Stores a changed body and moves only the keys that changed. The file must
// still hold before: a record another program changed since is never
// overwritten with older bytes.
Err WriteRecord(Db& db, int type, std::int32_t id, const Bytes& before, const Bytes& after) {
  bool matched = false;
  const bool sent = db.txnLevel > 0 ? db.store->UpdateBodyInUpdate(type, id, before, after, &matched)
                                    : db.store->UpdateBody(type, id, before, after, &matched);
  if (!sent) return StoreFailure(db);
  if (!matched) {
    StoredRecord r;
    Err e = Stored(db, type, id, &r);
    return e ? e : kDMErrLocked;
  }
  for (int ix = 2; ix < db.keys.IndexCount(type); ++ix) {
    if (Err e = MoveKey(db, type, ix, id, before, after)) return e;
  }
  return 0;
}

namespace {
// The range of one type's keys in a pending set; every key for type 0.
std::pair<std::uint64_t, std::uint64_t> TypeRange(int type) {
  if (type == 0) return {0, UINT64_MAX};
  return {PoolKey(type, 0), PoolKey(type + 1, 0)};
}
}  // namespace

namespace {
// A stored entry nobody uses leaves the pool.
void DropUnused(Db& db, std::uint64_t key) {
  auto it = db.pool.find(key);
  if (it != db.pool.end() && it->second->uses == 0) db.pool.erase(it);
}
}  // namespace

Err FlushFresh(Db& db, int type, const IndexDef* movedOn) {
  auto [low, high] = TypeRange(type);
  for (auto it = db.marked.lower_bound(low); it != db.marked.end() && *it < high;) {
    std::uint64_t key = *it;
    PoolEntry* e = FindEntry(db, static_cast<int>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu));
    if (e != nullptr && movedOn != nullptr && !e->isNew && SameKeySources(*movedOn, e->original, e->body)) {
      ++it;  // its key on the index is where it was
      continue;
    }
    it = db.marked.erase(it);
    if (e == nullptr) continue;  // released since, and stored then
    if (Err err = StoreEntry(db, static_cast<int>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu), *e)) {
      return err;
    }
    DropUnused(db, key);
  }
  for (auto it = db.fresh.lower_bound(low); it != db.fresh.end() && *it < high; it = db.fresh.lower_bound(low)) {
    std::uint64_t key = *it;
    PoolEntry* e = FindEntry(db, static_cast<int>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu));
    if (e == nullptr) {
      db.fresh.erase(key);
      continue;
    }
    if (Err err = StoreEntry(db, static_cast<int>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu), *e)) {
      return err;
    }
    DropUnused(db, key);
  }
  return 0;
}

void DropNewRecords(Db& db) {
  for (std::uint64_t key : db.fresh) {
    auto it = db.pool.find(key);
    if (it == db.pool.end()) continue;
    if (it->second->uses == 0) {
      db.pool.erase(it);
    } else {
      it->second->isNew = false;  // a program holding it keeps its buffer; the reload finds it deleted
      it->second->deleted = true;
    }
  }
  db.fresh.clear();
  db.counters.clear();
}

// Takes in the stored bytes: where the program left a byte as it was, the
// file's byte; where it changed one, its own. The buffer stays where it is
// unless the record grew past it.
void MergeStored(PoolEntry& e, const Bytes& stored) {
  if (stored == e.original) return;
  if (stored.size() == e.body.size() && e.original.size() == e.body.size()) {
    for (std::size_t i = 0; i < stored.size(); ++i) {
      if (e.body[i] == e.original[i]) e.body[i] = stored[i];
    }
  } else {
    e.body.assign(stored.begin(), stored.end());
  }
  e.original = stored;
}

Err RefreshPool(Db& db) {
  for (auto& [key, e] : db.pool) {
    StoredRecord r;
    bool found = false;
    if (!db.store->GetRecord(static_cast<int>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu), &r, &found)) {
      return StoreFailure(db);
    }
    e->deleted = !found;
    if (found) MergeStored(*e, r.body);
  }
  return 0;
}

Err FlushPool(Db& db) {
  for (auto& [key, entry] : db.pool) {
    if (entry->isNew) continue;  // stored by FlushFresh
    if (Err e = StoreEntry(db, static_cast<int>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu), *entry)) {
      return e;
    }
  }
  return 0;
}

Err ReloadPool(Db& db) {
  for (auto& [key, e] : db.pool) {
    StoredRecord r;
    bool found = false;
    if (!db.store->GetRecord(static_cast<int>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu), &r, &found)) {
      return StoreFailure(db);
    }
    e->deleted = !found;
    if (e->deleted) continue;
    e->original = r.body;
    e->body.assign(r.body.begin(), r.body.end());
  }
  return 0;
}

Err StoreFlags(Db& db) {
  for (auto& [key, held] : db.flags) {
    if (held.now == held.stored) continue;
    StoredRecord r;
    auto type = static_cast<int>(key >> 32);
    auto id = static_cast<std::int32_t>(key & 0xFFFFFFFFu);
    if (Err e = StoredNow(db, type, id, &r)) return e;
    r.flags = held.now;
    if (!db.store->PutRecord(type, id, r)) return StoreFailure(db);
    held.stored = held.now;
  }
  return 0;
}

void DropReleased(Db& db) {
  std::erase_if(db.pool, [](const auto& entry) { return entry.second->uses == 0; });
  db.kept = 0;
}

Err KeepReleased(Db& db, int type, std::int32_t id, PoolEntry& e) {
  e.uses = 0;
  if (e.body != e.original) db.marked.insert(PoolKey(type, id));
  if (++db.kept <= kMostKept) return 0;
  if (Err err = FlushFresh(db)) return err;
  DropReleased(db);
  return 0;
}

namespace {

// The bodies read ahead for the index from now on: those read, as the file
// holds them at this write stamp and read epoch.
void SetBodiesAhead(Db& db, int type, int index, std::vector<std::pair<std::int32_t, StoredRecord>>* read) {
  BodiesAhead& ahead = db.bodiesAhead[{type, index}];
  ahead.bodies.clear();
  ahead.bodies.reserve(read->size());
  for (auto& [id, record] : *read) ahead.bodies.emplace(id, std::move(record));
  ahead.writeStamp = db.writeStamp;
  ahead.readEpoch = db.store->ReadEpoch();
}

}  // namespace

Err ReadBodiesAhead(Db& db, int type, int index, const std::vector<std::int32_t>& ids) {
  // An id of 0 or less names no record: nothing to read for it (a posting
  // asks for the accounts it protects, which a company may not have).
  std::vector<std::int32_t> unused;
  for (const std::int32_t id : ids) {
    if (id > 0 && FindEntry(db, type, id) == nullptr && !HoldsBody(db, type, id)) unused.push_back(id);
  }
  std::vector<std::pair<std::int32_t, StoredRecord>> read;
  if (!db.store->GetRecords(type, unused, &read)) return StoreFailure(db);
  SetBodiesAhead(db, type, index, &read);
  return 0;
}

void KeepBodiesAhead(Db& db, int type, int index, std::vector<std::pair<std::int32_t, StoredRecord>>* read) {
  if (!read->empty()) SetBodiesAhead(db, type, index, read);
}

bool TakeBodyAhead(Db& db, int type, int index, std::int32_t id, StoredRecord* out) {
  auto ahead = db.bodiesAhead.find({type, index});
  if (ahead == db.bodiesAhead.end()) return false;
  BodiesAhead& a = ahead->second;
  if (a.writeStamp != db.writeStamp || a.readEpoch != db.store->ReadEpoch()) return false;
  auto found = a.bodies.find(id);
  if (found == a.bodies.end()) return false;
  *out = std::move(found->second);  // taken: the record enters the pool, which holds it from now on
  a.bodies.erase(found);
  return true;
}

void ForgetBodiesAhead(Db& db, int type, std::int32_t id) {
  for (auto& [typeIndex, ahead] : db.bodiesAhead) {
    if (typeIndex.first == type) ahead.bodies.erase(id);
  }
}

// Whether the file still shows what the reads of this epoch saw: reads are
// held, or nobody committed since the last look.
bool SnapshotStands(Db& db) { return db.readHolds > 0 || db.store->NothingCommittedSinceLook(); }

// Whether the held bodies were kept since this program's last write, at the
// read epoch that stands.
bool HeldBodiesCurrent(Db& db) {
  return db.heldBodies.writeStamp == db.writeStamp && db.heldBodies.readEpoch == db.store->ReadEpoch();
}

// Whether the held bodies still hold what the file holds for this program.
bool HeldBodiesGood(Db& db) { return db.txnLevel == 0 && HeldBodiesCurrent(db) && SnapshotStands(db); }

// Keeps the body of a record released unchanged outside an update, when it
// was read at the epoch that stands.
void KeepHeldBody(Db& db, int type, std::int32_t id, Bytes body, std::uint64_t readEpoch) {
  if (db.txnLevel > 0 || readEpoch != db.store->ReadEpoch()) return;
  HeldBodies& held = db.heldBodies;
  if (!SnapshotStands(db)) {
    held = HeldBodies{};
    return;
  }
  if (!HeldBodiesCurrent(db) || held.bytes + body.size() > kMostHeldBytes) {
    held.bodies.clear();
    held.bytes = 0;
    held.writeStamp = db.writeStamp;
    held.readEpoch = db.store->ReadEpoch();
  }
  held.bytes += body.size();
  auto [at, added] = held.bodies.try_emplace(PoolKey(type, id));
  if (!added) held.bytes -= at->second.size();
  at->second = std::move(body);
}

bool HoldsBody(Db& db, int type, std::int32_t id) {
  return HeldBodiesGood(db) && db.heldBodies.bodies.count(PoolKey(type, id)) != 0;
}

bool TakeHeldBody(Db& db, int type, std::int32_t id, StoredRecord* out) {
  if (!HeldBodiesGood(db)) return false;
  auto found = db.heldBodies.bodies.find(PoolKey(type, id));
  if (found == db.heldBodies.bodies.end()) return false;
  db.heldBodies.bytes -= found->second.size();
  out->body = std::move(found->second);  // back at its release
  db.heldBodies.bodies.erase(found);
  return true;
}

Err UseLoaded(Db& db, int type, std::int32_t id, std::int32_t* length, std::uint8_t** body, StoredRecord* preread) {
  PoolEntry* e = FindEntry(db, type, id);
  if (e == nullptr) {
    StoredRecord r;
    if (preread != nullptr) {
      r = std::move(*preread);
    } else if (!TakeHeldBody(db, type, id, &r)) {
      if (Err err = Stored(db, type, id, &r)) return err;
    }
    // Inside an update nobody else writes: the flags read with the record
    // stay the file's until this program changes them, and a look at them
    // needs no read of its own.
    if (db.txnLevel > 0) db.flags.try_emplace(PoolKey(type, id), HeldFlags{r.flags, r.flags});
    // Only a record in the pool changes: no copy read ahead may outlast it.
    ForgetBodiesAhead(db, type, id);
    auto entry = std::make_unique<PoolEntry>();
    entry->original = std::move(r.body);
    entry->body = entry->original;
    entry->readEpoch = db.store->ReadEpoch();
    e = entry.get();
    db.pool.emplace(PoolKey(type, id), std::move(entry));
  } else if (e->deleted) {
    return kDMErrNotFound;
  } else if (e->uses == 0 && db.kept > 0) {
    --db.kept;  // kept since its release, in use again
  }
  ++e->uses;
  if (length) *length = static_cast<std::int32_t>(e->body.size());
  *body = e->body.data();
  return 0;
}

namespace {

struct VisitBatch {
  std::vector<std::int32_t> ids;  // sorted
  bool close = false;             // read as one range of ids
};

// The sorted ids of a visit's stored records in batches: ids close together
// are read as one range, the rest one by one.
std::vector<VisitBatch> VisitBatches(const std::vector<std::int32_t>& ids) {
  std::vector<VisitBatch> batches;
  for (std::size_t first = 0; first < ids.size(); first += kVisitedAtOnce) {
    VisitBatch batch;
    batch.ids.assign(ids.begin() + first, ids.begin() + std::min(ids.size(), first + kVisitedAtOnce));
    batch.close = std::int64_t{batch.ids.back()} - batch.ids.front() < 2 * std::int64_t(batch.ids.size());
    batches.push_back(std::move(batch));
  }
  return batches;
}

// The ranges of the batches from next on, up to the first batch read one by
// one, asked for before the batch at hand is visited: the store reads them
// meanwhile where it can.
void AskRangesAhead(Db& db, int type, const std::vector<VisitBatch>& batches, std::size_t next) {
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  for (std::size_t b = next; b < std::min(batches.size(), next + kRangesAsked) && batches[b].close; ++b) {
    ranges.emplace_back(batches[b].ids.front(), batches[b].ids.back());
  }
  if (!ranges.empty()) db.store->AskRecordRanges(type, ranges);
}

}  // namespace

}  // namespace eng

using namespace eng;

std::uint8_t* DMUseRecord(DMHandle handle, std::int16_t type, std::int32_t id, std::int32_t* length) {
  return DbValue<std::uint8_t*>(handle, [&](Db& db, std::uint8_t** body) -> Err {
    if (Err e = CheckRecord(db, type, id)) return e;
    StoredRecord ahead;
    const bool readAhead = FindEntry(db, type, id) == nullptr && TakeBodyAhead(db, type, kReadById, id, &ahead);
    return UseLoaded(db, type, id, length, body, readAhead ? &ahead : nullptr);
  });
}

int DMReadAhead(DMHandle handle, std::int16_t type, const std::int32_t* ids, std::int32_t count) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = CheckType(db, type)) return e;
    if (ids == nullptr || count < 0) return kDMErrBadArgument;
    return ReadBodiesAhead(db, type, kReadById, std::vector<std::int32_t>(ids, ids + count));
  });
}

int DMVisitRecords(DMHandle handle, std::int16_t type, const std::int32_t* ids, std::int32_t count,
                   DMRecordVisitor visit, void* data) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = CheckType(db, type)) return e;
    if (ids == nullptr || count < 0 || visit == nullptr) return kDMErrBadArgument;
    // A record in the pool may hold changes not stored yet: its body counts.
    std::vector<std::int32_t> stored;
    for (std::int32_t i = 0; i < count; ++i) {
      const PoolEntry* e = FindEntry(db, type, ids[i]);
      if (e == nullptr) {
        stored.push_back(ids[i]);
      } else if (!e->deleted) {
        visit(data, ids[i], e->body.data(), static_cast<std::int32_t>(e->body.size()));
      }
    }
    std::sort(stored.begin(), stored.end());
    stored.erase(std::unique(stored.begin(), stored.end()), stored.end());
    const std::vector<VisitBatch> batches = VisitBatches(stored);
    std::vector<std::pair<std::int32_t, StoredRecord>> read;
    for (std::size_t b = 0; b < batches.size(); ++b) {
      const VisitBatch& batch = batches[b];
      const bool ok = batch.close ? db.store->GetRecordRange(type, batch.ids.front(), batch.ids.back(), &read)
                                  : db.store->GetRecords(type, batch.ids, &read);
      if (!ok) return StoreFailure(db);
      AskRangesAhead(db, type, batches, b + 1);
      for (const auto& [id, r] : read) {
        if (batch.close && !std::binary_search(batch.ids.begin(), batch.ids.end(), id)) continue;
        visit(data, id, r.body.data(), static_cast<std::int32_t>(r.body.size()));
      }
    }
    return 0;
  });
}

int DMReleaseRecord(DMHandle handle, std::int16_t type, std::int32_t id) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = CheckType(db, type)) return e;
    PoolEntry* e = FindEntry(db, type, id);
    if (e == nullptr || e->uses == 0) return kDMErrNotInUse;
    if (e->uses > 1) {
      --e->uses;
      return 0;
    }
    if (db.txnLevel > 0 && !e->isNew && !e->deleted) return KeepReleased(db, type, id, *e);
    const bool unchanged = !e->isNew && !e->deleted && e->body == e->original;
    if (Err err = StoreEntry(db, type, id, *e)) return err;
    if (unchanged) KeepHeldBody(db, type, id, std::move(e->original), e->readEpoch);
    db.marked.erase(PoolKey(type, id));
    db.pool.erase(PoolKey(type, id));
    return 0;
  });
}

int DMReadRecord(DMHandle handle, std::int16_t type, std::int32_t id, std::uint8_t* buffer, std::int32_t capacity,
                 std::int32_t* length) {
  return DbCall(handle, [&](Db& db) -> Err {
    StoredRecord r;
    if (Err e = CheckRecord(db, type, id)) return e;
    if (Err e = StoredNow(db, type, id, &r)) return e;
    if (buffer) std::memcpy(buffer, r.body.data(), std::min<std::size_t>(r.body.size(), std::max(capacity, 0)));
    if (length) *length = static_cast<std::int32_t>(r.body.size());
    return 0;
  });
}

int DMNewRecord(DMHandle handle, std::int16_t type, std::uint16_t kind, std::int32_t* id) {
  return DbCall(handle, [&](Db& db) { return NewRecord(db, type, kind, id, 0); });
}

int DMNewNumberedRecord(DMHandle handle, std::int16_t type, std::uint16_t kind, std::int32_t* id) {
  return DbCall(handle, [&](Db& db) { return NewRecord(db, type, kind, id, id ? *id : -1); });
}

int DMDeleteRecord(DMHandle handle, std::int16_t type, std::int32_t id) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = CheckRecord(db, type, id)) return e;
    if (Err e = InWriteScope(db, [&] { return RemoveRecord(db, type, id); })) return e;
    if (PoolEntry* e = FindEntry(db, type, id)) e->deleted = true;
    return 0;
  });
}

std::uint8_t* DMSetRecHandle(DMHandle handle, std::int16_t type, std::int32_t id, const std::uint8_t* body,
                             std::int32_t length) {
  return DbValue<std::uint8_t*>(handle, [&](Db& db, std::uint8_t** out) -> Err {
    if (Err e = CheckType(db, type)) return e;
    PoolEntry* e = FindEntry(db, type, id);
    if (e == nullptr || e->uses == 0 || e->deleted) return kDMErrNotInUse;
    if (body == nullptr || length < static_cast<std::int32_t>(kHeaderSize)) return kDMErrBadArgument;
    Bytes copy(body, body + length);  // body may be the entry's own buffer
    e->body.assign(copy.begin(), copy.end());  // the buffer only moves when it must grow
    SealBody(e->body, id);
    if (db.txnLevel > 0) {
      ++db.writeStamp;
      db.marked.insert(PoolKey(type, id));
    } else if (Err err = StoreEntry(db, type, id, *e)) {
      return err;
    }
    *out = e->body.data();
    return 0;
  });
}

int DMSetFldChanged(DMHandle handle, std::int32_t fieldId, std::int32_t id) {
  return DbCall(handle, [&](Db& db) -> Err {
    int type = fieldId / 525;
    if (Err e = CheckRecord(db, type, id)) return e;
    PoolEntry* e = FindEntry(db, type, id);
    if (e == nullptr || e->uses == 0) return 0;
    if (db.txnLevel == 0) return StoreEntry(db, type, id, *e);
    ++db.writeStamp;  // keys read ahead may have moved
    db.marked.insert(PoolKey(type, id));
    return 0;
  });
}

int DMSetRecordFlag(DMHandle handle, std::int16_t type, std::int32_t id, std::int16_t flag) {
  return DbCall(handle, [&](Db& db) { return ChangeFlag(db, type, id, flag, true); });
}

int DMClearRecordFlag(DMHandle handle, std::int16_t type, std::int32_t id, std::int16_t flag) {
  return DbCall(handle, [&](Db& db) { return ChangeFlag(db, type, id, flag, false); });
}

int DMGetRecordFlag(DMHandle handle, std::int16_t type, std::int32_t id, std::int16_t flag) {
  return DbValue<int>(handle, [&](Db& db, int* set) -> Err {
    StoredRecord r;
    if (Err e = CheckRecord(db, type, id)) return e;
    if (Err e = CheckFlag(flag)) return e;
    auto held = db.txnLevel > 0 ? db.flags.find(PoolKey(type, id)) : db.flags.end();
    if (held != db.flags.end()) {
      *set = static_cast<int>((held->second.now >> flag) & 1);
      return 0;
    }
    if (Err e = StoredNow(db, type, id, &r)) return e;
    *set = static_cast<int>((r.flags >> flag) & 1);
    return 0;
  });
}

std::int32_t DMGetRecordCount(DMHandle handle, std::int16_t type) {
  return DbValue<std::int32_t>(handle, [&](Db& db, std::int32_t* count) -> Err {
    Counters c;
    if (Err e = CheckType(db, type)) return e;
    if (Err e = ReadCounters(db, type, &c)) return e;
    *count = c.count;
    return 0;
  });
}

std::int32_t DMGetRecordPosition(DMHandle handle, std::int16_t type, std::int32_t id) {
  return DbValue<std::int32_t>(handle, [&](Db& db, std::int32_t* position) -> Err {
    StoredRecord r;
    if (Err e = CheckRecord(db, type, id)) return e;
    if (Err e = StoredNow(db, type, id, &r)) return e;
    *position = id;
    return 0;
  });
}

int DMGetAlternateSequence(DMHandle handle, std::int16_t /*which*/, std::int16_t /*form*/, std::uint8_t table[512]) {
  return DbCall(handle, [&](Db& db) -> Err {
    Bytes collation;
    bool found = false;
    if (Err e = OpenDb(db)) return e;
    if (!db.store->Meta("collation", &collation, &found)) return StoreFailure(db);
    if (!found || collation.size() != 512 || table == nullptr) return kDMErrNotFound;
    std::memcpy(table, collation.data(), 512);
    return 0;
  });
}

std::int32_t DMGetNextSetID(DMHandle handle, std::int16_t type) {
  return DbValue<std::int32_t>(handle, [&](Db& db, std::int32_t* set) -> Err {
    if (Err e = CheckType(db, type)) return e;
    return InWriteScope(db, [&]() -> Err {
      Counters c;
      if (Err e = ReadCounters(db, type, &c)) return e;
      *set = c.nextSet++;
      return WriteCounters(db, type, c);
    });
  });
}
