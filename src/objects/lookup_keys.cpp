// The key groups of the keyed lookups and key-only record lists
// (lookup_keys.h). Key offsets are those of the engine's key layouts: a
// text placed twice sits at its offset and again one width later, the
// fields after it follow, and the record id closes every key.
#include "objects/lookup_keys.h"

#include <cstring>
#include <iterator>

#include "core/company_links.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/display_names.h"
#include "objects/record_list_build.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kRecordTypeCompany = 1;
constexpr std::int16_t kRecordTypeAccountKeys = 4;
constexpr std::int16_t kRecordTypeListEntryKeys = 20;
constexpr std::int16_t kUserRecordKind = 52;
constexpr std::int16_t kCustomListKindBase = 19;
constexpr std::int16_t kPrefChargeableItems = 910;  // list n holds entries of kind n + 19
constexpr std::int16_t kRecordTypePayrollTax = 23;
constexpr std::int16_t kCategoryKind = 128;
constexpr std::int16_t kJobIndexOfAll = 6;

using enum KeyTextKind;
using enum KeyCurrencyRule;

LookupKeyGroup Group(std::int16_t type, std::int16_t index, std::int16_t words, std::int16_t g0, KeyTextKind text,
                     std::int16_t textOffset, std::int16_t width, bool twice, std::int16_t inactive,
                     std::int16_t currency, KeyCurrencyRule rule) {
  return {type, index, words, {g0, 0}, text, textOffset, width, twice, inactive, currency, rule};
}

// Accounts by number: index 5 (detail) or 7 (banking) under 1; the
// currency at 8 and the inactive mark at 12.
LookupKeyGroup AccountsByNumber(std::int16_t index, bool activeOnly, bool currency) {
  return Group(kRecordTypeAccountKeys, index, 1, 1, kAccountNumber, 0, 0, false, activeOnly ? 12 : -1,
               currency ? 8 : -1, currency ? kAccountList : kAny);
}

// Accounts by name: index 6 (detail) or 8 (banking) under 1; the name twice
// at 2, the currency at 66 and the inactive mark at 70.
LookupKeyGroup AccountsByName(std::int16_t index, bool activeOnly, bool currency) {
  return Group(kRecordTypeAccountKeys, index, 1, 1, kText, 2, 32, true, activeOnly ? 70 : -1, currency ? 66 : -1,
               currency ? kAccountList : kAny);
}

// Cards by name under a card kind (index 4) or of every kind (index 2).
LookupKeyGroup CardsByName(std::int16_t cardKind, bool activeOnly, bool currency) {
  if (cardKind == 0) {
    return Group(kRecordTypeCard, 2, 0, 0, kText, 0, 54, true, activeOnly ? 112 : -1, currency ? 108 : -1,
                 currency ? kCardList : kAny);
  }
  return Group(kRecordTypeCard, 4, 1, cardKind, kText, 2, 54, true, activeOnly ? 114 : -1, currency ? 110 : -1,
               currency ? kCardList : kAny);
}

// Cards by card id under a card kind (index 5) or of every kind (index 3).
LookupKeyGroup CardsById(std::int16_t cardKind, bool activeOnly, bool currency) {
  if (cardKind == 0) {
    return Group(kRecordTypeCard, 3, 0, 0, kText, 0, 16, true, activeOnly ? 36 : -1, currency ? 32 : -1,
                 currency ? kCardList : kAny);
  }
  return Group(kRecordTypeCard, 5, 1, cardKind, kText, 2, 16, true, activeOnly ? 38 : -1, currency ? 34 : -1,
               currency ? kCardList : kAny);
}

// Cards whose flag at 244 is set: index 16 by name, 17 by card id.
LookupKeyGroup FlaggedCards(bool byId, bool activeOnly) {
  if (byId) return Group(kRecordTypeCard, 17, 1, 1, kText, 2, 16, true, activeOnly ? 34 : -1, -1, kAny);
  return Group(kRecordTypeCard, 16, 1, 1, kText, 2, 54, true, activeOnly ? 110 : -1, -1, kAny);
}

// Employees by card id or name as the preference says, up to the first one
// that is inactive or has a currency.
LookupKeyGroup ActiveEmployees() {
  const bool byId = GetPreferenceValue(kPrefCardsById) != 0;
  LookupKeyGroup g = byId ? CardsById(kKindEmployeeCard, true, true) : CardsByName(kKindEmployeeCard, true, true);
  g.currency = kAny;
  g.markEndsGroup = true;
  return g;
}

bool In(std::int16_t kind, std::int16_t first, std::int16_t last) { return kind >= first && kind <= last; }

// The chart lists and the classification each was handed.
constexpr std::int16_t kChartLists[] = {9, 73, 380};
std::int16_t chartClassifications[std::size(kChartLists)] = {};

int ChartListSlot(std::int16_t n) {
  for (std::size_t i = 0; i < std::size(kChartLists); ++i) {
    if (kChartLists[i] == n) return static_cast<int>(i);
  }
  return -1;
}

// The accounts of one classification on the chart index 2 (classification,
// number, level, currency, inactive mark), typed by number.
bool ChartGroup(std::int16_t kind, LookupKeyGroup* g) {
  if (ChartListSlot(kind) < 0) return false;
  *g = Group(kRecordTypeAccountKeys, 2, 1, GetChartListClassification(kind), kChartNumber, 0, 0, false, -1, -1, kAny);
  return true;
}

// Items (kind 8) and activities (kind 57) of record type 5: index 2 by
// number and 3 by name under the kind; 4/5, 6/7, 8/9 under the kind and
// one of the three group flags; 19 under the activity kind and its flag at
// 500; 21 under the flag at 116 alone. The inactive mark follows the texts.
constexpr std::int16_t kItemKind = 8;
constexpr std::int16_t kActivityKind = 57;
constexpr std::int16_t kActivitiesByNumber = 136;

LookupKeyGroup ItemsByIndex(std::int16_t itemKind, std::int16_t index, bool activeOnly) {
  const bool byFlag = index >= 4;
  const bool byName = index == 3 || index == 5 || index == 7 || index == 9;
  const std::int16_t words = byFlag ? 2 : 1;
  const std::int16_t textOffset = static_cast<std::int16_t>(2 * words);
  const std::int16_t inactive = static_cast<std::int16_t>(textOffset + 64 + (byName ? 64 : 0));
  LookupKeyGroup g = Group(kRecordTypeItem, index, words, itemKind, kText, textOffset, 32, true,
                           activeOnly ? inactive : -1, -1, kAny);
  g.group[1] = 1;
  return g;
}

bool ItemGroup(std::int16_t kind, LookupKeyGroup* g) {
  const bool chargeable = GetPreferenceValue(kPrefChargeableItems) != 0;
  if (kind == 1 || kind == 146) *g = ItemsByIndex(kItemKind, 2, kind == 146);
  else if (kind == 5 || kind == 142) *g = ItemsByIndex(kItemKind, 3, kind == 142);
  else if (In(kind, 2, 4)) *g = ItemsByIndex(kItemKind, static_cast<std::int16_t>(2 * kind), false);
  else if (In(kind, 147, 149)) *g = ItemsByIndex(kItemKind, static_cast<std::int16_t>(2 * (kind - 145)), true);
  else if (In(kind, 6, 8)) *g = ItemsByIndex(kItemKind, static_cast<std::int16_t>(2 * kind - 7), false);
  else if (In(kind, 143, 145)) *g = ItemsByIndex(kItemKind, static_cast<std::int16_t>(2 * (kind - 141) + 1), true);
  else if (kind == 136 || kind == 168) *g = ItemsByIndex(kActivityKind, 2, kind == 168);
  else if (kind == 134 || kind == 167) *g = ItemsByIndex(kActivityKind, 4, kind == 167);
  else if (kind == 300 || kind == 301) *g = ItemsByIndex(kActivityKind, 19, kind == 301);
  else if (kind == 111) {
    *g = ItemsByIndex(kActivityKind, 19, false);
    g->group[1] = ListBuildSelector() == 1 ? 1 : 0;
  }
  else if ((kind == 241 || kind == 242) && !chargeable) *g = ItemsByIndex(kActivityKind, 4, kind == 242);
  else if (kind == 241 || kind == 242) {
    *g = Group(kRecordTypeItem, 21, 1, 1, kText, 2, 32, true, kind == 242 ? 66 : -1, -1, kAny);
  } else {
    return false;
  }
  return true;
}

bool AccountGroup(std::int16_t kind, LookupKeyGroup* g) {
  if (kind == 10 || kind == 209) *g = AccountsByNumber(5, false, false);
  else if (kind == 114) *g = AccountsByNumber(5, false, true);
  else if (kind == 150) *g = AccountsByNumber(5, true, false);
  else if (kind == 159) *g = AccountsByNumber(5, true, true);
  else if (kind == 11) *g = AccountsByNumber(7, false, false);
  else if (In(kind, 115, 121) || kind == 139) *g = AccountsByNumber(7, false, true);
  else if (kind == 151) *g = AccountsByNumber(7, true, false);
  else if (kind == 160 || In(kind, 170, 172) || In(kind, 196, 199)) *g = AccountsByNumber(7, true, true);
  else if (kind == 212) *g = AccountsByName(6, false, false);
  else if (kind == 214) *g = AccountsByName(6, false, true);
  else if (kind == 224) *g = AccountsByName(6, true, false);
  else if (kind == 226) *g = AccountsByName(6, true, true);
  else if (kind == 213) *g = AccountsByName(8, false, false);
  else if (kind == 215 || In(kind, 217, 223)) *g = AccountsByName(8, false, true);
  else if (kind == 225) *g = AccountsByName(8, true, false);
  else if (kind == 227 || In(kind, 229, 235)) *g = AccountsByName(8, true, true);
  else return false;
  return true;
}

bool CardGroup(std::int16_t kind, LookupKeyGroup* g) {
  // Card kinds 15 to 18 (customer, vendor, employee, personal).
  if (In(kind, 17, 20)) *g = CardsByName(static_cast<std::int16_t>(kind - 2), false, false);
  else if (kind == 211) *g = CardsByName(kKindEmployeeCard, false, false);
  else if (kind == 21) *g = CardsByName(0, false, false);
  else if (In(kind, 122, 125)) *g = CardsByName(static_cast<std::int16_t>(kind - 107), false, true);
  else if (kind == 126) *g = CardsByName(0, false, true);
  else if (In(kind, 185, 188)) *g = CardsByName(static_cast<std::int16_t>(kind - 170), true, false);
  else if (kind == 189) *g = CardsByName(0, true, false);
  else if (In(kind, 190, 193)) *g = CardsByName(static_cast<std::int16_t>(kind - 175), true, true);
  else if (kind == 194) *g = CardsByName(0, true, true);
  else if (kind == 132) *g = FlaggedCards(false, false);
  else if (kind == 195) *g = FlaggedCards(false, true);
  else if (In(kind, 153, 156)) *g = CardsById(static_cast<std::int16_t>(kind - 138), true, false);
  else if (kind == 157) *g = CardsById(0, true, false);
  else if (In(kind, 161, 164)) *g = CardsById(static_cast<std::int16_t>(kind - 146), true, true);
  else if (kind == 165) *g = CardsById(0, true, true);
  else if (In(kind, 173, 176)) *g = CardsById(static_cast<std::int16_t>(kind - 158), false, false);
  else if (kind == 177) *g = CardsById(0, false, false);
  else if (In(kind, 179, 182)) *g = CardsById(static_cast<std::int16_t>(kind - 164), false, true);
  else if (kind == 183) *g = CardsById(0, false, true);
  else if (kind == 166) *g = FlaggedCards(true, true);
  else if (kind == 184) *g = FlaggedCards(true, false);
  else if (kind == 294) *g = ActiveEmployees();
  else return false;
  return true;
}

bool OtherGroup(std::int16_t kind, LookupKeyGroup* g) {
  // Jobs and categories: index 2 by name, index 3 by (header flag, name);
  // the inactive flag at 34 in both.
  if (kind == 16) *g = Group(kRecordTypeJob, 2, 0, 0, kText, 0, 16, true, -1, -1, kAny);
  else if (kind == 152) *g = Group(kRecordTypeJob, 2, 0, 0, kText, 0, 16, true, 34, -1, kAny);
  else if (kind == 80 || kind == 158) *g = Group(kRecordTypeJob, 3, 1, 0, kText, 2, 16, true, kind == 158 ? 34 : -1, -1, kAny);
  else if (kind == 266 || kind == 267) *g = Group(kRecordTypeJob, 3, 1, 1, kText, 2, 16, true, kind == 267 ? 34 : -1, -1, kAny);
  else if (kind == 292) *g = Group(kRecordTypeJob, 3, 0, 0, kText, 2, 16, true, -1, -1, kAny);
  // Categories on the job index 6 they share with the jobs, active ones
  // with a clear word at 32.
  else if (kind == 141 || kind == 258) {
    *g = Group(kRecordTypeJob, kJobIndexOfAll, 0, 0, kText, 0, 16, true, kind == 258 ? 32 : -1, -1, kAny);
    g->recordKind = kCategoryKind;
  }
  // Payroll taxes by name: index 3 or 4 under 1, index 2 under the tax kind.
  else if (kind == 48 || kind == 49) *g = Group(kRecordTypePayrollTax, static_cast<std::int16_t>(kind - 45), 1, 1, kText, 2, 6, true, -1, -1, kAny);
  else if (kind == 50 || kind == 51) *g = Group(kRecordTypePayrollTax, 2, 1, kind == 50 ? 34 : 37, kText, 2, 6, true, -1, -1, kAny);
  // Sales (22) and purchases (23) by their second reference text.
  else if (kind == 128 || kind == 129) *g = Group(kRecordTypeDocument, 10, 1, static_cast<std::int16_t>(kind - 106), kText, 2, 22, true, -1, -1, kAny);
  // Tax codes: index 2 by code; index 6 under the list-201 selection (0).
  else if (kind == 47) *g = Group(kRecordTypeTaxCode, 2, 0, 0, kText, 0, 4, true, -1, -1, kAny);
  else if (kind == 201) *g = Group(kRecordTypeTaxCode, 6, 1, 0, kText, 2, 4, true, -1, -1, kAny);
  // List entries of one kind, by name.
  else if (kind == 67 || In(kind, 91, 105) || kind == 200 || kind == 202) {
    const std::int16_t entryKind =
        kind == 67 ? 46 : (kind == 200 ? 145 : (kind == 202 ? 146 : static_cast<std::int16_t>(kind + kCustomListKindBase)));
    *g = Group(kRecordTypeListEntryKeys, 2, 1, entryKind, kText, 2, 32, true, -1, -1, kAny);
  }
  // Currencies: index 2 by code (once), index 3 by name (twice).
  else if (kind == 113) *g = Group(kRecordTypeCurrency, 2, 0, 0, kText, 0, 4, false, -1, -1, kAny);
  else if (kind == 112) *g = Group(kRecordTypeCurrency, 3, 0, 0, kText, 0, 32, true, -1, -1, kAny);
  // Users: company system records of kind 52, by name.
  else if (kind == 89) *g = Group(kRecordTypeCompany, 3, 1, kUserRecordKind, kText, 2, 26, false, -1, -1, kAny);
  else return false;
  return true;
}

std::int16_t Read16(const std::uint8_t* key, int offset) {
  std::int16_t value;
  std::memcpy(&value, key + offset, 2);
  return value;
}

std::int32_t Read32(const std::uint8_t* key, int offset) {
  std::int32_t value;
  std::memcpy(&value, key + offset, 4);
  return value;
}

// The kind of the key's record, read for an index that two kinds share.
std::int16_t KeyRecordKind(const LookupKeyGroup& group, const std::uint8_t* key) {
  std::int32_t id = 0;
  if (KeyBufferRecordId(group.recordType, group.index, key, &id) == 0 || id == 0) return 0;
  const std::uint8_t* r = UseRecord(group.recordType, id);
  if (r == nullptr) return 0;
  const std::int16_t kind = RecordImageKind(r);
  ReleaseRecord(group.recordType, id);
  return kind;
}

std::int16_t RemapAccountKind(std::int16_t kind) {
  if (kind == 212) return 10;
  if (kind == 213) return 11;
  if (kind == 214 || kind == 215) return static_cast<std::int16_t>(kind - 100);
  if (In(kind, 217, 218)) return static_cast<std::int16_t>(kind - 101);
  if (kind == 219) return 139;
  if (In(kind, 220, 223)) return static_cast<std::int16_t>(kind - 102);
  if (kind == 224 || kind == 225) return static_cast<std::int16_t>(kind - 74);
  if (kind == 226 || kind == 227) return static_cast<std::int16_t>(kind - 67);
  if (In(kind, 229, 231)) return static_cast<std::int16_t>(kind - 59);
  if (In(kind, 232, 235)) return static_cast<std::int16_t>(kind - 36);
  return kind;
}

std::int16_t RemapCardKind(std::int16_t kind) {
  if (In(kind, 153, 157)) return static_cast<std::int16_t>(kind + 32);
  if (In(kind, 161, 165)) return static_cast<std::int16_t>(kind + 29);
  if (kind == 166) return 195;
  if (In(kind, 173, 177)) return static_cast<std::int16_t>(kind - 156);
  if (In(kind, 179, 183)) return static_cast<std::int16_t>(kind - 57);
  if (kind == 184) return 132;
  return kind;
}

}  // namespace

std::int16_t RemapLookupKind(std::int16_t kind) {
  // The items list's tab and the activities list's display setting are the
  // list window's selection: 0 to 3.
  const std::int32_t selection = ListBuildSelector();
  const auto variant = static_cast<std::int16_t>(selection >= 0 && selection <= 3 ? selection : 0);
  if (kind == 78) return static_cast<std::int16_t>(1 + variant);
  if (kind == 79) return static_cast<std::int16_t>((GetPreferenceFlag(kPrefItemsByName) != 0 ? 5 : 1) + variant);
  if (kind == 111 && variant == 0) return kActivitiesByNumber;
  if (GetPreferenceFlag(kPrefItemsByName) == 0) {
    if (In(kind, 5, 8)) kind = static_cast<std::int16_t>(kind - 4);
    if (In(kind, 142, 145)) kind = static_cast<std::int16_t>(kind + 4);
  }
  if (GetPreferenceValue(kPrefAccountsByName) == 0) kind = RemapAccountKind(kind);
  if (GetPreferenceValue(kPrefCardsById) == 0) kind = RemapCardKind(kind);
  if (kind == 22) return 21;
  if (kind == 178) return GetPreferenceValue(kPrefCardsById) != 0 ? 177 : 21;
  return kind;
}

bool GetLookupKeyGroup(std::int16_t kind, LookupKeyGroup* group) {
  const std::int16_t remapped = RemapLookupKind(kind);
  return ItemGroup(remapped, group) || AccountGroup(remapped, group) || ChartGroup(remapped, group) ||
         CardGroup(remapped, group) || OtherGroup(remapped, group);
}

bool KeyInGroup(const LookupKeyGroup& group, const std::uint8_t* key) {
  for (int w = 0; w < group.groupWords; ++w) {
    if (Read16(key, 2 * w) != group.group[w]) return false;
  }
  if (!group.markEndsGroup) return true;
  return Read16(key, group.inactiveOffset) == 0 && Read32(key, group.currencyOffset) == 0;
}

bool KeyOffered(const LookupKeyGroup& group, std::int16_t n, const std::uint8_t* key) {
  if (group.markEndsGroup) return true;
  if (group.recordKind != 0 && KeyRecordKind(group, key) != group.recordKind) return false;
  if (group.inactiveOffset >= 0 && Read16(key, group.inactiveOffset) != 0) return false;
  if (group.currencyOffset < 0 || group.currency == kAny) return true;
  const std::int32_t currency = Read32(key, group.currencyOffset);
  if (currency == 0 || CompanyIsLocalCurrency(currency) != 0) return true;
  const std::int32_t wanted = group.currency == kAccountList ? GetAccountListCurrency(n) : GetCardListCurrency(n);
  return currency == wanted;
}

void AppendLookupKeyGroup(std::int16_t n, const LookupKeyGroup& group) {
  std::uint8_t prefix[4] = {};
  std::memcpy(prefix, group.group, sizeof prefix);
  const auto prefixLength = static_cast<std::int16_t>(2 * group.groupWords);
  const std::int16_t flags = kKeyPrefixNative | kKeyResultNative;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t found = FindByKey(group.recordType, group.index, flags, prefix, prefixLength, kRelationEqual, key,
                                 &length, nullptr);
  while (found != 0) {
    std::int32_t id = 0;
    if (KeyOffered(group, n, key) && KeyBufferRecordId(group.recordType, group.index, key, &id) != 0 && id != 0) {
      AppendToRecordList(n, id);
    }
    length = kKeyBufferSize;
    found = FindNextKeyMatch(group.recordType, group.index, flags, prefix, prefixLength, kRelationEqual, key,
                             &length, nullptr);
  }
}

std::int32_t GetAccountListCurrency(std::int16_t n) {
  const std::int32_t currency = RelatedListsFilter(n);
  return currency <= 0 || CompanyIsLocalCurrency(currency) != 0 ? 0 : currency;
}

std::int32_t GetCardListCurrency(std::int16_t n) { return GetAccountListCurrency(n); }

void SetChartListClassification(std::int16_t n, std::int16_t classification) {
  const int slot = ChartListSlot(n);
  if (slot < 0 || chartClassifications[slot] == classification) return;
  chartClassifications[slot] = classification;
  if (!IsRecordListInUse(n)) FreeRecordList(n);
}

std::int16_t GetChartListClassification(std::int16_t n) {
  const int slot = ChartListSlot(n);
  return slot < 0 ? 0 : chartClassifications[slot];
}

void SetCardListCurrencyFilter(std::int16_t n, std::int32_t currency) {
  const bool cardList = In(n, 122, 126) || In(n, 161, 165) || In(n, 179, 183) || In(n, 190, 194);
  if (cardList) InvalidateRelatedLists(n, currency);
}
