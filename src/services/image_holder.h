// The image holder: a BMP, PNG or JPEG file read into a packed DIB and drawn
// into a rectangle at its own proportions. A file that is missing or not an
// image leaves the holder empty.
#pragma once

#include <cstdint>
#include <vector>

#include "base/wintypes.h"
#include "gfx/gdi.h"

struct ImageHolder {
  std::vector<std::uint8_t> dib;
};

// True when the file at the program path was read as an image.
bool ImageHolder_Load(ImageHolder* holder, const char* path);
bool ImageHolder_IsLoaded(const ImageHolder& holder);
// Draws the image centred in the rectangle at its proportions; false when
// the holder is empty.
bool ImageHolder_Draw(const ImageHolder& holder, gdi::HDC dc, const win::RECT& rect);
