// The 24-byte version block the engine keeps with every company file.
#pragma once

#include <cstdint>
#include <cstring>

constexpr int kVersionBlockSize = 24;
constexpr int kVersionBlockVersionOffset = 0;
constexpr int kVersionCountryOffset = 2;
constexpr int kVersionCreatorOffset = 4;
constexpr int kVersionFileTypeOffset = 8;
constexpr int kVersionMajorOffset = 12;
constexpr int kVersionMinorOffset = 14;
constexpr int kVersionDateOffset = 16;
constexpr int kVersionOneOffset = 20;
constexpr int kVersionPendingOffset = 22;

constexpr std::int16_t kProgramMajorVersion = 13;
constexpr std::int16_t kProgramMinorVersion = 1;
constexpr std::int32_t kProgramFileVersion = 1301;

struct VersionBlock {
  std::uint8_t bytes[kVersionBlockSize];

  std::int16_t Get16(int offset) const {
    std::int16_t v;
    std::memcpy(&v, bytes + offset, 2);
    return v;
  }
  void Set16(int offset, std::int16_t v) { std::memcpy(bytes + offset, &v, 2); }
  bool TagIs(int offset, const char* tag) const { return std::memcmp(bytes + offset, tag, 4) == 0; }
  void SetTag(int offset, const char* tag) { std::memcpy(bytes + offset, tag, 4); }

  std::int16_t Country() const { return Get16(kVersionCountryOffset); }
  std::int32_t FileVersion() const { return Get16(kVersionMajorOffset) * 100 + Get16(kVersionMinorOffset); }
  std::int16_t Pending() const { return Get16(kVersionPendingOffset); }
};
