// The item record's small services; see item_record.h.
#include "objects/item_record.h"

#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/item_location_record.h"
#include "objects/record_fields.h"

namespace {

// Reads and changes item records one field at a time, and walks the component and location records
// that belong to an item. The simple getters share one helper, which copies the field out and
// releases the record before returning, so no pointer into record storage reaches a caller. An
// item id of 0, or a record that can't be had at the full item size, gives the caller's default
// instead. Writes mark a field as changed only when its value differs, and list and field
// notifications go out after a recipe has really been deleted.
template <typename T>
T ReadItemField(std::int32_t itemId, int offset, T missing) {
  const std::uint8_t* r = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (r == nullptr) return missing;
  const T value = GetField<T>(r, offset);
  ReleaseRecord(kRecordTypeItem, itemId);
  return value;
}

}  // namespace

bool Item_IsItemKind(std::int32_t itemId) {
  const std::uint8_t* r = itemId != 0 ? UseRecord(kRecordTypeItem, itemId) : nullptr;
  if (r == nullptr) return true;
  const bool isItem = RecordImageKind(r) == kKindItemRecord;
  ReleaseRecord(kRecordTypeItem, itemId);
  return isItem;
}

double Item_GetItemsPerUnit(std::int32_t itemId, bool buying) {
  // The default applies only to a missing record. A stored 0 comes back as 0.0, so a caller that
  // divides by the result has to allow for it.
  const std::int16_t missing = 1;
  return ReadItemField<std::int16_t>(itemId, buying ? item::kItemsPerBuyingUnit : item::kItemsPerSellingUnit, missing);
}

std::int16_t Item_IsInventoried(std::int32_t itemId) {
  return ReadItemField<std::int16_t>(itemId, item::kInventoried, 0);
}

bool Item_IsBought(std::int32_t itemId) { return ReadItemField<std::int16_t>(itemId, item::kBought, 0) != 0; }

std::int32_t Item_GetSellLocation(std::int32_t itemId) {
  return ReadItemField<std::int32_t>(itemId, item::kSellLocation, 0);
}

std::int32_t Item_GetReceiveLocation(std::int32_t itemId) {
  return ReadItemField<std::int32_t>(itemId, item::kReceiveLocation, 0);
}

std::int32_t Item_LineLocation(std::int32_t itemId, bool receiving, bool severalLocations) {
  constexpr std::int32_t kPrimaryLocation = 1;
  if (itemId == 0 || Item_IsInventoried(itemId) == 0) return 0;
  if (!severalLocations) return kPrimaryLocation;
  const std::int32_t location = receiving ? Item_GetReceiveLocation(itemId) : Item_GetSellLocation(itemId);
  return location != 0 ? location : kPrimaryLocation;
}

std::int32_t Item_GetTaxCode(std::int32_t itemId, bool buying) {
  return ReadItemField<std::int32_t>(itemId, buying ? item::kBuyTaxCode : item::kSellTaxCode, 0);
}

void Item_SetCustomListEntry(std::int32_t itemId, std::int32_t entryId, int n) {
  // The range check protects the neighbouring fields: entry 2 lies at 204 + 8 = 212 and ends just
  // before the quantity breaks at 216, so an entry 3 would overwrite them.
  if (n < 0 || n > 2) return;
  std::uint8_t* r = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (r == nullptr) return;
  const int offset = item::kCustomListEntries + 4 * n;
  if (GetField<std::int32_t>(r, offset) != entryId) {
    PutField<std::int32_t>(r, offset, entryId);
    MarkRecordChanged(item::kFieldCustomListBase + n, itemId);
  }
  ReleaseRecord(kRecordTypeItem, itemId);
}

// Searches afresh after each deletion instead of stepping on from a record that no longer exists.
// The loop ends when no component is left under the built item, so it relies on a deleted record
// leaving the index at once.
void Item_DeleteBuildComponents(std::int32_t itemId) {
  if (itemId == 0) return;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, itemId);
  bool deleted = false;
  const std::int16_t index = item_component::kIndexBuiltItem;
  for (std::int32_t id = FindRecordId(kRecordTypeItemComponent, index, prefix, 4, kRelationEqual); id != 0;
       id = FindRecordId(kRecordTypeItemComponent, index, prefix, 4, kRelationEqual)) {
    DeleteRecord(kRecordTypeItemComponent, id);
    deleted = true;
  }
  if (!deleted) return;
  NotifyListUpdate(106, nullptr, false);
  NotifyListUpdate(46, nullptr, false);
  NotifyFieldChanged(item::kFieldRecipe, itemId);
}

double Item_TotalLocationQuantity(std::int32_t itemId) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, itemId);
  double total = 0;
  const std::int16_t index = item_location::kIndexItemLocation;
  for (std::uint8_t* r = FindRecord(kRecordTypeItemLocation, index, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeItemLocation, index, prefix, 4, kRelationEqual)) {
    // The id is copied while the record is still held, because the release needs it. Records
    // shorter than the location layout add nothing but are released all the same.
    const std::int32_t id = RecordImageId(r);
    if (GetRecordSize(r) >= item_location::kSize) total += GetField<double>(r, item_location::kOnHand);
    ReleaseRecord(kRecordTypeItemLocation, id);
  }
  return total;
}

std::int32_t ItemRecipe_FindHeading(std::int32_t builtItem) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, builtItem);
  return builtItem != 0 ? FindRecordId(kRecordTypeItemComponent, item_component::kIndexBuiltItem, prefix, 4,
                                       kRelationEqual)
                        : 0;
}
