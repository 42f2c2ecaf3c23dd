// Opening balances of ledger-style reports: an account's balance before the
// report's start date, built from its stored opening amounts and period
// totals and the postings of the start's period dated before the start.
#pragma once

#include <cstdint>

// The row's account: the account a negative row stands for, else the
// journal line's account; 0 for none.
std::int32_t OpeningRowAccount(std::int32_t rowId);
// The account's debit-positive balance before the report's from-date;
// remembers the account's credit flag for the report.
double AccountOpeningBalance(std::int32_t accountId);

void AccountOpeningBalanceField(std::int32_t rowId, char* out);  // 25216
// The balance at the report's from-date of the receivables account linked
// for the currency of the row's sale (of the payables account for a
// purchase ledger, shown as an amount owed).
void LedgerAccountOpeningField(std::int32_t documentId, char* out);  // 25768
// The row line's card balance with the card's lines of the report's dates
// taken back out (lines of the sale and purchase windows and of orders
// stay in); shown as owed for a vendor.
double CardBalanceBeforeReportLines(std::int32_t lineId);
void CardBalanceBeforeReportLinesField(std::int32_t lineId, char* out);  // 26985
