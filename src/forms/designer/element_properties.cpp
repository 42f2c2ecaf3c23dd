// The element property dialogs' values and results (element_properties.h).
#include "forms/designer/element_properties.h"

#include <algorithm>
#include <array>

#include "core/intl_settings.h"
#include "core/toolbox_windows.h"
#include "core/number_parse.h"
#include "core/string_lists.h"
#include "win/commdlg.h"
#include "win/focus.h"
#include "win/program_resources.h"

namespace {

// Turns a form element into the values a property dialog edits, and puts the edited element back
// into the layout. ElementValuesOf fills the block on opening, KeepMeasurementOnPage corrects
// typed figures, SetLineOrientation and ElementRectOf turn the values back into a rectangle, and
// ApplyElementEdit stores the copy if ElementStillAt still recognises its target. Form edges are
// held in display units but element positions and sizes in thousandths of an inch, so the two
// can't be added without conversion.
constexpr std::int16_t kLineSizesList = 1063;
constexpr std::int32_t kLineSizes = 6;
constexpr std::int32_t kTextLineSize = 7;
constexpr std::int32_t kUnknownDotsPerInch = 80;
constexpr double kVerticalLineHeight = 0.0009;
// The kinds' titles: program strings 305 to 309 by values variant.
constexpr std::array<std::int32_t, 5> kTitleStrings{306, 305, 307, 308, 309};

// The edge in display units as its three-decimal text reads back; 0 when
// it does not.
double DisplayEdge(std::int32_t thousandths) {
  sys::CString text = FormatMeasurement(thousandths, 3);
  // The parser leaves its result in the shared ParsedNumberValue, which is read only after a
  // successful parse and before another one can replace it.
  return ParseFractionNumber(text, 3) != 0 ? ParsedNumberValue : 0;
}

}  // namespace

std::string ElementDialogString(std::int32_t id) {
  // Holds 63 characters and a terminator; the zero fill makes the result empty when nothing is
  // loaded.
  char text[64] = {};
  win::LoadString(nullptr, static_cast<win::UINT>(id), text, sizeof text);
  return text;
}

std::int32_t ElementValuesVariant(std::uint32_t kind) {
  switch (kind) {
    case kFormElementText: return kElementValuesText;
    case kFormElementData:
    case kFormElementBarcode: return kElementValuesData;
    case kFormElementLine: return kElementValuesLine;
    case kFormElementRectangle: return kElementValuesRectangle;
    case kFormElementPicture: return kElementValuesPicture;
    default: return -1;
  }
}

ElementPropertyValues ElementValuesOf(const FormLayout& layout, const FormElement& element) {
  ElementPropertyValues values;
  values.variant = ElementValuesVariant(FormElementKind(element));
  values.formTop = DisplayEdge(layout.form.top);
  values.formLeft = DisplayEdge(layout.form.left);
  values.top = element.rect.top;
  values.left = element.rect.left;
  values.height = element.rect.bottom - element.rect.top;
  values.width = element.rect.right - element.rect.left;
  // A kind without a dialog has variant -1, which must not index the title table; its title stays
  // empty.
  if (values.variant >= 0)
    values.title = ElementDialogString(kTitleStrings[static_cast<std::size_t>(values.variant)]);
  return values;
}

double KeepMeasurementOnPage(const ElementPropertyValues& values, const TypedMeasurements& typed,
                             MeasurementField field, bool horizontalLine, double pageLimit) {
  TypedMeasurements t = typed;
  t.height = std::max(0.0, t.height);
  t.width = std::max(0.0, t.width);
  // A horizontal line's length is typed in the height field, so it is moved to the width and
  // checked against the left edge and the page's right end.
  if (horizontalLine) {
    if (field == MeasurementField::kHeight) field = MeasurementField::kWidth;
    t.width = t.height;
    t.height = 0;
  }
  const double top = values.formTop + t.top;
  const double left = values.formLeft + t.left;
  switch (field) {
    case MeasurementField::kTop: {
      // The typed position is relative to the form, the limit to the paper. With formTop 0.5, a
      // typed top of -1 lies at -0.5 and becomes -0.5, which is the paper's edge. A top of 19 with
      // height 2 ends at 21.5, so against a limit of 20 it is pulled back by 1.5 to 17.5.
      double v = top < 0 ? t.top - top : t.top;
      const double excess = values.formTop + v + t.height - pageLimit;
      return excess > 0 ? v - excess : v;
    }
    case MeasurementField::kLeft: {
      double v = left < 0 ? t.left - left : t.left;
      const double excess = values.formLeft + v + t.width - pageLimit;
      return excess > 0 ? v - excess : v;
    }
    case MeasurementField::kHeight: {
      // Here the size gives way, not the position: an element 19.5 down the paper with height 2 is
      // cut to 0.5 at a limit of 20. One that starts beyond the limit gets 0.
      const double excess = std::max(0.0, top) + t.height - pageLimit;
      return std::max(0.0, excess > 0 ? t.height - excess : t.height);
    }
    case MeasurementField::kWidth: {
      const double excess = std::max(0.0, left) + t.width - pageLimit;
      return std::max(0.0, excess > 0 ? t.width - excess : t.width);
    }
  }
  return 0;
}

void SetLineOrientation(ElementPropertyValues* values, bool horizontal, double length) {
  values->width = horizontal ? length : 0;
  values->height = horizontal ? 0 : length;
}

bool LineOpensVertical(const ElementPropertyValues& values) { return values.height > kVerticalLineHeight; }

AppRect ElementRectOf(const ElementPropertyValues& values) {
  const auto top = static_cast<std::int32_t>(values.top);
  const auto left = static_cast<std::int32_t>(values.left);
  // Position and size are truncated separately, so a position's fraction can't alter the size:
  // left 10.6 and width 5.6 give 10 and 15, not 16.
  return {left, top, left + static_cast<std::int32_t>(values.width), top + static_cast<std::int32_t>(values.height)};
}

std::int32_t LineSizeToDevicePenWidth(std::int32_t size, std::int32_t portDpiX, std::int32_t portDpiY,
                                      std::int32_t printerDpi) {
  if (portDpiX == 0 || portDpiY == 0) portDpiX = kUnknownDotsPerInch;
  // Whole-number division: a 600 dpi printer and a 96 dpi port give 6, so size 3 is 2 * 6 + 1 = 13
  // pixels. With an unknown port resolution the step is 600 / 80 = 7 and the result 15.
  const std::int32_t dotsPerPortDot = printerDpi / portDpiX;
  return (size - 1) * dotsPerPortDot + 1;
}

std::int32_t LineSizeToPenWidth(std::int32_t size, const std::string& text) {
  if (size >= 1 && size <= kLineSizes) return size;
  if (size != kTextLineSize) return 0;
  std::int32_t width = 0;
  // List items count from 1, so the item number is itself the width; text that matches no item
  // leaves 0.
  for (std::int16_t item = 1; item <= kLineSizes; ++item)
    if (text == GetIndString(kLineSizesList, item).c_str()) width = item;
  return width;
}

win::HWND ElementDialogOwner() {
  win::HWND owner = FrameWindow != nullptr ? win::GetLastActivePopup(FrameWindow) : nullptr;
  return owner != nullptr && win::IsWindow(owner) != 0 ? owner : win::GetFocus();
}

gdi::COLORREF ChooseFormColor(win::HWND owner, gdi::COLORREF colour) {
  // Static because the dialog writes the user's custom colours back into this array, where the
  // next call finds them.
  static std::array<gdi::COLORREF, 16> customColours{};
  win::CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner;
  cc.rgbResult = colour;
  cc.lpCustColors = customColours.data();
  cc.Flags = win::CC_RGBINIT | win::CC_FULLOPEN;
  return win::ChooseColor(&cc) ? cc.rgbResult : colour;
}

bool ElementStillAt(const FormLayout& layout, std::int32_t index, const FormElement& opened) {
  // The layout may have shrunk since the dialog opened, so the index is checked before it is used.
  if (index < 0 || index >= static_cast<std::int32_t>(layout.elements.size())) return false;
  const FormElement& now = layout.elements[static_cast<std::size_t>(index)];
  const AppRect& a = now.rect;
  const AppRect& b = opened.rect;
  return FormElementKind(now) == FormElementKind(opened) && now.item == opened.item &&
         now.variant == opened.variant && a.left == b.left && a.top == b.top && a.right == b.right &&
         a.bottom == b.bottom;
}

ElementEditResult ApplyElementEdit(FormLayout* layout, std::int32_t index, const FormElement& opened,
                                   const FormElement& edited) {
  // Tested first, so an untouched dialog reports kUnchanged even when its element has since gone.
  if (edited == opened) return ElementEditResult::kUnchanged;
  if (!ElementStillAt(*layout, index, opened)) return ElementEditResult::kDropped;
  layout->elements[static_cast<std::size_t>(index)] = edited;
  return ElementEditResult::kApplied;
}
