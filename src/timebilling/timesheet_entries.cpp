// Timesheet entries (timesheet_entries.h).
#include "timebilling/timesheet_entries.h"

#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_notices.h"

namespace {

constexpr std::int16_t kIndexLineValues = 19;
constexpr int kLineKeyLength = 20;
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

// Index 19's key: employee, category, activity, job, customer.
void LineKey(const std::uint8_t* entry, std::uint8_t* key) {
  const int offsets[] = {activity_slip::kEmployee, activity_slip::kPayrollCategory, activity_slip::kActivity,
                         activity_slip::kJob, activity_slip::kCard};
  for (int i = 0; i < 5; ++i) std::memcpy(key + 4 * i, entry + offsets[i], 4);
}

std::int32_t MatchingLine(const std::uint8_t* entry, std::int32_t id) {
  std::uint8_t key[kLineKeyLength];
  LineKey(entry, key);
  const EntryTexts texts = TextsOf(entry);
  std::int32_t skipped = 0;
  for (std::int32_t other = FindRecordId(kRecordTypeActivitySlip, kIndexLineValues, key, kLineKeyLength, kRelationEqual);
       other != 0;
       other = NextMatchingRecordId(kRecordTypeActivitySlip, kIndexLineValues, key, kLineKeyLength, kRelationEqual)) {
    if (other == id) continue;
    const std::uint8_t* o = UseRecordAtLeast(kRecordTypeActivitySlip, other, activity_slip::kSize);
    if (o == nullptr) continue;
    const std::int32_t line = GetField<std::int32_t>(o, activity_slip::kTimesheetLine);
    const bool same = line != 0 && line != skipped && TextsOf(o) == texts;
    ReleaseRecord(kRecordTypeActivitySlip, other);
    if (same) return line;
    skipped = line;
  }
  return 0;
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
