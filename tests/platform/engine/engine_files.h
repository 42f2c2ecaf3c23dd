// A small company-file layout shared by the engine's tests and their helper
// program: one record type with fields of every key kind, and the create
// block that describes it to the engine.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace enginetest {

constexpr std::int16_t kType = 4;
constexpr std::int32_t kRecordSize = 64;
// Field offsets of the test record.
constexpr int kU16 = 16;
constexpr int kS16 = 18;
constexpr int kU32 = 20;
constexpr int kReal = 24;
constexpr int kText = 32;   // 8 bytes
constexpr int kCText = 40;  // 8 bytes, NUL-terminated
// Indexes: 2 u16 + id; 3 text twice + id; 4 s16 (duplicates); 5 real
// (duplicates); 6 ctext twice, u32 (duplicates).
inline std::vector<DMIndexDef> IndexDefs() {
  return {
      {kType, 2, {{kDMSegUnsigned, 2, kU16}, {kDMSegId, 4, 8}}},
      {kType, 3, {{kDMSegText, 8, kText}, {kDMSegId, 4, 8}}},
      {kType, 4, {{kDMSegSigned16, 2, kS16}}},
      {kType, 5, {{kDMSegReal, 8, kReal}}},
      {kType, 6, {{kDMSegCText, 8, kCText}, {kDMSegUnsigned, 4, kU32}}},
  };
}

// Ranks that fold lower case onto upper case: texts order without regard to case.
inline std::vector<std::uint8_t> Collation() {
  std::vector<std::uint8_t> table(512);
  for (int c = 0; c < 256; ++c) {
    int rank = (c >= 'a' && c <= 'z') ? c - 32 : c;
    table[2 * c] = static_cast<std::uint8_t>(rank);
    table[2 * c + 1] = static_cast<std::uint8_t>(rank >> 8);
  }
  return table;
}

inline bool CreateFile(DMHandle db, const std::string& path) {
  static const std::vector<std::uint8_t> defs = DMEncodeIndexDefs(IndexDefs());
  static const std::vector<std::uint8_t> collation = Collation();
  std::vector<std::uint8_t> sizes(4 * kDMRecordTypes);
  for (int t = 0; t < kDMRecordTypes; ++t) sizes[4 * t] = kRecordSize;
  DMCreateBlock block{path.c_str(), collation.data(), defs.data(), static_cast<std::int32_t>(defs.size()), 1,
                      sizes.data(), static_cast<std::int32_t>(sizes.size()), "first", "second"};
  return DMCreateZORVDat(db, &block, kDMOpenShared) != 0;
}

inline bool OpenAllFiles(DMHandle db) {
  for (std::int16_t t = 1; t <= kDMRecordTypes; ++t) {
    if (!DMOpenFile(db, t)) return false;
  }
  return true;
}

inline DMHandle StartEngine(IMHandle im = 0) {
  DMInitBlock block{};
  std::memcpy(block.fileType, "DATA", 4);
  block.im = im;
  return DMInitialize(nullptr, &block);
}

}  // namespace enginetest
