// Regions as sets of disjoint rectangles, and the clipping of a device
// context by them.
#include <algorithm>

#include "gfx/gdiInt.h"

namespace gdi {
namespace detail {
namespace {

bool Apply(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// The x intervals [left, right) that a set covers within the band.
bool Covers(const std::vector<RECT>& rects, LONG top, LONG bottom, LONG left, LONG right) {
  return std::any_of(rects.begin(), rects.end(), [&](const RECT& r) {
    return r.top <= top && bottom <= r.bottom && r.left <= left && right <= r.right;
  });
}

std::vector<LONG> Edges(const std::vector<RECT>& a, const std::vector<RECT>& b, bool vertical) {
  std::vector<LONG> edges;
  for (const auto* set : {&a, &b}) {
    for (const RECT& r : *set) {
      edges.push_back(vertical ? r.top : r.left);
      edges.push_back(vertical ? r.bottom : r.right);
    }
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

std::vector<RECT> InBand(const std::vector<RECT>& rects, LONG top, LONG bottom) {
  std::vector<RECT> out;
  for (const RECT& r : rects) {
    if (r.top <= top && bottom <= r.bottom) out.push_back(r);
  }
  return out;
}

}  // namespace

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return IsEmptyRect(r) ? RECT{0, 0, 0, 0} : r;
}

RECT BoundsOf(const std::vector<RECT>& rects) {
  if (rects.empty()) return {0, 0, 0, 0};
  RECT box = rects.front();
  for (const RECT& r : rects) {
    box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
           std::max(box.bottom, r.bottom)};
  }
  return box;
}

// Cuts the plane along every edge of both sets, keeps the cells the mode
// selects, joins them into spans per band and joins equal neighbouring bands.
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
  const std::vector<LONG> xs = Edges(a, b, false);
  const std::vector<LONG> ys = Edges(a, b, true);
  std::vector<RECT> out;
  std::size_t previousBand = 0, previousCount = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const std::vector<RECT> bandA = InBand(a, ys[i], ys[i + 1]);
    const std::vector<RECT> bandB = InBand(b, ys[i], ys[i + 1]);
    const std::size_t bandStart = out.size();
    for (std::size_t j = 0; j + 1 < xs.size(); ++j) {
      if (!Apply(mode, Covers(bandA, ys[i], ys[i + 1], xs[j], xs[j + 1]),
                 Covers(bandB, ys[i], ys[i + 1], xs[j], xs[j + 1]))) {
        continue;
      }
      if (out.size() > bandStart && out.back().right == xs[j]) {
        out.back().right = xs[j + 1];
      } else {
        out.push_back({xs[j], ys[i], xs[j + 1], ys[i + 1]});
      }
    }
    const std::size_t count = out.size() - bandStart;
    const bool joins = count > 0 && count == previousCount && out[previousBand].bottom == ys[i] &&
                       std::equal(out.begin() + static_cast<long>(bandStart), out.end(),
                                  out.begin() + static_cast<long>(previousBand), [](const RECT& x, const RECT& y) {
                                    return x.left == y.left && x.right == y.right;
                                  });
    if (joins) {
      for (std::size_t k = 0; k < count; ++k) out[previousBand + k].bottom = ys[i + 1];
      out.resize(bandStart);
    } else if (count > 0) {
      previousBand = bandStart;
      previousCount = count;
    }
  }
  return out;
}

HRGN NewRegion(std::vector<RECT> rects) {
  auto region = std::make_unique<Region>();
  region->rects = std::move(rects);
  return static_cast<HRGN>(AddObject(std::move(region)));
}

}  // namespace detail

using namespace detail;

namespace {

int TypeOf(const std::vector<RECT>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::vector<RECT> RectsOf(const RECT& r) {
  return IsEmptyRect(r) ? std::vector<RECT>{} : std::vector<RECT>{r};
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(RectsOf({std::min(left, right), std::min(top, bottom), std::max(left, right),
                            std::max(top, bottom)}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  Region* d = FindRegion(dest);
  Region* a = FindRegion(src1);
  Region* b = mode == RGN_COPY ? a : FindRegion(src2);
  if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  d->rects = mode == RGN_COPY ? a->rects : CombineRects(a->rects, b->rects, mode);
  return TypeOf(d->rects);
}

int GetRgnBox(HRGN region, RECT* rect) {
  Region* r = FindRegion(region);
  if (!r || !rect) return ERROR;
  *rect = BoundsOf(r->rects);
  return TypeOf(r->rects);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  Region* r = FindRegion(region);
  if (!r) return ERROR;
  for (RECT& x : r->rects) x = {x.left + dx, x.top + dy, x.right + dx, x.bottom + dy};
  return TypeOf(r->rects);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Region* r = FindRegion(region);
  if (!r) return FALSE;
  return std::any_of(r->rects.begin(), r->rects.end(),
                     [&](const RECT& c) { return x >= c.left && x < c.right && y >= c.top && y < c.bottom; });
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  Region* r = FindRegion(region);
  if (!r || !rect) return FALSE;
  return !CombineRects(r->rects, RectsOf(*rect), RGN_AND).empty();
}

int SelectClipRgn(HDC handle, HRGN region) {
  DC* dc = FindDC(handle);
  if (!dc) return ERROR;
  if (!region) {
    dc->state.clipped = false;
    dc->state.clip.clear();
    return SIMPLEREGION;
  }
  Region* r = FindRegion(region);
  if (!r) return ERROR;
  dc->state.clipped = true;
  dc->state.clip = r->rects;
  return TypeOf(dc->state.clip);
}

namespace {

// The whole drawable area in device coordinates, for a context not clipped.
RECT DeviceBounds(DC& dc) {
  Canvas canvas;
  if (!GetCanvas(dc, canvas)) return {0, 0, 1024, 768};
  RECT box{0, 0, canvas.width, canvas.height};
  if (dc.surfaceClipped) box = IntersectRects(box, BoundsOf(dc.surfaceClip));
  return {box.left - dc.origin.x, box.top - dc.origin.y, box.right - dc.origin.x, box.bottom - dc.origin.y};
}

std::vector<RECT> DeviceClip(DC& dc) {
  const std::vector<RECT> bounds = RectsOf(DeviceBounds(dc));
  return dc.state.clipped ? CombineRects(bounds, dc.state.clip, RGN_AND) : bounds;
}

RECT ToDevice(const DC& dc, const RECT& r) {
  const POINT v = dc.state.viewportOrg;
  return {r.left + v.x, r.top + v.y, r.right + v.x, r.bottom + v.y};
}

}  // namespace

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  DC* dc = FindDC(handle);
  if (!dc) return ERROR;
  if (Recording(*dc)) {
    Record(*dc, META_INTERSECTCLIPRECT, {static_cast<WORD>(bottom), static_cast<WORD>(right),
                                         static_cast<WORD>(top), static_cast<WORD>(left)});
  }
  const std::vector<RECT> rect = RectsOf(ToDevice(*dc, {left, top, right, bottom}));
  dc->state.clip = dc->state.clipped ? CombineRects(dc->state.clip, rect, RGN_AND) : rect;
  dc->state.clipped = true;
  return TypeOf(dc->state.clip);
}

int GetClipBox(HDC handle, RECT* rect) {
  DC* dc = FindDC(handle);
  if (!dc || !rect) return ERROR;
  const std::vector<RECT> clip = DeviceClip(*dc);
  const RECT box = BoundsOf(clip);
  const POINT v = dc->state.viewportOrg;
  *rect = {box.left - v.x, box.top - v.y, box.right - v.x, box.bottom - v.y};
  return TypeOf(clip);
}

BOOL RectVisible(HDC handle, const RECT* rect) {
  DC* dc = FindDC(handle);
  if (!dc || !rect) return FALSE;
  return !CombineRects(DeviceClip(*dc), RectsOf(ToDevice(*dc, *rect)), RGN_AND).empty();
}

}  // namespace gdi
