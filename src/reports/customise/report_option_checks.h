// The checks a report's options must pass before it runs: dates in order
// and in the years the report can cover, periods inside one fiscal year,
// ranges in order, and filter records that still exist and are of the kind
// the report's list needs. The checks work on CurrentReportRequest, stop at
// the first refusal, show it as an item of string list 991 and name the
// customise field that puts it right.
#pragma once

#include <cstdint>

#include "core/dates.h"

// The customise window, whose field the refusals name.
constexpr std::int32_t kCustomiseReportKind = 64;
bool IsCustomiseWindowOpen();

// Runs the checks; gives the refused message item, or 0 when the options
// pass. *field receives the customise field to correct (0 when that window
// is not open). Without full only the date checks run; with full the
// filter slots are cleaned, the second dates and ranges are checked and
// warnings are shown (a warning leaves the result 0).
std::int32_t CheckReportOptions(std::int32_t* field, bool full);
// Empties every filter slot (and the kept slot of PreviousRequest) whose
// records are gone or no longer suit the report; false when one was
// emptied.
bool ValidateReportFilterSlots();

// Report families the checks and the customise window share (l the record
// list, r the report id, s the catalogue sub-key).
bool IsTextFilterPageReport(std::int32_t l, std::int32_t r);
bool IsRangePageReport(std::int32_t l, std::int32_t r);
bool IsTwoRangeReport(std::int32_t l, std::int32_t s);
bool IsPayrollSummaryList(std::int32_t l);
bool ListUsesPayrollYearRules(std::int32_t l);
bool IsCurrentPayrollYearOnlyReport(std::int32_t r);
// Slot 0 holds exactly one record and the first text filter no pattern.
bool IsSingleRecordFilter();
// Every id of the slot is an existing record of the type.
bool FilterSlotRecordsExist(std::int16_t recordType, std::int32_t slot);
bool IsDateInYear(DayNumber day, std::int32_t year);
// Whether the date (with its year-end flag) lies inside the history the
// company keeps, never before the purge date: k 0 after all four history
// dates, 1 after the first and second, 2 after the second, 3 after the
// purge date alone, 4 after the first; false for any other k.
bool IsDateInHistoryRange(DayNumber day, std::int32_t adjustment, std::int32_t k);
// The date of the account's last journal entry on the journal-by-account
// keys; 0 for none.
DayNumber FindAccountLastIndexDate(std::int32_t account);
