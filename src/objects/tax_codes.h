// Tax code records (record type 30) and their components (record type 36):
// the readers that transaction tax summaries and texts use. A code id of 0
// or less, or a code that does not exist, gives each reader's fallback.
//
// Tax code record: 16 rate (f64, percent), 32 threshold, 40 and 44 the
// sales-side and purchases-side linked accounts, 48 linked card, 56 code
// type (16-bit; 0 consolidated), 58 code (3 characters and a zero),
// 62 description (31 characters and a zero).
// Component record: 16 consolidated code, 20 component code, 24 position;
// index 2 keys them by consolidated code and position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tax_code {
constexpr int kRate = 16;
constexpr int kType = 56;
constexpr int kCode = 58;
constexpr int kCodeLength = 4;
constexpr int kDescription = 62;
constexpr int kDescriptionLength = 32;
constexpr std::int32_t kSize = 94;
constexpr std::int16_t kConsolidated = 0;
}  // namespace tax_code

namespace tax_component {
constexpr std::int16_t kRecordType = 36;
constexpr int kOwner = 16;
constexpr int kComponent = 20;
constexpr int kPosition = 24;
constexpr std::int32_t kSize = 28;
constexpr std::int16_t kIndexOwner = 2;
}  // namespace tax_component

// The code type; -1 when the code is missing.
std::int16_t GetTaxCodeType(std::int32_t code);
// The code text, empty when missing.
std::string GetTaxCodeName(std::int32_t code);
// A consolidated code's rate is the plain sum of its components' rates;
// 0 when missing.
double GetTaxCodeRate(std::int32_t code);
double SumComponentRates(std::int32_t code);
// The component codes of a consolidated code in position order.
std::vector<std::int32_t> TaxCode_ComponentIds(std::int32_t code);
// Lets the data layer's tax summary records tell consolidated codes.
void RegisterTaxCodeReaders();
