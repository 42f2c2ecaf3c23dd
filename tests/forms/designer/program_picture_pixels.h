// A program picture's pixels, and whether a window shows it stretched into
// a rectangle: for the designer's windows that draw the program's pictures
// into their fields.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "gfx/gdi.h"
#include "services/packed_dib.h"
#include "win/headless.h"
#include "win/program_resources.h"

namespace designertest {

// A 24-bit picture of the program file as its pixels (0x00RRGGBB).
struct ProgramPicture {
  explicit ProgramPicture(std::int32_t number) {
    const std::string name = "PICT" + std::to_string(number);
    const win::ProgramResource* r = win::FindProgramResourceByName(win::RT_BITMAP, name.c_str());
    if (r == nullptr || !PackedDibLayoutOf(r->data, r->size, &layout) || layout.bitCount != 24) return;
    bits = r->data + layout.bitsOffset;
  }
  std::uint32_t At(int x, int y) const {
    const int rows = std::abs(layout.height);
    const int row = layout.height > 0 ? rows - 1 - y : y;
    const std::uint8_t* p = bits + static_cast<std::size_t>(row) * ((layout.width * 3 + 3) / 4 * 4) + 3 * x;
    return static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
  }
  PackedDibLayout layout;
  const std::uint8_t* bits = nullptr;
};

// Whether the window shows the picture stretched into the rectangle: each
// pixel one of those of the picture that its place covers, and every colour
// of the picture shown.
inline bool ShowsStretched(win::HWND hwnd, const gdi::RECT& rect, const ProgramPicture& picture) {
  const int width = picture.layout.width, height = std::abs(picture.layout.height);
  const int across = rect.right - rect.left, down = rect.bottom - rect.top;
  std::set<std::uint32_t> colours, shownColours;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) colours.insert(picture.At(x, y));
  for (int y = 0; y < down; ++y) {
    for (int x = 0; x < across; ++x) {
      const std::uint32_t shown = win::headless::GetWindowPixel(hwnd, win::POINT{rect.left + x, rect.top + y});
      shownColours.insert(shown);
      bool covered = false;
      for (int sy = y * height / down; sy <= std::min(height - 1, (y + 1) * height / down) && !covered; ++sy)
        for (int sx = x * width / across; sx <= std::min(width - 1, (x + 1) * width / across) && !covered; ++sx)
          covered = picture.At(sx, sy) == shown;
      if (!covered) return false;
    }
  }
  return shownColours == colours;
}

}  // namespace designertest
