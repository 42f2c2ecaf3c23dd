// Employees the forms tests print W-2s for and vendors they print 1099s for:
// bare cards written straight into the company file, an employee with its
// W-2 record made, a vendor reported on a 1099 slot with the amount the card
// tracks for it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "payroll/w2_setup.h"

namespace formstest {

inline std::int32_t NewEmployeeWithW2() {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t card = 0;
  NewRecord(kRecordTypeCard, card::kEmployee, &card);
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
  PutField<std::int16_t>(c, card::kType, card::kEmployee);
  ReleaseRecord(kRecordTypeCard, card);
  EndUpdate();
  EXPECT_NE(Employee_EnsureW2Record(card), 0);
  return card;
}

inline std::int32_t NewVendorFor1099(std::int16_t slot, double tracked) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t card = 0;
  NewRecord(kRecordTypeCard, card::kVendor, &card);
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
  PutField<std::int16_t>(c, card::kType, card::kVendor);
  PutField<std::int16_t>(c, card::kReporting, slot);
  PutField<double>(c, card::kReportedTotal, tracked);
  ReleaseRecord(kRecordTypeCard, card);
  EndUpdate();
  return card;
}

}  // namespace formstest
