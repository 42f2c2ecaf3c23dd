// The font of the designer's selected fields (element_font.h).
#include "forms/designer/element_font.h"

#include <algorithm>
#include <cstring>

#include "core/alerts.h"
#include "core/font_names.h"
#include "core/port_text_style.h"
#include "core/toolbox_windows.h"
#include "services/printing_manager.h"
#include "win/commdlg.h"
#include "win/messages.h"
#include "win/painting.h"

namespace {

// Gives the designer's selected data and text fields of one variant a new font.
// FormDesigner_ChooseElementFont turns away an empty selection, builds the dialog's starting font
// from the first match, runs the modal font dialog, then converts the chosen LOGFONT back to a
// font number, whole points and style bits. IsSelectedText decides both where the dialog starts
// and which fields are written.
constexpr std::int16_t kFontTexts = 2180;
constexpr std::int16_t kNothingSelectedItem = 12;
constexpr int kHelpItem = 1038;
constexpr int kFontHelpCommand = 20121;

bool IsSelectedText(const FormElement& e, std::int16_t variant) {
  const std::uint32_t kind = FormElementKind(e);
  return (kind == kFormElementData || kind == kFormElementText) && (e.flags & kFormFlagSelected) != 0 &&
         e.variant == variant;
}

// Returning 0 leaves a message to the dialog, and 1 stops its own handling. The command is posted,
// not sent, so the hook returns before the frame acts on it.
std::uintptr_t HelpHook(win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  if (message != win::WM_COMMAND || win::LOWORD(wParam) != kHelpItem) return 0;
  win::PostMessage(FrameWindow, win::WM_COMMAND, kFontHelpCommand, 0);
  return 1;
}

// The dialog's starting font: the field's face and style at its size (the
// window font's size for a field of size 0), its height in the screen's
// pixels, which the font dialog reads it in.
gdi::LOGFONT StartingLogFont(const ElementFont& start, win::HWND owner) {
  gdi::LOGFONT font{};
  // The copy stops one short of the buffer; the zeroed structure supplies the terminator for a
  // long face name.
  std::strncpy(font.lfFaceName, FontNameByIndex(start.font).c_str(), sizeof font.lfFaceName - 1);
  const std::int32_t size = start.size != 0 ? start.size : DataFont.pointSize;
  gdi::HDC screen = win::GetDC(owner);
  const std::int32_t dpi = screen != nullptr ? gdi::GetDeviceCaps(screen, gdi::LOGPIXELSY) : 96;
  if (screen != nullptr) win::ReleaseDC(owner, screen);
  // Adding 36, half of 72, rounds to the nearest pixel: 10 points at 96 dpi gives 996 / 72 = 13.
  // The minus sign asks for character height rather than cell height.
  font.lfHeight = -((size * dpi + 36) / 72);
  SetLogFontStyle(&font, start.style);
  return font;
}

}  // namespace

ElementFont StartingElementFont(const FormLayout& layout, std::int16_t variant) {
  for (const FormElement& e : layout.elements)
    if (IsSelectedText(e, variant)) return {e.font, e.fontSize, e.fontStyle};
  return {};
}

std::int32_t ApplyElementFont(FormLayout* layout, std::int16_t variant, const ElementFont& font) {
  std::int32_t given = 0;
  for (FormElement& e : layout->elements) {
    if (!IsSelectedText(e, variant)) continue;
    e.font = font.font;
    e.fontSize = font.size;
    e.fontStyle = font.style;
    // Counts matches, not changes: a field that already had this font is included.
    ++given;
  }
  return given;
}

std::int16_t ElementFontStyleOf(const gdi::LOGFONT& font) {
  std::int16_t style = 0;
  // Weight is reduced to one bit: 600 reads as not bold, while 900 reads as bold and comes back
  // from SetLogFontStyle as FW_BOLD.
  if (font.lfWeight >= gdi::FW_BOLD) style |= kElementFontBold;
  if (font.lfItalic != 0) style |= kElementFontItalic;
  if (font.lfUnderline != 0) style |= kElementFontUnderline;
  if (font.lfStrikeOut != 0) style |= kElementFontStrikeOut;
  return style;
}

void SetLogFontStyle(gdi::LOGFONT* font, std::int16_t style) {
  font->lfWeight = (style & kElementFontBold) != 0 ? gdi::FW_BOLD : gdi::FW_NORMAL;
  font->lfItalic = (style & kElementFontItalic) != 0 ? 1 : 0;
  font->lfUnderline = (style & kElementFontUnderline) != 0 ? 1 : 0;
  font->lfStrikeOut = (style & kElementFontStrikeOut) != 0 ? 1 : 0;
}

std::int16_t PointsOfTenths(std::int32_t tenths) { return static_cast<std::int16_t>(tenths / 10); }

bool FormDesigner_ChooseElementFont(win::HWND owner, FormLayout* layout, std::int16_t variant) {
  const bool anySelected = std::any_of(layout->elements.begin(), layout->elements.end(),
                                       [variant](const FormElement& e) { return IsSelectedText(e, variant); });
  if (!anySelected) {
    AlertFromStringList(kFontTexts, kNothingSelectedItem);
    return false;
  }
  const ElementFont start = StartingElementFont(*layout, variant);
  gdi::HDC printer = GetPrinterIC();
  gdi::LOGFONT font = StartingLogFont(start, owner);
  win::CHOOSEFONT request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.hDC = printer;
  request.lpLogFont = &font;
  request.Flags = win::CF_SCREENFONTS | win::CF_PRINTERFONTS | win::CF_ENABLEHOOK | win::CF_FORCEFONTEXIST |
                  win::CF_INITTOLOGFONTSTRUCT;
  request.lpfnHook = HelpHook;
  const bool chosen = win::ChooseFont(&request) != 0;
  // The printer context has to last while the dialog lists printer fonts, and is released before
  // the cancel test so that both outcomes free it.
  if (printer != nullptr) ReleasePrinterIC(printer);
  if (!chosen) return false;
  const ElementFont picked{FindFontNameIndex(font.lfFaceName, true), PointsOfTenths(request.iPointSize),
                           ElementFontStyleOf(font)};
  // The selection is tested afresh after the dialog closes, so this is false if no match is left
  // by then.
  return ApplyElementFont(layout, variant, picked) > 0;
}
