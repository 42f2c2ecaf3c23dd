// Device contexts: creation, the selected objects, saved states, colours and
// modes, stock objects and device capabilities.
#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/gdiInt.h"
#include "gfx/printing.h"

namespace gdi {
namespace {

using namespace detail;

// Creates device contexts that start out with shared stock objects, and tracks which objects they
// have selected. Each selection adds to the object's selectCount, and DeleteObject refuses an
// ordinary object while that count is above zero. NewDC, Swap, RestoreDC and DeleteDC therefore
// have to pair their increments and decrements. States pushed by SaveDC hold plain handles without
// a count, so Valid checks a handle again when it is restored or used. Colours and drawing modes
// go through SetField, which also records the call on a metafile context.
constexpr int kStockCount = 16;

template <class T>
HGDIOBJ AddStock(std::unique_ptr<T> object) {
  // The flag has to be set before the move, which leaves object empty.
  object->stock = true;
  return AddObject(std::move(object));
}

HGDIOBJ MakeStockBrush(UINT style, COLORREF colour) {
  auto brush = std::make_unique<Brush>();
  brush->style = style;
  brush->colour = colour;
  return AddStock(std::move(brush));
}

HGDIOBJ MakeStockPen(int style) {
  auto pen = std::make_unique<Pen>();
  pen->style = style;
  return AddStock(std::move(pen));
}

HGDIOBJ MakeStockFont() {
  auto font = std::make_unique<Font>();
  font->logFont.lfHeight = 16;
  font->logFont.lfWeight = FW_BOLD;
  std::strcpy(font->logFont.lfFaceName, "System");
  return AddStock(std::move(font));
}

HGDIOBJ MakeStockPalette() {
  auto palette = std::make_unique<Palette>();
  palette->entries = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  return AddStock(std::move(palette));
}

// Slots that TheStock does not fill stay null, and GetStockObject returns that null for them.
struct Stock {
  HGDIOBJ objects[kStockCount] = {};
  HGDIOBJ bitmap = nullptr;  // the 1x1 monochrome bitmap of a new memory context
};

Stock& TheStock() {
  // A function-local static is built once, on first use, so no context can be created before the
  // stock objects exist.
  static Stock stock = [] {
    Stock s;
    s.objects[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, 0xFFFFFF);
    s.objects[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, 0);
    s.objects[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
    s.objects[BLACK_PEN] = MakeStockPen(PS_SOLID);
    s.objects[NULL_PEN] = MakeStockPen(PS_NULL);
    s.objects[SYSTEM_FONT] = MakeStockFont();
    s.objects[DEFAULT_PALETTE] = MakeStockPalette();
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = bitmap->height = 1;
    bitmap->bitsPixel = 1;
    bitmap->pixels = {0};
    s.bitmap = AddStock(std::move(bitmap));
    return s;
  }();
  return stock;
}

void AdjustSelect(HGDIOBJ handle, int delta) {
  // A handle that FindObject no longer knows is skipped, so a stale one does no harm to the
  // counts.
  if (Object* o = FindObject(handle)) o->selectCount += delta;
}

// Covers the four handles kept in DCState. The selected bitmap lives in the DC itself, so callers
// adjust it separately.
void SelectStateObjects(const DCState& state, int delta) {
  for (HGDIOBJ h : {state.pen, state.brush, state.font, state.palette}) AdjustSelect(h, delta);
}

// The defaults are counted like any later selection, because Swap and DeleteDC will take one off
// each of them.
HDC NewDC(DCKind kind) {
  auto dc = std::make_unique<DC>();
  dc->dcKind = kind;
  Stock& stock = TheStock();
  dc->state.pen = stock.objects[BLACK_PEN];
  dc->state.brush = stock.objects[WHITE_BRUSH];
  dc->state.font = stock.objects[SYSTEM_FONT];
  dc->state.palette = stock.objects[DEFAULT_PALETTE];
  if (kind == DCKind::Memory) dc->bitmap = stock.bitmap;
  SelectStateObjects(dc->state, +1);
  AdjustSelect(dc->bitmap, +1);
  return static_cast<HDC>(AddObject(std::move(dc)));
}

// Replaces one selected handle, keeping the select counts right.
HGDIOBJ Swap(HGDIOBJ& slot, HGDIOBJ object) {
  HGDIOBJ previous = slot;
  AdjustSelect(previous, -1);
  slot = object;
  AdjustSelect(object, +1);
  return previous;
}

HGDIOBJ SelectBitmap(DC& dc, HGDIOBJ object, Bitmap& bitmap) {
  // Bitmaps can be selected into memory contexts only; other kinds get null and stay unchanged.
  if (dc.dcKind != DCKind::Memory) return nullptr;
  if (bitmap.selectCount > 0 && dc.bitmap != object) return nullptr;
  return Swap(dc.bitmap, object);
}

// A handle that still names an object of the kind, else the stock fallback.
HGDIOBJ Valid(HGDIOBJ h, Kind kind, int stockIndex) {
  Object* o = FindObject(h);
  // The kind is compared too, so a handle that now names something else is not taken for, say, a
  // pen.
  return (o && o->kind == kind) ? h : TheStock().objects[stockIndex];
}

}  // namespace

namespace detail {

// This and the two functions below can dereference without a test, because Valid falls back to
// stock slots that TheStock fills.
const Pen& CurrentPen(const DC& dc) {
  return *FindPen(Valid(dc.state.pen, Kind::Pen, BLACK_PEN));
}

const Brush& CurrentBrush(const DC& dc) {
  return *FindBrush(Valid(dc.state.brush, Kind::Brush, WHITE_BRUSH));
}

const Font& CurrentFont(const DC& dc) {
  return *FindFont(Valid(dc.state.font, Kind::Font, SYSTEM_FONT));
}

HDC NewContext(DCKind kind) { return NewDC(kind); }

}  // namespace detail

HDC CreateScreenDC() { return NewDC(DCKind::Screen); }

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData) {
  if (driver && std::strcmp(driver, "DISPLAY") == 0) return CreateScreenDC();
  return CreatePrinterDC(driver, device, output, initData, false);
}

HDC CreateCompatibleDC(HDC dc) {
  // A null context is accepted, but a handle that names no context is refused.
  if (dc && !FindDC(dc)) return nullptr;
  return NewDC(DCKind::Memory);
}

BOOL DeleteDC(HDC handle) {
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  // The counts are released while the context can still be read; after TakeObject the pointer must
  // not be used. Saved states hold no counts, so they need no release.
  SelectStateObjects(dc->state, -1);
  AdjustSelect(dc->bitmap, -1);
  TakeObject(handle);
  ForgetPrinterContext(handle);
  return TRUE;
}

int SaveDC(HDC handle) {
  DC* dc = FindDC(handle);
  if (!dc) return 0;
  if (Recording(*dc)) Record(*dc, META_SAVEDC, {});
  dc->saved.push_back(dc->state);
  // The new depth serves as the level for RestoreDC, so the first save returns 1.
  return static_cast<int>(dc->saved.size());
}

// A positive savedDC names a level and a negative one counts back from the latest. At depth 3, -1
// means level 3 and -3 means level 1; zero gives level 4 there and is refused.
BOOL RestoreDC(HDC handle, int savedDC) {
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  const int level = savedDC < 0 ? depth + savedDC + 1 : savedDC;
  if (level < 1 || level > depth) return FALSE;
  // Recorded relative to the depth, since a picture is played at any depth.
  if (Recording(*dc)) Record(*dc, META_RESTOREDC, {static_cast<WORD>(level - depth - 1)});
  // The outgoing objects lose their counts before the state is overwritten; the incoming ones gain
  // theirs only after Valid, so the count goes to the handle that is really kept.
  SelectStateObjects(dc->state, -1);
  dc->state = dc->saved[static_cast<std::size_t>(level - 1)];
  // Drops the restored level and all levels above it: restoring level 2 of 3 leaves one.
  dc->saved.resize(static_cast<std::size_t>(level - 1));
  // An object may have been deleted while only a saved state referred to it, and then the stock
  // one takes its place.
  dc->state.pen = Valid(dc->state.pen, Kind::Pen, BLACK_PEN);
  dc->state.brush = Valid(dc->state.brush, Kind::Brush, WHITE_BRUSH);
  dc->state.font = Valid(dc->state.font, Kind::Font, SYSTEM_FONT);
  dc->state.palette = Valid(dc->state.palette, Kind::Palette, DEFAULT_PALETTE);
  SelectStateObjects(dc->state, +1);
  return TRUE;
}

// Returns the handle that was selected before, so that the caller can put it back; for a region it
// returns the clip type instead.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  DC* dc = FindDC(handle);
  Object* o = FindObject(object);
  if (!dc || !o) return nullptr;
  if (Recording(*dc) && o->kind != Kind::Bitmap) RecordSelectObject(*dc, object);
  switch (o->kind) {
    case Kind::Pen: return Swap(dc->state.pen, object);
    case Kind::Brush: return Swap(dc->state.brush, object);
    case Kind::Font: return Swap(dc->state.font, object);
    // The bitmap is not part of DCState, so SaveDC and RestoreDC leave this selection alone.
    case Kind::Bitmap: return SelectBitmap(*dc, object, *static_cast<Bitmap*>(o));
    case Kind::Region: {
      const int type = SelectClipRgn(handle, static_cast<HRGN>(object));
      return type == ERROR ? nullptr : reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(type));
    }
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ object) {
  Object* o = FindObject(object);
  // Contexts are refused because DeleteDC must release their selections first.
  if (!o || o->kind == Kind::DC || o->kind == Kind::Metafile) return FALSE;
  // Stock objects report success but stay, since other contexts may have them selected.
  if (o->stock) return TRUE;
  if (o->selectCount > 0) return FALSE;
  TakeObject(object);
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  return TheStock().objects[index];
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
  // Common rule for the answers below: a null buffer asks for the size needed, and a buffer that
  // is too small gets nothing and returns 0, not a partial copy.
  auto give = [&](const void* data, int bytes) {
    if (!buffer) return bytes;
    if (size < bytes) return 0;
    std::memcpy(buffer, data, static_cast<std::size_t>(bytes));
    return bytes;
  };
  if (Bitmap* b = FindBitmap(object)) {
    // Starts zeroed, so bmBits stays null and no pointer to the pixels is given out.
    BITMAP bm{};
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    // The same row size that GetBitmapBits writes: 4 bytes for 17 mono pixels, 68 for 17 in
    // colour.
    bm.bmWidthBytes = b->bitsPixel == 1 ? ((b->width + 15) / 16) * 2 : b->width * 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
    return give(&bm, sizeof bm);
  }
  if (Font* f = FindFont(object)) return give(&f->logFont, sizeof f->logFont);
  if (Palette* p = FindPalette(object)) {
    const WORD count = static_cast<WORD>(p->entries.size());
    // For a palette the answer is its number of entries as one WORD, so the stock palette gives 2.
    return give(&count, sizeof count);
  }
  return 0;
}

int GetDeviceCaps(HDC handle, int index) {
  if (!FindDC(handle)) return 0;
  // A printer context answers first; the fixed screen values below apply when it reports no value
  // of its own.
  if (int value = 0; PrinterDeviceCaps(handle, index, &value)) return value;
  switch (index) {
    case HORZRES: return 1024;
    case VERTRES: return 768;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;  // more than a palette can hold
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    default: return 0;
  }
}

namespace {

// Sets one field of a context's state, recording it on a metafile context;
// answers the previous value, or `fail` for a bad handle.
template <class T, class V>
T SetField(HDC handle, T DCState::*field, V value, T fail, WORD function, std::initializer_list<WORD> params) {
  DC* dc = FindDC(handle);
  if (!dc) return fail;
  if (Recording(*dc)) Record(*dc, function, params);
  T previous = dc->state.*field;
  dc->state.*field = static_cast<T>(value);
  return previous;
}

template <class T>
T GetField(HDC handle, T DCState::*field, T fail) {
  DC* dc = FindDC(handle);
  return dc ? dc->state.*field : fail;
}

// A plain RGB colour has a zero top byte, so this value stands apart from one as a failure result.
constexpr COLORREF kInvalidColour = 0xFFFFFFFF;

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) {
  // A colour takes two metafile words, low word first: 0x00FF8040 is recorded as 0x8040, 0x00FF.
  return SetField(dc, &DCState::textColour, c, kInvalidColour, META_SETTEXTCOLOR, {LOWORD(c), HIWORD(c)});
}
COLORREF GetTextColor(HDC dc) { return GetField(dc, &DCState::textColour, kInvalidColour); }
COLORREF SetBkColor(HDC dc, COLORREF c) {
  return SetField(dc, &DCState::backColour, c, kInvalidColour, META_SETBKCOLOR, {LOWORD(c), HIWORD(c)});
}
COLORREF GetBkColor(HDC dc) { return GetField(dc, &DCState::backColour, kInvalidColour); }

int SetBkMode(HDC dc, int mode) {
  // Zero can report failure because neither valid mode is zero. The test comes before SetField so
  // that a bad mode is not recorded.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return SetField(dc, &DCState::backMode, mode, 0, META_SETBKMODE, {static_cast<WORD>(mode)});
}
int GetBkMode(HDC dc) { return GetField(dc, &DCState::backMode, 0); }

int SetROP2(HDC dc, int mode) {
  // ApplyRop2 turns the mode into a table index by subtracting one, so values outside this range
  // must not reach the state.
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return SetField(dc, &DCState::rop2, mode, 0, META_SETROP2, {static_cast<WORD>(mode)});
}
int GetROP2(HDC dc) { return GetField(dc, &DCState::rop2, 0); }

int SetStretchBltMode(HDC handle, int mode) {
  DC* dc = FindDC(handle);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(dc->state.stretchMode, mode);
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, POINT* previous) {
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.viewportOrg;
  // Takes effect on later drawing through ToCanvas, which adds this origin to each point.
  dc->state.viewportOrg = {x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, POINT* origin) {
  DC* dc = FindDC(handle);
  if (!dc || !origin) return FALSE;
  *origin = dc->state.viewportOrg;
  return TRUE;
}

BOOL SetBrushOrgEx(HDC handle, int x, int y, POINT* previous) {
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.brushOrg;
  // SourceFromBrush passes this point through ToCanvas to align its 8 x 8 tiles, so moving the
  // viewport moves the pattern too.
  dc->state.brushOrg = {x, y};
  return TRUE;
}

}  // namespace gdi
