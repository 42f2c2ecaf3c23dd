// Field values, labels and list cells are drawn by the windows themselves:
// this places a text in a rectangle, on a baseline centred in it, by a
// justification code. Besides left, centre and right, four number layouts
// line amounts up on their decimal separator, percent sign or closing
// parenthesis, also when some are negative or carry a currency text. It also
// measures text for the current output (screen, printer or PDF), and draws
// wrapped and shortened texts, check marks and dimmed areas.
#pragma once

#include <cstdint>

#include "core/output_context.h"
#include "gfx/gdi.h"
#include "sys/cstring.h"

enum Justification : std::int32_t {
  kJustifyLeft = 0,
  kJustifyCentre = 1,
  kJustifyRight = 2,
  kJustifyDecimal = 3,
  kJustifyPercent = 4,
  kJustifyParenthesis = 5,
  kJustifySuffix = 6,
};

// The currency of the current window's amounts (the local currency unless a
// window says otherwise).
extern std::int32_t CurrentWindowCurrency;
// The two colour pairs of DrawTextJustifiedInColours.
extern gdi::COLORREF FieldTextColours[2][2];

std::int32_t TextWidthForDevice(const char* text, bool screenOnly, bool printer);
std::int32_t HorizontalPosition(std::int32_t code, const char* text, const gdi::RECT* rect, bool screenOnly);
std::int32_t HorizontalPositionForCurrency(std::int32_t code, const char* text, const gdi::RECT* rect,
                                           bool screenOnly, std::int32_t currencyId, std::int32_t templateCurrencyId);
void DrawTextAt(const char* text, const gdi::RECT* rect, int x, int y);
void DrawTextJustified(const char* text, std::int32_t code, const gdi::RECT* rect);
void DrawTextJustifiedInColours(const char* text, std::int32_t code, const gdi::RECT* rect, bool alternate);

void DrawFieldTextCore(const char* text, std::int32_t code, const gdi::RECT* rect, std::int32_t currencyId,
                       std::int32_t templateCurrencyId);
void DrawFieldTextForWindow(const char* text, std::int32_t code, const gdi::RECT* rect);
void DrawFieldTextWithFormat(const char* text, std::int32_t code, const gdi::RECT* rect, std::int32_t currencyId);
void DrawFieldTextPlain(const char* text, std::int32_t code, const gdi::RECT* rect, std::int32_t currencyId);
// Field types of DrawNumberAligned: amounts and a percentage.
void DrawNumberAligned(const char* text, const gdi::RECT* rect, std::int32_t decimals, std::int32_t fieldType);

std::int32_t DecimalAlignedWidth(const char* text, const sys::CString& separator, std::int32_t currencyId,
                                 bool noTail, bool screenOnly);
sys::CString DecimalTailTemplate(std::int32_t currencyId, bool noTail);
sys::CString NegativeTailText(std::int32_t currencyId, bool noTail);
std::int32_t PercentAlignedWidth(const char* text, bool screenOnly);

// Takes the first line that fits from the text (which keeps the rest).
sys::CString TakeFirstLineThatFits(sys::CString& text, std::int32_t width);
sys::CString TruncateToWidth(const char* text, std::int32_t width, bool screenOnly);
void DrawWrappedText(const char* text, const gdi::RECT* rect, const TextFormat& fieldStyle, std::int32_t currencyId);
void DrawTextInLines(const char* text, const gdi::RECT* rect, std::int32_t code, bool ellipsis);
void DrawCheckMark(int left, int top, int right, int bottom, int divisor, int penWidth);
void GrayOutRect(const gdi::RECT* rect);
// The text in the label font, then an etched line from its end across.
void DrawHeadingWithLine(const char* text, const gdi::RECT* rect);
