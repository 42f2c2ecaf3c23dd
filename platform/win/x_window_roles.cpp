#include "win/x_window_roles.h"

#include <SDL.h>
#include <SDL_syswm.h>

// Last: Xlib's macros (None, Bool, Status) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace win::internal {
namespace {

bool XWindowOf(SDL_Window* window, Display** display, ::Window* x) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *x = info.info.x11.window;
  return true;
}

}  // namespace

void MarkAsDialogOf(SDL_Window* dialog, SDL_Window* owner) {
  Display* display = nullptr;
  ::Window dialogWindow = 0, ownerWindow = 0;
  if (!XWindowOf(dialog, &display, &dialogWindow) || !XWindowOf(owner, &display, &ownerWindow)) return;
  XSetTransientForHint(display, dialogWindow, ownerWindow);
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, dialogWindow, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialogType), 1);
  XFlush(display);
}

void RingBell(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x = 0;
  if (!XWindowOf(window, &display, &x)) return;
  XBell(display, 0);
  XFlush(display);
}

}  // namespace win::internal
