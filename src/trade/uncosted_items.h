// Lines of items without stock or cost: before a sale that may take items
// below zero is recorded, the lines whose item has nothing on hand and no
// average cost are found, so that the user can give the item a cost, skip
// the line or stop; a recurring run only reports the first.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/sale_purchase_document.h"

// The first line from the index on whose inventoried, bought item has
// nothing on hand, less than the line's quantity and no average cost; -1
// (and item 0) when none.
std::int32_t FindLineWithUncostedItem(const std::vector<SalePurchaseLine>& lines, std::size_t from,
                                      std::int32_t* item);
// The line the user chose to act on, or -1. Without ask the first such line
// is given at once; a recurring run (template id set) reports it; otherwise
// the user opens the item (its line is given), skips the line, or stops
// (its line is given).
std::int32_t SalePurchase_ReportUncostedItems(const std::vector<SalePurchaseLine>& lines,
                                              std::int32_t recurringTemplate, bool ask);
