// Painting a content window on WM_PAINT: the paint context becomes the
// window's port context for the time of the paint, with the port's font,
// pen and colours; then the background outside the field regions, the
// regions, the field colours and pictures, the display items, the shared
// edit control's focus frame, the field and control frames and last the
// kind's own drawing are painted in that order.
#pragma once

#include <cstdint>

#include "win/window.h"
#include "windows/window_table.h"

// The second background colour: the colour of the filled fields' region.
constexpr std::uint32_t kFilledFieldColour = 0xE8E8E8;

// Set when the program becomes active; the next paint tells an open window
// of the activation watcher kind and clears it.
extern bool ProgramActivatedFlag;

// Draws the frame 2 pixels around the window's shared edit control in the
// current port; answers the edit control's rectangle in the window.
win::RECT FrameSharedEditControl(const AppWindowSlot& slot);

// Paints window n of the window table (between BeginPaint and EndPaint).
void PaintAppWindow(std::int32_t n);
