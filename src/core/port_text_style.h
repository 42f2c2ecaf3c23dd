// The text style of the current port (font number, point size, style bits),
// the fonts made for it on screen and printer contexts, the metrics of the
// last measured font, and the program's data, label and button fonts read
// from the settings file, from which the window layouts take their scale.
//
// The printing code says which printer information context and which print
// job context are current; ports keyed by the information context make their
// fonts on it.
//
// Failure policy: GetDC and CreateFontIndirect failures retry while the
// memory purge frees something and then end the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/drawing_port.h"
#include "win/window.h"

// The information context of the printer the printing code works on, and the
// device context of the running print job; null when none.
extern gdi::HDC CurrentPrinterInfoContext;
extern gdi::HDC CurrentPrintJobDC;

// A context of the window (null: the screen), retried while memory can be
// freed; fatal "Call to GetDC failed." at the last. ReleaseScreenDC gives it back.
gdi::HDC GetScreenDC(win::HWND window);
void ReleaseScreenDC(win::HWND window, gdi::HDC dc);

// A new font: the face of font number n (the context's own face for a
// negative number or an empty name), size in points at the vertical
// resolution of the context, or of the printer information context when
// usePrinter is set (the font is then selected into it).
gdi::HFONT CreatePortFont(gdi::HDC dc, std::int16_t fontNumber, std::int16_t pointSize, std::uint16_t styleFlags,
                          bool usePrinter);

// Sets the current port's text style; nothing when all three are its own.
void SetTextStyle(std::int16_t fontNumber, std::uint16_t styleFlags, std::int16_t pointSize);
void TextFont(std::int16_t fontNumber);
void TextSize(std::int16_t pointSize);
void TextFace(std::uint16_t styleFlags);
// Makes the font for the port and context and stores the style and metrics.
void ApplyTextStyle(PortRecord* port, gdi::HDC dc, std::int16_t fontNumber, std::int16_t pointSize,
                    std::uint16_t styleFlags, bool usePrinter);
// Width of one character in the current output's font.
std::int32_t CharWidthForOutput(char ch);

// Metrics of the last measured font: external leading + descent + ascent;
// external leading + height; ascent.
std::int32_t GetPortLineHeight();
std::int32_t GetPortTextHeight();
std::int32_t GetPortTextAscent();

// The program's three standard fonts.
struct StandardFont {
  std::int16_t fontNumber;
  std::int16_t pointSize;
  gdi::HFONT font;
};
extern StandardFont DataFont, LabelFont, ButtonFont;

// Reads "DataFontName", "DataFontSize", "LabelFontName", "LabelFontSize",
// "ButtonFontName" and "ButtonFontSize" from the settings file (section
// "ZORVT"; missing values written back), then SetUpDefaultFonts.
void CreateStandardFonts(const char* settingsFile, bool rebuild);
// Makes the three fonts from the names and sizes and sets the layout scale.
void SetUpDefaultFonts(const char* dataName, std::int16_t dataSize, const char* labelName, std::int16_t labelSize,
                       const char* buttonName, std::int16_t buttonSize, bool releaseOld);
// The label and button font names the settings gave.
const char* LabelFontName();
const char* ButtonFontName();
const char* DataFontName();

// The settings file's three fonts in the order a company's font-name list
// starts with them: label, button, data.
std::vector<std::string> StandardFontNames();
// Makes the font-name list the company's; an empty one falls back to the
// settings file's three fonts. The standard fonts and every port keep the
// face they had under its new number.
void UseCompanyFontNames(const std::vector<std::string>& names);

// The layout scale: measured cell size over the design cell size.
struct LayoutScale {
  double width, designWidth;
  double height, designHeight;
};
extern LayoutScale CurrentLayoutScale;
// The scale from measured label and data cells (width of "0", height plus
// external leading), with the minimums applied.
LayoutScale ComputeLayoutScale(std::int32_t labelWidth, std::int32_t labelHeight, std::int32_t dataWidth,
                               std::int32_t dataHeight);

// Releases the standard fonts (shut-down, tests).
void DisposeStandardFonts();
