// The inventory engine's hooks; see inventory_engine_hooks.h.
#include "objects/inventory_engine_hooks.h"

#include <cstdio>
#include <cstdlib>

namespace {

InventoryEngineHooks engine;

template <typename Hook>
Hook Installed(Hook hook, const char* name) {
  if (hook == nullptr) {
    std::fprintf(stderr, "inventory engine hook %s is not installed\n", name);
    std::abort();
  }
  return hook;
}

}  // namespace

void SetInventoryEngineHooks(const InventoryEngineHooks& hooks) { engine = hooks; }

std::int32_t InventoryEngine_MoveLocationQuantity(std::int32_t isPurchase, std::int32_t itemId,
                                                  std::int32_t locationId, double quantity, std::int32_t isOrder,
                                                  std::int32_t kind) {
  return Installed(engine.moveLocationQuantity, "moveLocationQuantity")(isPurchase, itemId, locationId, quantity,
                                                                        isOrder, kind);
}

void InventoryEngine_ReleaseLineCosts(std::int32_t line, std::int32_t item, std::int32_t kind, bool costEngine) {
  Installed(engine.releaseLineCosts, "releaseLineCosts")(line, item, kind, costEngine);
}

double InventoryEngine_SumCostAdjustments(std::int32_t document, std::int32_t line) {
  return Installed(engine.sumCostAdjustments, "sumCostAdjustments")(document, line);
}
