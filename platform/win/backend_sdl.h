// The SDL back end's translation of the display's keyboard events into
// the window system's input: a key becomes WM_KEYDOWN or WM_KEYUP with its
// virtual-key code, and text becomes WM_CHAR in the program's code page.
// Tests feed it synthetic SDL events to check what a field receives.
#pragma once

#include <SDL.h>

namespace win::internal {

void QueueSdlKeyboardEvent(const SDL_Event& e);

}  // namespace win::internal
