// Small geometry helpers of the form designer: rounding a coordinate, the
// sign of a value, rectangles' sizes and offsets, the outlines dragged over
// the canvas and kept within bounds, the tracked mouse point and the
// screen's pixels per inch.
#pragma once

#include <cstdint>
#include <vector>

#include "core/mouse_point.h"
#include "windows/dialog_manager.h"

// The nearest 32-bit integer, halves away from zero.
std::int32_t RoundHalfAwayFromZero(double x);
std::int32_t SignOf(std::int32_t n);
// True for the element kinds that show a field's name: data fields and
// barcodes.
bool IsZeroOrFive(std::int32_t n);

// Width and height; their absolute values with absolute set.
std::int32_t RectWidth(const AppRect& rect, bool absolute);
std::int32_t RectHeight(const AppRect& rect, bool absolute);
void AppRect_Offset(AppRect* rect, std::int32_t dx, std::int32_t dy);

// Limits dx and dy so that no outline leaves the bounds (vertically the
// top is tested before the bottom, horizontally the left before the
// right), stopping once both are 0, then moves every outline by them.
// True when they moved.
bool ClampOutlineMove(std::int32_t* dx, std::int32_t* dy, const AppRect& bounds, std::vector<AppRect>* outlines);
// Frames each outline with the current port's brush.
void DrawOutlines(const std::vector<AppRect>& outlines);

// The point's references on its own coordinates, then its coordinates
// from the source.
MousePoint* MousePoint_Set(MousePoint* point, const gdi::POINT& source);
void MousePoint_Assign(MousePoint* point, const gdi::POINT& source);
void MousePoint_SetVH(MousePoint* point, gdi::LONG v, gdi::LONG h);
void MousePoint_CopyFrom(MousePoint* point, const MousePoint& other);
// False when both coordinates, read through the references, are the
// other point's.
bool MousePoint_Differs(const MousePoint& point, const gdi::POINT& other);
// The designer's last tracked pointer position.
MousePoint& DesignerMousePoint();

// The screen's pixels per inch across and down, read through the current
// port's device context.
void ScreenPixelsPerInch(std::int16_t* horizontal, std::int16_t* vertical);
