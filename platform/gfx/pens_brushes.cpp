// Pens and brushes: solid, hatched and 8x8 pattern brushes.
#include "gfx/gdiInt.h"

namespace gdi {

using namespace detail;

HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  auto pen = std::make_unique<Pen>();
  pen->style = style;
  // Zero and negative widths become 1, so a stored pen is at least one pixel wide.
  pen->width = width < 1 ? 1 : width;
  // Only the low 24 bits are kept: 0x02112233 is stored as 0x00112233.
  pen->colour = colour & 0xFFFFFF;
  return static_cast<HPEN>(AddObject(std::move(pen)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto brush = std::make_unique<Brush>();
  brush->colour = colour & 0xFFFFFF;
  return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto brush = std::make_unique<Brush>();
  brush->style = BS_HATCHED;
  brush->hatch = hatch;
  brush->colour = colour & 0xFFFFFF;
  return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

// Copies the bitmap's pixels into the brush's own tile, so later drawing on the bitmap does not
// change the brush. A bitmap with no width or height is refused, which also keeps the remainders
// below from dividing by zero.
HBRUSH CreatePatternBrush(HBITMAP handle) {
  Bitmap* bitmap = FindBitmap(handle);
  if (!bitmap || bitmap->width < 1 || bitmap->height < 1) return nullptr;
  auto brush = std::make_unique<Brush>();
  brush->style = BS_PATTERN;
  brush->mono = bitmap->bitsPixel == 1;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // A small bitmap repeats: width 3 fills the columns from 0, 1, 2, 0, 1, 2, 0, 1. A larger
      // one gives only its top left 8 by 8 pixels.
      const std::uint32_t p =
          bitmap->pixels[static_cast<std::size_t>(y % bitmap->height) * bitmap->width + x % bitmap->width];
      brush->tile[static_cast<std::size_t>(y * 8 + x)] = p;
    }
  }
  return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

}  // namespace gdi
