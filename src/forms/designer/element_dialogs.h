// The line and rectangle dialogs (the program file's dialog templates 2003
// and 2004, "Field Properties"): the element's top and left, a line's
// length and orientation or a rectangle's height and width, in inches or
// centimetres as the system measures, and the line size 1 to 6. A
// measurement is kept on the page when its field loses the focus; OK takes
// the fields back.
#pragma once

#include <cstdint>

#include "forms/designer/element_properties.h"
#include "forms/form_layout.h"
#include "win/window.h"

constexpr std::int32_t kLineDialogTemplate = 2003;
constexpr std::int32_t kRectangleDialogTemplate = 2004;

// Run modally over the owner; true when ended with OK, the values and the
// line size then taken from the fields.
bool LineFieldDialog(win::HWND owner, ElementPropertyValues* values, std::int32_t* lineSize);
bool RectangleFieldDialog(win::HWND owner, ElementPropertyValues* values, std::int32_t* lineSize);

// Runs the dialog of the line or rectangle posted with its index, while
// the index still names it, and writes the result back under the same
// condition (the caller redraws the element and marks the layout changed
// on kApplied). Another kind, or a cancelled dialog, changes nothing.
ElementEditResult EditLineOrRectangle(win::HWND owner, FormLayout* layout, std::int32_t index,
                                      const FormElement& posted);
