// The time-sheet preference and its clean-up (timesheet_option.h).
#include "setup/timesheet_option.h"

#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "payroll/payroll_readiness.h"
#include "setup/users.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_notices.h"

namespace {

constexpr std::int16_t kSwitchOnAlert = 701;
constexpr std::int16_t kClearLinksAlert = 414;
constexpr std::int16_t kPrefTimesheetEntry = 1022;
constexpr int kUserFlagByte = 44;
constexpr std::uint8_t kPref1022Bit = 1u << 4;
constexpr std::uint32_t kPayrollBits = 0x1F;
constexpr std::int16_t kIndexPaidOn = 17;
constexpr std::uint32_t kJournalSlipLinked = 0x02000000;
constexpr std::int32_t kFieldJournalFlags = 3773;
constexpr std::int32_t kFieldSlipCustomer = 16810;
constexpr std::int32_t kSlipLinkFields[] = {16824, 16825, 16826, 16829};
constexpr std::int16_t kCheckedKinds[] = {221, 156, 208, 145, 10};
constexpr std::int16_t kSlipWindowKind = 156;

std::vector<std::int32_t> SlipsOfKind(std::int16_t kind) {
  std::uint8_t key[2];
  std::memcpy(key, &kind, 2);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee, key, 2, kRelationEqual);
       id != 0;
       id = NextMatchingRecordId(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee, key, 2, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

template <typename T>
T SlipField(std::int32_t slip, int offset) {
  const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
  if (s == nullptr) return T{};
  const T value = GetField<T>(s, offset);
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  return value;
}

// What depends on a slip whose links changed: its windows and timesheet rows.
void UpdateSlipLinks(const std::uint8_t* s, std::int32_t slip) {
  NotifySlipWindows(kSlipWindowKind, 1219, slip);
  NotifyTimesheetRows(GetField<std::int32_t>(s, activity_slip::kEmployee), GetField<DayNumber>(s, activity_slip::kDate),
                      false);
}

// Runs the change in an update of its own; false when the update could not
// be had or ended with the failure flag.
template <typename Change>
bool InOwnUpdate(Change change) {
  if (BeginUpdate() == 0) return false;
  change();
  const bool failed = ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  return !failed;
}

// The paycheck line no longer paid slips: its slip mark goes.
bool ReleaseJournalLine(std::int32_t line) {
  std::uint8_t key[4];
  std::memcpy(key, &line, 4);
  if (FindRecordId(kRecordTypeActivitySlip, kIndexPaidOn, key, 4, kRelationEqual) != 0) return true;
  return InOwnUpdate([line] {
    std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, line, journal::kFlags + 4);
    if (j == nullptr) return;
    PutField<std::uint32_t>(j, journal::kFlags, GetField<std::uint32_t>(j, journal::kFlags) & ~kJournalSlipLinked);
    MarkRecordChanged(kFieldJournalFlags, line);
    ReleaseRecord(kRecordTypeJournal, line);
  });
}

bool ClearSlipLink(std::int32_t slip) {
  std::int32_t line = 0;
  const bool cleared = InOwnUpdate([slip, &line] {
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
    if (s == nullptr) return;
    PutField<std::int32_t>(s, activity_slip::kPayrollCategory, 0);
    PutField<std::uint32_t>(s, activity_slip::kPayrollFlags,
                            GetField<std::uint32_t>(s, activity_slip::kPayrollFlags) & ~kPayrollBits);
    line = GetField<std::int32_t>(s, activity_slip::kPaidOn);
    PutField<std::int32_t>(s, activity_slip::kPaidOn, 0);
    for (const std::int32_t field : kSlipLinkFields) MarkRecordChanged(field, slip);
    UpdateSlipLinks(s, slip);
    ReleaseRecord(kRecordTypeActivitySlip, slip);
  });
  return cleared && (line == 0 || ReleaseJournalLine(line));
}

bool ClearEntryCustomer(std::int32_t entry) {
  return InOwnUpdate([entry] {
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, entry, activity_slip::kSize);
    if (s == nullptr) return;
    PutField<std::int32_t>(s, activity_slip::kCard, 0);
    MarkRecordChanged(kFieldSlipCustomer, entry);
    UpdateSlipLinks(s, entry);
    ReleaseRecord(kRecordTypeActivitySlip, entry);
  });
}

bool Failed() {
  ProgramFailureFlag = 1;
  return false;
}

}  // namespace

bool ClearTimesheetLinks() {
  bool asked = false;
  for (const std::int32_t slip : SlipsOfKind(activity_slip::kKindSlip)) {
    if (SlipField<std::int32_t>(slip, activity_slip::kPayrollCategory) == 0) continue;
    if (!asked && ShowAlert(kClearLinksAlert, 0) == 1) return Failed();
    asked = true;
    if (!ClearSlipLink(slip)) return Failed();
  }
  for (const std::int32_t entry : SlipsOfKind(activity_slip::kKindTimesheetEntry)) {
    if (SlipField<std::int32_t>(entry, activity_slip::kCard) == 0) continue;
    if (!ClearEntryCustomer(entry)) return Failed();
  }
  return true;
}

void ClearPreference1022ForAllUsers() {
  for (const std::int32_t user : UserIdsByName()) {
    InOwnUpdate([user] {
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, user, kUserFlagByte + 1);
      if (r == nullptr) return;
      if ((r[kUserFlagByte] & kPref1022Bit) != 0) {
        r[kUserFlagByte] = static_cast<std::uint8_t>(r[kUserFlagByte] & ~kPref1022Bit);
        MarkRecordChanged(kPrefTimesheetEntry, user);
      }
      ReleaseRecord(kRecordTypeSystem, user);
    });
  }
}

std::int32_t SetTimesheetsOption(bool on) {
  if (on) {
    if (!CheckPayrollAvailable()) return Failed();
    if (GetPreferenceFlag(kPrefTimesheets) == 0 && ShowAlert(kSwitchOnAlert, 0) == 1) return 0;
  } else if (!ClearTimesheetLinks()) {
    return 0;
  }
  ClearPreference1022ForAllUsers();
  if (!InOwnUpdate([on] { SetPreferenceFlag(kPrefTimesheets, on ? 1 : 0); })) return 0;
  for (const std::int16_t kind : kCheckedKinds) NotifyCheckWindow(kind, nullptr);
  return ProgramFailureFlag == 0 ? 1 : 0;
}
