// Lines, rectangles, round rectangles, ellipses and polygons with the
// selected pen and brush; fills and frames of rectangles and regions.
// Shapes become coverage masks (no antialiasing, as the classic output has
// none) that are composited with the context's binary raster operation.
#include <algorithm>
#include <cmath>
#include <utility>

#include "gfx/gdiInt.h"

namespace gdi {

using namespace detail;

namespace {

// Turns shape calls into pixels on a device context. A typical call finds the context and, when a
// metafile is being recorded, writes a record; otherwise it maps its logical coordinates with
// ToCanvas, builds a mask and composites it in the brush's or pen's colour. Interiors go down
// before outlines, so the pen ends up on top. MoveToEx and LineTo share the current position kept
// in the context's state. The brush-taking fills and frames select their brush for a moment and
// paint through PatBlt instead.
WORD W(LONG v) { return static_cast<WORD>(v); }

bool PenDraws(const Pen& pen) { return pen.style != PS_NULL; }

// Bresenham from a to b, leaving out b as the classic line does.
void MaskLine(Mask& mask, POINT a, POINT b) {
  // dy is kept negative so that one error term serves both axes. From (0,0) to (3,1), dx is 3, dy
  // is -1 and err starts at 2; the pixels set are (0,0), (1,0) and (2,1).
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  POINT p = a;
  // The test comes before the pixel is set, so equal end points set nothing.
  while (p.x != b.x || p.y != b.y) {
    MaskRect(mask, {p.x, p.y, p.x + 1, p.y + 1});
    // Both tests below use this one doubled value. Reading err again after the x step would spoil
    // the y decision; when both tests pass, the step is diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.y += sy;
    }
  }
}

// A negative amount shrinks the rectangle, which is how Rectangle finds its inside. The edges may
// cross: 0 to 3 shrunk by 2 becomes 2 to 1.
RECT Inflated(RECT r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

void DrawMask(DC& dc, const Mask& mask, COLORREF colour) { Composite(dc, mask, SourceFromColour(colour)); }

void FillMask(DC& dc, const Mask& mask) {
  const Brush& brush = CurrentBrush(dc);
  if (brush.style != BS_NULL) Composite(dc, mask, SourceFromBrush(dc, brush));
}

// The area filled with the brush; nothing is made when the brush paints
// nothing.
void FillRectArea(DC& dc, RECT area) {
  // Tested before MakeMask, so a null brush costs no mask.
  if (CurrentBrush(dc).style == BS_NULL || IsEmptyRect(area)) return;
  Mask fill = MakeMask(area);
  MaskRect(fill, area);
  FillMask(dc, fill);
}

// A closed shape: interior with the brush, outline with the pen. path()
// builds the outline in canvas coordinates inset by the given amount.
template <class Path>
void DrawClosed(DC& dc, RECT bounds, Path path) {
  const Pen& pen = CurrentPen(dc);
  // Zero stands for "no outline" from here on, whatever width the null pen carries.
  const int width = PenDraws(pen) ? pen.width : 0;
  Mask fill = MakeMask(bounds);
  // With a pen the interior is pulled in by half a pixel, so that it stays under the outline;
  // without one it reaches the full bounds.
  MaskPath(fill, [&](cairo_t* cr) { path(cr, width > 0 ? 0.5 : 0.0); }, true, 0);
  FillMask(dc, fill);
  if (width == 0) return;
  Mask outline = MakeMask(Inflated(bounds, 1));
  // A stroke is centred on its path, so an inset of half the width puts its outer edge on the
  // bounds. With bounds 0 to 20 and width 3 the path runs from 1.5 to 18.5 and the ink covers 0 to
  // 3 and 17 to 20.
  MaskPath(outline, [&](cairo_t* cr) { path(cr, width / 2.0); }, false, width);
  DrawMask(dc, outline, pen.colour);
}

void EllipsePath(cairo_t* cr, RECT r, double inset) {
  const double w = (r.right - r.left) / 2.0 - inset, h = (r.bottom - r.top) / 2.0 - inset;
  // A pen as thick as the shape leaves no half-axis. The path then stays empty, and cairo is not
  // asked to scale by zero, which would put it in an error state.
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  cairo_scale(cr, w, h);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring drops the scale but keeps the path. A stroke made afterwards therefore has the same
  // thickness all round instead of being stretched with the ellipse.
  cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, RECT r, double rx, double ry, double inset) {
  const double l = r.left + inset, t = r.top + inset, rr = r.right - inset, b = r.bottom - inset;
  // Radii are held to half the inset side, so opposite corners can meet but not overlap: a side of
  // 20 turns a radius of 15 into 10.
  rx = std::min(rx, (rr - l) / 2);
  ry = std::min(ry, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, rr - l, b - t);
    return;
  }
  // Adds a quarter of a unit circle scaled to the radii. Cairo joins each arc to the previous one
  // with a straight line, which supplies the sides.
  auto corner = [&](double cx, double cy, double from) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
    cairo_restore(cr);
  };
  // Without a fresh sub-path the first arc would be joined to any current point left from before.
  cairo_new_sub_path(cr);
  // The corners run clockwise on screen from the top right, because cairo's angles grow from +x
  // towards +y, which points down. Another order would make the joining lines cross; closing the
  // path adds the top edge.
  corner(rr - rx, t + ry, -M_PI / 2);
  corner(rr - rx, b - ry, 0);
  corner(l + rx, b - ry, M_PI / 2);
  corner(l + rx, t + ry, M_PI);
  cairo_close_path(cr);
}

// Lets callers give opposite corners in any order: (30, 5, 10, 25) becomes left 10, top 5, right
// 30, bottom 25.
RECT Ordered(int left, int top, int right, int bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  // Recording does not end the call, so the position is kept up to date for a later caller that
  // asks for the previous one. Parameters are stored last first.
  if (Recording(*dc)) Record(*dc, META_MOVETO, {W(y), W(x)});
  if (previous) *previous = dc->state.position;
  dc->state.position = {x, y};
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (Recording(*dc)) Record(*dc, META_LINETO, {W(y), W(x)});
  // Both ends are mapped before the position is overwritten, since the old position is the start
  // of this line.
  const POINT a = ToCanvas(*dc, dc->state.position), b = ToCanvas(*dc, POINT{x, y});
  // Moved before the pen is looked at, so a null pen still advances the position.
  dc->state.position = {x, y};
  const Pen& pen = CurrentPen(*dc);
  if (!PenDraws(pen)) return TRUE;
  // The pen's width is added on every side, which also covers lines running left or up. From x 10
  // to x 5 with width 1, the ordered box 6 to 10 grows to 5 to 11.
  const RECT box = Inflated(Ordered(a.x, a.y, b.x + 1, b.y + 1), pen.width);
  Mask mask = MakeMask(box);
  // Thin lines are set pixel by pixel, leaving out the end point; wider ones are stroked through
  // pixel centres, hence the added halves.
  if (pen.width <= 1) {
    MaskLine(mask, a, b);
  } else {
    MaskPath(mask, [&](cairo_t* cr) {
      cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
      cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
    }, false, pen.width);
  }
  DrawMask(*dc, mask, pen.colour);
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (Recording(*dc)) {
    Record(*dc, META_RECTANGLE, {W(bottom), W(right), W(top), W(left)});
    return TRUE;
  }
  const RECT r = ToCanvas(*dc, Ordered(left, top, right, bottom));
  const Pen& pen = CurrentPen(*dc);
  if (!PenDraws(pen)) {
    // Without a pen the area stops one pixel short at the right and bottom, as GDI does it.
    FillRectArea(*dc, {r.left, r.top, r.right - 1, r.bottom - 1});
    return TRUE;
  }
  // The frame lies inside the rectangle, pen.width thick: four bands, so
  // that no mask covers the whole inside.
  const int w = pen.width;
  FillRectArea(*dc, Inflated(r, -w));
  // The clamps keep the bands from overlapping when the pen is thick, as a pixel painted twice
  // would cancel out under an XOR operation. For a height of 4 and a width of 3, the top band is
  // rows 0 to 3, the bottom band row 3 to 4, and the side bands are empty.
  const LONG bandTop = std::min<LONG>(r.top + w, r.bottom), bandBottom = std::max<LONG>(r.bottom - w, bandTop);
  const LONG bandLeft = std::min<LONG>(r.left + w, r.right), bandRight = std::max<LONG>(r.right - w, bandLeft);
  for (const RECT& band : {RECT{r.left, r.top, r.right, bandTop}, RECT{r.left, bandBottom, r.right, r.bottom},
                           RECT{r.left, bandTop, bandLeft, bandBottom}, RECT{bandRight, bandTop, r.right, bandBottom}}) {
    if (IsEmptyRect(band)) continue;
    Mask frame = MakeMask(band);
    MaskRect(frame, band);
    DrawMask(*dc, frame, pen.colour);
  }
  return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height) {
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (Recording(*dc)) {
    Record(*dc, META_ROUNDRECT, {W(height), W(width), W(bottom), W(right), W(top), W(left)});
    return TRUE;
  }
  const RECT r = ToCanvas(*dc, Ordered(left, top, right, bottom));
  // The width and height given are the full axes of the corner ellipse, so they are halved into
  // radii.
  DrawClosed(*dc, r, [&](cairo_t* cr, double inset) { RoundRectPath(cr, r, width / 2.0, height / 2.0, inset); });
  return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (Recording(*dc)) {
    Record(*dc, META_ELLIPSE, {W(bottom), W(right), W(top), W(left)});
    return TRUE;
  }
  const RECT r = ToCanvas(*dc, Ordered(left, top, right, bottom));
  DrawClosed(*dc, r, [&](cairo_t* cr, double inset) { EllipsePath(cr, r, inset); });
  return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
  DC* dc = FindDC(handle);
  if (!dc || !points || count < 2) return FALSE;
  if (Recording(*dc)) {
    // Unlike the fixed records above, this one starts with the count and then stores the points in
    // order, x before y.
    std::vector<WORD> params{W(count)};
    for (int i = 0; i < count; ++i) params.insert(params.end(), {W(points[i].x), W(points[i].y)});
    RecordWords(*dc, META_POLYGON, params);
    return TRUE;
  }
  std::vector<POINT> p(points, points + count);
  for (POINT& q : p) q = ToCanvas(*dc, q);
  RECT box{p[0].x, p[0].y, p[0].x, p[0].y};
  // The first point is visited again here on purpose: its box starts with no area, and this pass
  // adds the one pixel on the right and bottom.
  for (const POINT& q : p) box = {std::min(box.left, q.x), std::min(box.top, q.y), std::max(box.right, q.x + 1),
                                  std::max(box.bottom, q.y + 1)};
  const Pen& pen = CurrentPen(*dc);
  box = Inflated(box, pen.width);
  Mask fill = MakeMask(box);
  MaskPath(fill, [&](cairo_t* cr) {
    // Areas enclosed an even number of times stay unfilled, such as the middle of a five-pointed
    // star drawn in one stroke.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const POINT& q : p) cairo_line_to(cr, q.x + 0.5, q.y + 0.5);
    cairo_close_path(cr);
  }, true, 0);
  FillMask(*dc, fill);
  if (!PenDraws(pen)) return TRUE;
  Mask outline = MakeMask(box);
  if (pen.width <= 1) {
    // MaskLine leaves out its end point, but that point is the start of the next edge, so each
    // vertex is set by the edge leaving it. The modulo leads the last point back to the first.
    for (int i = 0; i < count; ++i) MaskLine(outline, p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>((i + 1) % count)]);
  } else {
    // One closed path gives the stroke joins at all corners, where separate lines would leave open
    // ends.
    MaskPath(outline, [&](cairo_t* cr) {
      for (const POINT& q : p) cairo_line_to(cr, q.x + 0.5, q.y + 0.5);
      cairo_close_path(cr);
    }, false, pen.width);
  }
  DrawMask(*dc, outline, pen.colour);
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  // All arguments are checked before the brush is selected, so a refused call leaves the context
  // as it was.
  if (!rect || !FindDC(dc) || !FindBrush(brush)) return FALSE;
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
  SelectObject(dc, old);
  return TRUE;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect || !FindDC(dc) || !FindBrush(brush)) return FALSE;
  const RECT& r = *rect;
  if (IsEmptyRect(r)) return TRUE;
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, r.left, r.top, r.right - r.left, 1, PATCOPY);
  PatBlt(dc, r.left, r.bottom - 1, r.right - r.left, 1, PATCOPY);
  // The side strips skip the first and last rows, which the strips above already painted: a height
  // of 10 leaves 8 rows.
  PatBlt(dc, r.left, r.top + 1, 1, r.bottom - r.top - 2, PATCOPY);
  PatBlt(dc, r.right - 1, r.top + 1, 1, r.bottom - r.top - 2, PATCOPY);
  SelectObject(dc, old);
  return TRUE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  Region* r = FindRegion(region);
  if (!r || !FindDC(dc) || !FindBrush(brush)) return FALSE;
  HGDIOBJ old = SelectObject(dc, brush);
  for (const RECT& c : r->rects) PatBlt(dc, c.left, c.top, c.right - c.left, c.bottom - c.top, PATCOPY);
  SelectObject(dc, old);
  return TRUE;
}

BOOL PaintRgn(HDC handle, HRGN region) {
  DC* dc = FindDC(handle);
  // FillRgn selects the brush that is already current and then puts the same one back, so the
  // context's state ends unchanged.
  return dc ? FillRgn(handle, region, static_cast<HBRUSH>(dc->state.brush)) : FALSE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  DC* dc = FindDC(handle);
  if (!dc || !rect) return FALSE;
  const RECT r = ToCanvas(*dc, *rect);
  Mask mask = MakeMask(r);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const bool edge = y == r.top || y == r.bottom - 1 || x == r.left || x == r.right - 1;
      // Sets every other edge pixel, counted from the top left corner, so the dots move with the
      // rectangle. In a 4 by 3 rectangle that is columns 0 and 2 at top and bottom and column 3 in
      // the middle row.
      if (edge && ((x - r.left) + (y - r.top)) % 2 == 0) MaskRect(mask, {x, y, x + 1, y + 1});
    }
  }
  // XOR with white inverts what is there, so drawing the same rectangle a second time removes it.
  // The caller's raster operation must be put back afterwards.
  const int rop2 = std::exchange(dc->state.rop2, R2_XORPEN);
  DrawMask(*dc, mask, RGB(255, 255, 255));
  dc->state.rop2 = rop2;
  return TRUE;
}

COLORREF GetPixel(HDC handle, int x, int y) {
  constexpr COLORREF kInvalid = 0xFFFFFFFF;
  DC* dc = FindDC(handle);
  Canvas canvas;
  if (!dc || !GetCanvas(*dc, canvas)) return kInvalid;
  const POINT p = ToCanvas(*dc, POINT{x, y});
  // The mapped point can fall outside the pixels, so it is tested before At reads them.
  if (p.x < 0 || p.y < 0 || p.x >= canvas.width || p.y >= canvas.height) return kInvalid;
  return ColourFromPixel(canvas.At(p.x, p.y));
}

}  // namespace gdi
