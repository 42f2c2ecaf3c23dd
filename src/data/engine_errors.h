// Engine errors: the texts built for failures of the database and
// notification engines, and the reports that show them.
//
// Policy, as the wrappers of this layer apply it:
//  - silent: a missing record (-101) from reads and positions, the file
//    locked by another user (-222), a zero count with no error, notification
//    status 11 (and 3 after processing events);
//  - an alert, the program going on: the errors of opening, creating and
//    registering, the busy file (-305) and the lock wait, notification
//    status 18 on commit, abort and broadcast;
//  - a damaged data file (-558) or record file (-554): alert 326;
//  - every other failure: an internal error naming the operation and the
//    engine's error; the program ends.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

using sys::CString;

// Engine error codes this layer names.
constexpr std::int16_t kErrNotFound = -101;
constexpr std::int16_t kErrLocked = -222;
constexpr std::int16_t kErrBusy = -305;
constexpr std::int16_t kErrEventsNotSent = -553;
constexpr std::int16_t kErrRecordFileDamaged = -554;
constexpr std::int16_t kErrDataFileDamaged = -558;
constexpr std::int16_t kErrOpenModeRefused = -561;

// Notification statuses.
constexpr std::int32_t kStatusOk = 0;
constexpr std::int32_t kStatusNothingToDo3 = 3;
constexpr std::int32_t kStatusNoMoreEvents = 10;
constexpr std::int32_t kStatusNothingToDo = 11;
constexpr std::int32_t kStatusOtherUserFailed = 18;
constexpr std::int32_t kStatusSystemError = 9998;

// Operation numbers: item n of string list 301 names operation n.
enum EngineOperation : std::int16_t {
  kOpStartEngine = 21, kOpOpenDataFile = 24, kOpCloseDataFile = 25, kOpOpenRecordFile = 26,
  kOpCloseRecordFile = 27, kOpUseRecord = 28, kOpFirstRecord = 29, kOpLastRecord = 30,
  kOpPrevRecord = 31, kOpNextRecord = 32, kOpMarkField = 33, kOpSetRecordBody = 34,
  kOpReleaseRecord = 35, kOpNewRecord = 36, kOpNewNumberedRecord = 37, kOpGTERecord = 39,
  kOpGTRecord = 40, kOpLTERecord = 41, kOpLTRecord = 42, kOpCreateDataFile = 43,
  kOpDeleteRecord = 44, kOpRecordCount = 45, kOpAlternateSequence = 46, kOpTransformKey = 47,
  kOpBuildKey = 48, kOpNextSetId = 50, kOpLockFile = 52, kOpUnlockFile = 53, kOpCountUsers = 54,
  kOpIsFileLocked = 56, kOpHasExclusive = 57, kOpBeginTransaction = 58, kOpAbortTransaction = 59,
  kOpCommitTransaction = 60, kOpRegisterUser = 61, kOpIsInTransaction = 62, kOpWriteVersion = 63,
  kOpReadVersion = 64, kOpSetCountry = 65, kOpGetPosition = 66, kOpSetPosition = 67,
  kOpStoredUserIds = 68, kOpBeginBackup = 69, kOpEndBackup = 70, kOpBroadcast = 71,
  kOpUnregisterUser = 72, kOpVerifyRecordFile = 73, kOpGetKey = 74, kOpGTEKey = 75, kOpGTKey = 76,
  kOpLTEKey = 77, kOpLTKey = 78, kOpFirstKey = 79, kOpLastKey = 80, kOpNextKey = 81, kOpPrevKey = 82,
  kOpUntransformKey = 83, kOpReadRecord = 84, kOpRecordPosition = 85, kOpSetFlag = 86,
  kOpGetFlag = 87, kOpClearFlag = 88, kOpIndexDuplicates = 89, kOpStartNotifications = 99,
  kOpRegisterNotifications = 100, kOpUnregisterNotifications = 101, kOpProcessEvents = 103,
  kOpAddFieldEvent = 104, kOpAddListEvent = 106, kOpAddFunctionEvent = 108, kOpAddCheckEvent = 110,
  kOpStartBatch = 114, kOpEndBatch = 115, kOpFirstBatchRecord = 116, kOpNextBatchRecord = 117,
  kOpGTEBatchRecord = 118, kOpEQLBatchRecord = 119, kOpNotificationsRequested = 120,
};

constexpr std::int16_t kOperationNamesList = 301;
constexpr std::int16_t kDataMessagesList = 20072;
constexpr std::int16_t kEngineFailureAlert = 304;
constexpr std::int16_t kDamagedFileAlert = 326;
constexpr std::int16_t kOtherUserFailedAlert = 221;

// A notification status: the code and three values.
struct NotificationStatus {
  std::int32_t code;
  std::int32_t values[3];
};

CString EngineErrorText(std::int16_t operation, std::int16_t code);
void ReportEngineError(std::int16_t operation, std::int16_t code);
CString NotificationErrorText(std::int16_t operation, const NotificationStatus& status);
void ReportNotificationError(std::int16_t operation, const NotificationStatus& status);

// Internal error with the engine text of the operation and the engine's last
// error code; the program ends.
[[noreturn]] void EngineFailure(std::int32_t internalError, std::int16_t operation);
// Internal error with the notification text of the operation and the
// engine's last notification status; the program ends.
[[noreturn]] void NotificationFailure(std::int32_t internalError, std::int16_t operation);

// The name of a user for a notification text; the users Part registers it.
using UserNameProc = CString (*)(std::int32_t userId);
void SetUserNameProc(UserNameProc proc);
