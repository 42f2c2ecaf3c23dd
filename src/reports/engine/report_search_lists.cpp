// The search lists of the transaction reports (report_search_lists.h).
#include "reports/engine/report_search_lists.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/keys.h"
#include "data/record_navigation.h"
#include "ledger/transaction_row_matchers.h"
#include "objects/job_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_selection_tests.h"
#include "objects/restricted_kinds.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

enum SearchKind : std::int32_t {
  kSearchAccounts = 0,
  kSearchCards = 1,
  kSearchItems = 2,
  kSearchSales = 3,
  kSearchPurchases = 4,
  kSearchCategories = 5,
  kSearchJobs = 6,
  kSearchPayrollCategories = 7,
};

constexpr std::int32_t kEveryJournal = 6;
constexpr std::int16_t kRecordTypePayrollCategory = 24;
constexpr std::int16_t kAccountsByNumber = 5;
constexpr std::int16_t kBankingAccountsList = 11;
constexpr std::int16_t kCardsByName = 2;
constexpr std::int16_t kItemsByNumber = 2;
constexpr std::int16_t kDocumentsBySide = 3;
constexpr std::int16_t kJobsByNumber = 2;
constexpr std::int16_t kPayrollCategoriesByName = 2;
// Journal line indexes keyed by the searched record.
constexpr std::int16_t kLinesByAccount = 5;
constexpr std::int16_t kLinesByCard = 6;
constexpr std::int16_t kLinesByDocument = 7;
constexpr std::int16_t kLinesByPayrollCategory = 8;
constexpr std::int16_t kLinesByItem = 19;
// Allocations by their job or category, and by account.
constexpr std::int16_t kAllocationsByTarget = 5;
constexpr std::int16_t kAllocationsByAccount = 6;

const ReportRequest& Request() { return CurrentReportRequest; }

// The line's journal, date, number range, amount range and transaction
// kind against the report's.
bool LinePassesReport(std::int32_t id) {
  const ReportRequest& r = Request();
  const RecordImage line(kRecordTypeJournal, id);
  if (!line.Exists()) return false;
  if (r.reportMode != kEveryJournal && line.Get<std::int16_t>(journal::kJournalClass) != r.reportMode) return false;
  if (!InReportDateRange(line.Get<DayNumber>(journal::kDate),
                         (line.Get<std::uint32_t>(journal::kFlags) & journal::kYearEnd) != 0)) {
    return false;
  }
  if ((r.numberFromText[0] != '\0' || r.numberToText[0] != '\0') &&
      !IsTextInRange(line.Text(journal::kReference, journal::kReferenceLength).c_str(), r.numberFromText, r.numberToText,
                     true)) {
    return false;
  }
  if ((r.rangeFromAmount != 0 || r.rangeToAmount != 0) && !MatchAmountRange(id, r.rangeFromAmount, r.rangeToAmount))
    return false;
  if (!LinePassesMemoAndCurrency(id)) return false;
  return !IsKindRestricted(line.Get<std::int16_t>(journal::kSecondKind));
}

void AppendPassingLines(std::int16_t n, const std::vector<std::int32_t>& lines) {
  for (std::int32_t id : lines) {
    if (LinePassesReport(id) && !IsInRecordList(id, n)) AppendToRecordList(n, id);
  }
}

// The records searched: the slot's in slot order, else every one of the
// kind, with the test when one is given.
template <typename Test>
std::vector<std::int32_t> Searched(int slot, std::vector<std::int32_t> all, Test test) {
  std::vector<std::int32_t> chosen = Request().filterSlots[slot];
  if (chosen.empty()) chosen = std::move(all);
  std::erase_if(chosen, [&test](std::int32_t id) { return !test(id); });
  return chosen;
}

bool Any(std::int32_t) { return true; }

bool IsDetailAccount(std::int32_t id) {
  return RecordImage(kRecordTypeAccount, id).Get<std::int16_t>(account::kHeader) == 0;
}

// The banking accounts by number (list 11).
std::vector<std::int32_t> BankingAccounts() {
  if (RecordListBlock(kBankingAccountsList) == nullptr) BuildRecordList(kBankingAccountsList);
  const std::int32_t* ids = RecordListBlock(kBankingAccountsList);
  if (ids == nullptr) return {};
  return {ids, ids + RecordListCount(kBankingAccountsList)};
}

// The accounts of list n's account search: slot 0's, else every detail
// account, or for list 343 (the bank register's) every banking account.
std::vector<std::int32_t> SearchedAccounts(std::int16_t n) {
  return Searched(0,
                  n == kSearchedAccountLinesList ? BankingAccounts()
                                                 : RecordIdsUnder(kRecordTypeAccount, kAccountsByNumber, nullptr, 0),
                  IsDetailAccount);
}

std::vector<std::int32_t> JobsOfKind(bool categories) {
  std::vector<std::int32_t> ids;
  for (std::int32_t id : RecordIdsUnder(kRecordTypeJob, kJobsByNumber, nullptr, 0)) {
    if ((RecordImage(kRecordTypeJob, id).Kind() == kKindCategory) == categories) ids.push_back(id);
  }
  return ids;
}

// The journal lines that the job's or category's allocations name, in
// allocation order.
std::vector<std::int32_t> AllocatedLines(std::int32_t target) {
  std::vector<std::int32_t> lines;
  for (std::int32_t id : RecordIdsUnder(kRecordTypeAllocation, kAllocationsByTarget, &target, 4)) {
    lines.push_back(RecordImage(kRecordTypeAllocation, id).IdAt(allocation::kJournalLine));
  }
  return lines;
}

void AppendLinesOfKind(std::int16_t n, std::int32_t kind) {
  switch (kind) {
    case kSearchAccounts:
      for (std::int32_t a : SearchedAccounts(n)) AppendPassingLines(n, RecordIdsUnder(kRecordTypeJournal, kLinesByAccount, &a, 4));
      return;
    case kSearchCards:
      for (std::int32_t c : Searched(0, RecordIdsUnder(kRecordTypeCard, kCardsByName, nullptr, 0), Any))
        AppendPassingLines(n, RecordIdsUnder(kRecordTypeJournal, kLinesByCard, &c, 4));
      return;
    case kSearchItems:
      for (std::int32_t i : Searched(0, RecordIdsUnder(kRecordTypeItem, kItemsByNumber, nullptr, 0), Any))
        AppendPassingLines(n, RecordIdsUnder(kRecordTypeJournal, kLinesByItem, &i, 4));
      return;
    case kSearchSales:
    case kSearchPurchases: {
      const auto side = static_cast<std::int16_t>(kind == kSearchSales ? 22 : 23);
      for (std::int32_t d : Searched(0, RecordIdsUnder(kRecordTypeDocument, kDocumentsBySide, &side, 2), Any))
        AppendPassingLines(n, RecordIdsUnder(kRecordTypeJournal, kLinesByDocument, &d, 4));
      return;
    }
    case kSearchCategories:
    case kSearchJobs: {
      const bool categories = kind == kSearchCategories;
      for (std::int32_t j : Searched(categories ? 7 : 4, JobsOfKind(categories), Any)) AppendPassingLines(n, AllocatedLines(j));
      return;
    }
    case kSearchPayrollCategories:
      for (std::int32_t p : Searched(0, RecordIdsUnder(kRecordTypePayrollCategory, kPayrollCategoriesByName, nullptr, 0), Any))
        AppendPassingLines(n, RecordIdsUnder(kRecordTypeJournal, kLinesByPayrollCategory, &p, 4));
      return;
    default:
      return;
  }
}

void BuildSearchedLines(std::int16_t n) { AppendLinesOfKind(n, Request().listSubKey); }

void BuildSearchedAccountLines(std::int16_t n) {
  if (Request().listSubKey == kSearchAccounts) AppendLinesOfKind(n, kSearchAccounts);
}

// The job allocations of the searched accounts whose lines pass the report
// and whose job slot 4 takes.
void BuildSearchedAllocations(std::int16_t n) {
  for (std::int32_t account : SearchedAccounts(n)) {
    for (std::int32_t id : RecordIdsUnder(kRecordTypeAllocation, kAllocationsByAccount, &account, 4)) {
      const RecordImage allocation(kRecordTypeAllocation, id);
      if (allocation.Kind() != kKindJobAllocation || allocation.IdAt(allocation::kTarget) == 0) continue;
      if (!SlotAccepts(4, allocation.IdAt(allocation::kTarget))) continue;
      if (LinePassesReport(allocation.IdAt(allocation::kJournalLine))) AppendToRecordList(n, id);
    }
  }
  SortListBy({26874, 6942}, kRecordTypeAllocation);
}

}  // namespace

void RegisterReportSearchLists() {
  SetRecordListCase(kSearchedLinesList, BuildSearchedLines);
  SetRecordListCase(kSearchedAccountLinesList, BuildSearchedAccountLines);
  SetRecordListCase(kSearchedAllocationsList, BuildSearchedAllocations);
}
