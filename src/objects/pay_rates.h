// Pay-rate conversions of an employee card: the hours a week of a pay
// period, the hourly rate and annual salary each derived from the other,
// and the pay of a wage category for some hours. They read the card and
// the category and store nothing; a card or category that cannot be used
// gives 0, and a period without weekly hours gives a rate of 0 rather than
// a division by zero. Amounts are rounded to cents, hours to 3 decimals.
#pragma once

#include <cstdint>

// The weekly hours of a pay period's hours by the pay frequency (1 weekly,
// 2 every other week, 3 twice a month, 4 monthly): the hours times 1, 0.5,
// 6/13 or 3/13; 0 for any other frequency.
double MonthlyToPayPeriodAmount(std::int16_t frequency, double hours);
// Hourly rate and annual salary by the weekly hours (0 when the hours or
// the rate round to nothing).
double ConvertHourlyAnnual(double value, double weeklyHours, bool towardsHourly);
// An hourly employee's rate; a salaried one's salary over 52 weeks of the
// weekly hours of its pay period.
double Employee_GetHourlyRate(std::int32_t card);
// How many pay periods a year has at the frequency: 52, 26, 24, 12, 4, 2,
// and 1 for any other code.
std::int32_t PayPeriodsPerYear(std::int16_t frequency);
// The amount of a wage category for the hours: the category's fixed hourly
// rate when it pays one, else the employee's rate times the hours times the
// category's multiplier; 0 for a card that is no employee.
double PayrollCategory_AmountForHours(std::int32_t card, std::int32_t category, double hours);
// The base wage line of an employee: an hourly one gets its pay period's
// hours (0 when its hours come from time entries) and their pay, a salaried
// one its salary over the periods of the year and no hours.
void EmployeeBasePay(std::int32_t card, std::int32_t category, bool fromTimeEntries, double* hours, double* amount);
