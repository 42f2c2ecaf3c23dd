// Starting a new payroll year: in one update every employee's yearly
// payroll history moves by the years between the current and the new
// payroll year, the employees' W-2 records of the old year go, tax
// categories nothing uses are deleted, the vendors' 1099 records start the
// year empty with each vendor's payments total worked out again from the
// journal, and the company takes the new payroll year.
#pragma once

#include <cstdint>

#include "core/dates.h"

// The texts of the change and of its window.
constexpr std::int16_t kPayrollYearTexts = 8070;

// One shift of every yearly history record (kind 42 of record type 26),
// the last record first: forward (to a later year) the current year's
// months become last year's and a category that carries its history over
// adds them to the carry-over; backward only the carry-overs stay. A
// record left with nothing is deleted; a carry-over that shrinks is
// written to the audit trail. Inside an update.
void ShiftPayrollHistoryYear(bool forward);
// The shift count times, at most three.
void ShiftPayrollHistoryYears(bool forward, std::int32_t count);

// The whole change in one update; nothing when the years are equal. False
// (the failure flag set) when the update could not begin or a step failed,
// and then nothing changed.
bool ChangePayrollYear(std::int16_t current, std::int16_t next);

// Whether the day lies after 5 April of the year before the current payroll
// year and on or before 5 April of the current payroll year.
bool IsInYearEndingApril5(DayNumber day);
