// Fiscal periods and date checks.
//
// The books run in fiscal years of twelve monthly periods ending in the
// company's last fiscal month L; a fiscal year is named by the calendar year
// FY in which it ends, and placed by its index (1 the current year, 0 the
// one before, 2 the next). Period 1 is the month after L; period 13 holds a
// year's year-end adjustments. S is the first day of the current fiscal
// year. Every function reads FY, L, today, the earliest allowed date, the
// lock-period date and the flag words when it is called.
//
// The checks fail by showing their message and setting the program-wide
// failure flag, which the caller tests; they never change records.
#pragma once

#include <cstdint>

#include "core/dates.h"

// Offsets of a journal record (record type 7) that the fiscal place uses.
constexpr int kJournalDateOffset = 84;
constexpr int kJournalFlagsOffset = 96;
constexpr int kJournalPeriodOffset = 102;
constexpr int kJournalYearIndexOffset = 104;
constexpr std::uint32_t kJournalYearEndFlag = 1u << 9;
constexpr std::int32_t kFieldJournalPeriod = 3702;
constexpr std::int32_t kFieldJournalYearIndex = 3703;

// Date classes of ClassifyDate.
constexpr std::int32_t kDateAllowed = 0;
constexpr std::int32_t kDateBeforeFiscalYear = 1;
constexpr std::int32_t kDateBeforeEarliest = 2;
constexpr std::int32_t kDateLocked = 3;

// Replaces a period by its calendar month (periods above 12 count as 12).
void FiscalPeriodToMonth(std::int16_t* period);
DayNumber GetFiscalYearStartDate(std::int16_t yearIndex);
// The first (or last) day of a period of a fiscal year.
void FiscalPeriodToDate(std::int16_t period, std::int16_t yearIndex, bool firstDay, DayNumber* day,
                        std::int32_t* isPeriod13);
// The fiscal year index and period of a date; gives the period.
std::int16_t Date_ToFiscalPeriod(DayNumber day, bool yearEnd, std::int32_t* yearIndex, std::int16_t* period);
// Sets the period and year index of a used journal record from its date
// and year-end flag and marks both fields changed.
void SetJournalFiscalPeriod(std::uint8_t* journal);

std::int32_t ClassifyDate(DayNumber day, bool yearEnd);
void ValidateTransactionDate(DayNumber day, bool yearEnd, std::int16_t restrictionMessage);
void CheckDateNotBeforeFiscalYear(DayNumber day, bool yearEnd);
void CheckDateNotBeforeEarliest(DayNumber day, bool yearEnd);
void CheckDateFlagRestriction(DayNumber day, bool yearEnd, std::int16_t restrictionMessage);
bool IsDateBarredByFlags(std::uint32_t flagWord, DayNumber day, bool yearEnd);
std::int32_t IsDateBarred(std::uint32_t flagWord, DayNumber day, bool yearEnd);
void ShowDateRestrictionAlert(std::int16_t n);
void AlertDateClass(std::int32_t dateClass, std::int16_t n);
void AlertDateClassForChange(std::int32_t dateClass, std::int16_t n, bool variant);
// The warning for a typed date after today; leaves the failure flag alone.
void WarnIfDateAfterToday(DayNumber typed);
// Asks whether a date after today is meant; the failure flag becomes the answer.
void ConfirmDateAfterToday(DayNumber day);

// The date defaults that follow the current fiscal year and today: the
// fiscal year's last day, the number of months the calendars show (1 to
// 36) and the default period of the two pairs of period selectors (the
// second pair runs to period 12 at most).
struct FiscalDateDefaultsState {
  DayNumber fiscalYearLastDay;
  std::int32_t monthsShown;
  std::int16_t defaultPeriod[2];
};
extern FiscalDateDefaultsState FiscalDateDefaults;
// The find-transactions defaults, which the ledger installs.
void SetFindDefaultsRefresher(void (*refresher)());
// Recomputes the defaults after the company settings are loaded or a new
// fiscal year starts; closes the business calendar (kind 14), which shows
// them, and refreshes the find-transactions defaults.
void RefreshFiscalDateDefaults();

DayNumber JanuaryFirstOfYear(bool current);
DayNumber LastDayOfPayrollYear();
bool IsDateInCurrentPayrollYear(DayNumber day);
void CheckDateInPayrollYear(DayNumber day);
