// Internal declarations of the drawing layer: the objects behind the handles,
// the handle table and the pixel canvas every device context draws into.
//
// Design notes
// 1. Every handle is a key in one table of live objects; keys count upward
//    from kGdiHandleBase and are never reused, so a stale handle finds nothing
//    and every call answers it as Windows would (0, null, FALSE).
// 2. A device context keeps the handles of its selected objects, never
//    pointers, and looks them up at each use.
// 3. An object selected into a device context cannot be deleted (its select
//    count is above 0); DeleteObject then fails.
// 4. Pixels are 0x00RRGGBB words (cairo RGB24). A monochrome bitmap keeps the
//    same words, each black or white, and reports one bit per pixel.
// 5. All drawing goes through a canvas: the pixels of the surface or of the
//    bitmap selected into a memory context. A context without a canvas (the
//    screen, a metafile) draws nothing into pixels.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gdi.h"

namespace gdi::detail {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette, Metafile, DC };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  int selectCount = 0;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF colour = 0;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF colour = 0;
  int hatch = 0;
  // Pattern brushes keep an 8x8 copy of their bitmap; a monochrome one is
  // drawn in the context's text colour (black bits) and background colour.
  bool mono = false;
  std::array<std::uint32_t, 64> tile{};
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONT logFont{};
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  int width = 0;
  int height = 0;
  int bitsPixel = 32;  // 1 or 32
  std::vector<std::uint32_t> pixels;
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  std::vector<RECT> rects;  // disjoint, non-empty
};

struct Palette : Object {
  Palette() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct Metafile : Object {
  Metafile() : Object(Kind::Metafile) {}
  std::vector<WORD> words;  // records, each a METARECORD
  UINT objects = 0;         // slots of the handle table
};

enum class DCKind { Surface, Memory, Screen, Metafile };

// The part of a context's state that SaveDC keeps.
struct DCState {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ palette = nullptr;
  COLORREF textColour = 0;
  COLORREF backColour = 0xFFFFFF;
  int backMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = TA_LEFT | TA_TOP;
  int stretchMode = BLACKONWHITE;
  POINT position{0, 0};
  POINT viewportOrg{0, 0};
  POINT brushOrg{0, 0};
  bool clipped = false;
  std::vector<RECT> clip;  // device coordinates, when clipped
};

// A context's clip on its canvas as last worked out, with what it was
// worked out from: a run of drawing calls under one clip combines it once.
struct CanvasClipMemo {
  bool valid = false;
  int width = 0;
  int height = 0;
  POINT origin{0, 0};
  bool surfaceClipped = false;
  std::vector<RECT> surfaceClip;
  bool clipped = false;
  std::vector<RECT> own;
  std::vector<RECT> clip;
};

struct DC : Object {
  DC() : Object(Kind::DC) {}
  DCKind dcKind = DCKind::Memory;
  DCState state;
  std::vector<DCState> saved;
  HGDIOBJ bitmap = nullptr;  // memory contexts
  Surface* surface = nullptr;
  POINT origin{0, 0};              // device (0,0) on the canvas
  bool surfaceClipped = false;
  std::vector<RECT> surfaceClip;   // canvas coordinates
  mutable CanvasClipMemo clipMemo;
  void* ownerTag = nullptr;
  std::shared_ptr<std::vector<WORD>> recording;  // metafile contexts
  UINT recordedObjects = 0;
};

// Handle table.
HGDIOBJ AddObject(std::unique_ptr<Object> object);
Object* FindObject(HGDIOBJ handle);
std::unique_ptr<Object> TakeObject(HGDIOBJ handle);
template <class F>
void ForEachObject(F visit);
void ForEachObjectImpl(void (*visit)(Object&, void*), void* arg);
template <class F>
void ForEachObject(F visit) {
  ForEachObjectImpl([](Object& o, void* a) { (*static_cast<F*>(a))(o); }, &visit);
}

template <class T>
T* Find(const void* handle, Kind kind) {
  Object* o = FindObject(const_cast<void*>(handle));
  return (o && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
inline DC* FindDC(HDC dc) { return Find<DC>(dc, Kind::DC); }
inline Pen* FindPen(const void* h) { return Find<Pen>(h, Kind::Pen); }
inline Brush* FindBrush(const void* h) { return Find<Brush>(h, Kind::Brush); }
inline Font* FindFont(const void* h) { return Find<Font>(h, Kind::Font); }
inline Bitmap* FindBitmap(const void* h) { return Find<Bitmap>(h, Kind::Bitmap); }
inline Region* FindRegion(const void* h) { return Find<Region>(h, Kind::Region); }
inline Palette* FindPalette(const void* h) { return Find<Palette>(h, Kind::Palette); }
inline Metafile* FindMetafile(const void* h) { return Find<Metafile>(h, Kind::Metafile); }

// A new context of the kind with the default selections.
HDC NewContext(DCKind kind);

// The objects a context uses, falling back to the stock defaults when the
// selected handle has gone.
const Pen& CurrentPen(const DC& dc);
const Brush& CurrentBrush(const DC& dc);
const Font& CurrentFont(const DC& dc);

// Canvas: where a context's pixels are.
struct Canvas {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // in pixels
  bool mono = false;
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * stride + x]; }
};
bool GetCanvas(DC& dc, Canvas& canvas);
// The rectangles a context may touch, in canvas coordinates; the list is
// kept in the context and stays valid until the next call for it.
const std::vector<RECT>& CanvasClip(const DC& dc, const Canvas& canvas);
// Logical to canvas coordinates.
POINT ToCanvas(const DC& dc, POINT p);
RECT ToCanvas(const DC& dc, RECT r);
// Forces a monochrome canvas back to black and white within a rectangle.
void FixMono(Canvas& canvas, const RECT& area);

std::uint32_t PixelFromColour(COLORREF c);
COLORREF ColourFromPixel(std::uint32_t p);

// Coverage mask for a shape, in canvas coordinates; compositing takes the
// colour of each covered pixel from a source and applies the context's
// binary raster operation.
struct Mask {
  RECT box{0, 0, 0, 0};
  int stride = 0;
  std::vector<std::uint8_t> cover;
  bool Covered(int x, int y) const {
    return cover[static_cast<std::size_t>(y - box.top) * stride + (x - box.left)] != 0;
  }
};
Mask MakeMask(RECT box);
void MaskRect(Mask& mask, RECT r);
// Renders a path built by build() with cairo (no antialiasing) into the mask.
template <class F>
void MaskPath(Mask& mask, F build, bool fill, double lineWidth);
void MaskPathImpl(Mask& mask, void (*build)(cairo_t*, const void*), const void* arg, bool fill, double lineWidth);
template <class F>
void MaskPath(Mask& mask, F build, bool fill, double lineWidth) {
  MaskPathImpl(mask, [](cairo_t* cr, const void* a) { (*static_cast<const F*>(a))(cr); }, &build, fill, lineWidth);
}

// A colour source: solid, or an 8x8 tile anchored at the brush origin;
// transparent pixels of a tile (hatch gaps in transparent mode) are skipped.
struct Source {
  bool solid = true;
  std::uint32_t colour = 0;
  std::array<std::uint32_t, 64> tile{};
  std::array<bool, 64> opaque{};
  POINT origin{0, 0};
  bool At(int x, int y, std::uint32_t& out) const;
};
Source SourceFromBrush(const DC& dc, const Brush& brush);
Source SourceFromColour(COLORREF c);
void Composite(DC& dc, const Mask& mask, const Source& source);
std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t dest);

// Regions.
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode);
RECT BoundsOf(const std::vector<RECT>& rects);
bool IsEmptyRect(const RECT& r);
RECT IntersectRects(const RECT& a, const RECT& b);
HRGN NewRegion(std::vector<RECT> rects);

// Metafile recording: true when the context records instead of drawing.
bool Recording(const DC& dc);
void RecordSelectObject(DC& dc, HGDIOBJ object);
void Record(DC& dc, WORD function, std::initializer_list<WORD> params);
void RecordWords(DC& dc, WORD function, const std::vector<WORD>& params);

std::string Utf8Text(const char* text, int length);

}  // namespace gdi::detail
