// The entitlement report fields (entitlement_list_fields.h).
#include "reports/fields/entitlement_list_fields.h"

#include <cstring>

#include "core/dates.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "reports/calculators/payroll_accrual_rows.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kJournalBySet = 2;

double R3(double x) { return RoundToDecimals(3, x); }

AccrualActivityRows* ActivityRows() { return dynamic_cast<AccrualActivityRows*>(CurrentPayrollAccrualRows()); }

const AccrualActivityRow* ActivityRow(std::int32_t row) {
  const AccrualActivityRows* rows = ActivityRows();
  return rows == nullptr ? nullptr : rows->Row(row);
}

const AccrualBalanceRow* BalanceRow(std::int32_t row) {
  const auto* rows = dynamic_cast<const AccrualBalanceRows*>(CurrentPayrollAccrualRows());
  return rows == nullptr ? nullptr : rows->Row(row);
}

// The hours of the employee and category before the report's start.
double OpeningHours(std::int32_t employee, std::int32_t category) {
  const std::int32_t year = GetCurrentPayrollYear() - (CurrentReportRequest.payrollYearChoice == 0 ? 1 : 0);
  const DayNumber first = DayNumberOf(year, 1, 1);
  const DayNumber before = CurrentReportRequest.fromDate - 1;
  double hours = AccrualCarryOver(employee, category);
  if (before >= first) hours += AccrualHistoryHours(employee, category, first, before);
  return R3(hours);
}

}  // namespace

void EntitlementDateField(std::int32_t row, char* out) {
  const AccrualActivityRow* r = ActivityRow(row);
  WriteLongValue(r == nullptr ? 0 : static_cast<std::int32_t>(r->date), out);
}

void EntitlementHoursField(std::int32_t row, char* out) {
  const AccrualActivityRow* r = ActivityRow(row);
  WriteMoneyValue(r == nullptr ? 0 : r->hours, out);
}

void EntitlementRunningHoursField(std::int32_t row, char* out) {
  const AccrualActivityRows* rows = ActivityRows();
  const AccrualActivityRow* r = ActivityRow(row);
  if (r == nullptr) return WriteMoneyValue(0, out);
  ReportWorkingValues[0] = R3(ReportWorkingValues[0] + rows->SignedHours(row));
  WriteMoneyValue(r->hours, out);
}

void EntitlementStatusField(std::int32_t row, char* out) {
  const AccrualActivityRow* r = ActivityRow(row);
  std::int32_t status = 0;
  if (r != nullptr && r->rowKind == kAccrualRowLine) status = r->wageCategory != 0 ? 2 : 0;
  if (r != nullptr && (r->rowKind == kAccrualRowEarlierOnly || r->rowKind == kAccrualRowOpeningOnly)) status = 1;
  WriteShortValue(status, out);
}

void EntitlementOpeningField(std::int32_t row, char* out) {
  AccrualActivityRows* rows = ActivityRows();
  const AccrualActivityRow* r = ActivityRow(row);
  if (r == nullptr) return WriteMoneyValue(0, out);
  if (rows->groupChanged != 0) {
    rows->groupChanged = 0;
    ReportWorkingValues[0] = OpeningHours(r->employee, r->category);
  }
  WriteMoneyValue(ReportWorkingValues[0], out);
}

void EntitlementFirstLineField(std::int32_t row, char* out) {
  const AccrualActivityRow* r = ActivityRow(row);
  const std::int32_t set = r == nullptr ? 0 : r->transaction;
  if (set < 0) return WriteLongValue(0, out);
  std::uint8_t key[4];
  std::memcpy(key, &set, 4);
  WriteLongValue(FindRecordId(kRecordTypeJournal, kJournalBySet, key, 4, kRelationEqual), out);
}

void EntitlementFromPaycheckField(std::int32_t row, char* out) {
  if (ActivityRows() == nullptr) return WriteFlagValue(true, out);
  const AccrualActivityRow* r = ActivityRow(row);
  WriteFlagValue(r == nullptr || r->transaction >= 0, out);
}

void EntitlementGroupChangeField(std::int32_t row, char* out) {
  PayrollAccrualRows* rows = CurrentPayrollAccrualRows();
  if (rows == nullptr) return WriteFlagValue(false, out);
  const std::int32_t employee = rows->GetRowEmployee(row);
  const std::int32_t category = rows->GetRowCategory(row);
  const bool changed = employee != rows->groupEmployee || category != rows->groupCategory;
  rows->groupEmployee = employee;
  rows->groupCategory = category;
  rows->groupChanged = changed ? 1 : 0;
  WriteFlagValue(changed, out);
}

void EntitlementEmployeeField(std::int32_t row, char* out) {
  const PayrollAccrualRows* rows = CurrentPayrollAccrualRows();
  WriteLongValue(rows == nullptr ? 0 : rows->GetRowEmployee(row), out);
}

void EntitlementEmployeeIdentifierField(std::int32_t row, char* out) {
  const PayrollAccrualRows* rows = CurrentPayrollAccrualRows();
  const std::int32_t employee = rows == nullptr ? 0 : rows->GetRowEmployee(row);
  if (employee > 0) WriteTextValue(Card_GetCardId(employee), out);
}

// Columns 0 opening, 1 accrued, 2 used, 3 balance, 4 value.
template <int Column>
void EntitlementBalanceColumnField(std::int32_t row, char* out) {
  const AccrualBalanceRow* r = BalanceRow(row);
  if (r == nullptr) return WriteMoneyValue(0, out);
  const double columns[] = {r->opening, r->accrued, r->used, r->balance, r->value};
  WriteMoneyValue(columns[Column], out);
}

template void EntitlementBalanceColumnField<0>(std::int32_t, char*);
template void EntitlementBalanceColumnField<1>(std::int32_t, char*);
template void EntitlementBalanceColumnField<2>(std::int32_t, char*);
template void EntitlementBalanceColumnField<3>(std::int32_t, char*);
template void EntitlementBalanceColumnField<4>(std::int32_t, char*);
