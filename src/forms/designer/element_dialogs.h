// The picture, line and rectangle dialogs (the program file's dialog
// templates 2002, 2003 and 2004, "Field Properties"): the element's top and
// left, a line's length and orientation or the height and width, in inches
// or centimetres as the system measures; a line or rectangle's line size 1
// to 6; a picture's size in memory and a new picture loaded from a file or
// pasted from the clipboard, its height and width following its
// proportions. A measurement is kept on the page when its field loses the
// focus; OK takes the fields back.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/designer/element_properties.h"
#include "forms/form_layout.h"
#include "win/window.h"

constexpr std::int32_t kPictureDialogTemplate = 2002;
constexpr std::int32_t kLineDialogTemplate = 2003;
constexpr std::int32_t kRectangleDialogTemplate = 2004;

// The picture of a file the user chooses, as a packed bitmap; empty when
// none was chosen or it held no picture.
std::vector<std::uint8_t> ChosenPictureFile();
// Run modally over the owner; true when ended with OK, the values and the
// line size or picture then taken from the dialog.
bool LineFieldDialog(win::HWND owner, ElementPropertyValues* values, std::int32_t* lineSize);
bool RectangleFieldDialog(win::HWND owner, ElementPropertyValues* values, std::int32_t* lineSize);
bool PictureFieldDialog(win::HWND owner, ElementPropertyValues* values, std::vector<std::uint8_t>* picture);

// Runs the dialog of the picture, line or rectangle posted with its index,
// while the index still names it, and writes the result back under the
// same condition (the caller redraws the element and marks the layout
// changed on kApplied). Another kind, or a cancelled dialog, changes
// nothing.
ElementEditResult EditElementProperties(win::HWND owner, FormLayout* layout, std::int32_t index,
                                        const FormElement& posted);
