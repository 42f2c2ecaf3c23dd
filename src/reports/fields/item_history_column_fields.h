// Item sales (or purchases) history over a period report's current column:
// the amounts, quantities or costs of the item's yearly history record for
// the report's fiscal year, from the column's first to its last period.
#pragma once

#include <cstdint>

// Takes out of an item's sales history sums of periods first to last of
// the report's fiscal year the item's invoiced sale lines of those periods
// dated outside the report's dates: their amounts (in local currency),
// costs and quantities.
void AdjustHistoryTotalsForDates(double* amount, double* cost, double* quantity, std::int32_t itemId);

// Amounts (selection 0) and costs (2) to the cent, quantities (1) to three
// decimals; 0 when the item has no history record for the year.
double ItemHistoryColumnValue(std::int32_t itemId);

void ItemHistoryColumnField(std::int32_t itemId, char* out);  // 25801, 25802, 25803

// The item's sales history at the period cursor (of the previous fiscal
// year when the cursor is on its second year): quantity, amount and cost.
void ItemHistoryQuantityAtCursorField(std::int32_t itemId, char* out);  // 26281
void ItemHistoryAmountAtCursorField(std::int32_t itemId, char* out);    // 26282
void ItemHistoryCostAtCursorField(std::int32_t itemId, char* out);      // 26283
// Row filter of the item sales reports: the item's sales amount, cost and
// quantity over the report's periods into working values 0 to 2; whether
// the row has anything to show.
void ItemSalesHistoryFilterField(std::int32_t itemId, char* out);  // 25291
// The item's sales history of the report's fiscal year over its first to
// last period: units (column 0, to 3 decimals), amounts (1) or costs (2,
// both to the cent); 0 without a history record.
double ItemPeriodHistory(std::int32_t itemId, std::int32_t column);
template <std::int32_t Column>
void ItemPeriodHistoryField(std::int32_t itemId, char* out);  // 25298, 25297, 25296
