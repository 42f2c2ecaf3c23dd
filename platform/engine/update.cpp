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
//   3. When a level begins, every used record, every record created and
//      not yet stored, and the held counters and flags are stored, so the level's
//      savepoint holds the bytes the program saw and whatever is still
//      waiting in memory belongs to the innermost level.
//   4. Commit stores every changed used record first, and the records
//      released inside the update leave the pool; abort rolls the
//      storage back to the level's start and reloads every used record, so
//      what the program holds is what the file holds. Events wait in the
//      update, each level's after the outer level's: the outermost commit
//      writes them in its transaction, an abort drops the level's.
//   5. Taking the lock refreshes every used record from the file, so an
//      update starts from what other programs committed.
//   6. When the storage ends the transaction on its own (a failed commit,
//      a disk that filled up), the update is failed: writes and commits are
//      refused until the program aborts every level, and nothing of the
//      update reaches the file.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "engine/engineInt.h"

namespace eng {

namespace {
// A program prunes once the event rows it wrote since it last did count
// this many (see EventPages), so the table, and the run of its own events
// it passes, stay short.
constexpr std::uint64_t kPruneAfterEvents = 64;

// Events every registered, live program has read are dropped.
Err PruneReadEvents(Db& db) {
  std::int64_t upTo = 0;
  std::vector<SessionRow> sessions;
  if (!db.store->LastEventSeq(&upTo) || !db.store->Sessions(&sessions)) return StoreFailure(db);
  for (const SessionRow& s : sessions) {
    bool live = false;
    if (Err e = db.locks->SlotLive(s.slot, &live)) return e;
    if (live) upTo = std::min(upTo, db.locks->ReadLastSeq(s.slot));
  }
  return db.store->PruneEvents(upTo) ? 0 : StoreFailure(db);
}

// Opens the next level: the write transaction, or a savepoint in it.
Err BeginLevel(Db& db) {
  if (db.txnLevel == 0) {
    if (!db.store->Begin()) return StoreFailure(db);
    return FlushPool(db);
  }
  if (db.updateFailure) return db.updateFailure;
  if (Err e = FlushPool(db)) return e;
  if (Err e = FlushFresh(db)) return e;
  if (Err e = StoreCounters(db)) return e;
  if (Err e = StoreFlags(db)) return e;
  if (!db.store->Savepoint()) return StoreFailure(db);
  BeginEventLevel(db);
  return 0;
}

Err CommitLevel(Db& db) {
  if (db.updateFailure) return db.updateFailure;
  if (Err e = FlushPool(db)) return e;
  if (db.txnLevel > 1) {
    if (!db.store->ReleaseSavepoint()) return StoreFailure(db);
    ReleaseEventLevel(db);
    return 0;
  }
  if (Err e = StoreFlags(db)) return e;  // may store a record still waiting
  if (Err e = FlushFresh(db)) return e;
  if (Err e = StoreCounters(db)) return e;
  if (Err e = WriteUpdateEvents(db)) return e;
  bool prune = db.eventsUnpruned >= kPruneAfterEvents;
  if (prune) {
    if (Err e = PruneReadEvents(db)) return e;
    db.eventsUnpruned = 0;
  }
  ForgetUpdateEvents(db);  // written: a failed commit takes them with it
  if (!db.store->Commit()) return StoreFailure(db);
  db.indexAdded = false;
  db.counters.clear();
  db.flags.clear();
  DropReleased(db);
  // Once committed, this program's own events count as read by it, for the
  // next prune; a failure here only leaves them for a later one.
  if (prune && db.im != nullptr && db.im->registered) PassOwnEvents(*db.im);
  return 0;
}

Err AbortLevel(Db& db) {
  DropNewRecords(db);  // each was made inside the level (a savepoint stores them first), and the
                       // held counters are read again from the rolled-back file
  db.marked.clear();  // the used records are reloaded from the file
  db.flags.clear();   // stored when the level began; read again from the rolled-back file
  DropEventLevel(db);  // the level's events go; a later repeat of one is sent
  if (db.updateFailure && db.txnLevel > 1) return 0;  // the outermost abort ends the failed transaction
  db.updateFailure = 0;
  if (db.txnLevel > 1) return db.store->RollbackToSavepoint() ? 0 : StoreFailure(db);
  db.store->Rollback();  // also of a transaction the storage failed: the server keeps it until told
  return 0;
}

}  // namespace

Err UpdateFailed(Db& db, Err e) {
  if (e != 0 && db.txnLevel > 0 && !db.store->WriteOpen()) db.updateFailure = e;
  return e;
}

}  // namespace eng

using namespace eng;

int DMLockFile(DMHandle handle) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (db.lockDepth == 0) {
      bool got = false;
      if (Err e = db.locks->TryDataLock(&got)) return e;
      if (!got) return kDMErrLocked;
      db.store->EndRead();
      if (Err e = RefreshPool(db)) {
        db.locks->DataUnlock();
        return e;
      }
    }
    ++db.lockDepth;
    return 0;
  });
}

int DMUnlockFile(DMHandle handle) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (db.lockDepth == 0) return kDMErrNotLocked;
    if (db.lockDepth == 1 && db.txnLevel > 0) return kDMErrBadArgument;
    return --db.lockDepth == 0 ? db.locks->DataUnlock() : 0;
  });
}

int DMIsFileLocked(DMHandle handle) {
  return DbValue<int>(handle, [&](Db& db, int* locked) -> Err {
    bool held = false;
    if (Err e = OpenDb(db)) return e;
    if (Err e = db.locks->DataLockedByOther(&held)) return e;
    *locked = held ? 1 : 0;
    return 0;
  });
}

int DMBeginTransaction(DMHandle handle) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (db.lockDepth == 0) return kDMErrNotLocked;
    if (Err e = UpdateFailed(db, BeginLevel(db))) return e;
    ++db.txnLevel;
    return 0;
  });
}

int DMCommitTransaction(DMHandle handle) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (db.txnLevel == 0) return kDMErrNotInTransaction;
    if (Err e = UpdateFailed(db, CommitLevel(db))) return e;
    --db.txnLevel;
    return 0;
  });
}

int DMCommitTransactionWhile(DMHandle handle, void (*wait)(), std::int32_t waitMilliseconds) {
  Db* found = FindDb(handle);
  if (found == nullptr || found->txnLevel != 1 || wait == nullptr) return DMCommitTransaction(handle);
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    db.commitAside = std::async(std::launch::async, [&db] {
      MarkCommitWorker();
      return UpdateFailed(db, CommitLevel(db));
    });
    const std::chrono::milliseconds interval(waitMilliseconds);
    while (db.commitAside.wait_for(interval) != std::future_status::ready) wait();
    if (Err e = db.commitAside.get()) return e;
    --db.txnLevel;
    return 0;
  });
}

int DMAbortTransaction(DMHandle handle) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (db.txnLevel == 0) return kDMErrNotInTransaction;
    DropReleased(db);  // what a level kept is stored (begun before it) or goes with it
    if (Err e = AbortLevel(db)) return e;
    --db.txnLevel;
    ++db.writeStamp;
    if (db.indexAdded) {
      // The definitions go back to those the rolled-back file holds.
      if (Err e = LoadDefinitions(db)) return e;
      db.indexAdded = db.txnLevel > 0;
    }
    return ReloadPool(db);
  });
}

int DMSetSyncEachCommit(DMHandle handle, std::int16_t each) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (db.txnLevel > 0) return kDMErrBadArgument;
    return db.store->SetSyncEachCommit(each != 0) ? 0 : StoreFailure(db);
  });
}

int DMSyncFile(DMHandle handle) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    return db.store->DurableNow() ? 0 : StoreFailure(db);
  });
}

// The first hold takes a fresh snapshot, so that the run reads what was
// committed when it began; the last one's end lets the next read take the
// file as it is then. Inside an update the reads are the update's own.
int DMHoldReads(DMHandle handle, std::int16_t hold) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (hold == 0 && db.readHolds == 0) return kDMErrBadArgument;
    db.readHolds += hold != 0 ? 1 : -1;
    const bool edge = hold != 0 ? db.readHolds == 1 : db.readHolds == 0;
    if (edge && db.txnLevel == 0) db.store->EndRead();
    if (db.readHolds == 0) db.heldBodies = HeldBodies{};
    return 0;
  });
}

int DMGetChangeCount(DMHandle handle, std::uint64_t* count) {
  // Shared by every file the program opens, so that a number never repeats.
  static std::atomic<std::uint64_t> lastCount{0};
  *count = 0;
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    std::string snapshot;
    if (!db.store->SnapshotName(&snapshot)) return StoreFailure(db);
    if (db.changeCount == 0 || db.changeCountStamp != db.writeStamp || db.changeCountSnapshot != snapshot) {
      db.changeCount = ++lastCount;
      db.changeCountStamp = db.writeStamp;
      db.changeCountSnapshot = std::move(snapshot);
    }
    *count = db.changeCount;
    return 0;
  });
}

int DMIsInTransaction(DMHandle handle) {
  return DbValue<int>(handle, [&](Db& db, int* open) -> Err {
    if (Err e = OpenDb(db)) return e;
    *open = db.txnLevel > 0 ? 1 : 0;
    return 0;
  });
}
