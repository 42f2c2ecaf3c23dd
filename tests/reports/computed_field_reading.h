// Reading computed report fields in tests: a field's text or value for a
// record as its callback gives it, and a record made and marked changed in
// an update of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"

namespace fieldreading {

inline std::string Text(std::int32_t field, std::int32_t id) {
  char out[256] = {};
  ComputedFieldCallbackOf(field)(id, out);
  return out;
}

template <typename T>
T Value(std::int32_t field, std::int32_t id) {
  char out[256] = {};
  ComputedFieldCallbackOf(field)(id, out);
  T value{};
  std::memcpy(&value, out, sizeof value);
  return value;
}

inline std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size,
                         const std::function<void(std::uint8_t*)>& fill) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  fill(r);
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  EndUpdate();
  return id;
}

}  // namespace fieldreading
