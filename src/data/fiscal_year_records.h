// The fiscal-year records (record type 10): the company keeps one for the
// year before the current fiscal year, the current year and the year after,
// each with the year at 20 and the id of its type-2 text record at 16.
#pragma once

#include <cstdint>

constexpr std::int16_t kRecordTypeFiscalYear = 10;
constexpr int kFiscalYearTextOffset = 16;
constexpr int kFiscalYearYearOffset = 20;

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
