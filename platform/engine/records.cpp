// Records by type and id: the pool of used records, creation, deletion,
// bodies, flags, counts and set ids.
//
// A used record lives in the pool (one entry per type and id, with its use
// count) as the bytes the program sees and the bytes the file holds; the
// program's changes go to the file when the last use is released, when a
// field is marked changed, or when a transaction level begins or commits.
#include <algorithm>
#include <cstring>

#include "engine/engineInt.h"

namespace eng {

namespace {

constexpr std::size_t kHeaderSize = 14;

PoolEntry* FindEntry(Db& db, int type, std::int32_t id) {
  auto it = db.pool.find(PoolKey(type, id));
  return it == db.pool.end() ? nullptr : it->second.get();
}

void CheckId(std::int32_t id) {
  if (id <= 0) Fail(kDMErrBadArgument);
}

// Keeps a body's header true: its own id at 8 and at least the header's length.
void SealBody(Bytes& body, std::int32_t id) {
  if (body.size() < kHeaderSize) body.resize(kHeaderSize);
  PutU32(&body[8], static_cast<std::uint32_t>(id));
}

void InsertKeys(Db& db, int type, std::int32_t id, const Bytes& body) {
  for (int ix = 1; ix < db.keys.IndexCount(type); ++ix) {
    if (db.keys.Knows(type, ix)) db.store->InsertKey(type, ix, db.keys.StoredKey(db.keys.Find(type, ix), body, id), id);
  }
}

void DeleteKeys(Db& db, int type, std::int32_t id, const Bytes& body) {
  for (int ix = 1; ix < db.keys.IndexCount(type); ++ix) {
    if (db.keys.Knows(type, ix)) db.store->DeleteKey(type, ix, db.keys.StoredKey(db.keys.Find(type, ix), body, id));
  }
}

void CreateRecord(Db& db, int type, std::uint16_t kind, std::int32_t id) {
  std::size_t size = std::max<std::size_t>(kHeaderSize, GetU32(&db.recordSizes[4 * (type - 1)]));
  StoredRecord r;
  r.kind = kind;
  r.body.assign(size, 0);
  SealBody(r.body, id);
  PutU16(&r.body[12], kind);
  db.store->PutRecord(type, id, r);
  InsertKeys(db, type, id, r.body);
}

int NewRecord(Db& db, int type, std::uint16_t kind, std::int32_t* id, std::int32_t wanted) {
  CheckType(db, type);
  if (id == nullptr || wanted < 0) Fail(kDMErrBadArgument);
  InWriteScope(db, [&] {
    Counters c = db.store->GetCounters(type);
    std::int32_t newId = wanted > 0 ? wanted : c.nextId;
    StoredRecord existing;
    if (db.store->GetRecord(type, newId, &existing)) Fail(kDMErrBadArgument);
    CreateRecord(db, type, kind, newId);
    c.nextId = std::max(c.nextId, newId + 1);
    ++c.count;
    db.store->SetCounters(type, c);
    *id = newId;
  });
  return 1;
}

StoredRecord Stored(Db& db, int type, std::int32_t id) {
  StoredRecord r;
  if (!db.store->GetRecord(type, id, &r)) Fail(kDMErrNotFound);
  return r;
}

void ChangeFlag(Db& db, int type, std::int32_t id, int flag, bool on) {
  CheckType(db, type);
  CheckId(id);
  if (flag < 0 || flag > 31) Fail(kDMErrBadArgument);
  InWriteScope(db, [&] {
    StoredRecord r = Stored(db, type, id);
    std::uint32_t bit = std::uint32_t{1} << flag;
    r.flags = on ? (r.flags | bit) : (r.flags & ~bit);
    db.store->PutRecord(type, id, r);
  });
}

void StoreEntry(Db& db, int type, std::int32_t id, PoolEntry& e) {
  if (e.deleted || e.body == e.original) return;
  SealBody(e.body, id);
  InWriteScope(db, [&] { WriteRecord(db, type, id, e.original, e.body); });
  e.original = e.body;
}

}  // namespace

std::uint64_t PoolKey(int type, std::int32_t id) {
  return (static_cast<std::uint64_t>(type) << 32) | static_cast<std::uint32_t>(id);
}

// Stores a changed body and moves only the keys that changed.
void WriteRecord(Db& db, int type, std::int32_t id, const Bytes& before, const Bytes& after) {
  StoredRecord r = Stored(db, type, id);
  r.body = after;
  r.kind = GetU16(&after[12]);
  db.store->PutRecord(type, id, r);
  for (int ix = 2; ix < db.keys.IndexCount(type); ++ix) {
    if (!db.keys.Knows(type, ix)) continue;
    const IndexDef& def = db.keys.Find(type, ix);
    Bytes oldKey = db.keys.StoredKey(def, before, id), newKey = db.keys.StoredKey(def, after, id);
    if (oldKey == newKey) continue;
    db.store->DeleteKey(type, ix, oldKey);
    db.store->InsertKey(type, ix, newKey, id);
  }
}

void FlushPool(Db& db) {
  for (auto& [key, entry] : db.pool) {
    StoreEntry(db, static_cast<int>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu), *entry);
  }
}

void ReloadPool(Db& db) {
  for (auto& [key, e] : db.pool) {
    StoredRecord r;
    e->deleted = !db.store->GetRecord(static_cast<int>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu), &r);
    if (e->deleted) continue;
    e->original = r.body;
    e->body.assign(r.body.begin(), r.body.end());
  }
}

std::uint8_t* UseLoaded(Db& db, int type, std::int32_t id, std::int32_t* length) {
  PoolEntry* e = FindEntry(db, type, id);
  if (e == nullptr) {
    auto entry = std::make_unique<PoolEntry>();
    entry->original = Stored(db, type, id).body;
    entry->body = entry->original;
    e = entry.get();
    db.pool.emplace(PoolKey(type, id), std::move(entry));
  } else if (e->deleted) {
    Fail(kDMErrNotFound);
  }
  ++e->uses;
  if (length) *length = static_cast<std::int32_t>(e->body.size());
  return e->body.data();
}

}  // namespace eng

using namespace eng;

std::uint8_t* DMUseRecord(DMHandle handle, std::int16_t type, std::int32_t id, std::int32_t* length) {
  return DbCall(handle, [&](Db& db) {
    CheckType(db, type);
    CheckId(id);
    return UseLoaded(db, type, id, length);
  });
}

int DMReleaseRecord(DMHandle handle, std::int16_t type, std::int32_t id) {
  return DbCall(handle, [&](Db& db) {
    CheckType(db, type);
    PoolEntry* e = FindEntry(db, type, id);
    if (e == nullptr) Fail(kDMErrNotInUse);
    if (e->uses == 1) {
      StoreEntry(db, type, id, *e);
      db.pool.erase(PoolKey(type, id));
    } else {
      --e->uses;
    }
    return 1;
  });
}

int DMReadRecord(DMHandle handle, std::int16_t type, std::int32_t id, std::uint8_t* buffer, std::int32_t capacity,
                 std::int32_t* length) {
  return DbCall(handle, [&](Db& db) {
    CheckType(db, type);
    CheckId(id);
    StoredRecord r = Stored(db, type, id);
    if (buffer) std::memcpy(buffer, r.body.data(), std::min<std::size_t>(r.body.size(), std::max(capacity, 0)));
    if (length) *length = static_cast<std::int32_t>(r.body.size());
    return 1;
  });
}

int DMNewRecord(DMHandle handle, std::int16_t type, std::uint16_t kind, std::int32_t* id) {
  return DbCall(handle, [&](Db& db) { return NewRecord(db, type, kind, id, 0); });
}

int DMNewNumberedRecord(DMHandle handle, std::int16_t type, std::uint16_t kind, std::int32_t* id) {
  return DbCall(handle, [&](Db& db) { return NewRecord(db, type, kind, id, id ? *id : -1); });
}

int DMDeleteRecord(DMHandle handle, std::int16_t type, std::int32_t id) {
  return DbCall(handle, [&](Db& db) {
    CheckType(db, type);
    CheckId(id);
    InWriteScope(db, [&] {
      StoredRecord r = Stored(db, type, id);
      DeleteKeys(db, type, id, r.body);
      db.store->DeleteRecord(type, id);
      Counters c = db.store->GetCounters(type);
      --c.count;
      db.store->SetCounters(type, c);
    });
    if (PoolEntry* e = FindEntry(db, type, id)) e->deleted = true;
    return 1;
  });
}

std::uint8_t* DMSetRecHandle(DMHandle handle, std::int16_t type, std::int32_t id, const std::uint8_t* body,
                             std::int32_t length) {
  return DbCall(handle, [&](Db& db) {
    CheckType(db, type);
    PoolEntry* e = FindEntry(db, type, id);
    if (e == nullptr || e->deleted) Fail(kDMErrNotInUse);
    if (body == nullptr || length < static_cast<std::int32_t>(kHeaderSize)) Fail(kDMErrBadArgument);
    Bytes copy(body, body + length);  // body may be the entry's own buffer
    e->body = std::move(copy);
    SealBody(e->body, id);
    StoreEntry(db, type, id, *e);
    return e->body.data();
  });
}

int DMSetFldChanged(DMHandle handle, std::int32_t fieldId, std::int32_t id) {
  return DbCall(handle, [&](Db& db) {
    int type = fieldId / 525;
    CheckType(db, type);
    CheckId(id);
    if (PoolEntry* e = FindEntry(db, type, id)) StoreEntry(db, type, id, *e);
    return 1;
  });
}

int DMSetRecordFlag(DMHandle handle, std::int16_t type, std::int32_t id, std::int16_t flag) {
  return DbCall(handle, [&](Db& db) {
    ChangeFlag(db, type, id, flag, true);
    return 1;
  });
}

int DMClearRecordFlag(DMHandle handle, std::int16_t type, std::int32_t id, std::int16_t flag) {
  return DbCall(handle, [&](Db& db) {
    ChangeFlag(db, type, id, flag, false);
    return 1;
  });
}

int DMGetRecordFlag(DMHandle handle, std::int16_t type, std::int32_t id, std::int16_t flag) {
  return DbCall(handle, [&](Db& db) {
    CheckType(db, type);
    CheckId(id);
    if (flag < 0 || flag > 31) Fail(kDMErrBadArgument);
    return static_cast<int>((Stored(db, type, id).flags >> flag) & 1);
  });
}

std::int32_t DMGetRecordCount(DMHandle handle, std::int16_t type) {
  return DbCall(handle, [&](Db& db) {
    CheckType(db, type);
    return db.store->GetCounters(type).count;
  });
}

std::int32_t DMGetRecordPosition(DMHandle handle, std::int16_t type, std::int32_t id) {
  return DbCall(handle, [&](Db& db) {
    CheckType(db, type);
    CheckId(id);
    Stored(db, type, id);
    return id;
  });
}

int DMGetAlternateSequence(DMHandle handle, std::int16_t /*which*/, std::int16_t /*form*/, std::uint8_t table[512]) {
  return DbCall(handle, [&](Db& db) {
    auto collation = OpenDb(db).store->Meta("collation");
    if (!collation || collation->size() != 512 || table == nullptr) Fail(kDMErrNotFound);
    std::memcpy(table, collation->data(), 512);
    return 1;
  });
}

std::int32_t DMGetNextSetID(DMHandle handle, std::int16_t type) {
  return DbCall(handle, [&](Db& db) {
    CheckType(db, type);
    std::int32_t set = 0;
    InWriteScope(db, [&] {
      Counters c = db.store->GetCounters(type);
      set = c.nextSet++;
      db.store->SetCounters(type, c);
    });
    return set;
  });
}
