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
// a consolidated code's is its effective rate, the sum of its component
// entries' rates with type 5 compounding on type 3 (type 1 left out), as
// GetEffectiveTaxRate gives it from the codes. 0 without an entry.
double TaxSummary_GetRate(const TaxSummaryRates& rates, std::int32_t code);
// The sum in percent of a consolidated code's component rates, leaving out
// components of the type and of type 1.
double TaxSummary_GetRateExcludingType(const TaxSummaryRates& rates, std::int32_t code, std::int16_t type);

// Some entry is used and is a plain code or a consolidated code with pairs.
bool TaxSummary_HasUsedEntries(const TaxSummary& summary, const TaxCodeLinks& links);
// The code's entry is of type 1, 3, 5, 7 or 8, or, consolidated, has a
// component of one of them; false without an entry.
bool TaxCode_HasTypeIn13578(std::int32_t code, const TaxSummary& summary, const TaxCodeLinks& links);
// Whether the code (or, consolidated, one of its components) carries tax in
// the summary; a missing entry refreshes the window of the kind and counts
// as none.
bool TaxSummary_CodeHasTax(std::int32_t code, const TaxSummary& summary, const TaxCodeLinks& links,
                           std::int32_t windowKind);
// False when a pair names a consolidated component or an entry's type is no
// longer its code's type.
bool TaxSummary_TypesUnchanged(const TaxSummary& summary, const TaxCodeLinks& links);
bool TaxSummary_CodeTypeUnchanged(const TaxSummary& summary, const TaxCodeLinks& links, std::int32_t code);
// Whether the code can be posted on the side (1 sales, 0 purchases): its
// linked account of the side exists; a consolidated code asks each of its
// components. A missing account is named in an alert when report is set.
bool TaxCode_CheckLinkedAccounts(std::int32_t side, std::int32_t code, const TaxSummary& summary,
                                 const TaxCodeLinks& links, std::int32_t windowKind, bool report);
void TaxCode_ReportMissingAccount(std::int32_t side, std::int32_t code);
