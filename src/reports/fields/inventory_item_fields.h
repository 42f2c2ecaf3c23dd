// Item values that need a rule (record type 5): the price levels a report
// chooses, a unit cost with its fall-backs, a component's value at average
// cost, a price with its tax, and the on-hand, committed, on-order and
// available figures of the inventory status rows.
#pragma once

#include <cstdint>

// The item's cost per unit: its average cost (useAverage) when it is
// costed so and nothing on hand is negative, else its last cost per buying
// unit or its standard cost, times the selling-units factor; -1 when none
// applies. To 4 decimals.
double ItemUnitCost(std::int32_t itemId, bool useAverage);

// Field routines.
void InventoryStatusRowField(std::int32_t id, char* out);
void UnitCostField(std::int32_t id, char* out);
void SellingPriceTaxField(std::int32_t id, char* out);
void SellingPriceWithTaxField(std::int32_t id, char* out);
void ChargeableActivityFlagField(std::int32_t id, char* out);
void FirstComponentField(std::int32_t id, char* out);
void ComponentValueField(std::int32_t id, char* out);
void CostPerUnitField(std::int32_t id, char* out);
void ItemSortTextField(std::int32_t id, char* out);
void ItemWord500TextField(std::int32_t id, char* out);
void ItemWord116TextField(std::int32_t id, char* out);
template <std::int32_t K>
void PriceLevelAmountField(std::int32_t id, char* out);
void ItemNumberField(std::int32_t id, char* out);
