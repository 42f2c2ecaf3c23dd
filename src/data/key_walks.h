// Key walks: searches that give keys rather than records, above all to test
// whether any record with a key prefix exists and to read the record id
// stored in a key. Every wrapper takes a buffer of at least the engine key
// length (the key length, plus 4 on an index with duplicates).
#pragma once

#include <cstdint>
#include <vector>

#include "data/keys.h"

using KeyWrapper = std::int32_t (*)(std::int16_t recordType, std::int16_t index, std::int16_t flags,
                                     std::uint8_t* key, std::int16_t* length, std::int32_t* position);

std::int32_t FirstKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* key,
                      std::int16_t* length, std::int32_t* position);
std::int32_t LastKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* key,
                     std::int16_t* length, std::int32_t* position);
std::int32_t NextKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* key,
                     std::int16_t* length, std::int32_t* position);
std::int32_t PrevKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* key,
                     std::int16_t* length, std::int32_t* position);
std::int32_t GTEKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* key,
                    std::int16_t* length, std::int32_t* position);
std::int32_t GTKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* key,
                   std::int16_t* length, std::int32_t* position);
std::int32_t LTEKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* key,
                    std::int16_t* length, std::int32_t* position);
std::int32_t LTGetKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* key,
                      std::int16_t* length, std::int32_t* position);

std::int32_t FirstKeyRecordId(std::int16_t recordType, std::int16_t index);
std::int32_t LastKeyRecordId(std::int16_t recordType, std::int16_t index);
std::int32_t FollowingKeyRecordId(std::int16_t recordType, std::int16_t index);
std::int32_t PrecedingKeyRecordId(std::int16_t recordType, std::int16_t index);

// Key searches over the first prefixLength bytes in a relation mode.
std::int32_t FindByKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, const std::uint8_t* prefix,
                       std::int16_t prefixLength, std::int16_t mode, std::uint8_t* key, std::int16_t* keyLength,
                       std::int32_t* position);
// Whether a key of the index starts with the 32-bit value, or with the
// 16-bit kind then the 32-bit value (native byte order); reads no record.
bool KeyWithValueExists(std::int16_t recordType, std::int16_t index, std::int32_t value);
bool KeyWithKindAndValueExists(std::int16_t recordType, std::int16_t index, std::int16_t kind, std::int32_t value);
// Whether a key of the index starts with a 32-bit value from low to high,
// or with the 16-bit kind then such a value: one search for a whole range
// of values (a purge asking once for thousands of lines).
bool KeyWithValueInRange(std::int16_t recordType, std::int16_t index, std::int32_t low, std::int32_t high);
bool KeyWithKindAndValueInRange(std::int16_t recordType, std::int16_t index, std::int16_t kind, std::int32_t low,
                                std::int32_t high);
std::int32_t FindLastKeyMatch(std::int16_t recordType, std::int16_t index, std::int16_t flags,
                              const std::uint8_t* prefix, std::int16_t prefixLength, std::int16_t mode,
                              std::uint8_t* key, std::int16_t* keyLength, std::int32_t* position);
std::int32_t FindNextKeyMatch(std::int16_t recordType, std::int16_t index, std::int16_t flags,
                              const std::uint8_t* prefix, std::int16_t prefixLength, std::int16_t mode,
                              std::uint8_t* key, std::int16_t* keyLength, std::int32_t* position);
std::int32_t FindPrevKeyMatch(std::int16_t recordType, std::int16_t index, std::int16_t flags,
                              const std::uint8_t* prefix, std::int16_t prefixLength, std::int16_t mode,
                              std::uint8_t* key, std::int16_t* keyLength, std::int32_t* position);

std::int32_t GetRecordRefByKey(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                               std::int16_t prefixLength, std::int16_t mode);
// The ids of the index's keys that start with the prefix (native bytes, at
// most the key length), in key order, from the keys alone and at once: a
// long list of records without a step per key. The index's current
// position stays where it was.
std::vector<std::int32_t> KeyPrefixRecordIds(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                                             std::int16_t prefixLength);
std::int32_t FindLastKeyRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                                 std::int16_t prefixLength, std::int16_t mode);
std::int32_t NextKeyRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                             std::int16_t prefixLength, std::int16_t mode);
std::int32_t PrevKeyRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                             std::int16_t prefixLength, std::int16_t mode);

// The decision of a forward (or backward) search for one compared key:
// found, none, or go on. Shared with the record walks.
enum class WalkStep { kFound, kNone, kGoOn };
WalkStep ForwardDecision(std::int16_t mode, int order);
WalkStep BackwardDecision(std::int16_t mode, int order);
// Unsigned byte comparison of n bytes: <0, 0, >0.
int CompareKeyBytes(const std::uint8_t* key, const std::uint8_t* prefix, int n);
