// Keys and walks: key calls, record calls, current positions and batches.
// Each (record type, index) has one current position, the stored key the
// last call gave; next and previous steps continue from it. Index 0 walks
// as index 1 (id order) but keeps a position of its own.
#include <algorithm>
#include <cstring>

#include "engine/engineInt.h"

namespace eng {

namespace {

constexpr int kBatchChunk = 64;

int StorageIndex(int index) { return index == 0 ? 1 : index; }

const IndexDef& Def(Db& db, int type, int index) {
  CheckType(db, type);
  return db.keys.Find(type, index);
}

// Seeks and, when a key is found, makes it the index's current position.
bool Step(Db& db, int type, int index, Seek how, const Bytes& key, KeyRow* row) {
  Cursor& cursor = db.cursors[{type, index}];
  if (how == Seek::kGT && key.empty() && !cursor.set) how = Seek::kFirst;
  if (how == Seek::kLT && key.empty() && !cursor.set) how = Seek::kLast;
  if (!db.store->SeekKey(type, StorageIndex(index), how, key, row)) return false;
  cursor = {true, row->key, row->id};
  return true;
}

bool StepOn(Db& db, int type, int index, bool forward, KeyRow* row) {
  const Cursor& cursor = db.cursors[{type, index}];
  Bytes from = cursor.set ? cursor.key : Bytes();
  return Step(db, type, index, forward ? Seek::kGT : Seek::kLT, from, row);
}

// The stored form of a caller's search key.
Bytes SearchKey(Db& db, const IndexDef& def, const std::uint8_t* key, bool native) {
  Bytes search(key, key + def.StoredLength());
  if (native) db.keys.Transform(def, search.data(), def.keyLength);
  return search;
}

std::uint8_t* UseRow(Db& db, int type, const KeyRow& row, std::int32_t* length) {
  StoredRecord r;
  if (!db.store->GetRecord(type, row.id, &r)) Fail(kDMErrDamagedRecordFile);  // a key without its record
  return UseLoaded(db, type, row.id, length);
}

enum class Walk { kFirst, kLast, kNext, kPrev };

bool WalkStep(Db& db, int type, int index, Walk walk, KeyRow* row) {
  switch (walk) {
    case Walk::kFirst: return Step(db, type, index, Seek::kFirst, {}, row);
    case Walk::kLast: return Step(db, type, index, Seek::kLast, {}, row);
    case Walk::kNext: return StepOn(db, type, index, true, row);
    case Walk::kPrev: return StepOn(db, type, index, false, row);
  }
  return false;
}

int KeyWalk(DMHandle handle, int type, int index, std::int16_t flags, std::uint8_t* key, std::int32_t length,
            std::int32_t* position, Walk walk) {
  return DbCall(handle, [&](Db& db) {
    const IndexDef& def = Def(db, type, index);
    if (key == nullptr || length < def.StoredLength()) Fail(kDMErrBadArgument);
    KeyRow row;
    if (!WalkStep(db, type, index, walk, &row)) Fail(kDMErrNotFound);
    std::memcpy(key, row.key.data(), row.key.size());
    if (flags & (kDMKeyNativeOut | kDMKeyNativeOut2)) db.keys.Untransform(def, key, def.keyLength);
    if (position) *position = row.id;
    return 1;
  });
}

int KeySearch(DMHandle handle, int type, int index, std::int16_t flags, std::uint8_t* key, std::int32_t length,
              std::int32_t* position, Seek how) {
  return DbCall(handle, [&](Db& db) {
    const IndexDef& def = Def(db, type, index);
    if (key == nullptr || length < def.StoredLength()) Fail(kDMErrBadArgument);
    KeyRow row;
    if (!Step(db, type, index, how, SearchKey(db, def, key, flags & kDMKeyNativeIn), &row)) Fail(kDMErrNotFound);
    std::memcpy(key, row.key.data(), row.key.size());
    if (flags & (kDMKeyNativeOut | kDMKeyNativeOut2)) db.keys.Untransform(def, key, def.keyLength);
    if (position) *position = row.id;
    return 1;
  });
}

std::uint8_t* RecordWalk(DMHandle handle, int type, int index, std::int32_t* length, Walk walk) {
  return DbCall(handle, [&](Db& db) {
    Def(db, type, index);
    KeyRow row;
    if (!WalkStep(db, type, index, walk, &row)) Fail(kDMErrNotFound);
    return UseRow(db, type, row, length);
  });
}

std::uint8_t* RecordSearch(DMHandle handle, int type, int index, const std::uint8_t* key, std::int32_t* length,
                           Seek how) {
  return DbCall(handle, [&](Db& db) {
    const IndexDef& def = Def(db, type, index);
    if (key == nullptr) Fail(kDMErrBadArgument);
    KeyRow row;
    if (!Step(db, type, index, how, SearchKey(db, def, key, true), &row)) Fail(kDMErrNotFound);
    return UseRow(db, type, row, length);
  });
}

Batch& BatchOf(Db& db, int type, int index) {
  auto it = db.batches.find({type, index});
  if (it == db.batches.end()) Fail(kDMErrBadArgument);
  return it->second;
}

// The next key of a batch: from the keys read ahead while they still follow
// the current position and nothing was written since, else a new chunk.
bool BatchNext(Db& db, int type, int index, KeyRow* row) {
  Batch& batch = BatchOf(db, type, index);
  Cursor& cursor = db.cursors[{type, index}];
  Bytes from = cursor.set ? cursor.key : Bytes();
  bool follows = batch.next > 0 && batch.next < batch.ahead.size() && batch.ahead[batch.next - 1].key == from;
  if (!follows || batch.writeStamp != db.writeStamp) {
    batch.ahead = db.store->KeysAfter(type, StorageIndex(index), from, kBatchChunk);
    batch.writeStamp = db.writeStamp;
    batch.next = 0;
  }
  if (batch.next >= batch.ahead.size()) return false;
  *row = batch.ahead[batch.next++];
  cursor = {true, row->key, row->id};
  return true;
}

std::uint8_t* BatchSearch(DMHandle handle, int type, int index, const std::uint8_t* key, std::int32_t prefixLength,
                          std::int32_t* length, bool equal) {
  return DbCall(handle, [&](Db& db) {
    const IndexDef& def = Def(db, type, index);
    BatchOf(db, type, index);
    if (key == nullptr) Fail(kDMErrBadArgument);
    Bytes search = SearchKey(db, def, key, true);
    KeyRow row;
    if (!Step(db, type, index, Seek::kGE, search, &row)) Fail(kDMErrNotFound);
    std::size_t n = std::clamp<std::size_t>(prefixLength, 0, search.size());
    if (equal && !std::equal(search.begin(), search.begin() + n, row.key.begin())) Fail(kDMErrNotFound);
    return UseRow(db, type, row, length);
  });
}

}  // namespace

}  // namespace eng

using namespace eng;

int DMTransformKey(DMHandle handle, std::int16_t type, std::int16_t index, std::uint8_t* key, std::int32_t length) {
  return DbCall(handle, [&](Db& db) {
    const IndexDef& def = Def(db, type, index);
    if (key == nullptr || length < 0) Fail(kDMErrBadArgument);
    db.keys.Transform(def, key, std::min(length, def.keyLength));
    return 1;
  });
}

int DMUntransformKey(DMHandle handle, std::int16_t type, std::int16_t index, std::int16_t /*flags*/,
                     std::uint8_t* key, std::int32_t length) {
  return DbCall(handle, [&](Db& db) {
    const IndexDef& def = Def(db, type, index);
    if (key == nullptr || length < 0) Fail(kDMErrBadArgument);
    db.keys.Untransform(def, key, std::min(length, def.keyLength));
    return 1;
  });
}

int DMBuildKey(DMHandle handle, std::int16_t type, std::int16_t index, std::int32_t id, std::uint8_t* key) {
  return DbCall(handle, [&](Db& db) {
    const IndexDef& def = Def(db, type, index);
    StoredRecord r;
    if (key == nullptr || id <= 0) Fail(kDMErrBadArgument);
    if (!db.store->GetRecord(type, id, &r)) Fail(kDMErrNotFound);
    Bytes stored = db.keys.StoredKey(def, r.body, id);
    std::memcpy(key, stored.data(), stored.size());
    return 1;
  });
}

int DMGetIndexDupsAllowed(DMHandle handle, std::int16_t type, std::int16_t index) {
  return DbCall(handle, [&](Db& db) { return Def(db, type, index).dups ? 1 : 0; });
}

std::int32_t DMGetKeyLength(DMHandle handle, std::int16_t type, std::int16_t index) {
  return DbCall(handle, [&](Db& db) {
    CheckType(db, type);
    return db.keys.Knows(type, index) ? db.keys.Find(type, index).keyLength : 0;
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
  return DbCall(handle, [&](Db& db) {
    Def(db, type, index);
    if (position == nullptr) Fail(kDMErrBadArgument);
    const Cursor& cursor = db.cursors[{type, index}];
    *position = cursor.set ? cursor.id : 0;
    return 1;
  });
}

int DMSetCurrentPosition(DMHandle handle, std::int16_t type, std::int16_t index, std::int32_t position) {
  return DbCall(handle, [&](Db& db) {
    const IndexDef& def = Def(db, type, index);
    if (position == 0) {
      db.cursors[{type, index}] = {};
      return 1;
    }
    StoredRecord r;
    if (position < 0 || !db.store->GetRecord(type, position, &r)) Fail(kDMErrNotFound);
    db.cursors[{type, index}] = {true, db.keys.StoredKey(def, r.body, position), position};
    return 1;
  });
}

int DMStartIndexBatch(DMHandle handle, std::int16_t type, std::int16_t index) {
  return DbCall(handle, [&](Db& db) {
    Def(db, type, index);
    db.batches[{type, index}] = {};
    return 1;
  });
}

int DMEndIndexBatch(DMHandle handle, std::int16_t type, std::int16_t index) {
  return DbCall(handle, [&](Db& db) {
    Def(db, type, index);
    BatchOf(db, type, index);
    db.batches.erase({type, index});
    return 1;
  });
}

std::uint8_t* DMFirstRecordBatch(DMHandle handle, std::int16_t type, std::int16_t index, std::int16_t,
                                 std::int32_t* length) {
  return DbCall(handle, [&](Db& db) {
    Def(db, type, index);
    BatchOf(db, type, index);
    db.cursors[{type, index}] = {};
    KeyRow row;
    if (!BatchNext(db, type, index, &row)) Fail(kDMErrNotFound);
    return UseRow(db, type, row, length);
  });
}

std::uint8_t* DMNextRecordBatch(DMHandle handle, std::int16_t type, std::int16_t index, std::int16_t,
                                std::int32_t* length) {
  return DbCall(handle, [&](Db& db) {
    Def(db, type, index);
    KeyRow row;
    if (!BatchNext(db, type, index, &row)) Fail(kDMErrNotFound);
    return UseRow(db, type, row, length);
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
