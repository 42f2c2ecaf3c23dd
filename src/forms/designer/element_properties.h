// What the element property dialogs edit and how their results reach the
// layout: the values block a dialog shows (the form's top-left edge, the
// element's position and size, the kind's title), the rule that keeps a
// typed position or size on the 20-inch page, a line's orientation, the
// pen width of a line size, the colour dialog the designer's dialogs
// share, and the application of a dialog's result to the element it was
// opened on.
//
// A dialog runs while the designer goes on (delete, cut, paste and undo
// replace elements or the whole layout), so a result is written only while
// the posted element index still names the element the dialog was opened
// on (the same kind, item, variant and rectangle); otherwise it is dropped.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_layout.h"
#include "gfx/gdi.h"
#include "win/window.h"

constexpr std::int32_t kElementPageLimit = 20000;  // thousandths of an inch

// The variants of the values block: which dialog uses it.
constexpr std::int32_t kElementValuesText = 0;
constexpr std::int32_t kElementValuesData = 1;
constexpr std::int32_t kElementValuesLine = 2;
constexpr std::int32_t kElementValuesRectangle = 3;
constexpr std::int32_t kElementValuesPicture = 4;

struct ElementPropertyValues {
  std::int32_t variant = 0;
  // The form rectangle's top and left in display units (inches or
  // centimetres), as its three-decimal text reads back.
  double formTop = 0;
  double formLeft = 0;
  // The element's position and size in thousandths of an inch.
  double top = 0;
  double left = 0;
  double height = 0;
  double width = 0;
  std::string title;
};

// A string of the program file (the dialogs' titles and units).
std::string ElementDialogString(std::int32_t id);
// The values variant of an element kind; -1 for a kind without a dialog.
std::int32_t ElementValuesVariant(std::uint32_t kind);
ElementPropertyValues ElementValuesOf(const FormLayout& layout, const FormElement& element);

// The four measurement fields as typed, parsed to display units (a text
// that does not parse counts as 0).
struct TypedMeasurements {
  double top = 0;
  double left = 0;
  double height = 0;
  double width = 0;
};
enum class MeasurementField { kTop, kLeft, kHeight, kWidth };
// The checked field's value, in display units, kept so that the element
// stays on the page of the limit (20 in or 50.8 cm): a position before the
// paper's edge moves to it, a position or size that would carry the
// element past the page's end is pulled back, and a size is never below 0.
// For a horizontal line the typed length is its width.
double KeepMeasurementOnPage(const ElementPropertyValues& values, const TypedMeasurements& typed,
                             MeasurementField field, bool horizontalLine, double pageLimit);

// A line dialog's result: the typed length becomes the width of a
// horizontal line (height 0) or the height of a vertical one (width 0).
void SetLineOrientation(ElementPropertyValues* values, bool horizontal, double length);
// Whether a line opens as vertical: any height of a thousandth or more.
bool LineOpensVertical(const ElementPropertyValues& values);
// The element's rectangle from the values (whole thousandths).
AppRect ElementRectOf(const ElementPropertyValues& values);

// A line size (1 to 6) as pixels on a device port: one pixel plus the
// printer's dots per port dot for each size step (ports reporting no
// resolution count as 80 dots per inch).
std::int32_t LineSizeToDevicePenWidth(std::int32_t size, std::int32_t portDpiX, std::int32_t portDpiY,
                                      std::int32_t printerDpi);
// A line size as the dialogs list it: 1 to 6 themselves, 7 the position of
// the text among the sizes of string list 1063 (the last that matches), 0
// otherwise.
std::int32_t LineSizeToPenWidth(std::int32_t size, const std::string& text);

// The owner the element dialogs run over: the frame's last active pop-up,
// or the window with the keyboard focus when that is no window.
win::HWND ElementDialogOwner();

// The colour dialog, fully open at the colour, with one set of sixteen
// custom colours for the whole run; the colour itself when cancelled.
gdi::COLORREF ChooseFormColor(win::HWND owner, gdi::COLORREF colour);

enum class ElementEditResult { kUnchanged, kApplied, kDropped };
// True while the element at the index is the one the dialog opened on.
bool ElementStillAt(const FormLayout& layout, std::int32_t index, const FormElement& opened);
// Writes the edited copy over the element at the index when it differs
// from the copy the dialog opened on and the index still names that
// element.
ElementEditResult ApplyElementEdit(FormLayout* layout, std::int32_t index, const FormElement& opened,
                                   const FormElement& edited);
