// Copying one company's storage into another, empty store: a backup of a
// server company into an SQLite file, and a company put on a server or
// taken off it. The destination writes everything in one transaction; the
// source reads one snapshot (its held read, or the caller's update).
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

}  // namespace eng
