// The item and card histories at a year change: see history_rollover.h.
#include "objects/history_rollover.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/failure.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/fiscal_periods.h"
#include "objects/item_history.h"
#include "objects/period_rollover.h"
#include "objects/record_fields.h"

namespace {

constexpr int kPeriods = 13;
constexpr int kPeriod12 = 11;
constexpr int kPeriod13 = 12;
constexpr std::int16_t kByCodeOwnerYear = 2;
constexpr std::int16_t kItemsById = 1;
// Years kept around the new one: five before it, one after.
constexpr std::int16_t kYearsKeptBefore = 5;
constexpr std::int16_t kYearsKeptAfter = 1;

// A kind of history record: its code (the record kind, on index 2 with the owner
// and the year), where owner and year lie, its arrays of 13 period slots
// and their decimals, and the fields told of a record deleted.
struct HistoryKind {
  std::int16_t recordType;
  std::int16_t code;
  std::int32_t size;
  int owner;
  int year;
  int arrays[3];
  int decimals[3];
  int arrayCount;
  std::int32_t wholeField;
  std::int32_t ownerFields[2];
  bool inventory;  // the year's opening quantity and value follow
};

const HistoryKind kSales{kRecordTypeHistory, kHistorySales, item_history::kSize, item_history::kOwner,
                         item_history::kYear, {16, 120, 224}, {3, 2, 2}, 3, item_history::kFieldWhole,
                         {2717, 0}, false};
const HistoryKind kPurchases{kRecordTypeHistory, kHistoryPurchases, item_history::kSize, item_history::kOwner,
                             item_history::kYear, {16, 120, 224}, {3, 2, 2}, 3, item_history::kFieldWhole,
                             {2718, 0}, false};
const HistoryKind kInventory{kRecordTypeHistory, kHistoryInventory, item_history::kSize, item_history::kOwner,
                             item_history::kYear, {16, 120, 0}, {3, 2, 0}, 2, item_history::kFieldWhole,
                             {0, 0}, true};
const HistoryKind kCards{card_history::kRecordType, card_history::kKind, 128, 16, 20, {24, 0, 0}, {2, 0, 0}, 1,
                         6300, {6020, 6021}, false};

struct HistoryRecord {
  std::int32_t id = 0;
  std::int32_t owner = 0;
  std::int16_t year = 0;
};

// The kind's records in key order: by owner, then year.
std::vector<HistoryRecord> RecordsOf(const HistoryKind& kind) {
  std::uint8_t prefix[2];
  std::memcpy(prefix, &kind.code, 2);
  std::vector<HistoryRecord> records;
  for (std::uint8_t* r = FindRecord(kind.recordType, kByCodeOwnerYear, prefix, 2, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kind.recordType, kByCodeOwnerYear, prefix, 2, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    if (GetRecordSize(r) >= kind.year + 2) {
      records.push_back({id, GetField<std::int32_t>(r, kind.owner), GetField<std::int16_t>(r, kind.year)});
    }
    ReleaseRecord(kind.recordType, id);
  }
  return records;
}

std::int32_t FindYearRecord(const HistoryKind& kind, std::int32_t owner, std::int16_t year) {
  std::uint8_t key[8];
  std::memcpy(key, &kind.code, 2);
  std::memcpy(key + 2, &owner, 4);
  std::memcpy(key + 6, &year, 2);
  return FindRecordId(kind.recordType, kByCodeOwnerYear, key, 8, kRelationEqual);
}

// The owner's record of the year, made when missing (an item's through the
// item history's own routine, which opens an inventory year where the year
// before closed).
std::int32_t FindOrMakeYearRecord(const HistoryKind& kind, std::int32_t owner, std::int16_t year) {
  if (kind.recordType == kRecordTypeHistory) return Type6Record_FindOrCreate(kind.code, owner, year);
  if (const std::int32_t found = FindYearRecord(kind, owner, year); found != 0) return found;
  std::int32_t id = 0;
  NewRecord(kind.recordType, kind.code, &id);
  std::uint8_t* r = UseRecordAtLeast(kind.recordType, id, kind.size);
  if (r == nullptr) return 0;
  PutField<std::int32_t>(r, kind.owner, owner);
  PutField<std::int16_t>(r, kind.year, year);
  MarkRecordChanged(kind.wholeField, id);
  ReleaseRecord(kind.recordType, id);
  return id;
}

double Slot(const std::uint8_t* r, int array, int p) { return GetField<double>(r, array + 8 * p); }

void AddTo(std::uint8_t* r, int offset, double amount, int decimals) {
  PutField<double>(r, offset, RoundToDecimals(decimals, GetField<double>(r, offset) + amount));
}

// The slots of one record under the new last month: those staying (with
// period 13 in period 12) and those going to the year before or after.
struct MovedSlots {
  double staying[3][kPeriods] = {};
  double going[3][kPeriods] = {};
  int yearStep = 0;  // -1 or 1
  bool anyGoing = false;
};

MovedSlots SplitSlots(const HistoryKind& kind, const std::uint8_t* r, std::int32_t monthShift) {
  MovedSlots m;
  m.yearStep = monthShift > 0 ? 1 : -1;
  for (int a = 0; a < kind.arrayCount; ++a) {
    for (int p = 0; p <= kPeriod12; ++p) {
      double amount = Slot(r, kind.arrays[a], p);
      if (p == kPeriod12) amount = RoundToDecimals(kind.decimals[a], amount + Slot(r, kind.arrays[a], kPeriod13));
      std::int32_t y = 0;
      std::int32_t slot = p;
      MapPeriodSlot(0, monthShift, &y, &slot);
      if (y == 0) {
        m.staying[a][slot] = amount;
      } else {
        m.going[a][slot] = amount;
        m.anyGoing = m.anyGoing || amount != 0;
      }
    }
  }
  return m;
}

// Moves one record's slots; a neighbour year's record gets what goes to it
// added (and, for inventory, the opening it no longer or now holds).
bool MoveRecordSlots(const HistoryKind& kind, const HistoryRecord& record, std::int32_t monthShift) {
  const std::uint8_t* read = UseRecordAtLeast(kind.recordType, record.id, kind.size);
  if (read == nullptr) return false;
  const MovedSlots m = SplitSlots(kind, read, monthShift);
  ReleaseRecord(kind.recordType, record.id);
  // Made before this record changes, so a new inventory year opens where
  // this one closed before the move.
  const std::int32_t other =
      m.anyGoing ? FindOrMakeYearRecord(kind, record.owner, static_cast<std::int16_t>(record.year + m.yearStep)) : 0;
  if (m.anyGoing && other == 0) return false;
  double goneUnits = 0;
  double goneValue = 0;
  for (int p = 0; p < kPeriods; ++p) {
    goneUnits += m.going[0][p];
    goneValue += m.going[1][p];
  }
  std::uint8_t* r = UseRecordAtLeast(kind.recordType, record.id, kind.size);
  if (r == nullptr) return false;
  for (int a = 0; a < kind.arrayCount; ++a) {
    for (int p = 0; p < kPeriods; ++p) PutField<double>(r, kind.arrays[a] + 8 * p, m.staying[a][p]);
  }
  if (kind.inventory && m.yearStep < 0) {
    AddTo(r, item_history::kOpeningQuantity, goneUnits, 3);
    AddTo(r, item_history::kOpeningValue, goneValue, 2);
  }
  MarkRecordChanged(kind.wholeField, record.id);
  ReleaseRecord(kind.recordType, record.id);
  if (other == 0) return true;
  std::uint8_t* o = UseRecordAtLeast(kind.recordType, other, kind.size);
  if (o == nullptr) return false;
  for (int a = 0; a < kind.arrayCount; ++a) {
    for (int p = 0; p < kPeriods; ++p) AddTo(o, kind.arrays[a] + 8 * p, m.going[a][p], kind.decimals[a]);
  }
  if (kind.inventory && m.yearStep > 0) {
    AddTo(o, item_history::kOpeningQuantity, -goneUnits, 3);
    AddTo(o, item_history::kOpeningValue, -goneValue, 2);
  }
  MarkRecordChanged(kind.wholeField, other);
  ReleaseRecord(kind.recordType, other);
  return true;
}

// Walked away from the side the slots go to, so no record's slots move
// twice.
bool MoveSlotsBetweenYears(const HistoryKind& kind, std::int32_t monthShift) {
  std::vector<HistoryRecord> records = RecordsOf(kind);
  if (monthShift > 0) std::reverse(records.begin(), records.end());
  for (const HistoryRecord& record : records) {
    if (!MoveRecordSlots(kind, record, monthShift)) return false;
  }
  return true;
}

bool IsEmpty(const HistoryKind& kind, std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kind.recordType, id, kind.size);
  if (r == nullptr) return false;
  bool empty = true;
  for (int a = 0; a < kind.arrayCount; ++a) {
    for (int p = 0; p < kPeriods; ++p) empty = empty && Slot(r, kind.arrays[a], p) == 0;
  }
  if (kind.inventory) {
    empty = empty && GetField<double>(r, item_history::kOpeningQuantity) == 0 &&
            GetField<double>(r, item_history::kOpeningValue) == 0;
  }
  ReleaseRecord(kind.recordType, id);
  return empty;
}

void DeleteHistory(const HistoryKind& kind, const HistoryRecord& record) {
  DeleteRecord(kind.recordType, record.id);
  for (std::int32_t field : kind.ownerFields) {
    if (field != 0) NotifyFieldChanged(field, record.owner);
  }
}

// Sales, purchases and card history keep the five years before the new
// one and the year after, and no empty record.
void DropOldAndEmpty(const HistoryKind& kind, std::int16_t newYear) {
  for (const HistoryRecord& record : RecordsOf(kind)) {
    const bool outside = record.year < newYear - kYearsKeptBefore || record.year > newYear + kYearsKeptAfter;
    if (outside || IsEmpty(kind, record.id)) DeleteHistory(kind, record);
  }
}

// The year index, under the new calendar, of the journal's purge mark;
// none without a mark.
bool PurgeMarkYearIndex(std::int32_t yearShift, std::int32_t monthShift, std::int32_t* yearIndex) {
  const auto mark = static_cast<DayNumber>(CompanyReloaded.purgeDate);
  if (mark == 0) return false;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(mark, false, yearIndex, &period);
  std::int32_t slot = period - 1;
  MapPeriodSlot(yearShift, monthShift, yearIndex, &slot);
  return true;
}

bool IsInventoried(std::int32_t item) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  if (r == nullptr) return false;
  const bool inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  ReleaseRecord(kRecordTypeItem, item);
  return inventoried;
}

// Inventory history: an item's years more than five before the new one go
// (each later year opens with what they held), and its empty years before
// the new one up to the first that stays; a later year goes when the purge
// mark lies more than that many years before it; every inventoried item
// has a record of the new year.
void TidyInventoryHistory(std::int16_t newYear, std::int32_t yearShift, std::int32_t monthShift) {
  std::int32_t markIndex = 0;
  const bool marked = PurgeMarkYearIndex(yearShift, monthShift, &markIndex);
  std::int32_t owner = 0;
  bool keptEarlier = false;
  for (const HistoryRecord& record : RecordsOf(kInventory)) {
    if (record.owner != owner) {
      owner = record.owner;
      keptEarlier = false;
    }
    if (record.year < newYear - kYearsKeptBefore) {
      DeleteHistory(kInventory, record);
      continue;
    }
    if (record.year < newYear && !keptEarlier) {
      if (IsEmpty(kInventory, record.id)) {
        DeleteHistory(kInventory, record);
        continue;
      }
      keptEarlier = true;
    }
    if (record.year > newYear && marked && markIndex < record.year - newYear) DeleteHistory(kInventory, record);
  }
  for (std::int32_t item : RecordIdsOnIndex(kRecordTypeItem, kItemsById)) {
    if (IsInventoried(item)) Type6Record_FindOrCreate(kHistoryInventory, item, newYear);
  }
}

}  // namespace

void ShiftItemAndCardHistory(std::int16_t newYear, std::int32_t yearShift, std::int32_t monthShift) {
  for (const HistoryKind* kind : {&kSales, &kPurchases, &kInventory, &kCards}) {
    if (monthShift != 0 && !MoveSlotsBetweenYears(*kind, monthShift)) {
      ProgramFailureFlag = 1;
      return;
    }
  }
  DropOldAndEmpty(kSales, newYear);
  DropOldAndEmpty(kPurchases, newYear);
  DropOldAndEmpty(kCards, newYear);
  TidyInventoryHistory(newYear, yearShift, monthShift);
}
