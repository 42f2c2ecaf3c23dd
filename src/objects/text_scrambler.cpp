// The text scrambler's byte shift. Every key byte lies above 0xE0, so a
// character of 0x20 and above never becomes a zero byte that would cut the
// stored text short.
#include "objects/text_scrambler.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint8_t kScrambleKey[4] = {0xE5, 0xEB, 0xF1, 0xF7};
constexpr std::size_t kMaxLength = 255;

std::string Shift(const std::string& text, int direction) {
  std::string out = text.substr(0, std::min(text.size(), text.find('\0')));
  if (out.size() > kMaxLength) out.resize(kMaxLength);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<std::uint8_t>(out[i]);
    out[i] = static_cast<char>(static_cast<std::uint8_t>(c + direction * kScrambleKey[i % 4]));
  }
  return out.substr(0, out.find('\0'));
}

}  // namespace

std::string ScrambleCString(const std::string& text) { return Shift(text, 1); }

std::string UnscrambleCString(const std::string& text) { return Shift(text, -1); }
