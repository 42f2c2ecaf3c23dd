// Item sales (or purchases) history over a period report's current column:
// the amounts, quantities or costs of the item's yearly history record for
// the report's fiscal year, from the column's first to its last period.
#pragma once

#include <cstdint>

// Amounts (selection 0) and costs (2) to the cent, quantities (1) to three
// decimals; 0 when the item has no history record for the year.
double ItemHistoryColumnValue(std::int32_t itemId);

void ItemHistoryColumnField(std::int32_t itemId, char* out);  // 25801, 25802, 25803
