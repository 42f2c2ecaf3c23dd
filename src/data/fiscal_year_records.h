// The business calendar's year records (record type 10, kind 13): the
// company keeps one for the year before the current year, the current year
// and the year after, each with the id of its type-2 text record (the
// twelve month notes) at 16, the year at 20 and from 22 one bit per day of
// the year, set for a closed day (day i from January 1st is bit i % 8 of
// byte 22 + i / 8, i from 0 to 365). This is the records' one layout; the
// business calendar (analysis/business_calendar.h) makes and reads them.
#pragma once

#include <cstdint>

constexpr std::int16_t kRecordTypeFiscalYear = 10;
constexpr std::int16_t kCalendarYearKind = 13;
constexpr std::int16_t kCalendarYearIndex = 2;
constexpr int kFiscalYearTextOffset = 16;
constexpr int kFiscalYearYearOffset = 20;
constexpr int kCalendarDayBitsOffset = 22;
constexpr int kCalendarDayBitsSize = 46;
constexpr int kCalendarDays = 366;
constexpr std::int32_t kCalendarYearLength = kCalendarDayBitsOffset + kCalendarDayBitsSize;
// Record fields: the text record, the day bits; the note of month m is
// kFieldCalendarDays + m.
constexpr std::int32_t kFieldCalendarTexts = 5252;
constexpr std::int32_t kFieldCalendarDays = 5253;

// Creates the record of a year; the set-up assistant registers its own,
// which also fills the year's text record. Gives the new id.
using FiscalYearCreator = std::int32_t (*)(std::int16_t year);
void SetFiscalYearCreator(FiscalYearCreator creator);

// The record of a year, found on index 2; 0 when there is none.
std::int32_t FindFiscalYearRecord(std::int16_t year);
// Moves the window of three years one year at a time from `from` to `to`:
// forward from Y deletes Y - 1 and creates Y + 2, backward deletes Y + 1
// and creates Y - 2. A deleted record takes its text record with it.
// Inside an update.
void ShiftFiscalYearRecords(std::int16_t from, std::int16_t to);
