// Device bitmaps (monochrome or true colour) and device-independent bitmaps:
// creation, conversion both ways and the DIB blits. Every DIB header is
// checked before its bits are read; sizes beyond kMaxPixels are refused.
#include <algorithm>
#include <cstring>

#include "gfx/gdiInt.h"

namespace gdi {

using namespace detail;

namespace {

// Keeps a bitmap as one 32-bit value per pixel, 0x00RRGGBB with the top row first, whatever the
// depth of the data it came from. An incoming DIB goes through ReadHeader, which fills a DibView,
// and then StoreScans, which decodes its rows through DibPixel; WriteScans does the reverse for
// GetDIBits. The DIB blits decode the whole image into a temporary bitmap and leave the drawing to
// StretchBlt. A DibView and its table size may be used only after ReadHeader has returned true.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;
constexpr int kMaxSide = 65535;

bool SizeAllowed(long long width, long long height) {
  // The sides are bounded before the product is formed, and the product is 64-bit, so it cannot
  // overflow. A 65535 x 1024 image (67,107,840 pixels) passes and 65535 x 1025 does not. The limit
  // also keeps int offsets such as y * stride in range at four bytes a pixel.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

HBITMAP NewBitmap(int width, int height, bool mono) {
  if (!SizeAllowed(width, height)) return nullptr;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bitsPixel = mono ? 1 : 32;
  // Zeroed pixels make a new bitmap black until something is stored. Mono bitmaps use the same
  // 32-bit storage and differ only in bitsPixel.
  bitmap->pixels.assign(static_cast<std::size_t>(width) * height, 0);
  return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

// Device-dependent bits: 1 bit (rows padded to 16 bits, set = white), 24 or
// 32 bits (blue, green, red[, unused]).
void LoadDeviceBits(Bitmap& b, UINT depth, const BYTE* bits) {
  if (depth == 1) {
    // Rows are padded to 16 bits here, not to the 32 bits of a DIB: a width of 17 gives (32 / 16)
    // * 2 = 4 bytes.
    const int stride = ((b.width + 15) / 16) * 2;
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x < b.width; ++x) {
        const bool set = bits[y * stride + x / 8] & (0x80 >> (x % 8));
        b.pixels[static_cast<std::size_t>(y) * b.width + x] = set ? 0xFFFFFFu : 0u;
      }
    }
    return;
  }
  if (depth != 24 && depth != 32) return;
  const int bytes = static_cast<int>(depth / 8);
  // 24-bit rows are rounded up to an even byte count, so a width of 3 takes 10 bytes; 32-bit rows
  // are already even.
  const int stride = depth == 32 ? b.width * 4 : ((b.width * 3 + 1) / 2) * 2;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      const BYTE* p = bits + y * stride + x * bytes;
      b.pixels[static_cast<std::size_t>(y) * b.width + x] = (p[2] << 16) | (p[1] << 8) | p[0];
    }
  }
}

// What ReadHeader learns about a DIB, in a form that no longer depends on which header type
// described it.
struct DibView {
  int width = 0;
  int height = 0;  // rows
  // Scan 0 is the bottom row when true; it comes from the sign of the header's height, as height
  // itself is kept positive.
  bool bottomUp = true;
  int depth = 0;
  // Sized to 1 << depth for paletted depths even when the file gives fewer entries, and empty for
  // the others.
  std::vector<std::uint32_t> colours;
  std::size_t stride = 0;
};

// Accepts the old core header and the info header with its longer successors, told apart by the
// size field that both begin with. Only uncompressed, single-plane images pass. tableBytes is set
// on success alone.
bool ReadHeader(const BITMAPINFO* info, DibView& view, std::size_t& tableBytes) {
  if (!info) return false;
  DWORD size;
  std::memcpy(&size, info, sizeof size);
  long long width, height;
  int depth, entrySize;
  DWORD used = 0, compression = BI_RGB;
  if (size == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER core;
    std::memcpy(&core, info, sizeof core);
    width = core.bcWidth;
    height = core.bcHeight;
    depth = core.bcBitCount;
    // Core headers are followed by three-byte colours, info headers by four-byte ones.
    entrySize = 3;
    if (core.bcPlanes != 1) return false;
  } else if (size >= sizeof(BITMAPINFOHEADER) && size <= 124) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    width = h.biWidth;
    height = h.biHeight;
    depth = h.biBitCount;
    entrySize = 4;
    used = h.biClrUsed;
    compression = h.biCompression;
    if (h.biPlanes != 1) return false;
  } else {
    return false;
  }
  const bool paletted = depth == 1 || depth == 4 || depth == 8;
  if (!paletted && depth != 16 && depth != 24 && depth != 32) return false;
  if (compression != BI_RGB) return false;
  // The sign has to be read before the next line removes it. A height of zero is refused by
  // SizeAllowed just after.
  view.bottomUp = height > 0;
  height = height < 0 ? -height : height;
  if (!SizeAllowed(width, height)) return false;
  const DWORD maxColours = paletted ? (1u << depth) : 0;
  if (used > 256) return false;
  // Entries beyond what the depth can index are not loaded, yet tableBytes still counts them
  // because they occupy space before the pixels. With depth 4 and 20 colours declared, 16 are read
  // and tableBytes is 80.
  const DWORD count = paletted ? (used ? std::min(used, maxColours) : maxColours) : 0;
  view.width = static_cast<int>(width);
  view.height = static_cast<int>(height);
  view.depth = depth;
  // DIB rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, (151 / 32) * 4 = 16 bytes.
  view.stride = ((static_cast<std::size_t>(width) * depth + 31) / 32) * 4;
  tableBytes = static_cast<std::size_t>(paletted ? (used ? used : maxColours) : 0) * entrySize;
  const BYTE* table = reinterpret_cast<const BYTE*>(info) + size;
  // The full range is filled with black first, so a pixel index above the declared colours still
  // finds an entry and DibPixel needs no bounds check.
  view.colours.assign(maxColours, 0);
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* e = table + i * entrySize;
    view.colours[i] = (e[2] << 16) | (e[1] << 8) | e[0];
  }
  return true;
}

std::uint32_t DibPixel(const DibView& v, const BYTE* row, int x) {
  switch (v.depth) {
    // The leftmost pixel is in the highest bit of a byte, and in the 4-bit case below in the high
    // half.
    case 1: return v.colours[(row[x / 8] >> (7 - x % 8)) & 1];
    case 4: return v.colours[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
    case 8: return v.colours[row[x]];
    case 16: {
      const unsigned w = row[x * 2] | (row[x * 2 + 1] << 8);
      const unsigned r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31;
      // Five bits are widened to eight by repeating the top bits in the gap, so 31 becomes 248 | 7
      // = 255 and 16 becomes 128 | 4 = 132. A plain shift would leave white at 248.
      return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
    }
    case 24: return (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
    default: return (row[x * 4 + 2] << 16) | (row[x * 4 + 1] << 8) | row[x * 4];
  }
}

// The pixels of scans [start, start + lines) of a DIB into a bitmap of its
// size, scans counted from the bottom for a bottom-up DIB.
void StoreScans(const DibView& v, const BYTE* bits, UINT start, UINT lines, Bitmap& b) {
  for (UINT i = 0; i < lines; ++i) {
    const long long scan = static_cast<long long>(start) + i;
    // Checking against the bitmap as well as the DIB keeps row from going negative when the two
    // differ in height.
    if (scan >= v.height || scan >= b.height) break;
    // In a bitmap of 10 rows, scan 2 of a bottom-up DIB lands in row 7.
    const long long row = v.bottomUp ? b.height - 1 - scan : scan;
    const BYTE* src = bits + static_cast<std::size_t>(i) * v.stride;
    for (int x = 0; x < std::min(v.width, b.width); ++x) {
      b.pixels[static_cast<std::size_t>(row) * b.width + x] = DibPixel(v, src, x);
    }
  }
  // A mono bitmap may hold only 0 and 0xFFFFFF, so decoded colours are reduced by average
  // brightness: (200, 100, 90) sums to 390, reaches 384 and turns white. Rows not stored in this
  // call already have one of the two values and keep it.
  if (b.bitsPixel == 1) {
    for (std::uint32_t& p : b.pixels) {
      const unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
      p = sum >= 3 * 128 ? 0xFFFFFFu : 0u;
    }
  }
}

// The caller must limit start and lines to the bitmap's height, since rows are not checked here,
// and must pass a depth of 1, 24 or 32.
void WriteScans(const Bitmap& b, int depth, UINT start, UINT lines, BYTE* bits, bool bottomUp) {
  const std::size_t stride = ((static_cast<std::size_t>(b.width) * depth + 31) / 32) * 4;
  for (UINT i = 0; i < lines; ++i) {
    const long long scan = static_cast<long long>(start) + i;
    const long long row = bottomUp ? b.height - 1 - scan : scan;
    BYTE* dst = bits + static_cast<std::size_t>(i) * stride;
    // Clearing the row first gives zero padding, a zero fourth byte at 32 bits, and clear bits for
    // the 1-bit case, which only sets them.
    std::memset(dst, 0, stride);
    for (int x = 0; x < b.width; ++x) {
      const std::uint32_t p = b.pixels[static_cast<std::size_t>(row) * b.width + x];
      if (depth == 1) {
        if (p) dst[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      } else {
        BYTE* q = dst + x * (depth / 8);
        q[0] = static_cast<BYTE>(p);
        q[1] = static_cast<BYTE>(p >> 8);
        q[2] = static_cast<BYTE>(p >> 16);
      }
    }
  }
}

}  // namespace

// Runs the same header check as the drawing calls and reports sizes without touching the pixels. A
// 5 x 2 image of 24 bits needs no table and 16 * 2 = 32 image bytes.
bool DibLayout(const BITMAPINFO* info, std::size_t& colourTableBytes, std::size_t& imageBytes) {
  DibView view;
  if (!ReadHeader(info, view, colourTableBytes)) return false;
  imageBytes = view.stride * static_cast<std::size_t>(view.height);
  return true;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  const UINT depth = planes * bitsPerPixel;
  if (depth == 0 || depth > 32) return nullptr;
  // Only a total depth of 1 makes a mono bitmap; deeper data ends up in 32-bit storage.
  HBITMAP handle = NewBitmap(width, height, depth == 1);
  if (handle && bits) LoadDeviceBits(*FindBitmap(handle), depth, static_cast<const BYTE*>(bits));
  return handle;
}

LONG GetBitmapBits(HBITMAP handle, LONG size, void* bits) {
  Bitmap* b = FindBitmap(handle);
  if (!b || !bits || size <= 0) return 0;
  const int stride = b->bitsPixel == 1 ? ((b->width + 15) / 16) * 2 : b->width * 4;
  // A short buffer gets a truncated copy, and the return value is the number of bytes covered.
  const LONG total = std::min<LONG>(size, static_cast<LONG>(stride) * b->height);
  auto* out = static_cast<BYTE*>(bits);
  std::fill(out, out + total, BYTE{0});
  for (int y = 0; y < b->height; ++y) {
    for (int x = 0; x < b->width; ++x) {
      const std::uint32_t pixel = b->pixels[static_cast<std::size_t>(y) * b->width + x];
      if (b->bitsPixel == 1) {
        const LONG at = y * stride + x / 8;
        if (at < total && pixel != 0) out[at] = static_cast<BYTE>(out[at] | (0x80 >> (x % 8)));
        continue;
      }
      const LONG at = y * stride + x * 4;
      // A pixel that would cross the end of the buffer is left out whole. With size 10 at 32 bits,
      // pixels 0 and 1 are written, bytes 8 and 9 stay zero from the fill, and 10 is returned.
      if (at + 3 >= total) continue;
      out[at] = pixel & 0xFF, out[at + 1] = (pixel >> 8) & 0xFF, out[at + 2] = (pixel >> 16) & 0xFF, out[at + 3] = 0;
    }
  }
  return total;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
  if (!bitmap) return nullptr;
  return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  DC* dc = FindDC(handle);
  if (!dc) return nullptr;
  // A memory context still holding its initial bitmap is monochrome.
  Bitmap* selected = dc->dcKind == DCKind::Memory ? FindBitmap(dc->bitmap) : nullptr;
  return NewBitmap(width, height, selected && selected->bitsPixel == 1);
}

int SetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  Bitmap* b = FindBitmap(handle);
  DibView view;
  std::size_t table;
  if (!b || !bits || usage != DIB_RGB_COLORS || !ReadHeader(info, view, table)) return 0;
  // Clamping start before subtracting keeps the unsigned difference from wrapping. For 10 rows,
  // start 8 with 5 lines leaves 2, and start 12 leaves 0.
  lines = std::min<UINT>(lines, static_cast<UINT>(view.height) - std::min<UINT>(start, view.height));
  StoreScans(view, static_cast<const BYTE*>(bits), start, lines, *b);
  return static_cast<int>(lines);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header) return nullptr;
  const LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP handle = NewBitmap(header->biWidth, height, false);
  // Without CBM_INIT the bitmap stays black, and bits and info are not looked at.
  if (!handle || !(init & CBM_INIT)) return handle;
  if (SetDIBits(dc, handle, 0, static_cast<UINT>(height), bits, info, usage) == 0) {
    // The new bitmap has not been handed out yet, so a failed fill must release it here.
    DeleteObject(handle);
    return nullptr;
  }
  return handle;
}

int GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  Bitmap* b = FindBitmap(handle);
  if (!b || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // A zero depth asks for the bitmap's own, 1 or 32, and the answer is written back into the
  // caller's header.
  if (h.biBitCount == 0) h.biBitCount = static_cast<WORD>(b->bitsPixel);
  const int depth = h.biBitCount;
  if (depth != 1 && depth != 24 && depth != 32) return 0;
  const std::size_t stride = ((static_cast<std::size_t>(b->width) * depth + 31) / 32) * 4;
  // The caller chooses the row order by the sign of biHeight, with zero taken as bottom-up. It
  // must be read before biHeight is overwritten, which keeps the sign.
  const bool bottomUp = h.biHeight >= 0;
  h.biWidth = b->width;
  h.biHeight = bottomUp ? b->height : -b->height;
  h.biPlanes = 1;
  h.biCompression = BI_RGB;
  // This is the size of the whole image, even if fewer lines are requested.
  h.biSizeImage = static_cast<DWORD>(stride * b->height);
  if (depth == 1) {
    h.biClrUsed = 0;
    auto* colours = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + sizeof(BITMAPINFOHEADER));
    colours[0] = {0, 0, 0, 0};
    colours[1] = {255, 255, 255, 0};
  }
  // A null buffer is a query: the header is complete by now, and the row count is returned.
  if (!bits) return b->height;
  // WriteScans relies on this limit to stay inside the bitmap.
  lines = std::min<UINT>(lines, static_cast<UINT>(b->height) - std::min<UINT>(start, b->height));
  WriteScans(*b, depth, start, lines, static_cast<BYTE*>(bits), bottomUp);
  return static_cast<int>(lines);
}

namespace {

// Draws part of a DIB through a temporary bitmap and memory context; the
// source rectangle's y counts from the bottom for a bottom-up DIB.
int BlitDib(HDC dc, RECT dest, RECT src, const void* bits, const BITMAPINFO* info, DWORD rop) {
  DibView view;
  std::size_t table;
  if (!FindDC(dc) || !bits || !ReadHeader(info, view, table)) return 0;
  // The temporary bitmap is made in colour so that StoreScans does not reduce it to black and
  // white.
  HBITMAP temp = NewBitmap(view.width, view.height, false);
  if (!temp) return 0;
  StoreScans(view, static_cast<const BYTE*>(bits), 0, static_cast<UINT>(view.height), *FindBitmap(temp));
  const LONG srcHeight = src.bottom - src.top;
  // Turns a distance from the bottom into a top row: in a DIB of 100 rows, src.top 10 with height
  // 20 starts at row 70.
  const LONG srcTop = view.bottomUp ? view.height - src.top - srcHeight : src.top;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, temp);
  StretchBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, memory, src.left, srcTop,
             src.right - src.left, srcHeight, rop);
  SelectObject(memory, old);
  // DeleteDC gives up the select count of the bitmap the context holds. It has to come before
  // DeleteObject, which refuses an object that is still selected.
  DeleteDC(memory);
  DeleteObject(temp);
  return static_cast<int>(srcHeight);
}

}  // namespace

int StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (usage != DIB_RGB_COLORS) return 0;
  return BlitDib(dc, {x, y, x + width, y + height}, {srcX, srcY, srcX + srcWidth, srcY + srcHeight}, bits, info,
                 rop);
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  DibView view;
  std::size_t table;
  // Bands of scans are not used: the bits must hold the whole image.
  if (usage != DIB_RGB_COLORS || startScan != 0 || !ReadHeader(info, view, table) ||
      lines < static_cast<UINT>(view.height)) {
    return 0;
  }
  // Source and destination share one size, so the blit copies without scaling.
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  return BlitDib(dc, {x, y, x + w, y + h}, {srcX, srcY, srcX + w, srcY + h}, bits, info, SRCCOPY) ? static_cast<int>(lines) : 0;
}

}  // namespace gdi
