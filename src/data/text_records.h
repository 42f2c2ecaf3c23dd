// Text records: numbered NUL-terminated strings kept for an owner record in
// record types 2, 3, 18, 27 and 39, after a 22-byte header that names the
// owner (its id at 16, its record type at 20). Strings are numbered from 1;
// the record's length ends the list.
//
// Readers give an empty text for an id of 0 or below (a damaged file), a
// missing record or a string the record does not hold. Writers run inside
// an update; a record that cannot be used marks the update for abort, so
// that the update stores nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "sys/cstring.h"

constexpr int kTextOwnerIdOffset = 16;
constexpr int kTextOwnerTypeOffset = 20;
constexpr int kTextStringsOffset = 22;

// The kind a new text record of the type is created with and the number of
// strings it is filled to; 0 for a type that holds no text records.
std::int16_t TextRecordKind(std::int16_t recordType);
std::int16_t TextRecordStringCount(std::int16_t recordType);

sys::CString GetPackedText(std::int16_t recordType, std::int16_t number, std::int32_t recordId);
// String n of a text record's body of that length, as GetPackedText reads it.
sys::CString PackedTextOfBody(const std::uint8_t* body, std::int32_t length, std::int16_t number);
sys::CString GetType2Text(std::int16_t number, std::int32_t recordId);
sys::CString GetType3Text(std::int16_t number, std::int32_t recordId);
sys::CString GetType18Text(std::int16_t number, std::int32_t recordId);
sys::CString GetType27Text(std::int16_t number, std::int32_t recordId);
sys::CString GetType39Text(std::int16_t number, std::int32_t recordId);
// Strings 1 to count of one record, read with one use of the record.
std::vector<sys::CString> GetPackedTexts(std::int16_t recordType, std::int16_t count, std::int32_t recordId);

// Gives the record id (a new one when 0 was given), or 0 when the text was
// empty and the record was deleted.
std::int32_t SetPackedText(std::int16_t recordType, std::int16_t number, std::int16_t ownerType,
                           std::int32_t ownerId, std::int32_t recordId, const char* text);
std::int32_t SetType2Text(std::int16_t number, std::int16_t ownerType, std::int32_t ownerId,
                          std::int32_t recordId, const char* text);
std::int32_t SetType3Text(std::int16_t number, std::int16_t ownerType, std::int32_t ownerId,
                          std::int32_t recordId, const char* text);
std::int32_t SetType18Text(std::int16_t number, std::int16_t ownerType, std::int32_t ownerId,
                           std::int32_t recordId, const char* text);
std::int32_t SetType27Text(std::int16_t number, std::int16_t ownerType, std::int32_t ownerId,
                           std::int32_t recordId, const char* text);
std::int32_t SetType39Text(std::int16_t number, std::int16_t ownerType, std::int32_t ownerId,
                           std::int32_t recordId, const char* text);

// Empties string n; gives the record id, or 0 when no non-empty string
// remained and the record was deleted.
std::int32_t RemovePackedText(std::int16_t recordType, std::int16_t number, std::int32_t recordId);
std::int32_t RemoveType2Text(std::int16_t number, std::int32_t recordId);
