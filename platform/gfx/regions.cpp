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

// Working lists of a combination, kept between calls so that combining
// regions allocates only its result.
struct CombineScratch {
  std::vector<LONG> ys, xs;
  std::vector<RECT> sortedA, sortedB, activeA, activeB;
  std::vector<std::pair<LONG, LONG>> bandA, bandB;
};

CombineScratch& Scratch() {
  thread_local CombineScratch scratch;
  return scratch;
}

void Edges(const std::vector<RECT>& a, const std::vector<RECT>& b, std::vector<LONG>& edges) {
  edges.clear();
  for (const auto* set : {&a, &b}) {
    for (const RECT& r : *set) {
      edges.push_back(r.top);
      edges.push_back(r.bottom);
    }
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
}

// The rectangles of a set that cover the band being walked, kept as the
// bands go down: a set's rectangles sorted by top enter when their top is
// reached and leave when their bottom is.
class BandSweep {
 public:
  BandSweep(const std::vector<RECT>& rects, std::vector<RECT>& sorted, std::vector<RECT>& active)
      : byTop_(&rects), active_(active) {
    const auto higher = [](const RECT& x, const RECT& y) { return x.top < y.top; };
    if (!std::is_sorted(rects.begin(), rects.end(), higher)) {
      sorted.assign(rects.begin(), rects.end());
      std::stable_sort(sorted.begin(), sorted.end(), higher);
      byTop_ = &sorted;
    }
    active_.clear();
  }
  // Every top and bottom of the set is a band edge, so a rectangle that has
  // begun and not ended at the band's top covers the whole band.
  const std::vector<RECT>& MoveTo(LONG top) {
    std::erase_if(active_, [top](const RECT& r) { return r.bottom <= top; });
    const std::vector<RECT>& byTop = *byTop_;
    for (; next_ < byTop.size() && byTop[next_].top <= top; ++next_) {
      if (byTop[next_].bottom > top && byTop[next_].left < byTop[next_].right) active_.push_back(byTop[next_]);
    }
    return active_;
  }

 private:
  const std::vector<RECT>* byTop_;
  std::vector<RECT>& active_;
  std::size_t next_ = 0;
};

// The x intervals [left, right) the band's rectangles cover, sorted and
// joined where they meet or overlap.
void BandIntervals(const std::vector<RECT>& active, std::vector<std::pair<LONG, LONG>>& out) {
  out.clear();
  for (const RECT& r : active) out.emplace_back(r.left, r.right);
  std::sort(out.begin(), out.end());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (kept > 0 && out[i].first <= out[kept - 1].second) {
      out[kept - 1].second = std::max(out[kept - 1].second, out[i].second);
    } else {
      out[kept++] = out[i];
    }
  }
  out.resize(kept);
}

// Whether x lies in one of the sorted intervals, the cursor moving forward
// only as x grows.
bool CoveredAt(const std::vector<std::pair<LONG, LONG>>& intervals, std::size_t& cursor, LONG x) {
  while (cursor < intervals.size() && intervals[cursor].second <= x) ++cursor;
  return cursor < intervals.size() && intervals[cursor].first <= x;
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

// Cuts the plane into bands along every top and bottom of both sets; in each
// band walks the points where either set's cover starts or ends, keeps the
// spans the mode selects, joined where they meet, and joins a band to the one
// above when their spans are the same.
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
  CombineScratch& scratch = Scratch();
  std::vector<LONG>& ys = scratch.ys;
  std::vector<LONG>& xs = scratch.xs;
  Edges(a, b, ys);
  std::vector<RECT> out;
  out.reserve(a.size() + b.size());
  BandSweep sweepA(a, scratch.sortedA, scratch.activeA), sweepB(b, scratch.sortedB, scratch.activeB);
  std::vector<std::pair<LONG, LONG>>& bandA = scratch.bandA;
  std::vector<std::pair<LONG, LONG>>& bandB = scratch.bandB;
  std::size_t previousBand = 0, previousCount = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    BandIntervals(sweepA.MoveTo(ys[i]), bandA);
    BandIntervals(sweepB.MoveTo(ys[i]), bandB);
    xs.clear();
    for (const auto* band : {&bandA, &bandB}) {
      for (const auto& [left, right] : *band) {
        xs.push_back(left);
        xs.push_back(right);
      }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    const std::size_t bandStart = out.size();
    std::size_t cursorA = 0, cursorB = 0;
    for (std::size_t j = 0; j + 1 < xs.size(); ++j) {
      const bool inA = CoveredAt(bandA, cursorA, xs[j]);
      const bool inB = CoveredAt(bandB, cursorB, xs[j]);
      if (!Apply(mode, inA, inB)) continue;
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

// The rectangle with its sides in order, left before right, top before bottom.
RECT RightWayRound(int left, int top, int right, int bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(RectsOf(RightWayRound(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// The rectangles are turned right way round as CreateRectRgn does; one
// combination with nothing joins them all, overlapping or not.
HRGN CreateUnionRgn(const RECT* rects, int count) {
  std::vector<RECT> parts;
  parts.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    parts.push_back(RightWayRound(r.left, r.top, r.right, r.bottom));
  }
  return NewRegion(CombineRects(parts, {}, RGN_OR));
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
