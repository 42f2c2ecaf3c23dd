#include "windows/record_key_offsets.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr std::int16_t kRecordIdKeyIndex = 1;
constexpr std::int32_t kRecordIdOffset = 0;
constexpr std::int32_t kNoKeyField = -1;

struct KeyFieldEntry {
  std::int16_t recordType;
  std::int16_t keyIndex;
  std::int32_t offset;
};

// Sorted by record type, then key index.
constexpr KeyFieldEntry kKeyFields[] = {
    {1, 2, 10}, {1, 3, 28},
    {4, 2, 14}, {4, 3, 76}, {4, 4, 10}, {4, 5, 14}, {4, 6, 72}, {4, 7, 14}, {4, 8, 72}, {4, 9, 10},
    {4, 10, 4}, {4, 11, 12}, {4, 12, 4}, {4, 13, 4}, {4, 14, 82},
    {5, 2, 68}, {5, 3, 132}, {5, 4, 70}, {5, 5, 134}, {5, 6, 70}, {5, 7, 134}, {5, 8, 70}, {5, 9, 134},
    {5, 19, 70}, {5, 20, 134}, {5, 21, 68},
    {6, 2, 8},
    {7, 3, 20}, {7, 4, 38}, {7, 5, 42}, {7, 6, 42}, {7, 7, 42}, {7, 8, 42}, {7, 9, 42}, {7, 10, 26},
    {7, 13, 4}, {7, 17, 18}, {7, 18, 20}, {7, 19, 42},
    {8, 3, 72}, {8, 4, 74}, {8, 5, 76}, {8, 12, 4},
    {9, 2, 10}, {9, 5, 42}, {9, 6, 42}, {9, 7, 42},
    {11, 2, 114}, {11, 3, 38}, {11, 4, 116}, {11, 5, 40}, {11, 16, 112}, {11, 17, 36}, {11, 18, 6},
    {12, 2, 8},
    {13, 2, 36}, {13, 3, 36}, {13, 4, 38}, {13, 5, 36}, {13, 6, 34},
    {14, 2, 12},
    {15, 2, 30}, {15, 3, 32}, {15, 4, 34}, {15, 6, 6}, {15, 10, 46},
    {16, 2, 8}, {16, 3, 6}, {16, 7, 8},
    {17, 2, 8},
    {18, 2, 4},
    {19, 2, 10}, {19, 5, 6},
    {20, 2, 66},
    {21, 3, 66}, {21, 8, 4},
    {23, 2, 14}, {23, 3, 14}, {23, 4, 14}, {23, 6, 16},
    {24, 2, 70},
    {26, 2, 10}, {26, 3, 10}, {26, 4, 14}, {26, 5, 4},
    {28, 2, 10}, {28, 3, 8},
    {29, 2, 22},
    {30, 2, 8}, {30, 6, 10},
    {31, 2, 22},
    {32, 2, 22}, {32, 3, 14}, {32, 4, 6}, {32, 5, 14}, {32, 7, 12}, {32, 9, 10}, {32, 11, 20},
    {32, 12, 22}, {32, 13, 4}, {32, 14, 22}, {32, 15, 22}, {32, 20, 4},
    {33, 2, 6}, {33, 3, 6},
    {34, 2, 4}, {34, 3, 68},
    {35, 2, 10}, {35, 3, 10},
    {36, 2, 12},
    {37, 2, 10}, {37, 3, 6}, {37, 4, 10},
    {38, 2, 4}, {38, 3, 8},
    {40, 2, 74}, {40, 3, 74}, {40, 4, 4},
    {41, 2, 22},
    {42, 2, 8}, {42, 3, 8},
    {43, 2, 18}, {43, 3, 16}, {43, 4, 14}, {43, 5, 12},
    {46, 3, 82},
    {47, 2, 128},
};

bool EntryBefore(const KeyFieldEntry& entry, const KeyFieldEntry& key) {
  return entry.recordType != key.recordType ? entry.recordType < key.recordType : entry.keyIndex < key.keyIndex;
}

}  // namespace

std::int32_t KeyFieldOffset(std::int16_t recordType, std::int16_t keyIndex) {
  if (keyIndex == kRecordIdKeyIndex) return kRecordIdOffset;
  const KeyFieldEntry key{recordType, keyIndex, 0};
  const auto* found = std::lower_bound(std::begin(kKeyFields), std::end(kKeyFields), key, EntryBefore);
  if (found == std::end(kKeyFields) || found->recordType != recordType || found->keyIndex != keyIndex) {
    return kNoKeyField;
  }
  return found->offset;
}

bool HasKeyField(std::int16_t recordType, std::int16_t keyIndex) {
  return KeyFieldOffset(recordType, keyIndex) != kNoKeyField;
}

std::int32_t ReadKeyFieldValue(std::int16_t recordType, std::int16_t keyIndex, const void* record,
                               std::int32_t* value) {
  *value = 0;
  std::int32_t offset = KeyFieldOffset(recordType, keyIndex);
  if (record == nullptr || offset == kNoKeyField) return 0;
  std::memcpy(value, static_cast<const unsigned char*>(record) + offset, sizeof *value);
  return 1;
}
