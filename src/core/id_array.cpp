#include "core/id_array.h"

#include "core/memory.h"

namespace {

constexpr std::int32_t kGrowthValues = 100;
constexpr std::int32_t kFirstCapacity = 20;
constexpr std::int32_t kValueSize = 4;

}  // namespace

std::int32_t AppendToIntArray(std::int32_t** array, std::int32_t count, std::int32_t* capacity, std::int32_t value) {
  if (count >= *capacity) {
    SetHandleSize(array, (count + kGrowthValues) * kValueSize);
    *capacity = GetHandleSize(*array) / kValueSize;
  }
  (*array)[count] = value;
  return count + 1;
}

void IdArray_Clear(IdArray* array) { *array = IdArray{}; }

void IdArray_Free(IdArray* array) {
  DisposeAndClear(&array->values);
  array->count = 0;
  array->capacity = 0;
}

std::int32_t IdArray_At(const IdArray* array, std::int32_t i) {
  return (i >= 0 && i < array->count) ? array->values[i] : 0;
}

void IdArray_Append(IdArray* array, std::int32_t value) {
  if (value == 0) return;
  if (array->values == nullptr) {
    array->values = static_cast<std::int32_t*>(NewHandle(kFirstCapacity * kValueSize));
    array->capacity = kFirstCapacity;
  }
  array->count = AppendToIntArray(&array->values, array->count, &array->capacity, value);
}

void IdArray_Assign(IdArray* array, const std::int32_t* block, std::int32_t count) {
  IdArray_Free(array);
  if (block == nullptr) return;
  std::int32_t* copy = const_cast<std::int32_t*>(block);
  HandToHand(&copy);
  array->values = copy;
  array->capacity = GetHandleSize(copy) / kValueSize;
  // A count beyond the block would read past it.
  array->count = count < array->capacity ? count : array->capacity;
}

bool IdArray_Contains(const IdArray* array, std::int32_t value) {
  for (std::int32_t i = 0; i < array->count; ++i) {
    if (array->values[i] == value) return true;
  }
  return false;
}

bool IdArray_SameAs(const IdArray* array, const std::int32_t* values, std::int32_t count) {
  if (count != array->count) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!IdArray_Contains(array, values[i])) return false;
  }
  return true;
}
