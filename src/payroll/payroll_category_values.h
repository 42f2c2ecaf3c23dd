// Reading and writing one value of a payroll category record by its
// offset, for the edits of the category windows.
#pragma once

#include <cstdint>

#include "data/record_access.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"

// The value; T{} when the category cannot be used.
template <class T>
T PayrollCategoryValue(std::int32_t category, int offset) {
  const std::uint8_t* r =
      category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize) : nullptr;
  if (r == nullptr) return T{};
  const T value = GetField<T>(r, offset);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return value;
}

// Stores the value and marks its field when it differs. Inside an update.
template <class T>
void PutPayrollCategoryValue(std::int32_t category, int offset, T value, std::int32_t field) {
  std::uint8_t* r =
      category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize) : nullptr;
  if (r == nullptr) return;
  if (GetField<T>(r, offset) != value) {
    PutField<T>(r, offset, value);
    MarkRecordChanged(field, category);
  }
  ReleaseRecord(kRecordTypePayrollCategory, category);
}
