// Moving the books into a new fiscal year: see fiscal_year_change.h.
#include "objects/fiscal_year_change.h"

#include <vector>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/balance_updaters.h"
#include "objects/fiscal_periods.h"
#include "objects/income_expense_closing.h"
#include "objects/period_rollover.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

constexpr std::int16_t kJournalAllLines = 2;
constexpr std::int32_t kFieldLastFiscalMonth = 661;
constexpr std::int32_t kFieldFiscalYear = 662;
constexpr std::int16_t kDocumentsByDate = 6;
constexpr std::uint32_t kDocumentYearEndFlag = 1u << 0;
constexpr std::int32_t kFieldDocumentWhole = 7875;
// Period positions 13 x year index + period: the end of next year is 25.
constexpr std::int32_t kYearSlots = 13;
constexpr std::int32_t kNextYearEnd = 25;

void StoreFiscalYear(std::int16_t newYear, std::int16_t newLastMonth) {
  SetCompanyShort(kCompanyFiscalYearOffset, kFieldFiscalYear, newYear);
  SetCompanyShort(kCompanyLastFiscalMonthOffset, kFieldLastFiscalMonth, newLastMonth);
  SetFiscalYearStartDate(true, newYear);
  ReloadCompanySettings();
}

// Places the line by its date under the current settings; a month change
// drops its period-13 mark, since period 13 then belongs to another month.
bool PlaceLineAgain(std::int32_t lineId, bool monthChanged) {
  std::uint8_t* line = UseRecord(kRecordTypeJournal, lineId);
  if (line == nullptr) return false;
  if (monthChanged) {
    PutField<std::uint32_t>(line, kJournalFlagsOffset,
                            GetField<std::uint32_t>(line, kJournalFlagsOffset) & ~kJournalYearEndFlag);
  }
  SetJournalFiscalPeriod(line);
  ReleaseRecord(kRecordTypeJournal, lineId);
  return true;
}

// A lock date before the new year's first day moves up to it; a later one
// stays.
void MoveLockDateForward() {
  const std::int32_t yearStart = CompanyReloaded.fiscalYearStart;
  if (GetLockPeriodDate() < yearStart) SetLockPeriodDate(yearStart, false);
}

// Each sale and purchase takes its year index and period under the new
// calendar; a month change drops its period-13 mark.
void PlaceDocumentsAgain(bool monthChanged) {
  for (std::int32_t id : RecordIdsOnIndex(kRecordTypeDocument, kDocumentsByDate)) {
    std::uint8_t* document = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    if (document == nullptr) {
      ProgramFailureFlag = 1;
      return;
    }
    std::uint32_t flags = GetField<std::uint32_t>(document, sale::kFlags);
    if (monthChanged) flags &= ~kDocumentYearEndFlag;
    PutField<std::uint32_t>(document, sale::kFlags, flags);
    std::int32_t yearIndex = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(GetField<DayNumber>(document, sale::kDate), (flags & kDocumentYearEndFlag) != 0, &yearIndex,
                        &period);
    PutField<std::int16_t>(document, sale::kYearIndex, static_cast<std::int16_t>(yearIndex));
    PutField<std::int16_t>(document, sale::kPeriod, period);
    MarkRecordChanged(kFieldDocumentWhole, id);
    ReleaseRecord(kRecordTypeDocument, id);
  }
}

bool MoveBooks(std::int16_t newYear, std::int16_t newLastMonth) {
  const std::int32_t yearShift = GetCurrentFiscalYear() - newYear;
  const std::int32_t monthShift = GetLastFiscalMonth() - newLastMonth;
  const bool rolls = yearShift != 0 || monthShift != 0;
  std::vector<std::int32_t> lines;
  if (rolls) {
    lines = RecordIdsOnIndex(kRecordTypeJournal, kJournalAllLines);
    for (std::int32_t id : lines) JournalLine_ReverseAccount(true, id);
    ShiftAccountHistory(yearShift, monthShift);
    ShiftJobHistory(yearShift, monthShift);
    if (ProgramFailureFlag != 0) return false;
  }
  StoreFiscalYear(newYear, newLastMonth);
  MoveLockDateForward();
  for (std::int32_t id : lines) {
    if (!PlaceLineAgain(id, monthShift != 0)) return false;
    JournalLine_PostToAccount(id);
  }
  if (rolls) PlaceDocumentsAgain(monthShift != 0);
  CloseIncomeExpenseAccounts();
  return ProgramFailureFlag == 0;
}

}  // namespace

bool IsNewFiscalYearInReach(std::int16_t newYear, std::int16_t newLastMonth) {
  const DayNumber lastDay = DayNumberOf(newYear, newLastMonth, DaysInMonth(newLastMonth, newYear));
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(lastDay, false, &yearIndex, &period);
  const std::int32_t position = kYearSlots * yearIndex + period;
  return position >= kNextYearEnd - kYearSlots && position <= kNextYearEnd + kYearSlots;
}

bool ChangeFiscalYear(std::int16_t newYear, std::int16_t newLastMonth) {
  if (newLastMonth < 1 || newLastMonth > 12 || !IsNewFiscalYearInReach(newYear, newLastMonth)) {
    ProgramFailureFlag = 1;
    return false;
  }
  if (!BeginUpdate()) return false;
  ProgramFailureFlag = 0;
  const bool moved = MoveBooks(newYear, newLastMonth);
  if (!moved) MarkUpdateForAbort();
  EndUpdate();
  if (!moved) ReloadCompanySettings();
  return moved;
}
