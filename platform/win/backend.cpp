// Choosing the back end: a display when one is named (DISPLAY or
// WAYLAND_DISPLAY) and opens, headless otherwise or when ZORV_HEADLESS=1.
#include "win/backend.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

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

std::unique_ptr<Backend> Choose() {
  if (WantsDisplay()) {
    if (auto sdl = MakeSdlBackend()) {
      UseVirtualClock(false);
      return sdl;
    }
  }
  UseVirtualClock(true);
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
  UseVirtualClock(true);
}

}  // namespace win::internal
