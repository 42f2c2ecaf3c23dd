// Item average costs and their fall-backs; see item_costs.h.
#include "inventory/item_costs.h"

#include <algorithm>

#include "core/rounding.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "inventory/cost_layer_record.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"

namespace {

// Sums are rounded after each addition, so binary residue such as 0.1 + 0.2 - 0.3 does not survive
// as a tiny quantity that would pass a test like q > 0.
double R4(double x) { return RoundToDecimals(4, x); }
double R6(double x) { return RoundToDecimals(6, x); }

// A copy of the fields the sums need, so that no layer record stays in use while the callers
// calculate.
struct LayerFigures {
  double quantity;
  double unitCost;
  std::int32_t supplyingLine;
  std::uint32_t flags;
};

// The layers whose index-4 key starts with the item (and, when given, the
// supplying line 0), read before any is changed.
std::vector<LayerFigures> ItemLayers(std::int32_t itemId, bool unsuppliedOnly) {
  // The key is the item followed by a supplying line of 0. Comparing 8 bytes finds the unsupplied
  // layers only; comparing 4 bytes ignores the line and finds all layers of the item.
  std::uint8_t prefix[8];
  PutField<std::int32_t>(prefix, 0, itemId);
  PutField<std::int32_t>(prefix, 4, 0);
  const std::int16_t length = unsuppliedOnly ? 8 : 4;
  std::vector<LayerFigures> layers;
  const std::int16_t index = cost_layer::kIndexBySupply;
  std::int32_t position = 0;
  // The position in the index is saved here and put back after the walk, so a caller that is
  // itself stepping through this index can go on where it was.
  GetCurrentPosition(kRecordTypeCostLayer, index, &position);
  for (std::uint8_t* r = FindRecord(kRecordTypeCostLayer, index, prefix, length, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeCostLayer, index, prefix, length, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    // A record shorter than the layout is left out of the result but is still released below.
    if (GetRecordSize(r) >= cost_layer::kSize) {
      layers.push_back({GetField<double>(r, cost_layer::kQuantity), GetField<double>(r, cost_layer::kUnitCost),
                        GetField<std::int32_t>(r, cost_layer::kSupplyingLine),
                        GetField<std::uint32_t>(r, cost_layer::kFlags)});
    }
    ReleaseRecord(kRecordTypeCostLayer, id);
  }
  SetCurrentPosition(kRecordTypeCostLayer, index, position);
  return layers;
}

// The final-cost flag is enough alone, while the adjusted flag counts only with a supplying line.
// An adjusted layer whose supplying line is 0 is therefore not settled.
bool IsSettled(const LayerFigures& layer) {
  return (layer.flags & cost_layer::kCostFinal) != 0 ||
         (layer.supplyingLine != 0 && (layer.flags & cost_layer::kAdjusted) != 0);
}

struct Component {
  std::int32_t item;
  double quantity;
};

// The recipe of an item: the quantity built (1.0 when none is stored) and
// its component lines.
double ReadRecipe(std::int32_t itemId, std::vector<Component>* components) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, itemId);
  double built = 1.0;
  const std::int16_t index = item_component::kIndexBuiltItem;
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeItemComponent, index, &position);
  for (std::uint8_t* r = FindRecord(kRecordTypeItemComponent, index, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeItemComponent, index, prefix, 4, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    if (GetRecordSize(r) >= item_component::kSize) {
      const double quantity = GetField<double>(r, item_component::kQuantity);
      // Line number 0 carries the quantity built, and the other lines are components. A stored 0
      // is read as 1.0 because BuildCostOnPath divides by the result.
      if (GetField<std::int32_t>(r, item_component::kLineNumber) == 0) {
        built = quantity != 0 ? quantity : 1.0;
      } else {
        components->push_back({GetField<std::int32_t>(r, item_component::kComponent), quantity});
      }
    }
    ReleaseRecord(kRecordTypeItemComponent, id);
  }
  SetCurrentPosition(kRecordTypeItemComponent, index, position);
  return built;
}

// Adds up the component costs for one item built, calling itself for components that are built
// too. A recipe that builds 10 from 5 of a component costing 2.00 adds R4(2.00 * 0.5) = 1.00.
double BuildCostOnPath(std::int32_t itemId, std::vector<std::int32_t>* path) {
  std::vector<Component> components;
  const double built = ReadRecipe(itemId, &components);
  path->push_back(itemId);
  double total = 0;
  for (const Component& c : components) {
    // Only the items between the start and this one are on the path, so a loop is cut here while a
    // component shared by two separate branches is counted in both.
    if (std::find(path->begin(), path->end(), c.item) != path->end()) continue;
    const std::uint8_t* r = c.item != 0 ? UseRecordAtLeast(kRecordTypeItem, c.item, item::kSize) : nullptr;
    if (r == nullptr) continue;
    const bool inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
    const bool bought = GetField<std::int16_t>(r, item::kBought) != 0;
    // This call can't come back into the recipes: for a bought item the fall-back is the buying
    // price, so no second walk starts with an empty path.
    double cost = inventoried && bought ? GetItemAverageCost(r, true, true, false) : 0;
    // The component is released before the recursion, so no item records stay in use down the
    // depth of the recipe.
    ReleaseRecord(kRecordTypeItem, c.item);
    if (inventoried && !bought) cost = BuildCostOnPath(c.item, path);
    // Components that are not inventoried add nothing to the cost.
    if (inventoried) total += R4(cost * (c.quantity / built));
  }
  path->pop_back();
  return total;
}

}  // namespace

// The choice runs from value divided by quantity, through the settled layers and the last cost, to
// the buying price or recipe. With 10 on hand worth 25.00 the result is 2.5, and none of the later
// sources is asked.
double GetItemAverageCost(const std::uint8_t* itemRecord, bool useLastCost, bool useFallBack, bool includeUnsupplied) {
  if (itemRecord == nullptr) return 0;
  const std::int32_t itemId = RecordImageId(itemRecord);
  const double onHand = GetField<double>(itemRecord, item::kOnHand);
  const double lastCost = GetField<double>(itemRecord, item::kAverageCost);
  double q = R4(onHand);
  double v = R4(GetField<double>(itemRecord, item::kValue));
  const bool negativeStock = GetPreferenceFlag(kPrefNegativeStock) != 0;
  // The unsupplied layers join quantity and value only when the caller asks for them and the
  // preference allows negative stock.
  if (includeUnsupplied && negativeStock) {
    double layerQuantity = 0;
    double layerValue = 0;
    SumUnsuppliedLayers(itemId, &layerQuantity, &layerValue);
    q = R4(q + layerQuantity);
    v = R6(v + layerValue);
  }
  double result = 0;
  if (q > 0) {
    result = v / q;
  } else if (RoundToDecimals(3, GetField<double>(itemRecord, item::kNegativeHolder)) > 0 ||
             (includeUnsupplied && negativeStock)) {
    // On this branch the last cost stands in for a missing layer cost even when useLastCost is
    // false.
    result = GetSuppliedLayersUnitCost(itemId);
    if (result == 0) result = lastCost;
  } else if (useLastCost) {
    result = lastCost;
  }
  // This tests the item's own quantity on hand, not q, which may include unsupplied layers. A
  // result that rounds to 0 at 4 decimals, such as 0.00004, counts as no cost.
  if (onHand <= 0 && useFallBack && R4(result) == 0) {
    return GetField<std::int16_t>(itemRecord, item::kBought) != 0 ? GetItemCostFromBuyingPrice(itemRecord)
                                                                   : GetItemBuildCost(itemId);
  }
  return result;
}

// A standard cost of 60.00 for a buying unit of 12 items gives 5.00 per item.
double GetItemCostFromBuyingPrice(const std::uint8_t* itemRecord) {
  if (itemRecord == nullptr) return 0;
  const double perUnit = R4(GetField<std::int16_t>(itemRecord, item::kItemsPerBuyingUnit));
  return perUnit != 0 ? GetField<double>(itemRecord, item::kStandardCost) / perUnit : 0;
}

double GetItemBuildCost(std::int32_t itemId) {
  // Each request starts with an empty path, which BuildCostOnPath fills and empties again as it
  // descends and returns.
  std::vector<std::int32_t> path;
  return BuildCostOnPath(itemId, &path);
}

double GetItemOnHandRounded(std::int32_t itemId) {
  const std::uint8_t* r = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double onHand = R4(GetField<double>(r, item::kOnHand));
  ReleaseRecord(kRecordTypeItem, itemId);
  return onHand;
}

// Both results start at 0, so an item without such layers gives 0 and 0. The value is rounded
// after each addition, whereas SumSuppliedLayers also rounds each product first.
void SumUnsuppliedLayers(std::int32_t itemId, double* quantity, double* value) {
  *quantity = 0;
  *value = 0;
  for (const LayerFigures& layer : ItemLayers(itemId, true)) {
    if ((layer.flags & cost_layer::kTracked) != 0) continue;
    *quantity = R4(*quantity + layer.quantity);
    *value = R6(*value + layer.unitCost * layer.quantity);
  }
}

void SumSuppliedLayers(std::int32_t itemId, double* quantity, double* value) {
  *quantity = 0;
  *value = 0;
  // Passing false reads all layers of the item, supplied or not, and leaves the choice to
  // IsSettled.
  for (const LayerFigures& layer : ItemLayers(itemId, false)) {
    if (!IsSettled(layer)) continue;
    *quantity = R4(*quantity + layer.quantity);
    *value = R6(*value + R6(layer.unitCost * layer.quantity));
  }
}

double GetSuppliedLayersUnitCost(std::int32_t itemId) {
  double quantity = 0;
  double value = 0;
  SumSuppliedLayers(itemId, &quantity, &value);
  // A quantity of 0 gives 0, which GetItemAverageCost takes as no layer cost and replaces with the
  // last cost.
  return quantity != 0 ? R6(value / quantity) : 0;
}

void ItemCostCache_Init(ItemCostCache* cache) { cache->entries.clear(); }

double ItemCostCache_GetCost(ItemCostCache* cache, const std::uint8_t* itemRecord, bool useLastCost, bool withFallBack) {
  if (itemRecord == nullptr) return 0;
  const std::int32_t itemId = RecordImageId(itemRecord);
  for (const ItemCostCacheEntry& e : cache->entries) {
    // Entries are found by item alone. useLastCost therefore counts only in the first request for
    // an item, and later requests get the costs worked out then.
    if (e.item == itemId) return withFallBack ? e.costWithFallBack : e.cost;
  }
  const double a = GetItemAverageCost(itemRecord, useLastCost, false, true);
  const double b = GetItemAverageCost(itemRecord, useLastCost, true, true);
  cache->entries.push_back({itemId, a, b});
  return withFallBack ? b : a;
}

void ItemCostCache_Free(ItemCostCache* cache) { cache->entries.clear(); }

void LayerRevaluation_Init(LayerRevaluation* acc) { *acc = LayerRevaluation(); }

void LayerRevaluation_AddItem(LayerRevaluation* acc, std::int32_t itemId, double newUnitCost) {
  // The figures are cleared on each call, before the test for repeats. They describe the item just
  // added, and adding an item a second time leaves 0.
  acc->quantity = 0;
  acc->valueDifference = 0;
  if (itemId == 0 || std::find(acc->items.begin(), acc->items.end(), itemId) != acc->items.end()) return;
  acc->items.push_back(itemId);
  for (const LayerFigures& layer : ItemLayers(itemId, false)) {
    // This test is wider than IsSettled, as an adjusted layer counts here without a supplying
    // line. For such a layer of 10 at 2.00, a new cost of 2.50 adds R6(0.50 * 10) = 5.00.
    if ((layer.flags & (cost_layer::kCostFinal | cost_layer::kAdjusted)) == 0) continue;
    acc->quantity = R4(acc->quantity + layer.quantity);
    acc->valueDifference = R6(acc->valueDifference + R6(R6(newUnitCost - layer.unitCost) * layer.quantity));
  }
}

double LayerRevaluation_GetValue(const LayerRevaluation* acc) { return acc->valueDifference; }

void LayerRevaluation_Free(LayerRevaluation* acc) { *acc = LayerRevaluation(); }
