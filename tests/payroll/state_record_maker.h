// Makes a state record (a payroll tax record of the state kind) with its
// code, name and two identification texts, in its own update.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"

namespace datatest {

inline std::int32_t MakeStateRecord(const char* code, const char* name, const char* text1, const char* text2) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(payroll_tax::kRecordType, payroll_tax::kKindState, &id);
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize);
  PutFieldText(r, payroll_tax::kCode, code, payroll_tax::kCodeLength);
  PutFieldText(r, payroll_tax::kName, name, payroll_tax::kNameLength);
  PutFieldText(r, payroll_tax::kStateIdText1, text1, payroll_tax::kStateIdTextLength);
  PutFieldText(r, payroll_tax::kStateIdText2, text2, payroll_tax::kStateIdTextLength);
  ReleaseRecord(payroll_tax::kRecordType, id);
  EndUpdate();
  return id;
}

}  // namespace datatest
