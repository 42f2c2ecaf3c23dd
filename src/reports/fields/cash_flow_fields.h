// The rows of the statement of cash flows: accounts mixed with special rows
// of negative ids (headings, the net profit, section totals, the change in
// cash and the cash at the start and end of the range), their captions and
// classes, and the amount of each row with the running totals the section
// totals read (working values 0 to 3, evaluated once per row in list order).
//
// An account's cash-flow amount is its change over the report's periods
// and dates, the way the statement amounts weigh it, turned into its effect
// on cash: a rise in a debit-balance account uses cash, a rise in a
// credit-balance account brings it in.
#pragma once

#include <cstdint>

#include "core/dates.h"

constexpr std::int32_t kCashFlowOperatingHeading = -1000;
constexpr std::int32_t kCashFlowInvestingHeading = -1001;
constexpr std::int32_t kCashFlowFinancingHeading = -1002;
constexpr std::int32_t kCashFlowNetProfit = -1003;
constexpr std::int32_t kCashFlowAdjustments = -1004;
constexpr std::int32_t kCashFlowOperatingTotal = -1005;
constexpr std::int32_t kCashFlowInvestingTotal = -1006;
constexpr std::int32_t kCashFlowFinancingTotal = -1007;
constexpr std::int32_t kCashFlowNetChange = -1008;
constexpr std::int32_t kCashFlowCashAtStart = -1009;
constexpr std::int32_t kCashFlowCashAtEnd = -1010;

// The account's change over the report's periods and dates in display sign
// (credit-balance accounts negated), to cents; the retained-earnings account
// (linked account 1) less the earnings brought into a range that starts the
// year. 0 for a missing account.
double CashFlowAccountChange(std::int32_t accountId);
// The total less the current-earnings account's (linked account 0) opening
// balance of the year, when the periods start at period 1 of the current or
// previous year and the from date is that year's first day.
double SubtractOpeningEarnings(double total, std::int32_t yearIndex, std::int32_t firstPeriod, DayNumber fromDate);

void CashFlowRowShowsAmountField(std::int32_t rowId, char* out);   // 26996
void CashFlowRowAmountField(std::int32_t rowId, char* out);        // 26997
void CashFlowRowIsTotalField(std::int32_t rowId, char* out);       // 26999
void IsNegativeRowField(std::int32_t rowId, char* out);            // 27097
void StatementRowCaptionField(std::int32_t rowId, char* out);      // 26994
void StatementRowClassField(std::int32_t rowId, char* out);        // 26995
void StatementRowIsSummaryField(std::int32_t rowId, char* out);    // 26998
void CashFlowRowIsClosingField(std::int32_t rowId, char* out);     // 27001
