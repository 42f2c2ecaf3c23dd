// A custom layout for the tests of which layout a sale prints on: the
// standard layout of a form type saved in the forms folder under a name,
// with every element lower by a drop (thousandths of an inch), so that a
// printed page shows which of the two it was drawn on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/path_text.h"
#include "forms/form_file.h"
#include "forms/form_layout.h"
#include "forms/form_printing.h"

namespace formstest {

inline void SaveDroppedLayout(std::int32_t formType, const std::string& name, std::int32_t drop) {
  FormLayout layout;
  ASSERT_TRUE(LoadChosenLayout(formType, &layout));
  for (FormElement& element : layout.elements) {
    element.rect.top += drop;
    element.rect.bottom += drop;
  }
  const std::string path = JoinPath(GetFormsFolder(false, false).c_str(), SetFormFileExtension(name).c_str()).c_str();
  ASSERT_TRUE(FormFile_Save(formType, &layout, path, name));
}

}  // namespace formstest
