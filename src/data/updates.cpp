#include "data/updates.h"

#include <vector>

#include "core/alerts.h"
#include "core/delay.h"
#include "core/failure.h"
#include "core/fatal.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/engine_errors.h"
#include "data/notifications.h"

bool UpdateAbortMark = false;

namespace {

constexpr std::int16_t kItemFileInUse = 12;
constexpr std::int16_t kItemOneOtherUser = 13;
constexpr std::int16_t kItemOtherUsers = 14;
constexpr std::int16_t kItemReopenFailed = 21;
constexpr std::int16_t kItemExclusiveRefused = 50;
constexpr std::int16_t kStorageFullDetail = 35;  // the engine's detail of a full disk
// How often a commit running aside calls its wait, in milliseconds.
constexpr std::int32_t kCommitWaitStep = 100;

std::int32_t updateNesting = 0;
std::int32_t transactionDepth = 0;

struct PendingAction {
  CommitAction action;
  void* data;
  std::int32_t level;
};
std::vector<PendingAction> pendingActions;

bool AskRetry() {
  ParamText(GetIndString(kDataMessagesList, kItemFileInUse), "", "", "");
  return ShowAlert(kLockWaitAlert, 1) == 1;
}

// Tries the lock every 5 ticks until it is granted or 480 ticks have passed.
std::int32_t LockWithinBudget() {
  std::uint32_t start = Delay(0);
  for (;;) {
    if (std::int32_t locked = LockDataFile()) return locked;
    if (Delay(0) - start >= kLockBudgetTicks) return 0;
    Delay(kLockRetryTicks);
  }
}

void RunCommittedActions() {
  std::vector<PendingAction> actions;
  actions.swap(pendingActions);
  for (const PendingAction& pending : actions) pending.action(pending.data);
}

void DropActionsFrom(std::int32_t level) {
  std::erase_if(pendingActions, [level](const PendingAction& p) { return p.level >= level; });
}

void LowerActionsTo(std::int32_t level) {
  for (PendingAction& pending : pendingActions) {
    if (pending.level > level) pending.level = level;
  }
}

CString UsersOnText(std::int32_t users) {
  if (users - 1 == 1) return GetIndString(kDataMessagesList, kItemOneOtherUser);
  CString text;
  text.Format("%d", users - 1);
  return text + GetIndString(kDataMessagesList, kItemOtherUsers);
}

void ShowUsersOn(std::int32_t users) {
  ParamText(UsersOnText(users), "", "", "");
  ShowAlert(kUsersOnAlert, 0);
}

// Ends the innermost level; an outermost commit with a wait runs aside
// (DMCommitTransactionWhile), the wait called meanwhile.
std::int32_t EndTransaction(bool abort, void (*wait)() = nullptr) {
  DMHandle db = CompanyFile.db;
  std::int32_t level = transactionDepth;
  if (transactionDepth > 0) --transactionDepth;
  const int ended = abort            ? DMAbortTransaction(db)
                    : wait != nullptr ? DMCommitTransactionWhile(db, wait, kCommitWaitStep)
                                      : DMCommitTransaction(db);
  if (ended) {
    if (abort) {
      DropActionsFrom(level);
    } else if (level <= 1) {
      RunCommittedActions();
    } else {
      LowerActionsTo(level - 1);
    }
    return 1;
  }
  DropActionsFrom(level);
  std::int16_t operation = abort ? kOpAbortTransaction : kOpCommitTransaction;
  if (DMGetError(db) != kErrEventsNotSent) EngineFailure(abort ? 1238 : 1234, operation);
  IMStatus raw = {};
  IMGetError(CompanyFile.im, &raw);
  if (raw.code == kStatusNothingToDo) return 0;
  NotificationStatus status = {raw.code, {raw.value1, raw.value2, raw.value3}};
  if (raw.code != kStatusOtherUserFailed) NotificationFailure(abort ? 1292 : 1250, operation);
  ParamText(NotificationErrorText(operation, status), "", "", "");
  ShowAlert(kOtherUserFailedAlert, 0);
  return 0;
}

std::int32_t TestingCall(int result, std::int32_t internalError, std::int16_t operation) {
  if (result != 0 || DMGetError(CompanyFile.db) == 0) return result;
  EngineFailure(internalError, operation);
}

}  // namespace

std::int32_t GetUpdateNesting() { return updateNesting; }

void ResetUpdateState() {
  updateNesting = 0;
  transactionDepth = 0;
  pendingActions.clear();
  UpdateAbortMark = false;
}

void MarkUpdateForAbort() { UpdateAbortMark = true; }

void AfterUpdateCommits(CommitAction action, void* data) {
  if (transactionDepth == 0) {
    action(data);
    return;
  }
  pendingActions.push_back({action, data, transactionDepth});
}

std::int32_t BeginUpdate() { return LockFileForUpdate(true, true); }
void EndUpdate() { FinishUpdate(true); }

void EndUpdateWhile(void (*wait)()) {
  if (UpdateAbortMark) {
    AbortTransaction();
  } else {
    EndTransaction(false, wait);
  }
  UpdateAbortMark = false;
  UnlockDataFile();
}
std::int32_t LockFileWithRetry() { return LockFileForUpdate(true, false); }
void EndLockOnly() { FinishUpdate(false); }

void FinishUpdate(bool endTransaction) {
  if (endTransaction) CommitOrAbortTransaction();
  UnlockDataFile();
}

std::int32_t LockFileForUpdate(bool ask, bool transaction) {
  for (;;) {
    std::int32_t locked = LockWithinBudget();
    if (locked) {
      if (!transaction || BeginTransaction(ask)) return locked;
      UnlockDataFile();
      break;
    }
    if (!ask || !AskRetry()) break;
  }
  ProgramFailureFlag = 1;
  return 0;
}

std::int32_t LockDataFile() {
  if (DMLockFile(CompanyFile.db)) {
    ++updateNesting;
    return 1;
  }
  if (DMGetError(CompanyFile.db) == kErrLocked) return 0;
  EngineFailure(1220, kOpLockFile);
}

void UnlockDataFile() {
  if (!DMUnlockFile(CompanyFile.db)) EngineFailure(1221, kOpUnlockFile);
  --updateNesting;
}

std::int32_t BeginTransaction(bool ask) {
  for (;;) {
    if (!IsCompanyFileOpen()) return 0;
    if (DMBeginTransaction(CompanyFile.db)) {
      // A mark left while no update was open belongs to none: the
      // outermost update starts unmarked.
      if (++transactionDepth == 1) UpdateAbortMark = false;
      return 1;
    }
    std::int16_t code = DMGetError(CompanyFile.db);
    if (code == kErrDataFileDamaged) {
      ExitDataEngine();
      ParamText("48", "", "", "");
      ShowAlert(kDamagedFileAlert, 0);
      ExitProgram();
    }
    if (code != kErrBusy) EngineFailure(1233, kOpBeginTransaction);
    if (!ask || !AskRetry()) return 0;
  }
}

std::int32_t BeginTransactionChecked() { return BeginTransaction(true); }
std::int32_t CommitTransaction() { return EndTransaction(false); }
std::int32_t AbortTransaction() { return EndTransaction(true); }

std::int32_t CommitOrAbortTransaction() {
  std::int32_t result = UpdateAbortMark ? AbortTransaction() : CommitTransaction();
  UpdateAbortMark = false;
  return result;
}

void BeginDeferredSyncs() {
  if (IsCompanyFileOpen() && !DMSetSyncEachCommit(CompanyFile.db, 0)) EngineFailure(1234, kOpCommitTransaction);
}

void SyncDeferredUpdates() {
  if (IsCompanyFileOpen() && !DMSyncFile(CompanyFile.db)) EngineFailure(1234, kOpCommitTransaction);
}

void EndDeferredSyncs() {
  if (!IsCompanyFileOpen()) return;
  SyncDeferredUpdates();
  if (!DMSetSyncEachCommit(CompanyFile.db, 1)) EngineFailure(1234, kOpCommitTransaction);
}

// A hold the engine refuses only leaves each read to take its own snapshot.
void BeginHeldReads() {
  if (IsCompanyFileOpen()) DMHoldReads(CompanyFile.db, 1);
}

void EndHeldReads() {
  if (IsCompanyFileOpen()) DMHoldReads(CompanyFile.db, 0);
}

std::uint64_t FileChangeCount() {
  std::uint64_t count = 0;
  if (!IsCompanyFileOpen() || !DMGetChangeCount(CompanyFile.db, &count)) return 0;
  return count;
}

std::int32_t IsInTransaction() {
  if (!IsCompanyFileOpen()) return 0;
  return TestingCall(DMIsInTransaction(CompanyFile.db), 1255, kOpIsInTransaction);
}

std::int32_t HasExclusiveAccess() {
  if (!IsCompanyFileOpen()) return 0;
  return TestingCall(DMHasExclusiveAccess(CompanyFile.db), 1239, kOpHasExclusive);
}

std::int32_t IsFileLocked() {
  if (!IsCompanyFileOpen() || HasExclusiveAccess()) return 0;
  return TestingCall(DMIsFileLocked(CompanyFile.db), 1240, kOpIsFileLocked);
}

std::int32_t CountUsers() {
  if (!IsCompanyFileOpen()) return 0;
  return TestingCall(DMCountUsers(CompanyFile.db), 1230, kOpCountUsers);
}

std::int32_t RequireSingleUser() {
  std::int32_t users = CountUsers();
  if (users < 2) return 1;
  ShowUsersOn(users);
  return 0;
}

std::int32_t BeginExclusiveAccess() {
  if (!IsCompanyFileOpen()) return 0;
  if (HasExclusiveAccess()) {
    ++CompanyFile.exclusiveDepth;
    return 1;
  }
  if (!RequireSingleUser()) return 0;
  CloseCompanyFile();
  if (!OpenCompanyFileMode(true, 1)) {
    OpenCompanyFileMode(false, 1);
    return 0;
  }
  ++CompanyFile.exclusiveDepth;
  return 1;
}

// Back to the normal shared open after the last exclusive hold.
static void ReopenShared(std::int32_t reopenError, std::int32_t registerError) {
  CloseCompanyFile();
  OpenCompanyFile();
  if (!IsCompanyFileOpen()) {
    AlertFromStringList(kDataMessagesList, kItemReopenFailed);
    ReportInternalError(reopenError, "");
  }
  if (RegisterMultiUserSession(1) != 0) ReportInternalError(registerError, "");
}

void EndExclusiveAccess() {
  if (!HasExclusiveAccess()) ReportInternalError(1231, "");
  if (CompanyFile.exclusiveDepth-- != 1) return;
  ReopenShared(1237, 1247);
}

std::int32_t BeginSingleUserMode() {
  if (!IsCompanyFileOpen()) return 0;
  if (CompanyFile.singleUserDepth == 0) {
    if (!RequireSingleUser()) return 0;
    std::int32_t remembered = CompanyFile.exclusiveDepth;
    CloseCompanyFile();
    if (!OpenCompanyFileMode(true, 0)) {
      if (remembered != 0) ReportInternalError(1270, "");
      OpenCompanyFileMode(false, 1);
      return 0;
    }
    CompanyFile.exclusiveDepth = remembered;
  }
  ++CompanyFile.singleUserDepth;
  ++CompanyFile.exclusiveDepth;
  return 1;
}

void EndSingleUserMode() {
  if (!IsCompanyFileOpen()) ReportInternalError(1271, "");
  if (CompanyFile.singleUserDepth < 1) ReportInternalError(1274, "");
  if (!HasExclusiveAccess() || CompanyFile.exclusiveDepth < 1) ReportInternalError(1272, "");
  if (CompanyFile.singleUserDepth-- != 1) {
    --CompanyFile.exclusiveDepth;
    return;
  }
  std::int32_t remembered = CompanyFile.exclusiveDepth;
  CloseCompanyFile();
  if (remembered == 1) {
    ReopenShared(1275, 1276);
    return;
  }
  if (!OpenCompanyFileMode(true, 1)) ReportInternalError(1275, "");
  CompanyFile.exclusiveDepth = remembered - 1;
}

std::int32_t OpenCompanyFileMode(bool exclusive, std::int16_t flag) {
  const char* path = CompanyFileSpec.GetPathText();
  CString name = CompanyFileSpec.GetFileName();
  if (DMOpenDataFile(CompanyFile.db, path, name, exclusive ? 1 : 0, flag, CompanyFile.openMode)) {
    ResetUpdateState();
    if (!OpenAllRecordFiles()) ReportInternalError(1260, "");
    CompanyFile.open = true;
    if (RegisterMultiUserSession(1) != 0) ReportInternalError(1246, "");
    return 1;
  }
  std::int16_t code = DMGetError(CompanyFile.db);
  if (code == kErrDataFileDamaged) {
    ParamText("48", "", "", "");
    ShowAlert(kDamagedFileAlert, 0);
    ReportInternalError(1277, "");
  }
  if (!exclusive) EngineFailure(1273, kOpOpenDataFile);
  if (code != kDMErrFileNotFound) {
    ParamText(GetIndString(kDataMessagesList, kItemExclusiveRefused), "", "", "");
    ShowAlert(kUsersOnAlert, 0);
  }
  return 0;
}

namespace {

bool TellCopyProgress(void* data, std::int64_t done, std::int64_t total) {
  const BackupCopyProgress progress = *static_cast<BackupCopyProgress*>(data);
  return progress(total > 0 ? static_cast<std::int32_t>(done * 100 / total) : 100);
}

}  // namespace

std::int32_t BeginBackup(FileSpec* fileSpec, std::int16_t flag, BackupCopyProgress progress) {
  std::int32_t began = 0;
  std::int32_t users = CountUsers();
  if (users == 1) {
    CompanyFile.open = false;
    char path[kPathCapacity] = {};
    if (DMBeginBackup(CompanyFile.db, path, flag, progress != nullptr ? TellCopyProgress : nullptr,
                      &progress)) {
      fileSpec->SetPath(path);
      began = 1;
    } else if (DMGetError(CompanyFile.db) == kDMErrStopped) {
      CompanyFile.open = true;
      return 0;
    } else {
      if (DMGetError(CompanyFile.db) != kDMErrBackupRefused) EngineFailure(1264, kOpBeginBackup);
      CompanyFile.open = true;
      users = CountUsers() < 2 ? 2 : CountUsers();
    }
  }
  if (CompanyFile.open) ShowUsersOn(users);
  return began;
}

std::int16_t CompactClosedCompanyFile(const std::string& path, const std::string& copyPath, bool* inPlace,
                                      bool* storageFull, const std::function<void()>& placeCopy) {
  std::int16_t compactedInPlace = 0;
  *inPlace = false;
  *storageFull = false;
  const auto place = [](void* data) { (*static_cast<const std::function<void()>*>(data))(); };
  if (DMCompactCompanyFile(CompanyFile.db, path.c_str(), copyPath.c_str(), &compactedInPlace, place,
                           const_cast<std::function<void()>*>(&placeCopy))) {
    *inPlace = compactedInPlace != 0;
    return 0;
  }
  DMErrorDetail detail{};
  DMGetLastError(CompanyFile.db, &detail);
  *storageFull = detail.kind == kDMDetailStorage && detail.detail == kStorageFullDetail;
  return DMGetError(CompanyFile.db);
}

void EndBackup() {
  if (!DMEndBackup(CompanyFile.db)) EngineFailure(1263, kOpEndBackup);
  CompanyFile.open = true;
}
