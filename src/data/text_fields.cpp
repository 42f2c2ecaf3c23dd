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

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes of the sequence a UTF-8 lead byte starts; 0 for a byte that
// starts none.
int SequenceLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF7) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 0;
  if (c >= 0xC2) return 2;
  return 0;
}

}  // namespace

int Utf8CutLength(const char* text, int limit) {
  if (text == nullptr || limit <= 0) return 0;
  const int length = static_cast<int>(strnlen(text, static_cast<std::size_t>(limit) + 1));
  if (length <= limit) return length;
  // The cut falls inside a character when a lead byte at most three bytes
  // back starts a sequence that runs past it; bytes of a single-byte code
  // page that look like continuation bytes without a lead stay whole.
  int lead = limit;
  while (lead > 0 && limit - lead < 3 && IsContinuation(static_cast<unsigned char>(text[lead]))) --lead;
  if (lead < limit && lead + SequenceLength(static_cast<unsigned char>(text[lead])) > limit) return lead;
  return limit;
}

void CopyUtf8TextToField(std::uint8_t* field, int width, const char* text) {
  if (width <= 0) return;
  std::memset(field, 0, static_cast<std::size_t>(width));
  if (text == nullptr) return;
  std::memcpy(field, text, static_cast<std::size_t>(Utf8CutLength(text, width - 1)));
}
