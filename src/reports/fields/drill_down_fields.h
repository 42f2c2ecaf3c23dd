// Fields that steer a report's drill-down rather than print a value: tests
// on the row's id and on the report request, the window kinds a linked
// figure opens, and, for a journal line, the record its entry window opens
// on and that record's type (a sale or purchase window opens on its
// document, any other entry window on the transaction's first line), and
// the fields that write a value back into the find-transactions search.
//
// The account and card windows of this program take no page preset for
// their next opening, so the fields that name them only give the window
// kind.
#pragma once

#include <cstdint>

// Our own fields beside those of the dictionary's families.
constexpr std::int32_t kJournalEntryRecordField = 27730;
constexpr std::int32_t kJournalEntryRecordTypeField = 27731;
// Hands the report's dates to the Items Register for its next opening on an
// item (the whole dates of report 166; from the first of the month of the
// start date to that date for reports 165 and 167; the session's month to
// today for any other report) and yields 1.
constexpr std::int32_t kItemsRegisterDatesField = 27732;

// Field routines.
void NegativeIdField(std::int32_t id, char* out);
void NonZeroIdField(std::int32_t id, char* out);
void NegatedAbsoluteIdField(std::int32_t id, char* out);
void AlwaysOneField(std::int32_t id, char* out);
template <std::int16_t RecordType>
void ExistingRecordField(std::int32_t id, char* out);
void JobDetailOnField(std::int32_t id, char* out);
void LedgerAnalysisKindField(std::int32_t id, char* out);
void AccountLevelField(std::int32_t id, char* out);
void ListVariantField(std::int32_t id, char* out);
void PositiveSelectionField(std::int32_t id, char* out);
void DateOptionDrillField(std::int32_t id, char* out);
// The To Do List opens next on the tab the report's date option names;
// yields 1.
void ToDoTabDrillField(std::int32_t id, char* out);
template <std::int16_t Kind>
void WindowKindField(std::int32_t id, char* out);
void AccountOrSearchKindField(std::int32_t id, char* out);
// The budgets window, its next opening preset from the report (the
// balance-sheet set for report 84 or 6, the next year for headings shifted
// a year); the second as the first for variants 1 and 3, else the account
// window.
void AccountPeriodKindField(std::int32_t id, char* out);
void AccountPeriodOrAccountKindField(std::int32_t id, char* out);
void ItemDrillKindField(std::int32_t id, char* out);
void JournalEntryRecordField(std::int32_t id, char* out);
void JournalEntryRecordTypeField(std::int32_t id, char* out);
void ItemsRegisterDatesField(std::int32_t id, char* out);
// 0 when the request has a report mode, the row is a special statement row
// or no account has the row's absolute id; else whether the account is a
// detail account.
void AccountFlagField(std::int32_t id, char* out);
// 1 for the special statement rows 0x7FFFFFF9 to 0x7FFFFFFD when the report
// shows two or more account levels.
void SpecialRowField(std::int32_t id, char* out);
void MultiCurrencyField(std::int32_t id, char* out);

// Drill-down into the find-transactions window: each field sets what the
// window searches when it next opens (transaction_search.h).
// The search tab of the report's row source (0 accounts to 7 payroll
// categories; 5 and 6 search allocations); yields whether the row's journal
// line, or allocation for those row sources and report 376, exists.
void SearchByRowSourceField(std::int32_t id, char* out);
// The account tab over the report's dates, handed as the window's preset
// dates; yields whether the row's account (a negative id) or journal line
// exists.
void SearchReportDatesField(std::int32_t id, char* out);
// For a detail account's row of a statement of the current or a later year
// (the answer of AccountFlagField, else 0): the account tab over the dates
// the statement stands for: the year to the as-of date (the trial balance,
// to the year's end for a date outside the year), the month to the date
// (the balance sheet), the first period's month to the last period's end
// (the period statements), the year to the end date (31) or to today (59).
void SearchStatementDatesField(std::int32_t id, char* out);
// As SearchStatementDatesField, the dates set for catalogue 77 only: from
// the start of the report's fiscal year to the end of its last period.
void SearchYearToPeriodField(std::int32_t id, char* out);

// Write-back fields: the caller puts a value in the buffer and the field
// stores it in the find-transactions search, then has the result list (41)
// built again. The journal the search keeps to, from the 16-bit value at
// the buffer's start (0-5 one journal, 6 all); the list is rebuilt only when
// it changes.
void SearchJournalWriteBackField(std::int32_t id, char* out);   // 25981
// The first and second ID texts of the search's range; the list is rebuilt
// every time.
void SearchIdFromWriteBackField(std::int32_t id, char* out);    // 26089
void SearchIdToWriteBackField(std::int32_t id, char* out);      // 26088
