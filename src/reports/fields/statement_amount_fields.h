// The amounts of financial-statement and account rows: an account's (or a
// combined row's) amount over the report's period range or at a period end,
// for the current or another fiscal year, the top income account's amount,
// the row filters that print rows with an amount, an account's balance at
// the report's date, and an item's sales history over the report's periods.
//
// A row id is an account id, its negative (the total line of a header
// account, read as the account), or a special row: above 0x7FFFFFF7, of
// which the gross-profit, operating-profit and net-profit rows sum
// classifications 3 to 4, 3 to 5, and 3 to 8 without 6; on the balance
// sheet the liabilities-and-equity row sums the top accounts of
// classifications 1 and 2; the others are 0 here. An account that cannot be
// read counts 0; every callback writes its value. In report mode 1 (the cash
// basis) the amounts come from the prepared statement rows of the cash-basis
// profit and loss (cash_basis_values.h): the range amount, the second
// (year to date or budget) or the prior year's; a row they do not hold
// counts 0.
//
// The amounts are kept debits positive; the row filters of the two
// statements leave each row's amount on its own side in working value 0:
// on the profit and loss an account's normal side, on the balance sheet
// its classification's (assets debits positive, liabilities and equity
// credits positive), so that a loss or a deficit reads negative. On those
// two lists last year's amounts (25252, 25269), the budgets (25246, 25271)
// and the income top account's amounts come on the same side, so that a
// layout compares them with this year's.
//
// The budgets are those of the request's budget year (grouping style 1
// this year's, else next year's): the budgeted balance at the end of the
// first period (25246) and the budget over the periods (25271); 25272 is
// the income top account's budget of this year over the periods.
#pragma once

#include <cstdint>

constexpr std::int32_t kSpacerRow = 0x7FFFFFF8;
constexpr std::int32_t GrossProfitRow = 0x7FFFFFF9;
constexpr std::int32_t OperatingProfitRow = 0x7FFFFFFA;
constexpr std::int32_t NetProfitRow = 0x7FFFFFFD;
constexpr std::int32_t LiabilitiesAndEquityRow = 0x7FFFFFFF;

// The row's amount for fiscal year `year` (0 previous, 1 current): with
// rangeMode the periods' total adjusted to the report's dates, else the
// balance at the end of the first period adjusted to the from-date; from
// period 1 with yearStartFlag. Also stored in working value `slot` when it
// is 0 or more.
double StatementAccountAmount(std::int32_t rowId, std::int32_t year, std::int32_t slot, bool rangeMode,
                              bool yearStartFlag);
// The row's budget over the report's periods in the request's budget
// year, on the account's own side (a profit row's income positive).
double StatementPeriodAmount(std::int32_t rowId);
// The balance of the account at the report's as-of date (or its stored
// balance), negated for credit accounts; remembers the credit flag.
double ReportAccountBalance(std::int32_t accountId);

// The amount behind an account column's sign, debits positive: with
// yearStartFlag the account's statement amount of the year (its range from
// the year's start for a profit-and-loss account, its balance otherwise);
// without it the amount stored for the report's last period (the journal
// lines of that period for a year past the current one). The retained-
// earnings account's first period holds the entry that carried the year
// before's earnings to it; that entry is taken back out, so the column
// shows the period's own postings. 0 for an unreadable account.
double AccountColumnAmount(std::int32_t accountId, std::int32_t year, bool yearStartFlag);
// 1 when the account's column amount from the year's start (25414) or of
// its stored period (25415) is a debit, or is 0 on a debit-side account.
void AccountSignFromYearStartField(std::int32_t rowId, char* out);  // 25414
void AccountSignOfPeriodField(std::int32_t rowId, char* out);       // 25415
// Both column amounts as sizes in working values 0 and 1; 0 (and both
// values 0) when both are 0 and zero rows are not asked for.
void AccountColumnAmountsField(std::int32_t rowId, char* out);  // 25416
void StatementAmountCurrentSlot0Field(std::int32_t rowId, char* out);     // 25223
void StatementAmountPreviousBalanceField(std::int32_t rowId, char* out);  // 25252
void StatementAmountFromYearStartField(std::int32_t rowId, char* out);    // 25265
void StatementAmountPreviousRangeField(std::int32_t rowId, char* out);    // 25269
void StatementRowHasBalanceField(std::int32_t rowId, char* out);          // 25244
void StatementRowHasRangeAmountField(std::int32_t rowId, char* out);      // 25264
void StatementPeriodAmountField(std::int32_t rowId, char* out);           // 25271
// The row's period amount as a share of working value 3; its range amount
// of the previous year as a share of working value 5.
void AccountPercentOfValue3Field(std::int32_t rowId, char* out);  // 25274
void AccountPercentOfValue5Field(std::int32_t rowId, char* out);  // 25275
void PeriodEndBalanceField(std::int32_t rowId, char* out);                // 25246
void ReportAccountBalanceField(std::int32_t accountId, char* out);        // 25243, 25333, 27195
void AccountWithCompanionBalanceField(std::int32_t accountId, char* out);  // 27018
// The trial balance's two columns (fields of our own): a detail account's
// balance at the report's date (field 25243's, which is on the account's
// normal side, turned to debits positive) in the debit column when
// positive and negated in the credit column when negative; 0 in the other
// column, and in both for a header account, whose balance its detail
// accounts already show, so that each column's total is the books'
// debits or credits.
// What the trial balance shows of a detail account, debits positive.
double TrialBalanceAmount(std::int32_t accountId);
constexpr std::int32_t kTrialBalanceDebitField = 27728;
constexpr std::int32_t kTrialBalanceCreditField = 27729;
void TrialBalanceDebitField(std::int32_t accountId, char* out);
void TrialBalanceCreditField(std::int32_t accountId, char* out);
void IncomeHeaderRangeField(std::int32_t rowId, char* out);               // 25261
void IncomeHeaderFromYearStartField(std::int32_t rowId, char* out);       // 25262
void IncomeHeaderCurrentSimpleField(std::int32_t rowId, char* out);       // 25272
void IncomeHeaderPreviousField(std::int32_t rowId, char* out);            // 25273
