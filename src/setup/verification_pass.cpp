// The verification pass: the driver over the record files, the problem
// reporter, the repair phase, the stamp of the last verification and the
// reminder offered when a company file opens.
#include "setup/verification_pass.h"

#include <string>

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
#include "objects/payroll_categories.h"
#include "objects/payroll_taxes.h"
#include "objects/window_kinds.h"
#include "setup/record_file_checks.h"
#include "windows/event_queues.h"
#include "windows/progress_window.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

// Runs the verification of a company file and the reminder that leads to it. VerifyCommand asks
// and takes exclusive access; VerifyCompanyFile then resets this shared state, closes windows and
// works through the table of record checks. Problems found and repairs requested on the way
// collect here, and repairs are offered only when the pass finished without a problem. A stop,
// whether by the user, by damage or by the program's failure flag, makes the remaining steps fall
// through and leaves the day stamp alone.
VerifyPass Verification;
// When false, or in a quiet run, the repair questions, the closing messages and the reminder at
// opening are left out.
bool VerifySessionInteractive = true;
// Cleared by the first OfferVerifyAtOpen that sees it, so it holds back a single reminder.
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
// The bit also selects the progress text, item 113 plus the bit. RunRepairPhase walks this table,
// so a requested bit without a row here is not offered.
constexpr RepairBit kRepairBits[] = {{0, true},   {1, true},   {2, true},   {3, true},   {4, false},  {6, false},
                                     {8, false},  {14, true},  {17, false}, {19, false}, {20, false}, {21, true},
                                     {22, true},  {23, true},  {24, true},  {25, false}, {26, false}, {27, false}};

bool Interactive() { return VerifySessionInteractive && !IsQuietRun(); }

// Every window but the command centre closes before the pass, the last
// opened first.
void CloseWindowsForPass() {
  // Closing one window may take others with it, so the slot is compared with WindowCount again
  // before it is used. A close that raises the failure flag ends the loop, and VerifyCompanyFile
  // then gives up the pass.
  for (std::int32_t slot = WindowCount - 1; slot >= 0 && ProgramFailureFlag == 0; --slot) {
    if (slot < WindowCount && AppWindows[slot].kind != kCommandCentreKind) CloseAppWindow(AppWindows[slot].hwnd);
  }
}

// Stops at a zero byte, at the limit or at the end of the record, whichever comes first. Offset
// 114 with limit 32 reads bytes 114 to 145 at most; a record that ends before the offset gives an
// empty text.
sys::CString TextAt(const std::uint8_t* record, int offset, int limit) {
  sys::CString text;
  const int size = GetRecordSize(record);
  for (int i = offset; i < size && i < offset + limit && record[i] != 0; ++i) text += static_cast<char>(record[i]);
  return text;
}

// The date's format flag is one bit of a word in the record: offsets 84 and 96 with bit 9 format
// the day at 84 with bit 9 of the word at 96. A negative word offset means there is no such word,
// and the flag is 0.
sys::CString DateAt(const std::uint8_t* record, int dayOffset, int wordOffset, int bit) {
  const auto word = wordOffset < 0 ? 0u : FieldAt<std::uint32_t>(record, wordOffset);
  return FormatDate(FieldAt<std::uint32_t>(record, dayOffset), static_cast<std::int32_t>((word >> bit) & 1u));
}

// A record described for a problem report: the template of the verify
// texts and up to three texts put into it; item 0 when there is none.
struct Description {
  std::int32_t item = 0;
  sys::CString t0, t1, t2;
};

sys::CString CardNameOrId(std::int32_t card) {
  return GetPreferenceValue(kPrefCardsById) != 0 ? Card_GetCardId(card) : Card_GetDisplayName(card);
}

Description Describe(std::int16_t type, const std::uint8_t* r);

// The description of the record of another file that this one belongs to.
Description DescribeOwner(std::int16_t type, std::int32_t id) {
  const std::uint8_t* owner = id != 0 ? UseRecord(type, id) : nullptr;
  if (owner == nullptr) return {};
  Description d = Describe(type, owner);
  // The description holds its own texts, so the owner can be released before it is returned.
  ReleaseRecord(type, id);
  return d;
}

Description DescribeCard(const std::uint8_t* r) {
  constexpr std::int32_t kFirstCardItem = 83;  // customer, vendor, employee, personal card
  constexpr std::int32_t kOtherCardItem = 87;
  const std::int16_t kind = KindOf(r);
  Description d;
  // Kinds 15 to 18 map in order to items 83 to 86, so kind 17 gives 85; other kinds get item 87.
  d.item = kind >= 15 && kind <= 18 ? kFirstCardItem + kind - 15 : kOtherCardItem;
  d.t0 = CardNameOrId(IdOf(r));
  return d;
}

Description DescribeItem(const std::uint8_t* r) {
  constexpr std::int16_t kServiceItemKind = 57;
  Description d;
  if (KindOf(r) == kServiceItemKind) {
    d.item = 77;
    d.t0 = Item_GetNumber(IdOf(r));
  } else if (GetPreferenceFlag(kPrefItemsByName) != 0) {
    d.item = 78;
    d.t0 = Item_GetName(IdOf(r));
  } else {
    d.item = 79;
    d.t0 = Item_GetNumber(IdOf(r));
  }
  return d;
}

Description DescribeSlip(const std::uint8_t* r) {
  constexpr std::int16_t kTimesheetKind = 220;
  const bool byId = GetPreferenceValue(kPrefCardsById) != 0;
  const auto card = FieldAt<std::int32_t>(r, 72);
  Description d;
  d.t1 = DateAt(r, 104, -1, 0);
  if (KindOf(r) == kTimesheetKind) {
    d.t0 = CardNameOrId(card);
    d.t2 = PayrollCategory_GetName(FieldAt<std::int32_t>(r, 128));
    d.item = byId ? 112 : 111;
    return d;
  }
  d.t0 = TextAt(r, 114, 32);
  d.t2 = CardNameOrId(card);
  d.item = byId ? 107 : 102;
  // A slip whose card gives no text is described by its item number instead, which needs a
  // template of its own.
  if (d.t2.IsEmpty()) {
    d.t2 = Item_GetNumber(FieldAt<std::int32_t>(r, 80));
    d.item = 103;
  }
  return d;
}

Description DescribePayrollCategory(const std::uint8_t* r) {
  struct KindItem {
    std::int16_t kind;
    std::int32_t item;
  };
  constexpr KindItem kItems[] = {{38, 97}, {39, 98}, {40, 99}, {41, 100}, {50, 101}, {205, 110}};
  // Item 92 is the fallback and stays when the kind is not in the table; kind 40, for one,
  // replaces it with 99.
  Description d{92, TextAt(r, 32, 32), "", ""};
  for (const KindItem& k : kItems) {
    if (k.kind == KindOf(r)) d.item = k.item;
  }
  return d;
}

// Types 16, 19 and 22 are described through their owner. The owners are of type 7, 15 or 21, which
// describe themselves, so the recursion goes one level deep. Item 0 means there is no description.
Description Describe(std::int16_t type, const std::uint8_t* r) {
  const std::int16_t kind = KindOf(r);
  switch (type) {
    case 4: return {76, Account_GetNumberText(IdOf(r), true), TextAt(r, 510, 32), ""};
    case 5: return DescribeItem(r);
    case 7: return {80, TextAt(r, 112, 10), DateAt(r, 84, 96, 9), ""};
    case 8: return {92, TextAt(r, 88, 32), "", ""};
    case 9:
      return {kind == 12 ? 81 : 108, TextAt(r, 56, 10), DateAt(r, 44, 36, 1),
              Job_GetText(FieldAt<std::int32_t>(r, 28))};
    case 10: return {82, std::to_string(FieldAt<std::int16_t>(r, 20)).c_str(), "", ""};
    case 11: return DescribeCard(r);
    case 13:
      return {kind == 20 ? 88 : 109, TextAt(r, 788, 28), GetType2Text(1, FieldAt<std::int32_t>(r, 776)), ""};
    case 14: {
      const bool byId = GetPreferenceValue(kPrefCardsById) != 0;
      return {byId ? 106 : 89, CardNameOrId(FieldAt<std::int32_t>(r, 16)), DateAt(r, 24, -1, 0), ""};
    }
    case 15: return {kind == 22 ? 90 : kind == 23 ? 91 : 80, TextAt(r, 140, 10), DateAt(r, 120, 124, 0), ""};
    case 16: return DescribeOwner(15, FieldAt<std::int32_t>(r, 56));
    case 17: {
      const sys::CString number = Item_GetNumber(FieldAt<std::int32_t>(r, 24));
      return {number.IsEmpty() ? 0 : 79, number, "", ""};
    }
    case 19:
      // For this type the record's kind is also the record type of its owner, so it is passed on
      // as such.
      if (kind == 15 || kind == 7) return DescribeOwner(kind, FieldAt<std::int32_t>(r, 56));
      return {};
    case 21: return {kind == 30 ? 93 : kind == 31 ? 94 : 92, TextAt(r, 88, 32), "", ""};
    case 22: return DescribeOwner(21, FieldAt<std::int32_t>(r, 48));
    case 23:
      if (kind != 34 && kind != 37) return {};
      return {kind == 34 ? 95 : 96, PayrollTax_GetName(IdOf(r)), "", ""};
    case 24: return DescribePayrollCategory(r);
    case 30: return {99, TextAt(r, 58, 32), "", ""};
    case 32: return DescribeSlip(r);
    case 34: return {104, TextAt(r, 112, 32), "", ""};
    default: return {};
  }
}

void PutProgressBack() {
  SetProgressHeading(Verification.title);
  SetProgressMessage(Verification.stepText, true);
}

bool ConfirmVerifyRepair(const RepairBit& repair) {
  // A repair needs a confirmed question, so a run that cannot ask does none.
  if (!Interactive()) return false;
  return AskRepair(repair.bit, repair.strong) == 2;
}

// The hook passes the message before the heading, while UpdateProgress takes the heading first;
// the swap is intended.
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
  // A hook that is already set is kept; otherwise the progress bar is connected for this phase.
  // The saved value goes back at the end, so later repairs find the hook as it was.
  if (RepairHooks.updateProgress == nullptr) RepairHooks.updateProgress = RepairProgress;
  for (const RepairBit& repair : kRepairBits) {
    if (!IsRepairRequested(repair.bit) || !ConfirmVerifyRepair(repair)) continue;
    context.message = GetIndString(kVerifyTextList, kRepairMessageBase + repair.bit);
    SetProgressHeading(Verification.title);
    SetProgressMessage(context.message, true);
    RunRepair(&context, repair.bit);
  }
  RepairHooks.updateProgress = savedProgress;
  // Posted once after the loop, even when the user declined the repairs.
  PostAppEvent(kMenuCommandQueue, kWindowMenu, kRefreshAllItem);
}

// The bar moves through the engine's own check of a record file as well as
// through the walks after it.
void EngineCheckProgress(void*, std::int64_t done, std::int64_t total) {
  constexpr std::int64_t kMostSteps = 1 << 30;  // the bar takes 32-bit counts
  // Divides both counts by the same number so the total stays below 2^30. A total of 3 x 2^30
  // gives scale 4 and a shown total of 805306368; a total under 2^30 gives scale 1. Adding 1 also
  // rules out a division by zero.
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
    // The step is counted before the row can be skipped for lack of time billing, so step numbers
    // are the same in every installation.
    ShowVerifyStep(row.stepItem);
    if (row.recordType == 0) {
      if (row.afterWalk != nullptr) row.afterWalk();
      continue;
    }
    if (row.needsTimeBilling && !TimeBillingAvailable) continue;
    // The engine checks the file itself first. The records are walked only when that succeeds;
    // otherwise the damage is reported, which stops the pass.
    if (VerifyRecordFile(row.recordType, true, EngineCheckProgress, nullptr) != 0) {
      CheckRecordFile(row);
    } else {
      ReportVerifyProblem(kDamagedFileProblem);
    }
  }
}

void FinishCheckRows() {
  // Both values are needed: a report with code 0 clears lastProblem but leaves the count, so an
  // earlier problem still blocks the repairs.
  const bool problemFound = Verification.problemsReported > 0 || Verification.lastProblem != 0;
  if (IsVerifyStopped() || problemFound) {
    const std::int32_t last = Verification.lastProblem;
    // The closing alert is left out for a damaged file and in runs that are not interactive.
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

sys::CString DescribeVerifyRecord(std::int16_t type, const std::uint8_t* record) {
  if (record == nullptr) return {};
  const Description d = Describe(type, record);
  if (d.item == 0) return {};
  sys::CString text = GetIndString(kVerifyTextList, d.item);
  SubstituteParams(text, d.t0, d.t1, d.t2, "");
  return text;
}

// Returns 1 when the pass ran to its end, even if problems were reported on the way;
// GetLastVerifyProblem tells about those. The day is stamped in that case too. A progress window
// that fails to open marks the pass stopped, which gives 0 and no stamp. The final test is made
// after stamping, so a failure raised there also gives 0.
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

// Code 0 clears the last problem. Once the pass is stopped a code is just remembered, with no
// alert, and a damaged file stops the pass without asking. Other codes are counted and shown with
// the current step and record, and answer 2 stops the pass.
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
  const sys::CString record = DescribeVerifyRecord(Verification.currentType, Verification.currentRecord);
  ParamText(Verification.stepText, GetIndString(kVerifyProblemList, code), record, "");
  if (ShowAlert(kVerifyProblemAlert, 2) == 2) Verification.stopped = true;
  // The step and heading texts are set again once the alert has been answered.
  PutProgressBack();
  Verification.lastProblem = code;
}

bool IsVerifyStopped() { return Verification.stopped || ProgramFailureFlag != 0; }

// Keeps the pointer, not a copy: the record must stay in memory until another one, or null, is
// set, because ReportVerifyProblem reads it.
void SetVerifyRecord(const std::uint8_t* record) { Verification.currentRecord = record; }

void RequestRepair(int bit) {
  // Bits outside 0 to 31 are ignored, as shifting a 32-bit value by them is undefined. Bit 4 sets
  // 0x10, and repeated requests change nothing.
  if (bit >= 0 && bit < 32) Verification.repairRequests |= 1u << bit;
}

bool IsRepairRequested(int bit) {
  // -1 asks whether anything was requested at all.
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
  // The counter starts at 0 with each pass, so the first step shows as 1.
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
    // A second pass on the same day finds its stamp in place and leaves the record unchanged.
    if (FieldAt<std::uint32_t>(record, kCompanyLastVerifiedOffset) != TodayDayNumber &&
        GetRecordSize(record) >= kCompanyLastVerifiedOffset + 4) {
      std::memcpy(record + kCompanyLastVerifiedOffset, &TodayDayNumber, sizeof TodayDayNumber);
      MarkRecordChanged(kCompanyLastVerifiedField, id);
    }
    ReleaseRecord(kRecordTypeSystem, id);
  }
  EndUpdate();
}

std::int64_t GetLastVerifiedDay() { return CompanyDayStamp(kCompanyLastVerifiedOffset); }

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
  // With today 1000, a stamp of 994 gives 6 days and the long-ago alert, 996 gives 4 and the
  // few-days alert, and 999 gives 1, which sets no alert.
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
  // Cleared before the first return, so a later opening in the same run is treated normally.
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
      // Not being able to save the choice should not count as a failure of opening the file, so
      // the flag is cleared.
      ProgramFailureFlag = 0;
    }
    return;
  }
  if (answer != kVerifyNow || ProgramFailureFlag != 0) return;
  // The reminder starts the command without going through the menu, so the user's restriction is
  // tested here first.
  if (IsCommandRestricted(1, 12)) {
    ShowMessage(GetIndString(kCommandMessageList, kVerifyRestrictedItem));
    return;
  }
  VerifyCommand();
}

// The questions come before exclusive access is taken, so declining leaves nothing to give back.
// Once taken, the access is released whatever the outcome of the pass.
void VerifyCommand() {
  if (RequireSingleUser() == 0) return;
  if (ShowAlert(kVerifyQuestionAlert, 3) != 1) return;
  if (BeginExclusiveAccess() == 0) return;
  VerifyCompanyFile();
  EndExclusiveAccess();
}
