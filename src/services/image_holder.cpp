// The image holder (see image_holder.h).
#include "services/image_holder.h"

#include <cstdlib>

#include "services/packed_dib.h"
#include "sys/paths.h"

// Reads an image file into a packed DIB and paints it scaled into a rectangle. Loading drops bytes
// whose layout cannot be worked out, so an empty vector is the one sign of no image; drawing works
// the layout out again, since only the bytes are kept.
bool ImageHolder_Load(ImageHolder* holder, const char* path) {
  holder->dib = gdi::LoadImageAsPackedDib(sys::NativePath(path).c_str());
  PackedDibLayout layout;
  if (!holder->dib.empty() && !PackedDibLayoutOf(holder->dib.data(), holder->dib.size(), &layout)) holder->dib.clear();
  return !holder->dib.empty();
}

bool ImageHolder_IsLoaded(const ImageHolder& holder) { return !holder.dib.empty(); }

bool ImageHolder_Draw(const ImageHolder& holder, gdi::HDC dc, const win::RECT& rect) {
  PackedDibLayout layout;
  if (holder.dib.empty() || !PackedDibLayoutOf(holder.dib.data(), holder.dib.size(), &layout)) return false;
  // The height can be negative, which in a DIB marks rows stored top down.
  const std::int32_t height = std::abs(layout.height);
  if (layout.width <= 0 || height <= 0) return false;
  // The cast keeps the fraction: 300 by 200 gives 1.5, not 1.
  const win::RECT fitted = FitRectToAspect(rect, static_cast<double>(layout.width) / height);
  const auto* info = reinterpret_cast<const gdi::BITMAPINFO*>(holder.dib.data());
  gdi::StretchDIBits(dc, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top, 0, 0,
                     layout.width, height, holder.dib.data() + layout.bitsOffset, info, gdi::DIB_RGB_COLORS,
                     gdi::SRCCOPY);
  return true;
}
