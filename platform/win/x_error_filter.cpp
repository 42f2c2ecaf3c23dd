#include "win/x_error_filter.h"

#include <unistd.h>

#include <SDL.h>

// Last: Xlib's macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstring>
#include <thread>

#include "win/session_end.h"

namespace win::internal {
namespace {

XErrorHandler previousHandler = nullptr;
std::thread::id interfaceThread;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

// The connection to the display is lost. Xlib's own handler would exit()
// from here: the exit handlers then shut SDL down, which waits forever on
// the dead connection for an answer. The user-interface thread ends the
// session instead; any other thread waits for it to do so (its own
// connection fails on its next read).
int OnXIOError(Display*) {
  if (std::this_thread::get_id() == interfaceThread) EndSession(kSessionEndedByDisplayLoss);
  for (;;) pause();
}

}  // namespace

void EndSessionWhenDisplayGoes() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  interfaceThread = std::this_thread::get_id();
  XSetIOErrorHandler(OnXIOError);
}

void FilterSendsToClosedWindows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  const XErrorHandler present = XSetErrorHandler(OnXError);
  if (present != OnXError) previousHandler = present;
}

}  // namespace win::internal
