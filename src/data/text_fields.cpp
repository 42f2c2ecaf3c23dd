// Fixed-width text fields.
#include "data/text_fields.h"

#include <cstring>

#include "core/string_utils.h"

void CopyTextToField(std::uint8_t* field, int width, const char* text) {
  if (width <= 0) return;
  std::memset(field, 0, static_cast<std::size_t>(width));
  if (text == nullptr) return;
  int length = static_cast<int>(std::strlen(text));
  if (length > width - 1) {
    length = width - 1;
    if (length > 0 && IsLeadByteAt(text, length - 1)) --length;
  }
  std::memcpy(field, text, static_cast<std::size_t>(length));
}

int Utf8CutLength(const char* text, int limit) {
  if (text == nullptr || limit <= 0) return 0;
  int length = static_cast<int>(strnlen(text, static_cast<std::size_t>(limit) + 1));
  if (length <= limit) return length;
  length = limit;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return length;
}

void CopyUtf8TextToField(std::uint8_t* field, int width, const char* text) {
  if (width <= 0) return;
  std::memset(field, 0, static_cast<std::size_t>(width));
  if (text == nullptr) return;
  std::memcpy(field, text, static_cast<std::size_t>(Utf8CutLength(text, width - 1)));
}
