#include "data/notifications.h"

#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/engine_errors.h"
#include "data/packed_parameters.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "windows/event_queues.h"
#include "windows/field_redraw.h"

namespace {

constexpr std::int16_t kConnectionNamesList = 310;
constexpr std::int16_t kRefusedOtherAlert = 328;
constexpr std::int16_t kRefusedFullAlert = 330;
constexpr std::int32_t kStatusRefusedExclusive = 6;
constexpr std::int32_t kStatusRefusedFull = 17;
constexpr std::int16_t kNoConnectionKind = 3;

RecordListAppender recordListAppender = nullptr;
SettingsRecordIdProc settingsRecordIdProc = nullptr;

// Events reach others only from a registered program's update: before the
// sign-on registers, nobody could receive them, and they apply here only.
bool SendsToOthers() { return CompanyFile.registered && !HasExclusiveAccess() && IsInTransaction(); }

const std::uint8_t* BlockBytes(const void* block) { return static_cast<const std::uint8_t*>(block); }

void Message(std::int16_t item) { ShowMessage(GetIndString(kDataMessagesList, item)); }

using AddEvent = int (*)(IMHandle, std::int16_t, const std::uint8_t*, std::int32_t, IMStatus*);

void Notify(std::int16_t queue, std::int16_t value, void* block, bool local, bool remote, AddEvent add,
            std::int32_t internalError, std::int16_t operation) {
  if (local && CheckPackedParameters(block)) PostAppEvent(queue, value, 0);
  if (remote && IsCompanyFileOpen() && SendsToOthers()) {
    IMStatus status = {};
    if (!add(CompanyFile.im, value, BlockBytes(block), GetHandleSize(block), &status)) {
      NotificationFailure(internalError, operation);
    }
  }
  DisposeHandle(block);
}

using GetEvent = int (*)(IMHandle, std::int16_t*, std::uint8_t*, std::int32_t*, IMStatus*);

// Takes every waiting event of one kind; posts those whose conditions hold.
void DrainEvents(GetEvent get, std::int16_t queue, bool wanted, bool (*always)(std::int16_t)) {
  IMStatus status = {};
  for (;;) {
    std::int16_t value = 0;
    std::uint8_t params[kIMMaxParams];
    std::int32_t length = 0;
    get(CompanyFile.im, &value, params, &length, &status);
    if (status.code != kStatusOk) return;
    bool concerns = wanted || (always != nullptr && always(value));
    if (concerns && CheckPackedParameterBytes(params, length)) PostAppEvent(queue, value, 0);
  }
}

void DrainFieldChanges(bool wanted) {
  IMStatus status = {};
  for (;;) {
    std::int16_t fieldId = 0;
    std::int32_t recordId = 0;
    IMRGetFieldChangedEvent(CompanyFile.im, &fieldId, &recordId, &status);
    if (status.code != kStatusOk) return;
    if (wanted) PostAppEvent(kQueueFieldChangedRemote, fieldId, recordId);
  }
}

std::int32_t RefuseNotificationRegistration(const IMStatus& status) {
  if (status.code == kStatusRefusedExclusive) {
    Message(8);
    Message(10);
    CompanyFile.exclusiveOpenRequest = true;
    return 1;
  }
  NotificationStatus shown = {status.code, {status.value1, status.value2, status.value3}};
  ParamText(NotificationErrorText(kOpRegisterNotifications, shown), "", "", "");
  ShowAlert(status.code == kStatusRefusedFull ? kRefusedFullAlert : kRefusedOtherAlert, 0);
  return 2;
}

std::int32_t RefuseDatabaseRegistration(std::int16_t code) {
  std::int32_t result = 3;
  switch (code) {
    case kDMErrNotRegistered: Message(39); break;
    case kDMErrBadConnection:
      ShowMessage(NewListStringParams2(kDataMessagesList, 22,
                                       GetIndString(kConnectionNamesList, CompanyFile.connectionKind + 1), "", "", ""));
      result = 2;
      break;
    case kDMErrAlreadyRegistered: Message(19); break;
    case kDMErrTooManyUsers: Message(18); result = 2; break;
    default: ReportEngineError(kOpRegisterUser, code); break;
  }
  IMStatus status = {};
  if (!IMUnregisterUser(CompanyFile.im, &status)) NotificationFailure(1245, kOpUnregisterNotifications);
  return result;
}

void AnnounceNewUser() {
  if (!LockFileForUpdate(false, true)) {
    ProgramFailureFlag = 0;
    return;
  }
  NotifyListUpdate(kUsersRecordList, nullptr, false);
  EndUpdate();
}

}  // namespace

void SetRecordListAppender(RecordListAppender appender) { recordListAppender = appender; }
void SetSettingsRecordIdProc(SettingsRecordIdProc proc) { settingsRecordIdProc = proc; }

std::int32_t RegisterMultiUserSession(std::int16_t count) {
  CompanyFile.registered = false;
  CompanyFile.userBlock = {};
  if (HasExclusiveAccess()) return 0;
  if (!LockFileForUpdate(true, false)) {
    Message(19);
    return 2;
  }
  std::int32_t result = 0;
  IMStatus status = {};
  std::int16_t connection = CompanyFile.openMode == kOpenModeShared ? CompanyFile.connectionKind : kNoConnectionKind;
  if (!IMRegisterUser(CompanyFile.im, CompanyFile.userId, CompanyFile.workstation, count, connection,
                      &CompanyFile.userBlock, &status, CompanyFile.openMode, CompanyFile.db)) {
    result = RefuseNotificationRegistration(status);
  } else if (!DMRegisterUser(CompanyFile.db, count, &CompanyFile.userBlock, CompanyFile.openMode)) {
    result = RefuseDatabaseRegistration(DMGetError(CompanyFile.db));
  } else {
    CompanyFile.registered = true;
    AnnounceNewUser();
    SetNotificationsRequested(GetPreferenceValue(kPrefRefreshForOthers) != 0);
  }
  EndLockOnly();
  return result;
}

std::int32_t SetNotificationsRequested(bool on) {
  if (!IsCompanyFileOpen()) return 0;
  if (!CompanyFile.registered || CompanyFile.openMode != kOpenModeShared) return 1;
  IMStatus status = {};
  if (!IMSetNotificationsRequested(CompanyFile.im, CompanyFile.db, on ? 1 : 0, &status)) {
    NotificationFailure(1340, kOpNotificationsRequested);
  }
  return 1;
}

void NotifyFieldChanged(std::int32_t fieldId, std::int32_t recordId) {
  if (recordId <= 0) ReportInternalError(1308, "");
  RedrawFieldOfRecord(fieldId, recordId);
  if (!IsCompanyFileOpen() || !SendsToOthers()) return;
  IMStatus status = {};
  if (!IMRAddFieldChangedEvent(CompanyFile.im, static_cast<std::int16_t>(fieldId), recordId, &status)) {
    NotificationFailure(1249, kOpAddFieldEvent);
  }
}

void NotifyListUpdate(std::int16_t list, void* block, bool remoteOnly) {
  Notify(kQueueListUpdate, list, block, !remoteOnly, true, IMRAddListUpdateEvent, 1251, kOpAddListEvent);
}

void NotifyListUpdateLocal(std::int16_t list, void* block) {
  Notify(kQueueListUpdate, list, block, true, false, IMRAddListUpdateEvent, 1251, kOpAddListEvent);
}

void NotifyFunctionUpdate(std::int16_t procedure, void* block) {
  Notify(kQueueFunctionUpdate, procedure, block, true, true, IMRAddFcnUpdateEvent, 1252, kOpAddFunctionEvent);
}

void NotifyFunctionUpdateLocal(std::int16_t procedure, void* block) {
  Notify(kQueueFunctionUpdate, procedure, block, true, false, IMRAddFcnUpdateEvent, 1252, kOpAddFunctionEvent);
}

void NotifyCheckWindow(std::int16_t windowKind, void* block) {
  Notify(kQueueCheckWindow, windowKind, block, true, true, IMRAddChkWindEvent, 1253, kOpAddCheckEvent);
}

void ProcessMultiUserEvents() {
  if (CompanyFile.im == 0) return;
  IMStatus status = {};
  if (!IMRProcessEvents(CompanyFile.im, &status)) {
    if (status.code == kStatusNothingToDo || status.code == kStatusNothingToDo3) return;
    NotificationFailure(1244, kOpProcessEvents);
  }
  bool wanted = GetPreferenceValue(kPrefRefreshForOthers) != 0;
  DrainFieldChanges(wanted);
  DrainEvents(IMRGetListUpdateEvent, kQueueListUpdateRemote, wanted, IsAlwaysRefreshedList);
  DrainEvents(IMRGetFcnUpdateEvent, kQueueFunctionUpdateRemote, wanted, nullptr);
  DrainEvents(IMRGetChkWindEvent, kQueueCheckWindowRemote, wanted, nullptr);
}

void PreProcessMultiUserEvents() {
  if (CompanyFile.im == 0) return;
  IMStatus status = {};
  IMRPreProcessEvents(CompanyFile.im, &status);
}

void ProcessMultiUserMessage(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (CompanyFile.im == 0) return;
  IMStatus status = {};
  IMRProcessMessage(CompanyFile.im, window, message, wParam, lParam, &status);
}

// The open bank register (list 238) follows other programs' transactions
// whatever the refresh preference, as lists 62, 285 and 286 do.
bool IsAlwaysRefreshedList(std::int16_t list) { return list == 62 || list == 238 || list == 285 || list == 286; }

void AppendUserIdsToList(std::int16_t list) {
  if (!IsCompanyFileOpen() || recordListAppender == nullptr) return;
  std::int32_t ids[64];
  std::int32_t count = 0;
  if (!DMGetNodeStoredUserIDs(CompanyFile.db, ids, 64, &count) && DMGetError(CompanyFile.db) != 0) {
    EngineFailure(1265, kOpStoredUserIds);
  }
  for (std::int32_t i = 0; i < count && i < 64; ++i) recordListAppender(list, ids[i]);
  if (HasExclusiveAccess() && settingsRecordIdProc != nullptr) recordListAppender(list, settingsRecordIdProc());
}
