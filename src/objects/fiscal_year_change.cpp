// Moving the books into a new fiscal year: see fiscal_year_change.h.
#include "objects/fiscal_year_change.h"

#include <vector>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/balance_updaters.h"
#include "objects/fiscal_periods.h"
#include "objects/history_rollover.h"
#include "objects/income_expense_closing.h"
#include "objects/period_rollover.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "windows/progress_window.h"

namespace {

constexpr std::int16_t kJournalAllLines = 2;
constexpr std::int32_t kFieldLastFiscalMonth = 661;
constexpr std::int32_t kFieldFiscalYear = 662;
constexpr std::int32_t kFieldPeriodsPerYear = 663;
constexpr int kCompanyPeriodsPerYearOffset = 342;
constexpr std::int16_t kDocumentsByDate = 6;
constexpr std::uint32_t kDocumentYearEndFlag = 1u << 0;
constexpr std::int32_t kFieldDocumentWhole = 7875;
// Period positions 13 x year index + period: the end of next year is 25.
constexpr std::int32_t kYearSlots = 13;
constexpr std::int32_t kNextYearEnd = 25;
// Histories keep the year indexes -4 to 2; a document in another had none.
constexpr std::int32_t kFirstKeptYearIndex = -4;
constexpr std::int32_t kLastKeptYearIndex = 2;

DocumentHistoryHook AddDocumentHistory = nullptr;

void StoreFiscalYear(const FiscalYearChange& change) {
  SetCompanyShort(kCompanyFiscalYearOffset, kFieldFiscalYear, change.year);
  SetCompanyShort(kCompanyLastFiscalMonthOffset, kFieldLastFiscalMonth, change.lastMonth);
  SetCompanyShort(kCompanyPeriodsPerYearOffset, kFieldPeriodsPerYear, change.periods);
  SetFiscalYearStartDate(true, change.year);
  ReloadCompanySettings();
}

// Places the line by its date under the current settings; a month change
// drops its period-13 mark, since period 13 then belongs to another month,
// and so does a year of 12 periods, which has none.
bool PlaceLineAgain(std::int32_t lineId, bool dropPeriod13) {
  std::uint8_t* line = UseRecord(kRecordTypeJournal, lineId);
  if (line == nullptr) return false;
  if (dropPeriod13) {
    PutField<std::uint32_t>(line, kJournalFlagsOffset,
                            GetField<std::uint32_t>(line, kJournalFlagsOffset) & ~kJournalYearEndFlag);
  }
  SetJournalFiscalPeriod(line);
  ReleaseRecord(kRecordTypeJournal, lineId);
  return true;
}

// The ids of the index's records in its order, from its keys alone: a walk
// of the records would read every journal line before the bar could move.
std::vector<std::int32_t> IdsFromKeys(std::int16_t recordType, std::int16_t index) {
  std::vector<std::int32_t> ids;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t id = 0;
  for (std::int32_t found = FirstKey(recordType, index, 0, key, &length, &id); found != 0 && id > 0;
       found = NextKey(recordType, index, 0, key, &length, &id)) {
    ids.push_back(id);
  }
  return ids;
}

// Does the work for every record, the progress bar moving with each one
// from shownBefore of total records on (which also lets a click on Stop
// through: the failure flag then ends the walk).
template <typename Work>
bool WalkRecordsMovingTheBar(const std::vector<std::int32_t>& ids, std::size_t shownBefore, std::size_t total,
                             Work work) {
  for (std::size_t done = 0; done < ids.size(); ++done) {
    if (!work(ids[done])) return false;
    SetProgressPosition(static_cast<std::int32_t>(shownBefore + done + 1), static_cast<std::int32_t>(total));
    if (ProgramFailureFlag != 0) return false;
  }
  return true;
}

// A lock date before the new year's first day moves up to it; a later one
// stays.
void MoveLockDateForward() {
  const std::int32_t yearStart = CompanyReloaded.fiscalYearStart;
  if (GetLockPeriodDate() < yearStart) SetLockPeriodDate(yearStart, false);
}

// Each sale and purchase takes its year index and period under the new
// calendar; a month change drops its period-13 mark. One whose year lay
// outside the kept years had no history, and now adds it where it falls.
// The bar goes on from shownBefore of total records with each document.
bool PlaceDocumentsAgain(const std::vector<std::int32_t>& documents, bool monthChanged, std::size_t shownBefore,
                         std::size_t total) {
  return WalkRecordsMovingTheBar(documents, shownBefore, total, [monthChanged](std::int32_t id) {
    std::uint8_t* document = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    if (document == nullptr) {
      ProgramFailureFlag = 1;
      return false;
    }
    const std::int16_t oldYearIndex = GetField<std::int16_t>(document, sale::kYearIndex);
    const bool hadHistory = oldYearIndex >= kFirstKeptYearIndex && oldYearIndex <= kLastKeptYearIndex;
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
    if (!hadHistory && AddDocumentHistory != nullptr) AddDocumentHistory(id);
    return ProgramFailureFlag == 0;
  });
}

// Tells the step and answers whether it may run.
bool StepMayRun(const FiscalYearChange& change, FiscalYearStep step) {
  if (ProgramFailureFlag == 0 && change.beforeStep != nullptr) change.beforeStep(step);
  return ProgramFailureFlag == 0;
}

bool MoveBooks(const FiscalYearChange& change) {
  const std::int32_t yearShift = GetCurrentFiscalYear() - change.year;
  const std::int32_t monthShift = GetLastFiscalMonth() - change.lastMonth;
  const bool rolls = yearShift != 0 || monthShift != 0;
  std::vector<std::int32_t> lines;
  if (rolls) {
    if (!StepMayRun(change, FiscalYearStep::kRollHistory)) return false;
    lines = IdsFromKeys(kRecordTypeJournal, kJournalAllLines);
    SetProgressMessage("", true);
    const bool takenOut = WalkRecordsMovingTheBar(lines, 0, lines.size(), [](std::int32_t id) {
      JournalLine_ReverseAccount(true, id);
      return true;
    });
    if (!takenOut) return false;
    ShiftAccountHistory(yearShift, monthShift);
    ShiftJobHistory(yearShift, monthShift);
    ShiftItemAndCardHistory(change.year, yearShift, monthShift);
    if (ProgramFailureFlag != 0) return false;
  }
  if (!StepMayRun(change, FiscalYearStep::kStoreCalendar)) return false;
  StoreFiscalYear(change);
  MoveLockDateForward();
  if (rolls) {
    if (!StepMayRun(change, FiscalYearStep::kReapplyLines)) return false;
    const bool dropPeriod13 = monthShift != 0 || change.periods == 12;
    // One bar across the lines and then the documents.
    const std::vector<std::int32_t> documents = RecordIdsOnIndex(kRecordTypeDocument, kDocumentsByDate);
    const std::size_t total = lines.size() + documents.size();
    SetProgressMessage("", true);
    const bool placed = WalkRecordsMovingTheBar(lines, 0, total, [dropPeriod13](std::int32_t id) {
      if (!PlaceLineAgain(id, dropPeriod13)) return false;
      JournalLine_PostToAccount(id);
      return true;
    });
    if (!placed || !PlaceDocumentsAgain(documents, monthShift != 0, lines.size(), total)) return false;
  }
  if (!StepMayRun(change, FiscalYearStep::kCloseAccounts)) return false;
  CloseIncomeExpenseAccounts();
  if (!StepMayRun(change, FiscalYearStep::kClosingEntry)) return false;
  if (change.postClosingEntry != nullptr) change.postClosingEntry();
  return ProgramFailureFlag == 0;
}

}  // namespace

void SetDocumentHistoryHook(DocumentHistoryHook hook) { AddDocumentHistory = hook; }

bool IsNewFiscalYearInReach(std::int16_t newYear, std::int16_t newLastMonth) {
  const DayNumber lastDay = DayNumberOf(newYear, newLastMonth, DaysInMonth(newLastMonth, newYear));
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(lastDay, false, &yearIndex, &period);
  const std::int32_t position = kYearSlots * yearIndex + period;
  return position >= kNextYearEnd - kYearSlots && position <= kNextYearEnd + kYearSlots;
}

bool ChangeFiscalYear(const FiscalYearChange& change) {
  if (change.lastMonth < 1 || change.lastMonth > 12 || (change.periods != 12 && change.periods != 13) ||
      !IsNewFiscalYearInReach(change.year, change.lastMonth)) {
    ProgramFailureFlag = 1;
    return false;
  }
  if (!BeginUpdate()) return false;
  ProgramFailureFlag = 0;
  const bool moved = MoveBooks(change);
  if (!moved) MarkUpdateForAbort();
  EndUpdateWhile(MoveProgressWhileWaiting);
  if (!moved) ReloadCompanySettings();
  return moved;
}
