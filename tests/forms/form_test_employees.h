// Employees the forms tests print W-2s for: a bare employee card written
// straight into the company file, with its W-2 record made.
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

}  // namespace formstest
