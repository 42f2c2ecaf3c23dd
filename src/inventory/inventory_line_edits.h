// What typing into a line of the Adjust Inventory or Transfer Inventory
// window does to the line: choosing its item gives it the item's average
// cost, and the quantity, unit cost and amount keep amount = quantity x
// unit cost (rounded to cents), except that a line taking away exactly
// what is on hand takes the item's whole value with it and a unit cost
// never turns negative. Both kinds of line follow the same rules.
#pragma once

#include <cstdint>

#include "inventory/inventory_lines.h"

// Puts an item on the line at the item's average cost; item 0 empties the
// line. False when nothing changed (the same item at the same cost).
bool AdjustmentLine_SetItem(AdjustmentLine* line, std::int32_t item);
// Each gives false when the typed value equals what the line holds.
bool AdjustmentLine_SetQuantity(AdjustmentLine* line, double quantity);
bool AdjustmentLine_SetUnitCost(AdjustmentLine* line, double unitCost);
bool AdjustmentLine_SetAmount(AdjustmentLine* line, double amount);

// The same for a transfer line; taking the item off a transfer line
// empties its quantity and amount and keeps its location and job.
bool TransferLine_SetItem(TransferLine* line, std::int32_t item);
bool TransferLine_SetQuantity(TransferLine* line, double quantity);
bool TransferLine_SetUnitCost(TransferLine* line, double unitCost);
bool TransferLine_SetAmount(TransferLine* line, double amount);
