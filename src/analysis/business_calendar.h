// The business calendar: the days the business is closed, one year record
// per calendar year (layout in data/fiscal_year_records.h), and the
// company's closed-weekday mask (bit w for weekday w, 1 Sunday to 7
// Saturday), which records what the weekday marks show.
//
// Once installed, the core's StepBackToCalendarDay moves a due or follow-up
// date on a closed day back to the nearest earlier open day. The records of
// the three years around the current one are found once and kept until the
// company settings are reloaded; their day bits are read afresh, so a mark
// counts as soon as it is stored.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

// The company information record's closed-weekday byte.
constexpr int kClosedWeekdaysOffset = 378;
constexpr std::int32_t kFieldClosedWeekdays = 670;

// Sets the core's year-day hook and the maker of new year records.
void InstallBusinessCalendar();

// The year's record, 0 when there is none.
std::int32_t Calendar_YearRecord(std::int16_t year);
// The text record of a year record's month notes (note m is its text m).
std::int32_t Calendar_MonthNotes(std::int32_t yearRecord);
// Makes the year's record, unless it has one: the days of the closed
// weekdays closed, the month notes list 2151's texts. Inside an update;
// false when a record could not be made.
bool Calendar_CreateYear(std::int16_t year);
// Copies the year's day bits (kYearDayBitsSize bytes); 0 without a record.
std::int32_t Calendar_YearDayBits(std::int16_t year, std::uint8_t* bits);
// The day's weekday, 1 Sunday to 7 Saturday.
std::int32_t Calendar_Weekday(DayNumber day);
// Whether the calendar marks the day closed (false without a record).
bool Calendar_IsClosedDay(DayNumber day);
// The day itself when open, else the nearest earlier open day, stepping
// into earlier years while they have records.
DayNumber Calendar_LastOpenDay(DayNumber day);

std::uint8_t GetClosedWeekdays();
// Inside an update.
void SetClosedWeekdays(std::uint8_t mask);
// Closes (or opens) weekday w (1 Sunday to 7 Saturday) in every year
// record, and stores the mask's bit. Inside an update.
void Calendar_MarkWeekday(std::int32_t weekday, bool closed);
// Turns one day's mark over. Inside an update; false without a record.
bool Calendar_ToggleDay(DayNumber day);
// The note of a month (1 to 12) of a year; empty without a record.
sys::CString Calendar_MonthNote(std::int16_t year, std::int32_t month);
// Stores the note when it differs. Inside an update; false without a record.
bool Calendar_SetMonthNote(std::int16_t year, std::int32_t month, const char* note);
