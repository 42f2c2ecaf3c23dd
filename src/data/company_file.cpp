/*
 * Opens, checks, creates and closes the data file, and starts and stops the engine and the
 * notification service it relies on. InitDataEngine has to come first, since it stores in
 * CompanyFile the handles that the engine calls take. OpenCompanyFileAndSignOn then repeats
 * OpenCompanyFile, whose answer says whether to stop, try again or run the upgrader; an opened
 * file has its version block checked before its record files are opened. ProgramFailureFlag
 * carries a failure out to the callers and ends that loop. CloseCompanyFile takes an opening down
 * step by step with messages, while ExitDataEngine drops everything without them.
 */
#include "data/company_file.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/alerts.h"
#include "core/collation.h"
#include "core/failure.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/quit_flag.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/engine_errors.h"
#include "data/file_spec.h"
#include "data/file_conversion.h"
#include "data/file_error_alert.h"
#include "data/record_layout.h"
#include "data/index_definitions.h"
#include "data/notifications.h"
#include "data/raw_file.h"
#include "data/record_access.h"
#include "data/record_cache.h"
#include "data/updates.h"
#include "sys/paths.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"

CompanyFileState CompanyFile;
bool SessionEntriesFlag = false;

namespace {
// Notification messages are pumped in long loops only while the file is
// shared with other users.
bool IsOpenSharedNotExclusive() {
  return CompanyFile.open && CompanyFile.openMode == kOpenModeShared && CompanyFile.exclusiveDepth == 0;
}

constexpr std::int16_t kFileMessagesList = 20045;
constexpr std::int16_t kItemNotCompanyFile = 13;
constexpr std::int16_t kItemVersionSeparator = 2;
constexpr std::int16_t kProgramFilesList = 20119;
constexpr std::int16_t kItemUpgrader = 5;
constexpr std::int16_t kItemAppName = 20;
constexpr std::int16_t kCountryList = 542;

FinishOpenProc finishOpenProc = nullptr;
RunUpgraderProc runUpgraderProc = nullptr;

void Message(std::int16_t item) { AlertFromStringList(kDataMessagesList, item); }

std::int16_t AlertWith(std::int16_t alertId, const char* text0, const char* text1 = "", const char* text2 = "") {
  ParamText(text0, text1, text2, "");
  return ShowAlert(alertId, 0);
}

CString Number(long value) {
  CString text;
  text.Format("%ld", value);
  return text;
}

void ClearSpecAndFail() {
  CompanyFileSpec.Clear();
  // The raised flag is what ends the loop in OpenCompanyFileAndSignOn.
  ProgramFailureFlag = 1;
}

// Closes from the type before the given one down to 1, because the given type is the one that
// failed to open. For type 1 there is nothing to close. Errors are ignored.
void CloseRecordFilesBelow(std::int16_t recordType) {
  for (std::int16_t t = static_cast<std::int16_t>(recordType - 1); t >= 1; --t) DMCloseFile(CompanyFile.db, t);
}

std::int32_t TodayDayNumber() {
  // Days since 4713 BC of the system's current day: the Julian day number.
  std::time_t now = std::time(nullptr);
  // The clock counts seconds from 1 January 1970, whose Julian day number is 2440588, so 864000
  // seconds give 2440598. The day changes at midnight UTC, not at local midnight.
  return static_cast<std::int32_t>(now / 86400 + 2440588);
}

bool UpgraderPresent() {
  CString path = JoinPath(sys::GetModuleFolder().c_str(), GetIndString(kProgramFilesList, kItemUpgrader));
  return FileSpec_ExistsIfSet(FileSpec_FromPath(path)) != 0;
}

// Identifies a file of another product by its first block; shows the
// message and answers true for a match.
bool OtherProductCheck() {
  if (RawFile_Open() != 0) {
    CheckFileIoError();
    return false;
  }
  // The read's error is shown before closing, which sets an error of its own.
  if (RawFile_ReadBlock(0) != 0) {
    CheckFileIoError();
    RawFile_Close();
    return false;
  }
  RawFile_Close();
  const std::uint8_t* block = RawFileBlock();
  if (std::memcmp(block + 1000, "DATA", 4) != 0) return false;
  std::int16_t item = 0;
  if (std::memcmp(block + 1004, "ZORV", 4) == 0) item = 35;
  if (std::memcmp(block + 1004, "Wqtn", 4) == 0) item = 36;
  if (std::memcmp(block + 1004, "ZR1a", 4) == 0) item = 49;
  // An unknown tag answers false without a message, so that the caller shows its general one.
  if (item == 0) return false;
  AlertWith(327, GetIndString(kDataMessagesList, item));
  return true;
}

void NotCompanyFile() { AlertFromStringList(kFileMessagesList, kItemNotCompanyFile); }

// Reads through the open file or, before opening, by the path in CompanyFileSpec. With quiet set,
// a failure is only answered, not shown.
bool ReadVersionBlock(bool useOpenFile, bool quiet, VersionBlock* block) {
  if (useOpenFile) {
    if (DMGetVersionInfo(CompanyFile.db, block->bytes)) return true;
    if (!quiet) NotCompanyFile();
    return false;
  }
  if (DMGetVersionInfoForFile(CompanyFile.db, CompanyFileSpec.GetPathText(), block->bytes)) return true;
  if (quiet) return false;
  std::int16_t code = DMGetError(CompanyFile.db);
  if (code == kDMErrFileNotFound) {
    Message(39);
  } else if (code == kDMErrNotCompanyFile || code == kErrNotFound) {
    if (!OtherProductCheck()) NotCompanyFile();
  } else {
    ReportEngineError(kOpReadVersion, code);
  }
  return false;
}

CString VersionText(const VersionBlock& block) {
  CString text = Number(block.Get16(kVersionMajorOffset));
  std::int16_t minor = block.Get16(kVersionMinorOffset);
  // A zero minor version is left out: 12 and 0 give "12", while 12 and 5 give both numbers with
  // the list's separator between them.
  if (minor != 0) text += GetIndString(kFileMessagesList, kItemVersionSeparator) + Number(minor);
  return text;
}

// The order of the cases matters. A newer file is refused first, even with the upgrader present.
// Otherwise the upgrader is offered when it is there, and button 1 sets upgradeAccepted, which
// OpenCompanyFile turns into kOpenUpgrade.
void RefuseVersion(const VersionBlock& block, bool upgraderPresent) {
  std::int32_t version = block.FileVersion();
  CString text = VersionText(block);
  if (version > kProgramFileVersion) {
    AlertWith(311, text);
  } else if (upgraderPresent) {
    if (AlertWith(309, text) == 1) CompanyFile.upgradeAccepted = true;
  } else if (version < kProgramFileVersion) {
    AlertWith(332, text);
  } else {
    // Reached only when the version equals the program's, which CheckFileVersion sends here for a
    // file with the ZRFE creator.
    AlertWith(327, GetIndString(kDataMessagesList, 52));
  }
}

void RefuseCountry(std::int16_t country) {
  static constexpr std::int16_t kCodes[] = {0, 15, 2, 11, 32000, 32001, 32002};
  CString fileCountry;
  for (int i = 0; i < 7; ++i) {
    // Names follow the order of the codes, one item further on: code 11 has index 3 and takes item
    // 4.
    if (kCodes[i] == country) fileCountry = GetIndString(kCountryList, static_cast<std::int16_t>(i + 1));
  }
  bool named = !fileCountry.IsEmpty();
  // A code outside the table is shown as a number inside item 8's text, and the alert's third text
  // then stays empty.
  if (!named) fileCountry = NewListStringParams2(kCountryList, 8, Number(country), "", "", "");
  AlertWith(322, GetIndString(kCountryList, 1), fileCountry, named ? GetIndString(kCountryList, 9).c_str() : "");
}

// The new-year assistant (3) and the purge windows (5 to 8, 10, 11, 167)
// mark the file while they are open, but their work is one update: a mark
// a killed program left stands for nothing half done (the engine rolled
// the update back), so the file opens and the mark goes.
bool IsWholeUpdateMark(std::int16_t pending) {
  switch (pending) {
    case 3: case 5: case 6: case 7: case 8: case 10: case 11: case 167: return true;
    default: return false;
  }
}

void ReportPending(std::int16_t pending) {
  if (pending >= 1 && pending <= 11) {
    // Marks 1 to 11 have messages of their own, 23 to 33; any other mark is shown by its number.
    Message(static_cast<std::int16_t>(22 + pending));
  } else {
    ShowMessage(NewListStringParams2(kDataMessagesList, 34, Number(pending), "", "", ""));
  }
}

void ReportOpenFailure(std::int16_t code) {
  switch (code) {
    case kErrDataFileDamaged: AlertWith(kDamagedFileAlert, "48"); break;
    case kDMErrNewerFile: Message(38); break;
    case kDMErrHeldElsewhere: AlertWith(329, ""); break;
    case kDMErrDiskFull: Message(15); break;
    case kDMErrTooManyOpen: Message(43); break;
    case kDMErrAccessDenied: Message(51); break;
    case kDMErrFileNotFound: Message(39); break;
    case kDMErrNotCompanyFile:
      if (!OtherProductCheck()) NotCompanyFile();
      break;
    default: EngineFailure(1212, kOpOpenDataFile);
  }
}

// Needs the data file still open, as the calls go through its engine handle. This program's own
// user list is refreshed by a posted event, the other users' lists by an event that is added first
// and then broadcast.
void UnregisterFromOthers() {
  if (!DMUnregisterUser(CompanyFile.db)) EngineFailure(1266, kOpUnregisterUser);
  PostAppEvent(kQueueListUpdate, kUsersRecordList, 0);
  IMStatus status = {};
  if (!IMRAddListUpdateEvent(CompanyFile.im, kUsersRecordList, nullptr, 0, &status) &&
      status.code != kStatusNothingToDo) {
    NotificationFailure(1267, kOpAddListEvent);
  }
  // Without an event added for the others there is nothing to broadcast.
  if (status.code != kStatusOk) return;
  if (DMBroadcastEvents(CompanyFile.db)) return;
  IMStatus raw = {};
  IMGetError(CompanyFile.im, &raw);
  // Another user's failure gets an alert of its own, and having nothing to do is no error; only
  // the remaining cases count as engine failures.
  if (DMGetError(CompanyFile.db) == kErrEventsNotSent && raw.code == kStatusOtherUserFailed) {
    NotificationStatus shown = {raw.code, {raw.value1, raw.value2, raw.value3}};
    AlertWith(kOtherUserFailedAlert, NotificationErrorText(kOpBroadcast, shown));
  } else if (raw.code != kStatusNothingToDo) {
    EngineFailure(1268, kOpBroadcast);
  }
}

void UnregisterNotifications() {
  IMStatus status = {};
  if (!IMUnregisterUser(CompanyFile.im, &status)) {
    ReportNotificationError(kOpUnregisterNotifications, {status.code, {status.value1, status.value2, status.value3}});
  }
  // Cleared even when the call failed, so that ExitDataEngine does not unregister a second time.
  CompanyFile.registered = false;
}

void WriteFreshVersionBlock() {
  // Starts from zeros, so the fields not set below stay 0. The creator and file type written here
  // are among those CheckFileVersion accepts.
  VersionBlock block = {};
  block.Set16(kVersionBlockVersionOffset, 1);
  block.SetTag(kVersionCreatorOffset, "ZRVP");
  block.SetTag(kVersionFileTypeOffset, "DATA");
  block.Set16(kVersionMajorOffset, kProgramMajorVersion);
  block.Set16(kVersionMinorOffset, kProgramMinorVersion);
  std::int32_t today = TodayDayNumber();
  std::memcpy(block.bytes + kVersionDateOffset, &today, 4);
  block.Set16(kVersionOneOffset, 1);
  if (!DMSetVersionInfo(CompanyFile.db, block.bytes)) EngineFailure(1256, kOpWriteVersion);
}

}  // namespace

// Either step may be null: without the first, opening ends once the file is open; without the
// second, an accepted upgrade counts as a failure.
void SetCompanyFileOpenSteps(FinishOpenProc finishOpen, RunUpgraderProc runUpgrader) {
  finishOpenProc = finishOpen;
  runUpgraderProc = runUpgrader;
}

void RegisterDataAccessHooks() {
  SetRecordCachePurgeHook(PurgeRecordCaches);
  SetBusyRecordCachePurgeHook(PurgeBusyRecordCaches);
  SetFatalShutdownHook(ExitDataEngine);
}

void InitDataEngine(win::HWND frame, win::UINT preProcessMessage, win::UINT eventsMessage, win::UINT usersMessage) {
  RegisterDataAccessHooks();
  IMInitBlock notify = {};
  CopyTextBounded(notify.appName, sizeof notify.appName, GetIndString(kDataMessagesList, kItemAppName), 7);
  notify.frame = frame;
  notify.preProcessMessage = preProcessMessage;
  notify.eventWindow = frame;
  notify.eventsWaitingMessage = eventsMessage;
  notify.usersChangedMessage = usersMessage;
  // The notification service starts before the engine because the engine's start block carries its
  // handle.
  CompanyFile.im = IMInitialize(&notify);
  if (CompanyFile.im == 0) {
    ReportNotificationError(kOpStartNotifications,
                            {notify.status.code, {notify.status.value1, notify.status.value2, notify.status.value3}});
    QuitFlag = 1;
    return;
  }
  DMInitBlock block = {};
  std::memcpy(block.fileType, "DATA", 4);
  std::memcpy(block.lockTags[0], "LkFl", 4);
  std::memcpy(block.lockTags[1], "LkFl", 4);
  for (auto& creator : block.creators) std::memcpy(creator, "ZRVP", 4);
  CopyTextBounded(block.programFolder, sizeof block.programFolder, sys::GetModuleFolder().c_str(), 259);
  block.im = CompanyFile.im;
  CompanyFile.db = DMInitialize(nullptr, &block);
  if (CompanyFile.db == 0) {
    ReportEngineError(kOpStartEngine, block.error);
    QuitFlag = 1;
    return;
  }
  // A refused engine stays initialised: only QuitFlag is raised here, and the handles remain for
  // ExitDataEngine to release.
  if (block.versionMajor != 13 || block.versionMinor != 0 || block.stage != 128 || block.build < 0 ||
      block.build > 7) {
    AlertWith(299, block.versionText, "13.0.0");
    QuitFlag = 1;
  } else if (block.infoValue < 1 || block.infoValue > 7) {
    AlertWith(298, Number(block.infoValue), GetIndString(kDataMessagesList, block.infoValue == 0 ? 46 : 47));
    QuitFlag = 1;
  }
  if (!QuitFlag && !DMSetCountryCode(CompanyFile.db, 0)) EngineFailure(1258, kOpSetCountry);
}

// Also runs as the fatal shutdown hook, so it ignores errors and shows nothing. The engine goes
// before the notification service whose handle it was given. Both handles are zeroed, so a second
// call skips what is already released.
void ExitDataEngine() {
  if (CompanyFile.db != 0) {
    CompanyFile.exclusiveDepth = 0;
    CompanyFile.open = false;
    if (CompanyFile.registered) {
      IMStatus status = {};
      IMUnregisterUser(CompanyFile.im, &status);
      CompanyFile.registered = false;
    }
    DMCloseDataFile(CompanyFile.db, 1);
    DMExit(CompanyFile.db);
    CompanyFile.db = 0;
  }
  if (CompanyFile.im != 0) {
    IMExit(CompanyFile.im);
    CompanyFile.im = 0;
  }
  ForgetEngineRecords();
}

std::int32_t CheckDiskSpace() {
  sys::ULARGE_INTEGER free = {};
  CString folder = CompanyFileSpec.GetDirectory();
  if (folder.IsEmpty()) folder = GetCurrentFolder();
  // Free space that cannot be determined does not block the opening. The figure asked for is what
  // this user may still use, which a quota can make smaller than the disk's free space.
  if (!sys::GetDiskFreeSpaceEx(folder, &free, nullptr, nullptr)) return 1;
  if (static_cast<double>(free.QuadPart) >= kMinimumFreeSpace) return 1;
  // Rounded up to whole kilobytes, so 1025 bytes are shown as 2.
  CString kilobytes = Number(static_cast<long>(std::ceil(static_cast<double>(free.QuadPart) / 1024.0)));
  ShowMessage(NewListStringParams2(kDataMessagesList, 42, kilobytes, "", "", ""));
  return 0;
}

std::int32_t IsPathWithoutBang(const char* path) {
  return path != nullptr && *path != 0 && std::strchr(path, '!') == nullptr ? 1 : 0;
}

// Answers 0 only after telling the user that the record file is damaged; any other error is handed
// to EngineFailure.
std::int32_t OpenRecordFile(std::int16_t recordType) {
  if (DMOpenFile(CompanyFile.db, recordType)) return 1;
  if (DMGetError(CompanyFile.db) != kErrRecordFileDamaged) EngineFailure(1206, kOpOpenRecordFile);
  AlertWith(kDamagedFileAlert, Number(recordType));
  return 0;
}

void CloseRecordFile(std::int16_t recordType) {
  if (!DMCloseFile(CompanyFile.db, recordType)) EngineFailure(1205, kOpCloseRecordFile);
}

std::int32_t VerifyRecordFile(std::int16_t recordType, bool report, VerifyProgressProc progress, void* data) {
  if (DMVerifyFile(CompanyFile.db, recordType, progress, data)) return 1;
  if (DMGetError(CompanyFile.db) != kErrRecordFileDamaged) EngineFailure(1269, kOpVerifyRecordFile);
  if (report) AlertWith(kDamagedFileAlert, Number(recordType));
  return 0;
}

bool OpenAllRecordFiles() {
  for (std::int16_t t = 1; t <= kRecordTypeCount; ++t) {
    if (!OpenRecordFile(t)) {
      // All or nothing: if type 4 fails, types 3, 2 and 1 are closed again in that order.
      CloseRecordFilesBelow(t);
      return false;
    }
  }
  return true;
}

// Answers 1 when the file can be used. The checks run from identity through version and country to
// the pending mark, and conversion comes last, so that only a file which passed the others is
// converted. Without quiet, a refusal shows its message.
std::int32_t CheckFileVersion(bool useOpenFile, bool checkPending, bool quiet) {
  VersionBlock block = {};
  if (!ReadVersionBlock(useOpenFile, quiet, &block)) return 0;
  bool creatorKnown = block.TagIs(kVersionCreatorOffset, "ZRVP") || block.TagIs(kVersionCreatorOffset, "ZRV+") ||
                      block.TagIs(kVersionCreatorOffset, "ZRFE");
  if (!creatorKnown || !block.TagIs(kVersionFileTypeOffset, "DATA")) {
    if (!quiet) NotCompanyFile();
    return 0;
  }
  // The ZRFE creator is recognised above but still refused, so the user gets the version alert,
  // with the upgrader if present, and not the message for a foreign file.
  bool otherEdition = block.TagIs(kVersionCreatorOffset, "ZRFE");
  // Conversion works on the open file, so a check by path refuses an older version that opening
  // the file would convert.
  bool convert = useOpenFile && !otherEdition && IsConvertibleFileVersion(block.FileVersion());
  if ((block.FileVersion() != kProgramFileVersion && !convert) || otherEdition) {
    if (!quiet) RefuseVersion(block, UpgraderPresent());
    return 0;
  }
  if (block.Country() != 0) {
    if (!quiet) RefuseCountry(block.Country());
    return 0;
  }
  if (checkPending && block.Pending() != 0) {
    // A whole-update mark is forgiven only with the file open, since clearing it writes through
    // the open file. Mark 3 is then set back to 0, while a check by path still refuses it.
    if (!useOpenFile || !IsWholeUpdateMark(block.Pending())) {
      if (!quiet) ReportPending(block.Pending());
      return 0;
    }
    SetVersionBlockField(0);
  }
  return !convert || ConvertOpenCompanyFile(quiet) ? 1 : 0;
}

std::int32_t OpenCompanyFile() {
  // State left from an earlier file is reset before anything can fail, so each early return leaves
  // the file marked as closed.
  CompanyFile.open = false;
  CompanyFile.exclusiveDepth = 0;
  CompanyFile.singleUserDepth = 0;
  if (!CheckDiskSpace()) {
    ClearSpecAndFail();
    return kOpenDone;
  }
  bool exclusive = CompanyFile.exclusiveOpenRequest;
  const char* path = CompanyFileSpec.GetPathText();
  if (DMOpenDataFile(CompanyFile.db, path, CompanyFileSpec.GetFileName(), exclusive ? 1 : 0, 1, CompanyFile.openMode)) {
    // Cleared just before the check, since RefuseVersion sets it when the user accepts; an older
    // answer must not start the upgrader.
    CompanyFile.upgradeAccepted = false;
    if (!CheckFileVersion(true, true, false)) {
      DMCloseDataFile(CompanyFile.db, 1);
      ProgramFailureFlag = 1;
      if (!CompanyFile.upgradeAccepted) return kOpenDone;
      CompanyFile.upgradeAccepted = false;
      // ProgramFailureFlag is still raised at this point; OpenCompanyFileAndSignOn clears it
      // before running the upgrader.
      return kOpenUpgrade;
    }
    // An exclusive opening counts as the first level of exclusive use, which makes
    // IsOpenSharedNotExclusive answer false.
    CompanyFile.exclusiveDepth = exclusive ? 1 : 0;
    ResetUpdateState();
    if (!OpenAllRecordFiles()) {
      DMCloseDataFile(CompanyFile.db, 1);
      ClearSpecAndFail();
      return kOpenDone;
    }
    ClearCompanySettingsCache();
    // Set only after the version check and all the record files have succeeded.
    CompanyFile.open = true;
    SetSharedOpenTest(IsOpenSharedNotExclusive);
    return kOpenDone;
  }
  std::int16_t code = DMGetError(CompanyFile.db);
  if (code == kErrOpenModeRefused) {
    // Button 2 gives up and leaves the file specification and the failure flag as they are. Any
    // other answer drops the exclusive request and asks for another try in single-user mode.
    if (AlertWith(331, "") == 2) return kOpenCancelled;
    CompanyFile.exclusiveOpenRequest = false;
    CompanyFile.openMode = kOpenModeSingleUser;
    return kOpenAgain;
  }
  ReportOpenFailure(code);
  ClearSpecAndFail();
  return kOpenDone;
}

void OpenCompanyFileAndSignOn() {
  if (ProgramFailureFlag) return;
  std::int32_t last = kOpenAgain;
  while (last == kOpenAgain && !ProgramFailureFlag) {
    last = OpenCompanyFile();
    if (last == kOpenUpgrade) {
      // The failed check raised the flag, and the loop condition would end the loop before the
      // upgraded file could be opened.
      ProgramFailureFlag = 0;
      if (runUpgraderProc != nullptr && runUpgraderProc()) {
        last = kOpenAgain;
      } else {
        ProgramFailureFlag = 1;
      }
      // Goes back to the loop condition: after a successful upgrade last is kOpenAgain and the
      // file is opened afresh; otherwise the loop ends.
      continue;
    }
    if (IsCompanyFileOpen() && !ProgramFailureFlag && !QuitFlag && finishOpenProc != nullptr) {
      // The finishing step's answer replaces the result, so it can ask for the whole opening to
      // run again by answering kOpenAgain.
      last = finishOpenProc();
    }
  }
}

void CloseCompanyFile() {
  if (!IsCompanyFileOpen()) return;
  // The other users are told first, while the data file is open; the notification service itself
  // is left only after the record files are closed.
  if (CompanyFile.registered) UnregisterFromOthers();
  CompanyFile.exclusiveDepth = 0;
  CompanyFile.open = false;
  for (std::int16_t t = 1; t <= kRecordTypeCount; ++t) CloseRecordFile(t);
  if (CompanyFile.registered) UnregisterNotifications();
  if (!DMCloseDataFile(CompanyFile.db, 0)) {
    ReportEngineError(kOpCloseDataFile, DMGetError(CompanyFile.db));
    // After a failed normal close the call is repeated with 1, the value the abandoned openings in
    // this file also use.
    DMCloseDataFile(CompanyFile.db, 1);
  }
  ResetUpdateState();
  ForgetEngineRecords();
  ClearCompanySettingsCache();
}

void CreateCompanyDataFile() {
  BuildCollationTable();
  // The create block only points into these vectors, so they must live until DMCreateZORVDat has
  // returned.
  std::vector<std::uint8_t> definitions = EncodedIndexDefinitions();
  std::vector<std::uint8_t> sizes = EncodedRecordSizes();
  DMCreateBlock create = {};
  create.path = CompanyFileSpec.GetPathText();
  create.collation = reinterpret_cast<const std::uint8_t*>(CollationTable);
  create.indexDefs = definitions.data();
  create.indexDefsLength = static_cast<std::int32_t>(definitions.size());
  create.flag = 1;
  create.recordSizes = sizes.data();
  create.recordSizesLength = static_cast<std::int32_t>(sizes.size());
  create.text1 = "";
  create.text2 = "";
  if (!DMCreateZORVDat(CompanyFile.db, &create, CompanyFile.openMode)) {
    ProgramFailureFlag = 1;
    std::int16_t code = DMGetError(CompanyFile.db);
    if (code == kDMErrFileExists) {
      Message(16);
    } else if (code == kDMErrDiskFull) {
      Message(15);
    } else {
      ShowMessage(EngineErrorText(kOpCreateDataFile, code));
      Message(41);
    }
    return;
  }
  WriteFreshVersionBlock();
  // Mark 1 is not a whole-update mark, so a file left in this state is refused at its next opening
  // with message 23. It stays until a later call sets the field to 0.
  SetVersionBlockField(1);
  ResetUpdateState();
  SessionEntriesFlag = false;
  if (!OpenAllRecordFiles()) {
    DMCloseDataFile(CompanyFile.db, 1);
    ProgramFailureFlag = 1;
    Message(37);
    return;
  }
  ClearCompanySettingsCache();
  CompanyFile.open = true;
  // The new file starts in exclusive use whatever openMode was passed, so the shared test set next
  // answers false until the depth is back at 0.
  CompanyFile.exclusiveDepth = 1;
  SetSharedOpenTest(IsOpenSharedNotExclusive);
}

bool CompanyFileCreatorIs(const char* tag) {
  VersionBlock block = {};
  // A version block that cannot be read answers false, just like a different creator.
  return DMGetVersionInfo(CompanyFile.db, block.bytes) != 0 && block.TagIs(kVersionCreatorOffset, tag);
}

// Sets the pending mark that CheckFileVersion tests, where 0 means none. The whole block is read,
// changed and written back so that its other fields survive, and an unchanged value costs no
// write.
void SetVersionBlockField(std::int16_t value) {
  VersionBlock block = {};
  if (!DMGetVersionInfo(CompanyFile.db, block.bytes)) EngineFailure(1257, kOpReadVersion);
  if (block.Pending() == value) return;
  block.Set16(kVersionPendingOffset, value);
  if (!DMSetVersionInfo(CompanyFile.db, block.bytes)) EngineFailure(1256, kOpWriteVersion);
}
