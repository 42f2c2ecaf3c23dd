// An account's balance at a date: the stored period totals up to the
// period that holds the date, less the journal lines of that boundary period
// that fall after it (for profit-and-loss classifications, the total of the
// fiscal year so far). The account keeps the years after the current one
// in a single total, so their periods are summed from their journal lines.
// Header accounts are adjusted through their children.
// Figures are in the stored sign (debits positive). Nothing here writes a
// record or begins an update.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

// Day 0 with flag 0 gives the stored current balance; a missing account 0.
double GetAccountPeriodBalance(std::int32_t account, DayNumber day, std::int32_t yearEnd);
// The balance at the end of a period of a fiscal year (0 last, 1 current,
// 2 and above the years after).
double Account_PeriodEndBalance(const std::uint8_t* record, std::int16_t yearIndex, std::int16_t period);
// The total of periods first to last of a fiscal year (0 for the years
// before last).
double Account_PeriodsTotal(const std::uint8_t* record, std::int16_t yearIndex, std::int16_t first,
                            std::int16_t last);
// The total of the account's journal lines posted to a period of a fiscal
// year (any year index), debits positive.
double Account_PeriodLinesTotal(std::int32_t account, std::int16_t yearIndex, std::int16_t period);
// Some periods of one fiscal year of an account whose journal-line totals
// are asked for.
struct PeriodLinesRequest {
  std::int32_t account = 0;
  std::int16_t yearIndex = 0;
  std::vector<std::int16_t> periods;
};
// The totals of each request's periods, read together: the lines' ids from
// the account-period index's keys, then the bodies of every request's lines
// at once in id order (neighbouring ids as ranges), no line used. Each
// period's lines are added up in index order.
std::vector<std::vector<double>> Accounts_PeriodsLinesTotals(const std::vector<PeriodLinesRequest>& requests);
// Takes out of the sum the lines of the period after the point.
void SumChildAccountBalances(double* sum, const std::uint8_t* record, std::int16_t yearIndex, std::int16_t period,
                             DayNumber day, std::int32_t yearEnd);
// Takes out the lines of the first period before the from-point and of the
// last period after the to-point.
void SumAccountBalanceRange(double* sum, const std::uint8_t* record, std::int16_t yearIndex, std::int16_t first,
                            std::int16_t last, DayNumber fromDay, std::int32_t fromFlag, DayNumber toDay,
                            std::int32_t toFlag);
// The account's own journal lines up to the point, debits positive, in
// every year: the current-earnings account's without the income and
// expenses passed on to it.
double AccountLinesTo(std::int32_t account, DayNumber day, std::int32_t yearEnd);
// The statements' two earnings rows at a point of its fiscal year Y, debits
// positive: retained earnings carry every profit and loss before Y with the
// retained-earnings account's own lines, current earnings Y's profit and
// loss to the point with the current-earnings account's own lines of Y.
// The year-start entry between the two accounts counts in neither, so the
// rows hold whether it was posted, posted before later entries of last
// year or never. Their sum is the two accounts' balances together.
struct EarningsRows {
  double retained = 0;
  double current = 0;
  double profitAndLoss = 0;  // Y's income and expenses to the point
};
// False (rows untouched) without both accounts or without a date.
bool EarningsRowsAt(DayNumber day, std::int32_t yearEnd, EarningsRows* rows);
// A run that writes nothing (a report's rows): between Begin and End the
// earnings rows of each point, and each account's journal-line totals of
// the years after the current one, are worked out once, however many rows,
// headers and fields ask for them. Runs nest; begun inside an update,
// nothing is kept.
void BeginKeptStatementFigures();
void EndKeptStatementFigures();
// The journal lines these routines have read since the program started.
std::int64_t AccountBalanceLinesRead();
