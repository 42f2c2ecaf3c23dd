// The 1099 amounts of a card: the amount the card tracks for its own 1099
// slot (card offsets 318 and 320) plus the slot's amount in the card's 1099
// record (record type 12, kind 47, named by the card at 328: seventeen
// amounts from offset 24; slots 18 and 19 share amounts 13 and 14).
#pragma once

#include <cstdint>

// Slot 1 to 19; 0 for any other slot or a card without amounts.
double Card_1099Amount(std::int32_t card, std::int32_t slot);
