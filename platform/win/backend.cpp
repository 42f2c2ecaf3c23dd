// Choosing the back end: a display when one is named (DISPLAY or
// WAYLAND_DISPLAY) and opens, headless otherwise or when ZORV_HEADLESS=1.
// Headless, the system's tick count reads the window system's virtual clock
// too, so that every part of the program sees one time.
#include "win/backend.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "sys/ticks.h"
#include "win/clock.h"

namespace win::internal {
namespace {

std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

bool WantsDisplay() {
  const char* headless = std::getenv("ZORV_HEADLESS");
  if (headless != nullptr && std::strcmp(headless, "1") == 0) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::uint64_t VirtualTicks() { return ReadTickAdvancing(); }

void UseVirtualTime() {
  UseVirtualClock(true);
  sys::SetTickSource(VirtualTicks);
}

std::unique_ptr<Backend> Choose() {
  if (WantsDisplay()) {
    if (auto sdl = MakeSdlBackend()) {
      UseVirtualClock(false);
      return sdl;
    }
  }
  UseVirtualTime();
  return MakeHeadlessBackend();
}

}  // namespace

Backend& GetBackend() {
  static std::once_flag chosen;
  std::call_once(chosen, [] {
    if (!Slot()) Slot() = Choose();
  });
  return *Slot();
}

void UseHeadlessBackend() {
  GetBackend();
  if (!Slot()->IsHeadless()) Slot() = MakeHeadlessBackend();
  UseVirtualTime();
}

}  // namespace win::internal
