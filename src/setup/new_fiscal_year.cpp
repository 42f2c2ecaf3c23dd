// Starting a new fiscal year: see new_fiscal_year.h.
#include "setup/new_fiscal_year.h"

#include "core/dates.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "ledger/account_history.h"
#include "objects/linked_accounts.h"
#include "setup/record_purges.h"
#include "windows/progress_window.h"

namespace {

// Progress headings of the steps, items of the texts.
constexpr std::int16_t kStepHeadings[] = {11, 8, 15, 16, 16};
constexpr std::int32_t kClearingRole = 3;
constexpr std::int32_t kDepositRole = 4;

// Must be built while the company still has its old calendar: the comparison with
// GetLastFiscalMonth tells whether the year change moves the year end, and after the change the
// two months would agree.
JournalPurgeOptions JournalOptions(std::int16_t year, std::int16_t lastMonth, const NewYearPurges& purges) {
  JournalPurgeOptions o;
  o.cutoff = NewYearGeneralCutoff(year, lastMonth, purges);
  o.ignorePeriod13 = lastMonth != GetLastFiscalMonth();
  // A linked account is looked up when its protection is chosen; otherwise 0 is passed in its
  // place.
  o.protectedAccount4 = purges.protectAccount4 ? GetLinkedAccount(kDepositRole, 0) : 0;
  o.protectedAccount3 = purges.protectAccount3 ? GetLinkedAccount(kClearingRole, 0) : 0;
  o.protectPayroll = purges.protectPayroll && PayrollAvailable;
  const std::int16_t payrollYear = GetCurrentPayrollYear();
  o.payrollYearStart = payrollYear > 0 ? DayNumberOf(payrollYear, 1, 1) : 0;
  o.payrollCutoff = NewYearPayrollCutoff(year, lastMonth, purges);
  o.reconciledOnly = purges.reconciledOnly;
  return o;
}

// The purges before the year moves, in the caller's update.
bool PurgeBeforeNewYear(std::int16_t year, std::int16_t lastMonth, const NewYearPurges& purges) {
  // Documents, slips, audit entries and journal entries go in this order under the same cut-off.
  // Each later purge runs while the failure flag is clear, so the first failure ends the sequence.
  const PurgeCutoff cutoff = NewYearGeneralCutoff(year, lastMonth, purges);
  PurgeAllClosedDocuments(cutoff);
  if (ProgramFailureFlag == 0) PurgeAllSlips(cutoff, false);
  if (ProgramFailureFlag == 0) PurgeAllSlips(cutoff, true);
  if (ProgramFailureFlag == 0 && purges.purgeAudit) PurgeAuditLog(cutoff, 1);
  if (ProgramFailureFlag == 0 && purges.purgeStockAudit) PurgeAuditLog(cutoff, 0);
  if (ProgramFailureFlag != 0) return false;
  PurgeProgress_SetHeading(kPurgeJournalHeading);
  return PurgeJournalEntries(JournalOptions(year, lastMonth, purges)) >= 0;
}

}  // namespace

std::int16_t NewFiscalYearRefusal(std::int16_t year, std::int16_t lastMonth) {
  // The new year's last day must lie strictly after the earliest entry date; ending on that same
  // day is refused.
  const DayNumber lastDay = DayNumberOf(year, lastMonth, DaysInMonth(lastMonth, year));
  if (lastDay <= static_cast<DayNumber>(GetEarliestEntryDate())) return kNewYearBeforeConversionItem;
  if (!IsNewFiscalYearInReach(year, lastMonth)) return kNewYearOutOfReachItem;
  return 0;
}

void ShowFiscalYearStep(FiscalYearStep step) {
  // The step's enum value indexes kStepHeadings, so the two must keep the same order. The last two
  // steps share item 16.
  SetProgressHeading(GetIndString(kNewYearTexts, kStepHeadings[static_cast<int>(step)]).c_str());
}

DayNumber FiscalYearFirstDay(std::int16_t year, std::int16_t lastMonth) {
  return lastMonth == 12 ? DayNumberOf(year, 1, 1) : DayNumberOf(year - 1, lastMonth + 1, 1);
}

PurgeCutoff NewYearGeneralCutoff(std::int16_t year, std::int16_t lastMonth, const NewYearPurges& purges) {
  // For new year 2025 with a December year end, history with historyYears 0 gives 1 January 2024
  // and with 2 gives 1 January 2022; without history it is 1 January 2025.
  const std::int16_t first = purges.keepHistory ? static_cast<std::int16_t>(year - purges.historyYears - 1) : year;
  return {FiscalYearFirstDay(first, lastMonth), false};
}

DayNumber NewYearPayrollCutoff(std::int16_t year, std::int16_t lastMonth, const NewYearPurges& purges) {
  if (!purges.keepPayrollHistory || !PayrollAvailable) return 0;
  return FiscalYearFirstDay(static_cast<std::int16_t>(year - purges.payrollYears - 1), lastMonth);
}

bool NewFiscalYear_Run(std::int16_t year, std::int16_t lastMonth, std::int16_t periods, const NewYearPurges& purges,
                       void (*beforeStep)(FiscalYearStep)) {
  if (NewFiscalYearRefusal(year, lastMonth) != 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  if (!BeginUpdate()) return false;
  // The purges come first, and the year change is skipped when they fail. Either failure marks the
  // whole update for abort, so purged records come back together with the old calendar.
  const bool done = PurgeBeforeNewYear(year, lastMonth, purges) && NewFiscalYear_Run(year, lastMonth, periods, beforeStep);
  if (!done) MarkUpdateForAbort();
  EndUpdateWhile(MoveProgressWhileWaiting);
  // Read after the update has ended, so that memory takes the values of the undone record.
  if (!done) ReloadCompanySettings();
  return done;
}

bool NewFiscalYear_Run(std::int16_t year, std::int16_t lastMonth, std::int16_t periods,
                       void (*beforeStep)(FiscalYearStep)) {
  // Checked here too, since this overload can be called without the purges.
  if (NewFiscalYearRefusal(year, lastMonth) != 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  FiscalYearChange change;
  change.year = year;
  change.lastMonth = lastMonth;
  change.periods = periods;
  change.beforeStep = beforeStep;
  change.postClosingEntry = RebalanceCurrentEarnings;
  return ChangeFiscalYear(change);
}
