// Picture loading through a ten-entry cache (most recently used first) and
// the picture drawing on the current port.

#include "core/pictures.h"

#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <vector>
#include <string>

#include "core/checked_calls.h"
#include "core/drawing_port.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "win/program_resources.h"

namespace {

constexpr std::size_t kCacheSize = 10;
constexpr double kThousandthsPerMetre = 39370.1;

struct PictureEntry {
  std::string name;
  gdi::HBITMAP bitmap;
  gdi::HPALETTE palette;
  gdi::SIZE size;
};

std::list<PictureEntry>& Cache() {
  static std::list<PictureEntry> cache;
  return cache;
}

gdi::HPALETTE gDefaultPalette = nullptr;

const std::uint8_t* ProgramFileLoader(const char* name, std::uint32_t* size) {
  const win::ProgramResource* resource = win::FindProgramResourceByName(win::RT_BITMAP, name);
  if (resource == nullptr) return nullptr;
  *size = resource->size;
  return resource->data;
}

PictureResourceLoader gLoader = ProgramFileLoader;

void DestroyEntry(const PictureEntry& entry) {
  gdi::DeleteObject(entry.bitmap);
  if (entry.palette != gDefaultPalette) gdi::DeleteObject(entry.palette);
}

// The header of a DIB whose colour table and rows lie inside size bytes.
bool CheckedDib(const std::uint8_t* dib, std::uint32_t size, std::size_t* tableBytes) {
  if (dib == nullptr || size < sizeof(gdi::BITMAPINFOHEADER)) return false;
  std::size_t imageBytes = 0;
  if (!gdi::DibLayout(reinterpret_cast<const gdi::BITMAPINFO*>(dib), *tableBytes, imageBytes)) return false;
  gdi::BITMAPINFOHEADER header;
  std::memcpy(&header, dib, sizeof header);
  return header.biSize + *tableBytes + imageBytes <= size;
}

std::int32_t ColourCount(const gdi::BITMAPINFOHEADER& header) {
  if (header.biClrUsed != 0) return static_cast<std::int32_t>(header.biClrUsed);
  return header.biBitCount <= 8 ? 1 << header.biBitCount : 0;
}

std::string PictureName(std::int32_t number) { return "PICT" + std::to_string(number); }

struct LoadedPicture {
  std::string name;
  gdi::HBITMAP bitmap = nullptr;
  gdi::HPALETTE palette = nullptr;
  gdi::SIZE size{};
  explicit LoadedPicture(std::int32_t number) : name(PictureName(number)) {
    bitmap = LoadPictureResource(nullptr, name.c_str(), &palette, &size);
  }
  ~LoadedPicture() {
    if (bitmap != nullptr) ReleasePicture(bitmap, palette, name.c_str());
  }
  LoadedPicture(const LoadedPicture&) = delete;
  LoadedPicture& operator=(const LoadedPicture&) = delete;
};

class PortContext {
 public:
  PortContext() : dc_(GetPortDC(&mustRelease_)) {}
  ~PortContext() {
    if (mustRelease_) ReleasePortDC(dc_);
  }
  PortContext(const PortContext&) = delete;
  PortContext& operator=(const PortContext&) = delete;
  gdi::HDC get() const { return dc_; }

 private:
  bool mustRelease_ = false;
  gdi::HDC dc_;
};

void Blit(gdi::HDC dc, const gdi::RECT* rect, gdi::SIZE size, gdi::HBITMAP bitmap, gdi::HPALETTE palette,
          bool stretch, gdi::DWORD rop) {
  gdi::HDC memory = CreateCompatibleDCChecked(dc);
  gdi::HPALETTE memoryPalette = gdi::SelectPalette(memory, palette, win::FALSE);
  gdi::RealizePalette(memory);
  gdi::HPALETTE targetPalette = gdi::SelectPalette(dc, palette, win::TRUE);
  gdi::RealizePalette(dc);
  gdi::HGDIOBJ previous = gdi::SelectObject(memory, bitmap);
  const int width = rect->right - rect->left + 1, height = rect->bottom - rect->top + 1;
  if (stretch) {
    gdi::SetStretchBltMode(dc, gdi::COLORONCOLOR);
    gdi::StretchBlt(dc, rect->left, rect->top, width, height, memory, 0, 0, size.cx, size.cy, rop);
  } else {
    gdi::BitBlt(dc, rect->left, rect->top, width, height, memory, 0, 0, rop);
  }
  gdi::SelectObject(memory, previous);
  gdi::SelectPalette(memory, memoryPalette, win::FALSE);
  gdi::SelectPalette(dc, targetPalette, win::TRUE);
  gdi::DeleteDC(memory);
}

// The placed corner of a cx by cy picture in the rectangle.
gdi::POINT Place(std::int32_t alignment, const gdi::RECT* rect, int cx, int cy) {
  const int W = rect->right - rect->left + 1, H = rect->bottom - rect->top + 1;
  gdi::POINT p{rect->left, rect->top};
  switch (alignment) {
    case 1: p = {rect->right - cx, rect->bottom - cy}; break;
    case 2:
      p.x += W > cx ? (W - cx) / 2 : -((cx - W) / 2);
      p.y += H > cy ? (H - cy) / 2 : -((cy - H) / 2);
      break;
    case 3: p.y = rect->bottom - cy; break;
    case 4: p.x = rect->right - cx; break;
    default: break;
  }
  return p;
}

}  // namespace

gdi::HPALETTE CreateColorCubePalette() {
  if (gDefaultPalette != nullptr) return gDefaultPalette;
  std::vector<std::uint8_t> bytes(sizeof(gdi::LOGPALETTE) + 216 * sizeof(gdi::PALETTEENTRY));
  auto* palette = reinterpret_cast<gdi::LOGPALETTE*>(bytes.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = 216;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        palette->palPalEntry[r * 36 + g * 6 + b] = {static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                                                    static_cast<std::uint8_t>(b * 51), 0};
  gDefaultPalette = gdi::CreatePalette(palette);
  return gDefaultPalette;
}

gdi::HPALETTE DefaultPicturePalette() { return CreateColorCubePalette(); }

void SetPictureResourceLoader(PictureResourceLoader loader) { gLoader = loader != nullptr ? loader : ProgramFileLoader; }

gdi::HPALETTE CreateDibPalette(const std::uint8_t* dib, std::int32_t* colourCount) {
  gdi::BITMAPINFOHEADER header;
  std::memcpy(&header, dib, sizeof header);
  const std::int32_t count = ColourCount(header);
  if (colourCount != nullptr) *colourCount = count;
  if (count <= 0 || count > 256) return nullptr;
  std::vector<std::uint8_t> bytes(sizeof(gdi::LOGPALETTE) + count * sizeof(gdi::PALETTEENTRY));
  auto* palette = reinterpret_cast<gdi::LOGPALETTE*>(bytes.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<gdi::WORD>(count);
  const std::uint8_t* table = dib + header.biSize;
  for (std::int32_t i = 0; i < count; ++i)
    palette->palPalEntry[i] = {table[i * 4 + 2], table[i * 4 + 1], table[i * 4], 0};
  return gdi::CreatePalette(palette);
}

gdi::HBITMAP LoadPictureResource(gdi::HINSTANCE, const char* name, gdi::HPALETTE* palette, gdi::SIZE* size) {
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->name != name) continue;
    cache.splice(cache.begin(), cache, it);
    *palette = it->palette;
    *size = it->size;
    return it->bitmap;
  }
  std::uint32_t bytes = 0;
  const std::uint8_t* dib = gLoader(name, &bytes);
  std::size_t tableBytes = 0;
  if (!CheckedDib(dib, bytes, &tableBytes)) return nullptr;
  gdi::BITMAPINFOHEADER header;
  std::memcpy(&header, dib, sizeof header);
  gdi::HPALETTE own = CreateDibPalette(dib, nullptr);
  gdi::HPALETTE used = own != nullptr ? own : DefaultPicturePalette();
  gdi::HDC screen = GetScreenDC(nullptr);
  gdi::HPALETTE previous = gdi::SelectPalette(screen, used, win::TRUE);
  gdi::RealizePalette(screen);
  gdi::HBITMAP bitmap = gdi::CreateDIBitmap(screen, &reinterpret_cast<const gdi::BITMAPINFO*>(dib)->bmiHeader,
                                            gdi::CBM_INIT, dib + header.biSize + tableBytes,
                                            reinterpret_cast<const gdi::BITMAPINFO*>(dib), gdi::DIB_RGB_COLORS);
  gdi::SelectPalette(screen, previous, win::TRUE);
  ReleaseScreenDC(nullptr, screen);
  if (bitmap == nullptr) {
    if (own != nullptr) gdi::DeleteObject(own);
    return nullptr;
  }
  *palette = used;
  *size = gdi::SIZE{header.biWidth, header.biHeight < 0 ? -header.biHeight : header.biHeight};
  if (name[0] != '\0') {
    if (cache.size() >= kCacheSize) {
      DestroyEntry(cache.back());
      cache.pop_back();
    }
    cache.push_front(PictureEntry{name, bitmap, used, *size});
  }
  return bitmap;
}

void ReleasePicture(gdi::HBITMAP bitmap, gdi::HPALETTE palette, const char* name) {
  for (const PictureEntry& entry : Cache())
    if (entry.name == name) return;
  gdi::DeleteObject(bitmap);
  if (palette != gDefaultPalette) gdi::DeleteObject(palette);
}

void* LoadBitmapResourceCopy(gdi::HINSTANCE, const char* name) {
  std::uint32_t size = 0;
  const std::uint8_t* data = gLoader(name, &size);
  if (data == nullptr || size == 0) return nullptr;
  void* block = nullptr;
  NewHandleFromBytes(data, static_cast<std::int32_t>(size), &block);
  return block;
}

void PictureBlit(gdi::HDC dc, const gdi::RECT* rect, gdi::SIZE pictureSize, gdi::HBITMAP bitmap,
                 gdi::HPALETTE palette, bool stretch, bool andMode) {
  Blit(dc, rect, pictureSize, bitmap, palette, stretch, andMode ? gdi::SRCAND : gdi::SRCCOPY);
}

void PictureBlitInverted(gdi::HDC dc, const gdi::RECT* rect, gdi::SIZE pictureSize, gdi::HBITMAP bitmap,
                         gdi::HPALETTE palette, bool stretch, bool andMode) {
  Blit(dc, rect, pictureSize, bitmap, palette, stretch, andMode ? gdi::SRCAND : gdi::SRCINVERT);
}

void DrawPicture(std::int32_t alignment, std::int32_t pictureNumber, const gdi::RECT* rect, bool stretch) {
  LoadedPicture picture(pictureNumber);
  if (picture.bitmap == nullptr) return;
  PortContext dc;
  if (dc.get() == nullptr) return;
  gdi::RECT drawn = *rect;
  if (alignment >= 0 && alignment <= 4) {
    gdi::POINT corner = Place(alignment, rect, picture.size.cx, picture.size.cy);
    drawn = gdi::RECT{corner.x, corner.y, corner.x + picture.size.cx - 1, corner.y + picture.size.cy - 1};
  }
  PictureBlit(dc.get(), &drawn, picture.size, picture.bitmap, picture.palette, stretch, false);
}

void DrawPictureInRect(std::int32_t alignment, std::int32_t pictureNumber, const gdi::RECT* rect,
                       std::int32_t sizeRule, bool unmasked) {
  LoadedPicture picture(pictureNumber);
  if (picture.bitmap == nullptr) return;
  PortContext dc;
  if (dc.get() == nullptr) return;
  const int w = picture.size.cx, h = picture.size.cy;
  const int W = rect->right - rect->left + 1, H = rect->bottom - rect->top + 1;
  int cx = w, cy = h;
  if (sizeRule == 1) {
    cx = W, cy = H;
  } else if ((sizeRule == 2 || sizeRule == 3) && w != 0 && h != 0) {
    const double fx = static_cast<double>(W) / w, fy = static_cast<double>(H) / h;
    const double factor = sizeRule == 2 ? std::min(fx, fy) : std::max(fx, fy);
    cx = static_cast<int>(RoundToDecimals(0, w * factor));
    cy = static_cast<int>(RoundToDecimals(0, h * factor));
  }
  const gdi::POINT corner = Place(alignment >= 1 && alignment <= 4 ? alignment : 0, rect, cx, cy);
  const gdi::RECT drawn{corner.x, corner.y, corner.x + cx - 1, corner.y + cy - 1};
  const bool stretch = sizeRule != 0;
  std::unique_ptr<LoadedPicture> mask;
  if (!unmasked) mask = std::make_unique<LoadedPicture>(pictureNumber + 1);
  if (mask == nullptr || mask->bitmap == nullptr) {
    PictureBlit(dc.get(), &drawn, picture.size, picture.bitmap, picture.palette, stretch, false);
    return;
  }
  // Off screen: the pixels under the picture, the mask ANDed in, the picture
  // XORed over it, and the result copied back.
  gdi::HDC work = CreateCompatibleDCChecked(dc.get());
  gdi::HBITMAP canvas = gdi::CreateCompatibleBitmap(dc.get(), cx, cy);
  gdi::HGDIOBJ previous = gdi::SelectObject(work, canvas);
  gdi::BitBlt(work, 0, 0, cx, cy, dc.get(), drawn.left, drawn.top, gdi::SRCCOPY);
  const gdi::RECT local{0, 0, cx - 1, cy - 1};
  PictureBlit(work, &local, mask->size, mask->bitmap, mask->palette, stretch, true);
  PictureBlitInverted(work, &local, picture.size, picture.bitmap, picture.palette, stretch, false);
  gdi::BitBlt(dc.get(), drawn.left, drawn.top, cx, cy, work, 0, 0, gdi::SRCCOPY);
  gdi::SelectObject(work, previous);
  gdi::DeleteObject(canvas);
  gdi::DeleteDC(work);
}

void DrawPictureCentred(std::int32_t baseNumber, std::int32_t offset, const gdi::RECT* rect) {
  LoadedPicture picture(baseNumber + offset);
  if (picture.bitmap == nullptr) return;
  PortContext dc;
  if (dc.get() == nullptr) return;
  const int left = rect->left + (rect->right - rect->left - picture.size.cx + 1) / 2;
  const int top = rect->top + (rect->bottom - rect->top - picture.size.cy + 1) / 2;
  const gdi::RECT drawn{left, top, left + picture.size.cx - 1, top + picture.size.cy - 1};
  const int saved = gdi::SaveDC(dc.get());
  gdi::IntersectClipRect(dc.get(), rect->left, rect->top, rect->right + 1, rect->bottom + 1);
  PictureBlit(dc.get(), &drawn, picture.size, picture.bitmap, picture.palette, false, false);
  gdi::RestoreDC(dc.get(), saved);
}

void DrawPictureStretched(std::int32_t baseNumber, std::int32_t offset, const gdi::RECT* rect, bool andMode) {
  LoadedPicture picture(baseNumber + offset);
  if (picture.bitmap == nullptr) return;
  PortContext dc;
  if (dc.get() != nullptr) PictureBlit(dc.get(), rect, picture.size, picture.bitmap, picture.palette, true, andMode);
}

bool DibToBitmap(const std::uint8_t* dib, gdi::HBITMAP* bitmap, gdi::HPALETTE* palette, std::int32_t* width,
                 std::int32_t* height, std::int32_t* widthThousandths, std::int32_t* heightThousandths) {
  std::size_t tableBytes = 0;
  gdi::BITMAPINFOHEADER header{};
  if (dib == nullptr) return false;
  std::memcpy(&header, dib, sizeof header);
  std::size_t imageBytes = 0;
  if (!gdi::DibLayout(reinterpret_cast<const gdi::BITMAPINFO*>(dib), tableBytes, imageBytes)) return false;
  std::int32_t colours = 0;
  gdi::HPALETTE own = CreateDibPalette(dib, &colours);
  gdi::HDC screen = GetScreenDC(nullptr);
  gdi::HPALETTE previous = gdi::SelectPalette(screen, own != nullptr ? own : DefaultPicturePalette(), win::TRUE);
  gdi::RealizePalette(screen);
  const std::uint8_t* bits = dib + header.biSize + tableBytes;
  const auto* info = reinterpret_cast<const gdi::BITMAPINFO*>(dib);
  gdi::HBITMAP made = nullptr;
  const int rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  if (colours == 2) {
    made = gdi::CreateBitmap(header.biWidth, rows, 1, 1, nullptr);
    if (made != nullptr) gdi::SetDIBits(screen, made, 0, static_cast<gdi::UINT>(rows), bits, info, gdi::DIB_RGB_COLORS);
  } else {
    made = gdi::CreateDIBitmap(screen, &header, gdi::CBM_INIT, bits, info, gdi::DIB_RGB_COLORS);
  }
  gdi::SelectPalette(screen, previous, win::TRUE);
  ReleaseScreenDC(nullptr, screen);
  if (made == nullptr) {
    if (own != nullptr) gdi::DeleteObject(own);
    return false;
  }
  *bitmap = made;
  *palette = own;
  if (width != nullptr) *width = header.biWidth;
  if (height != nullptr) *height = rows;
  auto thousandths = [](double pixels, std::int32_t perMetre) {
    return perMetre == 0 ? 0 : static_cast<std::int32_t>(RoundToDecimals(0, pixels / perMetre * kThousandthsPerMetre));
  };
  if (widthThousandths != nullptr) *widthThousandths = thousandths(header.biWidth, header.biXPelsPerMeter);
  if (heightThousandths != nullptr) *heightThousandths = thousandths(rows, header.biYPelsPerMeter);
  return true;
}

bool BitmapToDib(gdi::HBITMAP bitmap, gdi::HPALETTE palette, void** block) {
  gdi::BITMAP bm{};
  if (gdi::GetObject(bitmap, sizeof bm, &bm) == 0) return false;
  const int bits = bm.bmPlanes * bm.bmBitsPixel;
  const int depth = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : bits <= 16 ? 16 : bits <= 24 ? 24 : 32;
  const std::int32_t tableBytes = depth <= 8 ? (1 << depth) * 4 : 0;
  gdi::BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = bm.bmWidth;
  header.biHeight = bm.bmHeight;
  header.biPlanes = 1;
  header.biBitCount = static_cast<gdi::WORD>(depth);
  const std::int32_t image = ((depth * bm.bmWidth + 31) / 32) * 4 * bm.bmHeight;
  auto* out = static_cast<std::uint8_t*>(NewHandle(static_cast<std::int32_t>(sizeof header) + tableBytes + image));
  std::memcpy(out, &header, sizeof header);
  gdi::HDC screen = GetScreenDC(nullptr);
  gdi::HPALETTE previous = palette != nullptr ? gdi::SelectPalette(screen, palette, win::TRUE) : nullptr;
  gdi::RealizePalette(screen);
  gdi::GetDIBits(screen, bitmap, 0, static_cast<gdi::UINT>(bm.bmHeight), out + sizeof header + tableBytes,
                 reinterpret_cast<gdi::BITMAPINFO*>(out), gdi::DIB_RGB_COLORS);
  if (previous != nullptr) gdi::SelectPalette(screen, previous, win::TRUE);
  ReleaseScreenDC(nullptr, screen);
  *block = out;
  return true;
}

std::int32_t PictureCacheCount() { return static_cast<std::int32_t>(Cache().size()); }

void DisposePictureCache() {
  for (const PictureEntry& entry : Cache()) DestroyEntry(entry);
  Cache().clear();
}
