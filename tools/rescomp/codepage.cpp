/*
 * Translates between UTF-8 and Windows-1252 through one constant table for the bytes 0x80 to 0x9F;
 * other bytes equal their Unicode code. AnsiFromUtf8 decodes a whole string and maps its
 * characters with AnsiOf, while Utf8FromAnsiByte goes the other way for a single byte with
 * UnicodeOf.
 */
#include "codepage.h"

#include <cstdint>

namespace rescomp {

namespace {

// Unicode of the bytes 0x80 to 0x9F; 0 marks the undefined ones.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t UnicodeOf(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

// The codes 0x80 to 0x9F themselves give -1, as the table holds no such values.
int AnsiOf(std::uint32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code < 0x100)) return static_cast<int>(code);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == code) return 0x80 + i;
  }
  return -1;
}

}  // namespace

bool AnsiFromUtf8(const std::string& utf8, std::string* ansi) {
  ansi->clear();
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence cut off by the end of the text fails here, before its missing bytes are read.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) return false;
    // The mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. E2 82 AC gives 2, then 0x82, then
    // 0x20AC, which AnsiOf turns into 0x80.
    std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    int byte = AnsiOf(code);
    if (byte < 0) return false;
    ansi->push_back(static_cast<char>(byte));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

std::string Utf8FromAnsiByte(unsigned char byte) {
  std::uint32_t code = UnicodeOf(byte);
  // Byte 0 is a real character, so a zero code means undefined for the other bytes only.
  if (code == 0 && byte != 0) return std::string();
  std::string out;
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return out;
}

}  // namespace rescomp
