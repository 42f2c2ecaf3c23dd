// The cash-basis values of the profit and loss rows (record list 340 with
// report mode 1): each account's amounts, with the changes of the accounts
// that only carry accruals (receivables, payables, tax and payroll
// liabilities) gathered in two extra rows, and the paid share of every sale
// and purchase paid in the period put back on the accounts the document
// posted to. Values are kept in a row table that the next computation
// replaces; the computed fields read them by row id.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::int32_t kAccrualAssetsRow = 2147483646;
constexpr std::int32_t kAccrualLiabilitiesRow = 2147483647;
constexpr std::int32_t kCashBasisMode = 1;

struct CashBasisRow {
  std::int32_t rowId = 0;
  double current = 0;
  double second = 0;        // year to date, or the budget
  double periods[14] = {};  // with periods, entry p period p; else entry 0 the prior year
  bool isHeader = false;
  bool creditNormal = false;  // shown with the sign reversed
};

struct AccrualAccount {
  std::int32_t id = 0;
  bool liability = false;  // a liability or equity account
};

// The accounts that only carry accruals: linked accounts 6, 9, 12, 16 and
// 23, the accounts of every tax code and of the payroll deduction, tax and
// expense categories; balance sheet accounts only, each once.
std::vector<AccrualAccount> BuildAccrualAccountSet();
bool IsAccrualAccount(std::int32_t account);

// The balance sheet on a cash basis (record list 339 with report mode 1):
// the accrual accounts are left out, and what they changed since the end
// of the year before the selected one comes out of the current earnings
// (linked account 0), what they held then out of the retained earnings
// (linked account 1). Works out those sums for the current request.
void ComputeAccrualAdjustments();
// A balance of the balance sheet (debit-positive) on a cash basis: the
// current earnings' at the end of the period, the retained earnings';
// other accounts' as they are.
double AdjustBalanceForCashBasis(std::int32_t account, double value, std::int32_t period);

// Works out the row table from the rows of the list (account rows, total
// rows as minus the header, blank rows and the pseudo rows) for the
// current request, then empties the list for the final layout.
void ComputeCashBasisRows(std::int16_t list);
// At the end of a classification's section: the accrual row of income (3),
// the unassigned item row of cost of sales (4) and the accrual row of
// expenses (5); in the first pass always, in the final pass only when the
// row has a value.
void AppendAccrualRows(std::int32_t pass, std::int32_t classification, std::int16_t list);

// The value of a row (the selected periods); true when it is shown: a
// pseudo row, a value that is not 0, or zero rows asked for.
bool GetCashBasisRowValue(std::int32_t rowId, double* value);
// The first column that is not 0, which decides whether an account row
// stays in the final layout.
double GetCashBasisFirstValue(std::int32_t rowId);
double GetCashBasisCurrent(std::int32_t rowId);
double GetCashBasisSecond(std::int32_t rowId);
double GetCashBasisPrior(std::int32_t rowId);
// The row of the id (the magnitude of a negative id); null when none.
const CashBasisRow* FindCashBasisRow(std::int32_t rowId);
