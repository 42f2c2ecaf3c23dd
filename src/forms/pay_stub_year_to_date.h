// The year-to-date figure beside each payroll category of a pay stub, as it
// stood on the paycheck's date: the employee's history of the category up to
// the paycheck's month, less what later paychecks of that month added.
// Deductions, taxes and contributions the employee pays print sign-turned;
// accruals print hours.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"

// The sum over the employee's paycheck lines of the category dated from
// `from` to `to`: amounts signed as the paycheck shows them (credits turned,
// expenses the other way), or hours.
double PaychequeAmountsInRange(std::int32_t category, bool hours, std::int32_t employee, DayNumber from, DayNumber to);

// The figure for the employee and category on the paycheck date, as text;
// empty when it is 0, when the month lies outside the current payroll year
// or when either is missing.
std::string PayStubYearToDate(std::int32_t employee, std::int32_t category, DayNumber paychequeDate);

// Field 25405: the record is a paycheck's journal line, or a payroll history
// record by its negated id; the date is the running paycheck's.
void PayStubYearToDateField(std::int32_t id, char* out);
