// Sign-on checks against the user records of the company file.
#include "shell/sign_on.h"

#include <cstdio>
#include <cstring>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/fatal.h"
#include "core/program_time.h"
#include "core/quit_flag.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/disk_space.h"
#include "data/file_spec.h"
#include "data/preferences.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/fiscal_periods.h"
#include "objects/window_kinds.h"
#include "reports/customise/report_option_setup.h"
#include "setup/users.h"
#include "setup/verification_pass.h"
#include "shell/sign_on_settings.h"
#include "setup/user_records.h"
#include "timebilling/slip_billing.h"
#include "windows/event_queues.h"

std::string SignOnUserName;
std::string SignOnPassword;
std::int16_t SignedOnUserClass = 0;
bool SignOnNameRequired[2] = {true, true};

namespace {

constexpr std::int32_t kSignOnWindowKind = 124;
constexpr std::int32_t kWelcomeWindowKind = 58;
constexpr std::int16_t kStartupTextList = 20045;
constexpr std::int16_t kFirstSignOnNameItem = 80;
constexpr std::int16_t kLowDiskSpaceItem = 5;
constexpr std::int16_t kKilobytesItem = 53;
constexpr std::int16_t kMegabytesItem = 54;
constexpr std::int16_t kLedgerTransferPreference = 755;
constexpr std::int32_t kLedgerTransferReceiveKind = 120;
constexpr std::int32_t kLedgerTransferSendKind = 119;
ShowFileNameProc showFileName = nullptr;

template <typename T>
T ReadField(const std::uint8_t* record, int offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// Refuses the sign-on with the named message; the typed name goes back to
// the last one signed on with.
std::int32_t RefuseSignOn(std::int16_t item) {
  AlertFromStringList(kSignOnMessageList, item);
  SignOnUserName = GetLastSignOnUserName();
  return 2;
}

// Inside the update: stamps today as the user's last sign-on day.
bool StampSignOnDay(std::int32_t userId) {
  std::uint8_t* record = UseRecord(kRecordTypeSystem, userId);
  if (record == nullptr) return false;
  if (GetRecordSize(record) < kUserRecordLength) {
    ResizeRecordBody(kRecordTypeSystem, userId, &record, kUserRecordLength);
  }
  const auto today = static_cast<std::int32_t>(TodayDayNumber);
  if (ReadField<std::int32_t>(record, kUserLastSignOnOffset) != today) {
    std::memcpy(record + kUserLastSignOnOffset, &today, sizeof today);
    MarkRecordChanged(kFieldLastSignOn, userId);
  }
  ReleaseRecord(kRecordTypeSystem, userId);
  return true;
}

// Inside the update: the user's window-position and settings records, each
// looked up again once made.
bool CreateUserRecords(std::int32_t userId) {
  if (!CreateUserWindowPositions(userId)) return false;
  if (FindUserKindRecord(kKindWindowPositions, userId, 0) == 0) {
    ReportInternalError(kMissingWindowPositionsError, "CreateUserRecords");
  }
  if (!CreateUserSettings(userId)) return false;
  if (FindUserKindRecord(kKindUserExtra, userId, 0) == 0) ReportInternalError(kMissingUserSettingsError, "CreateUserRecords");
  return true;
}

// Warns when the company file's disk is nearly full.
void CheckFreeSpace() {
  const double free = GetFreeDiskSpace(CompanyFileSpec.GetPathText());
  if (free >= kLowDiskSpaceBytes) return;
  std::string amount;
  std::string unit;
  FreeSpaceAmount(free, &amount, &unit);
  AlertListStringParams(kStartupTextList, kLowDiskSpaceItem, amount.c_str(), unit.c_str(), "", "");
}

}  // namespace

void FreeSpaceAmount(double bytes, std::string* amount, std::string* unit) {
  int divisions = 0;
  while (bytes > 1024) {
    bytes /= 1024;
    ++divisions;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.10f", bytes + 1);
  *amount = text;
  while (!amount->empty() && amount->back() == '0') amount->pop_back();
  if (!amount->empty() && amount->back() == '.') amount->pop_back();
  *unit = divisions == 0 ? "" : GetIndString(kStartupTextList, divisions == 1 ? kKilobytesItem : kMegabytesItem).c_str();
}

// The user proposed is the one last signed on to the company file being
// opened, not the last of any file.
std::string GetLastSignOnUserName() {
  std::string name = ReadCompanyLastUserName(CompanyFileSpec.GetPath().c_str());
  if (name.empty()) name = GetIndString(kStartupTextList, kFirstSignOnNameItem).c_str();
  return name.substr(0, kUserNameLength);
}

void SetShowFileNameProc(ShowFileNameProc proc) { showFileName = proc; }

bool SetUserPassword(std::int32_t userId, const std::string& password) {
  return StorePasswordDigest(userId, password);
}

std::int32_t VerifySignOnUser() {
  const std::int32_t userId = FindUserRecordByName(SignOnUserName.substr(0, kUserNameLength).c_str());
  std::int16_t userClass = 0;
  if (userId == 0) {
    if (SignOnNameRequired[0] && SignOnNameRequired[1]) return RefuseSignOn(kSignOnRefusedItem);
    return 3;
  }
  std::uint8_t* record = UseRecord(kRecordTypeSystem, userId);
  if (record == nullptr) return 3;
  const bool sized = GetRecordSize(record) >= kUserRecordLength;
  const std::int16_t disabled = sized ? ReadField<std::int16_t>(record, kUserInactiveOffset) : 0;
  userClass = sized ? ReadField<std::int16_t>(record, kUserAdministratorOffset) : 0;
  ReleaseRecord(kRecordTypeSystem, userId);
  if (disabled != 0) return RefuseSignOn(kSignOnDisabledItem);
  if (!PasswordMatches(userId, SignOnPassword)) {
    return RefuseSignOn(kSignOnRefusedItem);
  }
  const bool hasRecords = HasUserRecords(userId);
  if (BeginUpdate() == 0) {
    // The lock refused: nobody is signed on, and the user is sent back to
    // the sign-on window (or, without records to sign on with, it failed).
    if (!hasRecords) return 3;
    ProgramFailureFlag = 0;
    return 2;
  }
  if (!hasRecords && !CreateUserRecords(userId)) MarkUpdateForAbort();
  if (!StampSignOnDay(userId)) MarkUpdateForAbort();
  const bool aborted = UpdateAbortMark;
  EndUpdate();
  if (aborted || ProgramFailureFlag != 0) return 3;
  CompanyFile.userId = userId;
  SignedOnUserClass = userClass;
  const std::int32_t registered = RegisterMultiUserSession(1);
  if (registered != 0) {
    CompanyFile.userId = 0;
    SignedOnUserClass = 0;
  }
  return registered;
}

// The queue of the event that follows a company file's opening.
constexpr std::int16_t kCompanyOpenedQueue = 11;
constexpr std::int16_t kPendingFormLayoutsQueue = 16;

std::int32_t FinishCompanyFileOpen() {
  if (ProgramFailureFlag != 0 || QuitFlag != 0) ProgramFailureFlag = 1;
  if (ProgramFailureFlag == 0) {
    const std::int32_t verified = VerifySignOnUser();
    if (verified == 1) {
      CloseCompanyFile();
      return 1;
    }
    if (verified == 2) {
      CloseCompanyFile();
      PostAppEvent(kOpenKindQueue, kSignOnWindowKind);
      return 0;
    }
    if (verified != 0) ProgramFailureFlag = 1;
  }
  if (ProgramFailureFlag == 0) {
    if (!LoadUserRestrictions()) ProgramFailureFlag = 1;
    if (ProgramFailureFlag == 0) RecordSignOnChoices(SignOnUserName);
    RememberCompanyFileOpened(TodayDayNumber, SecondsSinceMidnight());
    ReloadCompanySettings();
    // Slip billings left pending by this user's sale that was never recorded
    // (the program ended while it was entered) would go onto the next sale.
    SlipBillings_Remove(SlipBillings_PendingMark(), false);
    RefreshFiscalDateDefaults();
    ResetPreviousRequest();
    if (showFileName != nullptr) showFileName(CompanyFileSpec.GetPath().c_str());
  }
  if (ProgramFailureFlag != 0) CloseCompanyFile();
  QuitFlag = 0;
  if (ProgramFailureFlag != 0 || !IsCompanyFileOpen()) {
    ProgramFailureFlag = 1;
    CompanyFile.userId = 0;
    return 3;
  }
  // The welcome window is for while no company file is open.
  PostAppEvent(kCloseKindQueue, kWelcomeWindowKind, 0);
  CheckFreeSpace();
  if (ProgramFailureFlag == 0) OfferVerifyAtOpen();
  // The company file is open: the work that follows an opening (recording
  // the recurring transactions due, exporting the form layouts an older
  // file kept) runs from its own events.
  PostAppEvent(kCompanyOpenedQueue, 0);
  PostAppEvent(kPendingFormLayoutsQueue, 0);
  if (ProgramFailureFlag == 0 && GetPreferenceFlag(kLedgerTransferPreference) != 0) {
    PostAppEvent(kOpenKindForValueQueue, kLedgerTransferReceiveKind, 0);
    PostAppEvent(kOpenKindForValueQueue, kLedgerTransferSendKind, 0);
  }
  return 0;
}
