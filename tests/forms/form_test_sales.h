// Sales the forms tests print: open item sales with a number and a
// delivery status, and their lines' descriptions, written straight into
// the company file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace formstest {

inline std::int32_t NewSale(const char* number, std::int16_t delivery) {
  std::vector<std::uint8_t> body(sale::kSize, 0);
  EXPECT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kRecordTypeDocument, 22, &id);
  std::uint8_t* r = body.data();
  PutField<std::int32_t>(r, 8, id);
  PutField<std::int16_t>(r, 12, 22);
  PutField<std::int16_t>(r, sale::kStatus, kStatusOpen);
  PutField<std::int16_t>(r, 130, 26);
  PutField<std::int16_t>(r, 192, delivery);
  std::memcpy(r + sale::kNumber, number, std::strlen(number));
  UseRecord(kRecordTypeDocument, id);
  SetRecordHandle(kRecordTypeDocument, id, r, sale::kSize);
  EndUpdate();
  return id;
}

// Gives a sale's line (record type 16) its description.
inline void DescribeSaleLine(std::int32_t line, const std::string& words) {
  constexpr std::int16_t kRecordTypeLine = 16;
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeLine, line, sale_line::kSize);
  std::int32_t text = 0;
  std::memcpy(&text, r + sale_line::kDescriptionText, 4);
  text = SetType2Text(1, kRecordTypeLine, line, text, words.c_str());
  std::memcpy(r + sale_line::kDescriptionText, &text, 4);
  MarkRecordChanged(kRecordTypeLine * 525, line);
  ReleaseRecord(kRecordTypeLine, line);
  EndUpdate();
}

// A sale's delivery status as stored.
inline std::int16_t DeliveryOf(std::int32_t sale) {
  const std::int16_t status = GetField<std::int16_t>(UseRecord(kRecordTypeDocument, sale), 192);
  ReleaseRecord(kRecordTypeDocument, sale);
  return status;
}

}  // namespace formstest
