// The set-up windows as the shell sees them: their open procedures entered
// in the procedure tables by kind, and the one of them in front, to which
// the main loop offers the dialog keys (Tab, Return, Escape). Also the
// making of a set-up window: its size and title come from the kind's
// window resource, its controls are added in the Tab order.
#pragma once

#include <cstdint>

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

// A top-level window of the kind, titled by the kind's window resource and
// at least as large as the resource's (scaled) rectangle and the given
// size, owned by the frame and kept in the list of set-up windows that
// take the dialog keys; null when it cannot be made.
win::HWND CreateSetupWindow(std::int32_t kind, const char* className, win::WNDPROC proc, int width, int height);
// Takes a closing set-up window out of that list and destroys it; the keys
// go to the next set-up window or the frame.
void DestroySetupWindow(win::HWND window);
// Opens a program window of the kind (with the value, unless it is
// negative) from a set-up window. A program window cannot come in front of
// the set-up windows, so they step aside (hidden) while the opened kind has
// a window and come back when it closes, the opening one in front.
void OpenKindBesideSetupWindow(win::HWND window, std::int32_t kind, std::int32_t value);
// Shows a set-up window that stepped aside again, in front, with the keys.
void BringSetupWindowToFront(win::HWND window);
// Adds a child control after the others, so that the Tab order is the
// order in which the controls are added.
win::HWND AddSetupControl(win::HWND window, const char* cls, const char* text, win::DWORD style, int x, int y,
                          int w, int h, int id);
