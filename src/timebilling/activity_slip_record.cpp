// The activity slip record (activity_slip_record.h).
#include "timebilling/activity_slip_record.h"

#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/resource_files.h"
#include "core/rounding.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_fields.h"
#include "objects/document_numbers.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "timebilling/activity_record.h"
#include "timebilling/slip_notices.h"

namespace {

constexpr std::int16_t kSlipTexts = 11300;
constexpr std::int16_t kTimesheetTexts = 8060;
constexpr std::int16_t kBilledText = 45;
constexpr std::int16_t kPaidText = 73;
constexpr std::int16_t kTimesheetBilledText = 82;
constexpr std::int16_t kTimesheetPaidText = 83;
constexpr int kCardBillingRate = 224;
constexpr std::int32_t kFieldCardSlips = 5924;
constexpr std::int16_t kSlipWindowKind = 156;
constexpr std::int16_t kTimesheetWindowKind = 221;
constexpr std::int16_t kSlipChangesList = 286;
constexpr std::int16_t kCustomersWithSlipsList = 135;
constexpr std::int16_t kBillableSlipsList = 131;

double R2(double x) { return RoundToDecimals(2, x); }
double D(const std::uint8_t* r, int offset) { return GetField<double>(r, offset); }

template <typename T>
T ActivityValue(std::int32_t activity, int offset, T missing) {
  const std::uint8_t* a = activity != 0 ? UseRecordAtLeast(kRecordTypeItem, activity, activity::kSize) : nullptr;
  if (a == nullptr) return missing;
  const T value = GetField<T>(a, offset);
  ReleaseRecord(kRecordTypeItem, activity);
  return value;
}

double CardBillingRate(std::int32_t card) {
  const std::uint8_t* c = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (c == nullptr) return 0;
  const double rate = GetField<double>(c, kCardBillingRate);
  ReleaseRecord(kRecordTypeCard, card);
  return rate;
}

bool IsSlipBilled(std::int32_t slip) {
  std::uint8_t key[4];
  std::memcpy(key, &slip, 4);
  return FindRecordId(kRecordTypeSlipBilling, slip_billing::kIndexSlip, key, 4, kRelationEqual) != 0;
}

bool TimeBillingFileOpen() { return (InstalledFilesCode() & kInstalledTimeBillingFile) != 0; }

void Refuse(std::int16_t list, std::int16_t item) {
  AlertFromStringList(list, item);
  ProgramFailureFlag = 1;
}

}  // namespace

SlipLeftToBill ActivitySlip_LeftToBill(const std::uint8_t* s) {
  const double amount = R2(D(s, activity_slip::kUnits) * D(s, activity_slip::kRate));
  return {R2(D(s, activity_slip::kUnits) + D(s, activity_slip::kAdjustmentUnits) - D(s, activity_slip::kUnitsBilled)),
          R2(amount + D(s, activity_slip::kAdjustmentAmount) - D(s, activity_slip::kAmountBilled))};
}

std::int16_t ActivitySlip_StatusFor(const std::uint8_t* s, bool chargeable) {
  if (!chargeable) return activity_slip::kStatusNonChargeable;
  const SlipLeftToBill left = ActivitySlip_LeftToBill(s);
  return left.units == 0 && left.amount == 0 ? activity_slip::kStatusBilled : activity_slip::kStatusToBill;
}

std::int16_t ActivitySlip_StoreStatus(std::uint8_t* s, std::int32_t slipId) {
  const bool chargeable = IsChargeableActivity(GetField<std::int32_t>(s, activity_slip::kActivity));
  const std::int16_t status = ActivitySlip_StatusFor(s, chargeable);
  if (status == GetField<std::int16_t>(s, activity_slip::kStatus)) return status;
  PutField<std::int16_t>(s, activity_slip::kStatus, status);
  MarkRecordChanged(activity_slip::kFieldStatus, slipId);
  return status;
}

bool IsChargeableActivity(std::int32_t activity) {
  return ActivityValue<std::int16_t>(activity, activity::kChargeable, 0) != 0;
}

bool IsHourlyActivity(std::int32_t activity) {
  return ActivityValue<std::int16_t>(activity, activity::kHourly, 0) != 0;
}

double GetActivityRate(std::int32_t activity, std::int32_t employee, std::int32_t customer) {
  if (!IsChargeableActivity(activity)) return 0;
  switch (ActivityValue<std::int16_t>(activity, activity::kRateSource, -1)) {
    case activity::kRateFromEmployee: return CardBillingRate(employee);
    case activity::kRateFromCustomer: return CardBillingRate(customer);
    case activity::kRateOwn: return ActivityValue<double>(activity, activity::kRate, 0);
    default: return 0;
  }
}

void LookUpActivityRate(std::int32_t activity, std::int32_t employee, std::int32_t customer, double* rate) {
  *rate = GetActivityRate(activity, employee, customer);
}

std::int32_t GetSlipPayrollStatus(std::int32_t slip) {
  const std::uint8_t* s = slip != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize) : nullptr;
  if (s == nullptr) return 0;
  const std::uint32_t flags = GetField<std::uint32_t>(s, activity_slip::kPayrollFlags);
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  return static_cast<std::int32_t>(flags & activity_slip::kPayrollStatusMask);
}

std::string ActivitySlip_TakeSlipId(const char* typed) {
  if (typed != nullptr && typed[0] != '\0') {
    return std::string(typed, static_cast<std::size_t>(Utf8CutLength(typed, activity_slip::kSlipIdLength - 1)));
  }
  const std::string next = FormatNextNumberAS();
  SetNextNumberAS(next.c_str());
  return next;
}

void ActivitySlip_PutSlipId(std::uint8_t* s, const char* text) {
  CopyUtf8TextToField(s + activity_slip::kSlipId, activity_slip::kSlipIdLength, text);
}

bool CanDeleteActivitySlip(std::int32_t slip, std::int32_t payrollStatus, bool fromTimesheet) {
  if (IsSlipBilled(slip)) {
    if (fromTimesheet && !TimeBillingFileOpen()) {
      Refuse(kTimesheetTexts, kTimesheetBilledText);
    } else {
      Refuse(kSlipTexts, kBilledText);
    }
    return false;
  }
  if (ProgramFailureFlag != 0) return false;
  if (payrollStatus >= activity_slip::kPayrollStatusPaid) {
    Refuse(fromTimesheet ? kTimesheetTexts : kSlipTexts, fromTimesheet ? kTimesheetPaidText : kPaidText);
    return false;
  }
  return true;
}

void DeleteActivitySlip(std::int32_t slip, bool noLocalRefresh) {
  const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
  if (s == nullptr) return;
  const std::int16_t status = GetField<std::int16_t>(s, activity_slip::kStatus);
  const std::int32_t customer = GetField<std::int32_t>(s, activity_slip::kCard);
  const DayNumber date = GetField<DayNumber>(s, activity_slip::kDate);
  const std::int32_t employee = GetField<std::int32_t>(s, activity_slip::kEmployee);
  const std::int32_t notes = GetField<std::int32_t>(s, activity_slip::kNotes);
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  if (notes != 0) DeleteRecord(kRecordTypeText2, notes);
  DeleteRecord(kRecordTypeActivitySlip, slip);
  NotifySlipWindows(kSlipWindowKind, 1219, slip);
  void* changes = nullptr;
  AppendSlipParameter(&changes, 640, 0);
  NotifyListUpdate(kSlipChangesList, changes, false);
  if (customer != 0) {
    NotifyFieldChanged(kFieldCardSlips, customer);
    if (status == activity_slip::kStatusToBill) NotifyListUpdate(kCustomersWithSlipsList, nullptr, false);
    if (status != activity_slip::kStatusNonChargeable) {
      void* billable = nullptr;
      AppendSlipParameter(&billable, 1320, customer);
      AppendSlipParameter(&billable, 634, status);
      NotifyListUpdate(kBillableSlipsList, billable, false);
    }
  }
  NotifySlipEmployeeLists(employee, date, noLocalRefresh);
  NotifySlipWindows(kTimesheetWindowKind, 1343, slip);
}
