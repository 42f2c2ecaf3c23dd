// Two small arrays the pay documents keep by index: 32-bit values, and
// owned objects beside them. An index outside the array reads 0 (or null)
// and writes nothing.
#pragma once

#include <cstdint>

// An object an ObjectArray owns; the array destroys it.
class ArrayObject {
 public:
  virtual ~ArrayObject() = default;
};

class ValueArray {
 public:
  // No storage until Resize.
  explicit ValueArray(std::int32_t count = 0) : count_(count) {}
  ValueArray(const ValueArray& other);
  ValueArray& operator=(const ValueArray& other);
  virtual ~ValueArray();

  // New zeroed storage of n values.
  virtual void Resize(std::int32_t n);
  virtual void Free();
  bool IsValidIndex(std::int32_t i) const { return values_ != nullptr && i >= 0 && i < count_; }
  std::int32_t Get(std::int32_t i) const { return IsValidIndex(i) ? values_[i] : 0; }
  void Set(std::int32_t i, std::int32_t value) {
    if (IsValidIndex(i)) values_[i] = value;
  }
  // Gives the count.
  std::int32_t Fill(std::int32_t value);
  std::int32_t CountNonZero() const;
  std::int32_t Count() const { return count_; }

 private:
  std::int32_t* values_ = nullptr;
  std::int32_t count_;
};

class ObjectArray : public ValueArray {
 public:
  explicit ObjectArray(std::int32_t count = 0) : ValueArray(count) {}
  ObjectArray(const ObjectArray&) = delete;
  ObjectArray& operator=(const ObjectArray&) = delete;
  ~ObjectArray() override;

  // Also makes an empty object array of n places.
  void Resize(std::int32_t n) override;
  void Free() override;
  // Destroys the object held at i first.
  void SetObject(ArrayObject* object, std::int32_t i);
  ArrayObject* GetObject(std::int32_t i) const { return IsValidIndex(i) ? objects_[i] : nullptr; }
  void DestroyObjects();

 private:
  ArrayObject** objects_ = nullptr;
};
