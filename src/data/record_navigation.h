// Record navigation: walking an index of a record file, record by record.
// Every record these operations give is used: the caller releases it with
// ReleaseRecord. Every record a search passes over it releases itself.
// Walks on one index share its current position; a walk that calls code
// which may walk the same index saves and restores the position.
#pragma once

#include <cstdint>

#include "data/keys.h"

constexpr int kMaxRecordPrefix = 256;

std::uint8_t* FirstRecord(std::int16_t recordType, std::int16_t index);
std::uint8_t* LastRecord(std::int16_t recordType, std::int16_t index);
std::uint8_t* NextRecord(std::int16_t recordType, std::int16_t index);
std::uint8_t* PrevRecord(std::int16_t recordType, std::int16_t index);
std::uint8_t* FirstRecordBatch(std::int16_t recordType, std::int16_t index);
std::uint8_t* NextRecordBatch(std::int16_t recordType, std::int16_t index);

// Positioned calls on a native search key.
std::uint8_t* GTERecord(std::int16_t recordType, std::int16_t index, const std::uint8_t* key);
std::uint8_t* GTRecord(std::int16_t recordType, std::int16_t index, const std::uint8_t* key);
std::uint8_t* LTERecord(std::int16_t recordType, std::int16_t index, const std::uint8_t* key);
std::uint8_t* LTRecord(std::int16_t recordType, std::int16_t index, const std::uint8_t* key);
std::uint8_t* GTERecordBatch(std::int16_t recordType, std::int16_t index, const std::uint8_t* key,
                             std::int16_t prefixLength);
std::uint8_t* EQLRecordBatch(std::int16_t recordType, std::int16_t index, const std::uint8_t* key,
                             std::int16_t prefixLength);

// Searches and walks over the first prefixLength bytes of the key.
std::uint8_t* FindRecord(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                         std::int16_t prefixLength, std::int16_t mode);
std::uint8_t* FindLastRecord(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                             std::int16_t prefixLength, std::int16_t mode);
std::uint8_t* NextMatchingRecord(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                                 std::int16_t prefixLength, std::int16_t mode);
std::uint8_t* PrevMatchingRecord(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                                 std::int16_t prefixLength, std::int16_t mode);
std::uint8_t* FindRecordBatch(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                              std::int16_t prefixLength, std::int16_t mode);
std::uint8_t* NextMatchingRecordBatch(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                                      std::int16_t prefixLength, std::int16_t mode);

// Id forms: the record form, the record released at once; 0 for none.
std::int32_t FindRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                          std::int16_t prefixLength, std::int16_t mode);
std::int32_t FindLastRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                              std::int16_t prefixLength, std::int16_t mode);
std::int32_t NextMatchingRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                                  std::int16_t prefixLength, std::int16_t mode);
std::int32_t PrevMatchingRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                                  std::int16_t prefixLength, std::int16_t mode);
std::int32_t FindRecordBatchId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                               std::int16_t prefixLength, std::int16_t mode);
std::int32_t NextMatchingRecordBatchId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                                       std::int16_t prefixLength, std::int16_t mode);
std::int32_t FirstRecordId(std::int16_t recordType, std::int16_t index);
std::int32_t LastRecordId(std::int16_t recordType, std::int16_t index);
std::int32_t NextRecordId(std::int16_t recordType, std::int16_t index);
std::int32_t PrevRecordId(std::int16_t recordType, std::int16_t index);
std::int32_t FirstRecordBatchId(std::int16_t recordType, std::int16_t index);
std::int32_t NextRecordBatchId(std::int16_t recordType, std::int16_t index);

std::int32_t GetCurrentPosition(std::int16_t recordType, std::int16_t index, std::int32_t* position);
std::int32_t SetCurrentPosition(std::int16_t recordType, std::int16_t index, std::int32_t position);
std::int32_t PositionOnRecord(std::int16_t recordType, std::int16_t index, std::int32_t recordId);
std::uint8_t* FindRecordInIndex(std::int16_t recordType, std::int16_t index, std::int32_t recordId);
// Nonzero when a record with that id exists.
std::int32_t GetKey(std::int16_t recordType, std::int32_t recordId);

std::int32_t StartIndexBatch(std::int16_t recordType, std::int16_t index);
std::int32_t EndIndexBatch(std::int16_t recordType, std::int16_t index);
