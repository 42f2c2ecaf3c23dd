// The designer's info palette's rules: a working copy of one data, text or
// barcode element and the copy saved when the palette opened; typed
// positions and sizes kept on the 20-inch page (measured from the paper's
// top-left corner through the form rectangle); the border boxes; and the
// application of the working copy to the layout on OK, or of the saved
// values on Cancel.
//
// The palette stays open while the designer goes on (delete, cut, paste
// and undo replace elements or the whole layout), so either is applied only
// while the element index still names the element the palette opened on
// (the same kind, item, variant and rectangle); otherwise it is dropped.
#pragma once

#include <cstdint>
#include <string>

#include "forms/designer/element_properties.h"
#include "forms/form_layout.h"

constexpr std::int32_t kInfoPaletteSizePage = 2;
constexpr std::int32_t kInfoPaletteBorderPage = 3;
// A barcode is never smaller than this, in thousandths of an inch.
constexpr std::int32_t kBarcodeLeastHeight = 787;
constexpr std::int32_t kBarcodeLeastWidth = 3150;

struct InfoPaletteWork {
  FormElement working;
  FormElement saved;
  std::int32_t page = kInfoPaletteSizePage;
};

enum class PaletteMeasure { kTop, kLeft, kHeight, kWidth };

InfoPaletteWork BeginInfoPalette(const FormElement& element);
// The element's top, left, height or width in thousandths.
std::int32_t PaletteMeasureValue(const FormElement& element, PaletteMeasure measure);
// A typed measurement in thousandths: a new top or left moves the element
// keeping its size, a height or width sets its bottom or right (a barcode
// takes at least its least size). False, with nothing changed, when the
// element would leave the page.
bool SetPaletteMeasure(InfoPaletteWork* work, const AppRect& form, PaletteMeasure measure, std::int32_t value);
// A typed own text: none when empty.
void SetPaletteText(InfoPaletteWork* work, const std::string& typed);
// A click on a border box: a side bit, or the rounded bit, which brings all
// four sides along when it is turned on; a rounded border has all four
// sides, so a side turned off clears it.
void TogglePaletteBorder(InfoPaletteWork* work, std::uint32_t bit);
// OK (accept) writes the working copy over the element when it differs;
// a changed top or bottom of an element of a line, kept or voucher-line band
// is given to the other elements of its band in the variant shown. Cancel
// puts back the saved rectangle, text, border and fill.
ElementEditResult ApplyInfoPalette(FormLayout* layout, std::int32_t index, const InfoPaletteWork& work, bool accept,
                                   std::int16_t shownVariant);
