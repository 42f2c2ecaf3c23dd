// The seam between the window system and the drawing layer.
//
// A top-level window of the window system owns one Surface: a 32-bit pixel
// buffer that everything inside it is drawn into. The window system asks the
// drawing layer for a device context on that surface, with the origin of the
// window being painted and the rectangles that may be touched; the drawing
// layer never knows what a window is, only the opaque owner tag it is given,
// which lets callers tell a window's device context from a bare one.
#pragma once

#include <cstdint>
#include <vector>

#include "base/wintypes.h"

namespace gdi {

using namespace win;

// Pixels are 0x00RRGGBB in host order, row after row (cairo's RGB24 layout).
struct Surface {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row
  std::uint32_t* pixels = nullptr;
  void* native = nullptr;  // the drawing layer's own object for the buffer
};

// A new surface filled with white; null for a zero or absurd size.
Surface* CreateSurface(int width, int height);
// Resizes, keeping the pixels that still fit; false when the size is refused.
bool ResizeSurface(Surface* surface, int width, int height);
void DestroySurface(Surface* surface);

// A device context drawing into the surface with (0,0) at origin (surface
// coordinates), limited to the union of the clip rectangles (surface
// coordinates); no rectangles means no limit beyond the surface. ownerTag is
// handed back by GetDCOwnerTag (the window system stores the window there).
HDC CreateSurfaceDC(Surface* surface, POINT origin, const std::vector<RECT>& clip, void* ownerTag);
// Ends a device context made by CreateSurfaceDC, restoring nothing.
void DeleteSurfaceDC(HDC dc);
// The owner tag of a surface device context, null for any other context.
void* GetDCOwnerTag(HDC dc);

// The rectangles that make up a region, in region coordinates.
std::vector<RECT> GetRegionRects(HRGN region);

// Writes the surface as a PNG file; false when it cannot be written.
bool WriteSurfacePNG(const Surface* surface, const char* path);

// Starts the font machinery reading the system's font configuration in the
// background, so that the first text drawn on a display waits less for it.
void StartLoadingFonts();

}  // namespace gdi
