// The window system's clock, shared by message times, timers and the
// double-click test. Headless it is virtual: it starts at a fixed tick, moves
// one millisecond each time the program reads it (so polling loops end) and
// jumps forward when tests advance it or a waiting GetMessage needs the next
// timer. With a display it is the real monotonic clock.
#pragma once

#include "base/wintypes.h"

namespace win::internal {

// The current tick without moving the virtual clock.
DWORD CurrentTick();
// The tick a program reading the clock sees: the virtual clock moves on.
DWORD ReadTickAdvancing();
// Moves the virtual clock forward (no effect on the real clock).
void AdvanceVirtualClock(DWORD ms);
bool ClockIsVirtual();
void UseVirtualClock(bool isVirtual);

}  // namespace win::internal
