// The history records of items (record type 6): one per owner, kind of
// history and fiscal year, with thirteen period buckets; inventory history
// (code 127) also carries the year's opening quantity and value. Years are
// fiscal year numbers; callers holding a year index add it to the year
// before the current one.
#pragma once

#include <cstdint>

constexpr std::int16_t kRecordTypeHistory = 6;
constexpr std::int16_t kHistoryInventory = 127;
constexpr std::int16_t kHistorySales = 9;
constexpr std::int16_t kHistoryPurchases = 58;

// History record (type 6); field index n is field id 3150 + n.
namespace item_history {
constexpr int kUnits = 16;     // periods 1-13
constexpr int kAmounts = 120;  // periods 1-13
constexpr int kOpeningQuantity = 224;
constexpr int kCosts = 224;  // periods 1-13 of the sales and purchases histories
constexpr int kOpeningValue = 232;
constexpr int kOwner = 328;
constexpr int kYear = 332;
constexpr int kSize = 336;
constexpr std::int32_t kFieldWhole = 3150;
constexpr std::int32_t kFieldUnitsBase = 3150;    // + period
constexpr std::int32_t kFieldAmountsBase = 3163;  // + period
constexpr std::int32_t kFieldCostsBase = 3176;    // + period
constexpr std::int32_t kFieldOpeningQuantity = 3192;
constexpr std::int32_t kFieldOpeningValue = 3193;
constexpr std::int16_t kIndexCodeOwnerYear = 2;
}  // namespace item_history

// The history record of a code, owner and fiscal year, made when missing.
// Inventory history (code 127) makes the missing years down to the year
// after the latest earlier one, each opening with that year's closing
// quantity and value. 0 for owner 0.
std::int32_t Type6Record_FindOrCreate(std::int16_t code, std::int32_t ownerId, std::int16_t year);
// Adds a movement to the item's inventory history of one fiscal year and
// period, and to the opening quantity and value of every later year.
void Item_AddHistory(std::int32_t itemId, double amount, double quantity, std::int16_t year, std::int32_t period);

struct TransactionCurrency;
// Enters figures into the item's sales (9) or purchases (58) history of a
// fiscal year index (1 the current year, 0 the one before; -4 to 2 are
// kept) and period: the quantity, the cost, and the value in the local
// currency at the transaction's rate (a null currency is the local one); a
// purchase's quantity and value are held negated. Gives the history record,
// 0 when nothing was entered (item 0, a year or period not kept).
std::int32_t ItemCost_AddAdjustment(std::int16_t kind, std::int32_t itemId, std::int32_t yearIndex,
                                    std::int32_t period, double quantity, double cost, double value,
                                    const TransactionCurrency* currency);

// The history record of a code, owner and fiscal year, 0 when there is none.
std::int32_t Type6Record_Find(std::int16_t code, std::int32_t ownerId, std::int16_t year);
// True when every figure of a history record's bytes is 0.
bool Type6Record_AllZero(const std::uint8_t* record);

// Deletes every history record of the code and owner.
void Type6Records_DeleteForOwner(std::int16_t code, std::int32_t ownerId);
// True when any inventory history figure of the item is not 0.
bool Item_HasInventoryHistory(std::int32_t itemId);
