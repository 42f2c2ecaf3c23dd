// The data-file lock and the nested transactions of an update.
//
// Design notes.
// States of one program's handle:
//   Free       lockDepth 0, txnLevel 0: reads only; a lone write runs in a
//              storage transaction of its own.
//   Locked     lockDepth n > 0, txnLevel 0: this program holds byte 0 of the
//              lock file; other programs' DMLockFile answers kDMErrLocked.
//   Updating   txnLevel m > 0: level 1 is the storage's write transaction
//              (BEGIN IMMEDIATE), levels 2..m are savepoints.
// Moves: DMLockFile Free->Locked (non-blocking) or Locked->Locked (depth+1);
// DMUnlockFile back; DMBeginTransaction Locked->Updating or deeper;
// DMCommitTransaction / DMAbortTransaction one level back.
// Invariants:
//   1. txnLevel > 0 implies lockDepth > 0: transactions need the file lock,
//      so the storage's write lock is only ever waited for briefly.
//   2. The lock is not given up while a transaction is open.
//   3. When a level begins, every used record is stored (FlushPool), so the
//      level's savepoint holds the bytes the program saw.
//   4. Commit stores every changed used record first; abort rolls the
//      storage back to the level's start and reloads every used record, so
//      what the program holds is what the file holds. Events are rows of
//      the same transaction: they commit and vanish with it.
#include <algorithm>

#include "engine/engineInt.h"

namespace eng {

namespace {
constexpr std::uint64_t kPruneEvery = 64;

// Events every registered, live program has read are dropped.
void PruneReadEvents(Db& db) {
  std::int64_t upTo = db.store->LastEventSeq();
  for (const SessionRow& s : db.store->Sessions()) {
    if (db.locks.SlotLive(s.slot)) upTo = std::min(upTo, db.locks.ReadLastSeq(s.slot));
  }
  db.store->PruneEvents(upTo);
}
}  // namespace

}  // namespace eng

using namespace eng;

int DMLockFile(DMHandle handle) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    if (db.lockDepth == 0 && !db.locks.TryDataLock()) Fail(kDMErrLocked);
    ++db.lockDepth;
    return 1;
  });
}

int DMUnlockFile(DMHandle handle) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    if (db.lockDepth == 0) Fail(kDMErrNotLocked);
    if (db.lockDepth == 1 && db.txnLevel > 0) Fail(kDMErrBadArgument);
    if (--db.lockDepth == 0) db.locks.DataUnlock();
    return 1;
  });
}

int DMIsFileLocked(DMHandle handle) {
  return DbCall(handle, [&](Db& db) { return OpenDb(db).locks.DataLockedByOther() ? 1 : 0; });
}

int DMBeginTransaction(DMHandle handle) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    if (db.lockDepth == 0) Fail(kDMErrNotLocked);
    if (db.txnLevel == 0) {
      db.store->Begin();
      FlushPool(db);
    } else {
      FlushPool(db);
      db.store->Savepoint();
    }
    ++db.txnLevel;
    return 1;
  });
}

int DMCommitTransaction(DMHandle handle) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    if (db.txnLevel == 0) Fail(kDMErrNotInTransaction);
    FlushPool(db);
    if (db.txnLevel > 1) {
      db.store->ReleaseSavepoint();
    } else {
      if (++db.commits % kPruneEvery == 0) PruneReadEvents(db);
      db.store->Commit();
    }
    --db.txnLevel;
    return 1;
  });
}

int DMAbortTransaction(DMHandle handle) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    if (db.txnLevel == 0) Fail(kDMErrNotInTransaction);
    if (db.txnLevel > 1) {
      db.store->RollbackToSavepoint();
    } else {
      db.store->Rollback();
    }
    --db.txnLevel;
    ++db.writeStamp;
    ReloadPool(db);
    return 1;
  });
}

int DMIsInTransaction(DMHandle handle) {
  return DbCall(handle, [&](Db& db) { return OpenDb(db).txnLevel > 0 ? 1 : 0; });
}
