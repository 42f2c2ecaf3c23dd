// The activity slip record (record type 32, kind 59; timesheet entries of
// kind 220 share the file): its stored layout, the values derived from it,
// the status every writer keeps, the rate look-up, default slip IDs and the
// deletion of a slip with its notices.
//
// Policy:
// - Derived values round to 2 decimals; a slip is fully billed (status 2)
//   when both its units left and its amount left are exactly 0 after that
//   rounding, non-chargeable (status 1) when its activity is not
//   chargeable, else open (0).
// - A missing slip or activity is no error for the readers: each gives the
//   value named beside it.
// - The writers run inside the caller's update.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int16_t kRecordTypeActivitySlip = 32;
constexpr std::int16_t kRecordTypeSlipBilling = 33;
constexpr std::int16_t kSlipBillingKind = 60;

namespace activity_slip {
constexpr std::int16_t kKindSlip = 59;
constexpr std::int16_t kKindTimesheetEntry = 220;
constexpr int kUnits = 16;
constexpr int kRate = 24;
constexpr int kAdjustmentUnits = 32;
constexpr int kUnitsBilled = 40;
constexpr int kAdjustmentAmount = 56;
constexpr int kAmountBilled = 64;
constexpr int kEmployee = 72;
constexpr int kCard = 76;
constexpr int kActivity = 80;
constexpr int kJob = 84;
constexpr int kStartTime = 88;
constexpr int kElapsedSeconds = 92;
constexpr int kStopTime = 96;
constexpr int kNotes = 100;
constexpr int kDate = 104;
constexpr int kStatus = 112;
constexpr int kSlipId = 114;
constexpr int kSlipIdLength = 10;
constexpr int kPayrollFlags = 124;
constexpr int kPayrollCategory = 128;
constexpr int kPaidOn = 132;
constexpr int kTimesheetLine = 136;
constexpr int kSize = 140;

constexpr std::int16_t kStatusToBill = 0;
constexpr std::int16_t kStatusNonChargeable = 1;
constexpr std::int16_t kStatusBilled = 2;
constexpr std::uint32_t kPayrollStatusMask = 0xF;
constexpr std::int32_t kPayrollStatusPaid = 2;

constexpr std::int16_t kIndexStatusCustomer = 2;  // then employee, date
constexpr std::int16_t kIndexStatusCustomerDate = 12;
constexpr std::int16_t kIndexStatusCustomerJob = 14;
constexpr std::int16_t kIndexStatusCustomerEmployeeJob = 15;
constexpr std::int16_t kIndexKindEmployee = 5;
constexpr std::int16_t kIndexActivity = 13;

constexpr std::int32_t kFieldWhole = 16800;
constexpr std::int32_t kFieldStatus = 16820;
}  // namespace activity_slip

namespace slip_billing {
constexpr int kUnits = 16;
constexpr int kAmount = 24;
constexpr int kSlip = 32;
constexpr int kSale = 36;
constexpr int kSaleKind = 40;
constexpr int kSize = 42;
constexpr std::int16_t kSaleKindSale = 22;
constexpr std::int16_t kIndexSlip = 2;
constexpr std::int16_t kIndexSale = 3;
}  // namespace slip_billing

// What is left to bill on a slip, each rounded to 2 decimals.
struct SlipLeftToBill {
  double units = 0;
  double amount = 0;
};
SlipLeftToBill ActivitySlip_LeftToBill(const std::uint8_t* slip);
// The status the slip's values call for (activity chargeable or not).
std::int16_t ActivitySlip_StatusFor(const std::uint8_t* slip, bool chargeable);
// The status of a used slip record, reading the chargeable flag of its
// activity; stores it and marks field 16820 when it differs. Gives the new
// status.
std::int16_t ActivitySlip_StoreStatus(std::uint8_t* slip, std::int32_t slipId);

// The activity's chargeable and hourly flags; false for a missing one.
bool IsChargeableActivity(std::int32_t activity);
bool IsHourlyActivity(std::int32_t activity);

// The rate a slip of the activity takes for the employee and customer: 0
// unless the activity is chargeable; by its rate source the employee's
// billing rate (0), the customer's (1) or the activity's own (2); 0 for a
// card that is missing or any other source.
double GetActivityRate(std::int32_t activity, std::int32_t employee, std::int32_t customer);
void LookUpActivityRate(std::int32_t activity, std::int32_t employee, std::int32_t customer, double* rate);

// Payroll status 0-15 of the slip (bits 0-3 of its payroll flags); 0 for a
// missing slip.
std::int32_t GetSlipPayrollStatus(std::int32_t slip);

// The slip ID a slip is recorded with: the typed text cut to the field on a
// character boundary, or, when empty, the next default ID ("AS" and six
// digits), which then advances the company's slip counter.
std::string ActivitySlip_TakeSlipId(const char* typed);
// Copies a slip ID into the record's field, cut on a character boundary.
void ActivitySlip_PutSlipId(std::uint8_t* slip, const char* text);

// Whether the slip may be deleted: not when a billing names it (list 11300
// item 45, or for the timesheet without the time-billing file list 8060
// item 82), when the failure flag is already set (silently), or when its
// payroll status is 2 or more (11300/73, or 8060/83 for the timesheet).
// A refusal shows its message and sets the failure flag.
bool CanDeleteActivitySlip(std::int32_t slip, std::int32_t payrollStatus, bool fromTimesheet);
// Deletes the slip and its notes and sends the deletion notices; noLocal
// suppresses the local refresh of list 295. The caller holds an update and
// has asked CanDeleteActivitySlip.
void DeleteActivitySlip(std::int32_t slip, bool noLocalRefresh);
