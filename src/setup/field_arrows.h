// The small arrow buttons beside the account fields of the set-up windows:
// the lookup arrow (a triangle pointing down, in a raised box) opens the
// field's list, the zoom arrow (an arrow pointing right) opens the record the
// field names. Both are owner-drawn push buttons outside the Tab order; the
// window hands its WM_DRAWITEM to DrawFieldArrow.
#pragma once

#include "win/messages.h"
#include "win/window.h"

enum class FieldArrow { kLookup = 1, kZoom = 2 };

win::HWND AddFieldArrow(win::HWND window, FieldArrow arrow, int x, int y, int size, int id);
// Draws the item when it is one of the arrows; false for any other control.
bool DrawFieldArrow(const win::DRAWITEMSTRUCT& item);
