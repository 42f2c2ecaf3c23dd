// The SDL back end's translation of the display's keyboard events into
// the window system's input: a key becomes WM_KEYDOWN or WM_KEYUP with its
// virtual-key code, and text becomes WM_CHAR in the program's code page.
// Tests feed it synthetic SDL events to check what a field receives.
#pragma once

#include <SDL.h>

#include <vector>

namespace win::internal {

void QueueSdlKeyboardEvent(const SDL_Event& e);

// When the display's keyboard focus moves from one of the program's windows
// to another (a menu or list drops down, or closes), SDL releases every held
// key as the first loses it and presses again those still held as the other
// gains it. Such a release and press again of Alt, Ctrl or Shift in the
// same batch is no user's: taken as such, an Alt still held after Alt+F
// would close the File menu it just opened. A release without the press
// again is kept: the key was let go. Marks them, one flag per event.
std::vector<bool> SdlFocusMoveArtifacts(const std::vector<SDL_Event>& batch);

}  // namespace win::internal
