// A transaction's tax summary in memory: one 88-byte entry per tax code used
// on its lines, and the code-link list of 8-byte pairs (consolidated code,
// component code) that ties each consolidated code in it to its components,
// the pairs of one code contiguous and in component position order.
//
// Entries made here keep ascending code order; a summary read back from the
// company file keeps the order of the stored records. An entry's use count
// is the number of lines that use its code, directly or as a component of a
// consolidated code; a summary read back starts every count at 0, and each
// line read adds its own.
#pragma once

#include <cstdint>
#include <vector>

#include "data/tax_summary.h"

namespace tax_entry {
constexpr int kRate = 0;
constexpr int kBase = 8;
constexpr int kTaxable = 16;
constexpr int kGross = 24;
constexpr int kTax = 32;
constexpr int kAllocatedTax = 40;
constexpr int kAllocatedAmount = 48;
constexpr int kInclusive = 56;
constexpr int kStoredRecord = 64;
constexpr int kCode = 68;
constexpr int kAllocationCount = 72;
constexpr int kUseCount = 76;
constexpr int kEdited = 80;
constexpr int kCodeType = 84;
constexpr int kSignMode = 86;
}  // namespace tax_entry

using TaxSummary = std::vector<std::uint8_t>;
using TaxCodeLinks = std::vector<std::uint8_t>;

// The summary of an owner's stored tax records (record type 19), amounts to
// cents; links receives the pairs of its consolidated codes.
TaxSummary TaxSummary_Build(std::int16_t ownerType, std::int32_t ownerId, TaxCodeLinks* links);

// Index of the code's entry, or of its first pair; -1 when none.
std::int32_t TaxSummary_FindCode(const TaxSummary& summary, std::int32_t code);
std::int32_t TaxLinks_FindFirst(const TaxCodeLinks& links, std::int32_t code);
std::int32_t TaxSummary_UseCount(const TaxSummary& summary, std::int32_t code);

// Adds an entry for an existing code (with its components when it is
// consolidated); false when the code does not exist.
bool TaxSummary_AddCode(TaxSummary* summary, TaxCodeLinks* links, std::int32_t code);
void TaxSummary_AddComponents(TaxSummary* summary, TaxCodeLinks* links, std::int32_t code);
void TaxSummary_CountUse(TaxSummary* summary, std::int32_t code, const TaxCodeLinks& links);
// One use less; the entry goes with its last use, and a consolidated code's
// components and pairs follow.
void TaxSummary_ReleaseCode(TaxSummary* summary, TaxCodeLinks* links, std::int32_t code);
void TaxSummary_ReleaseLinks(TaxSummary* summary, TaxCodeLinks* links, std::int32_t code);
// Moves one line's use from the old code to the new one. A new code that
// cannot be added (deleted meanwhile) asks the windows of the kind, when it
// is one, to refresh.
void TaxSummary_ChangeLineCode(TaxSummary* summary, TaxCodeLinks* links, std::int32_t newCode, std::int32_t oldCode,
                               std::int32_t windowKind);

// A summary with its links, as the tax arithmetic reads rates from it.
struct TaxSummaryRates {
  const TaxSummary* summary;
  const TaxCodeLinks* links;
};
// The code's rate as a fraction (rate / 100) from its entry, 0 for type 1;
// a consolidated code's is the sum of its component entries'. 0 without an
// entry.
double TaxSummary_GetRate(const TaxSummaryRates& rates, std::int32_t code);
// The sum in percent of a consolidated code's component rates, leaving out
// components of the type and of type 1.
double TaxSummary_GetRateExcludingType(const TaxSummaryRates& rates, std::int32_t code, std::int16_t type);
