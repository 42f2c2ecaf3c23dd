// Cash flow analysis: the transactions a bank or credit card account can
// expect over the next days, gathered from the company file (recurring
// templates, the employees' next pays, open sales and purchases due), and
// the analysis that lays them out by date under the account's balance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "objects/cash_flow_worksheet.h"

constexpr std::int16_t kCashFlowTexts = 1430;
constexpr std::size_t kCashFlowDescriptionLength = 67;
constexpr std::size_t kCashFlowTypedDescription = 64;

// The date moved back over the days the business calendar keeps closed,
// for dates of the company's current year and the years either side of
// it; other dates come back unchanged.
DayNumber CashFlow_PreviousBusinessDay(DayNumber date);

// The anticipated rows for the account from today up to the end date:
// recurring templates, employees' next pays, then open sales and
// purchases, ending in an empty row for typing.
std::vector<CashFlowRow> CashFlow_FillAnticipated(std::int32_t account, DayNumber today, DayNumber endDate);

// An empty row in the account's currency.
CashFlowRow CashFlow_EmptyRow(std::int32_t account);

// The analysis of the anticipated rows: the opening row dated today and a
// separator, then the rows with a net amount grouped by date (groups in
// ascending date order, rows of a date in list order), a separator after
// every group.
std::vector<CashFlowRow> CashFlow_BuildAnalysis(const std::vector<CashFlowRow>& anticipated, std::int32_t account,
                                                DayNumber today);

// The balance after each row of the analysis, from the opening balance
// (debit-positive), rounded to cents after each row.
std::vector<double> CashFlow_RunningBalances(const std::vector<CashFlowRow>& analysis, double opening);

// The account's balance (debit-positive) and whether it is shown with the
// sign of an amount owed.
double CashFlow_AccountBalance(std::int32_t account);
bool CashFlow_IsCreditNatured(std::int32_t account);
// Whether the account is a detail bank or credit card account.
bool CashFlow_IsBankingAccount(std::int32_t account);
