// Keyboard focus, window activation and mouse capture.
//
// Policy. One top-level window is active while the program is active; it is
// the front one. Activating another sends WM_ACTIVATE (WA_INACTIVE) to the
// window losing activation, then WM_ACTIVATE to the one gaining it, whose
// default handling gives it the focus. When the program as a whole gains or
// loses activation every top-level window gets WM_ACTIVATEAPP first. The
// focus is always inside the active window or nowhere; moving it sends
// WM_KILLFOCUS to the old window and then WM_SETFOCUS to the new one.
#pragma once

#include "win/window.h"

namespace win {

// Answers the window that had the focus; null and nothing done for a
// window that does not exist.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
// The owned window last active, or the owner itself.
HWND GetLastActivePopup(HWND owner);

// The window losing the capture (to another window, to ReleaseCapture or
// because it or an ancestor is destroyed) gets WM_CAPTURECHANGED with the
// window gaining it, or null, in lParam.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

}  // namespace win
