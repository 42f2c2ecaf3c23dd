// The text format dialog of a data field, text field or barcode: the font
// dialog on the program file's template 2001 "Text Format", showing the
// data field's name or the text field's text, with the justification, a
// data field's active switch and the text colour beside the font, size
// and style. Its result goes to the element copy it was given (the info
// palette's working element), not into the layout.
#pragma once

#include <cstdint>
#include <string>

#include "forms/designer/element_properties.h"
#include "forms/form_layout.h"
#include "gfx/gdi.h"
#include "win/window.h"

constexpr std::int32_t kTextFormatTemplate = 2001;

struct TextFormatValues {
  ElementPropertyValues values;
  std::string text;  // a data field's name, a text field's own text
  std::int32_t justification = 0;
  bool active = true;
  gdi::LOGFONT font{};
  std::int32_t pointSize = 0;
  std::int16_t style = 0;
  gdi::COLORREF colour = 0;
};

// The dialog's values for the element: its kind's title, its data field's
// name (string list 4011) or its own text, justification, active switch,
// face (empty for a font the company list lacks), size, style and colour.
TextFormatValues TextFormatValuesOf(const FormLayout& layout, const FormElement& element);
// Runs the dialog over the owner; true when confirmed, the values then
// holding the chosen justification, switch, face, whole-point size, style
// and colour.
bool TextFormatDialog(win::HWND owner, TextFormatValues* values);
// The confirmed values written into the element copy: justification
// (flags bits 4-5), a data field's inactive bit, the face's number in the
// company font list (added when new), size, style and text colour.
void TakeTextFormat(const TextFormatValues& values, FormElement* element);
