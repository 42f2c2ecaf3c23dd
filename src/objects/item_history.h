// What the posting of an item movement keeps beside the item record: the
// item's inventory history by fiscal year (record type 6, one record per
// item, kind of history and year, thirteen period buckets with the year's
// opening quantity and value), and the quantity of the item at each
// location (record type 42, one record per item and location, kept only
// while one of its quantities is not 0).
#pragma once

#include <cstdint>

constexpr std::int16_t kRecordTypeHistory = 6;
constexpr std::int16_t kHistoryInventory = 127;
constexpr std::int16_t kHistorySales = 9;
constexpr std::int16_t kHistoryPurchases = 58;
constexpr std::int16_t kRecordTypeItemLocation = 42;
constexpr std::int16_t kKindItemLocation = 125;

// History record (type 6); field index n is field id 3150 + n.
namespace item_history {
constexpr int kUnits = 16;     // periods 1-13
constexpr int kAmounts = 120;  // periods 1-13
constexpr int kOpeningQuantity = 224;
constexpr int kOpeningValue = 232;
constexpr int kOwner = 328;
constexpr int kYear = 332;
constexpr int kSize = 336;
constexpr std::int32_t kFieldWhole = 3150;
constexpr std::int32_t kFieldUnitsBase = 3150;    // + period
constexpr std::int32_t kFieldAmountsBase = 3163;  // + period
constexpr std::int32_t kFieldOpeningQuantity = 3192;
constexpr std::int32_t kFieldOpeningValue = 3193;
constexpr std::int16_t kIndexCodeOwnerYear = 2;
}  // namespace item_history

// Item location quantity record (type 42).
namespace item_location {
constexpr int kItem = 16;
constexpr int kLocation = 20;
constexpr int kOnHand = 24;
constexpr int kCommitted = 32;
constexpr int kOnOrder = 40;
constexpr int kSize = 48;
constexpr std::int32_t kFieldWhole = 22050;
constexpr std::int16_t kIndexItemLocation = 2;
}  // namespace item_location

// The history record of a code, owner and fiscal year, made when missing.
// Inventory history (code 127) makes the missing years down to the year
// after the latest earlier one, each opening with that year's closing
// quantity and value. 0 for owner 0.
std::int32_t Type6Record_FindOrCreate(std::int16_t code, std::int32_t ownerId, std::int16_t year);
// Adds a movement to the item's inventory history of one fiscal year and
// period, and to the opening quantity and value of every later year.
void Item_AddHistory(std::int32_t itemId, double amount, double quantity, std::int16_t year, std::int32_t period);

// The item's 16-bit word at 120 (set for an item whose stock is tracked);
// 0 when the item cannot be used.
std::int16_t Item_GetFlagAt120(std::int32_t itemId);

// The (item, location) quantity record; 0 when none.
std::int32_t FindItemLocationRecord(std::int32_t itemId, std::int32_t locationId);
// Adds a quantity to the item's stock at a location (nothing at location 0
// or for an item whose quantities are not tracked); a record whose
// quantities all come to 0 is deleted. Gives the record id, 0 when none.
std::int32_t ItemLocation_MoveQuantity(std::int32_t itemId, std::int32_t locationId, double quantity);
