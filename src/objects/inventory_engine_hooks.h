// The inventory engine as posting, reversing and the document line amounts
// call it. The engine lives in the inventory area, above this layer, and
// installs itself with SetInventoryEngineHooks at start-up. Calling through
// a hook that was never installed stops the program with a message: cost
// and quantity work must not be skipped quietly.
#pragma once

#include <cstdint>

struct InventoryEngineHooks {
  // Moves an item's quantity at a location (see MoveItemLocationQuantity).
  std::int32_t (*moveLocationQuantity)(std::int32_t isPurchase, std::int32_t itemId, std::int32_t locationId,
                                       double quantity, std::int32_t isOrder, std::int32_t kind) = nullptr;
  // Releases the cost layers of a deleted journal line of an item, for the
  // kinds the cost engine keeps.
  void (*releaseLineCosts)(std::int32_t line, std::int32_t item, std::int32_t kind, bool costEngine) = nullptr;
  // The amounts of the document line's automatic cost adjustments.
  double (*sumCostAdjustments)(std::int32_t document, std::int32_t line) = nullptr;
};

void SetInventoryEngineHooks(const InventoryEngineHooks& hooks);

std::int32_t InventoryEngine_MoveLocationQuantity(std::int32_t isPurchase, std::int32_t itemId,
                                                  std::int32_t locationId, double quantity, std::int32_t isOrder,
                                                  std::int32_t kind);
void InventoryEngine_ReleaseLineCosts(std::int32_t line, std::int32_t item, std::int32_t kind, bool costEngine);
double InventoryEngine_SumCostAdjustments(std::int32_t document, std::int32_t line);
