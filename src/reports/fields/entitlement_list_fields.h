// The fields of the payroll entitlement reports over the rows of record
// list 382 (payroll_accrual_rows.h; the row value is a row number): the
// activity report's dates, hours, running balance and its opening, the
// row's employee and paycheck, and the balances report's columns. Without
// rows each field gives 0, false or an empty text.
#pragma once

#include <cstdint>

// Activity rows.
void EntitlementDateField(std::int32_t row, char* out);
void EntitlementHoursField(std::int32_t row, char* out);
// Adds the row's hours, counted down when used, to working value 0.
void EntitlementRunningHoursField(std::int32_t row, char* out);
void EntitlementStatusField(std::int32_t row, char* out);
// At the first row of an employee and category: the hours carried into the
// payroll year and those of the year before the report's start, kept as
// working value 0; at the other rows working value 0 as it stands.
void EntitlementOpeningField(std::int32_t row, char* out);
void EntitlementFirstLineField(std::int32_t row, char* out);
void EntitlementFromPaycheckField(std::int32_t row, char* out);
// Any list: whether the row begins another employee or category.
void EntitlementGroupChangeField(std::int32_t row, char* out);
void EntitlementEmployeeField(std::int32_t row, char* out);
void EntitlementEmployeeIdentifierField(std::int32_t row, char* out);
// Balance rows.
template <int Column>
void EntitlementBalanceColumnField(std::int32_t row, char* out);
