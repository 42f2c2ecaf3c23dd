// Journal lines by journal kind for reports (report_journal_kind_lists.h).
#include "reports/engine/report_journal_kind_lists.h"

#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "objects/reversal.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kLastJournalKind = 5;
// The journals list 437 walks, in order, and the second choice of each.
constexpr std::int16_t kJobJournals[] = {3, 4, 0, 5};
constexpr std::int16_t kGeneralJournalEntry = 19;
constexpr std::int16_t kSpendMoneyEntry = 22;
constexpr std::int16_t kReceiveMoneyEntry = 23;
constexpr std::int16_t kAdjustmentEntry = 35;
constexpr std::int16_t kBuildEntry = 36;
constexpr std::int16_t kLastBalanceSheetClass = 2;
// Sort of list 446: date, journal, reference, id.
constexpr std::int32_t kLineDateField = 3691;
constexpr std::int32_t kLineJournalField = 3712;
constexpr std::int32_t kLineReferenceField = 3707;
constexpr std::int32_t kLineIdField = 3744;

std::int16_t EntryKind(const RecordImage& line) { return line.Get<std::int16_t>(journal::kSecondKind); }

void BuildLinesAfterFromDate(std::int16_t n) {
  const bool restrictions = HasRestrictedKinds(kRecordTypeJournal);
  for (std::int16_t kind = 0; kind <= kLastJournalKind; ++kind) {
    for (std::int32_t id : JournalLinesAfterFromDate(kind)) {
      const RecordImage line(kRecordTypeJournal, id);
      if (line.Get<std::int32_t>(journal::kLineNumber) != 0) continue;
      if ((line.Get<std::uint32_t>(journal::kFlags) & journal::kExchangeLine) != 0) continue;
      if (restrictions && IsKindRestricted(EntryKind(line))) continue;
      AppendToRecordList(n, id);
    }
  }
  SortListBy({kLineDateField, kLineJournalField, kLineReferenceField, kLineIdField}, kRecordTypeJournal);
}

// An account that cannot be read counts, as it does for the integrity
// check's journal lines.
bool OnIncomeOrExpense(std::int32_t account) {
  const RecordImage record(kRecordTypeAccount, account);
  return !record.Exists() || record.Get<std::int16_t>(account::kClassification) > kLastBalanceSheetClass;
}

// The card of the entry's first line must be one slot 3 takes.
bool EntryCardChosen(std::int32_t line) {
  if (CurrentReportRequest.filterSlots[3].empty()) return true;
  const RecordImage first(kRecordTypeJournal, GetTransactionFirstLine(line));
  return SlotAccepts(3, first.IdAt(journal::kBalanceCard));
}

bool LineWithoutJobListed(const RecordImage& line) {
  if (line.Get<std::int32_t>(journal::kJob) != 0) return false;
  if (!SlotAccepts(0, line.IdAt(journal::kAccount)) || !OnIncomeOrExpense(line.IdAt(journal::kAccount))) return false;
  if (!JournalLineWantsJob(EntryKind(line), line.Get<std::int32_t>(journal::kLineNumber),
                           line.Get<std::uint32_t>(journal::kFlags), line.Get<std::int32_t>(journal::kItem))) {
    return false;
  }
  return !IsKindRestricted(EntryKind(line)) && EntryCardChosen(line.Id());
}

void BuildLinesWithoutJob(std::int16_t n) {
  const std::int32_t choice = CurrentReportRequest.yearChoice;
  for (std::int32_t k = 0; k < 4; ++k) {
    if (choice != 0 && choice != k + 1) continue;
    for (std::int32_t id : JournalLinesInReportRange(kJobJournals[k])) {
      if (LineWithoutJobListed(RecordImage(kRecordTypeJournal, id))) AppendToRecordList(n, id);
    }
  }
}

}  // namespace

bool JournalLineWantsJob(std::int16_t entryKind, std::int32_t lineNumber, std::uint32_t flags, std::int32_t item) {
  const bool money = entryKind == kSpendMoneyEntry || entryKind == kReceiveMoneyEntry;
  const bool entered = entryKind == kGeneralJournalEntry || entryKind == kAdjustmentEntry ||
                       entryKind == kBuildEntry || (money && lineNumber != 0);
  if (!entered) return false;
  if ((flags & journal::kExchangeProcessed) != 0 && !(money && lineNumber != 1)) return false;
  return entryKind != kAdjustmentEntry || item == 0;
}

void RegisterReportJournalKindLists() {
  SetRecordListCase(kLinesAfterFromDateList, BuildLinesAfterFromDate);
  SetRecordListCase(kLinesWithoutJobList, BuildLinesWithoutJob);
}
