// Keys and walks: key calls, record calls, current positions and batches.
// Each (record type, index) has one current position, the stored key the
// last call gave; next and previous steps continue from it. Index 0 walks
// as index 1 (id order) but keeps a position of its own.
#include <algorithm>
#include <cstring>

#include "engine/engineInt.h"

namespace eng {

namespace {

// A batch reads this many keys first, a plain walk a few; each reads more
// as it goes on, up to the store's most.
constexpr int kBatchChunk = 64;
constexpr int kFirstAhead = 8;
constexpr int kFirstPrefixChunk = 32;

int StorageIndex(int index) { return index == 0 ? 1 : index; }

// How many keys the next read ahead takes: twice the last when the walk
// went through all of them, up to the store's most for keys (a plain walk's
// with their records apart), else the first count.
int NextChunk(const Db& db, bool more, int last, int first, bool plainRecords) {
  const int most = plainRecords ? db.store->MostRecordsAhead() : db.store->MostKeysAhead();
  return more ? std::min(2 * last, most) : first;
}

// How a walk reads its keys ahead: alone, with their records, or with
// their records for a batch.
enum class Ahead { kKeys, kRecords, kBatchRecords };

// The keys after from, with the records they name where the store reads
// them in the same go (kept as the bodies read ahead for the index). A walk
// of records, a batch or a plain one, has its next chunks asked for as it
// goes on, where the store does so.
Err KeysAhead(Db& db, int type, int index, const Bytes& from, int limit, Ahead ahead, std::vector<KeyRow>* rows) {
  if (ahead == Ahead::kKeys) {
    return db.store->KeysAfter(type, StorageIndex(index), from, limit, rows) ? 0 : StoreFailure(db);
  }
  std::vector<std::pair<std::int32_t, StoredRecord>> records;
  const bool batch = ahead == Ahead::kBatchRecords;
  if (!db.store->KeysWithRecordsAfter(type, StorageIndex(index), from, limit, batch, rows, &records)) {
    return StoreFailure(db);
  }
  KeepBodiesAhead(db, type, index, &records);
  return 0;
}

// Stores what this update holds back that a read of the index's keys must
// see: the new records of the type and the changed ones whose key moved.
Err FlushForKeys(Db& db, int type, int index) {
  return FlushFresh(db, type, db.keys.Find(type, StorageIndex(index)));
}

Err Def(const Db& db, int type, int index, const IndexDef** def) {
  if (Err e = CheckType(db, type)) return e;
  *def = db.keys.Find(type, index);
  return *def ? 0 : kDMErrBadArgument;
}

// The index is defined for an open record file.
Err CheckIndex(const Db& db, int type, int index) {
  const IndexDef* def = nullptr;
  return Def(db, type, index, &def);
}

// ... and a batch walks it.
Err CheckBatch(const Db& db, int type, int index) {
  if (Err e = CheckIndex(db, type, index)) return e;
  return db.batches.count({type, index}) ? 0 : kDMErrBadArgument;
}

// Seeks and, when a key is found, makes it the index's current position;
// kDMErrNotFound when there is none.
Err Step(Db& db, int type, int index, Seek how, const Bytes& key, KeyRow* row) {
  Cursor& cursor = db.cursors[{type, index}];
  if (how == Seek::kGT && key.empty() && !cursor.set) how = Seek::kFirst;
  if (how == Seek::kLT && key.empty() && !cursor.set) how = Seek::kLast;
  bool found = false;
  if (Err e = FlushForKeys(db, type, index)) return e;
  if (!db.store->SeekKey(type, StorageIndex(index), how, key, row, &found)) return StoreFailure(db);
  if (!found) return kDMErrNotFound;
  cursor = {true, row->key, row->id};
  return 0;
}

// The keys read ahead go on from the current position: they still hold
// while this program wrote nothing and the read epoch stays. Past the last
// of them, a read that gave fewer keys than it asked for has shown the end
// of the index: there is nothing to read again.
bool StillAhead(const Db& db, const ReadAhead& a, const Cursor& cursor, bool forward) {
  const bool more = a.next < a.rows.size() || a.rows.size() < static_cast<std::size_t>(a.chunk);
  return cursor.set && a.forward == forward && a.next > 0 && more && a.writeStamp == db.writeStamp &&
         a.readEpoch == db.store->ReadEpoch() && a.rows[a.next - 1].key == cursor.key;
}

Err ReadAheadRows(Db& db, int type, int index, bool forward, bool withRecords, const Cursor& cursor, ReadAhead& a) {
  if (Err e = FlushForKeys(db, type, index)) return e;
  a.chunk = NextChunk(db, a.forward == forward && a.next > 0 && a.next == a.rows.size(), a.chunk, kFirstAhead,
                      withRecords && forward);
  a.forward = forward;
  a.next = 0;
  a.writeStamp = db.writeStamp;
  a.readEpoch = db.store->ReadEpoch();
  Bytes none;
  const Ahead ahead = withRecords ? Ahead::kRecords : Ahead::kKeys;
  if (forward) return KeysAhead(db, type, index, cursor.set ? cursor.key : none, a.chunk, ahead, &a.rows);
  if (db.store->KeysBefore(type, StorageIndex(index), cursor.set ? &cursor.key : nullptr, a.chunk, &a.rows)) return 0;
  return StoreFailure(db);
}

// The next or previous key from the current position, from the keys read
// ahead when they still hold; a walk of records reads them with the keys
// where the store can.
Err StepOn(Db& db, int type, int index, bool forward, bool withRecords, KeyRow* row) {
  Cursor& cursor = db.cursors[{type, index}];
  ReadAhead& a = db.aheads[{type, index}];
  if (!StillAhead(db, a, cursor, forward)) {
    if (Err e = ReadAheadRows(db, type, index, forward, withRecords, cursor, a)) return e;
  }
  if (a.next >= a.rows.size()) return kDMErrNotFound;
  const KeyRow& next = a.rows[a.next++];
  // Copied into buffers that are there already: a step allocates nothing.
  row->key.assign(next.key.begin(), next.key.end());
  row->id = next.id;
  cursor.set = true;
  cursor.key.assign(next.key.begin(), next.key.end());
  cursor.id = next.id;
  return 0;
}

// Positions handed out are remembered with their keys, a few per index: a
// caller that saves a position around a walk of its own gets it back even
// when the record there was deleted meanwhile, and goes on after its key.
constexpr std::size_t kGivenPositions = 16;

void RememberPosition(std::vector<Cursor>& given, const Cursor& cursor) {
  for (auto it = given.begin(); it != given.end(); ++it) {
    if (it->id == cursor.id) {
      given.erase(it);
      break;
    }
  }
  if (given.size() == kGivenPositions) given.erase(given.begin());
  given.push_back(cursor);
}

bool GivenKey(const std::vector<Cursor>& given, std::int32_t position, Bytes* key) {
  for (auto it = given.rbegin(); it != given.rend(); ++it) {
    if (it->id == position) {
      *key = it->key;
      return true;
    }
  }
  return false;
}

// The stored form of a caller's search key.
Bytes SearchKey(Db& db, const IndexDef& def, const std::uint8_t* key, bool native) {
  Bytes search(key, key + def.StoredLength());
  if (native) db.keys.Transform(def, search.data(), def.keyLength);
  return search;
}

// The record's key on the index as the file holds it. Inside an update it
// is built from the body the program holds, which is the key the record
// will have once stored: every read of keys stores the moved ones first.
Err RecordKey(Db& db, int type, const IndexDef& def, std::int32_t id, Bytes* key) {
  auto held = db.txnLevel > 0 ? db.pool.find(PoolKey(type, id)) : db.pool.end();
  if (held != db.pool.end()) {
    if (held->second->deleted) return kDMErrNotFound;
    db.keys.StoredKeyInto(def, held->second->body, id, key);
    return 0;
  }
  StoredRecord r;
  bool found = false;
  if (!db.store->GetRecord(type, id, &r, &found)) return StoreFailure(db);
  if (!found) return kDMErrNotFound;
  db.keys.StoredKeyInto(def, r.body, id, key);
  return 0;
}

Err UseRow(Db& db, int type, const KeyRow& row, std::int32_t* length, std::uint8_t** body,
           StoredRecord* preread = nullptr) {
  Err e = UseLoaded(db, type, row.id, length, body, preread);
  return e == kDMErrNotFound ? kDMErrDamagedRecordFile : e;  // a key without its record
}

// Uses the record of rows[at], a key a walk read ahead: a record not in the
// pool is taken from the bodies read ahead, which are read, for it and the
// keys after it, when they do not hold it or no longer hold.
Err UseRowAhead(Db& db, int type, int index, const std::vector<KeyRow>& rows, std::size_t at, std::int32_t* length,
                std::uint8_t** body) {
  const KeyRow& row = rows[at];
  if (db.pool.find(PoolKey(type, row.id)) != db.pool.end() || HoldsBody(db, type, row.id)) {
    return UseRow(db, type, row, length, body);
  }
  StoredRecord record;
  if (!TakeBodyAhead(db, type, index, row.id, &record)) {
    std::vector<std::int32_t> ids;
    for (std::size_t i = at; i < rows.size() && ids.size() < kBodiesAtOnce; ++i) ids.push_back(rows[i].id);
    if (Err e = ReadBodiesAhead(db, type, index, ids)) return e;
    if (!TakeBodyAhead(db, type, index, row.id, &record)) return UseRow(db, type, row, length, body);
  }
  return UseRow(db, type, row, length, body, &record);
}

enum class Walk { kFirst, kLast, kNext, kPrev };

// The first record of a walk comes in the first chunk the walk reads ahead,
// with the records after it: one read for both where the store reads
// records with their keys.
Err FirstWithRecord(Db& db, int type, int index, KeyRow* row) {
  db.cursors[{type, index}] = {};
  db.aheads[{type, index}].next = 0;
  return StepOn(db, type, index, true, true, row);
}

Err WalkStep(Db& db, int type, int index, Walk walk, bool withRecords, KeyRow* row) {
  switch (walk) {
    case Walk::kFirst:
      return withRecords ? FirstWithRecord(db, type, index, row) : Step(db, type, index, Seek::kFirst, {}, row);
    case Walk::kLast: return Step(db, type, index, Seek::kLast, {}, row);
    case Walk::kNext: return StepOn(db, type, index, true, withRecords, row);
    case Walk::kPrev: return StepOn(db, type, index, false, withRecords, row);
  }
  return kDMErrNotFound;
}

// Hands the found key back to the caller, native when asked.
void GiveKey(Db& db, const IndexDef& def, const KeyRow& row, std::int16_t flags, std::uint8_t* key,
             std::int32_t* position) {
  std::memcpy(key, row.key.data(), row.key.size());
  if (flags & (kDMKeyNativeOut | kDMKeyNativeOut2)) db.keys.Untransform(def, key, def.keyLength);
  if (position) *position = row.id;
}

int KeyWalk(DMHandle handle, int type, int index, std::int16_t flags, std::uint8_t* key, std::int32_t length,
            std::int32_t* position, Walk walk) {
  return DbCall(handle, [&](Db& db) -> Err {
    const IndexDef* def = nullptr;
    KeyRow& row = db.stepRow;
    if (Err e = Def(db, type, index, &def)) return e;
    if (key == nullptr || length < def->StoredLength()) return kDMErrBadArgument;
    if (Err e = WalkStep(db, type, index, walk, false, &row)) return e;
    GiveKey(db, *def, row, flags, key, position);
    return 0;
  });
}

int KeySearch(DMHandle handle, int type, int index, std::int16_t flags, std::uint8_t* key, std::int32_t length,
              std::int32_t* position, Seek how) {
  return DbCall(handle, [&](Db& db) -> Err {
    const IndexDef* def = nullptr;
    KeyRow row;
    if (Err e = Def(db, type, index, &def)) return e;
    if (key == nullptr || length < def->StoredLength()) return kDMErrBadArgument;
    if (Err e = Step(db, type, index, how, SearchKey(db, *def, key, flags & kDMKeyNativeIn), &row)) return e;
    GiveKey(db, *def, row, flags, key, position);
    return 0;
  });
}

std::uint8_t* RecordWalk(DMHandle handle, int type, int index, std::int32_t* length, Walk walk) {
  return DbValue<std::uint8_t*>(handle, [&](Db& db, std::uint8_t** body) -> Err {
    KeyRow row;
    if (Err e = CheckIndex(db, type, index)) return e;
    if (Err e = WalkStep(db, type, index, walk, true, &row)) return e;
    if (walk != Walk::kLast) {
      const ReadAhead& a = db.aheads[{type, index}];
      return UseRowAhead(db, type, index, a.rows, a.next - 1, length, body);
    }
    return UseRow(db, type, row, length, body);
  });
}

std::uint8_t* RecordSearch(DMHandle handle, int type, int index, const std::uint8_t* key, std::int32_t* length,
                           Seek how) {
  return DbValue<std::uint8_t*>(handle, [&](Db& db, std::uint8_t** body) -> Err {
    const IndexDef* def = nullptr;
    KeyRow row;
    if (Err e = Def(db, type, index, &def)) return e;
    if (key == nullptr) return kDMErrBadArgument;
    if (Err e = Step(db, type, index, how, SearchKey(db, *def, key, true), &row)) return e;
    return UseRow(db, type, row, length, body);
  });
}

Err BatchOf(Db& db, int type, int index, Batch** batch) {
  auto it = db.batches.find({type, index});
  if (it == db.batches.end()) return kDMErrBadArgument;
  *batch = &it->second;
  return 0;
}

// The next key of a batch: from the keys read ahead while they still follow
// the current position and nothing was written since, else a new chunk,
// read with its records where the store can; kDMErrNotFound after the last.
Err BatchNext(Db& db, int type, int index, KeyRow* row) {
  Batch* batch = nullptr;
  if (Err e = BatchOf(db, type, index, &batch)) return e;
  Cursor& cursor = db.cursors[{type, index}];
  Bytes from = cursor.set ? cursor.key : Bytes();
  const bool onward =
      batch->next > 0 && batch->next <= batch->ahead.size() && batch->ahead[batch->next - 1].key == from;
  const bool follows = onward && batch->next < batch->ahead.size();
  if (!follows || batch->writeStamp != db.writeStamp || batch->readEpoch != db.store->ReadEpoch()) {
    if (Err e = FlushForKeys(db, type, index)) return e;
    batch->chunk = NextChunk(db, onward && batch->next == batch->ahead.size(), batch->chunk, kBatchChunk, false);
    if (Err e = KeysAhead(db, type, index, from, batch->chunk, Ahead::kBatchRecords, &batch->ahead)) return e;
    batch->writeStamp = db.writeStamp;
    batch->readEpoch = db.store->ReadEpoch();
    batch->next = 0;
  }
  if (batch->next >= batch->ahead.size()) return kDMErrNotFound;
  *row = batch->ahead[batch->next++];
  cursor = {true, row->key, row->id};
  return 0;
}

// The first key at or after the search key; with equal, it must also begin
// with the search key's first prefixLength bytes.
Err BatchSeek(Db& db, int type, int index, const std::uint8_t* key, std::int32_t prefixLength, bool equal,
              KeyRow* row) {
  if (Err e = CheckBatch(db, type, index)) return e;
  if (key == nullptr) return kDMErrBadArgument;
  Bytes search = SearchKey(db, *db.keys.Find(type, index), key, true);
  if (Err e = Step(db, type, index, Seek::kGE, search, row)) return e;
  std::size_t n = std::clamp<std::size_t>(prefixLength, 0, search.size());
  if (equal && !std::equal(search.begin(), search.begin() + n, row->key.begin())) return kDMErrNotFound;
  return 0;
}

std::uint8_t* BatchSearch(DMHandle handle, int type, int index, const std::uint8_t* key, std::int32_t prefixLength,
                          std::int32_t* length, bool equal) {
  return DbValue<std::uint8_t*>(handle, [&](Db& db, std::uint8_t** body) -> Err {
    KeyRow row;
    if (Err e = BatchSeek(db, type, index, key, prefixLength, equal, &row)) return e;
    return UseRow(db, type, row, length, body);
  });
}

}  // namespace

}  // namespace eng

using namespace eng;

int DMTransformKey(DMHandle handle, std::int16_t type, std::int16_t index, std::uint8_t* key, std::int32_t length) {
  return DbCall(handle, [&](Db& db) -> Err {
    const IndexDef* def = nullptr;
    if (Err e = Def(db, type, index, &def)) return e;
    if (key == nullptr || length < 0) return kDMErrBadArgument;
    db.keys.Transform(*def, key, std::min(length, def->keyLength));
    return 0;
  });
}

int DMUntransformKey(DMHandle handle, std::int16_t type, std::int16_t index, std::int16_t /*flags*/,
                     std::uint8_t* key, std::int32_t length) {
  return DbCall(handle, [&](Db& db) -> Err {
    const IndexDef* def = nullptr;
    if (Err e = Def(db, type, index, &def)) return e;
    if (key == nullptr || length < 0) return kDMErrBadArgument;
    db.keys.Untransform(*def, key, std::min(length, def->keyLength));
    return 0;
  });
}

int DMBuildKey(DMHandle handle, std::int16_t type, std::int16_t index, std::int32_t id, std::uint8_t* key) {
  return DbCall(handle, [&](Db& db) -> Err {
    const IndexDef* def = nullptr;
    Bytes stored;
    if (Err e = Def(db, type, index, &def)) return e;
    if (key == nullptr || id <= 0) return kDMErrBadArgument;
    if (Err e = RecordKey(db, type, *def, id, &stored)) return e;
    std::memcpy(key, stored.data(), stored.size());
    return 0;
  });
}

int DMGetIndexDupsAllowed(DMHandle handle, std::int16_t type, std::int16_t index) {
  return DbValue<int>(handle, [&](Db& db, int* dups) -> Err {
    const IndexDef* def = nullptr;
    if (Err e = Def(db, type, index, &def)) return e;
    *dups = def->dups ? 1 : 0;
    return 0;
  });
}

std::int32_t DMGetKeyLength(DMHandle handle, std::int16_t type, std::int16_t index) {
  return DbValue<std::int32_t>(handle, [&](Db& db, std::int32_t* length) -> Err {
    if (Err e = CheckType(db, type)) return e;
    const IndexDef* def = db.keys.Find(type, index);
    *length = def ? def->keyLength : 0;
    return 0;
  });
}

int DMFirstKey(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t f, std::uint8_t* k, std::int32_t n,
               std::int32_t* p) {
  return KeyWalk(h, t, i, f, k, n, p, Walk::kFirst);
}
int DMLastKey(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t f, std::uint8_t* k, std::int32_t n,
              std::int32_t* p) {
  return KeyWalk(h, t, i, f, k, n, p, Walk::kLast);
}
int DMNextKey(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t f, std::uint8_t* k, std::int32_t n,
              std::int32_t* p) {
  return KeyWalk(h, t, i, f, k, n, p, Walk::kNext);
}
int DMPrevKey(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t f, std::uint8_t* k, std::int32_t n,
              std::int32_t* p) {
  return KeyWalk(h, t, i, f, k, n, p, Walk::kPrev);
}
int DMGTEKey(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t f, std::uint8_t* k, std::int32_t n,
             std::int32_t* p) {
  return KeySearch(h, t, i, f, k, n, p, Seek::kGE);
}
int DMGTKey(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t f, std::uint8_t* k, std::int32_t n,
            std::int32_t* p) {
  return KeySearch(h, t, i, f, k, n, p, Seek::kGT);
}
int DMLTEKey(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t f, std::uint8_t* k, std::int32_t n,
             std::int32_t* p) {
  return KeySearch(h, t, i, f, k, n, p, Seek::kLE);
}
int DMLTGetKey(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t f, std::uint8_t* k, std::int32_t n,
               std::int32_t* p) {
  return KeySearch(h, t, i, f, k, n, p, Seek::kLT);
}
int DMGetKey(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t f, std::uint8_t* k, std::int32_t n,
             std::int32_t* p) {
  return KeySearch(h, t, i, f, k, n, p, Seek::kEQ);
}

std::uint8_t* DMFirstRecord(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t, std::int32_t* n) {
  return RecordWalk(h, t, i, n, Walk::kFirst);
}
std::uint8_t* DMLastRecord(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t, std::int32_t* n) {
  return RecordWalk(h, t, i, n, Walk::kLast);
}
std::uint8_t* DMNextRecord(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t, std::int32_t* n) {
  return RecordWalk(h, t, i, n, Walk::kNext);
}
std::uint8_t* DMPrevRecord(DMHandle h, std::int16_t t, std::int16_t i, std::int16_t, std::int32_t* n) {
  return RecordWalk(h, t, i, n, Walk::kPrev);
}
std::uint8_t* DMGTERecord(DMHandle h, std::int16_t t, std::int16_t i, const std::uint8_t* k, std::int16_t,
                          std::int32_t* n) {
  return RecordSearch(h, t, i, k, n, Seek::kGE);
}
std::uint8_t* DMGTRecord(DMHandle h, std::int16_t t, std::int16_t i, const std::uint8_t* k, std::int16_t,
                         std::int32_t* n) {
  return RecordSearch(h, t, i, k, n, Seek::kGT);
}
std::uint8_t* DMLTERecord(DMHandle h, std::int16_t t, std::int16_t i, const std::uint8_t* k, std::int16_t,
                          std::int32_t* n) {
  return RecordSearch(h, t, i, k, n, Seek::kLE);
}
std::uint8_t* DMLTRecord(DMHandle h, std::int16_t t, std::int16_t i, const std::uint8_t* k, std::int16_t,
                         std::int32_t* n) {
  return RecordSearch(h, t, i, k, n, Seek::kLT);
}

int DMGetCurrentPosition(DMHandle handle, std::int16_t type, std::int16_t index, std::int32_t* position) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = CheckIndex(db, type, index)) return e;
    if (position == nullptr) return kDMErrBadArgument;
    const Cursor& cursor = db.cursors[{type, index}];
    *position = cursor.set ? cursor.id : 0;
    if (cursor.set) RememberPosition(db.givenPositions[{type, index}], cursor);
    return 0;
  });
}

int DMSetCurrentPosition(DMHandle handle, std::int16_t type, std::int16_t index, std::int32_t position) {
  return DbCall(handle, [&](Db& db) -> Err {
    const IndexDef* def = nullptr;
    if (Err e = Def(db, type, index, &def)) return e;
    if (position == 0) {
      db.cursors[{type, index}] = {};
      return 0;
    }
    Bytes stored;
    if (position < 0) return kDMErrNotFound;
    Err e = RecordKey(db, type, *def, position, &stored);
    if (e == kDMErrNotFound && GivenKey(db.givenPositions[{type, index}], position, &stored)) e = 0;
    if (e != 0) return e;
    db.cursors[{type, index}] = {true, std::move(stored), position};
    return 0;
  });
}

int DMGetCurrentKey(DMHandle handle, std::int16_t type, std::int16_t index, std::int32_t id, std::uint8_t* key) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = CheckIndex(db, type, index)) return e;
    if (key == nullptr) return kDMErrBadArgument;
    const Cursor& cursor = db.cursors[{type, index}];
    if (!cursor.set || cursor.id != id) return kDMErrNotFound;
    std::memcpy(key, cursor.key.data(), cursor.key.size());
    return 0;
  });
}

int DMKeyIdsWithPrefix(DMHandle handle, std::int16_t type, std::int16_t index, const std::uint8_t* prefix,
                       std::int32_t length, std::vector<std::int32_t>* ids) {
  return DbCall(handle, [&](Db& db) -> Err {
    const IndexDef* def = nullptr;
    if (Err e = Def(db, type, index, &def)) return e;
    if (ids == nullptr || length < 0 || length > def->keyLength || (length > 0 && prefix == nullptr)) {
      return kDMErrBadArgument;
    }
    Bytes stored(static_cast<std::size_t>(def->keyLength), 0);
    if (length > 0) std::memcpy(stored.data(), prefix, static_cast<std::size_t>(length));
    db.keys.Transform(*def, stored.data(), def->keyLength);
    stored.resize(static_cast<std::size_t>(length));
    if (Err e = FlushForKeys(db, type, index)) return e;
    ids->clear();
    Bytes from = stored;  // every key with the prefix sorts after the prefix alone
    std::vector<KeyRow> rows;
    // A few keys first, as most prefixes hold a few; twice as many each time.
    for (int chunk = kFirstPrefixChunk;; chunk = NextChunk(db, true, chunk, kFirstPrefixChunk, false)) {
      rows.clear();
      if (!db.store->KeysAfter(type, StorageIndex(index), from, chunk, &rows)) return StoreFailure(db);
      for (const KeyRow& row : rows) {
        if (row.key.size() < stored.size() || !std::equal(stored.begin(), stored.end(), row.key.begin())) return 0;
        ids->push_back(row.id);
      }
      if (rows.size() < static_cast<std::size_t>(chunk)) return 0;
      from = rows.back().key;
    }
  });
}

int DMStartIndexBatch(DMHandle handle, std::int16_t type, std::int16_t index) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = CheckIndex(db, type, index)) return e;
    db.batches[{type, index}] = {};
    return 0;
  });
}

int DMEndIndexBatch(DMHandle handle, std::int16_t type, std::int16_t index) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = CheckBatch(db, type, index)) return e;
    db.batches.erase({type, index});
    return 0;
  });
}

std::uint8_t* DMFirstRecordBatch(DMHandle handle, std::int16_t type, std::int16_t index, std::int16_t,
                                 std::int32_t* length) {
  return DbValue<std::uint8_t*>(handle, [&](Db& db, std::uint8_t** body) -> Err {
    KeyRow row;
    if (Err e = CheckBatch(db, type, index)) return e;
    db.cursors[{type, index}] = {};
    if (Err e = BatchNext(db, type, index, &row)) return e;
    const Batch& batch = db.batches[{type, index}];
    return UseRowAhead(db, type, index, batch.ahead, batch.next - 1, length, body);
  });
}

std::uint8_t* DMNextRecordBatch(DMHandle handle, std::int16_t type, std::int16_t index, std::int16_t,
                                std::int32_t* length) {
  return DbValue<std::uint8_t*>(handle, [&](Db& db, std::uint8_t** body) -> Err {
    KeyRow row;
    if (Err e = CheckIndex(db, type, index)) return e;
    if (Err e = BatchNext(db, type, index, &row)) return e;
    const Batch& batch = db.batches[{type, index}];
    return UseRowAhead(db, type, index, batch.ahead, batch.next - 1, length, body);
  });
}

std::uint8_t* DMGTERecordBatch(DMHandle h, std::int16_t t, std::int16_t i, const std::uint8_t* k, std::int16_t,
                               std::int32_t prefixLength, std::int32_t* n) {
  return BatchSearch(h, t, i, k, prefixLength, n, false);
}

std::uint8_t* DMEQLRecordBatch(DMHandle h, std::int16_t t, std::int16_t i, const std::uint8_t* k, std::int16_t,
                               std::int32_t prefixLength, std::int32_t* n) {
  return BatchSearch(h, t, i, k, prefixLength, n, true);
}
