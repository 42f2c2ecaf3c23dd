// Purging old journal transactions; see journal_purge.h.
#include "setup/journal_purge.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "core/company_links.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/cost_layer_record.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/sale_purchase_records.h"
#include "setup/record_purges.h"
#include "windows/progress_window.h"

namespace {

constexpr std::int16_t kLinesBySet = 2;
constexpr int kReconcileStatus = 132;
constexpr std::int16_t kReconciled = 2;
constexpr int kLineStatus = 144;
constexpr int kLineItem = 152;
constexpr int kAdjustedDocument = 184;
constexpr std::int16_t kPayEmployee = 113;
constexpr std::int16_t kAdjustmentSource = 35;
constexpr std::int16_t kOtherItemSource = 36;
constexpr std::int16_t kProtected3Sources[] = {22, 31, 113, 232};
constexpr std::int16_t kSpendMoney = 22;
constexpr std::int16_t kPaymentLineKind = 3;
constexpr std::int16_t kJobLineKind = 2;
constexpr std::uint32_t kPayrollLiabilityFlag = 1u << 12;
constexpr std::int16_t kLiabilityTypes[] = {39, 40, 41};
constexpr std::int16_t kCostLayersByItemAndLine = 4;
constexpr int kJobAllocationCheck = 772;
constexpr int kJobAllocationFlags = 780;
constexpr std::int16_t kJobAllocationKind = 12;
// The purge mark in the company record and its period-13 preference.
constexpr int kPurgeMarkOffset = 308;
constexpr std::int32_t kFieldPurgeMark = 651;
constexpr std::int16_t kPrefPurgeMarkPeriod13 = 733;

bool Before(DayNumber day, bool flag, const PurgeCutoff& cutoff) {
  return FiscalDateBefore(day, flag ? 1 : 0, cutoff.day, cutoff.period13 ? 1 : 0) != 0;
}

template <typename T>
bool Contains(const T& values, std::int16_t value) {
  return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

bool CostLayerNeedsLine(std::int32_t item, std::int32_t line) {
  for (std::int16_t source : {kAdjustmentSource, kOtherItemSource}) {
    std::uint8_t key[10];
    std::memcpy(key, &item, 4);
    std::memcpy(key + 4, &line, 4);
    std::memcpy(key + 8, &source, 2);
    if (FindRecordId(kRecordTypeCostLayer, kCostLayersByItemAndLine, key, 10, kRelationEqual) != 0) return true;
  }
  return false;
}

bool DocumentBeforeCutoff(std::int32_t document, const PurgeCutoff& cutoff) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeDocument, document, sale::kSize);
  if (record == nullptr) return true;
  const DayNumber day = GetField<DayNumber>(record, sale::kDate);
  const bool flag = (GetField<std::uint32_t>(record, sale::kFlags) & 1u) != 0;
  ReleaseRecord(kRecordTypeDocument, document);
  return Before(day, flag, cutoff);
}

bool JobChecksAllocations(std::int32_t job) {
  const std::uint8_t* record = job > 0 ? UseRecordAtLeast(kRecordTypeJob, job, job::kSize) : nullptr;
  if (record == nullptr) return false;
  const bool on = GetField<std::int32_t>(record, kJobAllocationCheck) != 0 &&
                  (GetField<std::uint32_t>(record, kJobAllocationFlags) & 1u) != 0;
  ReleaseRecord(kRecordTypeJob, job);
  return on;
}

bool AllAllocationsCleared(std::int32_t line) {
  std::uint8_t key[6];
  std::memcpy(key, &kJobAllocationKind, 2);
  std::memcpy(key + 2, &line, 4);
  for (std::int32_t id = FindRecordId(kRecordTypeAllocation, allocation::kIndexLine, key, 6, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeAllocation, allocation::kIndexLine, key, 6, kRelationEqual)) {
    const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAllocation, id, allocation::kSize);
    if (record == nullptr) return false;
    const bool cleared = GetField<std::int16_t>(record, allocation::kShortValue) != 0;
    ReleaseRecord(kRecordTypeAllocation, id);
    if (!cleared) return false;
  }
  return true;
}

struct PurgeLine {
  std::int32_t id, account, document, category, job, number, item, adjustedDocument, set;
  DayNumber day;
  std::uint32_t flags;
  std::int16_t kind, transactionSource, source, reconcile, status;
  double amount;
};

// The line's fields; those past the end of a short record read as zero.
PurgeLine PurgeLineOf(std::int32_t id, const std::uint8_t* record) {
  std::uint8_t r[journal::kSize] = {};
  std::memcpy(r, record, static_cast<std::size_t>(std::clamp(GetRecordSize(record), 0, journal::kSize)));
  return PurgeLine{id,
                   GetField<std::int32_t>(r, journal::kAccount),
                   GetField<std::int32_t>(r, journal::kDocument),
                   GetField<std::int32_t>(r, journal::kPayrollCategory),
                   GetField<std::int32_t>(r, journal::kJob),
                   GetField<std::int32_t>(r, journal::kLineNumber),
                   GetField<std::int32_t>(r, kLineItem),
                   GetField<std::int32_t>(r, kAdjustedDocument),
                   GetField<std::int32_t>(r, journal::kSetId),
                   GetField<DayNumber>(r, journal::kDate),
                   GetField<std::uint32_t>(r, journal::kFlags),
                   GetField<std::int16_t>(r, journal::kJournalClass),
                   GetField<std::int16_t>(r, journal::kSourceKind),
                   GetField<std::int16_t>(r, journal::kSecondKind),
                   GetField<std::int16_t>(r, kReconcileStatus),
                   GetField<std::int16_t>(r, kLineStatus),
                   GetField<double>(r, journal::kAmount)};
}

struct PurgeTransaction {
  std::int32_t set = 0;
  std::vector<PurgeLine> lines;  // in line order
};

// The lines of the next transactions after the set id (from the first when
// there is none yet), read in one walk of the lines-by-set index with
// nothing written between its reads, so the walk reads records many at a
// time (a purge's deletions between two transactions would make it read
// ahead afresh for each); more is false once the walk reached the end.
std::vector<PurgeTransaction> ReadTransactionsAfter(const std::optional<std::int32_t>& set, bool* more) {
  constexpr std::size_t kTransactionsAtOnce = 256;
  std::vector<PurgeTransaction> chunk;
  std::uint8_t key[4] = {};
  if (set) std::memcpy(key, &*set, 4);
  *more = false;
  StartIndexBatch(kRecordTypeJournal, kLinesBySet);
  for (std::uint8_t* r = set ? FindRecordBatch(kRecordTypeJournal, kLinesBySet, key, 4, kRelationGreater)
                             : FirstRecordBatch(kRecordTypeJournal, kLinesBySet);
       r != nullptr; r = NextRecordBatch(kRecordTypeJournal, kLinesBySet)) {
    const std::int32_t id = RecordImageId(r);
    const PurgeLine line = PurgeLineOf(id, r);
    ReleaseRecord(kRecordTypeJournal, id);
    const bool newSet = chunk.empty() || chunk.back().set != line.set;
    if (newSet && chunk.size() == kTransactionsAtOnce) {
      *more = true;
      break;
    }
    if (newSet) chunk.push_back(PurgeTransaction{line.set, {}});
    chunk.back().lines.push_back(line);
  }
  EndIndexBatch(kRecordTypeJournal, kLinesBySet);
  return chunk;
}

// The searches taking out the chunk's lines may find something for, asked
// once over the range of its line ids rather than line by line.
UnpostSearches SearchesFor(const std::vector<PurgeTransaction>& chunk) {
  std::int32_t low = std::numeric_limits<std::int32_t>::max();
  std::int32_t high = std::numeric_limits<std::int32_t>::min();
  for (const PurgeTransaction& transaction : chunk) {
    for (const PurgeLine& line : transaction.lines) {
      low = std::min(low, line.id);
      high = std::max(high, line.id);
    }
  }
  return chunk.empty() ? UnpostSearches{} : UnpostSearchesForLines(low, high);
}

std::vector<std::int32_t> LineIds(const PurgeTransaction& transaction) {
  std::vector<std::int32_t> ids;
  for (const PurgeLine& line : transaction.lines) ids.push_back(line.id);
  return ids;
}

bool LineMayGo(const PurgeLine& l, const JournalPurgeOptions& o) {
  const bool selected =
      std::find(o.reconciledOnly.begin(), o.reconciledOnly.end(), l.account) != o.reconciledOnly.end();
  if (selected && l.reconcile != kReconciled) return false;
  const bool flag = !o.ignorePeriod13 && (l.flags & journal::kYearEnd) != 0;
  if (!Before(l.day, flag, o.cutoff)) return false;
  if (l.source == kPayEmployee) {
    if (o.keepPayTransactions) return false;
    if (o.payrollYearStart != 0 && l.day >= o.payrollYearStart) return false;
    if (o.payrollCutoff != 0 && l.day >= o.payrollCutoff) return false;
  }
  if (l.document != 0) return false;
  if ((l.source == kAdjustmentSource || l.source == kOtherItemSource) && l.item != 0 && CostLayerNeedsLine(l.item, l.id)) {
    return false;
  }
  if (l.source == kAdjustmentSource && l.adjustedDocument != 0 && !DocumentBeforeCutoff(l.adjustedDocument, o.cutoff)) {
    return false;
  }
  if (o.protectedAccount4 != 0 && l.account == o.protectedAccount4 && l.status < 2) return false;
  if (o.protectedAccount3 != 0 && Contains(kProtected3Sources, l.source) && l.kind == kPaymentLineKind &&
      l.number == 0 && RoundToDecimals(2, l.amount) != 0 && l.account == o.protectedAccount3 && l.status < 2) {
    return false;
  }
  if (o.protectPayroll && l.source == kPayEmployee && l.status < 2 && (l.flags & kPayrollLiabilityFlag) != 0 &&
      Contains(kLiabilityTypes, PayrollCategory_GetTypeCode(l.category))) {
    return false;
  }
  const bool jobCounts = l.kind == kJobLineKind || l.transactionSource == kSpendMoney || l.transactionSource == kPayEmployee;
  if (jobCounts && JobChecksAllocations(l.job) && !AllAllocationsCleared(l.id)) return false;
  return true;
}

// A transaction goes whole or not at all; one whose line 0 is not first
// (a damaged set) stays.
bool TransactionMayGo(const PurgeTransaction& transaction, const JournalPurgeOptions& options) {
  if (transaction.lines.empty() || transaction.lines.front().number != 0) return false;
  for (const PurgeLine& line : transaction.lines) {
    if (!LineMayGo(line, options)) return false;
  }
  return true;
}

DayNumber ClampedDay(std::int32_t year, std::int32_t month, std::int32_t day) {
  return DayNumberOf(year, month, std::min(day, DaysInMonth(month, year)));
}

// The next fiscal period's place for the mark.
void StepMark(DayNumber* markDay, bool* markFlag) {
  DateRec rec;
  DayNumberToDateRec(*markDay, &rec);
  const std::int32_t last = CompanyFiscal.lastMonth;
  std::int32_t year = rec.year;
  std::int32_t month = rec.month;
  if (*markFlag) {
    // Period 13 is held in the first month of its fiscal year: on to the
    // first month of the next one.
    *markFlag = false;
    ++year;
  } else if (month == last && CompanyFiscal.periodCount == 13) {
    *markFlag = true;
    month = last == 12 ? 1 : last + 1;
    year = last == 12 ? year : year - 1;
  } else if (++month > 12) {
    month = 1;
    ++year;
  }
  *markDay = ClampedDay(year, month, rec.day);
}

}  // namespace

bool AdvancePurgeMark(DayNumber* markDay, bool* markPeriod13, DayNumber date, bool period13) {
  if (*markDay != 0 && FiscalDateBefore(date, period13, *markDay, *markPeriod13) != 0) return false;
  if (*markDay == 0) {
    DateRec rec;
    DayNumberToDateRec(date, &rec);
    *markDay = DayNumberOf(rec.year, rec.month, 1);
    *markPeriod13 = false;
  }
  while (FiscalDateBefore(date, period13, *markDay, *markPeriod13) == 0) StepMark(markDay, markPeriod13);
  return true;
}

std::int32_t PurgeJournalEntries(const JournalPurgeOptions& options) {
  const bool ownUpdate = IsInTransaction() == 0;
  if (ownUpdate && !BeginUpdate()) return -1;
  DayNumber markDay = static_cast<DayNumber>(GetCompanyLong(kPurgeMarkOffset));
  bool markFlag = GetPreferenceFlag(kPrefPurgeMarkPeriod13) != 0;
  std::int32_t removed = 0;
  std::optional<std::int32_t> lastSet;
  bool more = true;
  while (more && ProgramFailureFlag == 0) {
    const std::vector<PurgeTransaction> chunk = ReadTransactionsAfter(lastSet, &more);
    const UnpostSearches searches = SearchesFor(chunk);
    for (const PurgeTransaction& transaction : chunk) {
      if (ProgramFailureFlag != 0) break;
      lastSet = transaction.set;
      if (TransactionMayGo(transaction, options)) {
        const PurgeLine& first = transaction.lines.front();
        if (AdvancePurgeMark(&markDay, &markFlag, first.day, (first.flags & journal::kYearEnd) != 0)) {
          SetCompanyLong(kPurgeMarkOffset, kFieldPurgeMark, static_cast<std::int32_t>(markDay));
          SetPreferenceFlag(kPrefPurgeMarkPeriod13, markFlag ? 1 : 0);
        }
        UnpostTransactionLines(false, false, LineIds(transaction), searches);
        ++removed;
        PurgeProgress_Count(0, 1);
      }
      PurgeProgress_Count(1, 0);
    }
  }
  const bool failed = ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  if (ownUpdate) EndUpdateWhile(MoveProgressWhileWaiting);
  ReloadCompanySettings();
  return failed ? -1 : removed;
}
