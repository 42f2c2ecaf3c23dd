// Item inventory history and item location quantities; see item_history.h.
#include "objects/item_history.h"

#include <vector>

#include "core/rounding.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kFieldItemSalesHistory = 2717;
constexpr std::int32_t kFieldItemPurchaseHistory = 2718;

void CodeOwnerPrefix(std::uint8_t* prefix, std::int16_t code, std::int32_t ownerId) {
  PutField<std::int16_t>(prefix, 0, code);
  PutField<std::int32_t>(prefix, 2, ownerId);
}

// The history records of a code and owner: id and year, in key order.
struct YearRecord {
  std::int32_t id;
  std::int16_t year;
};
std::vector<YearRecord> HistoryRecords(std::int16_t code, std::int32_t ownerId) {
  std::uint8_t prefix[6];
  CodeOwnerPrefix(prefix, code, ownerId);
  std::vector<YearRecord> records;
  const std::int16_t index = item_history::kIndexCodeOwnerYear;
  for (std::uint8_t* r = FindRecord(kRecordTypeHistory, index, prefix, 6, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeHistory, index, prefix, 6, kRelationEqual)) {
    std::int32_t id = RecordImageId(r);
    records.push_back({id, GetRecordSize(r) >= item_history::kYear + 2 ? GetField<std::int16_t>(r, item_history::kYear)
                                                                       : std::int16_t{0}});
    ReleaseRecord(kRecordTypeHistory, id);
  }
  return records;
}

// The quantity and value an inventory history record closes its year with.
void ClosingBalance(std::int32_t id, double* quantity, double* value) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize);
  *quantity = GetField<double>(r, item_history::kOpeningQuantity);
  *value = GetField<double>(r, item_history::kOpeningValue);
  for (int p = 0; p < 13; ++p) {
    *quantity += GetField<double>(r, item_history::kUnits + 8 * p);
    *value += GetField<double>(r, item_history::kAmounts + 8 * p);
  }
  *quantity = RoundToDecimals(3, *quantity);
  *value = RoundToDecimals(2, *value);
  ReleaseRecord(kRecordTypeHistory, id);
}

std::int32_t NewHistoryRecord(std::int16_t code, std::int32_t ownerId, std::int16_t year, const YearRecord* earlier) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeHistory, code, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize);
  if (r == nullptr) r = UseRecordOrFail(kRecordTypeHistory, id);
  PutField<std::int32_t>(r, item_history::kOwner, ownerId);
  PutField<std::int16_t>(r, item_history::kYear, year);
  MarkRecordChanged(item_history::kFieldWhole, id);
  ReleaseRecord(kRecordTypeHistory, id);
  if (earlier != nullptr) {
    double quantity = 0;
    double value = 0;
    ClosingBalance(earlier->id, &quantity, &value);
    r = UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize);
    PutField<double>(r, item_history::kOpeningQuantity, quantity);
    PutField<double>(r, item_history::kOpeningValue, value);
    MarkRecordChanged(item_history::kFieldWhole, id);
    ReleaseRecord(kRecordTypeHistory, id);
  }
  return id;
}

double AddTo(std::uint8_t* record, int offset, double amount, int decimals, std::int32_t fieldId, std::int32_t id) {
  double value = RoundToDecimals(decimals, GetField<double>(record, offset) + RoundToDecimals(decimals, amount));
  PutField<double>(record, offset, value);
  MarkRecordChanged(fieldId, id);
  return value;
}

void NotifyItemQuantitiesChanged(std::int32_t itemId) {
  void* block = nullptr;
  AppendPackedParameter(&block, 1259, kRelationEqual, &itemId);
  NotifyListUpdate(309, block, false);
  NotifyListUpdate(313, nullptr, false);
  for (std::int16_t kind : {38, 35, 34}) NotifyCheckWindow(kind, nullptr);
  void* withKind = nullptr;
  std::int16_t one = 1;
  AppendPackedParameter(&withKind, 1259, kRelationEqual, &itemId);
  AppendPackedParameter(&withKind, 603, kRelationEqual, &one);
  NotifyListUpdate(43, withKind, false);
}

// Deletes an item location record whose quantities all round to 0; 0 after
// a deletion, the id otherwise.
std::int32_t DeleteItemLocationIfEmpty(std::int32_t id) {
  if (id <= 0) return id;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItemLocation, id, item_location::kSize);
  if (r == nullptr) return id;
  bool empty = RoundToDecimals(3, GetField<double>(r, item_location::kOnHand)) == 0 &&
               RoundToDecimals(3, GetField<double>(r, item_location::kCommitted)) == 0 &&
               RoundToDecimals(3, GetField<double>(r, item_location::kOnOrder)) == 0;
  std::int32_t itemId = GetField<std::int32_t>(r, item_location::kItem);
  ReleaseRecord(kRecordTypeItemLocation, id);
  if (!empty) return id;
  DeleteRecord(kRecordTypeItemLocation, id);
  NotifyItemQuantitiesChanged(itemId);
  return 0;
}

}  // namespace

std::int32_t Type6Record_FindOrCreate(std::int16_t code, std::int32_t ownerId, std::int16_t year) {
  if (ownerId == 0) return 0;
  std::vector<YearRecord> records = HistoryRecords(code, ownerId);
  for (const YearRecord& r : records) {
    if (r.year == year) return r.id;
  }
  const YearRecord* earlier = nullptr;
  if (code == kHistoryInventory) {
    for (const YearRecord& r : records) {
      if (r.year < year && (earlier == nullptr || r.year > earlier->year)) earlier = &r;
    }
  }
  std::int32_t result = NewHistoryRecord(code, ownerId, year, earlier);
  if (code == kHistorySales) MarkRecordChanged(kFieldItemSalesHistory, ownerId);
  if (code == kHistoryPurchases) MarkRecordChanged(kFieldItemPurchaseHistory, ownerId);
  if (earlier == nullptr) return result;
  for (std::int16_t y = static_cast<std::int16_t>(year - 1); y > earlier->year; --y) {
    NewHistoryRecord(code, ownerId, y, earlier);
  }
  return result;
}

void Item_AddHistory(std::int32_t itemId, double amount, double quantity, std::int16_t year, std::int32_t period) {
  if (period >= 1 && period <= 13) {
    std::int32_t id = Type6Record_FindOrCreate(kHistoryInventory, itemId, year);
    if (std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize) : nullptr) {
      AddTo(r, item_history::kAmounts + 8 * (period - 1), amount, 2, item_history::kFieldAmountsBase + period, id);
      AddTo(r, item_history::kUnits + 8 * (period - 1), quantity, 3, item_history::kFieldUnitsBase + period, id);
      ReleaseRecord(kRecordTypeHistory, id);
    }
  }
  for (const YearRecord& later : HistoryRecords(kHistoryInventory, itemId)) {
    if (later.year <= year) continue;
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, later.id, item_history::kSize);
    if (r == nullptr) continue;
    AddTo(r, item_history::kOpeningValue, amount, 2, item_history::kFieldOpeningValue, later.id);
    AddTo(r, item_history::kOpeningQuantity, quantity, 3, item_history::kFieldOpeningQuantity, later.id);
    ReleaseRecord(kRecordTypeHistory, later.id);
  }
}

std::int32_t FindItemLocationRecord(std::int32_t itemId, std::int32_t locationId) {
  std::uint8_t prefix[8];
  PutField<std::int32_t>(prefix, 0, itemId);
  PutField<std::int32_t>(prefix, 4, locationId);
  return FindRecordId(kRecordTypeItemLocation, item_location::kIndexItemLocation, prefix, 8, kRelationEqual);
}

std::int16_t Item_GetFlagAt120(std::int32_t itemId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize);
  if (r == nullptr) return 0;
  const std::int16_t flag = GetField<std::int16_t>(r, item::kInventoried);
  ReleaseRecord(kRecordTypeItem, itemId);
  return flag;
}

std::int32_t ItemLocation_MoveQuantity(std::int32_t itemId, std::int32_t locationId, double quantity) {
  if (locationId == 0) return 0;
  if (Item_GetFlagAt120(itemId) == 0) return 0;
  std::int32_t id = FindItemLocationRecord(itemId, locationId);
  if (id == 0) NewRecord(kRecordTypeItemLocation, kKindItemLocation, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItemLocation, id, item_location::kSize);
  if (r == nullptr) r = UseRecordOrFail(kRecordTypeItemLocation, id);
  PutField<std::int32_t>(r, item_location::kItem, itemId);
  PutField<std::int32_t>(r, item_location::kLocation, locationId);
  PutField<double>(r, item_location::kOnHand,
                   RoundToDecimals(3, GetField<double>(r, item_location::kOnHand) + RoundToDecimals(3, quantity)));
  MarkRecordChanged(item_location::kFieldWhole, id);
  ReleaseRecord(kRecordTypeItemLocation, id);
  id = DeleteItemLocationIfEmpty(id);
  if (id != 0) NotifyItemQuantitiesChanged(itemId);
  return id;
}
