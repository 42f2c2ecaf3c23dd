// Timesheet entries (timesheet_entries.h).
#include "timebilling/timesheet_entries.h"

#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_notices.h"

namespace {

constexpr std::int16_t kIndexLineIds = 21;
constexpr int kLineKeyLength = 20;
constexpr int kLineIdKeyLength = 24;
constexpr std::int16_t kTimesheetTexts = 8060;
constexpr std::int16_t kTakenByPayrollText = 57;
constexpr std::int32_t kFieldUnits = 16802;
constexpr std::int32_t kFieldEmployeeHours = 6186;
constexpr std::int32_t kFieldCardSlips = 5924;
constexpr std::int16_t kTotalsProcedure = 12;
constexpr std::int16_t kCustomersWithSlipsList = 135;
constexpr std::int16_t kBillableSlipsList = 131;

struct EntryTexts {
  std::string first, second;
  bool operator==(const EntryTexts&) const = default;
};

EntryTexts TextsOf(const std::uint8_t* entry) {
  const std::int32_t record = GetField<std::int32_t>(entry, activity_slip::kNotes);
  if (record == 0) return {};
  return {GetType2Text(1, record).c_str(), GetType2Text(2, record).c_str()};
}

// The values an entry's line is found by, as index 21's key begins:
// employee, category, activity, job, customer.
void LineKey(const std::uint8_t* entry, std::uint8_t* key) {
  const int offsets[] = {activity_slip::kEmployee, activity_slip::kPayrollCategory, activity_slip::kActivity,
                         activity_slip::kJob, activity_slip::kCard};
  for (int i = 0; i < 5; ++i) std::memcpy(key + 4 * i, entry + offsets[i], 4);
}

// The line of the first other entry, in id order, of the entry's values
// whose texts are equal. The entries of a line share their texts, so each
// line's first other entry alone is compared: index 21 holds the entries of
// the values line by line, each line's in id order, and the walk jumps from
// a line's first entry to the next line. Entries of no line (0) are passed.
std::int32_t MatchingLine(const std::uint8_t* entry, std::int32_t id) {
  std::uint8_t key[kLineIdKeyLength] = {};
  LineKey(entry, key);
  const EntryTexts texts = TextsOf(entry);
  std::int32_t match = 0, matchFirst = 0;
  std::uint8_t* o = FindRecord(kRecordTypeActivitySlip, kIndexLineIds, key, kLineKeyLength, kRelationEqual);
  while (o != nullptr) {
    const std::int32_t other = RecordImageId(o);
    if (GetRecordSize(o) < activity_slip::kSize) {
      ResizeRecordBody(kRecordTypeActivitySlip, other, &o, activity_slip::kSize);
    }
    std::uint8_t otherKey[kLineKeyLength];
    LineKey(o, otherKey);
    if (std::memcmp(otherKey, key, kLineKeyLength) != 0) {  // past the values, after a jump
      ReleaseRecord(kRecordTypeActivitySlip, other);
      break;
    }
    const std::int32_t line = GetField<std::int32_t>(o, activity_slip::kTimesheetLine);
    const bool passed = other != id || line == 0;
    const bool earlier = match == 0 || other < matchFirst;
    if (other != id && line != 0 && earlier && TextsOf(o) == texts) {
      match = line;
      matchFirst = other;
    }
    std::memcpy(key + kLineKeyLength, &line, 4);
    ReleaseRecord(kRecordTypeActivitySlip, other);
    o = passed ? FindRecord(kRecordTypeActivitySlip, kIndexLineIds, key, kLineIdKeyLength, kRelationGreater)
               : NextMatchingRecord(kRecordTypeActivitySlip, kIndexLineIds, key, kLineKeyLength, kRelationEqual);
  }
  return match;
}

// The customer's slip lists after the entry's status was recomputed.
void NotifyCustomerSlips(std::int32_t customer, std::int16_t oldStatus, std::int16_t status) {
  if (customer == 0) return;
  NotifyFieldChanged(kFieldCardSlips, customer);
  if (status != oldStatus) NotifyListUpdate(kCustomersWithSlipsList, nullptr, false);
  void* billable = nullptr;
  AppendSlipParameter(&billable, 1320, customer);
  AppendSlipParameter(&billable, 634, status);
  NotifyListUpdate(kBillableSlipsList, billable, false);
}

void NotifyTotals(std::int32_t employee, DayNumber date) {
  void* block = nullptr;
  AppendTimesheetParameters(&block, employee, date);
  NotifyFunctionUpdate(kTotalsProcedure, block);
}

bool MayBeZeroed(std::int32_t entry, std::int16_t kind, std::int32_t payrollStatus) {
  if (kind == activity_slip::kKindSlip) return CanDeleteActivitySlip(entry, payrollStatus, true);
  if (payrollStatus < activity_slip::kPayrollStatusPaid) return true;
  AlertFromStringList(kTimesheetTexts, kTakenByPayrollText);
  return false;
}

}  // namespace

void Timesheet_AssignLineId(std::uint8_t* entry, std::int32_t id) {
  std::int32_t line = 0;
  if (GetField<std::int32_t>(entry, activity_slip::kPayrollCategory) != 0) {
    line = MatchingLine(entry, id);
    if (line == 0) line = GetNextSetID(kRecordTypeActivitySlip);
  }
  PutField<std::int32_t>(entry, activity_slip::kTimesheetLine, line);
  MarkRecordChanged(kFieldTimesheetLine, id);
}

namespace {

constexpr std::int32_t kFieldRate = 16803;
constexpr std::int32_t kFieldCustomer = 16810;
constexpr std::int32_t kFieldActivity = 16811;
constexpr std::int32_t kFieldJob = 16812;
constexpr std::int32_t kFieldTextRecord = 16816;
constexpr std::int32_t kFieldFirstText = 16823;
constexpr std::int32_t kFieldCategory = 16825;
constexpr std::int32_t kFieldKind = 16828;
constexpr std::int32_t kFieldSecondText = 16830;
constexpr std::int32_t kFieldSlipId = 16821;

template <typename T>
void Change(std::uint8_t* s, std::int32_t id, int offset, T value, std::int32_t field) {
  if (GetField<T>(s, offset) == value) return;
  PutField<T>(s, offset, value);
  MarkRecordChanged(field, id);
}

void LookUpRate(std::uint8_t* s, std::int32_t id) {
  Change<double>(s, id, activity_slip::kRate,
                 GetActivityRate(GetField<std::int32_t>(s, activity_slip::kActivity),
                                 GetField<std::int32_t>(s, activity_slip::kEmployee),
                                 GetField<std::int32_t>(s, activity_slip::kCard)),
                 kFieldRate);
}

void ChangeText(std::uint8_t* s, std::int32_t id, std::int16_t number, const char* text) {
  const std::int32_t old = GetField<std::int32_t>(s, activity_slip::kNotes);
  Change<std::int32_t>(s, id, activity_slip::kNotes, SetType2Text(number, kRecordTypeActivitySlip, id, old, text),
                       kFieldTextRecord);
  MarkRecordChanged(number == 1 ? kFieldFirstText : kFieldSecondText, id);
}

// The kind follows the activity: a slip without one is a timesheet entry,
// an entry with one a slip with its own slip ID.
void FollowActivity(std::uint8_t* s, std::int32_t id) {
  const bool hasActivity = GetField<std::int32_t>(s, activity_slip::kActivity) != 0;
  const std::int16_t kind = GetField<std::int16_t>(s, kRecordKindOffset);
  const std::int16_t wanted = hasActivity ? activity_slip::kKindSlip : activity_slip::kKindTimesheetEntry;
  if (kind == wanted) return;
  PutField<std::int16_t>(s, kRecordKindOffset, wanted);
  MarkRecordChanged(kFieldKind, id);
  if (hasActivity) {
    LookUpRate(s, id);
    ActivitySlip_PutSlipId(s, ActivitySlip_TakeSlipId("").c_str());
  } else {
    Change<double>(s, id, activity_slip::kRate, 0.0, kFieldRate);
    ActivitySlip_PutSlipId(s, "");
  }
  MarkRecordChanged(kFieldSlipId, id);
}

void ChangeEntry(std::uint8_t* s, std::int32_t id, TimesheetRowValue what, std::int32_t value, const char* text) {
  switch (what) {
    case TimesheetRowValue::kCategory: Change(s, id, activity_slip::kPayrollCategory, value, kFieldCategory); break;
    case TimesheetRowValue::kActivity:
      Change(s, id, activity_slip::kActivity, value, kFieldActivity);
      LookUpRate(s, id);
      if (!IsChargeableActivity(value)) Change(s, id, activity_slip::kJob, 0, kFieldJob);
      break;
    case TimesheetRowValue::kJob: Change(s, id, activity_slip::kJob, value, kFieldJob); break;
    case TimesheetRowValue::kCustomer:
      Change(s, id, activity_slip::kCard, value, kFieldCustomer);
      LookUpRate(s, id);
      break;
    case TimesheetRowValue::kFirstText: ChangeText(s, id, 1, text); break;
    case TimesheetRowValue::kSecondText: ChangeText(s, id, 2, text); break;
  }
  FollowActivity(s, id);
}

}  // namespace

void Timesheet_ChangeRowValue(const std::int32_t* entries, std::int32_t count, TimesheetRowValue what,
                              std::int32_t value, const char* text) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t id = entries[i];
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    if (s == nullptr) continue;
    const std::int32_t oldCustomer = GetField<std::int32_t>(s, activity_slip::kCard);
    const std::int16_t oldStatus = GetField<std::int16_t>(s, activity_slip::kStatus);
    const std::int32_t oldLine = GetField<std::int32_t>(s, activity_slip::kTimesheetLine);
    ChangeEntry(s, id, what, value, text != nullptr ? text : "");
    Timesheet_AssignLineId(s, id);
    const std::int16_t status = ActivitySlip_StoreStatus(s, id);
    const std::int32_t customer = GetField<std::int32_t>(s, activity_slip::kCard);
    const std::int32_t employee = GetField<std::int32_t>(s, activity_slip::kEmployee);
    const DayNumber date = GetField<DayNumber>(s, activity_slip::kDate);
    const bool lineChanged = GetField<std::int32_t>(s, activity_slip::kTimesheetLine) != oldLine;
    ReleaseRecord(kRecordTypeActivitySlip, id);
    if (oldCustomer != customer) NotifyCustomerSlips(oldCustomer, -1, oldStatus);
    NotifyCustomerSlips(customer, oldCustomer != customer ? -1 : oldStatus, status);
    if (lineChanged) NotifyTimesheetRows(employee, date, false);
  }
}

bool Timesheet_ChangeHours(std::int32_t entry, double hours) {
  std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, entry, activity_slip::kSize);
  if (s == nullptr) return false;
  const std::int16_t kind = GetField<std::int16_t>(s, kRecordKindOffset);
  const std::int32_t payrollStatus =
      static_cast<std::int32_t>(GetField<std::uint32_t>(s, activity_slip::kPayrollFlags) & activity_slip::kPayrollStatusMask);
  const std::int32_t employee = GetField<std::int32_t>(s, activity_slip::kEmployee);
  const std::int32_t customer = GetField<std::int32_t>(s, activity_slip::kCard);
  const DayNumber date = GetField<DayNumber>(s, activity_slip::kDate);
  if (hours == 0) {
    ReleaseRecord(kRecordTypeActivitySlip, entry);
    if (!MayBeZeroed(entry, kind, payrollStatus)) {
      ProgramFailureFlag = 0;
      return false;
    }
    DeleteActivitySlip(entry, false);
    return true;
  }
  const std::int16_t oldStatus = GetField<std::int16_t>(s, activity_slip::kStatus);
  PutField<double>(s, activity_slip::kUnits, hours);
  MarkRecordChanged(kFieldUnits, entry);
  const std::int16_t status = ActivitySlip_StoreStatus(s, entry);
  ReleaseRecord(kRecordTypeActivitySlip, entry);
  if (employee != 0) NotifyFieldChanged(kFieldEmployeeHours, employee);
  NotifyCustomerSlips(customer, oldStatus, status);
  NotifyTotals(employee, date);
  return true;
}
