// Starting a new fiscal year: see new_fiscal_year.h.
#include "setup/new_fiscal_year.h"

#include "core/dates.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "ledger/account_history.h"
#include "windows/progress_window.h"

namespace {

// Progress headings of the steps, items of the texts.
constexpr std::int16_t kStepHeadings[] = {11, 8, 15, 16, 16};

}  // namespace

std::int16_t NewFiscalYearRefusal(std::int16_t year, std::int16_t lastMonth) {
  const DayNumber lastDay = DayNumberOf(year, lastMonth, DaysInMonth(lastMonth, year));
  if (lastDay <= static_cast<DayNumber>(GetEarliestEntryDate())) return kNewYearBeforeConversionItem;
  if (!IsNewFiscalYearInReach(year, lastMonth)) return kNewYearOutOfReachItem;
  return 0;
}

void ShowFiscalYearStep(FiscalYearStep step) {
  SetProgressHeading(GetIndString(kNewYearTexts, kStepHeadings[static_cast<int>(step)]).c_str());
}

bool NewFiscalYear_Run(std::int16_t year, std::int16_t lastMonth, std::int16_t periods,
                       void (*beforeStep)(FiscalYearStep)) {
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
