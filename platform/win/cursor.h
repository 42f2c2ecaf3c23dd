// Mouse cursors: the system shapes, the program's own, and the one shown.
#pragma once

#include "win/window.h"

namespace win {

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const LPCSTR IDC_NO = MAKEINTRESOURCE(32648);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCE(32649);

// Without an instance: one of the system shapes above (null for others).
// With the program's instance: the program's own cursor of that name or
// number, built from its picture and hot spot in the program's resources;
// null when there is none.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Shows the cursor; answers the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Counts shows against hides; the cursor shows while the count is >= 0.
int ShowCursor(BOOL show);

}  // namespace win
