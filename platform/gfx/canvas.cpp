// The pixels a device context draws into, its clipping on them, and the
// coverage-mask compositing that every shape and fill goes through.
#include <algorithm>
#include <utility>

#include "gfx/gdiInt.h"

namespace gdi::detail {

// Draws by coverage: MaskRect or MaskPathImpl marks a shape in a Mask, a Source supplies the
// colour at each point, and Composite joins the two on the Canvas under the clip and the raster
// mode. Masks, clip rectangles and sources all work in canvas coordinates, which ToCanvas produces
// from a context's own. Pixels are 0x00RRGGBB while a COLORREF has red in its low byte, so colours
// must be converted on the way in: RGB(255, 128, 0), which is 0x000080FF, becomes 0x00FF8000.
std::uint32_t PixelFromColour(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

COLORREF ColourFromPixel(std::uint32_t p) {
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// The canvas borrows the pixel memory and owns nothing, so it must not outlive the surface or
// bitmap behind it.
bool GetCanvas(DC& dc, Canvas& canvas) {
  if (dc.dcKind == DCKind::Surface && dc.surface) {
    // The surface stride is in bytes; the canvas counts in 32-bit pixels.
    canvas = {dc.surface->pixels, dc.surface->width, dc.surface->height, dc.surface->stride / 4, false};
    return true;
  }
  if (dc.dcKind == DCKind::Memory) {
    Bitmap* b = FindBitmap(dc.bitmap);
    // Stock bitmaps are shared between contexts, so a memory context that still holds its initial
    // one has nothing to draw on.
    if (!b || b->stock) return false;
    canvas = {b->pixels.data(), b->width, b->height, b->width, b->bitsPixel == 1};
    return true;
  }
  return false;
}

namespace {

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RECT& x, const RECT& y) {
    return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
  });
}

// Compares all inputs of CanvasClip by value, so code that changes an origin or a clip list need
// not reset the memo. The cheap fields come first and the rectangle lists last.
bool MemoHolds(const CanvasClipMemo& m, const DC& dc, const Canvas& canvas) {
  return m.valid && m.width == canvas.width && m.height == canvas.height && m.origin.x == dc.origin.x &&
         m.origin.y == dc.origin.y && m.surfaceClipped == dc.surfaceClipped && m.clipped == dc.state.clipped &&
         SameRects(m.surfaceClip, dc.surfaceClip) && SameRects(m.own, dc.state.clip);
}

}  // namespace

// Intersects the canvas bounds with the surface clip and the context's own clip. The result refers
// to the memo inside the context, so a later call with changed inputs overwrites it.
const std::vector<RECT>& CanvasClip(const DC& dc, const Canvas& canvas) {
  CanvasClipMemo& memo = dc.clipMemo;
  if (MemoHolds(memo, dc, canvas)) return memo.clip;
  std::vector<RECT> clip{{0, 0, canvas.width, canvas.height}};
  if (dc.surfaceClipped) clip = CombineRects(clip, dc.surfaceClip, RGN_AND);
  if (dc.state.clipped) {
    std::vector<RECT> own = dc.state.clip;
    // The context's own clip is stored relative to its origin and has to be moved to the canvas;
    // the surface clip is used as it is. The viewport origin plays no part here, unlike in
    // ToCanvas.
    for (RECT& r : own) r = {r.left + dc.origin.x, r.top + dc.origin.y, r.right + dc.origin.x, r.bottom + dc.origin.y};
    clip = CombineRects(clip, own, RGN_AND);
  }
  // Field by field: the kept lists are copied into the storage they already
  // have, not into a new memo's.
  memo.valid = true;
  memo.width = canvas.width;
  memo.height = canvas.height;
  memo.origin = dc.origin;
  memo.surfaceClipped = dc.surfaceClipped;
  memo.surfaceClip = dc.surfaceClip;
  memo.clipped = dc.state.clipped;
  memo.own = dc.state.clip;
  memo.clip = std::move(clip);
  return memo.clip;
}

POINT ToCanvas(const DC& dc, POINT p) {
  return {p.x + dc.state.viewportOrg.x + dc.origin.x, p.y + dc.state.viewportOrg.y + dc.origin.y};
}

RECT ToCanvas(const DC& dc, RECT r) {
  const POINT a = ToCanvas(dc, POINT{r.left, r.top});
  const POINT b = ToCanvas(dc, POINT{r.right, r.bottom});
  return {a.x, a.y, b.x, b.y};
}

// Brings colour results back to the two values a mono bitmap may hold. Running it again over
// finished pixels changes nothing, as 0 and 0xFFFFFF map to themselves.
void FixMono(Canvas& canvas, const RECT& area) {
  if (!canvas.mono) return;
  const RECT r = IntersectRects(area, {0, 0, canvas.width, canvas.height});
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      std::uint32_t& p = canvas.At(x, y);
      const unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
      p = sum >= 3 * 128 ? 0xFFFFFFu : 0u;
    }
  }
}

Mask MakeMask(RECT box) {
  Mask mask;
  mask.box = box;
  // An inverted or empty box gives an empty cover, which MaskPathImpl tests for.
  const int width = std::max<int>(0, box.right - box.left);
  const int height = std::max<int>(0, box.bottom - box.top);
  // Cairo draws straight into this buffer and requires its own row alignment, so the stride can be
  // larger than the width.
  mask.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
  mask.cover.assign(static_cast<std::size_t>(mask.stride) * height, 0);
  return mask;
}

void MaskRect(Mask& mask, RECT r) {
  r = IntersectRects(r, mask.box);
  for (int y = r.top; y < r.bottom; ++y) {
    std::fill_n(&mask.cover[static_cast<std::size_t>(y - mask.box.top) * mask.stride + (r.left - mask.box.left)],
                r.right - r.left, std::uint8_t{0xFF});
  }
}

// Lets cairo draw the path directly into the mask's bytes, so cover must not be resized until the
// surface is destroyed.
void MaskPathImpl(Mask& mask, void (*build)(cairo_t*, const void*), const void* arg, bool fill, double lineWidth) {
  if (mask.cover.empty()) return;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      mask.cover.data(), CAIRO_FORMAT_A8, mask.box.right - mask.box.left, mask.box.bottom - mask.box.top,
      mask.stride);
  cairo_t* cr = cairo_create(surface);
  // Without antialiasing a pixel is either fully covered or not at all, which suits raster modes
  // that combine bits and cannot blend.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Moves the box's corner to the buffer's start, so build can give its path in canvas
  // coordinates.
  cairo_translate(cr, -mask.box.left, -mask.box.top);
  build(cr, arg);
  if (fill) {
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  // Pending drawing has to reach the buffer before the mask is read.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

// Returns false where the pattern is transparent and the destination must stay as it is.
bool Source::At(int x, int y, std::uint32_t& out) const {
  if (solid) {
    out = colour;
    return true;
  }
  // The second modulo keeps the index in 0..7 left of or above the origin: an offset of -3 gives
  // -3, then 5.
  const int i = (((y - origin.y) % 8 + 8) % 8) * 8 + (((x - origin.x) % 8 + 8) % 8);
  out = tile[static_cast<std::size_t>(i)];
  return opaque[static_cast<std::size_t>(i)];
}

Source SourceFromColour(COLORREF c) {
  Source s;
  s.colour = PixelFromColour(c);
  return s;
}

namespace {

bool HatchBit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 3;
    case HS_VERTICAL: return x == 3;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 3 || y == 3;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}

}  // namespace

Source SourceFromBrush(const DC& dc, const Brush& brush) {
  if (brush.style == BS_SOLID) return SourceFromColour(brush.colour);
  Source s;
  s.solid = false;
  s.origin = ToCanvas(dc, dc.state.brushOrg);
  const std::uint32_t text = PixelFromColour(dc.state.textColour);
  const std::uint32_t back = PixelFromColour(dc.state.backColour);
  for (int i = 0; i < 64; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (brush.style == BS_HATCHED) {
      const bool line = HatchBit(brush.hatch, i % 8, i / 8);
      s.tile[k] = line ? PixelFromColour(brush.colour) : back;
      // Gaps between hatch lines are painted in the background colour only in OPAQUE mode.
      s.opaque[k] = line || dc.state.backMode == OPAQUE;
    } else {
      // A mono pattern takes the context's colours at the time of drawing: zero pixels become the
      // text colour, the others the background colour.
      s.tile[k] = brush.mono ? (brush.tile[k] ? back : text) : brush.tile[k];
      s.opaque[k] = true;
    }
  }
  return s;
}

std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t dest) {
  // The mode less one is a truth table with one bit for each pen and destination pairing.
  // R2_COPYPEN is 13, so 12 sets the two pen terms and yields the pen; R2_XORPEN is 7, so 6 keeps
  // the bits that differ.
  const unsigned table = static_cast<unsigned>(rop2 - 1);
  std::uint32_t result = 0;
  if (table & 1) result |= ~pen & ~dest;
  if (table & 2) result |= ~pen & dest;
  if (table & 4) result |= pen & ~dest;
  if (table & 8) result |= pen & dest;
  // The complements set the top byte, which must stay zero in a pixel.
  return result & 0xFFFFFFu;
}

void Composite(DC& dc, const Mask& mask, const Source& source) {
  Canvas canvas;
  if (!GetCanvas(dc, canvas)) return;
  const int rop2 = dc.state.rop2;
  // The clip rectangles must not overlap, or a mode that reads the destination, such as XOR, would
  // be applied twice to the shared pixels.
  for (const RECT& c : CanvasClip(dc, canvas)) {
    const RECT r = IntersectRects(c, mask.box);
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        std::uint32_t colour;
        if (!mask.Covered(x, y) || !source.At(x, y, colour)) continue;
        std::uint32_t& p = canvas.At(x, y);
        p = rop2 == R2_COPYPEN ? colour : ApplyRop2(rop2, colour, p);
      }
    }
  }
  FixMono(canvas, mask.box);
}

}  // namespace gdi::detail
