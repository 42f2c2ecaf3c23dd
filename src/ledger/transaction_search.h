// The find-transactions search: the one program-wide set of criteria, the
// result list (record list 41) built from them, the texts of a result row
// and the summary figures under the list.
//
// The result list holds journal line ids (record type 7), or allocation ids
// (record type 9) for category and job searches. An inverted date or ID
// range gives an empty list; nothing is reported here.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

constexpr std::int16_t kFindResultsList = 41;

enum FindSearchType : std::int32_t {
  kFindAccount = 0,
  kFindCard = 1,
  kFindItem = 2,
  kFindSale = 3,
  kFindPurchase = 4,
  kFindCategory = 5,
  kFindJob = 6,
  kFindPayrollCategory = 7,
};
constexpr std::int32_t kFindSearchTypeCount = 8;
constexpr std::int32_t kFindSortById = 0;
constexpr std::int32_t kFindSortByDate = 1;
constexpr std::int32_t kAllJournals = 6;
constexpr std::int32_t kFindAllRecords = -1;
constexpr int kFindIdTextLength = 8;
constexpr int kFindMemoTextLength = 256;

struct FindCriteriaState {
  std::int32_t requestedType;  // below 0: type |t + 1| with the preset dates
  std::int32_t searchType;
  std::int32_t record;    // -1 every record of the type, 0 none chosen
  std::int32_t searchBy = 1;  // 0 all records, 1 one record, 2 by a document's second number
  std::int32_t sortOrder = 1;  // 1 by date, 0 by ID
  std::int32_t journalFilter = 6;  // 0-5 one journal, 6 all
  DayNumber fromDate;
  std::int32_t fromFlag;
  std::int32_t fromYear;
  std::int32_t fromPeriod;
  DayNumber toDate;
  std::int32_t toFlag;
  std::int32_t toYear;
  std::int32_t toPeriod;
  sys::CString idFrom;
  sys::CString idTo;
  sys::CString memo;
  double amountFrom;
  double amountTo;
  std::int32_t employee;
  std::int32_t selectedRow;
  DayNumber presetFrom;
  DayNumber presetTo;
  std::int32_t presetFromFlag;
  std::int32_t presetToFlag;

  // 9 (allocations) for category and job searches, else 7 (journal lines).
  std::int16_t RowRecordType() const;
  bool IsDocumentSearch() const { return searchType == kFindSale || searchType == kFindPurchase; }
};
extern FindCriteriaState FindCriteria;

struct FindSummary {
  double opening;
  double debits;
  double credits;
  double net;
  double closing;
};

// The text range test of the record lists: not below from (when set), not
// above to (when set), compared without case; with pad, all-digit texts are
// padded to 8 digits first.
bool TextInRange(const char* text, const char* from, const char* to, bool pad);

// The field and message (string list 3303) of criteria that cannot be
// applied: inverted amounts (10, 3), IDs (8, 4) or dates (3, 2), the last
// that fails deciding; field 0 when they can.
struct CriteriaRefusal {
  std::int32_t field;
  std::int16_t message;
};
CriteriaRefusal FindCriteria_Validate(const FindCriteriaState& c);

void ResetFindCriteria();
// The clearing at the window's close: the further criteria only.
void ClearFindFurtherCriteria();
// Stores a date of the criteria with its fiscal year index and period.
void SetFindFromDate(DayNumber day, std::int32_t flag);
void SetFindToDate(DayNumber day, std::int32_t flag);

// Fills list n (list 41) from the criteria; registered as its case.
void BuildFindResults(std::int16_t n);
void RegisterTransactionSearch();

bool FindTransactions_SummaryAvailable();
FindSummary FindTransactions_ComputeSummary();

std::int32_t Document_GetCard(std::int32_t documentId);
sys::CString JournalLine_GetListMemo(std::int32_t line);
