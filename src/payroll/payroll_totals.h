// An employee's payroll totals for a period: the rows of record list 63
// (the employee's payroll history records, grouped hourly wages, salaried
// wages, deductions with the contributions withheld from the employee,
// taxes, accruals and expenses with the contributions the employer pays,
// each group by name, the accruals and the expenses each under a header
// entry; for the last paycheck the journal lines of the employee's latest
// paycheck and liability payment instead), the amount of a row over the
// period, and the totals the rows add up to.
#pragma once

#include <cstdint>
#include <vector>

// Periods: 0 to 11 the months of the payroll year, 12 the year, 13 to 16
// its quarters, 17 the last paycheck.
constexpr std::int32_t kTotalsYear = 12;
constexpr std::int32_t kTotalsFirstQuarter = 13;
constexpr std::int32_t kTotalsLastPaycheck = 17;
constexpr std::int16_t kTotalsRowsList = 63;
// The header entries standing before the accruals and the expenses.
constexpr std::int32_t kAccrualsHeaderRow = -2147483645;
constexpr std::int32_t kExpensesHeaderRow = -2147483646;

// The months (0 to 11) the period sums; none for the last paycheck.
std::vector<std::int32_t> PayrollTotalsMonths(std::int32_t period);

// The history rows of the employee in their groups, with the headers.
std::vector<std::int32_t> PayrollTotalsRows(std::int32_t employee);
// The journal lines of the employee's last paycheck (the lines after the
// one the card names at 316): each with a category other than the
// company's left-out one, those of a line flagged as not paid out (bit 12)
// only for categories that are neither wages, expenses nor contributions
// the employer pays; the accruals header before the first accrual line and
// the expenses header before the first expense line. Then, for the last
// liability payment the card names at 320, the expenses header, that line
// and every second line after it. None while the user is barred from the
// last paycheck.
std::vector<std::int32_t> LastPaycheckRows(std::int32_t employee);

// The category a row of the period shows; 0 for a header.
std::int32_t PayrollTotalsRowCategory(std::int32_t row, std::int32_t period);
// A history row's monthly amounts over the period's months, rounded after
// each addition to 3 decimals for an accrual's hours and 2 otherwise; for
// the last paycheck a journal line's hours (to 3 decimals) for an accrual,
// else its amount to 2 decimals, negated for a credit and again for a line
// not paid out.
double PayrollTotals_RowAmount(std::int32_t row, std::int32_t period);

struct PayrollTotals {
  double gross = 0;         // every wage
  double leftOutWages = 0;  // the wages with flag bit 2, not paid out
  double taxes = 0;
  double deductions = 0;    // with the contributions withheld
  double expenses = 0;      // with the contributions the employer pays
  double WagesPaid() const { return gross - leftOutWages; }
  double NetPay() const { return gross - leftOutWages - taxes - deductions; }
  double Cost() const { return gross - leftOutWages + expenses; }
};
PayrollTotals PayrollTotalsOf(const std::vector<std::int32_t>& rows, std::int32_t period);

// The employee whose rows record list 63 holds, and the period they are
// for (the history rows for any period but the last paycheck).
void PayrollTotals_SetListEmployee(std::int32_t employee);
void PayrollTotals_SetListPeriod(std::int32_t period);
// Registers the build of record list 63.
void InstallPayrollTotalsList();
