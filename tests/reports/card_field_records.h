// Card records for the card field tests, written as the card file keeps
// them: the card with its addresses (record type 18 text records), its main
// text record (type 2) and list entries (type 20). Each call runs in an
// update of its own.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"

namespace cardfields {

inline std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size,
                         const std::function<void(std::uint8_t*)>& fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  PutField<std::int16_t>(r, 12, kind);
  fill(r);
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  return id;
}

inline std::int32_t Card(std::int16_t type, const std::function<void(std::uint8_t*)>& fill = [](std::uint8_t*) {}) {
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t id = Make(11, type, 448, fill);
  EndUpdate();
  return id;
}

inline void SetCardField(std::int32_t card, int offset, std::int32_t value) {
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(11, card, 448);
  PutField<std::int32_t>(r, offset, value);
  MarkRecordChanged(11 * 525, card);
  ReleaseRecord(11, card);
  EndUpdate();
}

// Address k of the card from its five parts (street, city, state, ZIP code, country).
inline void SetAddress(std::int32_t card, std::int32_t k, const std::array<std::string, 5>& parts) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t text = 0;
  for (std::int16_t i = 1; i <= 5; ++i) {
    if (!parts[i - 1].empty()) text = SetType18Text(i, 11, card, text, parts[i - 1].c_str());
  }
  EndUpdate();
  SetCardField(card, 136 + 4 * k, text);
}

// A type-2 text record of the owner with the strings (number, text).
inline std::int32_t Texts(std::int16_t ownerType, std::int32_t owner,
                          std::initializer_list<std::pair<std::int16_t, std::string>> strings) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t text = 0;
  for (const auto& [number, value] : strings) text = SetType2Text(number, ownerType, owner, text, value.c_str());
  EndUpdate();
  return text;
}

inline std::int32_t ListEntry(const char* name, std::int32_t text = 0) {
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t id = Make(20, 202, 300, [=](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + 34), name);
    PutField<std::int32_t>(r, 24, text);
  });
  EndUpdate();
  return id;
}

inline std::string Text(std::int32_t row, std::int32_t field) {
  std::uint8_t out[kReportValueSize] = {};
  ComputedFieldCallbackOf(field)(row, reinterpret_cast<char*>(out));
  return reinterpret_cast<const char*>(out);
}

inline double Money(std::int32_t row, std::int32_t field) {
  std::uint8_t out[kReportValueSize] = {};
  ComputedFieldCallbackOf(field)(row, reinterpret_cast<char*>(out));
  double value = 0;
  std::memcpy(&value, out, 8);
  return value;
}

}  // namespace cardfields
