// The company-wide font-name list, kept as a vector of names in the
// program's code page.

#include "core/font_names.h"

#include <strings.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>& Names() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

std::int16_t FindFontNameIndex(const char* name, bool add) {
  if (name == nullptr || name[0] == '\0') return -1;
  auto& names = Names();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (strcasecmp(names[i].c_str(), name) == 0) return static_cast<std::int16_t>(i);
  if (!add || names.size() >= 0x7FFF) return -1;
  names.emplace_back(name);
  return static_cast<std::int16_t>(names.size() - 1);
}

sys::CString FontNameByIndex(std::int32_t fontNumber) {
  const auto& names = Names();
  if (fontNumber < 0 || static_cast<std::size_t>(fontNumber) >= names.size()) return sys::CString();
  return sys::CString(names[static_cast<std::size_t>(fontNumber)].c_str());
}

std::int32_t FontNameCount() { return static_cast<std::int32_t>(Names().size()); }

void ClearFontNames() { Names().clear(); }
