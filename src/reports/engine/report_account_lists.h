// The record lists that the account reports walk, built from the current
// report request: the accounts of the trial balance with their balances at
// the as-of date (list 337; for the account list every account below the
// chart's roots, headers too), the ledger's journal lines account by account
// (list 338), the balance sheet's accounts and its total of liabilities and
// equity (list 339), the profit and loss accounts (list 340; for the
// budget reports the accounts of their classifications below the roots,
// headers too, with no blank or profit rows), the detail
// accounts of the chart (list 359) and the rows of the cash flow worksheet
// (list 358: the number from 1 of each worksheet row that is not a
// separator, in worksheet order; empty when no analysis is on show).
//
// Accounts come in chart order (classification, then number). An account
// is listed when its level is within the request's account level (0: every
// level), it is in selection slot 0 when that slot is set, and its amount
// is not zero unless the request includes zero rows.
#pragma once

#include <cstdint>

constexpr std::int16_t kTrialBalanceList = 337;
constexpr std::int16_t kLedgerLinesList = 338;
constexpr std::int16_t kBalanceSheetList = 339;
constexpr std::int16_t kProfitAndLossList = 340;
constexpr std::int16_t kCashFlowWorksheetList = 358;
constexpr std::int16_t kDetailAccountsList = 359;
constexpr std::int16_t kCashFlowList = 440;

// Installs the builders of the lists above.
void RegisterReportAccountLists();
