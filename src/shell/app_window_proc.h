// The window procedure of the program's content windows (MDI children of
// "ZORVChildClass" and the dialog-style windows of "ZORVDialogClass"): it
// finds the window in the window table, makes it current for the message
// and hands the event to the window manager or to the kind's procedures.
// Windows not in the table get the default handling.
#pragma once

#include <cstdint>

#include "win/window.h"

win::LRESULT AppWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// Kinds whose windows ignore WM_CLOSE (their own buttons close them).
bool IgnoresCloseMessage(std::int32_t kind);
// Kinds whose fields light up while the pointer is over them.
bool IsHighlightKind(std::int32_t kind);

// Rows the mouse wheel scrolls a list per notch, read at start-up.
extern std::int32_t WheelScrollLineCount;
void ReadWheelScrollLineCount();
