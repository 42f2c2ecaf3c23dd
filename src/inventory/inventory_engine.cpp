// The inventory engine's hooks; see inventory_engine.h.
#include "inventory/inventory_engine.h"

#include "inventory/cost_adjustments.h"
#include "inventory/cost_layers.h"
#include "inventory/item_locations.h"
#include "objects/inventory_engine_hooks.h"

namespace {

// Serves as the releaseLineCosts hook: a kind that IsCostEngineKind turns down leaves the recorded
// movements alone.
void ReleaseLineCosts(std::int32_t line, std::int32_t item, std::int32_t kind, bool costEngine) {
  if (IsCostEngineKind(kind)) ItemCost_RemoveMovement(line, item, 1, costEngine);
}

}  // namespace

// Has to run before item lines are posted or reversed, since the shared core reaches these three
// functions through the hooks.
void InstallInventoryEngineHooks() {
  InventoryEngineHooks hooks;
  hooks.moveLocationQuantity = MoveItemLocationQuantity;
  hooks.releaseLineCosts = ReleaseLineCosts;
  hooks.sumCostAdjustments = SumCostAdjustmentAmounts;
  SetInventoryEngineHooks(hooks);
}
