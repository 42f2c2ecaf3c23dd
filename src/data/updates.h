// Updates, locks, transactions and access modes.
//
// Design notes
//  States: idle -> locked (LockDataFile, nesting counted) -> in transaction
//  (BeginTransaction, nested levels are the engine's savepoints) -> locked ->
//  idle. BeginUpdate moves idle/locked to one level deeper; EndUpdate moves
//  one level back, committing, or aborting when the abort mark is set.
//  Invariants:
//   1. Every successful BeginUpdate is ended by exactly one EndUpdate.
//   2. The update nesting counter equals the engine's lock nesting.
//   3. The abort mark is cleared by every commit-or-abort.
//   4. Actions registered with AfterUpdateCommits run only once the
//      outermost transaction has committed; an abort drops the actions
//      registered inside the aborted level, so caches of stored values are
//      never left holding a value the file does not hold.
//  The lock never blocks in the engine: the program retries every 5 ticks
//  for up to 480 ticks, then asks the user (alert 142).
#pragma once

#include <cstdint>
#include <functional>

#include "data/file_spec.h"

constexpr std::uint32_t kLockRetryTicks = 5;
constexpr std::uint32_t kLockBudgetTicks = 480;
constexpr std::int16_t kLockWaitAlert = 142;
constexpr std::int16_t kUsersOnAlert = 210;

std::int32_t BeginUpdate();
void EndUpdate();
// EndUpdate for a long update: the commit runs on a worker thread while wait
// is called on this one about every tenth of a second (to keep a progress
// window moving); wait must not use the company file, and only waits for
// the commit when it does.
void EndUpdateWhile(void (*wait)());
std::int32_t LockFileWithRetry();
void EndLockOnly();
void FinishUpdate(bool endTransaction);
std::int32_t LockFileForUpdate(bool ask, bool transaction);
std::int32_t LockDataFile();
void UnlockDataFile();

std::int32_t BeginTransaction(bool ask);
std::int32_t BeginTransactionChecked();
std::int32_t CommitTransaction();
std::int32_t AbortTransaction();
std::int32_t CommitOrAbortTransaction();
std::int32_t IsInTransaction();
// A run of many small updates (an import) makes them durable at its steps
// and its end instead of at each commit; each update stays whole, and none
// that committed is lost when the program is killed. SyncDeferredUpdates
// makes what the run committed durable; EndDeferredSyncs does too and syncs
// each commit again. Outside an update only.
void BeginDeferredSyncs();
void SyncDeferredUpdates();
void EndDeferredSyncs();
// A long run of reads (an export) reads one snapshot of the file, taken at
// BeginHeldReads, without looking for other users' changes at each record;
// an update in the run still sees the file as it is. EndHeldReads lets the
// next read and look see what others committed meanwhile.
void BeginHeldReads();
void EndHeldReads();
// A number that moves whenever what the next reads see may differ from what
// they saw when it was last given: this program's writes and aborted
// updates, and other programs' commits once the read snapshot shows them
// (inside held reads, the held snapshot's). Never the same for two files;
// 0 when no file is open or the engine cannot tell.
std::uint64_t FileChangeCount();
// Marks the open update as failed: EndUpdate aborts it.
void MarkUpdateForAbort();

// Runs the action after the outermost transaction commits; dropped when the
// level it was registered in aborts. Outside a transaction it runs at once.
using CommitAction = void (*)(void* data);
void AfterUpdateCommits(CommitAction action, void* data);

std::int32_t IsFileLocked();
std::int32_t HasExclusiveAccess();
std::int32_t CountUsers();
std::int32_t RequireSingleUser();
std::int32_t BeginExclusiveAccess();
void EndExclusiveAccess();
std::int32_t BeginSingleUserMode();
void EndSingleUserMode();
// Opens the company file's data file again in the given access, with its
// record files and the session registration.
std::int32_t OpenCompanyFileMode(bool exclusive, std::int16_t flag);

// Takes the backup's snapshot of the company file. progress, when given,
// hears the percent copied as the copy goes and stops it by answering false
// (no snapshot then, and nothing said).
using BackupCopyProgress = bool (*)(std::int32_t percent);
std::int32_t BeginBackup(FileSpec* fileSpec, std::int16_t flag, BackupCopyProgress progress = nullptr);
void EndBackup();

// Compacts the company at path, closed and held by no program: a company
// file into copyPath (an empty file made with the mode wanted), a server
// company where it lies (*inPlace). 0 when done, else the engine's error,
// with *storageFull when the disk ran out. A file's copy is handed to
// placeCopy while the file is still held alone, to be put in its place.
std::int16_t CompactClosedCompanyFile(const std::string& path, const std::string& copyPath, bool* inPlace,
                                      bool* storageFull, const std::function<void()>& placeCopy);

// Clears the lock and transaction bookkeeping (a file opened or closed).
void ResetUpdateState();
