// Rectangle arithmetic: the classic calls, and the rectangle lists the
// window system uses for update areas and clipping. A rectangle includes its
// left and top edges and excludes its right and bottom ones.
#pragma once

#include <vector>

#include "base/wintypes.h"

namespace win {

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* dest, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
// FALSE (and an empty result) when they do not meet.
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* dest, const RECT* a, const RECT* b);

}  // namespace win

namespace win::internal {

bool Empty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);
RECT Offset(RECT r, int dx, int dy);
RECT Bounds(const std::vector<RECT>& rects);
// The list minus one rectangle; the result's rectangles do not overlap.
std::vector<RECT> SubtractFrom(const std::vector<RECT>& rects, const RECT& cut);
std::vector<RECT> IntersectList(const std::vector<RECT>& rects, const RECT& clip);
std::vector<RECT> IntersectLists(const std::vector<RECT>& a, const std::vector<RECT>& b);
// Adds the rectangle, keeping the list free of overlaps.
void AddToList(std::vector<RECT>& rects, const RECT& add);

}  // namespace win::internal
