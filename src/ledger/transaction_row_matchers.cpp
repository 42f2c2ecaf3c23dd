// The row matchers of the transaction lists and the sort keys of the
// find-transactions results (see transaction_row_matchers.h).
#include "ledger/transaction_row_matchers.h"

#include <cstring>

#include "core/memory.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "ledger/transaction_search.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "core/small_utils.h"
#include "objects/field_dictionary.h"
#include "objects/reversal.h"

namespace {

constexpr int kDocumentTextOffset = 96;
constexpr int kRecurringTextOffset = 40;
constexpr int kIdSortWidth = 8;
constexpr std::int32_t kLinkedAccountForCheques = 3;

// Report fields of the sort keys (the record offsets they name).
constexpr std::int32_t kFieldLineDate = 3691;
constexpr std::int32_t kFieldLinePeriod = 3702;
constexpr std::int32_t kFieldLineYearIndex = 3703;
constexpr std::int32_t kFieldLineJournal = 3712;
constexpr std::int32_t kFieldAllocationLine = 4728;
constexpr std::int32_t kFieldAllocationYearIndex = 4734;
constexpr std::int32_t kFieldAllocationPeriod = 4735;
constexpr std::int32_t kFieldAllocationDate = 4736;
constexpr std::int32_t kFieldAllocationJournal = 4737;

// Spend money, pay employee and the cheque kind share the cheque account,
// whose second memo holds the payee and is not searched.
bool SecondMemoSearched(std::int16_t sourceKind, std::int32_t line) {
  if (sourceKind != 22 && sourceKind != 113 && sourceKind != 31) return true;
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeJournal, journal::kIndexSet, &position);
  const std::int32_t first = GetTransactionFirstLine(line);
  std::int32_t account = 0;
  if (const std::uint8_t* r = UseRecord(kRecordTypeJournal, first)) {
    account = GetField<std::int32_t>(r, journal::kAccount);
    ReleaseRecord(kRecordTypeJournal, first);
  }
  SetCurrentPosition(kRecordTypeJournal, journal::kIndexSet, position);
  return account == 0 || account != GetCompanyRecordRef(kLinkedAccountForCheques);
}

bool Contains(const sys::CString& haystack, const sys::CString& upperNeedle) {
  sys::CString upper;
  ToUpper(upper, haystack);
  return upper.Find(upperNeedle.c_str()) >= 0;
}

std::int32_t AllocationLine(std::int32_t allocationId) {
  const std::uint8_t* r = UseRecord(kRecordTypeAllocation, allocationId);
  if (r == nullptr) return 0;
  const std::int32_t line = GetField<std::int32_t>(r, allocation::kJournalLine);
  ReleaseRecord(kRecordTypeAllocation, allocationId);
  return line;
}

void SetSortKeysOf(const std::int32_t* fields, std::int32_t count, std::int16_t rowType) {
  SortKeyEntry* keys = nullptr;
  NewZeroedBlock(&keys, static_cast<std::int32_t>(count * sizeof(SortKeyEntry)));
  if (keys == nullptr) return;
  for (std::int32_t k = 0; k < count; ++k) keys[k] = {fields[k], {-1, -1}, 0};
  SetSortKeys(keys, count, rowType);
}

}  // namespace

bool MatchJournalText(std::int32_t line, const char* text) {
  if (text == nullptr || text[0] == 0) return true;
  sys::CString search;
  ToUpper(search, text);
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
  if (r == nullptr) return false;
  const std::int16_t sourceKind = GetField<std::int16_t>(r, journal::kSourceKind);
  const std::int32_t memoRecord = GetField<std::int32_t>(r, journal::kHeaderText);
  const std::int32_t lineText = GetField<std::int32_t>(r, journal::kLineText);
  ReleaseRecord(kRecordTypeJournal, line);
  if (Contains(GetType3Text(1, memoRecord), search)) return true;
  if (SecondMemoSearched(sourceKind, line) && Contains(GetType3Text(2, memoRecord), search)) return true;
  return Contains(GetType3Text(1, lineText), search);
}

bool MatchDocumentText(std::int16_t recordType, std::int32_t recordId, const char* text) {
  const std::int16_t type = recordType == kRecordTypeDocument ? kRecordTypeDocument : kRecordTypeRecurring;
  const int offset = type == kRecordTypeDocument ? kDocumentTextOffset : kRecurringTextOffset;
  const std::uint8_t* r = UseRecord(type, recordId);
  if (r == nullptr) return false;
  const std::int32_t textRecord = GetField<std::int32_t>(r, offset);
  ReleaseRecord(type, recordId);
  sys::CString search;
  ToUpper(search, text);
  return Contains(GetType27Text(2, textRecord), search);
}

bool MatchAmountRange(std::int32_t line, double amountFrom, double amountTo) {
  double amount = 0;
  if (const std::uint8_t* r = UseRecord(kRecordTypeJournal, line)) {
    amount = GetField<double>(r, journal::kAmount);
    ReleaseRecord(kRecordTypeJournal, line);
  }
  const bool lowMet = amountFrom == 0 || amount >= amountFrom;
  const bool highMet = amountTo == 0 || amount <= amountTo;
  return lowMet && highMet;
}

bool MatchJournalCard(std::int32_t line, std::int32_t card) {
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
  if (r == nullptr) return true;
  const std::int32_t lineCard = GetField<std::int32_t>(r, journal::kCard);
  ReleaseRecord(kRecordTypeJournal, line);
  return lineCard == card;
}

bool MatchAllocationText(std::int32_t allocationId, const char* text) {
  if (GetKey(kRecordTypeAllocation, allocationId) == 0) return true;
  return MatchJournalText(AllocationLine(allocationId), text);
}

bool MatchAllocationAmount(std::int32_t allocationId, double amountFrom, double amountTo) {
  if (GetKey(kRecordTypeAllocation, allocationId) == 0) return true;
  return MatchAmountRange(AllocationLine(allocationId), amountFrom, amountTo);
}

sys::CString FindIdSortText(const char* id) {
  sys::CString text(id);
  if (!text.IsEmpty() && IsAllDigits(text)) PadLeftZeros(text, kIdSortWidth);
  return text;
}

void SetFindResultsSortOrder() {
  static constexpr std::int32_t kLinesByDate[] = {kFieldLineYearIndex, kFieldLinePeriod, kFieldLineDate,
                                                  kFieldLineJournal, kFieldFindIdSortText};
  static constexpr std::int32_t kLinesById[] = {kFieldFindIdSortText, kFieldLineYearIndex, kFieldLinePeriod,
                                                kFieldLineDate, kFieldLineJournal};
  static constexpr std::int32_t kAllocationsByDate[] = {kFieldAllocationYearIndex, kFieldAllocationPeriod,
                                                        kFieldAllocationDate, kFieldAllocationJournal,
                                                        kFieldFindIdSortText, kFieldAllocationLine};
  static constexpr std::int32_t kAllocationsById[] = {kFieldFindIdSortText, kFieldAllocationYearIndex,
                                                      kFieldAllocationPeriod, kFieldAllocationDate,
                                                      kFieldAllocationJournal, kFieldAllocationLine};
  const std::int32_t order = FindCriteria.sortOrder;
  if (order != kFindSortById && order != kFindSortByDate) return;
  const std::int16_t rowType = FindCriteria.RowRecordType();
  const bool byDate = order == kFindSortByDate;
  if (rowType == kRecordTypeAllocation) {
    SetSortKeysOf(byDate ? kAllocationsByDate : kAllocationsById, 6, rowType);
  } else {
    SetSortKeysOf(byDate ? kLinesByDate : kLinesById, 5, rowType);
  }
}

void FindResults_ReferenceText(std::int32_t recordId, char* out) {
  out[0] = 0;
  if (recordId <= 0) return;
  const std::int16_t type = FindCriteria.RowRecordType();
  const int offset = type == kRecordTypeAllocation ? allocation::kReference : journal::kReference;
  char id[journal::kReferenceLength + 1] = {};
  if (const std::uint8_t* r = UseRecord(type, recordId)) {
    std::memcpy(id, r + offset, journal::kReferenceLength);
    ReleaseRecord(type, recordId);
  }
  CopyToBuffer256(FindIdSortText(id).c_str(), out);
}
