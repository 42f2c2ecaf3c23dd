// Account period balances and budgets: what an account held, took in or was
// budgeted to hold over the periods of a fiscal year. Only reads records.
//
// Year index: 1 the current fiscal year, 0 last year, 2 next year, -1 the
// year before last and so on down to -5. Last year and this year are read
// from the account's period amounts (a header's hold its subtree's), other
// years from the journal lines (index 5: account, year index, period), a
// header's from its subtree. Every figure is in the account's normal sign
// (credit-normal accounts show credits positive), to cents; a missing
// account gives 0. A tree walk follows at most five levels and skips an
// account met again, so a damaged tree cannot run away.
//
// The current-earnings account (linked account 0) holds, outside the two
// stored years, the profit and loss of the asked year to the asked period;
// the retained-earnings account (linked account 1 of the account's
// currency) takes on, in each later year, the profit and loss of the year
// before.
#pragma once

#include <cstdint>

// The balance at the end of a period of a year. Period -1 of year 0 is the
// opening balance alone, period 0 of year 0 the balance at the start of
// last year; period 13 of year 0 and period 0 of year 1 the balance at the
// end of last year. Below year 0 the opening balance is not counted, only
// the journal lines of the years from the asked one down to -5.
double Account_GetPeriodBalance(std::int32_t accountId, std::int32_t period, std::int32_t yearIndex);
// What the account took in over periods first to last (1-13) of a year; 0
// when last < first.
double Account_RangeTotal(std::int32_t accountId, std::int32_t yearIndex, std::int32_t first, std::int32_t last);

// The budgeted balance at the end of period n: last year's closing balance
// (0 for the current-earnings account; the retained-earnings account less
// last year's closing current earnings) plus the budget of periods 1 to n
// of this year (thisYear) or of next year. With carry, next year's figure
// also carries this year's twelve budget periods.
double Account_SumPeriods(std::int32_t accountId, std::int32_t n, bool thisYear, bool carry);
// The budget of periods first to last of this year (thisYear) or next year.
double Account_SumPeriodRange(std::int32_t accountId, std::int32_t first, std::int32_t last, bool thisYear);

// A run of figures that writes nothing (an analysis, a report's rows):
// between Begin and End the figures read one snapshot of the file and each
// account's journal lines of a period are read once, however many headers
// and earnings rows add them up. Runs nest; inside an update nothing is kept.
void BeginKeptJournalTotals();
void EndKeptJournalTotals();
