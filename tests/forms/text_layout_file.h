// A layout file the forms tests save as the designer would: a letter page
// holding one text element of the words given, near its top left.
#pragma once

#include <cstdint>
#include <string>

#include "forms/designer/designer_file.h"
#include "forms/form_file.h"
#include "forms/form_layout.h"

namespace formstest {

inline bool SaveTextLayoutFile(std::int32_t formType, const std::string& name, const std::string& words) {
  FormLayout layout;
  layout.form = {0, 0, 8500, 11000};
  FormElement text;
  SetFormElementKind(&text, kFormElementText);
  text.flags |= kFormFlagOwnText;
  text.text = words;
  text.rect = {500, 500, 3000, 800};
  layout.elements = {text};
  return FormFile_Save(formType, &layout, DesignerLayoutPath(name), name);
}

}  // namespace formstest
