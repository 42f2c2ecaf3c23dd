// The drawing port: drawing code does not pass device contexts around. One
// window or device context at a time is the current port (SetPort), and the
// drawing primitives draw into it. Every window or context that has been a
// port owns a PortRecord remembering its text font and style, its colours and
// its pen, so that a context got later for that window is set up the same
// way at once. Pens and fonts are shared through the GDI reference table.
//
// Failure policy: pen, brush and context creation failures end the program
// through the checked calls; nothing else fails.
#pragma once

#include <cstdint>

#include "gfx/gdi.h"

// A port is keyed by a window or by a bare device context.
using PortKey = void*;

struct PortRecord {
  PortRecord* previous;
  PortRecord* next;
  std::int16_t fontNumber;
  std::int16_t fontSize;
  std::uint16_t styleFlags;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  gdi::HFONT font;
  std::int32_t penWidth;
  std::int16_t penStyle;
  gdi::COLORREF textColour;  // also the pen's colour
  gdi::COLORREF backColour;
  gdi::COLORREF hiliteColour;
  gdi::HPEN pen;
  gdi::HDC heldDC;
  PortKey key;
  gdi::POINT penLocation;  // where the next line starts; a fresh context starts at 0,0
};

constexpr std::uint16_t kStyleBold = 1, kStyleItalic = 2, kStyleUnderline = 4, kStyleStrikeOut = 8;
constexpr gdi::COLORREF kPenLightGrey = 0xC0C0C0;

// Its record, made with the defaults when it has none.
PortRecord* GetPortRecord(PortKey key);
// Makes the key the current port (null clears it); answers its record.
PortRecord* SetPort(PortKey key);
void GetPort(PortKey* key);
PortKey CurrentPortKey();
// The record of the current port, null when there is none.
PortRecord* CurrentPortRecord();
void DisposePortRecord(PortKey key);
// The first record of the list (tests, renumbering).
PortRecord* FirstPortRecord();

// The context to draw into for the current port; sets *mustRelease when it
// had to get one, which the caller then gives back with ReleasePortDC.
gdi::HDC GetPortDC(bool* mustRelease);
void ReleasePortDC(gdi::HDC dc);
// The current device context (held by the current port or borrowed for it).
gdi::HDC CurrentPortDC();
// A window painting puts its paint context in as the port's held context;
// null takes it out again.
void SetPortHeldDC(PortKey key, gdi::HDC dc);

void GetPortTextState(PortKey key, std::int16_t* fontNumber, std::uint16_t* styleFlags, std::int16_t* fontSize);
std::int16_t GetPortTextFont(PortKey key);
std::int16_t GetPortTextSize(PortKey key);
std::uint16_t GetPortTextStyle(PortKey key);
void GetPortTextMetrics(gdi::TEXTMETRIC* metrics);

void SetPortTextColour(gdi::COLORREF colour);
void SetPortBackColour(const gdi::COLORREF* colour);
void SetPortHiliteColour(const gdi::COLORREF* colour);
void GetPortTextColour(gdi::COLORREF* colour);
void GetPortBackColour(gdi::COLORREF* colour);
gdi::COLORREF GetPortHiliteColour();

void PenSize(std::int32_t width);
void PenNormal();
void PenLightGray();

// The solid brush of the button-face colour behind windows.
void ResetBackgroundBrush();
gdi::HBRUSH BackgroundBrush();

// Maps every port's font number through the font-name pop-up list: item
// n + 1 of the menu names the font that number n stood for.
void RenumberPortFonts(win::HMENU fontMenu);
// The font number of a name; the label and button font aliases stand for
// the fonts the settings name.
std::int16_t GetFontNumber(const char* name);

// A font enumeration callback: appends one 120-byte entry (logical font,
// text metrics, font type) to the block whose address data holds.
int AppendFontEntry(const gdi::LOGFONT* logFont, const gdi::TEXTMETRIC* metrics, gdi::DWORD fontType,
                    gdi::LPARAM data);
constexpr std::int32_t kFontEntrySize = 120;
constexpr std::int32_t kFontEntryMetricsOffset = 60;
constexpr std::int32_t kFontEntryTypeOffset = 116;

// Forgets every port record, the current port and the background brush
// (shut-down, tests).
void DisposeAllPortRecords();
