// How an employee is paid (the payroll fields of the card, record type 11):
// the pay basis, the rate or salary, the yearly amount and the equivalent
// hourly rate.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The pay basis word of the card: hourly or salary; empty for a missing card.
sys::CString GetPayBasisWord(std::int32_t cardId);
// The yearly pay: an hourly employee's rate over a year of the weekly hours
// of the pay period, or the salary; 0 for a missing card.
double EmployeeYearlyAmount(std::int32_t cardId);
// The hourly rate to 4 decimals: the rate, or the salary over a year of the
// weekly hours; 0 for a missing card.
double EmployeeHourlyRate(std::int32_t cardId);

// Field routines.
void PayRateCaptionField(std::int32_t id, char* out);
void PayRateTextField(std::int32_t id, char* out);
void YearlyAmountField(std::int32_t id, char* out);
void HourlyRateField(std::int32_t id, char* out);
void PayBasisWordField(std::int32_t id, char* out);
// The employee's federal filing status in the report's short words.
void FilingStatusWordField(std::int32_t id, char* out);  // 25895
