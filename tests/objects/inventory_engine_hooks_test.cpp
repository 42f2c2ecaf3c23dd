// Posting, reversing and the document line amounts reach the inventory
// engine only through its hooks; without them installed they must stop
// instead of quietly leaving quantities and cost layers as they were.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "objects/inventory_engine_hooks.h"

namespace {

struct EngineCall {
  const char* hook;
  std::function<void()> call;
};

TEST(InventoryEngineHooksDeathTest, EachCallStopsWhenItsHookIsMissing) {
  const EngineCall calls[] = {
      {"moveLocationQuantity", [] { InventoryEngine_MoveLocationQuantity(0, 1, 1, 2, 0, 35); }},
      {"releaseLineCosts", [] { InventoryEngine_ReleaseLineCosts(1, 1, 35, true); }},
      {"sumCostAdjustments", [] { InventoryEngine_SumCostAdjustments(1, 1); }},
  };
  for (const EngineCall& c : calls) {
    SCOPED_TRACE(c.hook);
    EXPECT_DEATH(
        {
          SetInventoryEngineHooks(InventoryEngineHooks{});
          c.call();
        },
        std::string("hook ") + c.hook + " is not installed");
  }
}

}  // namespace
