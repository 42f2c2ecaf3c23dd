// Windows-1252 to UTF-8 and back.
#include "sys/codepage.h"

#include <cstring>

namespace sys {

namespace {

// Code points of bytes 0x80 to 0x9F; the undefined five keep their own value.
const char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Shared by the whole process. The conversions below do not consult it and use the Windows-1252
// table whatever it holds.
win::UINT gCodePage = 1252;

char32_t CodePointOf(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

// The byte of a code point, -1 when Windows-1252 has none.
int ExactByteOf(char32_t code) {
  // In these two ranges byte and code point are equal. Only the 32 values in between need the
  // table, searched backwards: 0x20AC is its first entry and gives 0x80.
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == code) return 0x80 + i;
  }
  return -1;
}

char ByteOf(char32_t code) {
  int byte = ExactByteOf(code);
  return byte < 0 ? '?' : static_cast<char>(byte);
}

void AppendUtf8(std::string* out, char32_t code) {
  // Three lengths are enough, because the largest code point CodePointOf returns is 0x2122. For
  // example 0x20AC becomes E2 82 AC.
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i]; answers its length, 0 when invalid
// (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t DecodeUtf8(const unsigned char* text, std::size_t length, std::size_t i, char32_t* code) {
  unsigned char lead = text[i];
  std::size_t count;
  char32_t value;
  char32_t minimum;
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    // The minimum is the smallest value that needs this many bytes. It exposes overlong forms
    // later: C0 80 decodes to 0, which is below 0x80.
    count = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    // A continuation byte without a lead, or a lead of 0xF8 and above.
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + count > length) return 0;
  for (std::size_t k = 1; k < count; ++k) {
    if ((text[i + k] & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (text[i + k] & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code = value;
  return count;
}

}  // namespace

bool IsValidUtf8(const char* text, std::size_t length) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  char32_t code;
  // Empty text never enters the loop and counts as valid.
  for (std::size_t i = 0; i < length;) {
    std::size_t step = DecodeUtf8(bytes, length, i, &code);
    if (step == 0) return false;
    i += step;
  }
  return true;
}

std::string Utf8FromAnsi(const char* text, std::size_t length) {
  std::string out;
  // A lower bound only, as bytes from 0x80 up grow to two or three.
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) AppendUtf8(&out, CodePointOf(static_cast<unsigned char>(text[i])));
  return out;
}

std::string Utf8FromAnsi(const char* text) { return text ? Utf8FromAnsi(text, std::strlen(text)) : std::string(); }

std::string AnsiFromUtf8(const char* text, std::size_t length) {
  // This check also keeps the loop below going: after it DecodeUtf8 cannot answer 0, which would
  // leave i standing still forever.
  if (!IsValidUtf8(text, length)) return std::string(text, length);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  std::string out;
  out.reserve(length);
  char32_t code = 0;
  for (std::size_t i = 0; i < length;) {
    i += DecodeUtf8(bytes, length, i, &code);
    out += ByteOf(code);
  }
  return out;
}

std::string AnsiFromUtf8(const char* text) { return text ? AnsiFromUtf8(text, std::strlen(text)) : std::string(); }

bool ExactAnsiFromUtf8(const char* text, std::size_t length, std::string* ansi) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  ansi->clear();
  char32_t code = 0;
  for (std::size_t i = 0; i < length;) {
    std::size_t step = DecodeUtf8(bytes, length, i, &code);
    // A failed decode leaves code at its old value, so the step is tested before code is used.
    int byte = step == 0 ? -1 : ExactByteOf(code);
    // On failure the output keeps the characters converted so far, so callers should use it only
    // when the answer is true.
    if (byte < 0) return false;
    ansi->push_back(static_cast<char>(byte));
    i += step;
  }
  return true;
}

bool IsDefinedAnsiByte(unsigned char byte) {
  char32_t code = CodePointOf(byte);
  // Undefined bytes map to themselves and so land between 0x80 and 0x9F: 0x81 gives false, while
  // 0x80 maps to 0x20AC and gives true.
  return code < 0x80 || code >= 0xA0;
}

win::UINT GetACP() { return gCodePage; }

void SetACP(win::UINT codePage) { gCodePage = codePage; }

}  // namespace sys
