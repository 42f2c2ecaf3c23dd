// The designer's geometry helpers (designer_geometry.h).
#include "forms/designer/designer_geometry.h"

#include <cstdlib>

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"

// Supplies the arithmetic behind dragging on the canvas, from rounding (2.5 gives 3, -2.5 gives
// -3) to moving a group of outlines within bounds. A group move is first limited against the
// outlines and only then applied to them all. The mouse point functions write through the point's
// h and v pointers, so a point must be initialised before its coordinates are assigned or
// compared.
std::int32_t RoundHalfAwayFromZero(double x) {
  return static_cast<std::int32_t>(x >= 0 ? x + 0.5 : x - 0.5);
}

std::int32_t SignOf(std::int32_t n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

bool IsZeroOrFive(std::int32_t n) { return n == 0 || n == 5; }

// Without absolute the result is negative when right lies left of left.
std::int32_t RectWidth(const AppRect& rect, bool absolute) {
  std::int32_t width = rect.right - rect.left;
  return absolute ? std::abs(width) : width;
}

std::int32_t RectHeight(const AppRect& rect, bool absolute) {
  std::int32_t height = rect.bottom - rect.top;
  return absolute ? std::abs(height) : height;
}

void AppRect_Offset(AppRect* rect, std::int32_t dx, std::int32_t dy) {
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
}

namespace {

// The amount limited so that the span low..high stays within min..max.
std::int32_t LimitAxis(std::int32_t amount, std::int32_t low, std::int32_t high, std::int32_t min,
                       std::int32_t max) {
  if (amount == 0) return 0;
  // With low 10, min 0 and amount -15 the result is -10, which puts the span exactly on the edge.
  // An amount of 0 has already returned, even for a span outside the limits.
  if (low + amount < min) return min - low;
  if (high + amount > max) return max - high;
  return amount;
}

}  // namespace

bool ClampOutlineMove(std::int32_t* dx, std::int32_t* dy, const AppRect& bounds, std::vector<AppRect>* outlines) {
  // Each outline narrows what the earlier ones left: with left edges 10 and 4, bounds starting at
  // 0 and dx -12, dx becomes -10 and then -4, so the group keeps its shape.
  for (const AppRect& outline : *outlines) {
    if (*dx == 0 && *dy == 0) break;
    *dy = LimitAxis(*dy, outline.top, outline.bottom, bounds.top, bounds.bottom);
    *dx = LimitAxis(*dx, outline.left, outline.right, bounds.left, bounds.right);
  }
  if (*dx == 0 && *dy == 0) return false;
  for (AppRect& outline : *outlines) AppRect_Offset(&outline, *dx, *dy);
  return true;
}

void DrawOutlines(const std::vector<AppRect>& outlines) {
  for (const AppRect& outline : outlines) {
    gdi::RECT rect{outline.left, outline.top, outline.right, outline.bottom};
    FrameRect(&rect);
  }
}

MousePoint* MousePoint_Set(MousePoint* point, const gdi::POINT& source) {
  // Must run first, because the assignment writes through the pointers it sets.
  MousePoint_Init(point);
  MousePoint_Assign(point, source);
  return point;
}

void MousePoint_Assign(MousePoint* point, const gdi::POINT& source) {
  *point->h = source.x;
  *point->v = source.y;
}

void MousePoint_SetVH(MousePoint* point, gdi::LONG v, gdi::LONG h) {
  *point->v = v;
  *point->h = h;
}

// Copies the coordinate values and leaves the point's own pointers as they are.
void MousePoint_CopyFrom(MousePoint* point, const MousePoint& other) {
  *point->h = *other.h;
  *point->v = *other.v;
}

bool MousePoint_Differs(const MousePoint& point, const gdi::POINT& other) {
  return *point.h != other.x || *point.v != other.y;
}

MousePoint& DesignerMousePoint() {
  static MousePoint point;
  // Initialised on the first call only, so later calls find the last stored position.
  static MousePoint* ready = MousePoint_Init(&point);
  return *ready;
}

void ScreenPixelsPerInch(std::int16_t* horizontal, std::int16_t* vertical) {
  bool mustRelease = false;
  gdi::HDC dc = GetPortDC(&mustRelease);
  *horizontal = static_cast<std::int16_t>(dc != nullptr ? gdi::GetDeviceCaps(dc, gdi::LOGPIXELSX) : 0);
  *vertical = static_cast<std::int16_t>(dc != nullptr ? gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY) : 0);
  // Released only when GetPortDC asked for it; without a device context both results are 0.
  if (dc != nullptr && mustRelease) ReleasePortDC(dc);
}
