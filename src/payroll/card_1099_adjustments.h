// A card's typed 1099 amounts: the difference from the amount worked out is
// kept as the slot's adjustment in the card's year record, so that
// Card_1099Amount then gives exactly the typed amount.
#pragma once

#include <cstdint>

// Slots 1 to 13 and 16 to 19 (14 and 15 hold texts); the year record is made
// when missing. False when nothing changed or could be stored.
bool Card1099_StoreTypedAmount(std::int32_t card, std::int32_t slot, double typed);
// The adjustment kept for an amount slot; 0 for other slots or without a
// year record.
double Card1099_Adjustment(std::int32_t card, std::int32_t slot);
// Sets every adjustment of the card's year record to 0, leaving the card's
// own tracked amount.
void Card1099_ClearAdjustments(std::int32_t card);
