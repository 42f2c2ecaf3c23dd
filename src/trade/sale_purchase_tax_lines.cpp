// The tax summary's accounts and checks for posting (sale_purchase_tax_lines.h).
#include "trade/sale_purchase_tax_lines.h"

#include <algorithm>

#include "core/rounding.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

constexpr std::size_t kEntrySize = kTaxLineEntrySize;

std::size_t EntryCount(const TaxSummary& summary) { return summary.size() / kEntrySize; }
const std::uint8_t* Entry(const TaxSummary& summary, std::size_t i) { return summary.data() + i * kEntrySize; }
double EntryTax(const std::uint8_t* e) { return GetField<double>(e, tax_entry::kTax); }
std::int16_t EntryType(const std::uint8_t* e) { return GetField<std::int16_t>(e, tax_entry::kCodeType); }

template <typename Chosen>
bool HasTaxOfTypes(const TaxSummary& summary, Chosen chosen) {
  double sum = 0;
  bool any = false;
  for (std::size_t i = 0; i < EntryCount(summary); ++i) {
    const std::uint8_t* e = Entry(summary, i);
    if (!chosen(EntryType(e)) || EntryTax(e) == 0) continue;
    sum += EntryTax(e);
    any = true;
  }
  return any && RoundToDecimals(2, sum) != 0;
}

}  // namespace

std::vector<std::int32_t> CollectType1TaxAccounts(const TaxSummary& summary) {
  std::vector<std::int32_t> accounts;
  for (std::size_t i = 0; i < EntryCount(summary); ++i) {
    const std::uint8_t* e = Entry(summary, i);
    if (EntryType(e) != 1 || EntryTax(e) == 0) continue;
    const std::int32_t account = GetTaxCodeAccount44(GetField<std::int32_t>(e, tax_entry::kCode));
    if (std::find(accounts.begin(), accounts.end(), account) == accounts.end()) accounts.push_back(account);
  }
  return accounts;
}

bool TaxSummary_HasOtherTaxes(const TaxSummary& summary) {
  return HasTaxOfTypes(summary, [](std::int16_t type) { return type != 0 && type != 1; });
}

bool TaxSummary_HasTypes2or4(const TaxSummary& summary) {
  return HasTaxOfTypes(summary, [](std::int16_t type) { return type == 2 || type == 4; });
}
