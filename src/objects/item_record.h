// The inventory item record (record type 5, kind 8; the same record file
// holds the time-billing activities, kind 57): its stored layout as byte
// offsets, its field ids (5 x 525 + field index) and the small item
// services other areas call. A missing item is no error for the readers:
// each gives the value named beside it. The writers run inside the
// caller's update.
#pragma once

#include <cstdint>

#include "objects/record_fields.h"

constexpr std::int16_t kKindItemRecord = 8;
constexpr std::int16_t kKindActivityRecord = 57;
constexpr std::int16_t kRecordTypeItemComponent = 17;

// The item fields posting reads (on hand, value, the last unit cost at 80,
// the inventoried flag, the out-of-stock quantity at 528) are in
// record_fields.h; the rest of the layout follows.
namespace item {
constexpr int kBasePrice = 16;
constexpr int kCommittedQuantity = 24;
constexpr int kLastPurchasePrice = 32;
constexpr int kOnOrderQuantity = 40;
constexpr int kReorderQuantity = 48;
constexpr int kRestockLevel = 56;
constexpr int kIncomeAccount = 88;
constexpr int kCostAccount = 92;
constexpr int kAssetAccount = 96;
constexpr int kPrimarySupplier = 100;
constexpr int kBuyTaxCode = 104;
constexpr int kSellTaxCode = 108;
constexpr int kOptions = 112;
constexpr int kSold = 116;
constexpr int kBought = 118;
constexpr int kItemsPerSellingUnit = 122;
constexpr int kItemsPerBuyingUnit = 124;
constexpr int kSellingUnit = 126;
constexpr int kBuyingUnit = 132;
constexpr int kNumber = 138;
constexpr int kName = 170;
constexpr int kTextLength = 32;
constexpr int kCustomListEntries = 204;
constexpr int kQuantityBreaks = 216;
constexpr int kPriceMatrix = 256;
constexpr int kTextRecord = 496;
constexpr int kPriceBasis = 502;
constexpr int kSellLocation = 504;
constexpr int kReceiveLocation = 508;
// Cost per buying unit entered with the buying details; the cost engine's
// last fall-back.
constexpr int kStandardCost = 512;
constexpr int kInactive = 544;

constexpr std::int32_t kFieldWhole = 2625;
constexpr std::int32_t kFieldCustomListBase = 2653;  // + entry 0-2
constexpr std::int32_t kFieldRecipe = 2716;

constexpr std::int16_t kIndexEveryItem = 12;
}  // namespace item

// Item component record (type 17): one line of an item's recipe; the line
// numbered 0 holds the quantity built.
namespace item_component {
constexpr int kQuantity = 16;
constexpr int kBuiltItem = 24;
constexpr int kComponent = 28;
constexpr int kLineNumber = 32;
constexpr int kSize = 36;
constexpr std::int16_t kIndexBuiltItem = 2;
}  // namespace item_component

// The id of the item's recipe heading (its line 0), 0 without a recipe.
std::int32_t ItemRecipe_FindHeading(std::int32_t builtItem);

// True when the item is missing or is an inventory item (not an activity).
bool Item_IsItemKind(std::int32_t itemId);
// Items per buying unit when buying, else per selling unit; 1.0 when the
// item is missing.
double Item_GetItemsPerUnit(std::int32_t itemId, bool buying);
// The item's inventoried flag; 0 when the item is missing.
std::int16_t Item_IsInventoried(std::int32_t itemId);
// Whether the item is bought; false when it is missing.
bool Item_IsBought(std::int32_t itemId);
std::int32_t Item_GetSellLocation(std::int32_t itemId);
std::int32_t Item_GetReceiveLocation(std::int32_t itemId);
// The location a line proposes for the item: 0 for an item not kept in
// stock; the primary location with one location or when the item names no
// default; otherwise the item's default location for stock received or issued.
std::int32_t Item_LineLocation(std::int32_t itemId, bool receiving, bool severalLocations);
std::int32_t Item_GetTaxCode(std::int32_t itemId, bool buying);
// Stores entry n (0-2) of the item's custom lists when it differs.
void Item_SetCustomListEntry(std::int32_t itemId, std::int32_t entryId, int n);
// Deletes the item's recipe (its component records).
void Item_DeleteBuildComponents(std::int32_t itemId);
// Sum of the item's quantities at every location, not rounded.
double Item_TotalLocationQuantity(std::int32_t itemId);
