// Key building in the program: lengths, id offsets, native keys of record
// images and the bound fill, all from the key layout table.
#include <cstring>

#include "core/fatal.h"
#include "data/key_layouts.h"
#include "data/keys.h"
#include "data/record_layout.h"

namespace {

constexpr std::int16_t kIdIndex = 1;
constexpr std::int16_t kLowestShort = -32767;
constexpr std::int16_t kHighestShort = 32767;

bool IsRecordType(std::int16_t recordType) { return recordType >= 1 && recordType <= kRecordTypeCount; }

// Indexes that end with the id but are not read for it.
bool IdNotReported(std::int16_t recordType, std::int16_t index) {
  return (recordType == 7 && (index == 20 || index == 21)) || (recordType == 16 && index == 8) ||
         (recordType == 22 && index == 7);
}

// Copies width bytes of the record image at offset, zeros past its end.
void CopyField(const std::uint8_t* image, std::int32_t imageLength, int offset, int width, std::uint8_t* out) {
  for (int i = 0; i < width; ++i) out[i] = offset + i < imageLength ? image[offset + i] : 0;
}

void StorePart(const KeyPart& part, const std::uint8_t* image, std::int32_t imageLength, std::uint8_t* out) {
  switch (part.kind) {
    case KeyPartKind::kKeyPartTextTwice:
      CopyField(image, imageLength, part.offset, part.width, out);
      std::memcpy(out + part.width, out, part.width);
      return;
    case KeyPartKind::kKeyPartTextToNulTwice: {
      std::memset(out, 0, part.width);
      for (int i = 0; i < part.width && part.offset + i < imageLength && image[part.offset + i] != 0; ++i) {
        out[i] = image[part.offset + i];
      }
      std::memcpy(out + part.width, out, part.width);
      return;
    }
    default:
      CopyField(image, imageLength, part.offset, part.width, out);
      return;
  }
}

int PartWidthInKey(const KeyPart& part) {
  bool twice = part.kind == KeyPartKind::kKeyPartTextTwice || part.kind == KeyPartKind::kKeyPartTextToNulTwice;
  return twice ? 2 * part.width : part.width;
}

struct BoundSpot {
  std::int16_t recordType;
  std::int16_t index;
  std::int16_t keyOffset;
  bool real;
  double bound;  // for reals; 16-bit bounds are -32767 / 32767
};

constexpr BoundSpot kBoundSpots[] = {
    {7, 4, 2, false, 0},   {7, 5, 4, false, 0},   {7, 6, 4, false, 0},   {7, 7, 4, false, 0},
    {7, 8, 4, false, 0},   {7, 9, 4, false, 0},   {7, 19, 4, false, 0},  {7, 17, 6, false, 0},
    {9, 5, 4, false, 0},   {9, 6, 4, false, 0},   {9, 7, 8, false, 0},   {15, 2, 22, false, 0},
    {15, 3, 4, false, 0},  {15, 4, 6, false, 0},  {29, 2, 6, true, 999999999.99},
    {29, 2, 14, true, 999999999.99},            {31, 2, 14, true, 999999999999.99},
};

}  // namespace

std::int16_t GetKeyLength(std::int16_t recordType, std::int16_t index) {
  if (index == kIdIndex && IsRecordType(recordType)) return 4;
  const KeyLayout* layout = FindKeyLayout(recordType, index);
  if (layout == nullptr) ReportInternalError(1312, "");
  return layout->length;
}

std::int16_t KeyIdOffset(std::int16_t recordType, std::int16_t index) {
  if (index == kIdIndex) return 0;
  if (IdNotReported(recordType, index)) return -1;
  const KeyLayout* layout = FindKeyLayout(recordType, index);
  return layout ? layout->idOffset : -1;
}

void MakeKey(std::int16_t recordType, std::int16_t index, const void* record, std::int32_t imageLength,
             std::uint8_t* key, std::int16_t* length, std::uint8_t fill) {
  if (record == nullptr) return;
  const auto* image = static_cast<const std::uint8_t*>(record);
  std::uint8_t built[kKeyBufferSize];
  std::int16_t keyLength = 4;
  const KeyLayout* layout = index == kIdIndex ? nullptr : FindKeyLayout(recordType, index);
  if (layout != nullptr) keyLength = layout->length;
  std::memset(built, fill, sizeof built);
  if (index == kIdIndex) {
    CopyField(image, imageLength, kRecordIdOffset, 4, built);
  } else if (layout != nullptr && !layout->notBuilt) {
    const KeyPart* parts = KeyLayoutParts(*layout);
    int at = 0;
    for (int i = 0; i < layout->partCount; ++i) {
      StorePart(parts[i], image, imageLength, built + at);
      at += PartWidthInKey(parts[i]);
    }
  }
  std::int16_t count = *length < keyLength ? *length : keyLength;
  if (count < 0) count = 0;
  std::memcpy(key, built, static_cast<size_t>(count));
  *length = count;
}

void FillKeyBound(std::int16_t recordType, std::int16_t index, std::uint8_t* buffer, std::int16_t length,
                  std::int16_t high) {
  if (buffer == nullptr || length <= 0) return;
  std::memset(buffer, high ? 0xFF : 0x00, static_cast<size_t>(length));
  for (const BoundSpot& spot : kBoundSpots) {
    if (spot.recordType != recordType || spot.index != index) continue;
    if (spot.real) {
      double value = high ? spot.bound : -spot.bound;
      if (spot.keyOffset + 8 <= length) std::memcpy(buffer + spot.keyOffset, &value, 8);
    } else {
      std::int16_t value = high ? kHighestShort : kLowestShort;
      if (spot.keyOffset + 2 <= length) std::memcpy(buffer + spot.keyOffset, &value, 2);
    }
  }
}

std::int32_t KeyBufferRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* key,
                               std::int32_t* id) {
  *id = 0;
  std::int16_t offset = key ? KeyIdOffset(recordType, index) : -1;
  if (offset < 0) return 0;
  std::memcpy(id, key + offset, 4);
  return 1;
}
