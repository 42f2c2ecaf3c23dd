// The procedure the program's own buttons run before their standard one:
// a button that takes the keyboard focus becomes its window's current
// field (a disabled or hidden one hands the focus back), the focus going
// on to the shared edit control makes the edit field current again, and a
// destroyed button lets go of its properties, brush and drawing port.
#pragma once

#include "win/window.h"

win::LRESULT ControlSubclassProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
