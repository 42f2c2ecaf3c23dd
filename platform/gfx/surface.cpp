// The seam with the window system: surfaces and the device contexts on them.
#include <cairo.h>

#include <algorithm>

#include "gfx/gdiInt.h"

namespace gdi {
namespace {

using namespace detail;

// Keeps the pixel buffers that drawing ends up in and opens device contexts on them. A surface's
// buffer is a heap vector held through its untyped native pointer, with pixels pointing into it,
// and Attach changes both together. Contexts refer to their surface without owning it, so
// DestroySurface first detaches those that remain.
constexpr int kMaxSide = 16384;
// Tighter than the side limit alone: 16384 by 4096 just passes, which is 256 MiB at four bytes a
// pixel.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

bool SizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<long long>(width) * height <= kMaxPixels;
}

using Buffer = std::vector<std::uint32_t>;

void Attach(Surface& s, Buffer* buffer, int width, int height) {
  // Frees the old buffer, so anything wanted from it must be copied out before this call. On a new
  // surface native is null and the delete does nothing.
  delete static_cast<Buffer*>(s.native);
  s.native = buffer;
  s.width = width;
  s.height = height;
  s.stride = width * 4;
  s.pixels = buffer->data();
}

}  // namespace

Surface* CreateSurface(int width, int height) {
  if (!SizeAllowed(width, height)) return nullptr;
  auto* surface = new Surface;
  Attach(*surface, new Buffer(static_cast<std::size_t>(width) * height, 0xFFFFFFu), width, height);
  return surface;
}

bool ResizeSurface(Surface* surface, int width, int height) {
  if (!surface || !SizeAllowed(width, height)) return false;
  auto* buffer = new Buffer(static_cast<std::size_t>(width) * height, 0xFFFFFFu);
  const int w = std::min(width, surface->width);
  const int h = std::min(height, surface->height);
  for (int y = 0; y < h; ++y) {
    // Copied row by row because the two buffers have different row lengths; pixels beyond the old
    // size keep the white they were created with.
    std::copy_n(surface->pixels + static_cast<std::size_t>(y) * surface->width, w,
                buffer->data() + static_cast<std::size_t>(y) * width);
  }
  Attach(*surface, buffer, width, height);
  return true;
}

void DestroySurface(Surface* surface) {
  if (!surface) return;
  // Contexts still on the surface are left without pixels rather than dangling.
  ForEachObject([surface](Object& o) {
    if (o.kind == Kind::DC && static_cast<DC&>(o).surface == surface) static_cast<DC&>(o).surface = nullptr;
  });
  // The cast is needed for the vector's destructor to run, and deleting the Surface alone would
  // leave its buffer allocated.
  delete static_cast<Buffer*>(surface->native);
  delete surface;
}

HDC CreateSurfaceDC(Surface* surface, POINT origin, const std::vector<RECT>& clip, void* ownerTag) {
  if (!surface) return nullptr;
  HDC handle = NewContext(DCKind::Surface);
  DC* dc = FindDC(handle);
  dc->surface = surface;
  dc->origin = origin;
  // Kept as a separate flag so that "no limit" differs from a clip whose rectangles cover nothing.
  dc->surfaceClipped = !clip.empty();
  dc->surfaceClip = CombineRects(clip, {}, RGN_OR);
  dc->ownerTag = ownerTag;
  return handle;
}

void DeleteSurfaceDC(HDC dc) { DeleteDC(dc); }

void* GetDCOwnerTag(HDC handle) {
  DC* dc = FindDC(handle);
  return dc ? dc->ownerTag : nullptr;
}

std::vector<RECT> GetRegionRects(HRGN region) {
  Region* r = FindRegion(region);
  return r ? r->rects : std::vector<RECT>{};
}

bool WriteSurfacePNG(const Surface* surface, const char* path) {
  if (!surface || !path) return false;
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(surface->pixels), CAIRO_FORMAT_RGB24, surface->width, surface->height,
      surface->stride);
  const bool ok = cairo_surface_write_to_png(image, path) == CAIRO_STATUS_SUCCESS;
  // Releases cairo's wrapper alone; the pixels were lent to it and stay with the surface.
  cairo_surface_destroy(image);
  return ok;
}

}  // namespace gdi
