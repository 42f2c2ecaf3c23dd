// The current port's text style and the fonts made for it, the metrics of
// the last measured font, and the program's standard fonts with the layout
// scale measured from them.

#include "core/port_text_style.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/checked_calls.h"
#include "core/fatal.h"
#include "core/font_names.h"
#include "core/gdi_reference_table.h"
#include "core/memory.h"
#include "sys/profile.h"
#include "win/painting.h"

// Keeps each port's style fields and GDI font in step. A style request goes through SetTextStyle,
// which picks a context to measure on, to ApplyTextStyle, which makes the font, stores its metrics
// and replaces the port's old font. Font lifetime is counted in the GDI reference table, so a font
// is deleted when its last reference goes. The standard fonts are built from the settings file and
// measured on the screen to give CurrentLayoutScale, so CreateStandardFonts or SetUpDefaultFonts
// has to run before layouts depend on that scale.
gdi::HDC CurrentPrinterInfoContext = nullptr;
gdi::HDC CurrentPrintJobDC = nullptr;
StandardFont DataFont{0, 8, nullptr}, LabelFont{0, 8, nullptr}, ButtonFont{0, 8, nullptr};
// Width and height both equal their design values here, so the scale is 1 until SetUpDefaultFonts
// stores a measured one.
LayoutScale CurrentLayoutScale{6.0, 6.0, 13.0, 13.0};

namespace {

constexpr const char* kSettingsSection = "ZORVT";
// What the settings name when they name no font: the face standing in for "Helv".
constexpr const char* kDefaultFontName = "MS Sans Serif";
constexpr const char* kDefaultFontSize = "8";
constexpr double kDesignWidth = 6.0;
constexpr std::int32_t kMinLabelHeight = 13, kMinDataHeight = 12, kMinCellWidth = 6;

// One set of metrics shared by all ports. Only ApplyTextStyle refreshes it, so neither making the
// standard fonts nor a style call that changes nothing alters these values.
std::int32_t gLastAscent = 0;
std::int32_t gLastLineHeight = 0;
std::int32_t gLastTextHeight = 0;
std::string gLabelFontName = kDefaultFontName;
std::string gButtonFontName = kDefaultFontName;
std::string gDataFontName = kDefaultFontName;

void StoreMetrics(const gdi::TEXTMETRIC& tm) {
  gLastAscent = tm.tmAscent;
  gLastLineHeight = tm.tmExternalLeading + tm.tmDescent + tm.tmAscent;
  gLastTextHeight = tm.tmExternalLeading + tm.tmHeight;
}

// A font can be referenced by a port and by the context it is selected into, so the object is
// deleted only when the table no longer lists it. Null is ignored, which lets callers pass the
// font field of a port or standard font that has none yet.
void ReleaseAndDelete(gdi::HGDIOBJ object) {
  if (object == nullptr) return;
  ReleaseGdiObjectRef(object);
  if (FindGdiObjectRef(object) < 0) gdi::DeleteObject(object);
}

// Reads a settings value, writing the default back when the key is missing
// so that the file shows every setting.
std::string SettingText(const char* file, const char* key, const char* fallback) {
  char buffer[256] = {};
  // A marker as the default tells a missing key from one that is present but empty. Both give the
  // fallback, but only the missing key is written back to the file.
  constexpr const char* kMissing = "\x01";
  sys::GetPrivateProfileString(kSettingsSection, key, kMissing, buffer, sizeof buffer, file);
  if (std::strcmp(buffer, kMissing) == 0) {
    sys::WritePrivateProfileString(kSettingsSection, key, fallback, file);
    return fallback;
  }
  return buffer[0] == '\0' ? fallback : buffer;
}

std::int16_t SettingSize(const char* file, const char* key) {
  long size = std::strtol(SettingText(file, key, kDefaultFontSize).c_str(), nullptr, 10);
  // Text without a leading number parses as 0, so "abc", "0" and "401" all give 8, while "12pt"
  // gives 12. The upper limit also keeps the value within 16 bits. A rejected value stays in the
  // file as it was.
  return static_cast<std::int16_t>(size < 1 || size > 400 ? 8 : size);
}

// Overwrites the handle without releasing the one before it, so a font already held must first go
// through DisposeStandardFonts. The reference taken here is the one that function drops.
void MakeStandardFont(StandardFont* font, gdi::HDC screen, const char* name, std::int16_t size) {
  font->fontNumber = FindFontNameIndex(name, true);
  font->pointSize = size;
  font->font = CreatePortFont(screen, font->fontNumber, size, 0, false);
  RetainGdiObject(font->font);
}

void MeasureCell(gdi::HDC screen, gdi::HFONT font, std::int32_t* width, std::int32_t* height) {
  gdi::HGDIOBJ old = gdi::SelectObject(screen, font);
  gdi::TEXTMETRIC tm{};
  gdi::GetTextMetrics(screen, &tm);
  gdi::SIZE zero{};
  gdi::GetTextExtentPoint32(screen, "0", 1, &zero);
  // The old font goes back before the caller releases the context, so the measured font is left
  // selected nowhere and can be deleted later.
  gdi::SelectObject(screen, old);
  *width = zero.cx;
  *height = tm.tmHeight + tm.tmExternalLeading;
}

}  // namespace

gdi::HDC GetScreenDC(win::HWND window) {
  for (;;) {
    gdi::HDC dc = win::GetDC(window);
    if (dc != nullptr) return dc;
    // Each successful purge earns another try. The failure is reported only when the purge has
    // nothing more to free.
    if (!TryPurgeMemory()) ReportFailedCall(kStrGetDC);
  }
}

void ReleaseScreenDC(win::HWND window, gdi::HDC dc) { win::ReleaseDC(window, dc); }

gdi::HFONT CreatePortFont(gdi::HDC dc, std::int16_t fontNumber, std::int16_t pointSize, std::uint16_t styleFlags,
                          bool usePrinter) {
  gdi::HDC measured = usePrinter && CurrentPrinterInfoContext != nullptr ? CurrentPrinterInfoContext : dc;
  gdi::LOGFONT lf{};
  // A negative height asks GDI for a character height without internal leading, not a cell height.
  // Multiplying before dividing keeps the precision: 8 points at 96 dots per inch is 768 / 72, cut
  // to 10, so lfHeight is -10.
  lf.lfHeight = -(pointSize * gdi::GetDeviceCaps(measured, gdi::LOGPIXELSY) / 72);
  lf.lfWeight = (styleFlags & kStyleBold) != 0 ? gdi::FW_BOLD : gdi::FW_NORMAL;
  lf.lfItalic = (styleFlags & kStyleItalic) != 0;
  lf.lfUnderline = (styleFlags & kStyleUnderline) != 0;
  lf.lfStrikeOut = (styleFlags & kStyleStrikeOut) != 0;
  sys::CString face = FontNameByIndex(fontNumber);
  // Without a name the new font takes the face now selected in the measuring context, so only size
  // and style change. A name too long for the LOGFONT field is cut by snprintf and still ends in a
  // null.
  if (face.IsEmpty())
    gdi::GetTextFace(measured, gdi::LF_FACESIZE, lf.lfFaceName);
  else
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
  gdi::HFONT font = CreateFontIndirectChecked(&lf);
  if (usePrinter && CurrentPrinterInfoContext != nullptr)
    ReleaseGdiObjectRef(gdi::SelectObject(CurrentPrinterInfoContext, font));
  return font;
}

void ApplyTextStyle(PortRecord* port, gdi::HDC dc, std::int16_t fontNumber, std::int16_t pointSize,
                    std::uint16_t styleFlags, bool usePrinter) {
  gdi::HFONT font = CreatePortFont(dc, fontNumber, pointSize, styleFlags, usePrinter);
  // This reference belongs to the port and is dropped by ReleaseAndDelete when the next style
  // replaces the font.
  RetainGdiObject(font);
  port->fontNumber = fontNumber;
  port->fontSize = pointSize;
  port->styleFlags = styleFlags;
  gdi::TEXTMETRIC tm{};
  // CreatePortFont has already selected the font into the printer context, so its metrics can be
  // read directly.
  if (usePrinter && CurrentPrinterInfoContext != nullptr) {
    gdi::GetTextMetrics(CurrentPrinterInfoContext, &tm);
  } else if (port->heldDC != nullptr) {
    // The font stays selected in the held context, so that selection gets a reference of its own
    // besides the port's, and the font it displaces loses the one it had.
    ReleaseGdiObjectRef(gdi::SelectObject(port->heldDC, font));
    RetainGdiObject(font);
    gdi::GetTextMetrics(port->heldDC, &tm);
  } else {
    // This selection lasts only for the measurement and is undone at once, so it needs no
    // reference.
    gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
    gdi::GetTextMetrics(dc, &tm);
    gdi::SelectObject(dc, old);
  }
  StoreMetrics(tm);
  gdi::HFONT oldFont = port->font;
  port->font = font;
  // Releasing the old font comes last, because GDI does not delete a font that is still selected
  // and the held context has only now moved to the new one.
  ReleaseAndDelete(oldFont);
}

void SetTextStyle(std::int16_t fontNumber, std::uint16_t styleFlags, std::int16_t pointSize) {
  PortRecord* port = CurrentPortRecord();
  if (port == nullptr) return;
  // Repeating the current style costs nothing: no font is made and the port keeps its handle.
  // TextFont, TextSize and TextFace rely on this, since they pass two of the port's own values
  // back unchanged.
  if (port->fontNumber == fontNumber && port->styleFlags == styleFlags && port->fontSize == pointSize) return;
  gdi::HDC dc = CurrentPortDC();
  bool borrowed = dc == nullptr || (static_cast<PortKey>(dc) == port->key && dc != CurrentPrintJobDC);
  if (borrowed) dc = GetScreenDC(nullptr);
  bool onPrinter = CurrentPrinterInfoContext != nullptr && port->key == static_cast<PortKey>(CurrentPrinterInfoContext);
  ApplyTextStyle(port, dc, fontNumber, pointSize, styleFlags, onPrinter);
  if (borrowed) ReleaseScreenDC(nullptr, dc);
}

void TextFont(std::int16_t fontNumber) {
  PortRecord* port = CurrentPortRecord();
  if (port != nullptr) SetTextStyle(fontNumber, port->styleFlags, port->fontSize);
}

void TextSize(std::int16_t pointSize) {
  PortRecord* port = CurrentPortRecord();
  if (port != nullptr) SetTextStyle(port->fontNumber, port->styleFlags, pointSize);
}

void TextFace(std::uint16_t styleFlags) {
  PortRecord* port = CurrentPortRecord();
  if (port != nullptr) SetTextStyle(port->fontNumber, styleFlags, port->fontSize);
}

// Tries the printer information context first, then the port's context, and last the screen with
// the data font. The first two are measured with whatever font they have selected. The size starts
// at zero, so a failed measurement gives width 0.
std::int32_t CharWidthForOutput(char ch) {
  gdi::SIZE size{};
  if (CurrentPrinterInfoContext != nullptr) {
    gdi::GetTextExtentPoint32(CurrentPrinterInfoContext, &ch, 1, &size);
    return size.cx;
  }
  bool mustRelease = false;
  gdi::HDC dc = GetPortDC(&mustRelease);
  if (dc != nullptr) {
    gdi::GetTextExtentPoint32(dc, &ch, 1, &size);
    if (mustRelease) ReleasePortDC(dc);
    return size.cx;
  }
  gdi::HDC screen = GetScreenDC(nullptr);
  gdi::HGDIOBJ old = gdi::SelectObject(screen, DataFont.font);
  gdi::GetTextExtentPoint32(screen, &ch, 1, &size);
  gdi::SelectObject(screen, old);
  ReleaseScreenDC(nullptr, screen);
  return size.cx;
}

std::int32_t GetPortLineHeight() { return gLastLineHeight; }
std::int32_t GetPortTextHeight() { return gLastTextHeight; }
std::int32_t GetPortTextAscent() { return gLastAscent; }

LayoutScale ComputeLayoutScale(std::int32_t labelWidth, std::int32_t labelHeight, std::int32_t dataWidth,
                               std::int32_t dataHeight) {
  // Labels get one extra pixel of width before the minimum applies. Measured widths of 6 for both
  // label and data therefore give 7 against 6, and the scale becomes 7 over the design width 6.
  double wl = std::max(labelWidth + 1, kMinCellWidth);
  double wd = std::max(dataWidth, kMinCellWidth);
  double hl = std::max(labelHeight, kMinLabelHeight);
  double hd = std::max(dataHeight, kMinDataHeight);
  LayoutScale scale{};
  scale.designWidth = kDesignWidth;
  scale.width = wl / kDesignWidth > wd / kDesignWidth ? wl : wd;
  // The larger height wins and a tie goes to the data font; the design height follows the winner.
  // Label 16 and data 13 give 16 over 13, while 13 and 13 give 13 over 12.
  if (hl / kMinDataHeight > hd / kMinDataHeight) {
    scale.height = hl;
    scale.designHeight = kMinLabelHeight;
  } else {
    scale.height = hd;
    scale.designHeight = kMinDataHeight;
  }
  return scale;
}

// Pass releaseOld as true whenever the standard fonts already exist, because making the new ones
// overwrites the handles. All three are made before the label and data cells are measured; the
// button font has no part in the scale.
void SetUpDefaultFonts(const char* dataName, std::int16_t dataSize, const char* labelName, std::int16_t labelSize,
                       const char* buttonName, std::int16_t buttonSize, bool releaseOld) {
  if (releaseOld) DisposeStandardFonts();
  gLabelFontName = labelName;
  gButtonFontName = buttonName;
  gDataFontName = dataName;
  gdi::HDC screen = GetScreenDC(nullptr);
  MakeStandardFont(&DataFont, screen, dataName, dataSize);
  MakeStandardFont(&LabelFont, screen, labelName, labelSize);
  MakeStandardFont(&ButtonFont, screen, buttonName, buttonSize);
  std::int32_t lw = 0, lh = 0, dw = 0, dh = 0;
  MeasureCell(screen, LabelFont.font, &lw, &lh);
  MeasureCell(screen, DataFont.font, &dw, &dh);
  ReleaseScreenDC(nullptr, screen);
  CurrentLayoutScale = ComputeLayoutScale(lw, lh, dw, dh);
}

void CreateStandardFonts(const char* settingsFile, bool rebuild) {
  std::string dataName = SettingText(settingsFile, "DataFontName", kDefaultFontName);
  std::int16_t dataSize = SettingSize(settingsFile, "DataFontSize");
  std::string labelName = SettingText(settingsFile, "LabelFontName", kDefaultFontName);
  std::int16_t labelSize = SettingSize(settingsFile, "LabelFontSize");
  std::string buttonName = SettingText(settingsFile, "ButtonFontName", kDefaultFontName);
  std::int16_t buttonSize = SettingSize(settingsFile, "ButtonFontSize");
  SetUpDefaultFonts(dataName.c_str(), dataSize, labelName.c_str(), labelSize, buttonName.c_str(), buttonSize,
                    rebuild);
}

const char* LabelFontName() { return gLabelFontName.c_str(); }
const char* ButtonFontName() { return gButtonFontName.c_str(); }
const char* DataFontName() { return gDataFontName.c_str(); }

std::vector<std::string> StandardFontNames() { return {gLabelFontName, gButtonFontName, gDataFontName}; }

void UseCompanyFontNames(const std::vector<std::string>& names) {
  std::vector<std::string> portFaces;
  // The faces are noted before the list is cleared, since afterwards the ports' old numbers no
  // longer lead to their names.
  for (PortRecord* r = FirstPortRecord(); r != nullptr; r = r->next) portFaces.emplace_back(FontNameByIndex(r->fontNumber).c_str());
  ClearFontNames();
  // The company's names go in first, so they take the first places in the list. The standard and
  // port faces looked up afterwards join behind them if they are not there yet.
  for (const std::string& name : names.empty() ? StandardFontNames() : names) FindFontNameIndex(name.c_str(), true);
  DataFont.fontNumber = FindFontNameIndex(gDataFontName.c_str(), true);
  LabelFont.fontNumber = FindFontNameIndex(gLabelFontName.c_str(), true);
  ButtonFont.fontNumber = FindFontNameIndex(gButtonFontName.c_str(), true);
  std::size_t i = 0;
  // This walk pairs each port with its saved face by position, so the port list must not change
  // between the two loops. Only numbers change; the font handles stay valid. A port whose face
  // gets no number keeps its old one.
  for (PortRecord* r = FirstPortRecord(); r != nullptr; r = r->next, ++i) {
    const std::int16_t number = FindFontNameIndex(portFaces[i].c_str(), true);
    if (number >= 0) r->fontNumber = number;
  }
}

void DisposeStandardFonts() {
  for (StandardFont* font : {&DataFont, &LabelFont, &ButtonFont}) {
    ReleaseAndDelete(font->font);
    // Clearing the handle makes a second call harmless and keeps a later rebuild from releasing
    // the same font twice.
    font->font = nullptr;
  }
}
