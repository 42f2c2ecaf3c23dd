// Tax codes and their components made in a test's company file, laid out as
// the program stores them. Call inside an update.
#pragma once

#include <cstdint>

#include "data/record_access.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace objectstest {

inline std::int32_t MakeTaxCode(const char* code, std::int16_t type = 9, double rate = 0) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeTaxCode, 55, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeTaxCode, id, tax_code::kSize);
  PutField<double>(r, tax_code::kRate, rate);
  PutField<std::int16_t>(r, tax_code::kType, type);
  PutFieldText(r, tax_code::kCode, code, tax_code::kCodeLength);
  MarkRecordChanged(kRecordTypeTaxCode * 525, id);
  ReleaseRecord(kRecordTypeTaxCode, id);
  return id;
}

inline void AddTaxComponent(std::int32_t consolidated, std::int32_t component, std::int32_t position) {
  using namespace tax_component;
  std::int32_t id = 0;
  NewRecord(kRecordType, 69, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordType, id, kSize);
  PutField<std::int32_t>(r, kOwner, consolidated);
  PutField<std::int32_t>(r, kComponent, component);
  PutField<std::int32_t>(r, kPosition, position);
  MarkRecordChanged(kRecordType * 525, id);
  ReleaseRecord(kRecordType, id);
}

}  // namespace objectstest
