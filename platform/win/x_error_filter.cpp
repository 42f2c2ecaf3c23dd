#include "win/x_error_filter.h"

#include <SDL.h>

// Last: Xlib's macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstring>

namespace win::internal {
namespace {

XErrorHandler previousHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void FilterSendsToClosedWindows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  const XErrorHandler present = XSetErrorHandler(OnXError);
  if (present != OnXError) previousHandler = present;
}

}  // namespace win::internal
