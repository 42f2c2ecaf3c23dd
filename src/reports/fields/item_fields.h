// Item fields of the inventory reports, price lists and item registers
// (record type 5): the labelled name, average cost, prices, custom list
// names, the price basis and tax-inclusive words, the long description, and
// the quantity and value of an item as of the report's start.
#pragma once

#include <cstdint>

// Field routines.
void ItemNameLabelField(std::int32_t id, char* out);
void ItemAverageCostField(std::int32_t id, char* out);
template <std::int32_t List>
void ItemCustomListField(std::int32_t id, char* out);
// The name of the item's price basis: a price level's name from the company
// texts (bases 4 and above), else string list 1595.
void ItemPriceBasisField(std::int32_t id, char* out);
// Whether the item's prices include tax, in words (string list 9119).
void ItemTaxInclusiveField(std::int32_t id, char* out);
// String 5 of the item's text record.
void ItemDescriptionField(std::int32_t id, char* out);
void ItemFirstPriceField(std::int32_t id, char* out);
void ItemSecondPriceField(std::int32_t id, char* out);
void ItemQuantityAsOfField(std::int32_t id, char* out);
void ItemValueAsOfField(std::int32_t id, char* out);
void ItemOpeningValueField(std::int32_t id, char* out);
void ItemOpeningQuantityField(std::int32_t id, char* out);
