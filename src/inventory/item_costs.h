// What an item costs per item: its average cost from the item record's
// quantity and value on hand (with its unsupplied cost layers while
// preference 1019 lets stock go below zero), the costs it falls back on
// when nothing is on hand (supplied layers, the last unit cost, the
// standard cost per buying unit, the cost of its recipe), the per-posting
// cache of those costs and the revaluation of an item's settled layers.
// Quotients are not rounded unless said; no divisor from the file is
// used unchecked.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::int16_t kPrefNegativeStock = 1019;

// The item's cost per item, given its used record (0 without one).
double GetItemAverageCost(const std::uint8_t* itemRecord, bool useLastCost, bool useFallBack, bool includeUnsupplied);
// Standard cost per buying unit / items per buying unit; 0 when that is 0.
double GetItemCostFromBuyingPrice(const std::uint8_t* itemRecord);
// The cost of the item's recipe per item built. A component met again on
// the path that leads to it (an item built, at some depth, from itself)
// costs 0.
double GetItemBuildCost(std::int32_t itemId);
// Total on hand to 4 decimals; 0 when the item is missing.
double GetItemOnHandRounded(std::int32_t itemId);

// The item's unsupplied layers that are not tracked.
void SumUnsuppliedLayers(std::int32_t itemId, double* quantity, double* value);
// The item's layers whose cost is final, or supplied and adjusted.
void SumSuppliedLayers(std::int32_t itemId, double* quantity, double* value);
double GetSuppliedLayersUnitCost(std::int32_t itemId);

// Each item's two costs (without and with fall-back), worked out once per
// posting; the first request for an item decides both.
struct ItemCostCacheEntry {
  std::int32_t item;
  double cost;
  double costWithFallBack;
};
struct ItemCostCache {
  std::vector<ItemCostCacheEntry> entries;
};
void ItemCostCache_Init(ItemCostCache* cache);
double ItemCostCache_GetCost(ItemCostCache* cache, const std::uint8_t* itemRecord, bool useLastCost, bool withFallBack);
void ItemCostCache_Free(ItemCostCache* cache);

// The value by which an item's settled layers would change at a new unit
// cost; each item counts once per accumulator.
struct LayerRevaluation {
  std::vector<std::int32_t> items;
  double quantity = 0;
  double valueDifference = 0;
};
void LayerRevaluation_Init(LayerRevaluation* acc);
void LayerRevaluation_AddItem(LayerRevaluation* acc, std::int32_t itemId, double newUnitCost);
double LayerRevaluation_GetValue(const LayerRevaluation* acc);
void LayerRevaluation_Free(LayerRevaluation* acc);
