// What the Items Register shows (see items_register.h).
#include "inventory/items_register.h"

#include <algorithm>
#include <cstring>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kJournalIndexItemPeriod = 19;
constexpr std::int16_t kItemsList = 4;

// A line as read once while the list is built: its place in the fiscal
// calendar, its id and the figures the running totals add up.
struct DatedLine {
  FiscalPeriod when;
  std::int32_t id;
  RegisterLine line;
};

// The lines of list 259 as last built, in its order; their figures were
// read with them unless the list came from the index's keys alone.
std::vector<DatedLine> builtLines;
bool builtFiguresRead = false;
constexpr std::int32_t kLinesReadAtOnce = 64;

bool Before(DayNumber day1, bool flag1, DayNumber day2, bool flag2) {
  return FiscalDateBefore(day1, flag1 ? 1 : 0, day2, flag2 ? 1 : 0) != 0;
}

// The order of FiscalCompare on periods already worked out.
int ComparePeriods(const FiscalPeriod& a, const FiscalPeriod& b) {
  if (a.yearIndex != b.yearIndex) return a.yearIndex < b.yearIndex ? -1 : 1;
  if (a.period != b.period) return a.period < b.period ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

// By date in the fiscal calendar, a year-end line after the others of its
// date, then by id.
bool ListedBefore(const DatedLine& a, const DatedLine& b) {
  if (const int order = ComparePeriods(a.when, b.when); order != 0) return order < 0;
  if (a.line.yearEnd != b.line.yearEnd) return !a.line.yearEnd;
  return a.id < b.id;
}

// The line's figures from its record image; false for a short record.
bool ReadLineImage(const std::uint8_t* r, RegisterLine* out) {
  if (GetRecordSize(r) < journal::kSize) return false;
  out->date = GetField<DayNumber>(r, journal::kDate);
  out->yearEnd = (journal::Flags(r) & journal::kYearEnd) != 0;
  out->quantity = RoundToDecimals(3, GetField<double>(r, journal::kQuantity));
  out->amount = RoundToDecimals(2, journal::SignedAmount(r));
  out->item = GetField<std::int32_t>(r, journal::kItem);
  return true;
}

// The item's lines dated from the start to the end date, each record read
// once: the all-items view, most of whose items have few lines.
void CollectItemLines(std::int32_t item, const ItemsRegisterState& s, std::vector<DatedLine>* lines) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &item, 4);
  const FiscalPeriod start = FiscalPeriodOf(s.start, s.startYearEnd ? 1 : 0);
  const FiscalPeriod end = FiscalPeriodOf(s.end, s.endYearEnd ? 1 : 0);
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeJournal, kJournalIndexItemPeriod, &position);
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, kJournalIndexItemPeriod, prefix, 4, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeJournal, kJournalIndexItemPeriod, prefix, 4, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    DatedLine dated{{0, 0, 0}, id, {}};
    if (ReadLineImage(r, &dated.line)) {
      dated.when = FiscalPeriodOf(dated.line.date, dated.line.yearEnd ? 1 : 0);
      const bool inRange = (s.start == 0 || ComparePeriods(dated.when, start) >= 0) &&
                           (s.end == 0 || ComparePeriods(end, dated.when) >= 0);
      if (inRange) lines->push_back(dated);
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
  SetCurrentPosition(kRecordTypeJournal, kJournalIndexItemPeriod, position);
}

// The fiscal year, period and date a line of the item index is keyed by.
FiscalPeriod FiscalKeyOf(DayNumber day, bool yearEnd) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, yearEnd, &year, &period);
  return {static_cast<std::int16_t>(year), period, day};
}

// The one item's lines from the item index's keys alone, which begin with
// the item, the line's fiscal year, period and date: no record is read.
void CollectItemLinesFromKeys(std::int32_t item, const ItemsRegisterState& s, std::vector<DatedLine>* lines) {
  constexpr std::int16_t kNative = kKeyPrefixNative | kKeyResultNative;
  std::uint8_t from[12] = {};
  std::memcpy(from, &item, 4);
  std::int16_t fromLength = 4;
  if (s.start != 0) {
    const FiscalPeriod start = FiscalKeyOf(s.start, s.startYearEnd);
    std::memcpy(from + 4, &start.yearIndex, 2);
    std::memcpy(from + 6, &start.period, 2);
    std::memcpy(from + 8, &start.day, 4);
    fromLength = 12;
  }
  const FiscalPeriod end = FiscalKeyOf(s.end, s.endYearEnd);
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeJournal, kJournalIndexItemPeriod, &position);
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  for (std::int32_t found = FindByKey(kRecordTypeJournal, kJournalIndexItemPeriod, kNative, from, fromLength,
                                      kRelationGreaterOrEqual, key, &length, nullptr);
       found != 0 && std::memcmp(key, &item, 4) == 0;
       length = kKeyBufferSize, found = FindNextKeyMatch(kRecordTypeJournal, kJournalIndexItemPeriod, kNative, from,
                                                          4, kRelationEqual, key, &length, nullptr)) {
    DatedLine dated{{0, 0, 0}, 0, {}};
    std::memcpy(&dated.when.yearIndex, key + 4, 2);
    std::memcpy(&dated.when.period, key + 6, 2);
    std::memcpy(&dated.when.day, key + 8, 4);
    if (s.end != 0 && ComparePeriods(end, dated.when) < 0) break;
    KeyBufferRecordId(kRecordTypeJournal, kJournalIndexItemPeriod, key, &dated.id);
    lines->push_back(dated);
  }
  SetCurrentPosition(kRecordTypeJournal, kJournalIndexItemPeriod, position);
}

// Whether builtLines still holds list 259's lines in its order.
bool BuiltLinesMatchList(const std::int32_t* block, std::int32_t count) {
  if (static_cast<std::size_t>(count) != builtLines.size()) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    if (builtLines[static_cast<std::size_t>(i)].id != block[i]) return false;
  }
  return true;
}

}  // namespace

ItemsRegisterState& RegisterState() {
  static ItemsRegisterState state;
  return state;
}

void ItemsRegister_SetReportDates(DayNumber start, bool startYearEnd, DayNumber end, bool endYearEnd) {
  ItemsRegisterState& s = RegisterState();
  s.reportDatesPending = true;
  s.reportStart = start;
  s.reportStartYearEnd = startYearEnd;
  s.reportEnd = end;
  s.reportEndYearEnd = endYearEnd;
}

void ItemsRegister_ResetSession(DayNumber today) {
  ItemsRegisterState& s = RegisterState();
  const ItemsRegisterState before = s;
  s = ItemsRegisterState{};
  // A report's dates stay handed over.
  s.reportDatesPending = before.reportDatesPending;
  s.reportStart = before.reportStart;
  s.reportStartYearEnd = before.reportStartYearEnd;
  s.reportEnd = before.reportEnd;
  s.reportEndYearEnd = before.reportEndYearEnd;
  DateRec date{};
  DayNumberToDateRec(today, &date);
  s.start = DayNumberOf(date.year, date.month, 1);
  s.end = today;
}

void AppendItemsRegisterLines(std::int16_t n) {
  const ItemsRegisterState& s = RegisterState();
  if (s.start != 0 && s.end != 0 && Before(s.end, s.endYearEnd, s.start, s.startYearEnd)) return;
  std::vector<std::int32_t> items;
  if (s.view == kRegisterOneItem) {
    if (s.item == 0) return;
    items.push_back(s.item);
  } else {
    if (!IsRecordListBuilt(kItemsList)) BuildRecordList(kItemsList);
    const std::int32_t* block = RecordListBlock(kItemsList);
    items.assign(block, block + RecordListCount(kItemsList));
  }
  std::vector<DatedLine> lines;
  builtFiguresRead = s.view != kRegisterOneItem;
  for (const std::int32_t item : items) {
    if (builtFiguresRead) CollectItemLines(item, s, &lines);
    else CollectItemLinesFromKeys(item, s, &lines);
  }
  std::sort(lines.begin(), lines.end(), ListedBefore);
  for (const DatedLine& line : lines) AppendToRecordList(n, line.id);
  builtLines = std::move(lines);
}

void InstallItemsRegisterList() { SetRecordListCase(kItemsRegisterList, AppendItemsRegisterLines); }

bool ItemsRegister_ReadLine(std::int32_t line, RegisterLine* out) {
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
  if (r == nullptr) return false;
  const bool whole = ReadLineImage(r, out);
  ReleaseRecord(kRecordTypeJournal, line);
  return whole;
}

bool ItemsRegister_RunningShown() {
  const ItemsRegisterState& s = RegisterState();
  return s.view == kRegisterOneItem && s.item != 0 && !Before(s.start, s.startYearEnd, GetEarliestEntryDate(), false);
}

bool ItemsRegister_UpdateOpeningBalances() {
  ItemsRegisterState& s = RegisterState();
  if (!ItemsRegister_RunningShown()) return false;
  const ItemQuantityValue before = ItemQuantityValueBefore(s.item, s.start, s.startYearEnd);
  if (before.quantity == s.openingQuantity && before.value == s.openingValue) return false;
  s.openingQuantity = before.quantity;
  s.openingValue = before.value;
  return true;
}

void ItemsRegister_ExtendRunningTotals(std::vector<ItemQuantityValue>* totals, std::int32_t row) {
  const ItemsRegisterState& s = RegisterState();
  if (!IsRecordListBuilt(kItemsRegisterList)) return;
  const std::int32_t* block = RecordListBlock(kItemsRegisterList);
  const std::int32_t count = std::min(row + 1, RecordListCount(kItemsRegisterList));
  auto i = static_cast<std::int32_t>(totals->size());
  if (i >= count) return;
  // The figures read when the list was built serve while the list is
  // unchanged; otherwise the lines are read, 64 at a time.
  const bool known = builtFiguresRead && BuiltLinesMatchList(block, RecordListCount(kItemsRegisterList));
  ItemQuantityValue running = i == 0 ? ItemQuantityValue{s.openingQuantity, s.openingValue} : totals->back();
  totals->reserve(static_cast<std::size_t>(count));
  for (; i < count; ++i) {
    RegisterLine line;
    if (known) {
      line = builtLines[static_cast<std::size_t>(i)].line;
    } else if (i % kLinesReadAtOnce == 0) {
      ReadRecordsAhead(kRecordTypeJournal, block + i, std::min(kLinesReadAtOnce, count - i));
    }
    if (known || ItemsRegister_ReadLine(block[i], &line)) {
      running.quantity = RoundToDecimals(3, running.quantity + line.quantity);
      running.value = RoundToDecimals(2, running.value + line.amount);
    }
    totals->push_back(running);
  }
}

std::vector<ItemQuantityValue> ItemsRegister_RunningTotals() {
  std::vector<ItemQuantityValue> totals;
  if (IsRecordListBuilt(kItemsRegisterList)) {
    ItemsRegister_ExtendRunningTotals(&totals, RecordListCount(kItemsRegisterList) - 1);
  }
  return totals;
}
