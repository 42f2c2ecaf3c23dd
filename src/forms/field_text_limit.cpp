// Form field texts cut to their buffer (field_text_limit.h).
#include "forms/field_text_limit.h"

#include <cstring>

namespace {

constexpr std::size_t kMaxFieldBytes = 255;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string CutToFieldText(const std::string& text) {
  std::size_t length = text.find('\0');
  if (length == std::string::npos) length = text.size();
  if (length <= kMaxFieldBytes) return text.substr(0, length);
  std::size_t cut = kMaxFieldBytes;
  while (cut > 0 && IsContinuationByte(text[cut])) --cut;
  return text.substr(0, cut);
}

void WriteFormFieldText(const std::string& text, char* out) {
  const std::string cut = CutToFieldText(text);
  std::memcpy(out, cut.data(), cut.size());
  out[cut.size()] = '\0';
}
