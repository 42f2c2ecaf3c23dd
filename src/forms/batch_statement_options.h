// The statement options of a forms batch (the statements group): the
// statement kind of the mode (invoice or activity), the activity period
// (from and to dates, the date range of the selection) and the as-of date
// of invoice statements (the to date, kept aside while the statement is
// dated today). The print run dates its statements by the selection's to
// date and, for activity statements, starts the period at its from date.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"
#include "forms/form_run_state.h"
#include "objects/batch_selection.h"
#include "sys/cstring.h"

constexpr std::int16_t kStatementKindList = 537;  // 1 invoice, 2 activity
constexpr std::int32_t kInvoiceStatementChoice = 0;
constexpr std::int32_t kActivityStatementChoice = 1;
// The refusals of the statement period, items of string list 4010.
constexpr std::int16_t kNoActivityStartItem = 81;
constexpr std::int16_t kActivityDatesOutOfOrderItem = 82;

// A date as the batch windows show it; empty for none.
std::string BatchDateText(DayNumber day);
// A typed date: 0 for an empty text, false for one that is no date.
bool ReadBatchDate(const sys::CString& typed, DayNumber* day);

bool IsActivityStatementRun(const BatchSelection& s);
// An activity period without an end ends today, one without a start
// starts on the first of its end's month; an invoice statement is dated
// today when undated.
void SetStatementDefaults(BatchSelection* s, DayNumber today);
// Switches the mode's statement kind. An invoice statement keeps the
// activity period's end aside and is dated today unless it is limited to
// its as-of date; its period is off. Activity statements take the end kept
// aside back and their period is on.
void ChooseStatementKind(BatchSelection* s, std::int32_t choice, DayNumber today, bool asOfLimit,
                         DayNumber* keptAside);
// The item of string list 4010 that refuses the selection's statement
// period; 0 when it can be printed.
std::int16_t StatementPeriodRefusal(const BatchSelection& s);
// What the batch's print run hands its forms: the selection's date range
// (only its end unless the range is on), its option word and the mode's
// option of running balances.
FormRunState BatchRunRange(const BatchSelection& s);
