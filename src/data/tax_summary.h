// Tax summary records (record type 19): one per tax code used by a
// transaction, created with the owner's record type as kind; key index 2
// orders them by kind, owner id and tax code.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::int16_t kRecordTypeTaxSummary = 19;
constexpr int kTaxLineEntrySize = 88;
constexpr int kComponentPairSize = 8;

// A transaction's tax summary in memory: 88-byte entries; and the pairs
// (consolidated code, component code) of its consolidated codes.
struct TaxSummaryArray {
  const std::uint8_t* entries;
  std::int32_t count;
};
struct ComponentPairs {
  const std::uint8_t* pairs;
  std::int32_t count;
};

// Whether a tax code is consolidated; the tax-code layer registers it.
using ConsolidatedTaxCodeProc = bool (*)(std::int32_t taxCodeId);
void SetConsolidatedTaxCodeProc(ConsolidatedTaxCodeProc proc);

// Replaces the owner's tax summary records (delete only without entries).
// A consolidated entry is stored as one record per component, each with the
// consolidated amounts and the component's tax scaled by the consolidated
// taxable amount over the component's. A creation with a missing owner
// type, owner id or tax code sets the error flag and ends the rebuild.
// Inside an update.
void RebuildAmountHistory(std::int16_t ownerType, std::int32_t ownerId, const TaxSummaryArray* entries,
                          const ComponentPairs* pairs);
void DeleteTaxSummaryRecords(std::int16_t ownerType, std::int32_t ownerId);
// Whether an owner of the type with an id from low to high has summaries.
bool TaxSummariesInRange(std::int16_t ownerType, std::int32_t low, std::int32_t high);

// Whether the registered tax-code layer calls the code consolidated.
bool IsConsolidatedTaxCode(std::int32_t taxCode);
