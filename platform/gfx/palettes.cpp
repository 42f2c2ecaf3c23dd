// Palettes. The canvas is true colour, so selecting and realising a palette
// only records the selection.
#include "gfx/gdiInt.h"

namespace gdi {

using namespace detail;

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // Besides a null pointer, a version other than 0x300 or a count outside 1 to 1024 is refused
  // before any entry is read.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0 || palette->palNumEntries > 1024) {
    return nullptr;
  }
  auto object = std::make_unique<Palette>();
  // The entries begin 4 bytes in, after the two 16-bit fields for version and count.
  const auto* entries = reinterpret_cast<const PALETTEENTRY*>(reinterpret_cast<const BYTE*>(palette) + 4);
  object->entries.assign(entries, entries + palette->palNumEntries);
  return static_cast<HPALETTE>(AddObject(std::move(object)));
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL background) {
  DC* dc = FindDC(handle);
  Palette* p = FindPalette(palette);
  if (!dc || !p) return nullptr;
  HGDIOBJ previous = dc->state.palette;
  // Lowering the old count before raising the new one leaves it unchanged when the same palette is
  // selected again.
  if (Object* old = FindObject(previous)) --old->selectCount;
  dc->state.palette = palette;
  ++p->selectCount;
  return static_cast<HPALETTE>(previous);
}

UINT RealizePalette(HDC dc) { return 0; }

}  // namespace gdi
