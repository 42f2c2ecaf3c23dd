// Justified, decimal-aligned, wrapped and shortened text on the current port
// or the active PDF output.

#include "core/field_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/company_links.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "win/sysmetrics.h"

std::int32_t CurrentWindowCurrency = 0;
gdi::COLORREF FieldTextColours[2][2] = {{0x000000, 0xFFFFFF}, {0x000000, 0xFFFFFF}};

namespace {

constexpr std::int32_t kBreakTextList = 20042, kBreakTextItem = 33;
constexpr std::int32_t kEllipsisList = 20074, kEllipsisItem = 3;
constexpr std::int32_t kSuffixList = 20056, kSuffixItem = 7;

bool IsAmountField(std::int32_t fieldType) {
  return fieldType == 10 || fieldType == 13 || fieldType == 14 || fieldType == 15;
}
constexpr std::int32_t kPercentField = 11;

// The first or, unless the currency text goes after amounts, the last place
// of the separator; the text is cut there.
std::string CutAtSeparator(const std::string& text, const std::string& separator, bool first) {
  if (separator.empty()) return text;
  std::size_t at = first ? text.find(separator) : text.rfind(separator);
  return at == std::string::npos ? text : text.substr(0, at);
}

sys::CString NegativeTailFor(const NumberFormat& format, bool noTail) {
  switch (format.negativeStyle) {
    case 0: {
      const std::string pattern = NegativeTemplateText().c_str();
      std::size_t minus = pattern.find('-');
      return minus == std::string::npos ? sys::CString() : sys::CString(pattern.substr(minus + 1).c_str());
    }
    case 1:
    case 3:
      return !noTail && format.negativeCurrencyAfter ? MinusSignText : sys::CString();
    case 4:
      return noTail ? sys::CString() : MinusSignText;
    default:
      return sys::CString();
  }
}

// The port's font metrics through its context.
gdi::TEXTMETRIC PortMetrics() {
  gdi::TEXTMETRIC tm{};
  GetPortTextMetrics(&tm);
  return tm;
}

int CentredBaseline(const gdi::RECT* rect, const gdi::TEXTMETRIC& tm) {
  return rect->top + (rect->bottom - rect->top - tm.tmDescent - tm.tmAscent) / 2 + tm.tmAscent;
}

}  // namespace

std::int32_t TextWidthForDevice(const char* text, bool screenOnly, bool printer) {
  if (text == nullptr) return 0;
  if (!screenOnly && IsPdfOutputActive()) return static_cast<std::int32_t>(ActivePdfTextOutput()->StringWidth(text));
  return TextWidth(text, printer);
}

sys::CString NegativeTailText(std::int32_t currencyId, bool noTail) {
  return NegativeTailFor(GetCurrencyNumberFormat(currencyId), noTail);
}

sys::CString DecimalTailTemplate(std::int32_t currencyId, bool noTail) {
  const NumberFormat format = GetCurrencyNumberFormat(currencyId);
  sys::CString tail = format.decimalSeparator;
  tail += sys::CString('9', std::max(format.decimals, 0));
  tail += NegativeTailFor(format, noTail);
  if (!noTail && !OmitCurrencyText && (format.currencyAfter || format.negativeCurrencyAfter)) tail += format.currencyText;
  return tail;
}

std::int32_t DecimalAlignedWidth(const char* text, const sys::CString& separator, std::int32_t currencyId,
                                 bool noTail, bool screenOnly) {
  const NumberFormat& format = GetCurrencyNumberFormat(currencyId);
  std::string measured = CutAtSeparator(text, separator.c_str(), format.currencyAfter == 1);
  measured += DecimalTailTemplate(currencyId, noTail).c_str();
  return TextWidthForDevice(measured.c_str(), screenOnly, false);
}

std::int32_t PercentAlignedWidth(const char* text, bool screenOnly) {
  std::string s = text;
  std::size_t percent = s.find('%');
  s = percent == std::string::npos ? s + "%" : s.substr(0, percent + 1);
  const std::string pattern = NegativeTemplateText().c_str();
  std::size_t minus = pattern.find('-');
  if (minus != std::string::npos) s += pattern.substr(minus + 1);
  return TextWidthForDevice(s.c_str(), screenOnly, false);
}

std::int32_t HorizontalPosition(std::int32_t code, const char* text, const gdi::RECT* rect, bool screenOnly) {
  auto width = [&](const std::string& s) { return TextWidthForDevice(s.c_str(), screenOnly, false); };
  switch (code) {
    case kJustifyLeft: return rect->left + 1;
    case kJustifyCentre: return rect->left + (rect->right - rect->left - width(text)) / 2;
    case kJustifyRight: return rect->right - width(text);
    case kJustifyDecimal:
      return rect->right - DecimalAlignedWidth(text, LocalNumberFormat.decimalSeparator, 0, false, screenOnly);
    case kJustifyPercent: return rect->right - PercentAlignedWidth(text, screenOnly);
    case kJustifyParenthesis: {
      std::string s = text;
      if (s.find(')') == std::string::npos) s += ")";
      return rect->right - width(s);
    }
    case kJustifySuffix: {
      std::string s = text;
      const std::string suffix = GetIndString(kSuffixList, kSuffixItem).c_str();
      if (s.find(suffix) == std::string::npos) s += suffix;
      return rect->right - width(s);
    }
    default: return rect->left + 1;
  }
}

std::int32_t HorizontalPositionForCurrency(std::int32_t code, const char* text, const gdi::RECT* rect,
                                           bool screenOnly, std::int32_t currencyId, std::int32_t templateCurrencyId) {
  if (code == kJustifyDecimal && currencyId != 0 && !CompanyIsLocalCurrency(currencyId))
    return rect->right - DecimalAlignedWidth(text, CurrencyDecimalSeparator(currencyId), templateCurrencyId, false,
                                             screenOnly);
  return HorizontalPosition(code, text, rect, screenOnly);
}

void DrawTextAt(const char* text, const gdi::RECT* rect, int x, int y) {
  if (text == nullptr || text[0] == '\0') return;
  bool mustRelease = false;
  gdi::HDC dc = GetPortDC(&mustRelease);
  if (dc == nullptr) return;
  int saved = SaveDCState(dc);
  IntersectClipRectWith(dc, rect);
  gdi::SetTextAlign(dc, gdi::TA_BASELINE);
  gdi::TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
  RestoreDCState(dc, saved);
  if (mustRelease) ReleasePortDC(dc);
}

void DrawTextJustified(const char* text, std::int32_t code, const gdi::RECT* rect) {
  const int y = CentredBaseline(rect, PortMetrics());
  DrawTextAt(text, rect, HorizontalPosition(code, text, rect, true), y);
}

void DrawTextJustifiedInColours(const char* text, std::int32_t code, const gdi::RECT* rect, bool alternate) {
  gdi::COLORREF text0 = 0, back0 = 0xFFFFFF;
  GetPortTextColour(&text0);
  GetPortBackColour(&back0);
  const gdi::COLORREF* pair = FieldTextColours[alternate ? 1 : 0];
  SetPortTextColour(pair[0]);
  SetPortBackColour(&pair[1]);
  DrawTextJustified(text, code, rect);
  SetPortTextColour(text0);
  SetPortBackColour(&back0);
}

void DrawFieldTextCore(const char* text, std::int32_t code, const gdi::RECT* rect, std::int32_t currencyId,
                       std::int32_t templateCurrencyId) {
  const int y = CentredBaseline(rect, PortMetrics());
  DrawTextAt(text, rect, HorizontalPositionForCurrency(code, text, rect, true, currencyId, templateCurrencyId), y);
}

void DrawFieldTextForWindow(const char* text, std::int32_t code, const gdi::RECT* rect) {
  DrawFieldTextCore(text, code, rect, CurrentWindowCurrency, CurrentWindowCurrency);
}

void DrawFieldTextWithFormat(const char* text, std::int32_t code, const gdi::RECT* rect, std::int32_t currencyId) {
  DrawFieldTextCore(text, code, rect, currencyId, currencyId);
}

void DrawFieldTextPlain(const char* text, std::int32_t code, const gdi::RECT* rect, std::int32_t currencyId) {
  DrawFieldTextCore(text, code, rect, currencyId, 0);
}

void DrawNumberAligned(const char* text, const gdi::RECT* rect, std::int32_t decimals, std::int32_t fieldType) {
  const NumberFormat& local = LocalNumberFormat;
  std::string measured = CutAtSeparator(text, local.decimalSeparator.c_str(), local.currencyAfter == 1);
  measured += local.decimalSeparator.c_str();
  measured += std::string(static_cast<std::size_t>(std::max(decimals, 0)), '9');
  if (IsAmountField(fieldType)) {
    measured += NegativeTailFor(local, false).c_str();
    if (!OmitCurrencyText && local.currencyAfter) measured += local.currencyText.c_str();
  } else if (fieldType == kPercentField) {
    measured += "%";
    measured += NegativeTailFor(local, false).c_str();
  }
  const int x = rect->right - TextWidthForDevice(measured.c_str(), true, false);
  DrawTextAt(text, rect, x, CentredBaseline(rect, PortMetrics()));
}

sys::CString TakeFirstLineThatFits(sys::CString& text, std::int32_t width) {
  std::string all = text.c_str();
  std::size_t pair = all.find("\r\n");
  std::string line = pair == std::string::npos ? all : all.substr(0, pair);
  std::size_t cut = pair == std::string::npos ? all.size() : pair + 2;
  if (TextWidthForDevice(line.c_str(), false, false) > width) {
    std::size_t blank;
    while ((blank = line.rfind(' ')) != std::string::npos) {
      line.erase(blank);
      cut = blank;
      if (TextWidthForDevice(line.c_str(), false, false) <= width) break;
    }
  }
  sys::CString rest(cut >= all.size() ? "" : all.substr(cut).c_str());
  rest.TrimLeft();
  rest.TrimRight();
  text = rest;
  return sys::CString(line.c_str());
}

sys::CString TruncateToWidth(const char* text, std::int32_t width, bool screenOnly) {
  std::string s = text;
  while (!s.empty() && TextWidthForDevice(s.c_str(), screenOnly, false) > width) {
    std::size_t drop = s.size() >= 2 && IsTrailByteAt(s.c_str(), static_cast<int>(s.size() - 1)) ? 2 : 1;
    s.erase(s.size() - drop);
  }
  return sys::CString(s.c_str());
}

void DrawWrappedText(const char* text, const gdi::RECT* rect, const TextFormat& fieldStyle, std::int32_t currencyId) {
  if (text == nullptr || text[0] == '\0') return;
  PdfTextOutput* pdf = ActivePdfTextOutput();
  gdi::HDC dc = OutputDC;
  bool mustRelease = false;
  if (dc == nullptr && pdf == nullptr) dc = GetPortDC(&mustRelease);
  if (dc == nullptr && pdf == nullptr) return;
  int saved = 0;
  gdi::TEXTMETRIC tm{};
  if (dc != nullptr) {
    saved = SaveDCState(dc);
    IntersectClipRectWith(dc, rect);
    gdi::GetTextMetrics(dc, &tm);
    gdi::SetTextAlign(dc, gdi::TA_BASELINE);
  }
  const double lineHeight = pdf != nullptr ? pdf->LineHeight() : tm.tmHeight + tm.tmExternalLeading;
  double baseline = pdf != nullptr ? rect->top : rect->top + tm.tmAscent;
  sys::CString rest(text);
  while (!rest.IsEmpty()) {
    sys::CString line;
    if (fieldStyle.justification == kJustifyDecimal) {
      line = rest;
      rest = sys::CString();
    } else {
      line = TakeFirstLineThatFits(rest, rect->right - rect->left);
    }
    const int x = fieldStyle.justification == kJustifyDecimal
                      ? HorizontalPositionForCurrency(kJustifyDecimal, line, rect, false, currencyId, currencyId)
                      : (fieldStyle.justification == kJustifyLeft
                             ? rect->left
                             : HorizontalPosition(fieldStyle.justification, line, rect, false));
    if (pdf != nullptr) {
      DoubleRect box{static_cast<double>(x), baseline, static_cast<double>(rect->right), static_cast<double>(rect->bottom)};
      pdf->DrawText(line, box, fieldStyle);
    } else if (baseline <= rect->bottom) {
      gdi::TextOut(dc, x, static_cast<int>(baseline), line, line.GetLength());
    }
    baseline += lineHeight;
  }
  if (dc != nullptr) RestoreDCState(dc, saved);
  if (mustRelease) ReleasePortDC(dc);
}

void DrawTextInLines(const char* text, const gdi::RECT* rect, std::int32_t code, bool ellipsis) {
  const std::string breakText = GetIndString(kBreakTextList, kBreakTextItem).c_str();
  const std::string ellipsisText = GetIndString(kEllipsisList, kEllipsisItem).c_str();
  const gdi::TEXTMETRIC tm = PortMetrics();
  const int lineHeight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
  auto width = [](const std::string& s) { return TextWidthForDevice(s.c_str(), true, false); };
  const int breakWidth = width(breakText);
  std::string rest = text == nullptr ? "" : text;
  gdi::RECT box = *rect;
  while (!rest.empty() && box.top < rect->bottom) {
    box.bottom = std::min(box.top + lineHeight, rect->bottom);
    const int w = box.right - box.left;
    std::string line = rest;
    const bool lastLine = box.top + lineHeight >= rect->bottom;
    const bool cutShort = ellipsis && lastLine && width(line) > w;
    bool cutAtBreak = false, droppedAfterCut = false;
    if (code != kJustifyDecimal) {
      if (!breakText.empty()) {
        while (width(line) > w - breakWidth) {
          std::size_t at = line.rfind(breakText);
          if (at == std::string::npos) break;
          line.erase(at);
          cutAtBreak = true;
        }
      }
      while (!line.empty() && width(line) > w) {
        line.pop_back();
        droppedAfterCut = true;
      }
    }
    std::size_t taken = line.size();
    if (cutAtBreak && !droppedAfterCut) taken += breakText.size();
    rest.erase(0, std::min(taken, rest.size()));
    if (cutAtBreak) line += breakText;
    if (cutShort) {
      while (!line.empty() && width(line) > w - width(ellipsisText)) line.pop_back();
      line += ellipsisText;
    }
    DrawTextJustified(line.c_str(), code, &box);
    box.top += lineHeight;
  }
}

// The two strokes meet at the vertex and each reaches its end point (a line
// stops short of its last pixel); drawn one pixel wide, a mark of a few
// pixels reads as a squiggle, so each stroke is at least two pixels thick.
void DrawCheckMark(int left, int top, int right, int bottom, int divisor, int penWidth) {
  const int g = divisor == 0 ? 0 : (right - left) / divisor;
  const int rise = static_cast<int>(1.5 * g);
  PenSize(penWidth);
  const int x = left + (right - left) / 2;
  const int y = top + (bottom - top) * 3 / 4;
  const int strokes = penWidth < 2 ? 2 : 1;
  for (int row = 0; row < strokes; ++row) {
    MoveTo(x, y + row);
    LineTo(x - g - 1, y + row - g - 1);
    MoveTo(x, y + row);
    LineTo(x + g + g / 2 + 1, y + row - rise - 1);
  }
  PenNormal();
}

void GrayOutRect(const gdi::RECT* rect) {
  constexpr gdi::DWORD kRopDestOrNotPattern = 0x00AF0229;
  bool mustRelease = false;
  gdi::HDC dc = GetPortDC(&mustRelease);
  if (dc == nullptr) return;
  Pattern gray{};
  GetIndPattern(&gray, kPatternGray);
  gdi::HBITMAP bitmap = nullptr;
  gdi::HBRUSH brush = NewPatternBrush(gray, &bitmap);
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, brush);
  gdi::PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, kRopDestOrNotPattern);
  gdi::SelectObject(dc, previous);
  gdi::DeleteObject(brush);
  gdi::DeleteObject(bitmap);
  PenNormal();
  if (mustRelease) ReleasePortDC(dc);
}

void DrawHeadingWithLine(const char* text, const gdi::RECT* rect) {
  PortKey port = CurrentPortKey();
  if (port == nullptr) return;
  std::int16_t font = 0, size = 0;
  std::uint16_t style = 0;
  GetPortTextState(port, &font, &style, &size);
  gdi::COLORREF text0 = 0, back0 = 0xFFFFFF;
  GetPortTextColour(&text0);
  GetPortBackColour(&back0);
  SetTextStyle(LabelFont.fontNumber, 0, LabelFont.pointSize);
  SetPortTextColour(win::GetSysColor(win::COLOR_BTNTEXT));
  DrawTextJustified(text, kJustifyLeft, rect);
  const gdi::TEXTMETRIC tm = PortMetrics();
  gdi::RECT line = *rect;
  line.left = rect->left + 1 + TextWidthForDevice(text, true, false) + 3;
  line.bottom = rect->top + (rect->bottom - rect->top - tm.tmDescent - tm.tmAscent) / 2 + (tm.tmAscent / 3) * 2 + 2;
  if (line.left < line.right) DrawEtchedBottomLine(&line);
  SetTextStyle(font, style, size);
  SetPortTextColour(text0);
  SetPortBackColour(&back0);
}
