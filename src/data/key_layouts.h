// The byte layout of every index key of the company file: for each record
// type and index, the fixed key length and the record fields that make the
// key, in order. Index 1 of every record type is the record id alone and is
// not listed. The table is read by the key builders (keys.h).
#pragma once

#include <cstdint>

enum class KeyPartKind : std::uint8_t {
  kKeyPartBytes,           // width bytes copied from the record image
  kKeyPartSigned16,        // a 16-bit signed field (bounded to -32767..32767)
  kKeyPartReal,            // an 8-byte real
  kKeyPartTextTwice,       // a text field at its full width, placed twice
  kKeyPartTextToNulTwice,  // a text copied up to its NUL into a zeroed place, twice
  kKeyPartId,              // the record id (4 bytes from offset 8)
};

struct KeyPart {
  KeyPartKind kind;
  std::uint16_t offset;  // in the record image
  std::uint8_t width;    // of one copy in the key
};

struct KeyLayout {
  std::int16_t recordType;
  std::int16_t index;
  std::int16_t length;
  std::int16_t idOffset;  // -1: the key holds no id
  bool notBuilt;          // the engine keeps the index; the program builds no components
  std::int16_t firstPart;
  std::int16_t partCount;
  // The file version whose files first hold the index; 0 for every index
  // a file has had from the start. Opening an older file adds it.
  std::int32_t sinceFileVersion = 0;
};

extern const KeyLayout kKeyLayouts[];
extern const int kKeyLayoutCount;

const KeyPart* KeyLayoutParts(const KeyLayout& layout);

// The layout of (record type, index) for indexes 2 and up; null when unknown.
const KeyLayout* FindKeyLayout(std::int16_t recordType, std::int16_t index);
