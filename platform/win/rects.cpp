// Rectangle arithmetic (see rects.h).
#include "win/rects.h"

#include <algorithm>

namespace win::internal {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Rectangles that merely touch, or lie apart, give all zeros rather than an inverted rectangle.
  return Empty(r) ? RECT{} : r;
}

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The running result starts empty, and UnionRect ignores an empty side, so the origin is not drawn
// into the bounds. An empty list gives an empty rectangle.
RECT Bounds(const std::vector<RECT>& rects) {
  RECT out{};
  for (const RECT& r : rects) UnionRect(&out, &out, &r);
  return out;
}

std::vector<RECT> SubtractFrom(const std::vector<RECT>& rects, const RECT& cut) {
  std::vector<RECT> out;
  for (const RECT& r : rects) {
    RECT overlap = Intersect(r, cut);
    if (Empty(overlap)) {
      out.push_back(r);
      continue;
    }
    // Up to four bands around the overlap: above, below, left, right.
    RECT bands[4] = {{r.left, r.top, r.right, overlap.top},
                     {r.left, overlap.bottom, r.right, r.bottom},
                     {r.left, overlap.top, overlap.left, overlap.bottom},
                     {overlap.right, overlap.top, r.right, overlap.bottom}};
    // The upper and lower bands take the full width and the side bands just the overlap's height,
    // so they never overlap. Cutting {2,3,5,7} from {0,0,10,10} leaves {0,0,10,3}, {0,7,10,10},
    // {0,3,2,7} and {5,3,10,7}. Where the cut reaches an edge, that band is empty and dropped.
    for (const RECT& band : bands) {
      if (!Empty(band)) out.push_back(band);
    }
  }
  return out;
}

std::vector<RECT> IntersectList(const std::vector<RECT>& rects, const RECT& clip) {
  std::vector<RECT> out;
  for (const RECT& r : rects) {
    RECT i = Intersect(r, clip);
    if (!Empty(i)) out.push_back(i);
  }
  return out;
}

// Collects the overlap of each pair. The result is free of overlaps only if both lists are.
std::vector<RECT> IntersectLists(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> out;
  for (const RECT& r : b) {
    std::vector<RECT> part = IntersectList(a, r);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

void AddToList(std::vector<RECT>& rects, const RECT& add) {
  // SubtractFrom passes an empty rectangle through unchanged, so without this test it would end up
  // in the list.
  if (Empty(add)) return;
  std::vector<RECT> pieces = {add};
  // Cuts away what the list already covers, so just the new area is added. With {0,0,10,10}
  // listed, adding {5,0,15,10} appends {10,0,15,10}; a rectangle already covered appends nothing.
  for (const RECT& r : rects) pieces = SubtractFrom(pieces, r);
  rects.insert(rects.end(), pieces.begin(), pieces.end());
}

}  // namespace win::internal

namespace win {

using namespace internal;

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dest, const RECT* src) {
  if (dest == nullptr || src == nullptr) return FALSE;
  *dest = *src;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) { return rect == nullptr || Empty(*rect); }

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT p) {
  return rect != nullptr && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  *rect = Offset(*rect, dx, dy);
  return TRUE;
}

// Negative amounts shrink the rectangle and may turn it inside out, which Empty counts as empty.
BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
  if (dest == nullptr || a == nullptr || b == nullptr) return FALSE;
  *dest = Intersect(*a, *b);
  return !Empty(*dest);
}

// dest may be the same rectangle as a or b, as in Bounds, because each result is worked out before
// it is stored.
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
  if (dest == nullptr || a == nullptr || b == nullptr) return FALSE;
  if (Empty(*a)) {
    *dest = Empty(*b) ? RECT{} : *b;
  } else if (Empty(*b)) {
    *dest = *a;
  } else {
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
  }
  return !Empty(*dest);
}

BOOL SubtractRect(RECT* dest, const RECT* a, const RECT* b) {
  if (dest == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Cutting {6,0,10,10} from {0,0,10,10} leaves the single piece {0,0,6,10}. Cutting out a corner
  // leaves two pieces, so the answer is a, whole.
  std::vector<RECT> rest = SubtractFrom({*a}, *b);
  // Only a cut that leaves one rectangle changes it, as the classic call does.
  *dest = rest.size() == 1 ? rest.front() : (rest.empty() ? RECT{} : *a);
  return !Empty(*dest);
}

}  // namespace win
