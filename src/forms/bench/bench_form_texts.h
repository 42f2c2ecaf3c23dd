// What the form printing benchmarks share: a standard layout with its line
// area cut to a number of rows, and the floor of its sample words
// and its boxes and lines, each in its place, drawn straight on the PDF
// device without the renderer, on as many pages as the printed forms take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "forms/form_layout.h"
#include "forms/standard_layouts.h"
#include "services/pdf_device.h"

namespace formsbench {

constexpr double kLineBandRowHeight = 167;

// The form type's shipped layout with the line area holding `rows` rows.
inline FormLayout StandardLayoutWithRows(std::int32_t formType, int rows) {
  FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(formType, 0));
  for (FormElement& element : layout.elements) {
    if (FormElementBand(element) != kFormBandLines) continue;
    element.rect.bottom = element.rect.top + static_cast<std::int32_t>(rows * kLineBandRowHeight);
    break;
  }
  return layout;
}

struct PlacedText {
  std::string text;
  DoubleRect box;
};

// The words of the layout's sample print with the line band's elements
// repeated for `rows` rows, and the boxes and lines of its rectangle and
// line elements.
struct StraightForm {
  std::vector<PlacedText> texts;
  std::vector<DoubleRect> boxes;
  std::vector<DoubleRect> lines;
};

inline DoubleRect BoxOf(const AppRect& r, double down = 0) {
  return {double(r.left), r.top + down, double(r.right), r.bottom + down};
}

inline StraightForm StraightFormOf(const FormLayout& layout, int rows) {
  StraightForm form;
  for (const FormElement& element : layout.elements) {
    const std::uint32_t kind = FormElementKind(element);
    if (kind == kFormElementRectangle) form.boxes.push_back(BoxOf(element.rect));
    if (kind == kFormElementLine) form.lines.push_back(BoxOf(element.rect));
    if (kind != kFormElementData && kind != kFormElementText) continue;
    const std::string text = kind == kFormElementText ? GetIndString(4012, element.item).c_str()
                                                      : GetIndString(4015, element.item).c_str();
    const int copies = FormElementBand(element) == kFormBandLines ? rows : 1;
    for (int n = 0; n < copies; ++n) {
      const double down = n * kLineBandRowHeight;
      form.texts.push_back({text, {double(element.rect.left), element.rect.top + down, double(element.rect.right),
                                   element.rect.top + down + kLineBandRowHeight}});
    }
  }
  return form;
}

// The form drawn straight on `pages` pages (PrintToPdf's render procedure).
struct StraightPages {
  const StraightForm* form = nullptr;
  int pages = 1;
};

inline bool DrawStraightPages(PdfDevice* device, void* data) {
  const StraightPages& job = *static_cast<const StraightPages*>(data);
  TextFormat format;
  format.pointSize = 10;
  for (int page = 0; page < job.pages; ++page) {
    if (page > 0) {
      device->EndPage();
      device->NewPage();
    }
    for (const DoubleRect& box : job.form->boxes) device->StrokeRect(box);
    for (const DoubleRect& line : job.form->lines) device->DrawLine(line.left, line.top, line.right, line.bottom);
    for (const PlacedText& placed : job.form->texts) device->DrawText(placed.text.c_str(), placed.box, format);
  }
  return true;
}

}  // namespace formsbench
