// Growable arrays of 32-bit values (record ids as a rule) in a memory block.
#pragma once

#include <cstdint>

// Appends the value to the array of count values; a full array (count at
// capacity) first grows by 100 values, the capacity becoming the block's
// size / 4. The new count.
std::int32_t AppendToIntArray(std::int32_t** array, std::int32_t count, std::int32_t* capacity, std::int32_t value);

// An array with its count and capacity; zero values are never kept.
struct IdArray {
  std::int32_t* values = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
};

void IdArray_Clear(IdArray* array);
void IdArray_Free(IdArray* array);
// The value at i, 0 outside the array.
std::int32_t IdArray_At(const IdArray* array, std::int32_t i);
void IdArray_Append(IdArray* array, std::int32_t value);
// Frees the own block and keeps a copy of the given one (or none) with that count.
void IdArray_Assign(IdArray* array, const std::int32_t* block, std::int32_t count);
bool IdArray_Contains(const IdArray* array, std::int32_t value);
// True when the counts are equal and every given value is contained.
bool IdArray_SameAs(const IdArray* array, const std::int32_t* values, std::int32_t count);
