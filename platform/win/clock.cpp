// The window system's clock (see clock.h).
#include "win/clock.h"

#include <atomic>
#include <chrono>

#include "win/message_queue.h"

namespace win::internal {
namespace {

// Virtual time starts well away from zero so that "earlier than start"
// arithmetic in callers is exercised like on a machine that has been up.
constexpr DWORD kVirtualStart = 100000;

std::atomic<DWORD> virtualNow{kVirtualStart};
std::atomic<bool> isVirtual{true};

DWORD RealTick() {
  static const auto start = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

DWORD CurrentTick() { return isVirtual ? virtualNow.load() : RealTick(); }

DWORD ReadTickAdvancing() { return isVirtual ? virtualNow.fetch_add(1) + 1 : RealTick(); }

void AdvanceVirtualClock(DWORD ms) {
  if (isVirtual) virtualNow.fetch_add(ms);
}

bool ClockIsVirtual() { return isVirtual; }

void UseVirtualClock(bool value) { isVirtual = value; }

}  // namespace win::internal

namespace win {

DWORD GetTickCount() { return internal::ReadTickAdvancing(); }

}  // namespace win
