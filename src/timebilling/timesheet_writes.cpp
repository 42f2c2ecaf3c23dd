// The timesheet's writes of whole entries (timesheet_writes.h).
#include "timebilling/timesheet_writes.h"

#include <vector>

#include "core/alerts.h"
#include "core/rounding.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "ledger/job_field.h"
#include "objects/pay_rates.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/shared_operations.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_notices.h"
#include "timebilling/slip_payroll_category.h"
#include "timebilling/timesheet_entries.h"

namespace {

constexpr std::int16_t kTimesheetTexts = 8060;
constexpr std::int16_t kNothingToCopyItem = 74;
constexpr std::int16_t kKeptOnInvoiceItem = 75;
constexpr std::int16_t kKeptForPayrollItem = 76;
constexpr std::int16_t kCopiesLackJobItem = 79;
constexpr std::int16_t kStandardLacksJobItem = 80;
constexpr std::uint32_t kMadeByTimesheet = 0x10;
constexpr std::int16_t kIndexEmployeeDate = 10;
constexpr std::int16_t kSlipChangesList = 286;
constexpr std::int16_t kCustomersWithSlipsList = 135;
constexpr std::int16_t kBillableSlipsList = 131;
constexpr std::int32_t kFieldCardSlips = 5924;

struct EmployeeDateKey {
  std::uint8_t bytes[8] = {};
  EmployeeDateKey(std::int32_t employee, DayNumber date) {
    PutField<std::int32_t>(bytes, 0, employee);
    PutField<DayNumber>(bytes, 4, date);
  }
};

void NotifyNewEntry(std::int32_t customer, std::int16_t status, std::int32_t employee, DayNumber date) {
  if (customer != 0) {
    NotifyFieldChanged(kFieldCardSlips, customer);
    NotifyListUpdate(kCustomersWithSlipsList, nullptr, false);
    void* billable = nullptr;
    AppendSlipParameter(&billable, 1320, customer);
    AppendSlipParameter(&billable, 634, status);
    NotifyListUpdate(kBillableSlipsList, billable, false);
  }
  NotifySlipEmployeeLists(employee, date, false);
  void* changes = nullptr;
  AppendSlipParameter(&changes, 640, 0);
  NotifyListUpdate(kSlipChangesList, changes, false);
}

TimesheetRowValues RowValuesOf(const std::uint8_t* s) {
  TimesheetRowValues row;
  row.category = GetField<std::int32_t>(s, activity_slip::kPayrollCategory);
  row.activity = GetField<std::int32_t>(s, activity_slip::kActivity);
  row.job = GetField<std::int32_t>(s, activity_slip::kJob);
  row.customer = GetField<std::int32_t>(s, activity_slip::kCard);
  const std::int32_t texts = GetField<std::int32_t>(s, activity_slip::kNotes);
  if (texts != 0) {
    row.first = GetType2Text(1, texts).c_str();
    row.second = GetType2Text(2, texts).c_str();
  }
  return row;
}

std::uint32_t PayrollStatusOf(const std::uint8_t* s) {
  return GetField<std::uint32_t>(s, activity_slip::kPayrollFlags) & activity_slip::kPayrollStatusMask;
}

bool IsOnInvoice(std::int32_t entry) {
  std::uint8_t key[4];
  PutField<std::int32_t>(key, 0, entry);
  return FindRecordId(kRecordTypeSlipBilling, slip_billing::kIndexSlip, key, 4, kRelationEqual) != 0;
}

void TellOnce(bool* told, std::int16_t item) {
  if (*told) return;
  *told = true;
  AlertFromStringList(kTimesheetTexts, item);
}

}  // namespace

bool Timesheet_JobMissing(const TimesheetRowValues& row) {
  return row.job == 0 && JobsOptionEnabled(false) && (row.activity == 0 || IsChargeableActivity(row.activity));
}

TimesheetRowValues Timesheet_RowValuesOf(std::int32_t entry) {
  const std::uint8_t* s = entry != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, entry, activity_slip::kSize) : nullptr;
  if (s == nullptr) return {};
  const TimesheetRowValues row = RowValuesOf(s);
  ReleaseRecord(kRecordTypeActivitySlip, entry);
  return row;
}

std::int32_t Timesheet_CreateSlip(const TimesheetRowValues& row, std::int32_t employee, DayNumber date, double hours) {
  const std::int16_t kind = row.activity != 0 ? activity_slip::kKindSlip : activity_slip::kKindTimesheetEntry;
  std::int32_t id = 0;
  NewRecord(kRecordTypeActivitySlip, kind, &id);
  std::uint8_t* s = id != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize) : nullptr;
  if (s == nullptr) return 0;
  const bool chargeable = IsChargeableActivity(row.activity);
  PutField<std::uint32_t>(s, activity_slip::kPayrollFlags, GetField<std::uint32_t>(s, activity_slip::kPayrollFlags) | kMadeByTimesheet);
  PutField<std::int32_t>(s, activity_slip::kPayrollCategory, row.category);
  PutField<std::int32_t>(s, activity_slip::kEmployee, employee);
  PutField<std::int32_t>(s, activity_slip::kCard, row.customer);
  PutField<DayNumber>(s, activity_slip::kDate, date);
  PutField<double>(s, activity_slip::kUnits, hours);
  PutField<std::int32_t>(s, activity_slip::kActivity, row.activity);
  PutField<std::int32_t>(s, activity_slip::kJob, row.activity == 0 || chargeable ? row.job : 0);
  PutField<double>(s, activity_slip::kRate, chargeable ? GetActivityRate(row.activity, employee, row.customer) : 0);
  std::int32_t texts = SetType2Text(1, kRecordTypeActivitySlip, id, 0, row.first.c_str());
  texts = SetType2Text(2, kRecordTypeActivitySlip, id, texts, row.second.c_str());
  PutField<std::int32_t>(s, activity_slip::kNotes, texts);
  if (kind == activity_slip::kKindSlip) ActivitySlip_PutSlipId(s, ActivitySlip_TakeSlipId("").c_str());
  const std::int16_t status = ActivitySlip_StoreStatus(s, id);
  Timesheet_AssignLineId(s, id);
  MarkRecordChanged(activity_slip::kFieldWhole, id);
  ReleaseRecord(kRecordTypeActivitySlip, id);
  NotifyNewEntry(row.customer, status, employee, date);
  return id;
}

bool Timesheet_CopyPreviousWeek(std::int32_t employee, DayNumber weekStart, std::int32_t firstWeekday) {
  const EmployeeDateKey before(employee, weekStart);
  const std::int32_t latest = FindLastRecordId(kRecordTypeActivitySlip, kIndexEmployeeDate, before.bytes, 8, kRelationLess);
  const std::uint8_t* l = latest != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, latest, activity_slip::kSize) : nullptr;
  const std::int32_t latestEmployee = l != nullptr ? GetField<std::int32_t>(l, activity_slip::kEmployee) : 0;
  const DayNumber latestDate = l != nullptr ? GetField<DayNumber>(l, activity_slip::kDate) : 0;
  if (l != nullptr) ReleaseRecord(kRecordTypeActivitySlip, latest);
  if (latestEmployee != employee) {
    AlertFromStringList(kTimesheetTexts, kNothingToCopyItem);
    return false;
  }
  const DayNumber source = GetWeekStart(latestDate, firstWeekday);
  struct Copy {
    TimesheetRowValues row;
    DayNumber date;
    double hours;
  };
  std::vector<Copy> copies;
  const EmployeeDateKey from(employee, source);
  for (std::int32_t id = FindRecordId(kRecordTypeActivitySlip, kIndexEmployeeDate, from.bytes, 8, kRelationGreaterOrEqual);
       id != 0; id = NextRecordId(kRecordTypeActivitySlip, kIndexEmployeeDate)) {
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    if (s == nullptr) break;
    const DayNumber date = GetField<DayNumber>(s, activity_slip::kDate);
    const bool inWeek = GetField<std::int32_t>(s, activity_slip::kEmployee) == employee && date <= source + 6;
    if (inWeek) copies.push_back({RowValuesOf(s), date, GetField<double>(s, activity_slip::kUnits)});
    ReleaseRecord(kRecordTypeActivitySlip, id);
    if (!inWeek) break;
  }
  bool toldJob = false;
  for (const Copy& c : copies) {
    if (Timesheet_JobMissing(c.row)) TellOnce(&toldJob, kCopiesLackJobItem);
    Timesheet_CreateSlip(c.row, employee, c.date - source + weekStart, c.hours);
  }
  return true;
}

std::int32_t Timesheet_LoadStandardHours(std::int32_t employee, DayNumber weekStart) {
  const std::int32_t chain = Card_GetStandardPayChain(employee);
  if (chain == 0) return 0;
  const std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength);
  const std::int16_t frequency = c != nullptr ? GetField<std::int16_t>(c, card::kLayout) : 1;
  if (c != nullptr) ReleaseRecord(kRecordTypeCard, employee);
  SlipPayCategoriesEmployee(true) = employee;
  if (!IsRecordListBuilt(kTimesheetPayCategoriesList)) BuildRecordList(kTimesheetPayCategoriesList);
  bool toldJob = false;
  std::int32_t made = 0;
  for (const StandardPayLine& line : StandardPay_ReadLines(chain)) {
    const double hours = MonthlyToPayPeriodAmount(frequency, line.hours);
    if (hours == 0 || !IsInRecordList(line.category, kTimesheetPayCategoriesList)) continue;
    TimesheetRowValues row;
    row.category = line.category;
    row.job = line.job;
    if (Timesheet_JobMissing(row)) TellOnce(&toldJob, kStandardLacksJobItem);
    if (Timesheet_CreateSlip(row, employee, weekStart, hours) != 0) ++made;
  }
  return made;
}

bool Timesheet_MaySlipBeErased(std::int32_t entry, TimesheetEraseNotes* notes) {
  const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, entry, activity_slip::kSize);
  if (s == nullptr) return false;
  const bool slip = GetField<std::int16_t>(s, kRecordKindOffset) == activity_slip::kKindSlip;
  const std::uint32_t payroll = PayrollStatusOf(s);
  ReleaseRecord(kRecordTypeActivitySlip, entry);
  if (slip && IsOnInvoice(entry)) {
    TellOnce(&notes->invoiceTold, kKeptOnInvoiceItem);
    return false;
  }
  if (payroll >= static_cast<std::uint32_t>(activity_slip::kPayrollStatusPaid)) {
    TellOnce(&notes->payrollTold, kKeptForPayrollItem);
    return false;
  }
  return true;
}

std::int32_t Timesheet_EraseRows(const std::int32_t* groups, std::int32_t count) {
  TimesheetEraseNotes notes;
  std::int32_t erased = 0;
  for (std::int32_t i = 0; i + 8 <= count; i += 8) {
    for (std::int32_t day = 1; day < 8; ++day) {
      const std::int32_t entry = groups[i + day];
      if (entry == 0 || !Timesheet_MaySlipBeErased(entry, &notes)) continue;
      DeleteActivitySlip(entry, true);
      ++erased;
    }
  }
  return erased;
}

TimesheetTotals Timesheet_SumTotals(const std::int32_t* groups, std::int32_t count) {
  TimesheetTotals totals;
  for (std::int32_t i = 0; i + 8 <= count; i += 8) {
    for (std::int32_t day = 1; day < 8; ++day) {
      const std::int32_t entry = groups[i + day];
      const std::uint8_t* s = entry != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, entry, activity_slip::kSize) : nullptr;
      if (s == nullptr) continue;
      const double units = GetField<double>(s, activity_slip::kUnits);
      ReleaseRecord(kRecordTypeActivitySlip, entry);
      totals.days[day - 1] += units;
      totals.week += units;
    }
  }
  for (double& day : totals.days) day = RoundToDecimals(2, day);
  totals.week = RoundToDecimals(2, totals.week);
  return totals;
}
