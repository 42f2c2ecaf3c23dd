// Texts of fixed-width record fields (stored_text.h).
#include "analysis/stored_text.h"

#include <cstring>
#include <string>

sys::CString StoredFieldText(const std::uint8_t* record, int offset, int width) {
  const auto* text = reinterpret_cast<const char*>(record + offset);
  return sys::CString(std::string(text, strnlen(text, static_cast<std::size_t>(width))).c_str());
}
