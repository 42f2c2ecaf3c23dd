// Item quantities per location; see item_locations.h.
#include "inventory/item_locations.h"

#include "core/number_format.h"
#include "core/rounding.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"

namespace {

// The record's three quantities and its item; false when it is missing.
struct LocationFigures {
  std::int32_t item = 0;
  std::int32_t location = 0;
  double onHand = 0;
  double committed = 0;
  double onOrder = 0;
};
// Copies the fields out and releases the record before returning, so callers can look up units or
// delete the record without still holding it. An id of 0 or less, or a record that is missing or
// too short, gives false and leaves the caller's figures untouched.
bool ReadLocation(std::int32_t id, LocationFigures* f) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeItemLocation, id, item_location::kSize) : nullptr;
  if (r == nullptr) return false;
  f->item = GetField<std::int32_t>(r, item_location::kItem);
  f->location = GetField<std::int32_t>(r, item_location::kLocation);
  f->onHand = GetField<double>(r, item_location::kOnHand);
  f->committed = GetField<double>(r, item_location::kCommitted);
  f->onOrder = GetField<double>(r, item_location::kOnOrder);
  ReleaseRecord(kRecordTypeItemLocation, id);
  return true;
}

// Clears the binary residue of adding and subtracting fractions, so a quantity moved in and out
// again compares equal to 0.
double Round3(double x) { return RoundToDecimals(3, x); }

}  // namespace

bool IsItemTransactionKind(std::int32_t kind) { return kind == 26 || kind == 27 || kind == 35 || kind == 36; }

bool IsQuantityInItemsKind(std::int32_t kind) { return kind == 35 || kind == 36; }

double GetItemUnitsFactor(std::int32_t itemId, std::int32_t isPurchase) {
  return Item_GetItemsPerUnit(itemId, isPurchase != 0);
}

double ItemLocation_GetOnHand(std::int32_t id) {
  LocationFigures f;
  return ReadLocation(id, &f) ? f.onHand : 0;
}

// The record holds selling units: -2 cartons of 12 read as -24 items.
double ItemLocation_GetCommitted(std::int32_t id) {
  LocationFigures f;
  return ReadLocation(id, &f) ? Round3(f.committed * GetItemUnitsFactor(f.item, 0)) : 0;
}

double ItemLocation_GetOnOrder(std::int32_t id) {
  LocationFigures f;
  return ReadLocation(id, &f) ? Round3(f.onOrder * GetItemUnitsFactor(f.item, 1)) : 0;
}

// Each figure is converted by its own unit before summing, and committed is added because it is
// held as a negative. With 10 on hand, 2 boxes of 12 on order and -3 singles committed, the result
// is 24 - 3 + 10 = 31.
double ItemLocation_GetAvailable(std::int32_t id) {
  LocationFigures f;
  if (!ReadLocation(id, &f)) return 0;
  return Round3(f.onOrder * GetItemUnitsFactor(f.item, 1)) + Round3(f.committed * GetItemUnitsFactor(f.item, 0)) +
         f.onHand;
}

double GetItemOnHandAtLocation(std::int32_t itemId, std::int32_t locationId) {
  return ItemLocation_GetOnHand(FindItemLocationRecord(itemId, locationId));
}

std::int32_t ItemLocation_GetLocationId(std::int32_t id) {
  LocationFigures f;
  return ReadLocation(id, &f) ? f.location : 0;
}

sys::CString ItemLocation_GetLocationCode(std::int32_t id) {
  const std::int32_t location = ItemLocation_GetLocationId(id);
  return location != 0 ? Location_GetCode(location) : sys::CString();
}

sys::CString ItemLocation_FormatOnHand(std::int32_t id) {
  const double onHand = ItemLocation_GetOnHand(id);
  return onHand != 0 ? FormatGroupedNumberTrimmed(onHand, 3) : sys::CString();
}

std::int32_t MoveItemLocationQuantity(std::int32_t isPurchase, std::int32_t itemId, std::int32_t locationId,
                                      double quantity, std::int32_t isOrder, std::int32_t kind) {
  if (locationId == 0 || Item_IsInventoried(itemId) == 0) return 0;
  std::int32_t id = FindItemLocationRecord(itemId, locationId);
  if (id == 0) NewRecord(kRecordTypeItemLocation, kKindItemLocation, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItemLocation, id, item_location::kSize);
  if (r == nullptr) return DeleteItemLocationIfEmpty(id);
  // Written on every movement, because a record just made has yet to be tied to its item and
  // location.
  PutField<std::int32_t>(r, item_location::kItem, itemId);
  PutField<std::int32_t>(r, item_location::kLocation, locationId);
  if (isOrder != 0) {
    // No unit factor applies to orders: a sales order for 5 takes committed from 0 to -5, and a
    // purchase order passed as -5 takes on order from 0 to 5.
    const int offset = isPurchase != 0 ? item_location::kOnOrder : item_location::kCommitted;
    PutField<double>(r, offset, Round3(GetField<double>(r, offset) - quantity));
  } else {
    // A purchase of 2 boxes of 12 arrives as -2, so 10 on hand becomes 10 - 12 * -2 = 34.
    const double factor = IsQuantityInItemsKind(kind) ? 1.0 : GetItemUnitsFactor(itemId, isPurchase);
    PutField<double>(r, item_location::kOnHand, Round3(GetField<double>(r, item_location::kOnHand) - factor * quantity));
  }
  // The change is marked and the record released first, since the emptiness check reads it afresh
  // and may delete it.
  MarkRecordChanged(item_location::kFieldWhole, id);
  ReleaseRecord(kRecordTypeItemLocation, id);
  id = DeleteItemLocationIfEmpty(id);
  // A deletion has already sent the notice, so it is sent here only when the record remains.
  if (id != 0) NotifyItemQuantitiesChanged(itemId);
  return id;
}

// An id that cannot be read comes back unchanged, not as 0. The item is copied out before the
// deletion because the notice afterwards still needs it.
std::int32_t DeleteItemLocationIfEmpty(std::int32_t id) {
  LocationFigures f;
  if (id <= 0 || !ReadLocation(id, &f)) return id;
  if (Round3(f.onHand) != 0 || Round3(f.onOrder) != 0 || Round3(f.committed) != 0) return id;
  DeleteRecord(kRecordTypeItemLocation, id);
  NotifyItemQuantitiesChanged(f.item);
  return 0;
}

void DeleteItemLocationIfEmptyFor(std::int32_t itemId, std::int32_t locationId) {
  if (locationId != 0) DeleteItemLocationIfEmpty(FindItemLocationRecord(itemId, locationId));
}

void NotifyItemQuantitiesChanged(std::int32_t itemId) {
  void* block = nullptr;
  AppendPackedParameter(&block, 1259, kRelationEqual, &itemId);
  NotifyListUpdate(309, block, false);
  NotifyListUpdate(313, nullptr, false);
  for (std::int16_t kind : {38, 35, 34}) NotifyCheckWindow(kind, nullptr);
  // Each notice takes its block over, so list 43 gets a block of its own.
  void* withKind = nullptr;
  const std::int16_t one = 1;
  AppendPackedParameter(&withKind, 1259, kRelationEqual, &itemId);
  AppendPackedParameter(&withKind, 603, kRelationEqual, &one);
  NotifyListUpdate(43, withKind, false);
}

// The id is taken before the release, after which the image is no longer used. The next record is
// fetched only while nothing negative has turned up, so stopping early leaves none in use.
bool AnyLocationQuantityNegative() {
  bool negative = false;
  for (std::uint8_t* r = FirstRecord(kRecordTypeItemLocation, 1); r != nullptr && !negative;) {
    const std::int32_t id = RecordImageId(r);
    negative = GetRecordSize(r) >= item_location::kSize && GetField<double>(r, item_location::kOnHand) < 0;
    ReleaseRecord(kRecordTypeItemLocation, id);
    if (!negative) r = NextRecord(kRecordTypeItemLocation, 1);
  }
  return negative;
}
