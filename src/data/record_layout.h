// The record header every record image begins with, and the record types.
#pragma once

#include <cstdint>
#include <cstring>

constexpr std::int16_t kRecordTypeCount = 47;
constexpr int kRecordIdOffset = 8;
constexpr int kRecordKindOffset = 12;
constexpr int kRecordHeaderSize = 14;

// Record types named by this layer.
constexpr std::int16_t kRecordTypeSystem = 1;
constexpr std::int16_t kRecordTypeAccount = 4;
constexpr std::int16_t kRecordTypeJournal = 7;

// Record field id: record type x 525 + field index (0: the whole record).
constexpr std::int32_t kFieldsPerRecordType = 525;
constexpr std::int32_t RecordFieldId(std::int16_t recordType, std::int16_t fieldIndex) {
  return recordType * kFieldsPerRecordType + fieldIndex;
}

inline std::int32_t RecordImageId(const void* image) {
  std::int32_t id;
  std::memcpy(&id, static_cast<const std::uint8_t*>(image) + kRecordIdOffset, 4);
  return id;
}

inline std::int16_t RecordImageKind(const void* image) {
  std::int16_t kind;
  std::memcpy(&kind, static_cast<const std::uint8_t*>(image) + kRecordKindOffset, 2);
  return kind;
}
