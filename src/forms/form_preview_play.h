// Plays a recorded form page scaled from its picture's bounds into a frame
// on screen, each way by its own factor: the coordinates and sizes of its
// lines, boxes, texts, fonts and stretched pictures are scaled, everything
// else is played as recorded.
#pragma once

#include "core/drawing_primitives.h"
#include "gfx/gdi.h"

void PlayPictureScaled(gdi::HDC dc, const PictureRecord& picture, const gdi::RECT& frame);
