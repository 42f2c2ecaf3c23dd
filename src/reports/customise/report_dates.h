// Report date ranges and periods: the defaults of a report's dates, their
// take-over from the previous request, the move of a date into another
// fiscal year, the month, quarter or year choices, and the check of a date
// the user typed against the years the report may cover. All work on
// CurrentReportRequest (and read PreviousRequest).
//
// Year indexes: 1 the current fiscal year, 0 the previous, 2 the next, -1
// the one before the previous. Periods: 1 to 12, 13 the year-end adjustment.
#pragma once

#include <cstdint>

#include "core/dates.h"

// String list of the option refusals and its date items.
constexpr std::int16_t kReportOptionList = 991;
constexpr std::int16_t kDateOutsidePayrollYears = 159;
constexpr std::int16_t kStartOutsideCurrentOrNext = 136;
constexpr std::int16_t kDateOutsideSixYears = 94;
constexpr std::int16_t kDateOutsideThreeYears = 111;

// Report sets of the date rules.
bool UsesPeriods(std::int32_t listNumber, std::int32_t reportId, bool* single);
bool IsStartPeriodOnlyReportId(std::int32_t reportId);
bool IsPeriodChoiceYearToDate();
bool HasCustomPeriodChoice(std::int32_t listNumber, std::int32_t reportId);
bool AllowsPreviousPayrollYear(std::int32_t reportId);

// DateFrom the first day of today's month, DateTo today, flags 0.
void SetMonthToDate();
// Today's month to date when today lies in the current fiscal year; its
// first day before it, its last month after it (single: one date only).
void SetMonthToDateInYear(bool single);
// The dates of choice n: 0 today's month, 1 to 12 a month, 13 to 16 a
// quarter, above 16 the year; yearSource 1 the fiscal year's number, 3 the
// payroll year, others today's year.
void SetMonthQuarterOrYear(std::int32_t choice, std::int32_t yearSource);
// The same day in the fiscal year of the index; a month's last day stays
// its last day.
DayNumber MoveDateToYearIndex(DayNumber day, std::int32_t yearIndex);
// DateFrom and DateTo from the periods in the request's fiscal year.
void DatesFromPeriods();
// The previous request's dates (and flags), ordered, and their periods.
void TakePreviousDateRange(bool withFlags);
// AsOfDate today, its flag 0.
void SetAsOfToday();
// PayrollYearChoice 1 when the day lies in the current payroll year, 0 in
// the one before; unchanged otherwise.
void UpdatePayrollYearChoice(DayNumber day);
// When no first period is set, both periods become today's period in the
// current fiscal year (its first period before it, its last after it).
void DefaultPeriodsFromToday();
// The previous request's dates (or, without dates, its periods) when they
// lie in one usable fiscal year (the current or the previous), with their
// periods and year; otherwise the month to date in the current year.
void TakePreviousPeriods(bool single);
// The previous request's whole periods in its year, with the dates they
// span; the month to date when its year is not the current or previous.
void TakePreviousPeriodRange(bool single);
// Takes the edited date (start or end) into the periods and years, keeping
// the range ordered; 0 after the message of a date outside the years the
// report may cover, 1 otherwise.
std::int32_t CustomizeReport_CommitDate(bool isStart);
