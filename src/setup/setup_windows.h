// The set-up windows as the shell sees them: their open procedures entered
// in the procedure tables by kind, and the one of them in front, to which
// the main loop offers the dialog keys (Tab, Return, Escape).
#pragma once

#include "win/window.h"

void RegisterSetupWindows();
// A Tab the main loop hands to a set-up window as a character (when no
// dialog handling took it first) moves the focus to the next, or with
// Shift the previous, control; true when the message was such a Tab.
bool MoveFocusOnTab(win::HWND window, win::UINT message, win::WPARAM wParam);
// After a set-up window closed: the keys go to the front set-up window
// still open, else to the frame.
void ReturnToFrame();
// The front set-up window; null when none is open.
win::HWND SetupDialogHandle();
