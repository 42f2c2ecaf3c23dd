// A point followed while the mouse is tracked: its coordinates lie as a
// POINT does, so GetMouse fills them, and the caller reads them through the
// point's own references. A copy would keep references to the original, so
// a point is neither copied nor moved.
#pragma once

#include "gfx/gdi.h"

struct MousePoint {
  gdi::POINT at{};
  gdi::LONG* h = nullptr;
  gdi::LONG* v = nullptr;
  MousePoint() = default;
  MousePoint(const MousePoint&) = delete;
  MousePoint& operator=(const MousePoint&) = delete;
};

// Both coordinates 0 and the references on the point's own coordinates;
// gives the point.
MousePoint* MousePoint_Init(MousePoint* point);
