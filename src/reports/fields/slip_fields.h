// Fields of an activity slip (record type 32) for the time-billing and
// timesheet reports: its notes, dates, cards, activity and job, the units
// of each day of the report's week and their total, and the day names of
// the week's columns.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

// The name of day column d (1 to 7) of a week that starts on the first
// week day w (0 Monday to 6 Sunday).
sys::CString TimesheetDayName(std::int32_t d, std::int32_t w);

// The first day of the report's week: the latest day on or before the
// report's from date that falls on the company's first week day.
DayNumber ReportWeekStart();

// Field routines.
void SlipNotesShortField(std::int32_t id, char* out);
template <std::int16_t N>
void SlipNotesField(std::int32_t id, char* out);
void SlipDateField(std::int32_t id, char* out);
void SlipCardIdField(std::int32_t id, char* out);
// The first day of the slip's week, by the company's first week day.
void SlipWeekStartField(std::int32_t id, char* out);
void SlipPayrollCategoryNameField(std::int32_t id, char* out);
void SlipCardIdentifierField(std::int32_t id, char* out);
void SlipSecondCardNameField(std::int32_t id, char* out);
void SlipKind59TextField(std::int32_t id, char* out);
void SlipJobTextField(std::int32_t id, char* out);
void SlipActivityNameField(std::int32_t id, char* out);
void SlipCardPeriodHoursField(std::int32_t id, char* out);
void SlipCardHourlyRateField(std::int32_t id, char* out);
void SlipFlagWordField(std::int32_t id, char* out);
void DaysSinceSlipField(std::int32_t id, char* out);
template <std::int32_t Day>
void SlipDayUnitsField(std::int32_t id, char* out);
void WeekTotalField(std::int32_t id, char* out);
template <std::int32_t Day>
void DayNameField(std::int32_t id, char* out);
