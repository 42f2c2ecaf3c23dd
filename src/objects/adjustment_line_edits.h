// What typing into a line of the Adjust Inventory window does to the line:
// choosing its item gives it the item's average cost, and the quantity,
// unit cost and amount keep amount = quantity x unit cost (rounded to
// cents), except that a line taking away exactly what is on hand takes the
// item's whole value with it and a unit cost never turns negative.
#pragma once

#include <cstdint>

#include "objects/inventory_lines.h"

// Puts an item on the line at the item's average cost; item 0 empties the
// line. False when nothing changed (the same item at the same cost).
bool AdjustmentLine_SetItem(AdjustmentLine* line, std::int32_t item);
// Each gives false when the typed value equals what the line holds.
bool AdjustmentLine_SetQuantity(AdjustmentLine* line, double quantity);
bool AdjustmentLine_SetUnitCost(AdjustmentLine* line, double unitCost);
bool AdjustmentLine_SetAmount(AdjustmentLine* line, double amount);
