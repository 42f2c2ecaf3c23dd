// The drawing primitives over the current port. Each takes the port's
// context, draws and gives the context back when it had to get one; pattern
// brushes are made per call and deleted at once.

#include "core/drawing_primitives.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/checked_calls.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "sys/paths.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/sysmetrics.h"
#include "win/window.h"

// Draws shapes, lines, polygons, text, bitmaps and metafile pictures into the current port, with
// helpers for clipping, the mouse and printing. A primitive working on the port builds a PortDC,
// which gets the context through GetPortDC and gives it back at scope end if it was borrowed; with
// a null context nothing is drawn. Functions handed a context, such as DrawBitmap and SaveDCState,
// skip that step. Pattern fills go through NewPatternBrush, polygon blocks come from NewPolygon,
// and MoveTo and LineTo share the pen location in the port record. The white and black brushes are
// made on first use and kept until DisposeDrawingPrimitives.
gdi::COLORREF FieldFocusBackColour = 0xFFFFFF;
gdi::COLORREF FieldFocusTextColour = 0;
// Zero stands for no error; PrintAbortProc sets it only while it is still zero, so an earlier code
// survives.
std::int32_t PrintErrorCode = 0;
// When false, SavePortColours and SetPortColours do nothing, and drawing goes on in whatever
// colours the port has.
bool ColourDrawing = true;

namespace {

// Eight rows of eight pixels per pattern, one byte a row; a set bit ends up in the text colour, a
// clear one in the background colour. GetIndPattern counts from 1, so the order here is part of
// its contract.
constexpr Pattern kPatterns[kPatternCount] = {
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, {{0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF}},
    {{0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}}, {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {{0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF}}, {{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
    {{0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77}}, {{0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}},
    {{0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D}}, {{0x80, 0x10, 0x02, 0x20, 0x01, 0x08, 0x40, 0x04}},
    {{0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}}, {{0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}},
    {{0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, {{0x80, 0x40, 0x20, 0x00, 0x02, 0x04, 0x08, 0x00}},
    {{0x82, 0x44, 0x39, 0x44, 0x82, 0x01, 0x01, 0x01}}, {{0xF8, 0x74, 0x22, 0x47, 0x8F, 0x17, 0x22, 0x71}},
    {{0x55, 0xA0, 0x40, 0x40, 0x55, 0x0A, 0x04, 0x04}}, {{0x20, 0x50, 0x88, 0x88, 0x88, 0x88, 0x05, 0x02}},
    {{0xBF, 0x00, 0xBF, 0xBF, 0xB0, 0xB0, 0xB0, 0xB0}}, {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {{0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}}, {{0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
    {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}}, {{0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00}},
    {{0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}}, {{0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}},
    {{0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}}, {{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
    {{0xAA, 0x00, 0x80, 0x00, 0x88, 0x00, 0x80, 0x00}}, {{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {{0x08, 0x1C, 0x22, 0xC1, 0x80, 0x01, 0x02, 0x04}}, {{0x88, 0x14, 0x22, 0x41, 0x88, 0x00, 0xAA, 0x00}},
    {{0x40, 0xA0, 0x00, 0x00, 0x04, 0x0A, 0x00, 0x00}}, {{0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01}},
    {{0x80, 0x80, 0x41, 0x3E, 0x08, 0x08, 0x14, 0xE3}}, {{0x10, 0x20, 0x54, 0xAA, 0xFF, 0x02, 0x04, 0x08}},
    {{0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8}}, {{0x00, 0x08, 0x14, 0x2A, 0x55, 0x2A, 0x14, 0x08}},
};

constexpr gdi::DWORD kRopPatternOrNotDest = 0x00F50225;
constexpr gdi::DWORD kRopDestAndPattern = 0x00A000C9;

// Null means not made yet. They are shared between calls, so a primitive must not delete them.
gdi::HBRUSH gWhiteBrush = nullptr;
gdi::HBRUSH gBlackBrush = nullptr;

// Gets the port's context for the length of one primitive.
class PortDC {
 public:
  PortDC() : dc_(GetPortDC(&mustRelease_)) {}
  ~PortDC() {
    if (mustRelease_) ReleasePortDC(dc_);
  }
  // A copy would give the same borrowed context back twice.
  PortDC(const PortDC&) = delete;
  PortDC& operator=(const PortDC&) = delete;
  gdi::HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }
  // A context got for this one call, not the port's held one.
  bool fresh() const { return mustRelease_; }

 private:
  // Must stay declared before dc_: members are initialised in this order, so the false is in place
  // before GetPortDC writes the flag. The other way round, the initialiser would wipe the answer
  // and a borrowed context would never be released.
  bool mustRelease_ = false;
  gdi::HDC dc_;
};

// A non-null key that IsWindow rejects counts as a bare context; having no current port gives
// false.
bool PortIsBareContext() {
  PortKey key = CurrentPortKey();
  return key != nullptr && win::IsWindow(static_cast<win::HWND>(key)) == 0;
}

// The shape travels as an untyped pointer so that one routine serves rectangles and regions; fill
// must be a lambda without captures to convert to this function pointer. The brush is passed to
// the fill call and not selected into the context, so it can be deleted straight afterwards.
void FillWithPattern(const Pattern& pattern, void (*fill)(gdi::HDC, gdi::HBRUSH, const void*), const void* what) {
  PortDC dc;
  if (!dc) return;
  gdi::HBITMAP bitmap = nullptr;
  gdi::HBRUSH brush = NewPatternBrush(pattern, &bitmap);
  fill(dc.get(), brush, what);
  gdi::DeleteObject(brush);
  gdi::DeleteObject(bitmap);
}

}  // namespace

// Safe to repeat, since an existing brush is kept; primitives that use the shared brushes call it
// first, so they also work after a dispose.
void InitDrawingPrimitives() {
  if (gWhiteBrush == nullptr) gWhiteBrush = CreateSolidBrushChecked(0xFFFFFF);
  if (gBlackBrush == nullptr) gBlackBrush = CreateSolidBrushChecked(0);
}

void DisposeDrawingPrimitives() {
  if (gWhiteBrush != nullptr) gdi::DeleteObject(gWhiteBrush);
  if (gBlackBrush != nullptr) gdi::DeleteObject(gBlackBrush);
  // Clearing the handles lets the next InitDrawingPrimitives make new brushes instead of using
  // deleted ones.
  gWhiteBrush = gBlackBrush = nullptr;
}

// Numbers run from 1 to kPatternCount, so 1 copies kPatterns[0]; outside that range the
// destination keeps its old contents.
void GetIndPattern(Pattern* destination, int n) {
  if (n < 1 || n > kPatternCount) return;
  *destination = kPatterns[n - 1];
}

// The caller owns both the returned brush and *bitmap and has to delete the two.
gdi::HBRUSH NewPatternBrush(const Pattern& pattern, gdi::HBITMAP* bitmap) {
  // A one-bit bitmap draws a clear bit in the text colour, so the rows go in inverted.
  std::uint8_t rows[16] = {};
  // Bitmap rows are padded to 16 bits, so an 8-pixel row fills one byte and skips the next: row 3
  // goes to rows[6]. A row of 0xDD is stored as 0x22.
  for (int i = 0; i < 8; ++i) rows[i * 2] = static_cast<std::uint8_t>(~pattern.rows[i]);
  *bitmap = CreateBitmapChecked(8, 8, 1, 1, rows);
  return CreatePatternBrushChecked(*bitmap);
}

void FillRectPattern(const gdi::RECT* rect, const Pattern& pattern) {
  FillWithPattern(
      pattern, [](gdi::HDC dc, gdi::HBRUSH brush, const void* r) { gdi::FillRect(dc, static_cast<const gdi::RECT*>(r), brush); },
      rect);
}

void FillRgnPattern(gdi::HRGN region, const Pattern& pattern) {
  FillWithPattern(
      pattern,
      [](gdi::HDC dc, gdi::HBRUSH brush, const void* r) {
        // FillWithPattern carries the region handle as a const pointer; the cast only turns it
        // back into the handle.
        gdi::FillRgn(dc, static_cast<gdi::HRGN>(const_cast<void*>(r)), brush);
      },
      region);
}

void EraseRect(const gdi::RECT* rect) {
  PortDC dc;
  if (!dc) return;
  gdi::COLORREF back = 0xFFFFFF;
  GetPortBackColour(&back);
  InitDrawingPrimitives();
  // White takes the shared brush and returns before the delete below, which is meant for a brush
  // made for this call.
  if (back == 0xFFFFFF) {
    gdi::FillRect(dc.get(), rect, gWhiteBrush);
    return;
  }
  gdi::HBRUSH brush = CreateSolidBrushChecked(back);
  gdi::FillRect(dc.get(), rect, brush);
  gdi::DeleteObject(brush);
}

// Ignores the port's colours; the fill is black whatever they are.
void PaintRectBlack(const gdi::RECT* rect) {
  PortDC dc;
  if (!dc) return;
  InitDrawingPrimitives();
  gdi::FillRect(dc.get(), rect, gBlackBrush);
}

void PaintRgnBack(gdi::HRGN region) {
  PortDC dc;
  if (!dc) return;
  gdi::COLORREF back = 0xFFFFFF;
  GetPortBackColour(&back);
  gdi::HBRUSH brush = CreateSolidBrushChecked(back);
  gdi::FillRgn(dc.get(), region, brush);
  gdi::DeleteObject(brush);
}

// The pen's place is kept in the port record: outside painting each call
// gets a context of its own, which would start every line at the corner.
void MoveTo(int x, int y) {
  PortDC dc;
  if (!dc) return;
  gdi::MoveToEx(dc.get(), x, y, nullptr);
  // A held context remembers the MoveToEx itself, but a borrowed one is gone when this call ends,
  // so LineTo needs the point from here.
  if (PortRecord* record = CurrentPortRecord()) record->penLocation = gdi::POINT{x, y};
}

// Draws from the pen location to the point and makes that point the new location, so successive
// calls chain. GDI leaves the end pixel out. With no held context, MoveTo(10, 5) then LineTo(50,
// 5) use two contexts; the second is first moved to 10,5 and the line covers x 10 to 49.
void LineTo(int x, int y) {
  PortDC dc;
  if (!dc) return;
  PortRecord* record = CurrentPortRecord();
  // A held context already stands where its last line ended, so only a borrowed one is moved.
  if (dc.fresh() && record != nullptr) gdi::MoveToEx(dc.get(), record->penLocation.x, record->penLocation.y, nullptr);
  gdi::LineTo(dc.get(), x, y);
  if (record != nullptr) record->penLocation = gdi::POINT{x, y};
}

// The context's current pen draws the outline and the hollow brush leaves the inside untouched.
// GDI excludes the right and bottom edges: with a one-pixel pen, a rectangle from 0,0 to 10,10
// marks pixels 0 to 9.
void FrameRect(const gdi::RECT* rect) {
  PortDC dc;
  if (!dc) return;
  gdi::HGDIOBJ previous = gdi::SelectObject(dc.get(), gdi::GetStockObject(gdi::HOLLOW_BRUSH));
  gdi::Rectangle(dc.get(), rect->left, rect->top, rect->right, rect->bottom);
  // On a bare device context the stock black brush is left selected, not the brush found there, so
  // a caller must not expect its own brush to survive.
  gdi::SelectObject(dc.get(), PortIsBareContext() ? gdi::GetStockObject(gdi::BLACK_BRUSH) : previous);
}

void FrameRoundRect(const gdi::RECT* rect, int cornerWidth, int cornerHeight) {
  PortDC dc;
  if (!dc) return;
  gdi::HGDIOBJ previous = gdi::SelectObject(dc.get(), gdi::GetStockObject(gdi::HOLLOW_BRUSH));
  gdi::RoundRect(dc.get(), rect->left, rect->top, rect->right, rect->bottom, cornerWidth, cornerHeight);
  // Leaves the same brush behind as FrameRect does.
  gdi::SelectObject(dc.get(), PortIsBareContext() ? gdi::GetStockObject(gdi::BLACK_BRUSH) : previous);
}

// Without colour the pixels are inverted, so a second call restores them. The colour way combines
// the highlight colour with what is already there and does not undo itself.
void HiliteRect(const gdi::RECT* rect, bool inColour) {
  PortDC dc;
  if (!dc) return;
  if (!inColour) {
    gdi::InvertRect(dc.get(), rect);
    return;
  }
  gdi::HBRUSH brush = CreateSolidBrushChecked(GetPortHiliteColour());
  gdi::HGDIOBJ previous = gdi::SelectObject(dc.get(), brush);
  // With a highlight text colour other than black, the result is pattern OR NOT destination: for a
  // highlight of 0x800000, white paper (inverted to 0) becomes 0x800000 and black text becomes
  // 0xFFFFFF. With black highlight text it is destination AND pattern: white becomes 0x800000 and
  // black stays black.
  gdi::DWORD rop = win::GetSysColor(win::COLOR_HIGHLIGHTTEXT) != 0 ? kRopPatternOrNotDest : kRopDestAndPattern;
  gdi::PatBlt(dc.get(), rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, rop);
  // GDI does not delete a brush that is still selected, so the old one goes back first.
  gdi::SelectObject(dc.get(), previous);
  gdi::DeleteObject(brush);
}

// DrawFocusRect works by XOR, so a second call with the same rectangle and field type takes the
// frame away again; a different type would miss the first frame.
void DrawFieldFocus(const gdi::RECT* rect, int fieldType) {
  PortDC dc;
  if (!dc) return;
  // A copy is widened, leaving the caller's rectangle alone. Type 3 turns 10,10,50,30 into
  // 8,8,52,32; type 15 grows by 3 at the top and bottom only; other types use it as given.
  gdi::RECT r = *rect;
  if (fieldType == 3) {
    r.left -= 2, r.right += 2, r.top -= 2, r.bottom += 2;
  } else if (fieldType == 15) {
    r.top -= 3, r.bottom += 3;
  }
  gdi::COLORREF oldBack = gdi::SetBkColor(dc.get(), FieldFocusBackColour);
  gdi::COLORREF oldText = gdi::SetTextColor(dc.get(), FieldFocusTextColour);
  gdi::DrawFocusRect(dc.get(), &r);
  // The context may be the port's held one, which outlives this call, so its colours are put back.
  gdi::SetBkColor(dc.get(), oldBack);
  gdi::SetTextColor(dc.get(), oldText);
}

// Besides GDI's null region, a region whose box is 1,1,1,1 counts as empty.
bool EmptyRgn(gdi::HRGN region) {
  gdi::RECT box{};
  if (gdi::GetRgnBox(region, &box) == gdi::NULLREGION) return true;
  return box.left == 1 && box.top == 1 && box.right == 1 && box.bottom == 1;
}

void ClipRect(const gdi::RECT* rect) {
  PortDC dc;
  if (!dc) return;
  gdi::HRGN region = CreateRectRgnIndirectChecked(rect);
  gdi::SelectClipRgn(dc.get(), region);
  // SelectClipRgn works with a copy, so the region can go at once.
  gdi::DeleteObject(region);
}

// The caller keeps the region; a null one removes the clipping.
void SetClipRegion(gdi::HRGN region) {
  PortDC dc;
  if (dc) gdi::SelectClipRgn(dc.get(), region);
}

// Narrows the clip already in force, whereas ClipRect replaces it.
void IntersectClipRectWith(gdi::HDC dc, const gdi::RECT* rect) {
  gdi::IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
}

bool RectVisibleInPort(const gdi::RECT* rect) {
  PortDC dc;
  return dc && gdi::RectVisible(dc.get(), rect) != 0;
}

// Stock font and pen are selected while saving, so the saved state does not refer to the port's
// own font or pen, which may be replaced and deleted before the restore. The real ones are then
// selected again.
int SaveDCState(gdi::HDC dc) {
  gdi::HGDIOBJ font = gdi::SelectObject(dc, gdi::GetStockObject(gdi::SYSTEM_FONT));
  gdi::HGDIOBJ pen = gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN));
  int saved = gdi::SaveDC(dc);
  gdi::SelectObject(dc, font);
  gdi::SelectObject(dc, pen);
  return saved;
}

// Brings back the saved clip, origins, colours and the like, but keeps the font and pen selected
// at the time of this call: they are read out first and selected again after RestoreDC, which
// would otherwise leave the stock ones.
void RestoreDCState(gdi::HDC dc, int savedState) {
  gdi::HGDIOBJ font = gdi::SelectObject(dc, gdi::GetStockObject(gdi::SYSTEM_FONT));
  gdi::HGDIOBJ pen = gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN));
  gdi::RestoreDC(dc, savedState);
  gdi::SelectObject(dc, font);
  gdi::SelectObject(dc, pen);
}

// The block holds a 16-bit count at the start and the points from kPolygonPointsOffset on. The
// count must fit a signed 16-bit value, at most 32767. The points are copied, so the caller's
// array may go; the block is the caller's to dispose of.
void* NewPolygon(int count, const gdi::POINT* points) {
  auto* block = static_cast<std::uint8_t*>(NewHandle(kPolygonPointsOffset + count * static_cast<int>(sizeof(gdi::POINT))));
  auto count16 = static_cast<std::int16_t>(count);
  std::memcpy(block, &count16, sizeof count16);
  std::memcpy(block + kPolygonPointsOffset, points, count * sizeof(gdi::POINT));
  return block;
}

int PolygonCount(const void* polygon) {
  std::int16_t count = 0;
  std::memcpy(&count, polygon, sizeof count);
  return count;
}

// The pointer leads into the block itself and is good only as long as the block is.
const gdi::POINT* PolygonPoints(const void* polygon) {
  return reinterpret_cast<const gdi::POINT*>(static_cast<const std::uint8_t*>(polygon) + kPolygonPointsOffset);
}

// Moves the points in place; the cast removes only the const that PolygonPoints adds.
void OffsetPoly(void* polygon, int dx, int dy) {
  auto* points = const_cast<gdi::POINT*>(PolygonPoints(polygon));
  for (int i = 0; i < PolygonCount(polygon); ++i) points[i].x += dx, points[i].y += dy;
}

void FillPoly(const void* polygon, const Pattern& pattern) {
  PortDC dc;
  if (!dc) return;
  gdi::HBITMAP bitmap = nullptr;
  gdi::HBRUSH brush = NewPatternBrush(pattern, &bitmap);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc.get(), brush);
  // The null pen keeps an outline from being drawn around the pattern.
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc.get(), gdi::GetStockObject(gdi::NULL_PEN));
  gdi::Polygon(dc.get(), PolygonPoints(polygon), PolygonCount(polygon));
  gdi::SelectObject(dc.get(), oldPen);
  gdi::SelectObject(dc.get(), oldBrush);
  gdi::DeleteObject(brush);
  gdi::DeleteObject(bitmap);
}

// Polygon joins the last point to the first, so the block need not repeat the starting point.
void FramePoly(const void* polygon) {
  PortDC dc;
  if (!dc) return;
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc.get(), gdi::GetStockObject(gdi::HOLLOW_BRUSH));
  gdi::Polygon(dc.get(), PolygonPoints(polygon), PolygonCount(polygon));
  gdi::SelectObject(dc.get(), oldBrush);
}

// Unlike FillPoly it leaves the context's pen selected, so the black shape also gets an outline in
// that pen.
void PaintPoly(const void* polygon) {
  PortDC dc;
  if (!dc) return;
  InitDrawingPrimitives();
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc.get(), gBlackBrush);
  gdi::Polygon(dc.get(), PolygonPoints(polygon), PolygonCount(polygon));
  gdi::SelectObject(dc.get(), oldBrush);
}

// Builds a seven-point arrow: direction 0 points up, 1 right, 2 down and 3 left. Across the arrow,
// b is the head's span, d its middle, and e and f the two sides of the shaft; a is the length
// along it. The caller owns the block.
void* NewArrowPolygon(const gdi::RECT* rect, int direction) {
  const int L = rect->left, T = rect->top, R = rect->right, B = rect->bottom;
  int L2 = L, T2 = T, a = 0, b = 0;
  if (direction == 0 || direction == 2) {
    // An even width gives up one pixel, so that b is always even and the tip sits exactly in the
    // middle: widths 15 and 16 both give b = 14 and d = 7.
    L2 = (R - L) % 2 == 0 ? L + 1 : L;
    b = R - L2 - 1;
    a = B - T - 1;
  } else {
    T2 = (B - T) % 2 == 0 ? T + 1 : T;
    b = B - T2 - 1;
    a = R - L - 1;
  }
  const int d = b / 2;
  // Shrinks t by 2 while k climbs by 1 until they cross, which leaves t near a third of b. For b =
  // 14, t goes 12, 10, 8, 6, 4 and stops with k = 5.
  int t = b - 2, k = 1;
  while (k <= t) t -= 2, ++k;
  // The shaft is t + 2 wide and centred in the head: b = 14 and t = 4 give e = 4 and f = 10, four
  // pixels from either side.
  const int e = (b - t - 2) / 2;
  const int f = t + e + 2;
  gdi::POINT p[7];
  switch (direction) {
    // For the rectangle 0,0,16,16 this gives 8,0 for the tip, 15,7 and 1,7 for the head's corners,
    // and a shaft from x 5 to 11 down to y 15.
    case 0:
      p[0] = {L2 + d, T}, p[1] = {L2 + b, T + d}, p[2] = {L2 + f, T + d}, p[3] = {L2 + f, T + a},
      p[4] = {L2 + e, T + a}, p[5] = {L2 + e, T + d}, p[6] = {L2, T + d};
      break;
    case 1:
      p[0] = {R, T2 + d}, p[1] = {R - d, T2 + b}, p[2] = {R - d, T2 + f}, p[3] = {L + 1, T2 + f},
      p[4] = {L + 1, T2 + e}, p[5] = {R - d, T2 + e}, p[6] = {R - d, T2};
      break;
    case 2:
      p[0] = {L2 + d, T + a}, p[1] = {L2, T + a - d}, p[2] = {L2 + e, T + a - d}, p[3] = {L2 + e, T},
      p[4] = {L2 + f, T}, p[5] = {L2 + f, T + a - d}, p[6] = {L2 + b, T + a - d};
      break;
    case 3:
      p[0] = {L, T2 + d}, p[1] = {L + d, T2}, p[2] = {L + d, T2 + e}, p[3] = {R - 1, T2 + e},
      p[4] = {R - 1, T2 + f}, p[5] = {L + d, T2 + f}, p[6] = {L + d, T2 + b};
      break;
    // An unknown direction still yields a valid block, with its seven points on one corner.
    default:
      for (auto& point : p) point = {L, T};
  }
  return NewPolygon(7, p);
}

// Measures with the font selected in the context used. The printer's information context is taken
// only when asked for and present; otherwise the port's is used. Null text or no context gives 0.
std::int32_t TextWidth(const char* text, bool onPrinter) {
  if (text == nullptr) return 0;
  gdi::SIZE size{};
  auto length = static_cast<int>(std::strlen(text));
  if (onPrinter && CurrentPrinterInfoContext != nullptr) {
    gdi::GetTextExtentPoint32(CurrentPrinterInfoContext, text, length, &size);
    return size.cx;
  }
  PortDC dc;
  if (!dc) return 0;
  gdi::GetTextExtentPoint32(dc.get(), text, length, &size);
  return size.cx;
}

// Wraps at words and draws an ampersand as it stands; DrawTextBoxPrefix lets it underline the next
// character instead. As in DrawText, a length of -1 means zero-terminated text, and DT_CALCRECT in
// the format changes rect.
void DrawTextBox(const char* text, int length, gdi::RECT* rect, gdi::UINT format) {
  PortDC dc;
  if (dc) gdi::DrawText(dc.get(), text, length, rect, format | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
}

void DrawTextBoxPrefix(const char* text, int length, gdi::RECT* rect, gdi::UINT format) {
  PortDC dc;
  if (dc) gdi::DrawText(dc.get(), text, length, rect, format | gdi::DT_WORDBREAK);
}

// A grey line with a white one below it looks like a groove: with a bottom of 20 they lie on rows
// 18 and 19. The port's text colour is also its pen colour, which is why SetPortColours changes
// the lines.
void DrawEtchedBottomLine(const gdi::RECT* rect) {
  gdi::COLORREF foreground = 0, background = 0;
  SavePortColours(&foreground, &background);
  SetPortColours(0x808080, background);
  MoveTo(rect->left, rect->bottom - 2);
  LineTo(rect->right - 1, rect->bottom - 2);
  SetPortColours(0xFFFFFF, background);
  MoveTo(rect->left, rect->bottom - 1);
  LineTo(rect->right - 1, rect->bottom - 1);
  // The pen location is not restored; it stays at the end of the white line.
  SetPortColours(foreground, background);
}

// Plays the picture with its origin at the rectangle's top left corner; the rectangle's right and
// bottom are not used, so nothing is scaled to fit. The offset is added to the existing viewport
// origin, which is put back afterwards.
void DrawMetafilePicture(const PictureRecord* picture, const gdi::RECT* rect) {
  PortDC dc;
  if (!dc || picture == nullptr) return;
  gdi::POINT previous{};
  gdi::GetViewportOrgEx(dc.get(), &previous);
  gdi::SetViewportOrgEx(dc.get(), previous.x + rect->left, previous.y + rect->top, nullptr);
  gdi::PlayMetaFile(dc.get(), picture->metafile);
  gdi::SetViewportOrgEx(dc.get(), previous.x, previous.y, nullptr);
}

void KillPicture(PictureRecord* picture) {
  if (picture == nullptr) return;
  gdi::DeleteMetaFile(picture->metafile);
  // A file number of zero or more means the picture has a file to remove. The metafile is released
  // before its file, and the record last, because path is read from it.
  if (picture->fileNumber >= 0) sys::DeleteFile(picture->path);
  DisposePtr(picture);
}

namespace {

// The parameter words of a device-independent bit-block record: the raster
// operation, the source point, the size, the destination point, then the DIB.
constexpr int kDibBltSourceY = 2, kDibBltSourceX = 3, kDibBltHeight = 4, kDibBltWidth = 5, kDibBltY = 6,
              kDibBltX = 7, kDibBltBitmap = 8;

// Draws the part of the record's bitmap that lies inside clip, pixel for pixel, and skips a record
// whose bitmap does not fit in its own data.
void PlayClippedDib(gdi::HDC dc, const gdi::METARECORD* record, const gdi::RECT* clip) {
  // rdSize counts 16-bit words, including the three of the size and function fields.
  const std::size_t words = record->rdSize - 3;
  if (words <= kDibBltBitmap) return;
  // Parameters are signed, so a stored 0xFFFF is -1, as for a destination left of the origin.
  auto param = [&](int i) { return static_cast<std::int16_t>(record->rdParm[i]); };
  const gdi::RECT target{param(kDibBltX), param(kDibBltY), param(kDibBltX) + param(kDibBltWidth),
                         param(kDibBltY) + param(kDibBltHeight)};
  // The record's words are 2-byte aligned: the DIB is copied out first.
  const std::size_t available = (words - kDibBltBitmap) * 2;
  // Rounded up to whole 32-bit units, which also gives the header the alignment it needs.
  std::vector<std::uint32_t> copy((available + 3) / 4);
  std::memcpy(copy.data(), &record->rdParm[kDibBltBitmap], available);
  const auto* info = reinterpret_cast<const gdi::BITMAPINFO*>(copy.data());
  std::size_t tableBytes = 0, imageBytes = 0;
  // The order matters: the length test comes first so that DibLayout does not read a header that
  // is not there, and the sum uses the sizes DibLayout filled in.
  if (available < sizeof(gdi::BITMAPINFOHEADER) || !gdi::DibLayout(info, tableBytes, imageBytes) ||
      info->bmiHeader.biSize + tableBytes + imageBytes > available)
    return;
  const auto* bits = reinterpret_cast<const std::uint8_t*>(info) + info->bmiHeader.biSize + tableBytes;
  const gdi::RECT area{std::max(target.left, clip->left), std::max(target.top, clip->top),
                       std::min(target.right, clip->right), std::min(target.bottom, clip->bottom)};
  if (area.left >= area.right || area.top >= area.bottom) return;
  const int saved = gdi::SaveDC(dc);
  gdi::IntersectClipRect(dc, target.left, target.top, target.right, target.bottom);
  const int width = area.right - area.left, height = area.bottom - area.top;
  // The source start moves by as much as was clipped off: with a target left of 10, a clip left of
  // 25 and a source x of 0, reading starts at 15.
  gdi::StretchDIBits(dc, area.left, area.top, width, height, param(kDibBltSourceX) + area.left - target.left,
                     param(kDibBltSourceY) + area.top - target.top, width, height, bits, info, gdi::DIB_RGB_COLORS,
                     gdi::SRCCOPY);
  gdi::RestoreDC(dc, saved);
}

}  // namespace

// A metafile enumeration callback; returning 1 keeps the enumeration going. Plain META_BITBLT
// records are dropped, and DIB ones are drawn by PlayClippedDib, for which data must hold the
// address of the clip rectangle.
int PlayPictureRecord(gdi::HDC dc, gdi::HANDLETABLE* table, gdi::METARECORD* record, int objects, gdi::LPARAM data) {
  if (record->rdFunction == gdi::META_BITBLT) return 1;
  if (record->rdFunction == gdi::META_DIBBITBLT) {
    PlayClippedDib(dc, record, reinterpret_cast<const gdi::RECT*>(data));
    return 1;
  }
  gdi::PlayMetaFileRecord(dc, table, record, static_cast<gdi::UINT>(objects));
  return 1;
}

// The block is the BITMAP header followed by the raw bits, the layout BlockToBitmap reads. The
// size is row bytes times height times planes. A null or unreadable bitmap gives null.
void* BitmapToBlock(gdi::HBITMAP bitmap) {
  if (bitmap == nullptr) return nullptr;
  gdi::BITMAP bm{};
  if (gdi::GetObject(bitmap, sizeof bm, &bm) == 0) return nullptr;
  const std::int32_t bits = bm.bmWidthBytes * bm.bmHeight * bm.bmPlanes;
  auto* block = static_cast<std::uint8_t*>(NewHandle(kBitmapBlockHeader + bits));
  // The address means nothing once stored; BlockToBitmap sets it anew.
  bm.bmBits = nullptr;
  std::memcpy(block, &bm, kBitmapBlockHeader);
  gdi::GetBitmapBits(bitmap, bits, block + kBitmapBlockHeader);
  return block;
}

gdi::HBITMAP BlockToBitmap(const void* block) {
  if (block == nullptr || GetHandleSize(block) < kBitmapBlockHeader) return nullptr;
  gdi::BITMAP bm{};
  std::memcpy(&bm, block, kBitmapBlockHeader);
  // Worked out in 64 bits: 70000 row bytes by 70000 rows would overflow 32 and could slip under
  // the size test below.
  const std::int64_t needed = static_cast<std::int64_t>(bm.bmWidthBytes) * bm.bmHeight * bm.bmPlanes;
  if (bm.bmWidthBytes < 0 || bm.bmHeight < 0 || needed > GetHandleSize(block) - kBitmapBlockHeader) return nullptr;
  bm.bmBits = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(block) + kBitmapBlockHeader);
  return CreateBitmapIndirectChecked(&bm);
}

// Reads the 16-byte header: four 16-bit words for type, width, height and row bytes, then one byte
// each for planes and bits per pixel. The bits start at byte 16, and the size tests match
// BlockToBitmap's.
gdi::HBITMAP OldBitmapBlockToBitmap(const void* block) {
  constexpr std::int32_t kOldHeader = 16;
  if (block == nullptr || GetHandleSize(block) < kOldHeader) return nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  std::int16_t words[4];
  std::memcpy(words, bytes, sizeof words);
  gdi::BITMAP bm{};
  bm.bmType = words[0], bm.bmWidth = words[1], bm.bmHeight = words[2], bm.bmWidthBytes = words[3];
  bm.bmPlanes = bytes[8], bm.bmBitsPixel = bytes[9];
  const std::int64_t needed = static_cast<std::int64_t>(bm.bmWidthBytes) * bm.bmHeight * bm.bmPlanes;
  if (bm.bmWidthBytes < 0 || bm.bmHeight < 0 || needed > GetHandleSize(block) - kOldHeader) return nullptr;
  bm.bmBits = const_cast<std::uint8_t*>(bytes + kOldHeader);
  return CreateBitmapIndirectChecked(&bm);
}

// Width over height, so 200 by 100 gives 2.0. Offsets 4 and 8 are the 32-bit fields of the
// BitmapToBlock layout, not of the older one. A null or short block, or zero height, gives 0.
double BlockRatio(const void* block) {
  if (block == nullptr || GetHandleSize(block) < 12) return 0;
  std::int32_t width = 0, height = 0;
  std::memcpy(&width, static_cast<const std::uint8_t*>(block) + 4, 4);
  std::memcpy(&height, static_cast<const std::uint8_t*>(block) + 8, 4);
  return height == 0 ? 0 : static_cast<double>(width) / height;
}

// With a source rectangle the bitmap is stretched to the destination; without one it is copied at
// its own size from its top left corner, cut to the destination's size.
void DrawBitmap(gdi::HDC dc, gdi::HBITMAP bitmap, gdi::HPALETTE palette, const gdi::RECT* destination,
                const gdi::RECT* source) {
  gdi::HDC memory = CreateCompatibleDCChecked(PortIsBareContext() ? nullptr : dc);
  gdi::HPALETTE previous = nullptr;
  if (palette != nullptr) {
    gdi::SelectPalette(memory, palette, win::FALSE);
    gdi::RealizePalette(memory);
    previous = gdi::SelectPalette(dc, palette, win::FALSE);
    gdi::RealizePalette(dc);
  }
  gdi::HGDIOBJ oldBitmap = gdi::SelectObject(memory, bitmap);
  const int width = destination->right - destination->left, height = destination->bottom - destination->top;
  if (source != nullptr) {
    gdi::SetStretchBltMode(dc, gdi::COLORONCOLOR);
    gdi::StretchBlt(dc, destination->left, destination->top, width, height, memory, source->left, source->top,
                    source->right - source->left, source->bottom - source->top, gdi::SRCCOPY);
  } else {
    gdi::BitBlt(dc, destination->left, destination->top, width, height, memory, 0, 0, gdi::SRCCOPY);
  }
  // A bitmap can be selected into just one context at a time, so it is freed here for the caller's
  // next use.
  gdi::SelectObject(memory, oldBitmap);
  if (previous != nullptr) gdi::SelectPalette(dc, previous, win::FALSE);
  gdi::DeleteDC(memory);
}

// True while the main button is held and no release waits in the queue; a pending release counts
// even if the button is down again. PM_NOREMOVE leaves that message for the normal handling.
bool StillDown() {
  // GetAsyncKeyState reports the physical buttons, so the swap setting has to be applied here.
  const int button = win::GetSystemMetrics(win::SM_SWAPBUTTON) ? win::VK_RBUTTON : win::VK_LBUTTON;
  if ((win::GetAsyncKeyState(button) & 0x8000) == 0) return false;
  win::MSG msg{};
  return !win::PeekMessage(&msg, nullptr, win::WM_LBUTTONUP, win::WM_LBUTTONUP, win::PM_NOREMOVE);
}

// Client coordinates when the port is a window, screen coordinates for a bare context or no port.
void GetMouse(gdi::POINT* point) {
  win::GetCursorPos(point);
  PortKey key = CurrentPortKey();
  if (key != nullptr && win::IsWindow(static_cast<win::HWND>(key)))
    win::ScreenToClient(static_cast<win::HWND>(key), point);
}

void PinPointInRect(const gdi::RECT* rect, int* x, int* y) {
  if (*x < rect->left) *x = rect->left;
  else if (*x > rect->right) *x = rect->right - 1;
  if (*y < rect->top) *y = rect->top;
  else if (*y > rect->bottom) *y = rect->bottom - 1;
}

gdi::POINT PointDifference(int x1, int y1, int x2, int y2) { return gdi::POINT{x1 - x2, y1 - y2}; }

// Handles waiting messages during printing; an empty queue answers 1 to carry on. The failure flag
// is tested before each message, so a failure raised while dispatching one ends the job with 0.
int PrintAbortProc(gdi::HDC, int) {
  win::MSG msg{};
  while (ProgramFailureFlag == 0) {
    if (!win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) return 1;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  if (PrintErrorCode == 0) PrintErrorCode = 128;
  return 0;
}

// Writes nothing when ColourDrawing is off, so callers should preset both values, as
// DrawEtchedBottomLine does.
void SavePortColours(gdi::COLORREF* foreground, gdi::COLORREF* background) {
  if (!ColourDrawing) return;
  GetPortTextColour(foreground);
  GetPortBackColour(background);
}

// Answers whether the colours were set.
bool SetPortColours(gdi::COLORREF foreground, gdi::COLORREF background) {
  if (!ColourDrawing) return false;
  SetPortTextColour(foreground);
  SetPortBackColour(&background);
  return true;
}
