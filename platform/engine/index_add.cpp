// Adding an index to an existing company file: its definition joins the
// file's own, and the keys of the records already there are stored.
#include <utility>

#include "engine/engineInt.h"

namespace eng {

namespace {

constexpr int kRecordsAtOnce = 4096;

Err ReadMetaValue(Db& db, const char* name, Bytes* value) {
  bool found = false;
  if (!db.store->Meta(name, value, &found)) return StoreFailure(db);
  return found ? 0 : kDMErrNotCompanyFile;
}

// The file's definitions with def after them, and the key table they make.
Err WidenedDefinitions(Db& db, const DMIndexDef& def, Bytes* encoded, KeyTable* keys) {
  Bytes collation;
  if (Err e = ReadMetaValue(db, "indexdefs", encoded)) return e;
  if (Err e = ReadMetaValue(db, "collation", &collation)) return e;
  const Bytes added = DMEncodeIndexDefs({def});
  encoded->insert(encoded->end(), added.begin(), added.end());
  return keys->Load(*encoded, collation);
}

// Stores the index's key of every stored record of the type.
Err StoreKeysOfRecords(Db& db, const KeyTable& keys, int type, int index) {
  const IndexDef* def = keys.Find(type, index);
  std::vector<std::pair<std::int32_t, StoredRecord>> rows;
  Bytes key;
  for (std::int32_t after = 0;; after = rows.back().first) {
    if (!db.store->RecordsAfter(type, after, kRecordsAtOnce, &rows)) return StoreFailure(db);
    if (rows.empty()) return 0;
    for (const auto& [id, r] : rows) {
      keys.StoredKeyInto(*def, r.body, id, &key);
      if (!db.store->InsertKey(type, index, key, id)) return StoreFailure(db);
    }
  }
}

Err AddIndex(Db& db, const DMIndexDef& def) {
  if (Err e = OpenDb(db)) return e;
  if (!db.exclusive) return kDMErrHeldElsewhere;
  if (def.type < 1 || def.type > kDMRecordTypes || def.index < 2 || db.keys.Knows(def.type, def.index)) {
    return kDMErrBadArgument;
  }
  Bytes encoded;
  KeyTable keys;
  if (Err e = WidenedDefinitions(db, def, &encoded, &keys)) return e;
  const Err written = InWriteScope(db, [&]() -> Err {
    // What the update holds in memory reaches the file first, so that the
    // walk meets every record with the bytes it has now.
    if (Err e = FlushFresh(db, def.type)) return e;
    if (!db.store->SetMeta("indexdefs", encoded)) return StoreFailure(db);
    return StoreKeysOfRecords(db, keys, def.type, def.index);
  });
  if (written != 0) return written;
  db.keys = std::move(keys);
  if (db.txnLevel > 0) db.indexAdded = true;
  return 0;
}

}  // namespace

}  // namespace eng

using namespace eng;

int DMAddIndex(DMHandle handle, const DMIndexDef* def) {
  return DbCall(handle, [&](Db& db) -> Err { return def == nullptr ? kDMErrBadArgument : AddIndex(db, *def); });
}
