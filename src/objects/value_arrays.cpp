// Value and object arrays by index (value_arrays.h).
#include "objects/value_arrays.h"

#include <algorithm>

ValueArray::ValueArray(const ValueArray& other) : count_(0) { *this = other; }

ValueArray& ValueArray::operator=(const ValueArray& other) {
  if (this == &other) return *this;
  ValueArray::Free();
  count_ = other.count_;
  if (other.values_ != nullptr) {
    values_ = new std::int32_t[static_cast<std::size_t>(count_)];
    std::copy(other.values_, other.values_ + count_, values_);
  }
  return *this;
}

ValueArray::~ValueArray() { ValueArray::Free(); }

void ValueArray::Resize(std::int32_t n) {
  ValueArray::Free();
  count_ = std::max(n, 0);
  values_ = new std::int32_t[static_cast<std::size_t>(count_)]();
}

void ValueArray::Free() {
  delete[] values_;
  values_ = nullptr;
  count_ = 0;
}

std::int32_t ValueArray::Fill(std::int32_t value) {
  if (values_ != nullptr) std::fill(values_, values_ + count_, value);
  return count_;
}

std::int32_t ValueArray::CountNonZero() const {
  return values_ == nullptr ? 0 : static_cast<std::int32_t>(std::count_if(values_, values_ + count_, [](std::int32_t v) { return v != 0; }));
}

ObjectArray::~ObjectArray() { ObjectArray::Free(); }

void ObjectArray::Resize(std::int32_t n) {
  ObjectArray::Free();
  ValueArray::Resize(n);
  objects_ = new ArrayObject*[static_cast<std::size_t>(Count())]();
}

void ObjectArray::Free() {
  DestroyObjects();
  delete[] objects_;
  objects_ = nullptr;
  ValueArray::Free();
}

void ObjectArray::SetObject(ArrayObject* object, std::int32_t i) {
  if (!IsValidIndex(i)) return;
  delete objects_[i];
  objects_[i] = object;
}

void ObjectArray::DestroyObjects() {
  if (objects_ == nullptr) return;
  for (std::int32_t i = 0; i < Count(); ++i) {
    delete objects_[i];
    objects_[i] = nullptr;
  }
}
