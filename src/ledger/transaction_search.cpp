// The find-transactions criteria, result list and summary (see
// transaction_search.h).
//
// The result list is filled by walking, for each searched record, the
// index of the journal (or allocation) file that starts with that record's
// id, from the from date's fiscal period up to the to date's; each line is
// then tested against the criteria in this order: date range in fiscal
// order, journal, ID range, memo text, amount range, employee, the signed-on
// user's restricted kinds.
#include "ledger/transaction_search.h"

#include <cstring>

#include "core/collation.h"
#include "core/rounding.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "ledger/transaction_journal_list.h"
#include "ledger/transaction_row_matchers.h"
#include "objects/item_as_of_date.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"

FindCriteriaState FindCriteria{};

namespace {

constexpr int kIdPadWidth = 8;
constexpr std::int16_t kPreferenceSecondMemoFirst = 746;
constexpr int kCompanyFlagWordOffset = 28;
constexpr std::uint32_t kPurgeDateYearEndBit = 1u << 8;

// The record list of every record of a type and the index that starts with
// the searched record, per search type.
struct SearchWalk {
  std::int16_t allList;
  std::int16_t rowType;
  std::int16_t index;
};
constexpr SearchWalk kWalks[kFindSearchTypeCount] = {
    {10, kRecordTypeJournal, 5},     {21, kRecordTypeJournal, 6},     {4, kRecordTypeJournal, 19},
    {26, kRecordTypeJournal, 7},     {27, kRecordTypeJournal, 7},     {141, kRecordTypeAllocation, 5},
    {80, kRecordTypeAllocation, 5},  {70, kRecordTypeJournal, 8},
};

// The fiscal place of a row record: the first key parts after the record.
struct RowPlace {
  std::int32_t lineId;  // the journal line the tests run on
  DayNumber date;
  std::int32_t yearEnd;
  std::int16_t yearIndex;
  std::int16_t period;
  std::int16_t journal;
  char id[journal::kReferenceLength + 1];
};

// The place of a used row record; the allocation's journal line for type 9.
RowPlace PlaceOf(const std::uint8_t* r, std::int16_t rowType, std::int32_t rowId) {
  RowPlace p{};
  const bool line = rowType == kRecordTypeJournal;
  p.lineId = line ? rowId : GetField<std::int32_t>(r, allocation::kJournalLine);
  p.date = GetField<DayNumber>(r, line ? journal::kDate : allocation::kDate);
  const std::uint32_t flags = GetField<std::uint32_t>(r, line ? journal::kFlags : allocation::kFlags);
  p.yearEnd = (flags & (line ? journal::kYearEnd : allocation::kYearEnd)) != 0 ? 1 : 0;
  p.yearIndex = GetField<std::int16_t>(r, line ? journal::kYearIndex : allocation::kYearIndex);
  p.period = GetField<std::int16_t>(r, line ? journal::kPeriod : allocation::kPeriod);
  p.journal = GetField<std::int16_t>(r, line ? journal::kJournalClass : allocation::kJournalClass);
  std::memcpy(p.id, r + (line ? journal::kReference : allocation::kReference), journal::kReferenceLength);
  return p;
}

// The range a walk covers: dates in fiscal order and the journal filter.
struct WalkRange {
  DayNumber from;
  std::int32_t fromFlag;
  DayNumber to;
  std::int32_t toFlag;
  std::int16_t fromYear;
  std::int16_t fromPeriod;
  std::int16_t toYear;
  std::int16_t toPeriod;
  std::int32_t journalFilter;
};

WalkRange RangeOf(const FindCriteriaState& c) {
  if (c.IsDocumentSearch() && c.record > 0) {
    WalkRange all{DayNumberOf(100, 1, 1), 0, DayNumberOf(9999, 12, 31), 1, 0, 0, 0, 0, kAllJournals};
    std::int32_t year = 0;
    Date_ToFiscalPeriod(all.from, false, &year, &all.fromPeriod);
    all.fromYear = static_cast<std::int16_t>(year);
    Date_ToFiscalPeriod(all.to, true, &year, &all.toPeriod);
    all.toYear = static_cast<std::int16_t>(year);
    return all;
  }
  return {c.fromDate,
          c.fromFlag,
          c.toDate,
          c.toFlag,
          static_cast<std::int16_t>(c.fromYear),
          static_cast<std::int16_t>(c.fromPeriod),
          static_cast<std::int16_t>(c.toYear),
          static_cast<std::int16_t>(c.toPeriod),
          c.journalFilter};
}

bool PadIds(const FindCriteriaState& c) {
  if (c.IsDocumentSearch()) return c.sortOrder == kFindSortById;
  return IsAllDigits(c.idFrom) && IsAllDigits(c.idTo);
}

bool RowPasses(const FindCriteriaState& c, const WalkRange& range, const RowPlace& p, std::int16_t rowType) {
  if (!FiscalDateInRange(p.date, p.yearEnd, range.from, range.fromFlag, range.to, range.toFlag)) return false;
  if (range.journalFilter != kAllJournals && range.journalFilter != p.journal) return false;
  if ((!c.idFrom.IsEmpty() || !c.idTo.IsEmpty()) && !TextInRange(p.id, c.idFrom, c.idTo, PadIds(c))) return false;
  if (!MatchJournalText(p.lineId, c.memo)) return false;
  if ((c.amountFrom != 0 || c.amountTo != 0) && !MatchAmountRange(p.lineId, c.amountFrom, c.amountTo)) return false;
  if (c.searchType == kFindPayrollCategory && c.employee > 0 && !MatchJournalCard(p.lineId, c.employee)) return false;
  if (rowType == kRecordTypeAllocation || HasRestrictedKinds(kRecordTypeJournal)) {
    const std::uint8_t* line = UseRecord(kRecordTypeJournal, p.lineId);
    if (line == nullptr) return rowType == kRecordTypeAllocation;
    const bool barred = IsRecordOfRestrictedKind(kRecordTypeJournal, line);
    ReleaseRecord(kRecordTypeJournal, p.lineId);
    if (barred) return false;
  }
  return true;
}

// Walks the rows of one searched record from the range's first period on.
void AppendRowsOf(std::int16_t n, std::int32_t record, const SearchWalk& walk, const WalkRange& range) {
  const FindCriteriaState& c = FindCriteria;
  std::uint8_t key[kKeyBufferSize] = {};
  std::memcpy(key, &record, 4);
  std::memcpy(key + 4, &range.fromYear, 2);
  std::memcpy(key + 6, &range.fromPeriod, 2);
  const int recordOffset = walk.rowType == kRecordTypeJournal
                               ? (walk.index == 5 ? journal::kAccount
                                  : walk.index == 6 ? journal::kBalanceCard
                                  : walk.index == 19 ? journal::kItem
                                  : walk.index == 7 ? journal::kDocument
                                                    : journal::kPayrollCategory)
                               : allocation::kTarget;
  for (std::uint8_t* r = GTERecord(walk.rowType, walk.index, key); r != nullptr; r = NextRecord(walk.rowType, walk.index)) {
    const std::int32_t rowId = GetField<std::int32_t>(r, 8);
    if (GetField<std::int32_t>(r, recordOffset) != record) {
      ReleaseRecord(walk.rowType, rowId);
      break;
    }
    const RowPlace p = PlaceOf(r, walk.rowType, rowId);
    ReleaseRecord(walk.rowType, rowId);
    if (p.yearIndex > range.toYear || (p.yearIndex == range.toYear && p.period > range.toPeriod)) break;
    std::int32_t position = 0;
    GetCurrentPosition(walk.rowType, walk.index, &position);
    const bool passes = RowPasses(c, range, p, walk.rowType);
    SetCurrentPosition(walk.rowType, walk.index, position);
    if (passes && AppendToRecordList(n, rowId) == 0 && ListIncompleteFlag()) return;
  }
}

std::int16_t FromDateParts(DayNumber day, std::int32_t flag, std::int32_t* year, std::int32_t* period) {
  std::int32_t y = 0;
  std::int16_t p = 0;
  Date_ToFiscalPeriod(day, flag != 0, &y, &p);
  *year = y;
  *period = p;
  return p;
}

}  // namespace

std::int16_t FindCriteriaState::RowRecordType() const {
  return searchType == kFindCategory || searchType == kFindJob ? kRecordTypeAllocation : kRecordTypeJournal;
}

bool TextInRange(const char* text, const char* from, const char* to, bool pad) {
  sys::CString t(text);
  sys::CString f(from);
  sys::CString e(to);
  if (pad) {
    for (sys::CString* s : {&t, &f, &e}) {
      if (!s->IsEmpty() && IsAllDigits(*s)) PadLeftZeros(*s, kIdPadWidth);
    }
  }
  if (!f.IsEmpty() && CompareNoCase(t, f) < 0) return false;
  return e.IsEmpty() || CompareNoCase(t, e) <= 0;
}

CriteriaRefusal FindCriteria_Validate(const FindCriteriaState& c) {
  CriteriaRefusal refusal{0, 0};
  if (c.amountFrom != 0 && c.amountTo != 0 && c.amountFrom > c.amountTo) refusal = {10, 3};
  if (!c.idFrom.IsEmpty() && !c.idTo.IsEmpty() &&
      !TextInRange(c.idFrom, c.idFrom, c.idTo, IsAllDigits(c.idFrom) && IsAllDigits(c.idTo))) {
    refusal = {8, 4};
  }
  if (c.fromDate != 0 && c.toDate != 0 && c.fromDate > c.toDate) refusal = {3, 2};
  return refusal;
}

void SetFindFromDate(DayNumber day, std::int32_t flag) {
  FindCriteria.fromDate = day;
  FindCriteria.fromFlag = flag;
  FromDateParts(day, flag, &FindCriteria.fromYear, &FindCriteria.fromPeriod);
}

void SetFindToDate(DayNumber day, std::int32_t flag) {
  FindCriteria.toDate = day;
  FindCriteria.toFlag = flag;
  FromDateParts(day, flag, &FindCriteria.toYear, &FindCriteria.toPeriod);
}

void ResetFindCriteria() {
  FindCriteria = FindCriteriaState{};
  FindCriteria.searchBy = 1;
  FindCriteria.journalFilter = kAllJournals;
  FindCriteria.sortOrder = kFindSortByDate;
  SetFindFromDate(DayNumberOf(TodayDateRec.year, TodayDateRec.month, 1), 0);
  SetFindToDate(TodayDayNumber, 0);
  if (!IsRecordListBuilt(kFindResultsList)) BuildRecordList(kFindResultsList);
}

void ClearFindFurtherCriteria() {
  FindCriteria.searchBy = 0;
  FindCriteria.journalFilter = kAllJournals;
  FindCriteria.sortOrder = kFindSortByDate;
  FindCriteria.idFrom.Empty();
  FindCriteria.idTo.Empty();
  FindCriteria.memo.Empty();
  FindCriteria.amountFrom = 0;
  FindCriteria.amountTo = 0;
  FindCriteria.employee = 0;
}

void BuildFindResults(std::int16_t n) {
  const FindCriteriaState& c = FindCriteria;
  if (c.searchType < 0 || c.searchType >= kFindSearchTypeCount) return;
  if (!c.IsDocumentSearch()) {
    if (FiscalDateBefore(c.toDate, c.toFlag, c.fromDate, c.fromFlag) != 0) return;
    if (!c.idFrom.IsEmpty() && !c.idTo.IsEmpty() &&
        !TextInRange(c.idFrom, c.idFrom, c.idTo, IsAllDigits(c.idFrom) && IsAllDigits(c.idTo))) {
      return;
    }
  }
  SetFindResultsSortOrder();
  const SearchWalk& walk = kWalks[c.searchType];
  const WalkRange range = RangeOf(c);
  if (c.record > 0) {
    AppendRowsOf(n, c.record, walk, range);
    return;
  }
  if (c.record != kFindAllRecords) return;
  BuildRecordList(walk.allList);
  IntArray records{};
  CopyRecordListToIntArray(records, walk.allList);
  for (std::int32_t i = 0; i < records.count && !ListIncompleteFlag(); ++i) {
    if (records.block[i] > 0) AppendRowsOf(n, records.block[i], walk, range);
  }
  FreeIntArray(records);
}

bool FindTransactions_SummaryAvailable() {
  const FindCriteriaState& c = FindCriteria;
  if (c.searchBy < 1 || c.journalFilter != kAllJournals) return false;
  if (c.searchType != kFindAccount && c.searchType != kFindItem) return false;
  if (FiscalDateBefore(c.fromDate, c.fromFlag, GetCompanyLong(kCompanyEarliestDateOffset), 0) != 0) return false;
  const std::int32_t purgeFlag = (static_cast<std::uint32_t>(GetCompanyLong(kCompanyFlagWordOffset)) & kPurgeDateYearEndBit) != 0;
  if (FiscalDateBefore(c.fromDate, c.fromFlag, GetCompanyLong(kCompanyPurgeDateOffset), purgeFlag) != 0) return false;
  return c.idFrom.IsEmpty() && c.idTo.IsEmpty() && c.memo.IsEmpty() && c.amountFrom == 0 && c.amountTo == 0;
}

namespace {

// The account's journal lines dated before the from date that its stored
// period amounts do not cover, signed and each brought to 2 decimals.
double UncoveredLinesBefore(std::int32_t account, const FindCriteriaState& c) {
  std::int16_t year = static_cast<std::int16_t>(c.fromYear);
  std::int16_t period = static_cast<std::int16_t>(c.fromPeriod);
  if (c.fromYear < 0) {
    year = INT16_MIN;
    period = 0;
  } else if (c.fromYear > 1) {
    year = 2;
    period = 0;
  }
  std::uint8_t key[kKeyBufferSize] = {};
  std::memcpy(key, &account, 4);
  std::memcpy(key + 4, &year, 2);
  std::memcpy(key + 6, &period, 2);
  double total = 0;
  for (std::uint8_t* r = GTERecord(kRecordTypeJournal, 5, key); r != nullptr; r = NextRecord(kRecordTypeJournal, 5)) {
    const std::int32_t id = GetField<std::int32_t>(r, 8);
    const bool sameAccount = GetField<std::int32_t>(r, journal::kAccount) == account;
    const DayNumber date = GetField<DayNumber>(r, journal::kDate);
    const std::int32_t yearEnd = (journal::Flags(r) & journal::kYearEnd) != 0 ? 1 : 0;
    const double amount = RoundToDecimals(2, journal::SignedAmount(r));
    ReleaseRecord(kRecordTypeJournal, id);
    if (!sameAccount || FiscalDateBefore(date, yearEnd, c.fromDate, c.fromFlag) == 0) break;
    total += amount;
  }
  return total;
}

double AccountOpeningBalance(std::int32_t account, const FindCriteriaState& c) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return 0;
  double total = GetField<double>(r, account::kOpeningBrought);
  for (std::int32_t i = 0; i <= 1 && c.fromYear >= i; ++i) {
    if (i == 0) total += GetField<double>(r, account::kEarlierYears);
    const int base = i == 0 ? account::kLastYearPeriods : account::kCurrentYearPeriods;
    const std::int32_t periods = c.fromYear > i ? 13 : c.fromPeriod - 1;
    for (std::int32_t p = 0; p < periods; ++p) total += GetField<double>(r, base + 8 * p);
  }
  ReleaseRecord(kRecordTypeAccount, account);
  total += UncoveredLinesBefore(account, c);
  return RoundToDecimals(2, total);
}

}  // namespace

FindSummary FindTransactions_ComputeSummary() {
  const FindCriteriaState& c = FindCriteria;
  FindSummary s{};
  if (FindTransactions_SummaryAvailable() && c.record > 0) {
    if (c.searchType == kFindAccount) s.opening = AccountOpeningBalance(c.record, c);
    // An item's opening balance is its value as the from date begins.
    if (c.searchType == kFindItem) {
      s.opening = RoundToDecimals(2, ItemQuantityValueBefore(c.record, c.fromDate, c.fromFlag != 0).value);
    }
  }
  const std::int16_t rowType = c.RowRecordType();
  const bool lines = rowType == kRecordTypeJournal;
  const std::int32_t count = RecordListCount(kFindResultsList);
  const std::int32_t* block = RecordListBlock(kFindResultsList);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* r = UseRecord(rowType, block[i]);
    if (r == nullptr) continue;
    const double amount = GetField<double>(r, lines ? journal::kAmount : allocation::kAmount);
    const std::uint32_t flags = GetField<std::uint32_t>(r, lines ? journal::kFlags : allocation::kFlags);
    ReleaseRecord(rowType, block[i]);
    ((flags & (lines ? journal::kCredit : allocation::kCredit)) != 0 ? s.credits : s.debits) += amount;
  }
  s.debits = RoundToDecimals(2, s.debits);
  s.credits = RoundToDecimals(2, s.credits);
  s.net = RoundToDecimals(2, s.debits - s.credits);
  s.closing = RoundToDecimals(2, s.net + s.opening);
  return s;
}

std::int32_t Document_GetCard(std::int32_t documentId) {
  const std::uint8_t* r = UseRecord(kRecordTypeDocument, documentId);
  if (r == nullptr) return 0;
  const std::int32_t card = GetField<std::int32_t>(r, document::kCard);
  ReleaseRecord(kRecordTypeDocument, documentId);
  return card;
}

sys::CString JournalLine_GetListMemo(std::int32_t line) {
  std::int32_t memoRecord = 0;
  std::int32_t lineText = 0;
  if (const std::uint8_t* r = UseRecord(kRecordTypeJournal, line)) {
    memoRecord = GetField<std::int32_t>(r, journal::kHeaderText);
    lineText = GetField<std::int32_t>(r, journal::kLineText);
    ReleaseRecord(kRecordTypeJournal, line);
  }
  sys::CString memo = GetType3Text(1, lineText);
  if (memo.IsEmpty() && GetPreferenceFlag(kPreferenceSecondMemoFirst) != 0) memo = GetType3Text(2, memoRecord);
  if (memo.IsEmpty()) memo = GetType3Text(1, memoRecord);
  if (memo.IsEmpty()) memo = GetType3Text(2, memoRecord);
  const int end = memo.FindOneOf("\r\n");
  return end >= 0 ? memo.Left(end) : memo;
}

void RegisterTransactionSearch() {
  SetFindDefaultsRefresher(ResetFindCriteria);
  SetRecordListCase(kFindResultsList, BuildFindResults);
  RegisterTransactionJournalList();
}
