// Tax summary records: rebuilt from a transaction's tax summary entries.
#include "data/tax_summary.h"

#include <cstring>
#include <vector>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/key_walks.h"
#include "data/record_navigation.h"

namespace {

// Record fields (offset) and their field indexes.
constexpr int kAmount1Offset = 16;   // 1
constexpr int kBaseOffset = 24;      // 2
constexpr int kTaxOffset = 32;       // 3
constexpr int kAmount4Offset = 40;   // 4
constexpr int kOwnerOffset = 56;
constexpr int kTaxCodeOffset = 60;   // 0
constexpr int kComponentOffset = 64; // 8
constexpr int kFlagsOffset = 68;     // bit 0: 7, bits 3-4: 12
constexpr std::int16_t kSummaryIndex = 2;
constexpr std::int16_t kMaxOwnerType = 47;

// Entry fields.
constexpr int kEntryAmount0 = 0;
constexpr int kEntryAmount8 = 8;
constexpr int kEntryTaxable = 16;
constexpr int kEntryTax = 32;
constexpr int kEntryTaxCode = 68;
constexpr int kEntryUseCount = 76;
constexpr int kEntryFlag = 80;
constexpr int kEntryBits = 86;

ConsolidatedTaxCodeProc consolidatedProc = nullptr;

template <typename T>
T Get(const std::uint8_t* p, int offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

template <typename T>
void Put(std::uint8_t* record, std::int32_t id, int offset, std::int16_t fieldIndex, T value) {
  if (Get<T>(record, offset) == value) return;
  std::memcpy(record + offset, &value, sizeof value);
  MarkRecordChanged(RecordFieldId(kRecordTypeTaxSummary, fieldIndex), id);
}

const std::uint8_t* FindEntry(const TaxSummaryArray& entries, std::int32_t taxCode) {
  for (std::int32_t i = 0; i < entries.count; ++i) {
    const std::uint8_t* e = entries.entries + i * kTaxLineEntrySize;
    if (Get<std::int32_t>(e, kEntryTaxCode) == taxCode) return e;
  }
  return nullptr;
}

// Creates one record for the entry; 0 (error flag set) when a key part is missing.
std::int32_t CreateSummary(std::int16_t ownerType, std::int32_t ownerId, const std::uint8_t* entry) {
  const std::int32_t taxCode = Get<std::int32_t>(entry, kEntryTaxCode);
  if (ownerType <= 0 || ownerType > kMaxOwnerType || ownerId == 0 || taxCode == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  std::int32_t id = 0;
  NewRecord(kRecordTypeTaxSummary, ownerType, &id);
  std::uint8_t* record = UseRecordOrFail(kRecordTypeTaxSummary, id);
  std::memcpy(record + kOwnerOffset, &ownerId, 4);
  std::memcpy(record + kTaxCodeOffset, &taxCode, 4);
  const double first = Get<double>(entry, kEntryAmount0);
  std::memcpy(record + kAmount4Offset, &first, 8);
  std::uint32_t flags = Get<std::uint32_t>(record, kFlagsOffset) & ~(3u << 3);
  std::memcpy(record + kFlagsOffset, &flags, 4);
  Put<double>(record, id, kAmount1Offset, 1, Get<double>(entry, kEntryAmount8));
  Put<double>(record, id, kBaseOffset, 2, Get<double>(entry, kEntryTaxable));
  Put<double>(record, id, kTaxOffset, 3, Get<double>(entry, kEntryTax));
  Put<double>(record, id, kAmount4Offset, 4, Get<double>(entry, kEntryAmount0));
  flags = (flags & ~1u) | (Get<std::uint32_t>(entry, kEntryFlag) & 1u);
  Put<std::uint32_t>(record, id, kFlagsOffset, 7, flags);
  flags = (flags & ~(3u << 3)) | ((Get<std::uint16_t>(entry, kEntryBits) & 3u) << 3);
  Put<std::uint32_t>(record, id, kFlagsOffset, 12, flags);
  ReleaseRecord(kRecordTypeTaxSummary, id);
  return id;
}

// The component's share of a consolidated entry's tax, as stored: its own
// tax scaled by the consolidated taxable amount over its own taxable
// amount (its tax itself when that is 0). A compounding component's own
// taxable amount holds the tax it compounds on, so its share leaves out the
// tax on that tax.
double ComponentShare(const std::uint8_t* consolidated, const TaxSummaryArray& entries, std::int32_t component) {
  const std::uint8_t* entry = FindEntry(entries, component);
  if (entry == nullptr) return 0;
  const double taxable = Get<double>(entry, kEntryTaxable);
  if (taxable == 0) return Get<double>(entry, kEntryTax);
  return Get<double>(consolidated, kEntryTaxable) * Get<double>(entry, kEntryTax) / taxable;
}

void StoreComponent(std::int32_t id, std::int32_t component, double tax) {
  std::uint8_t* record = UseRecordOrFail(kRecordTypeTaxSummary, id);
  Put<double>(record, id, kTaxOffset, 3, tax);
  Put<std::int32_t>(record, id, kComponentOffset, 8, component);
  ReleaseRecord(kRecordTypeTaxSummary, id);
}

}  // namespace

void SetConsolidatedTaxCodeProc(ConsolidatedTaxCodeProc proc) { consolidatedProc = proc; }

void DeleteTaxSummaryRecords(std::int16_t ownerType, std::int32_t ownerId) {
  std::uint8_t prefix[6];
  std::memcpy(prefix, &ownerType, 2);
  std::memcpy(prefix + 2, &ownerId, 4);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(kRecordTypeTaxSummary, kSummaryIndex, prefix, 6, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeTaxSummary, kSummaryIndex, prefix, 6, kRelationEqual)) {
    if (!ids.empty() && id == ids.back()) break;
    ids.push_back(id);
  }
  for (std::int32_t id : ids) DeleteRecord(kRecordTypeTaxSummary, id);
}

bool TaxSummariesInRange(std::int16_t ownerType, std::int32_t low, std::int32_t high) {
  return KeyWithKindAndValueInRange(kRecordTypeTaxSummary, kSummaryIndex, ownerType, low, high);
}

void RebuildAmountHistory(std::int16_t ownerType, std::int32_t ownerId, const TaxSummaryArray* entries,
                          const ComponentPairs* pairs) {
  if (ownerId == 0) return;
  DeleteTaxSummaryRecords(ownerType, ownerId);
  if (entries == nullptr) return;
  for (std::int32_t i = 0; i < entries->count; ++i) {
    const std::uint8_t* entry = entries->entries + i * kTaxLineEntrySize;
    if (Get<std::int32_t>(entry, kEntryUseCount) < 1) continue;
    std::int32_t id = CreateSummary(ownerType, ownerId, entry);
    if (id == 0) return;
    const std::int32_t code = Get<std::int32_t>(entry, kEntryTaxCode);
    if (pairs == nullptr || pairs->count == 0 || consolidatedProc == nullptr || !consolidatedProc(code)) continue;
    std::vector<std::int32_t> components;
    for (std::int32_t p = 0; p < pairs->count; ++p) {
      const std::uint8_t* pair = pairs->pairs + p * kComponentPairSize;
      if (Get<std::int32_t>(pair, 0) == code) components.push_back(Get<std::int32_t>(pair, 4));
    }
    for (std::size_t k = 0; k < components.size(); ++k) {
      if (k > 0) {
        id = CreateSummary(ownerType, ownerId, entry);
        if (id == 0) return;
      }
      StoreComponent(id, components[k], ComponentShare(entry, *entries, components[k]));
    }
  }
}

bool IsConsolidatedTaxCode(std::int32_t taxCode) { return consolidatedProc != nullptr && consolidatedProc(taxCode); }
