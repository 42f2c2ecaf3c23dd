// What the display is told of the program's windows on X: a dialog or
// message box names the window it belongs to (WM_TRANSIENT_FOR) and says it
// is a dialog, so that the window manager keeps it above that window, never
// behind it, and gives it the keyboard when it shows; and the display's bell,
// which a refused key or entry rings.
#pragma once

struct SDL_Window;

namespace win::internal {

// Marks the window (not yet shown) as a dialog of its owner; nothing when
// the display is not X.
void MarkAsDialogOf(SDL_Window* dialog, SDL_Window* owner);

// Rings the display's bell through the window's connection; nothing when the
// display is not X.
void RingBell(SDL_Window* window);

}  // namespace win::internal
