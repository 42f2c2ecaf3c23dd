// Where, in a record of the company file, lies the 32-bit field that one of
// its key indexes is built on. Key index 1 of every record type is the record
// id at the start of the record.
#pragma once

#include <cstdint>

// Byte offset of the key's 32-bit field in a record of the type, -1 when the
// pair has none.
std::int32_t KeyFieldOffset(std::int16_t recordType, std::int16_t keyIndex);
bool HasKeyField(std::int16_t recordType, std::int16_t keyIndex);

// Reads the key's 32-bit field of a record: 1 with the value, or 0 (value 0)
// when there is no record or the pair has no field.
std::int32_t ReadKeyFieldValue(std::int16_t recordType, std::int16_t keyIndex, const void* record,
                               std::int32_t* value);
