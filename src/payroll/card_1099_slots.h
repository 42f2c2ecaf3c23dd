// The 1099 slots a card's 1099 details list, in their order, as 'Ints' 1213
// names them: a count, then the slot numbers. No more values are read than
// the count says and the block holds, nor more than the nineteen slots, and
// a number outside slots 1 to 19 is passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<std::int16_t> ParseCard1099Slots(const std::uint8_t* data, std::size_t size);
// The slots of 'Ints' 1213; empty when the resource is missing.
std::vector<std::int16_t> LoadCard1099Slots();
