// Starting a new fiscal year: the checks of the year the user chose and the
// year change itself, run in one update from the Start a New Fiscal Year
// assistant. The change moves the books to the new calendar, closes the
// income and expense accounts and posts the closing entry that moves what
// they gathered before the new year from the current-earnings account into
// the account paired with it (linked accounts 0 and 1), so the balance
// sheet keeps balancing.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/fiscal_year_change.h"
#include "setup/journal_purge.h"

// The texts of the year change: its progress headings and its refusals.
constexpr std::int16_t kNewYearTexts = 20041;
constexpr std::int16_t kNewYearBadYearItem = 5;
constexpr std::int16_t kNewYearBeforeConversionItem = 17;
constexpr std::int16_t kNewYearOutOfReachItem = 18;

// 0 when a new fiscal year ending in the last month of the year may
// follow the current one; else the item of the texts that says why not:
// its last day is not after the conversion date, or it ends more than 13
// periods from the end of the year after the current one.
std::int16_t NewFiscalYearRefusal(std::int16_t year, std::int16_t lastMonth);

// The progress heading of a step of the year change.
void ShowFiscalYearStep(FiscalYearStep step);

// What the year change purges first, all before the general cut-off: the
// first day of the new year, or with keep history that of the year
// historyYears + 1 before it. Pay transactions from the first day of the
// year payrollYears + 1 before the new one stay with keep payroll history.
struct NewYearPurges {
  bool protectAccount4 = true;   // open lines of the deposit account stay
  bool protectAccount3 = true;   // open payments from the clearing account stay
  bool protectPayroll = true;    // unpaid payroll liabilities stay
  bool purgeAudit = true;        // audit-trail entries but the stock events
  bool purgeStockAudit = false;  // the stock events of the audit trail
  bool keepHistory = false;
  std::int16_t historyYears = 0;  // 0 to 6
  bool keepPayrollHistory = false;
  std::int16_t payrollYears = 0;
  std::vector<std::int32_t> reconciledOnly;  // accounts whose lines go only reconciled
};

// The first day of fiscal year F when its last month is lastMonth.
DayNumber FiscalYearFirstDay(std::int16_t year, std::int16_t lastMonth);
// The cut-offs of the purges before a year change to the year and month.
PurgeCutoff NewYearGeneralCutoff(std::int16_t year, std::int16_t lastMonth, const NewYearPurges& purges);
DayNumber NewYearPayrollCutoff(std::int16_t year, std::int16_t lastMonth, const NewYearPurges& purges);

// The year change in one update (a savepoint of the caller's, if any; a
// caller whose own update aborts later reads the settings back itself),
// each step first told to beforeStep (the progress heading unless given);
// false when it was refused, stopped (the failure flag) or failed, in
// which case nothing changed and the fiscal settings in memory are read
// again from the company record.
bool NewFiscalYear_Run(std::int16_t year, std::int16_t lastMonth, std::int16_t periods,
                       void (*beforeStep)(FiscalYearStep) = ShowFiscalYearStep);
// The same after the purges (in the same update).
bool NewFiscalYear_Run(std::int16_t year, std::int16_t lastMonth, std::int16_t periods, const NewYearPurges& purges,
                       void (*beforeStep)(FiscalYearStep) = ShowFiscalYearStep);
