// The control pages of transaction windows: child controls whose id divided
// by 10 is 1 to 6 form pages 0 to 5, of which one is shown at a time; the
// currency controls follow the multi-currency preference instead.
#pragma once

#include <cstdint>

// Shows the given page's controls of the current window and hides the other
// pages' controls; with redraw, every control that changed is invalidated.
void ShowControlPage(std::int32_t page, bool redraw);

// Disables the page's controls whose id ends in 1 or 2 while the current
// window's contents are changed; those ending in 2 are enabled otherwise.
void EnableControlPage(std::int32_t page);
