// Bitmaps the system supplies by number.
#pragma once

#include "win/window.h"

namespace win {

// The check-box images: a grid of 4 columns (unchecked, checked, pushed
// unchecked, pushed checked) and 3 rows (check box, radio button, check box
// in the third state).
inline const LPCSTR OBM_CHECKBOXES = MAKEINTRESOURCE(32759);

// A system bitmap when the instance is null; null for any other name. The
// caller deletes it with gdi::DeleteObject.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

}  // namespace win
