// Timers: WM_TIMER messages for a window, or calls of a callback, each time
// the interval has passed and the queue has nothing else to hand out.
// A due timer yields one WM_TIMER however late it is read; the next is due an
// interval after that one was taken from the queue.
#pragma once

#include "win/window.h"

namespace win {

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

constexpr UINT USER_TIMER_MINIMUM = 10;

// With a window, (window, id) names the timer and setting it again restarts
// it; the answer is id, 0 when the window does not exist. Without a window a
// new id is chosen and returned.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC callback);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

}  // namespace win
