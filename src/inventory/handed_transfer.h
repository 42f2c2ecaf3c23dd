// A transfer made of the lines a build hands over (the Auto-Build window's
// or the To Do List's): each line without a location is given one, and the
// memo names what moves, cut short once it is long.
#pragma once

#include <vector>

#include "core/dates.h"
#include "inventory/transfer_recording.h"

// The only location, or with several the item's receiving location for
// units in and its selling location for units out; a line with a location
// or without an item is left as it is.
void TransferLine_GiveDefaultLocation(TransferLine* line, bool severalLocations);

// A new transfer of the lines dated `date`; lines of no quantity keep no
// location and stay out of the memo.
InventoryTransfer TransferInventory_FromHandedLines(std::vector<TransferLine> lines, DayNumber date);
