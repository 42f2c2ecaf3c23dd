// Little-endian values appended to the bytes of the files and records the
// forms tests write.
#pragma once

#include <cstdint>
#include <vector>

namespace formstest {

inline void Put16(std::vector<std::uint8_t>* b, std::int32_t v) {
  b->push_back(static_cast<std::uint8_t>(v));
  b->push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(std::vector<std::uint8_t>* b, std::int64_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace formstest
