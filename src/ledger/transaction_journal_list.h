// The transaction journal's criteria and rows: the program-wide state of
// the transaction journal window (its journal tab, date range and ID range,
// kept between openings) and record list 40 built from it.
//
// The list holds, per transaction, a 0 separator (except at the start), the
// negated id of the transaction's first line (its header row) and then the
// ids of its lines, in the order of the journal's index by journal kind and
// fiscal date (by transaction on the all-journals tab).
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

constexpr std::int16_t kTransactionJournalList = 40;
constexpr std::int32_t kAllJournalsTab = 6;
constexpr std::int16_t kTransactionJournalStrings = 3000;
constexpr std::int16_t kInvertedIdRangeItem = 19;

struct TransactionJournalState {
  std::int32_t currentTab = -1;
  std::int32_t requestedTab = 0;
  std::int32_t selected = 0;  // the selected transaction's first line
  DayNumber fromDate = 0;
  std::int32_t fromFlag = 0;
  std::int32_t fromYear = 0;
  std::int32_t fromPeriod = 0;
  DayNumber toDate = 0;
  std::int32_t toFlag = 0;
  std::int32_t toYear = 0;
  std::int32_t toPeriod = 0;
  sys::CString idFrom;
  sys::CString idTo;
  bool accountsByName = false;
};
extern TransactionJournalState TransactionJournal;

void SetJournalFromDate(DayNumber day, std::int32_t flag);
void SetJournalToDate(DayNumber day, std::int32_t flag);
// The first day of the current month to today, when both dates are 0.
void DefaultJournalDates();
// Stores a typed ID (field 23 from, else to): trimmed, padded to 8 digits on
// tabs other than disbursements and receipts when all digits. An inverted
// range is refused with its alert and the failure flag; false then.
bool TransactionJournal_CommitIdText(std::int32_t field, const char* typed);
// Whether the signed-on user is barred from any window kind of the tab's
// journal.
bool JournalKindsBarred(std::int32_t tab);

void BuildTransactionJournalList(std::int16_t n);
void RegisterTransactionJournalList();
