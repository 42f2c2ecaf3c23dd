// Waiting by ticks of 1/60 second.
#pragma once

#include <cstdint>

// Busy-waits the number of ticks and gives the tick count at the end;
// Delay(0) gives the current tick count at once.
std::uint32_t Delay(std::uint32_t ticks);
