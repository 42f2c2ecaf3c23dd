// The words a PDF file of printed forms shows inside the rectangle of the
// standard layout's element that prints a field, for the tests that read
// printed forms back.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/form_layout.h"
#include "forms/form_render.h"
#include "forms/pdf_words.h"
#include "forms/standard_layouts.h"

namespace formstest {

// The words printed on the page inside the rectangle of the form type's
// standard layout element showing the field.
inline std::vector<std::string> WordsOfField(const std::vector<PdfWord>& words, std::int32_t formType,
                                             std::int32_t field, int page) {
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(formType, 0));
  const std::vector<std::int16_t> ids = LoadFormFieldIds();
  std::vector<std::string> inside;
  for (const FormElement& e : layout.elements) {
    if (FormElementKind(e) != kFormElementData || e.item < 1 || static_cast<std::size_t>(e.item) > ids.size() ||
        ids[static_cast<std::size_t>(e.item - 1)] != field)
      continue;
    for (const PdfWord& w : words) {
      if (w.page == page && w.left >= e.rect.left - 1 && w.right <= e.rect.right + 1 && w.top >= e.rect.top - 1 &&
          w.bottom <= e.rect.bottom + 1)
        inside.push_back(w.text);
    }
    return inside;
  }
  ADD_FAILURE() << "no element of form type " << formType << " shows field " << field;
  return inside;
}

}  // namespace formstest
