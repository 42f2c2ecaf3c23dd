// Block transfers with ternary raster operations, evaluated per pixel over
// pattern (P), source (S) and destination (D) bits, since cairo has no
// bitwise operators. Monochrome sources take the destination's text colour
// for black and its background colour for white; colour sources going into
// a monochrome bitmap become white where they equal the source's background
// colour and black elsewhere.
#include <algorithm>

#include "gfx/gdiInt.h"

namespace gdi {

using namespace detail;

DWORD Rop3(DWORD rop, DWORD pattern, DWORD source, DWORD dest) {
  const DWORD table = (rop >> 16) & 0xFF;
  DWORD result = 0;
  for (DWORD i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    result |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) & ((i & 1) ? dest : ~dest);
  }
  return result & 0xFFFFFF;
}

namespace {

bool UsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
bool UsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }
bool UsesDest(DWORD rop) { return (((rop >> 1) ^ rop) & 0x550000) != 0; }

RECT Normalised(int x, int y, int width, int height) {
  return {std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
}

// The source pixels of a transfer, already in the destination's colours.
struct SourceImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<bool> present;  // false outside the source canvas
};

SourceImage ReadSource(DC& src, RECT area, const DC& dest, bool destMono) {
  SourceImage image;
  image.width = area.right - area.left;
  image.height = area.bottom - area.top;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  image.present.assign(image.pixels.size(), false);
  Canvas canvas;
  if (!GetCanvas(src, canvas)) return image;
  const RECT c = ToCanvas(src, area);
  const std::uint32_t text = PixelFromColour(dest.state.textColour);
  const std::uint32_t back = PixelFromColour(dest.state.backColour);
  const std::uint32_t srcBack = PixelFromColour(src.state.backColour);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int cx = c.left + x, cy = c.top + y;
      if (cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height) continue;
      std::uint32_t p = canvas.At(cx, cy);
      if (canvas.mono && !destMono) p = p ? back : text;
      if (!canvas.mono && destMono) p = p == srcBack ? 0xFFFFFFu : 0u;
      const auto k = static_cast<std::size_t>(y) * image.width + x;
      image.pixels[k] = p;
      image.present[k] = true;
    }
  }
  return image;
}

// Applies rop over the destination rectangle (canvas coordinates); sample
// gives the source pixel for a destination pixel, or false to leave it.
template <class Sample>
void Transfer(DC& dc, RECT target, DWORD rop, Sample sample) {
  Canvas canvas;
  if (!GetCanvas(dc, canvas)) return;
  const Brush& brush = CurrentBrush(dc);
  const bool needPattern = UsesPattern(rop);
  if (needPattern && brush.style == BS_NULL) return;
  const Source pattern = SourceFromBrush(dc, brush);
  for (const RECT& clip : CanvasClip(dc, canvas)) {
    const RECT r = IntersectRects(clip, target);
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        std::uint32_t p = 0, s = 0;
        if (needPattern && !pattern.At(x, y, p)) continue;
        if (!sample(x, y, s)) continue;
        std::uint32_t& d = canvas.At(x, y);
        d = Rop3(rop, p, s, d);
      }
    }
  }
  FixMono(canvas, target);
}

// A pattern fill that ignores the destination with a solid brush (the
// background erase of every paint) writes whole rows of one pixel value.
bool FillRowsSolid(DC& dc, RECT target, DWORD rop) {
  if (UsesDest(rop)) return false;
  Canvas canvas;
  if (!GetCanvas(dc, canvas)) return true;
  std::uint32_t colour = 0;
  if (UsesPattern(rop)) {
    const Brush& brush = CurrentBrush(dc);
    if (brush.style == BS_NULL) return true;
    const Source pattern = SourceFromBrush(dc, brush);
    if (!pattern.solid) return false;
    colour = pattern.colour;
  }
  const std::uint32_t value = Rop3(rop, colour, 0, 0);
  for (const RECT& clip : CanvasClip(dc, canvas)) {
    const RECT r = IntersectRects(clip, target);
    for (int y = r.top; y < r.bottom; ++y) std::fill_n(&canvas.At(r.left, y), std::max<LONG>(0, r.right - r.left), value);
  }
  FixMono(canvas, target);
  return true;
}

void RecordDibBlt(DC& dest, RECT area, DC& src, RECT srcArea, DWORD rop);

}  // namespace

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (Recording(*dc)) {
    Record(*dc, META_PATBLT, {LOWORD(rop), HIWORD(rop), static_cast<WORD>(height), static_cast<WORD>(width),
                              static_cast<WORD>(y), static_cast<WORD>(x)});
    return TRUE;
  }
  const RECT target = ToCanvas(*dc, Normalised(x, y, width, height));
  if (FillRowsSolid(*dc, target, rop)) return TRUE;
  Transfer(*dc, target, rop, [](int, int, std::uint32_t&) { return true; });
  return TRUE;
}

BOOL StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
  DC* dest = FindDC(destHandle);
  if (!dest) return FALSE;
  if (!UsesSource(rop)) return PatBlt(destHandle, x, y, width, height, rop);
  DC* src = FindDC(srcHandle);
  if (!src || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
  const RECT srcArea{srcX, srcY, srcX + srcWidth, srcY + srcHeight};
  if (Recording(*dest)) {
    RecordDibBlt(*dest, {x, y, x + width, y + height}, *src, srcArea, rop);
    return TRUE;
  }
  Canvas canvas;
  const bool destMono = GetCanvas(*dest, canvas) && canvas.mono;
  const SourceImage image = ReadSource(*src, srcArea, *dest, destMono);
  const RECT target = ToCanvas(*dest, RECT{x, y, x + width, y + height});
  Transfer(*dest, target, rop, [&](int cx, int cy, std::uint32_t& s) {
    const long sx = static_cast<long>(cx - target.left) * srcWidth / width;
    const long sy = static_cast<long>(cy - target.top) * srcHeight / height;
    const auto k = static_cast<std::size_t>(sy * image.width + sx);
    s = image.pixels[k];
    return static_cast<bool>(image.present[k]);
  });
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!rect) return FALSE;
  return PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

namespace {

// A transfer into a recording context keeps the source pixels as a 32-bit
// DIB inside the record, so the picture needs no bitmap of its own.
void RecordDibBlt(DC& dest, RECT area, DC& src, RECT srcArea, DWORD rop) {
  const SourceImage image = ReadSource(src, srcArea, src, false);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = image.width;
  header.biHeight = image.height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biSizeImage = static_cast<DWORD>(image.pixels.size() * 4);
  const auto w = [](LONG v) { return static_cast<WORD>(v); };
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  const bool stretched = width != image.width || height != image.height;
  std::vector<WORD> params{LOWORD(rop), HIWORD(rop)};
  if (stretched) params.insert(params.end(), {w(image.height), w(image.width)});
  params.insert(params.end(), {0, 0, w(height), w(width), w(area.top), w(area.left)});
  const auto* h = reinterpret_cast<const WORD*>(&header);
  params.insert(params.end(), h, h + sizeof header / 2);
  for (int y = image.height - 1; y >= 0; --y) {  // bottom-up rows
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      params.push_back(LOWORD(p));
      params.push_back(HIWORD(p));
    }
  }
  RecordWords(dest, stretched ? META_DIBSTRETCHBLT : META_DIBBITBLT, params);
}

}  // namespace

}  // namespace gdi
