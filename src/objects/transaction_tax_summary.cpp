// Transaction tax summaries: reading one back from its stored tax records,
// and keeping entries, use counts and code links right as lines change code.
#include "objects/transaction_tax_summary.h"

#include <cstring>

#include "core/alerts.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "windows/posted_commands.h"
#include "windows/window_table.h"

namespace {

// Stored tax record (record type 19).
constexpr int kRecordBase = 16;
constexpr int kRecordTaxable = 24;
constexpr int kRecordTax = 32;
constexpr int kRecordRate = 40;
constexpr int kRecordCode = 60;
constexpr int kRecordComponent = 64;
constexpr int kRecordFlags = 68;
constexpr std::int16_t kOwnerIndex = 5;

std::uint8_t* Entry(TaxSummary* summary, std::int32_t index) {
  return summary->data() + static_cast<std::size_t>(index) * kTaxLineEntrySize;
}

std::int32_t EntryCount(const TaxSummary& summary) {
  return static_cast<std::int32_t>(summary.size() / kTaxLineEntrySize);
}

std::int32_t PairCount(const TaxCodeLinks& links) {
  return static_cast<std::int32_t>(links.size() / kComponentPairSize);
}

std::int32_t PairMember(const TaxCodeLinks& links, std::int32_t pair, int member) {
  return GetField<std::int32_t>(links.data(), pair * kComponentPairSize + member * 4);
}

void AppendPair(TaxCodeLinks* links, std::int32_t code, std::int32_t component) {
  const std::size_t at = links->size();
  links->resize(at + kComponentPairSize);
  PutField<std::int32_t>(links->data(), static_cast<int>(at), code);
  PutField<std::int32_t>(links->data(), static_cast<int>(at + 4), component);
}

void AddToUseCount(TaxSummary* summary, std::int32_t index, std::int32_t delta) {
  std::uint8_t* e = Entry(summary, index);
  PutField<std::int32_t>(e, tax_entry::kUseCount, GetField<std::int32_t>(e, tax_entry::kUseCount) + delta);
}

// The entry of a consolidated code read back, when it already has one.
std::int32_t FindConsolidatedEntry(const TaxSummary& summary, std::int32_t code) {
  for (std::int32_t i = 0; i < EntryCount(summary); ++i) {
    const std::uint8_t* e = summary.data() + static_cast<std::size_t>(i) * kTaxLineEntrySize;
    if (GetField<std::int32_t>(e, tax_entry::kCode) == code &&
        GetField<std::int16_t>(e, tax_entry::kCodeType) == tax_code::kConsolidated) {
      return i;
    }
  }
  return -1;
}

void AppendStoredEntry(TaxSummary* summary, const std::uint8_t* r, std::int32_t id, std::int32_t code) {
  const std::size_t at = summary->size();
  summary->resize(at + kTaxLineEntrySize, 0);
  std::uint8_t* e = summary->data() + at;
  // A consolidated code's first component record opens its entry with the
  // share as stored; each further share is added to it and the sum rounded.
  const double storedTax = GetField<double>(r, kRecordTax);
  const double tax = GetField<std::int32_t>(r, kRecordComponent) != 0 ? storedTax : RoundToDecimals(2, storedTax);
  const double base = RoundToDecimals(2, GetField<double>(r, kRecordBase));
  const auto flags = GetField<std::uint32_t>(r, kRecordFlags);
  PutField<double>(e, tax_entry::kRate, GetField<double>(r, kRecordRate));
  PutField<double>(e, tax_entry::kBase, base);
  PutField<double>(e, tax_entry::kTaxable, RoundToDecimals(2, GetField<double>(r, kRecordTaxable)));
  PutField<double>(e, tax_entry::kTax, tax);
  PutField<double>(e, tax_entry::kInclusive, RoundToDecimals(2, tax + base));
  PutField<std::int32_t>(e, tax_entry::kStoredRecord, id);
  PutField<std::int32_t>(e, tax_entry::kCode, code);
  PutField<std::int32_t>(e, tax_entry::kEdited, static_cast<std::int32_t>(flags & 1u));
  PutField<std::int16_t>(e, tax_entry::kCodeType, GetTaxCodeType(code));
  PutField<std::int16_t>(e, tax_entry::kSignMode, static_cast<std::int16_t>((flags >> 3) & 3u));
}

}  // namespace

TaxSummary TaxSummary_Build(std::int16_t ownerType, std::int32_t ownerId, TaxCodeLinks* links) {
  TaxSummary summary;
  if (links != nullptr) links->clear();
  if (ownerId == 0) return summary;
  std::uint8_t prefix[6];
  PutField<std::int16_t>(prefix, 0, ownerType);
  PutField<std::int32_t>(prefix, 2, ownerId);
  for (std::uint8_t* r = FindRecord(kRecordTypeTaxSummary, kOwnerIndex, prefix, 6, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeTaxSummary, kOwnerIndex, prefix, 6, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    const auto code = GetField<std::int32_t>(r, kRecordCode);
    const auto component = GetField<std::int32_t>(r, kRecordComponent);
    const std::int32_t consolidated = component != 0 ? FindConsolidatedEntry(summary, code) : -1;
    if (component != 0 && links != nullptr) AppendPair(links, code, component);
    if (consolidated >= 0) {
      std::uint8_t* e = Entry(&summary, consolidated);
      const double tax = RoundToDecimals(2, GetField<double>(r, kRecordTax) + GetField<double>(e, tax_entry::kTax));
      PutField<double>(e, tax_entry::kTax, tax);
      PutField<double>(e, tax_entry::kInclusive, RoundToDecimals(2, tax + GetField<double>(e, tax_entry::kBase)));
    } else {
      AppendStoredEntry(&summary, r, id, code);
    }
    ReleaseRecord(kRecordTypeTaxSummary, id);
  }
  return summary;
}

std::int32_t TaxSummary_FindCode(const TaxSummary& summary, std::int32_t code) {
  for (std::int32_t i = 0; i < EntryCount(summary); ++i) {
    if (GetField<std::int32_t>(summary.data(), i * kTaxLineEntrySize + tax_entry::kCode) == code) return i;
  }
  return -1;
}

std::int32_t TaxLinks_FindFirst(const TaxCodeLinks& links, std::int32_t code) {
  for (std::int32_t p = 0; p < PairCount(links); ++p) {
    if (PairMember(links, p, 0) == code) return p;
  }
  return -1;
}

std::int32_t TaxSummary_UseCount(const TaxSummary& summary, std::int32_t code) {
  const std::int32_t i = TaxSummary_FindCode(summary, code);
  return i < 0 ? 0 : GetField<std::int32_t>(summary.data(), i * kTaxLineEntrySize + tax_entry::kUseCount);
}

bool TaxSummary_AddCode(TaxSummary* summary, TaxCodeLinks* links, std::int32_t code) {
  const std::int16_t type = GetTaxCodeType(code);
  if (type < 0) return false;
  std::int32_t at = 0;
  while (at < EntryCount(*summary) && GetField<std::int32_t>(Entry(summary, at), tax_entry::kCode) <= code) ++at;
  summary->insert(summary->begin() + static_cast<std::ptrdiff_t>(at) * kTaxLineEntrySize, kTaxLineEntrySize, 0);
  std::uint8_t* e = Entry(summary, at);
  PutField<double>(e, tax_entry::kRate, GetTaxCodeRate(code));
  PutField<std::int32_t>(e, tax_entry::kCode, code);
  PutField<std::int16_t>(e, tax_entry::kCodeType, type);
  PutField<std::int32_t>(e, tax_entry::kUseCount, 1);
  if (type == tax_code::kConsolidated) TaxSummary_AddComponents(summary, links, code);
  return true;
}

void TaxSummary_AddComponents(TaxSummary* summary, TaxCodeLinks* links, std::int32_t code) {
  for (std::int32_t component : TaxCode_ComponentIds(code)) {
    if (TaxSummary_FindCode(*summary, component) >= 0) {
      TaxSummary_CountUse(summary, component, *links);
    } else if (!TaxSummary_AddCode(summary, links, component)) {
      return;
    }
    AppendPair(links, code, component);
  }
}

void TaxSummary_CountUse(TaxSummary* summary, std::int32_t code, const TaxCodeLinks& links) {
  const std::int32_t i = TaxSummary_FindCode(*summary, code);
  if (i < 0) return;
  AddToUseCount(summary, i, 1);
  for (std::int32_t p = 0; p < PairCount(links); ++p) {
    if (PairMember(links, p, 0) != code) continue;
    const std::int32_t component = TaxSummary_FindCode(*summary, PairMember(links, p, 1));
    if (component >= 0) AddToUseCount(summary, component, 1);
  }
}

void TaxSummary_ReleaseCode(TaxSummary* summary, TaxCodeLinks* links, std::int32_t code) {
  const std::int32_t i = TaxSummary_FindCode(*summary, code);
  if (i < 0) return;
  if (GetField<std::int32_t>(Entry(summary, i), tax_entry::kUseCount) > 1) {
    AddToUseCount(summary, i, -1);
  } else {
    const auto at = summary->begin() + static_cast<std::ptrdiff_t>(i) * kTaxLineEntrySize;
    summary->erase(at, at + kTaxLineEntrySize);
  }
  if (TaxLinks_FindFirst(*links, code) >= 0) TaxSummary_ReleaseLinks(summary, links, code);
}

void TaxSummary_ReleaseLinks(TaxSummary* summary, TaxCodeLinks* links, std::int32_t code) {
  std::int32_t p = TaxLinks_FindFirst(*links, code);
  while (p >= 0 && p < PairCount(*links) && PairMember(*links, p, 0) == code) {
    const std::int32_t component = PairMember(*links, p, 1);
    if (TaxSummary_FindCode(*summary, component) >= 0) TaxSummary_ReleaseCode(summary, links, component);
    if (TaxSummary_FindCode(*summary, code) < 0) {
      const auto at = links->begin() + static_cast<std::ptrdiff_t>(p) * kComponentPairSize;
      links->erase(at, at + kComponentPairSize);
    } else {
      ++p;
    }
  }
}

void TaxSummary_ChangeLineCode(TaxSummary* summary, TaxCodeLinks* links, std::int32_t newCode, std::int32_t oldCode,
                               std::int32_t windowKind) {
  if (newCode == oldCode) return;
  if (newCode > 0) {
    if (TaxSummary_FindCode(*summary, newCode) >= 0) {
      TaxSummary_CountUse(summary, newCode, *links);
    } else if (!TaxSummary_AddCode(summary, links, newCode) && windowKind >= 0 && windowKind < kWindowKindCount) {
      PostRefreshWindowsOfKind(windowKind);
    }
  }
  if (oldCode > 0 && TaxSummary_FindCode(*summary, oldCode) >= 0) TaxSummary_ReleaseCode(summary, links, oldCode);
}

namespace {

const std::uint8_t* EntryOf(const TaxSummary& summary, std::int32_t code) {
  const std::int32_t i = TaxSummary_FindCode(summary, code);
  return i < 0 ? nullptr : summary.data() + static_cast<std::size_t>(i) * kTaxLineEntrySize;
}

double PlainEntryRate(const std::uint8_t* e) {
  if (e == nullptr || GetField<std::int16_t>(e, tax_entry::kCodeType) == tax_code::kNoTax) return 0;
  return GetField<double>(e, tax_entry::kRate);
}

}  // namespace

double TaxSummary_GetRate(const TaxSummaryRates& rates, std::int32_t code) {
  const std::uint8_t* e = EntryOf(*rates.summary, code);
  if (e == nullptr) return 0;
  if (GetField<std::int16_t>(e, tax_entry::kCodeType) != tax_code::kConsolidated) return PlainEntryRate(e) / 100;
  double total = 0;
  double compounding = 0;
  double base = 0;
  const TaxCodeLinks& links = *rates.links;
  for (std::int32_t p = TaxLinks_FindFirst(links, code); p >= 0 && p < PairCount(links) && PairMember(links, p, 0) == code;
       ++p) {
    const std::uint8_t* c = EntryOf(*rates.summary, PairMember(links, p, 1));
    const double rate = PlainEntryRate(c);
    total += rate;
    if (c != nullptr && GetField<std::int16_t>(c, tax_entry::kCodeType) == tax_code::kCompounding) compounding += rate;
    if (c != nullptr && GetField<std::int16_t>(c, tax_entry::kCodeType) == tax_code::kCompoundBase) base += rate;
  }
  return (total + compounding * base / 100) / 100;
}

double TaxSummary_GetRateExcludingType(const TaxSummaryRates& rates, std::int32_t code, std::int16_t type) {
  double sum = 0;
  const TaxCodeLinks& links = *rates.links;
  for (std::int32_t p = TaxLinks_FindFirst(links, code); p >= 0 && p < PairCount(links) && PairMember(links, p, 0) == code;
       ++p) {
    const std::uint8_t* e = EntryOf(*rates.summary, PairMember(links, p, 1));
    if (e != nullptr && GetField<std::int16_t>(e, tax_entry::kCodeType) != type) sum += PlainEntryRate(e);
  }
  return sum;
}

namespace {

constexpr std::int16_t kTaxCodeMessages = 1708;
constexpr std::int16_t kMissingAccountItem = 49;

std::int16_t EntryType(const std::uint8_t* e) { return GetField<std::int16_t>(e, tax_entry::kCodeType); }

bool IsTypeIn13578(std::int16_t type) { return type == 1 || type == 3 || type == 5 || type == 7 || type == 8; }

template <typename Test>
bool AnyComponent(const TaxCodeLinks& links, std::int32_t code, Test test) {
  for (std::int32_t p = TaxLinks_FindFirst(links, code); p >= 0 && p < PairCount(links) && PairMember(links, p, 0) == code;
       ++p) {
    if (test(PairMember(links, p, 1))) return true;
  }
  return false;
}

// The side's account text: sales, purchases, exempt purchases, credit or
// rebate.
std::int16_t SideTextItem(std::int32_t side, std::int16_t type) {
  if (type == 7 || type == 8) return side == 1 ? 58 : 59;
  if (side == 1) return 35;
  return type == 1 ? 37 : 36;
}

}  // namespace

bool TaxSummary_HasUsedEntries(const TaxSummary& summary, const TaxCodeLinks& links) {
  for (std::int32_t i = 0; i < EntryCount(summary); ++i) {
    const std::uint8_t* e = summary.data() + static_cast<std::size_t>(i) * kTaxLineEntrySize;
    if (GetField<std::int32_t>(e, tax_entry::kUseCount) == 0) continue;
    if (EntryType(e) != tax_code::kConsolidated || TaxLinks_FindFirst(links, GetField<std::int32_t>(e, tax_entry::kCode)) >= 0) {
      return true;
    }
  }
  return false;
}

bool TaxCode_HasTypeIn13578(std::int32_t code, const TaxSummary& summary, const TaxCodeLinks& links) {
  const std::uint8_t* e = EntryOf(summary, code);
  if (e == nullptr) return false;
  if (EntryType(e) != tax_code::kConsolidated) return IsTypeIn13578(EntryType(e));
  return AnyComponent(links, code, [&](std::int32_t k) {
    const std::uint8_t* c = EntryOf(summary, k);
    return c != nullptr && IsTypeIn13578(EntryType(c));
  });
}

bool TaxSummary_CodeHasTax(std::int32_t code, const TaxSummary& summary, const TaxCodeLinks& links,
                           std::int32_t windowKind) {
  const std::uint8_t* e = EntryOf(summary, code);
  if (e == nullptr) {
    if (windowKind >= 0 && windowKind < kWindowKindCount) PostRefreshWindowsOfKind(windowKind);
    return false;
  }
  if (EntryType(e) != tax_code::kConsolidated) return GetField<double>(e, tax_entry::kTax) != 0;
  return AnyComponent(links, code, [&](std::int32_t k) {
    const std::uint8_t* c = EntryOf(summary, k);
    return c != nullptr && GetField<double>(c, tax_entry::kTax) != 0;
  });
}

bool TaxSummary_CodeTypeUnchanged(const TaxSummary& summary, const TaxCodeLinks& links, std::int32_t code) {
  if (AnyComponent(links, code, [](std::int32_t k) { return GetTaxCodeType(k) == tax_code::kConsolidated; })) {
    return false;
  }
  const std::uint8_t* e = EntryOf(summary, code);
  return e == nullptr || EntryType(e) == GetTaxCodeType(code);
}

bool TaxSummary_TypesUnchanged(const TaxSummary& summary, const TaxCodeLinks& links) {
  for (std::int32_t p = 0; p < PairCount(links); ++p) {
    if (GetTaxCodeType(PairMember(links, p, 1)) == tax_code::kConsolidated) return false;
  }
  for (std::int32_t i = 0; i < EntryCount(summary); ++i) {
    const std::uint8_t* e = summary.data() + static_cast<std::size_t>(i) * kTaxLineEntrySize;
    if (EntryType(e) != GetTaxCodeType(GetField<std::int32_t>(e, tax_entry::kCode))) return false;
  }
  return true;
}

void TaxCode_ReportMissingAccount(std::int32_t side, std::int32_t code) {
  const sys::CString sideText = GetIndString(kTaxCodeMessages, SideTextItem(side, GetTaxCodeType(code)));
  AlertListStringParams(kTaxCodeMessages, kMissingAccountItem, sideText.c_str(), GetTaxCodeName(code).c_str(), "", "");
}

bool TaxCode_CheckLinkedAccounts(std::int32_t side, std::int32_t code, const TaxSummary& summary,
                                 const TaxCodeLinks& links, std::int32_t windowKind, bool report) {
  const std::uint8_t* e = EntryOf(summary, code);
  if (e == nullptr) {
    if (windowKind >= 0 && windowKind < kWindowKindCount) PostRefreshWindowsOfKind(windowKind);
    return false;
  }
  const std::int16_t type = EntryType(e);
  if (side == 0 && (type == 2 || type == 4)) return true;
  if (type == tax_code::kConsolidated) {
    for (std::int32_t p = TaxLinks_FindFirst(links, code); p >= 0 && p < PairCount(links) && PairMember(links, p, 0) == code;
         ++p) {
      if (!TaxCode_CheckLinkedAccounts(side, PairMember(links, p, 1), summary, links, windowKind, true)) return false;
    }
    return true;
  }
  const std::int32_t account = side == 1 ? GetTaxCodeAccount40(code) : GetTaxCodeAccount44(code);
  if (account != 0 && GetKey(kRecordTypeAccount, account) != 0) return true;
  if (report) TaxCode_ReportMissingAccount(side, code);
  return false;
}
