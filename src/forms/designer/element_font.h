// The font of the designer's selected data and text fields: the font
// dialog opens on the first selected one of the current variant (its font,
// size and bold, italic, underline and strike-out style bits 0 to 3) and
// its choice goes to every selected one of that variant, the face added to
// the company's font list when it is new. Sizes are whole points: a
// chosen 10.5 points is 10.
#pragma once

#include <cstdint>

#include "forms/form_layout.h"
#include "gfx/gdi.h"
#include "win/window.h"

constexpr std::int16_t kElementFontBold = 1;
constexpr std::int16_t kElementFontItalic = 2;
constexpr std::int16_t kElementFontUnderline = 4;
constexpr std::int16_t kElementFontStrikeOut = 8;

struct ElementFont {
  std::int16_t font = 0;  // the company font number
  std::int16_t size = 0;  // points; 0 when no field is selected
  std::int16_t style = 0;
};

// The font of the first selected data or text field of the variant.
ElementFont StartingElementFont(const FormLayout& layout, std::int16_t variant);
// The number of selected data and text fields of the variant given the font.
std::int32_t ApplyElementFont(FormLayout* layout, std::int16_t variant, const ElementFont& font);
// The style bits of a chosen font, and a font's attributes from them.
std::int16_t ElementFontStyleOf(const gdi::LOGFONT& font);
void SetLogFontStyle(gdi::LOGFONT* font, std::int16_t style);
// Whole points of a size in tenths of a point.
std::int16_t PointsOfTenths(std::int32_t tenths);

// Runs the font dialog for the selection of the variant over the owner;
// without a selected data or text field it says so. True when the chosen
// font was given to the selection (the caller redraws those fields and
// marks the layout changed).
bool FormDesigner_ChooseElementFont(win::HWND owner, FormLayout* layout, std::int16_t variant);
