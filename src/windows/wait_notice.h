// The wait notice (dialog 305): a line of text shown while the program
// prepares something, without taking the keyboard or the mouse from the
// window that asked (its owner stays enabled, the active window and the
// focus stay where they were). One at a time; asked to close after a
// minimum time, it stays up until that long after it opened. Once it has
// closed, the keyboard goes to the field the asking window is editing
// (while that window is in front).
#pragma once

#include "base/wintypes.h"
#include "win/window.h"

// Opens the notice with the text; place, when given, moves it before it
// shows. Null when it could not open.
win::HWND WaitNotice_Open(const char* text, void (*place)(win::HWND notice));
// Closes the notice once minimumMs have passed since it opened.
void WaitNotice_CloseAfter(win::UINT minimumMs);
void WaitNotice_Close();
win::HWND WaitNotice_Window();
