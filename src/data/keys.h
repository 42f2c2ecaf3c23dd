// Keys of the company file's indexes.
//
// A key has two forms. The native form holds the bytes as the record image
// holds them (integers little-endian); the program builds search prefixes in
// it. The transformed form is the engine's: two keys compare as unsigned
// byte strings in the order of the index. The key walks hand the engine
// transformed keys; the record positioning calls take native ones.
//
// Failures: with no company file open every operation gives 0 or does
// nothing; a missing key (-101) gives 0 silently; every other engine error, an
// unknown (record type, index), a missing or too small buffer and an id read
// from a key that holds none are internal errors.
#pragma once

#include <cstdint>

constexpr int kKeyBufferSize = 260;
constexpr int kKeyDuplicateSuffix = 4;

// Flags of the key searches.
constexpr std::int16_t kKeyPrefixNative = 1;  // the prefix must be transformed first
constexpr std::int16_t kKeyResultNative = 2;  // the found key is untransformed

// Relation modes of key searches and record walks, on the first n bytes.
enum RelationMode : std::int16_t {
  kRelationLess = 0,
  kRelationLessOrEqual = 1,
  kRelationEqual = 2,
  kRelationGreaterOrEqual = 3,
  kRelationGreater = 4,
};

// The key length of the index (4 for index 1); an unknown pair is internal
// error 1312 and gives 0.
std::int16_t GetKeyLength(std::int16_t recordType, std::int16_t index);
// The byte offset of the record id inside the key; -1 when the key holds none.
std::int16_t KeyIdOffset(std::int16_t recordType, std::int16_t index);
bool IndexAllowsDuplicates(std::int16_t recordType, std::int16_t index);
// The key length the engine works with: plus 4 for an index with duplicates.
std::int16_t EngineKeyLength(std::int16_t recordType, std::int16_t index);

// The native key of a record image of imageLength bytes: the buffer is filled
// with the fill byte for the key's length, then the components stored. The
// length comes in as the capacity and goes out as min(capacity, key length).
void MakeKey(std::int16_t recordType, std::int16_t index, const void* record, std::int32_t imageLength,
             std::uint8_t* key, std::int16_t* length, std::uint8_t fill);
// The lowest (high 0) or highest native key of the index.
void FillKeyBound(std::int16_t recordType, std::int16_t index, std::uint8_t* buffer, std::int16_t length,
                  std::int16_t high);
// 1 and the id read at the id offset of a native key; 0 with id 0 otherwise.
std::int32_t KeyBufferRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* key,
                               std::int32_t* id);

void TransformKey(std::int16_t recordType, std::int16_t index, std::uint8_t* buffer, std::int16_t length);
void UntransformKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* buffer,
                    std::int16_t length);
// The transformed key of a stored record: 1, 0 when there is no such record.
std::int32_t BuildKey(std::int16_t recordType, std::int16_t index, std::int32_t recordId, std::uint8_t* buffer);
