// What a new company file is created with: the definitions of indexes 2 and
// up, taken from the key layout table, and the length of a new record of
// each record type.
#pragma once

#include <cstdint>
#include <vector>

#include "data/key_layouts.h"
#include "engine/engine.h"

// The engine's definition of one index of the key layout table.
DMIndexDef IndexDefinitionOf(const KeyLayout& layout);
std::vector<std::uint8_t> EncodedIndexDefinitions();
// 47 lengths, 32-bit little-endian.
std::vector<std::uint8_t> EncodedRecordSizes();
// The length of a new record: past the furthest field any key reads, at
// least the record header, rounded up to 16 bytes.
std::int32_t NewRecordLength(std::int16_t recordType);
