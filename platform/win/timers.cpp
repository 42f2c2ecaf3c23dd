// Timers (see timers.h), read by the message queue when it has nothing else.
#include "win/timers.h"

#include <algorithm>
#include <vector>

#include "win/clock.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

// A null hwnd marks a timer without a window; due is a tick count that may wrap.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  DWORD interval;
  DWORD due;
  TIMERPROC callback;
};

std::vector<Timer> timers;
UINT_PTR nextThreadTimerId = 1;

// The signed difference keeps the order right when the tick count wraps: due 0xFFFFFFF0 and now
// 0x10 differ by 32, so the timer is due. It holds while the two are less than 2^31 ticks apart.
bool IsDue(DWORD due, DWORD now) { return static_cast<LONG>(now - due) >= 0; }

std::vector<Timer>::iterator FindTimer(HWND hwnd, UINT_PTR id) {
  return std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

}  // namespace

bool TakeTimerMessage(HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* msg) {
  // Both limits zero means no message filter.
  if ((minMsg != 0 || maxMsg != 0) && (WM_TIMER < minMsg || WM_TIMER > maxMsg)) return false;
  DWORD now = CurrentTick();
  Timer* chosen = nullptr;
  for (Timer& t : timers) {
    if (!IsDue(t.due, now) || (filter != nullptr && !IsDescendant(filter, t.hwnd))) continue;
    // The longest overdue timer goes first, so one with a short interval cannot starve the others.
    if (chosen == nullptr || static_cast<LONG>(t.due - chosen->due) < 0) chosen = &t;
  }
  if (chosen == nullptr) return false;
  *msg = MSG{chosen->hwnd, WM_TIMER, chosen->id, reinterpret_cast<LPARAM>(chosen->callback), now,
             CurrentCursorPos()};
  // Counted from now, not from the old due time, so missed periods merge into one message:
  // interval 100, due at 1000 and taken at 1350 is next due at 1450. A peek without remove leaves
  // the timer due.
  if (remove) chosen->due = now + chosen->interval;
  return true;
}

bool NextTimerDue(DWORD* due) {
  if (timers.empty()) return false;
  DWORD now = CurrentTick();
  *due = timers.front().due;
  for (const Timer& t : timers) {
    if (static_cast<LONG>(t.due - *due) < 0) *due = t.due;
  }
  // An overdue time is reported as now, so a caller subtracting the current tick does not get a
  // wrapped, huge wait.
  if (IsDue(*due, now)) *due = now;
  return true;
}

void KillWindowTimers(HWND hwnd) {
  std::erase_if(timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

void ResetTimers() {
  timers.clear();
  nextThreadTimerId = 1;
}

}  // namespace win::internal

namespace win {

using namespace internal;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC callback) {
  if (hwnd != nullptr && FindLiveWindow(hwnd) == nullptr) return 0;
  DWORD interval = std::max<DWORD>(elapseMs, USER_TIMER_MINIMUM);
  DWORD due = CurrentTick() + interval;
  if (hwnd == nullptr) {
    // Without a window the given id is ignored and a new timer is made each time; with one, a
    // known id restarts that timer in place.
    id = nextThreadTimerId++;
  } else if (auto it = FindTimer(hwnd, id); it != timers.end()) {
    *it = Timer{hwnd, id, interval, due, callback};
    return id;
  }
  timers.push_back(Timer{hwnd, id, interval, due, callback});
  // Zero means failure, so a new window timer with id 0 answers 1, though it is stored, and found
  // by KillTimer, under 0.
  return hwnd == nullptr || id != 0 ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto it = FindTimer(hwnd, id);
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}

}  // namespace win
