// The verification pass: the driver over the record files, the problem
// reporter, the repair phase, the stamp of the last verification and the
// reminder offered when a company file opens.
#include "setup/verification_pass.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_file.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "data/repairs.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/window_kinds.h"
#include "setup/record_file_checks.h"
#include "windows/event_queues.h"
#include "windows/progress_window.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

VerifyPass Verification;
bool VerifySessionInteractive = true;
bool CompanyFileJustCreated = false;

namespace {

constexpr std::int32_t kTitleItem = 1;
constexpr std::int32_t kNoProblemItem = 2;
constexpr std::int32_t kRepairMessageBase = 113;
constexpr std::int16_t kDoNotRemindPreference = 756;
constexpr std::int32_t kCommandMessageList = 20044;
constexpr std::int32_t kVerifyRestrictedItem = 43;
constexpr std::int16_t kWindowMenu = 208;
constexpr std::int16_t kRefreshAllItem = 1;
constexpr std::int32_t kCommandCentreKind = 0;

// The repairs a check may ask for, in the order they are offered, and
// whether their question warns that balances may change.
struct RepairBit {
  int bit;
  bool strong;
};
constexpr RepairBit kRepairBits[] = {{0, true},   {1, true},   {2, true},   {3, true},   {4, false},  {6, false},
                                     {8, false},  {14, true},  {17, false}, {19, false}, {20, false}, {21, true},
                                     {22, true},  {23, true},  {24, true},  {25, false}, {26, false}, {27, false}};

bool Interactive() { return VerifySessionInteractive && !IsQuietRun(); }

// Every window but the command centre closes before the pass, the last
// opened first.
void CloseWindowsForPass() {
  for (std::int32_t slot = WindowCount - 1; slot >= 0 && ProgramFailureFlag == 0; --slot) {
    if (slot < WindowCount && AppWindows[slot].kind != kCommandCentreKind) CloseAppWindow(AppWindows[slot].hwnd);
  }
}

sys::CString TextAt(const std::uint8_t* record, int offset, int limit) {
  sys::CString text;
  const int size = GetRecordSize(record);
  for (int i = offset; i < size && i < offset + limit && record[i] != 0; ++i) text += static_cast<char>(record[i]);
  return text;
}

sys::CString DateAt(const std::uint8_t* record, int dayOffset, int wordOffset, int bit) {
  const auto word = wordOffset < 0 ? 0u : FieldAt<std::uint32_t>(record, wordOffset);
  return FormatDate(FieldAt<std::uint32_t>(record, dayOffset), static_cast<std::int32_t>((word >> bit) & 1u));
}

// The record at hand described for a problem report, by its record type;
// empty for the types whose families have no description yet.
sys::CString DescribeVerifyRecord() {
  const std::uint8_t* r = Verification.currentRecord;
  if (r == nullptr) return {};
  sys::CString t0, t1, t2;
  std::int32_t item = 0;
  switch (Verification.currentType) {
    case 4:
      t0 = Account_GetNumberText(IdOf(r), false);
      t1 = TextAt(r, 510, 32);
      item = 76;
      break;
    case 7:
      t0 = TextAt(r, 112, 10);
      t1 = DateAt(r, 84, 96, 9);
      item = 80;
      break;
    case 9:
      t0 = TextAt(r, 56, 10);
      t1 = DateAt(r, 44, 36, 1);
      t2 = Job_GetText(FieldAt<std::int32_t>(r, 28));
      item = KindOf(r) == 12 ? 81 : 108;
      break;
    case 13:
      t0 = TextAt(r, 788, 28);
      t1 = GetType2Text(1, FieldAt<std::int32_t>(r, 776));
      item = KindOf(r) == 20 ? 88 : 109;
      break;
    default: return {};
  }
  sys::CString text = GetIndString(kVerifyTextList, item);
  SubstituteParams(text, t0, t1, t2, "");
  return text;
}

void PutProgressBack() {
  SetProgressHeading(Verification.title);
  SetProgressMessage(Verification.stepText, true);
}

bool ConfirmVerifyRepair(const RepairBit& repair) {
  if (!Interactive()) return false;
  return AskRepair(repair.bit, repair.strong) == 2;
}

void RepairProgress(std::int32_t done, std::int32_t total, const char* message, const char* heading) {
  UpdateProgress(done, total, heading, message);
}

// Runs each requested repair the user confirms, in order; a run that found
// a problem never gets here.
void RunRepairPhase() {
  VerifyContext context;
  context.interactive = Interactive();
  context.heading = Verification.title;
  auto* const savedProgress = RepairHooks.updateProgress;
  if (RepairHooks.updateProgress == nullptr) RepairHooks.updateProgress = RepairProgress;
  for (const RepairBit& repair : kRepairBits) {
    if (!IsRepairRequested(repair.bit) || !ConfirmVerifyRepair(repair)) continue;
    context.message = GetIndString(kVerifyTextList, kRepairMessageBase + repair.bit);
    SetProgressHeading(Verification.title);
    SetProgressMessage(context.message, true);
    RunRepair(&context, repair.bit);
  }
  RepairHooks.updateProgress = savedProgress;
  PostAppEvent(kMenuCommandQueue, kWindowMenu, kRefreshAllItem);
}

// The bar moves through the engine's own check of a record file as well as
// through the walks after it.
void EngineCheckProgress(void*, std::int64_t done, std::int64_t total) {
  constexpr std::int64_t kMostSteps = 1 << 30;  // the bar takes 32-bit counts
  const std::int64_t scale = total / kMostSteps + 1;
  UpdateProgress(static_cast<std::int32_t>(done / scale), static_cast<std::int32_t>(total / scale), Verification.title,
                 Verification.stepText);
}

void RunCheckRows() {
  std::int32_t count = 0;
  const RecordFileCheck* rows = RecordFileChecks(&count);
  for (std::int32_t i = 0; i < count; ++i) {
    const RecordFileCheck& row = rows[i];
    if (IsVerifyStopped()) continue;
    ShowVerifyStep(row.stepItem);
    if (row.recordType == 0) {
      if (row.afterWalk != nullptr) row.afterWalk();
      continue;
    }
    if (row.needsTimeBilling && !TimeBillingAvailable) continue;
    if (VerifyRecordFile(row.recordType, true, EngineCheckProgress, nullptr) != 0) {
      CheckRecordFile(row);
    } else {
      ReportVerifyProblem(kDamagedFileProblem);
    }
  }
}

void FinishCheckRows() {
  const bool problemFound = Verification.problemsReported > 0 || Verification.lastProblem != 0;
  if (IsVerifyStopped() || problemFound) {
    const std::int32_t last = Verification.lastProblem;
    if (last != 0 && last != kDamagedFileProblem && Interactive()) ShowAlert(kVerifyProblemsFoundAlert, 2);
    return;
  }
  if (IsRepairRequested(-1)) {
    RunRepairPhase();
  } else if (Interactive()) {
    ShowMessage(GetIndString(kVerifyTextList, kNoProblemItem));
  }
}

}  // namespace

std::int32_t VerifyCompanyFile() {
  Verification = VerifyPass{};
  CloseWindowsForPass();
  if (IsVerifyStopped()) return 0;
  Verification.title = GetIndString(kVerifyTextList, kTitleItem);
  if (OpenVerifyProgress() != 0) {
    RunCheckRows();
    FinishCheckRows();
    CloseVerifyProgress();
  }
  if (!IsVerifyStopped()) StampVerifyDate();
  return IsVerifyStopped() ? 0 : 1;
}

void ReportVerifyProblem(std::int32_t code) {
  if (code == 0) {
    Verification.lastProblem = 0;
    return;
  }
  if (IsVerifyStopped()) {
    Verification.lastProblem = code;
    return;
  }
  if (code == kDamagedFileProblem) {
    Verification.stopped = true;
    Verification.lastProblem = code;
    return;
  }
  ++Verification.problemsReported;
  ParamText(Verification.stepText, GetIndString(kVerifyProblemList, code), DescribeVerifyRecord(), "");
  if (ShowAlert(kVerifyProblemAlert, 2) == 2) Verification.stopped = true;
  PutProgressBack();
  Verification.lastProblem = code;
}

bool IsVerifyStopped() { return Verification.stopped || ProgramFailureFlag != 0; }

void SetVerifyRecord(const std::uint8_t* record) { Verification.currentRecord = record; }

void RequestRepair(int bit) {
  if (bit >= 0 && bit < 32) Verification.repairRequests |= 1u << bit;
}

bool IsRepairRequested(int bit) {
  if (bit == -1) return Verification.repairRequests != 0;
  return bit >= 0 && bit < 32 && (Verification.repairRequests & (1u << bit)) != 0;
}

std::int32_t GetLastVerifyProblem() { return Verification.lastProblem; }

std::int32_t OpenVerifyProgress() {
  if (OpenProgressWindow(nullptr) == 0) {
    Verification.stopped = true;
    return 0;
  }
  SetProgressTitle(Verification.title, 0, false, Verification.title);
  return 1;
}

void CloseVerifyProgress() { CloseProgressWindow(); }

void ShowVerifyStep(std::int32_t item) {
  ++Verification.stepCounter;
  Verification.stepText = GetIndString(kVerifyTextList, item);
  SubstituteParams(Verification.stepText, IntToString(Verification.stepCounter), IntToString(kVerifyStepCount), "",
                   "");
  SetProgressMessage(Verification.stepText, true);
}

void StampVerifyDate() {
  if (BeginUpdate() == 0) return;
  const std::int32_t id = GetCompanyInfoRecord();
  if (std::uint8_t* record = id != 0 ? UseRecord(kRecordTypeSystem, id) : nullptr) {
    if (FieldAt<std::uint32_t>(record, kCompanyLastVerifiedOffset) != TodayDayNumber &&
        GetRecordSize(record) >= kCompanyLastVerifiedOffset + 4) {
      std::memcpy(record + kCompanyLastVerifiedOffset, &TodayDayNumber, sizeof TodayDayNumber);
      MarkRecordChanged(kCompanyLastVerifiedField, id);
    }
    ReleaseRecord(kRecordTypeSystem, id);
  }
  EndUpdate();
}

std::int64_t GetLastVerifiedDay() {
  bool found = false;
  const auto day = FieldOfRecord<std::uint32_t>(kRecordTypeSystem, GetCompanyInfoRecord(), kCompanyLastVerifiedOffset,
                                                &found);
  return found ? static_cast<std::int64_t>(day) : -1;
}

VerifyReminder ChooseVerifyReminder(std::int64_t lastVerified, DayNumber today) {
  VerifyReminder r;
  auto text = [](std::int32_t item) { return GetIndString(kVerifyReminderList, item); };
  if (lastVerified < 0) {
    r.alert = kVerifyLongAgoAlert;
    r.params[0] = text(9), r.params[1] = text(7), r.params[2] = text(3), r.params[3] = text(11);
    return r;
  }
  if (lastVerified == 0) {
    r.alert = kVerifyLongAgoAlert;
    r.params[0] = text(8);
    return r;
  }
  // Compared unsigned, so a stamp after today counts as long ago.
  const std::uint32_t days = today - static_cast<std::uint32_t>(lastVerified);
  if (days > 5) {
    r.alert = kVerifyLongAgoAlert;
    r.params[0] = text(10), r.params[1] = LongToString(static_cast<std::int32_t>(days)), r.params[2] = text(3),
    r.params[3] = text(6);
  } else if (days >= 2) {
    r.alert = kVerifyFewDaysAlert;
    r.params[0] = LongToString(static_cast<std::int32_t>(days)), r.params[1] = text(3);
  }
  return r;
}

void OfferVerifyAtOpen() {
  constexpr std::int16_t kVerifyNow = 1;
  constexpr std::int16_t kDoNotRemind = 3;
  const bool created = CompanyFileJustCreated;
  CompanyFileJustCreated = false;
  if (ProgramFailureFlag != 0 || created || !Interactive()) return;
  if (GetPreferenceFlag(kDoNotRemindPreference) != 0) return;
  const VerifyReminder reminder = ChooseVerifyReminder(GetLastVerifiedDay(), TodayDayNumber);
  if (reminder.alert == 0) return;
  ParamText(reminder.params[0], reminder.params[1], reminder.params[2], reminder.params[3]);
  const std::int16_t answer = ShowAlert(reminder.alert, 0);
  if (answer == kDoNotRemind) {
    if (BeginUpdate() != 0) {
      SetPreferenceFlag(kDoNotRemindPreference, 1);
      EndUpdate();
    } else {
      ProgramFailureFlag = 0;
    }
    return;
  }
  if (answer != kVerifyNow || ProgramFailureFlag != 0) return;
  if (IsCommandRestricted(1, 12)) {
    ShowMessage(GetIndString(kCommandMessageList, kVerifyRestrictedItem));
    return;
  }
  VerifyCommand();
}

void VerifyCommand() {
  if (RequireSingleUser() == 0) return;
  if (ShowAlert(kVerifyQuestionAlert, 3) != 1) return;
  if (BeginExclusiveAccess() == 0) return;
  VerifyCompanyFile();
  EndExclusiveAccess();
}
