// The program's numbered pictures ("PICT" + number): device-independent
// bitmaps kept in the program file, loaded into device bitmaps with their
// palettes, the most recently used ten kept in a cache, and drawn into a
// rectangle of the current port aligned, at their own size, stretched,
// fitted or with a transparency mask (picture n + 1). Also the conversions
// between packed DIBs in memory blocks and device bitmaps.
//
// Rectangles here are inclusive: (left, top, right, bottom) covers
// right - left + 1 by bottom - top + 1 pixels.
//
// Failure policy: a missing or unreadable picture draws nothing and the load
// answers null, without a message.
#pragma once

#include <cstdint>

#include "gfx/gdi.h"

// The program-wide 216-colour palette used for pictures without their own.
gdi::HPALETTE CreateColorCubePalette();
gdi::HPALETTE DefaultPicturePalette();

// Where picture resources come from: a packed DIB by name, null when
// missing. The program file unless a test puts its own loader in.
using PictureResourceLoader = const std::uint8_t* (*)(const char* name, std::uint32_t* size);
void SetPictureResourceLoader(PictureResourceLoader loader);

gdi::HBITMAP LoadPictureResource(gdi::HINSTANCE instance, const char* name, gdi::HPALETTE* palette,
                                 gdi::SIZE* size);
// Pairs every load: a cached picture stays, an uncached one is deleted.
void ReleasePicture(gdi::HBITMAP bitmap, gdi::HPALETTE palette, const char* name);
gdi::HPALETTE CreateDibPalette(const std::uint8_t* dib, std::int32_t* colourCount);
// A memory block holding a copy of the whole bitmap resource; null when
// missing or empty.
void* LoadBitmapResourceCopy(gdi::HINSTANCE instance, const char* name);

void DrawPicture(std::int32_t alignment, std::int32_t pictureNumber, const gdi::RECT* rect, bool stretch);
// Size rules: 0 own size, 1 fill, 2 fit inside, 3 cover (aspect kept).
void DrawPictureInRect(std::int32_t alignment, std::int32_t pictureNumber, const gdi::RECT* rect,
                       std::int32_t sizeRule, bool unmasked);
void DrawPictureCentred(std::int32_t baseNumber, std::int32_t offset, const gdi::RECT* rect);
void DrawPictureStretched(std::int32_t baseNumber, std::int32_t offset, const gdi::RECT* rect, bool andMode);
void PictureBlit(gdi::HDC dc, const gdi::RECT* rect, gdi::SIZE pictureSize, gdi::HBITMAP bitmap,
                 gdi::HPALETTE palette, bool stretch, bool andMode);
void PictureBlitInverted(gdi::HDC dc, const gdi::RECT* rect, gdi::SIZE pictureSize, gdi::HBITMAP bitmap,
                         gdi::HPALETTE palette, bool stretch, bool andMode);

// A packed DIB to a device bitmap; the outputs after the palette may be null.
bool DibToBitmap(const std::uint8_t* dib, gdi::HBITMAP* bitmap, gdi::HPALETTE* palette, std::int32_t* width,
                 std::int32_t* height, std::int32_t* widthThousandths, std::int32_t* heightThousandths);
// A device bitmap to a packed DIB in a new memory block.
bool BitmapToDib(gdi::HBITMAP bitmap, gdi::HPALETTE palette, void** block);

std::int32_t PictureCacheCount();
// Empties the cache (program exit, tests).
void DisposePictureCache();
