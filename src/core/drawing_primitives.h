// The small drawing operations windows, reports and printed forms are
// written against: 8x8 patterns, fills and frames, lines, highlights,
// regions and clipping, polygons and arrows, text boxes, recorded pictures
// and bitmap blocks, and the mouse services that go with tracking a click.
// Every one draws into the current port: it takes the port's context with
// GetPortDC and gives it back when it had to get one, so the port's font,
// colours and pen apply.
//
// Failure policy: brush, pen, region and bitmap creation failures end the
// program through the checked calls; drawing calls report nothing.
#pragma once

#include <cstdint>

#include "gfx/gdi.h"
#include "sys/cstring.h"

// One row per byte from the top; bit 7 is the leftmost pixel. A set bit
// draws in the port's text colour, a clear bit in its background colour.
struct Pattern {
  std::uint8_t rows[8];
};
constexpr int kPatternCount = 38;
constexpr int kPatternBlack = 1;
constexpr int kPatternWhite = 20;
constexpr int kPatternGray = 4;

// Program-wide drawing state made at start-up.
void InitDrawingPrimitives();
void DisposeDrawingPrimitives();

void GetIndPattern(Pattern* destination, int n);
gdi::HBRUSH NewPatternBrush(const Pattern& pattern, gdi::HBITMAP* bitmap);
void FillRectPattern(const gdi::RECT* rect, const Pattern& pattern);
void FillRgnPattern(gdi::HRGN region, const Pattern& pattern);
void EraseRect(const gdi::RECT* rect);
void PaintRectBlack(const gdi::RECT* rect);
void PaintRgnBack(gdi::HRGN region);

void MoveTo(int x, int y);
void LineTo(int x, int y);
void FrameRect(const gdi::RECT* rect);
void FrameRoundRect(const gdi::RECT* rect, int cornerWidth, int cornerHeight);
// Clear flag: inverts. Set: merges a brush of the port's highlight colour.
void HiliteRect(const gdi::RECT* rect, bool inColour);
void DrawFieldFocus(const gdi::RECT* rect, int fieldType);
constexpr gdi::COLORREF MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return red | (green << 8) | (static_cast<gdi::COLORREF>(blue) << 16);
}
extern gdi::COLORREF FieldFocusBackColour;
extern gdi::COLORREF FieldFocusTextColour;

bool EmptyRgn(gdi::HRGN region);
void ClipRect(const gdi::RECT* rect);
void SetClipRegion(gdi::HRGN region);
void IntersectClipRectWith(gdi::HDC dc, const gdi::RECT* rect);
bool RectVisibleInPort(const gdi::RECT* rect);
int SaveDCState(gdi::HDC dc);
void RestoreDCState(gdi::HDC dc, int savedState);

// A polygon block: a 16-bit count, then the points as the platform lays
// them out.
constexpr std::int32_t kPolygonPointsOffset = 4;
void* NewPolygon(int count, const gdi::POINT* points);
int PolygonCount(const void* polygon);
const gdi::POINT* PolygonPoints(const void* polygon);
void OffsetPoly(void* polygon, int dx, int dy);
void FillPoly(const void* polygon, const Pattern& pattern);
void FramePoly(const void* polygon);
void PaintPoly(const void* polygon);
// A 7-point arrow inside the rectangle: direction 0 up, 1 right, 2 down, 3 left.
void* NewArrowPolygon(const gdi::RECT* rect, int direction);

std::int32_t TextWidth(const char* text, bool onPrinter);
void DrawTextBox(const char* text, int length, gdi::RECT* rect, gdi::UINT format);
void DrawTextBoxPrefix(const char* text, int length, gdi::RECT* rect, gdi::UINT format);
void DrawEtchedBottomLine(const gdi::RECT* rect);

// A recorded picture: the metafile, its temporary file and that file's
// number (negative when it has none), and the rectangle it was recorded for.
struct PictureRecord {
  gdi::HMETAFILE metafile;
  char path[256];
  std::int32_t fileNumber;
  gdi::RECT bounds;
};
void DrawMetafilePicture(const PictureRecord* picture, const gdi::RECT* rect);
void KillPicture(PictureRecord* picture);
// Plays one metafile record for the printing code (data: the clip
// rectangle): device-dependent bitmaps are skipped, device-independent ones
// are drawn only where they meet the clip rectangle, the rest as recorded.
int PlayPictureRecord(gdi::HDC dc, gdi::HANDLETABLE* table, gdi::METARECORD* record, int objects, gdi::LPARAM data);

// Bitmap blocks: the 24-byte bitmap description, then the bits.
constexpr std::int32_t kBitmapBlockHeader = 24;
void* BitmapToBlock(gdi::HBITMAP bitmap);
gdi::HBITMAP BlockToBitmap(const void* block);
gdi::HBITMAP OldBitmapBlockToBitmap(const void* block);
double BlockRatio(const void* block);
void DrawBitmap(gdi::HDC dc, gdi::HBITMAP bitmap, gdi::HPALETTE palette, const gdi::RECT* destination,
                const gdi::RECT* source);

bool StillDown();
void GetMouse(gdi::POINT* point);
void PinPointInRect(const gdi::RECT* rect, int* x, int* y);
gdi::POINT PointDifference(int x1, int y1, int x2, int y2);
// The abort procedure of printing: pumps messages while the error flag is clear.
int PrintAbortProc(gdi::HDC dc, int code);
// The printing error code PrintAbortProc sets to 128 when the user stops.
extern std::int32_t PrintErrorCode;

// Colour drawing: on when the screen shows more than 2 colours. With it off
// the colour setters change nothing and decorations take their plain form.
extern bool ColourDrawing;
void SavePortColours(gdi::COLORREF* foreground, gdi::COLORREF* background);
// Answers false (and changes nothing) when colour drawing is off.
bool SetPortColours(gdi::COLORREF foreground, gdi::COLORREF background);
