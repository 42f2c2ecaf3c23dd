// Recording an activity slip (slip_recording.h).
#include "timebilling/slip_recording.h"

#include "core/resource_files.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_notices.h"
#include "timebilling/slip_time_units.h"
#include "timebilling/timesheet_entries.h"

namespace {

constexpr std::int16_t kPrefTimesheets = 1011;
constexpr std::int16_t kPrefTimesheetsHeld = 1012;
constexpr std::uint32_t kPaidAsWages = 1u << 4;
constexpr std::int16_t kSlipWindowKind = 156;
constexpr std::int16_t kSlipChangesList = 286;
constexpr std::int16_t kCustomersWithSlipsList = 135;
constexpr std::int16_t kBillableSlipsList = 131;
constexpr std::int16_t kPayrollHoursProcedure = 12;
constexpr std::int32_t kFieldCardSlips = 5924;
constexpr std::int32_t kFieldEmployeeHours = 6186;

struct Before {
  bool existed = false;
  std::int32_t customer = 0, employee = 0, line = 0;
  DayNumber date = 0;
  std::int16_t status = 0;
  bool paid = false;
  double units = 0;
};

Before Remember(const std::uint8_t* s, bool existed) {
  if (!existed) return {};
  return {true,
          GetField<std::int32_t>(s, activity_slip::kCard),
          GetField<std::int32_t>(s, activity_slip::kEmployee),
          GetField<std::int32_t>(s, activity_slip::kTimesheetLine),
          GetField<DayNumber>(s, activity_slip::kDate),
          GetField<std::int16_t>(s, activity_slip::kStatus),
          (GetField<std::uint32_t>(s, activity_slip::kPayrollFlags) & kPaidAsWages) != 0,
          GetField<double>(s, activity_slip::kUnits)};
}

void NotifyBillable(std::int32_t customer, std::int16_t status) {
  void* block = nullptr;
  AppendSlipParameter(&block, 1320, customer);
  AppendSlipParameter(&block, 634, status);
  NotifyListUpdate(kBillableSlipsList, block, false);
}

void NotifyChanges() {
  void* block = nullptr;
  AppendSlipParameter(&block, 640, 0);
  NotifyListUpdate(kSlipChangesList, block, false);
}

void NotifyPayrollHours(std::int32_t employee, DayNumber date) {
  void* block = nullptr;
  AppendTimesheetParameters(&block, employee, date);
  NotifyFunctionUpdate(kPayrollHoursProcedure, block);
  if (employee != 0) NotifyFieldChanged(kFieldEmployeeHours, employee);
}

void NotifyCustomers(const Before& before, std::int32_t customer, std::int16_t status) {
  const bool customerChanged = !before.existed || before.customer != customer;
  const bool statusChanged = !before.existed || before.status != status;
  if (customer != 0) {
    NotifyFieldChanged(kFieldCardSlips, customer);
    if ((status == activity_slip::kStatusToBill && customerChanged) || statusChanged) {
      NotifyListUpdate(kCustomersWithSlipsList, nullptr, false);
    }
    NotifyBillable(customer, status);
  }
  if (before.customer != 0 && before.customer != customer) {
    NotifyFieldChanged(kFieldCardSlips, before.customer);
    if (before.status == activity_slip::kStatusToBill) NotifyListUpdate(kCustomersWithSlipsList, nullptr, false);
    if (before.status != activity_slip::kStatusNonChargeable) NotifyBillable(before.customer, before.status);
  }
}

void WriteValues(std::uint8_t* s, std::int32_t id, const SlipEntry& e, bool chargeable, bool hourly) {
  PutField<double>(s, activity_slip::kUnits, e.units);
  PutField<std::int32_t>(s, activity_slip::kActivity, e.activity);
  PutField<std::int32_t>(s, activity_slip::kCard, e.customer);
  PutField<double>(s, activity_slip::kRate, chargeable ? e.rate : 0);
  PutField<std::int32_t>(s, activity_slip::kJob, chargeable ? e.job : 0);
  if (chargeable) {
    PutField<double>(s, activity_slip::kAdjustmentUnits, e.adjustmentUnits);
    PutField<double>(s, activity_slip::kAdjustmentAmount, e.adjustmentAmount);
    PutField<double>(s, activity_slip::kUnitsBilled, e.unitsBilled);
    PutField<double>(s, activity_slip::kAmountBilled, e.amountBilled);
  }
  PutField<DayNumber>(s, activity_slip::kDate, e.date);
  PutField<std::int32_t>(s, activity_slip::kEmployee, e.employee);
  if (e.notesChanged) {
    const std::int32_t notes = GetField<std::int32_t>(s, activity_slip::kNotes);
    PutField<std::int32_t>(s, activity_slip::kNotes,
                           SetType2Text(1, kRecordTypeActivitySlip, id, notes, e.notes.c_str()));
  }
  ActivitySlip_PutSlipId(s, ActivitySlip_TakeSlipId(e.slipId.c_str()).c_str());
  PutField<std::uint32_t>(s, activity_slip::kStartTime, hourly ? RoundSlipTimeToMinute(e.startTime) : 0);
  PutField<std::uint32_t>(s, activity_slip::kElapsedSeconds, hourly ? e.elapsedSeconds : 0);
  PutField<std::uint32_t>(s, activity_slip::kStopTime, hourly ? RoundSlipTimeToMinute(e.stopTime) : 0);
}

}  // namespace

bool IsSlipEmployeePayable(std::int32_t employee) {
  if ((InstalledFilesCode() & kInstalledDirectoryFile) == 0) return false;
  if (GetPreferenceFlag(kPrefTimesheets) == 0 || GetPreferenceFlag(kPrefTimesheetsHeld) != 0) return false;
  const std::uint8_t* c = employee != 0 ? UseRecordAtLeast(kRecordTypeCard, employee, card::kSize) : nullptr;
  if (c == nullptr) return false;
  const bool payable = GetField<std::int16_t>(c, card::kType) == kKindEmployeeCard &&
                       GetField<std::int32_t>(c, card::kCurrency) == 0;
  ReleaseRecord(kRecordTypeCard, employee);
  return payable;
}

std::int32_t ActivitySlip_Record(const SlipEntry& e) {
  std::int32_t id = e.slip;
  if (id == 0) NewRecord(kRecordTypeActivitySlip, activity_slip::kKindSlip, &id);
  std::uint8_t* s = id != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize) : nullptr;
  if (s == nullptr) return 0;
  const Before before = Remember(s, e.slip != 0);
  const bool chargeable = IsChargeableActivity(e.activity);
  const bool hourly = IsHourlyActivity(e.activity);
  WriteValues(s, id, e, chargeable, hourly);
  const bool paid = e.payAsWages && hourly && IsSlipEmployeePayable(e.employee) && !(e.singleFromWindow && e.units == 0);
  std::uint32_t flags = GetField<std::uint32_t>(s, activity_slip::kPayrollFlags);
  PutField<std::uint32_t>(s, activity_slip::kPayrollFlags, paid ? flags | kPaidAsWages : flags & ~kPaidAsWages);
  PutField<std::int32_t>(s, activity_slip::kPayrollCategory, paid ? e.payrollCategory : 0);
  const std::int16_t status = ActivitySlip_StoreStatus(s, id);
  Timesheet_AssignLineId(s, id);
  const std::int32_t line = GetField<std::int32_t>(s, activity_slip::kTimesheetLine);
  MarkRecordChanged(activity_slip::kFieldWhole, id);
  ReleaseRecord(kRecordTypeActivitySlip, id);

  if (paid && before.units != e.units) NotifyPayrollHours(e.employee, e.date);
  NotifyCustomers(before, e.customer, status);
  if (!before.existed || before.employee != e.employee || before.date != e.date) {
    if (before.existed) NotifySlipEmployeeLists(before.employee, before.date, false);
    NotifySlipEmployeeLists(e.employee, e.date, false);
    NotifyChanges();
  }
  if (paid != before.paid) {
    NotifySlipWindows(kSlipWindowKind, 1219, id);
    NotifyChanges();
  }
  if (paid != before.paid || line != before.line) NotifyTimesheetRows(e.employee, e.date, false);
  return id;
}
