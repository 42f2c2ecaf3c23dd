// The transaction journal's criteria and record list 40 (see
// transaction_journal_list.h).
#include "ledger/transaction_journal_list.h"

#include <cstdlib>
#include <cstring>

#include "core/alerts.h"
#include "core/collation.h"
#include "core/failure.h"
#include "core/string_utils.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/transaction_search.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"

TransactionJournalState TransactionJournal;

namespace {

constexpr std::int16_t kJournalKindIndex = 4;
constexpr std::int32_t kFromIdField = 23;
constexpr int kIdWidth = 8;

void FiscalPlaceOf(DayNumber day, std::int32_t flag, std::int32_t* year, std::int32_t* period) {
  std::int32_t y = 0;
  std::int16_t p = 0;
  Date_ToFiscalPeriod(day, flag != 0, &y, &p);
  *year = y;
  *period = p;
}

bool PadsIds(std::int32_t tab) { return tab != 3 && tab != 4; }

bool LinePasses(const std::uint8_t* r) {
  const TransactionJournalState& s = TransactionJournal;
  const std::int32_t yearEnd = (journal::Flags(r) & journal::kYearEnd) != 0 ? 1 : 0;
  if (!FiscalDateInRange(GetField<DayNumber>(r, journal::kDate), yearEnd, s.fromDate, s.fromFlag, s.toDate,
                         s.toFlag)) {
    return false;
  }
  if (!s.idFrom.IsEmpty() || !s.idTo.IsEmpty()) {
    char id[journal::kReferenceLength + 1] = {};
    std::memcpy(id, r + journal::kReference, journal::kReferenceLength);
    if (!TextInRange(id, s.idFrom, s.idTo, IsAllDigits(s.idFrom) && IsAllDigits(s.idTo))) return false;
  }
  return !IsRecordOfRestrictedKind(kRecordTypeJournal, r);
}

// Appends one line: at a transaction's first line the separator and the
// header row come first. False when the list ran out of room.
bool AppendLine(std::int16_t n, std::int32_t id, std::int32_t lineNumber) {
  if (lineNumber == 0) {
    if (RecordListCount(n) != 0 && AppendToRecordList(n, 0) == 0) return false;
    if (AppendToRecordList(n, -id) == 0) return false;
  }
  return AppendToRecordList(n, id) != 0;
}

// The walk of one journal on index 4 from the from date's period on; a
// null key walks index 2 from its start (all journals).
void AppendJournal(std::int16_t n, std::int16_t index, const std::uint8_t* key) {
  const TransactionJournalState& s = TransactionJournal;
  const std::int16_t tab = static_cast<std::int16_t>(s.currentTab);
  for (std::uint8_t* r = key != nullptr ? GTERecord(kRecordTypeJournal, index, key) : FirstRecord(kRecordTypeJournal, index);
       r != nullptr; r = NextRecord(kRecordTypeJournal, index)) {
    const std::int32_t id = GetField<std::int32_t>(r, 8);
    const std::int16_t year = GetField<std::int16_t>(r, journal::kYearIndex);
    const std::int16_t period = GetField<std::int16_t>(r, journal::kPeriod);
    const bool otherJournal = key != nullptr && GetField<std::int16_t>(r, journal::kJournalClass) != tab;
    const bool pastEnd = key != nullptr && (year > s.toYear || (year == s.toYear && period > s.toPeriod));
    const bool passes = !otherJournal && !pastEnd && LinePasses(r);
    const std::int32_t lineNumber = GetField<std::int32_t>(r, journal::kLineNumber);
    ReleaseRecord(kRecordTypeJournal, id);
    if (otherJournal || pastEnd) break;
    if (passes && !AppendLine(n, id, lineNumber)) return;
  }
}

}  // namespace

void SetJournalFromDate(DayNumber day, std::int32_t flag) {
  TransactionJournal.fromDate = day;
  TransactionJournal.fromFlag = flag;
  FiscalPlaceOf(day, flag, &TransactionJournal.fromYear, &TransactionJournal.fromPeriod);
}

void SetJournalToDate(DayNumber day, std::int32_t flag) {
  TransactionJournal.toDate = day;
  TransactionJournal.toFlag = flag;
  FiscalPlaceOf(day, flag, &TransactionJournal.toYear, &TransactionJournal.toPeriod);
}

void DefaultJournalDates() {
  if (TransactionJournal.fromDate != 0 || TransactionJournal.toDate != 0) return;
  SetJournalFromDate(DayNumberOf(TodayDateRec.year, TodayDateRec.month, 1), 0);
  SetJournalToDate(TodayDayNumber, 0);
}

bool TransactionJournal_CommitIdText(std::int32_t field, const char* typed) {
  TransactionJournalState& s = TransactionJournal;
  sys::CString text(typed);
  text.Trim();
  if (PadsIds(s.currentTab) && !text.IsEmpty() && IsAllDigits(text)) PadLeftZeros(text, kIdWidth);
  (field == kFromIdField ? s.idFrom : s.idTo) = text;
  const bool fromDigits = IsAllDigits(s.idFrom);
  const bool toDigits = IsAllDigits(s.idTo);
  bool refused = false;
  if (!fromDigits || !toDigits) {
    refused = !s.idFrom.IsEmpty() && !s.idTo.IsEmpty() && CompareNoCase(s.idFrom, s.idTo) > 0;
  } else if (!s.idFrom.IsEmpty() && !s.idTo.IsEmpty()) {
    refused = std::strtoull(s.idFrom, nullptr, 10) > std::strtoull(s.idTo, nullptr, 10);
  }
  if (!refused) return true;
  AlertFromStringList(kTransactionJournalStrings, kInvertedIdRangeItem);
  ProgramFailureFlag = 1;
  return false;
}

bool JournalKindsBarred(std::int32_t tab) {
  static constexpr std::int32_t kKinds[6][6] = {
      {19, 113}, {26, 8}, {27, 9}, {22, 149, 98, 232, 113}, {23, 185}, {35, 36},
  };
  for (std::int32_t t = 0; t < 6; ++t) {
    if (tab != kAllJournalsTab && tab != t) continue;
    for (std::int32_t kind : kKinds[t]) {
      if (kind != 0 && IsKindRestricted(kind)) return true;
    }
  }
  return false;
}

void BuildTransactionJournalList(std::int16_t n) {
  const TransactionJournalState& s = TransactionJournal;
  if (s.currentTab < 0) return;
  if (s.currentTab >= kAllJournalsTab) {
    AppendJournal(n, journal::kIndexSet, nullptr);
    return;
  }
  std::uint8_t key[kKeyBufferSize] = {};
  const auto tab = static_cast<std::int16_t>(s.currentTab);
  const auto year = static_cast<std::int16_t>(s.fromYear);
  const auto period = static_cast<std::int16_t>(s.fromPeriod);
  std::memcpy(key, &tab, 2);
  std::memcpy(key + 2, &year, 2);
  std::memcpy(key + 4, &period, 2);
  AppendJournal(n, kJournalKindIndex, key);
}

void RegisterTransactionJournalList() { SetRecordListCase(kTransactionJournalList, BuildTransactionJournalList); }
