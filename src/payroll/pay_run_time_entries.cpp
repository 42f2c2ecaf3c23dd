#include "payroll/pay_run_time_entries.h"

#include <algorithm>
#include <cmath>

#include "core/memory.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "objects/pay_rates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "payroll/paycheck_line_accounts.h"
#include "payroll/paycheck_lines.h"
#include "timebilling/activity_slip_record.h"

namespace {

constexpr std::int32_t kRecalculateFromWages = 39;

struct Slip {
  std::int32_t employee = 0;
  std::int32_t category = 0;
  double hours = 0;
};

Slip ReadSlip(std::int32_t id) {
  Slip slip;
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize) : nullptr;
  if (r == nullptr) return slip;
  slip.employee = GetField<std::int32_t>(r, activity_slip::kEmployee);
  slip.category = GetField<std::int32_t>(r, activity_slip::kPayrollCategory);
  slip.hours = GetField<double>(r, activity_slip::kUnits);
  ReleaseRecord(kRecordTypeActivitySlip, id);
  return slip;
}

PayRunLine* LineOfEmployee(PayRun* run, std::int32_t employee) {
  const std::int32_t index = FindInRecordList(employee, kPayRunEmployees);
  if (index < 0 || index >= static_cast<std::int32_t>(run->lines.size())) return nullptr;
  return run->lines[static_cast<std::size_t>(index)].get();
}

// A paycheck line keeps the hours its time entries brought in the
// negative-quantity slot, which posting leaves alone.
double& TimeEntryHours(TransactionLine& line) { return line.negativeQuantity; }

void PutAmount(TransactionLine& line, double amount) {
  line.debit = amount >= 0 ? amount : 0;
  line.credit = amount < 0 ? -amount : 0;
}

void AppendSlip(TransactionLine& line, std::int32_t slip) {
  const std::int32_t count = line.slips == nullptr ? 0 : GetHandleSize(line.slips) / 4;
  SetHandleSize(&line.slips, (count + 1) * 4);
  line.slips[count] = slip;
}

bool IsSalaried(std::int32_t employee) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength);
  if (r == nullptr) return false;
  const bool hourly = (GetField<std::uint32_t>(r, card::kFlags) & card::kFlagHourly) != 0;
  ReleaseRecord(kRecordTypeCard, employee);
  return !hourly;
}

// An hourly wage whose hours reduce a salary.
bool ReducesSalary(std::int32_t category) {
  using namespace payroll_category;
  if (category <= 0 || IsPayLineMarker(category)) return false;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, kFullSize);
  if (r == nullptr) return false;
  const std::uint32_t flags = GetField<std::uint32_t>(r, kFlags);
  const bool reduces = GetField<std::int16_t>(r, kTypeCode) == kWages && (flags & kSalaryBit) == 0 &&
                       (flags & kHourlyBit) != 0 && GetField<std::int16_t>(r, kSalaryHours) != 0;
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return reduces;
}

void Recalculate(PayRunLine& line) {
  PaycheckModel_Recalculate(line.paycheck, line.lines, PaycheckLineEntries(line.paycheck.employee),
                            kRecalculateFromWages, true);
}

}  // namespace

double PayRun_SlipRate(std::int32_t employee, std::int32_t category) {
  using namespace payroll_category;
  const std::uint8_t* r = category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, kFullSize) : nullptr;
  if (r == nullptr) return 0;
  const bool fixed = (GetField<std::uint32_t>(r, kFlags) & kFixedRateBit) != 0;
  const double fixedRate = GetField<double>(r, kFixedRate);
  const double multiplier = GetField<double>(r, kRateMultiplier);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return RoundToDecimals(4, fixed ? fixedRate : Employee_GetHourlyRate(employee) * multiplier);
}

std::int32_t PayRun_SlipEmployee(std::int32_t slip) { return ReadSlip(slip).employee; }

void AddActivitySlipToPayRun(PayRun* run, std::int32_t slip) {
  const Slip s = ReadSlip(slip);
  if (s.employee == 0 || s.category == 0) return;
  PayRunLine* entry = LineOfEmployee(run, s.employee);
  if (entry == nullptr) return;
  const std::int32_t at = FindPaycheckLineOfCategory(entry->lines, s.category);
  if (at < 0) return;
  const double rate = PayRun_SlipRate(s.employee, s.category);
  TransactionLine& line = entry->lines[at];
  line.quantity = RoundToDecimals(3, line.quantity + s.hours);
  TimeEntryHours(line) = RoundToDecimals(3, TimeEntryHours(line) + s.hours);
  PutAmount(line, RoundToDecimals(2, rate * line.quantity));
  AppendSlip(line, slip);
  Recalculate(*entry);
}

void ReduceSalaryByTimesheetHours(PayRun* run, const std::vector<std::int32_t>& employees) {
  for (const std::unique_ptr<PayRunLine>& entry : run->lines) {
    if (entry == nullptr) continue;
    const std::int32_t employee = entry->paycheck.employee;
    if (std::find(employees.begin(), employees.end(), employee) == employees.end() || !IsSalaried(employee)) continue;
    std::int32_t base = -1;
    for (std::int32_t at = FindPaycheckLineOfCategory(entry->lines, entry->paycheck.baseWageCategory); at >= 0;
         at = FindPaycheckLineOfCategory(entry->lines, entry->paycheck.baseWageCategory, at)) {
      base = at;
    }
    if (base < 0) continue;
    for (std::int32_t i = 1; i < LineCount(entry->lines); ++i) {
      TransactionLine& line = entry->lines[i];
      if (!ReducesSalary(line.payrollCategory)) continue;
      TransactionLine& baseLine = entry->lines[base];
      const double signed_ = baseLine.credit != 0 ? -baseLine.credit : baseLine.debit;
      const double pay = RoundToDecimals(2, PayRun_SlipRate(employee, line.payrollCategory) * TimeEntryHours(line));
      PutAmount(baseLine, RoundToDecimals(2, signed_ - pay));
    }
    Recalculate(*entry);
  }
}
