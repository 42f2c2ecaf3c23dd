// The report lists' shared tests (report_list_filters.h).
#include "reports/engine/report_list_filters.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "ledger/transaction_row_matchers.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/report_selection_tests.h"
#include "objects/transaction_currency.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kJournalByKindAndDate = 4;
constexpr int kKindDateKeyLength = 10;

// Writes 10 bytes into key: kind at 0, fiscal year index at 2, period at 4 and day at 6. The order
// makes a walk go kind by kind and then in fiscal order, and memcpy copes with the day's unaligned
// offset.
void KindDateKey(std::int16_t kind, DayNumber day, bool yearEnd, std::uint8_t* key) {
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, yearEnd, &yearIndex, &period);
  const auto year = static_cast<std::int16_t>(yearIndex);
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &year, 2);
  std::memcpy(key + 4, &period, 2);
  std::memcpy(key + 6, &day, 4);
}

}  // namespace

// The ids are all gathered before returning because the Next calls take no current id, so the
// walk's position is kept outside this function. Callers can therefore do other lookups while
// going through the result.
std::vector<std::int32_t> RecordIdsUnder(std::int16_t recordType, std::int16_t index, const void* prefix,
                                         std::int16_t length) {
  std::vector<std::int32_t> ids;
  // The prefix is not read in this branch, so callers may pass null with a length of 0.
  if (length == 0) {
    for (std::int32_t id = FirstRecordId(recordType, index); id != 0; id = NextRecordId(recordType, index))
      ids.push_back(id);
    return ids;
  }
  const auto* key = static_cast<const std::uint8_t*>(prefix);
  for (std::int32_t id = FindRecordId(recordType, index, key, length, kRelationEqual); id != 0;
       id = NextMatchingRecordId(recordType, index, key, length, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

bool SlotAccepts(int slot, std::int32_t id) {
  // A slot number outside the request's slots filters nothing, just like an empty slot, and keeps
  // the array access in bounds.
  if (slot < 0 || slot >= kFilterSlotCount) return true;
  const std::vector<std::int32_t>& ids = CurrentReportRequest.filterSlots[slot];
  return ids.empty() || std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool InReportDateRange(DayNumber day, bool yearEnd) {
  const ReportRequest& r = CurrentReportRequest;
  return FiscalDateInRange(day, yearEnd ? 1 : 0, r.fromDate, r.fromAdjustment, r.toDate, r.toAdjustment) != 0;
}

bool InSecondDateRange(DayNumber day) {
  const ReportRequest& r = CurrentReportRequest;
  return (r.secondFromDate == 0 || day >= r.secondFromDate) && (r.secondToDate == 0 || day <= r.secondToDate);
}

StatusRange StatusRangeOfChoice(std::int32_t choice, bool withPaidAndOpen) {
  switch (choice) {
    case 0:
    case 1:
    // Choice 1, for example, gives {3, 3}, a walk over one status.
    case 2: return {static_cast<std::int16_t>(choice + 2), static_cast<std::int16_t>(choice + 2)};
    case 3: return {2, 4};
    case 4: return {1, 1};
    case 6: return {0, 4};
    case 7:
      if (withPaidAndOpen) return {1, 2};
      return {0, 0};
    default: return {0, 0};
  }
}

void SortListBy(std::initializer_list<std::int32_t> fields, std::int16_t recordType) {
  SortKeyEntry* keys = nullptr;
  const auto count = static_cast<std::int32_t>(fields.size());
  NewZeroedBlock(&keys, static_cast<std::int32_t>(count * sizeof(SortKeyEntry)));
  // Without memory for the keys the function returns before SetSortKeys, so this call sets no
  // sort.
  if (keys == nullptr) return;
  std::int32_t k = 0;
  for (const std::int32_t field : fields) keys[k++] = {field, {-1, -1}, 0};
  SetSortKeys(keys, count, recordType);
}

std::vector<std::int32_t> JournalLinesInReportRange(std::int16_t journalKind) {
  const ReportRequest& r = CurrentReportRequest;
  std::vector<std::int32_t> lines;
  // A range that ends before it starts gives an empty list without touching the index.
  if (FiscalDateBefore(r.toDate, r.toAdjustment, r.fromDate, r.fromAdjustment) != 0) return lines;
  std::uint8_t key[kKeyBufferSize] = {};
  KindDateKey(journalKind, r.fromDate, r.fromAdjustment != 0, key);
  // The search lands on the first line whose key is at or after the from date's, so earlier lines
  // of the kind are never read.
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByKindAndDate, key, kKindDateKeyLength,
                                      kRelationGreaterOrEqual);
       id != 0; id = NextRecordId(kRecordTypeJournal, kJournalByKindAndDate)) {
    const RecordImage line(kRecordTypeJournal, id);
    // The kind leads the key, so the first line of another kind ends this kind's run and no later
    // line can belong to it.
    if (line.Get<std::int16_t>(journal::kJournalClass) != journalKind) break;
    const bool yearEnd = (line.Get<std::uint32_t>(journal::kFlags) & journal::kYearEnd) != 0;
    // Dates rise in fiscal order within the kind, so the first line past the to date ends the
    // walk. The line's year-end flag goes into the comparison along with its day.
    if (FiscalDateAfter(line.Get<DayNumber>(journal::kDate), yearEnd ? 1 : 0, r.toDate, r.toAdjustment) != 0) break;
    if (InReportDateRange(line.Get<DayNumber>(journal::kDate), yearEnd)) lines.push_back(id);
  }
  return lines;
}

std::vector<std::int32_t> JournalLinesAfterFromDate(std::int16_t journalKind) {
  const ReportRequest& r = CurrentReportRequest;
  std::vector<std::int32_t> lines;
  std::uint8_t key[kKeyBufferSize] = {};
  KindDateKey(journalKind, r.fromDate, r.fromAdjustment != 0, key);
  for (std::int32_t id =
           FindRecordId(kRecordTypeJournal, kJournalByKindAndDate, key, kKindDateKeyLength, kRelationGreater);
       id != 0; id = NextRecordId(kRecordTypeJournal, kJournalByKindAndDate)) {
    if (RecordImage(kRecordTypeJournal, id).Get<std::int16_t>(journal::kJournalClass) != journalKind) break;
    lines.push_back(id);
  }
  return lines;
}

// For example, "4-1*" becomes "41*", while "41*" stays as it is because its second character is a
// digit. A pattern of one character or none is returned unchanged. The wildcard characters are
// read from string list 20045, so they are not fixed in this code.
std::string PreparedAccountPattern(const char* pattern) {
  std::string prepared(pattern);
  if (prepared.size() > 1) {
    const char second = prepared[1];
    const std::string wildcards = std::string(GetIndString(20045, 14).c_str()) + GetIndString(20045, 15).c_str();
    if ((second < '0' || second > '9') && wildcards.find(second) == std::string::npos) prepared.erase(1, 1);
  }
  return prepared;
}

bool AccountPassesPattern(std::int32_t account) {
  const ReportRequest& r = CurrentReportRequest;
  if (r.textFilterPattern == 0) return true;
  if (account == 0) return false;
  // strnlen bounds the read to the array, so a text that fills it without a terminating zero is
  // still handled.
  const std::string pattern(r.patternText, strnlen(r.patternText, sizeof r.patternText));
  // Only the number is matched with the prepared pattern. A typed "4-1*" is tried as "41*" on the
  // number and then, unaltered, on the name, so a hyphen in a name still counts.
  if (MatchesWildcardPattern(Account_GetNumberText(account, false).c_str(), PreparedAccountPattern(pattern.c_str()).c_str()))
    return true;
  return MatchesWildcardPattern(Account_GetName(account).c_str(), pattern.c_str());
}

bool LinePassesMemoAndCurrency(std::int32_t line) {
  const ReportRequest& r = CurrentReportRequest;
  // The currency is compared first, so a line in another currency is refused without its text
  // being searched.
  if (r.filterCurrency != 0 && GetRecordCurrency(kRecordTypeJournal, line, false) != r.filterCurrency) return false;
  const std::string memo(r.filterMemo, strnlen(r.filterMemo, sizeof r.filterMemo));
  return memo.empty() || MatchJournalText(line, memo.c_str());
}

bool ItemPassesPattern(std::int32_t item) {
  const ReportRequest& r = CurrentReportRequest;
  if (r.textFilterPattern == 0) return true;
  if (item == 0) return false;
  const std::string pattern(r.patternText, strnlen(r.patternText, sizeof r.patternText));
  // Just one of the two texts is tried, unlike for accounts: with the preference on and
  // customFieldsOff at 0 a pattern that fits only the item's number finds nothing. The pattern is
  // used as typed.
  const bool byName = GetPreferenceFlag(kPrefItemsByName) != 0 && r.customFieldsOff == 0;
  return MatchesWildcardPattern((byName ? Item_GetName(item) : Item_GetNumber(item)).c_str(), pattern.c_str());
}

bool ItemChosen(std::int32_t item) {
  // A pattern replaces slot 0 rather than narrowing it: while one is set, items listed in the slot
  // are ignored.
  return CurrentReportRequest.textFilterPattern != 0 ? ItemPassesPattern(item) : SlotAccepts(0, item);
}
