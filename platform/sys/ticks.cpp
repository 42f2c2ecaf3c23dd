// Tick counts from the monotonic clock, or from a test's virtual clock.
#include "sys/ticks.h"

#include <chrono>

namespace sys {

namespace {

TickSource gSource = nullptr;

std::uint64_t RealMilliseconds() {
  static const auto start = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

std::uint64_t GetTickCount64() { return gSource ? gSource() : RealMilliseconds(); }

win::DWORD GetTickCount() { return static_cast<win::DWORD>(GetTickCount64()); }

win::DWORD GetTickCount60() { return static_cast<win::DWORD>(GetTickCount64() * 60 / 1000); }

void SetTickSource(TickSource source) { gSource = source; }

}  // namespace sys
