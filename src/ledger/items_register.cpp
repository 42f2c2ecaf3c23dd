// What the Items Register shows (see items_register.h).
#include "ledger/items_register.h"

#include <algorithm>
#include <cstring>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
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

// The lines of list 259 as last built, in its order, with their figures.
std::vector<DatedLine> builtLines;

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
// once. A batch walk (the index's keys read ahead in chunks) serves the
// one item of the one-item view, which may have many lines; the many items
// of the all-items view, most with few lines, are walked plainly.
void CollectItemLines(std::int32_t item, const ItemsRegisterState& s, bool batch, std::vector<DatedLine>* lines) {
  const auto find = batch ? FindRecordBatch : FindRecord;
  const auto next = batch ? NextMatchingRecordBatch : NextMatchingRecord;
  std::uint8_t prefix[4];
  std::memcpy(prefix, &item, 4);
  const FiscalPeriod start = FiscalPeriodOf(s.start, s.startYearEnd ? 1 : 0);
  const FiscalPeriod end = FiscalPeriodOf(s.end, s.endYearEnd ? 1 : 0);
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeJournal, kJournalIndexItemPeriod, &position);
  if (batch) StartIndexBatch(kRecordTypeJournal, kJournalIndexItemPeriod);
  for (std::uint8_t* r = find(kRecordTypeJournal, kJournalIndexItemPeriod, prefix, 4, kRelationEqual); r != nullptr;
       r = next(kRecordTypeJournal, kJournalIndexItemPeriod, prefix, 4, kRelationEqual)) {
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
  if (batch) EndIndexBatch(kRecordTypeJournal, kJournalIndexItemPeriod);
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
  for (const std::int32_t item : items) CollectItemLines(item, s, s.view == kRegisterOneItem, &lines);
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

std::vector<ItemQuantityValue> ItemsRegister_RunningTotals() {
  const ItemsRegisterState& s = RegisterState();
  std::vector<ItemQuantityValue> totals;
  if (!IsRecordListBuilt(kItemsRegisterList)) return totals;
  ItemQuantityValue running{s.openingQuantity, s.openingValue};
  const std::int32_t* block = RecordListBlock(kItemsRegisterList);
  const std::int32_t count = RecordListCount(kItemsRegisterList);
  // The figures read when the list was built serve while the list is
  // unchanged; a list changed since is read line by line.
  const bool built = BuiltLinesMatchList(block, count);
  totals.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    RegisterLine line;
    if (built) line = builtLines[static_cast<std::size_t>(i)].line;
    if (built || ItemsRegister_ReadLine(block[i], &line)) {
      running.quantity = RoundToDecimals(3, running.quantity + line.quantity);
      running.value = RoundToDecimals(2, running.value + line.amount);
    }
    totals.push_back(running);
  }
  return totals;
}
