// Tax code records: reading one code's type, text and rate, and the
// components of a consolidated code.
#include "objects/tax_codes.h"

#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/tax_summary.h"
#include "objects/record_fields.h"

namespace {

// The code's record when it is long enough to hold every field; null else.
const std::uint8_t* UseTaxCode(std::int32_t code) {
  if (code <= 0) return nullptr;
  const std::uint8_t* r = UseRecord(kRecordTypeTaxCode, code);
  if (r == nullptr) return nullptr;
  if (GetRecordSize(r) >= tax_code::kSize) return r;
  ReleaseRecord(kRecordTypeTaxCode, code);
  return nullptr;
}

}  // namespace

std::int16_t GetTaxCodeType(std::int32_t code) {
  const std::uint8_t* r = UseTaxCode(code);
  if (r == nullptr) return -1;
  const auto type = GetField<std::int16_t>(r, tax_code::kType);
  ReleaseRecord(kRecordTypeTaxCode, code);
  return type;
}

std::string GetTaxCodeName(std::int32_t code) {
  if (code <= 0) return {};
  return RecordText(kRecordTypeTaxCode, code, tax_code::kCode, tax_code::kCodeLength);
}

double GetTaxCodeRate(std::int32_t code) {
  const std::uint8_t* r = UseTaxCode(code);
  if (r == nullptr) return 0;
  const auto type = GetField<std::int16_t>(r, tax_code::kType);
  const auto rate = GetField<double>(r, tax_code::kRate);
  ReleaseRecord(kRecordTypeTaxCode, code);
  return type == tax_code::kConsolidated ? SumComponentRates(code) : rate;
}

double SumComponentRates(std::int32_t code) {
  double sum = 0;
  for (std::int32_t component : TaxCode_ComponentIds(code)) {
    if (const std::uint8_t* r = UseTaxCode(component)) {
      sum += GetField<double>(r, tax_code::kRate);
      ReleaseRecord(kRecordTypeTaxCode, component);
    }
  }
  return sum;
}

std::vector<std::int32_t> TaxCode_ComponentIds(std::int32_t code) {
  std::vector<std::int32_t> components;
  if (code <= 0) return components;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, code);
  using namespace tax_component;
  for (std::uint8_t* r = FindRecord(kRecordType, kIndexOwner, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordType, kIndexOwner, prefix, 4, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    if (GetRecordSize(r) >= kSize) components.push_back(GetField<std::int32_t>(r, kComponent));
    ReleaseRecord(kRecordType, id);
  }
  return components;
}

void RegisterTaxCodeReaders() {
  SetConsolidatedTaxCodeProc([](std::int32_t code) { return GetTaxCodeType(code) == tax_code::kConsolidated; });
}
