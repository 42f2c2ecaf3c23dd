// The record list cases of lists 309 to 332 (record_list_selections.h).
#include "objects/record_list_selections.h"

#include <cstring>

#include "core/memory.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kItemKind = 8;
constexpr int kItemFlag118 = 118;
constexpr int kItemInactive = 544;
constexpr std::int16_t kDetailAccountsByNumber = 5;  // detail flag, classification, number
constexpr std::int16_t kCategoriesByCode = 2;
constexpr std::int32_t kFieldLocationSort = 21528;
constexpr std::int16_t kRecordTypeLocation = 41;

void SortLocations() {
  SortKeyEntry* keys = nullptr;
  NewZeroedBlock(&keys, static_cast<std::int32_t>(sizeof(SortKeyEntry)));
  if (keys == nullptr) return;
  keys[0] = {kFieldLocationSort, {-1, -1}, 0};
  SetSortKeys(keys, 1, kRecordTypeLocation);
}

std::int16_t ItemOrderIndex() { return static_cast<std::int16_t>(8 + (GetPreferenceFlag(kPrefItemsByName) != 0 ? 1 : 0)); }
std::int16_t CardOrder() { return static_cast<std::int16_t>(GetPreferenceValue(kPrefCardsById) != 0 ? 1 : 0); }

void AppendLocalCurrencyAccounts(std::int16_t n) {
  const auto index = static_cast<std::int16_t>(kDetailAccountsByNumber + (GetPreferenceValue(kPrefAccountsByName) != 0 ? 1 : 0));
  const std::int16_t detail = 1;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&detail);
  std::uint8_t* record = FindRecord(kRecordTypeAccount, index, prefix, 2, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool keep = GetField<std::int16_t>(record, account::kInactive) == 0 &&
                      IsLocalCurrency(GetField<std::int32_t>(record, account::kCurrency));
    ReleaseRecord(kRecordTypeAccount, id);
    if (keep) AppendToRecordList(n, id);
    record = NextMatchingRecord(kRecordTypeAccount, index, prefix, 2, kRelationEqual);
  }
}

struct CaseRange {
  std::int16_t first;
  std::int16_t last;
  RecordListCase build;
};

constexpr CaseRange kSelectionCases[] = {
    {310, 310, [](std::int16_t n) { AppendItemsByIndex(n, kItemKind, 9, false); }},
    {311, 311, [](std::int16_t n) { AppendLocations(n, true, true); }},
    {kFlaggedItemsList, kFlaggedItemsList, [](std::int16_t n) { AppendFlaggedItems(n, ItemOrderIndex(), false); }},
    {317, 320, AppendLocalCurrencyAccountsOrCards},
    {321, 321, [](std::int16_t n) { AppendLocations(n, true, false); }},
    {kActiveFlaggedItemsList, kActiveFlaggedItemsList,
     [](std::int16_t n) { AppendFlaggedItems(n, ItemOrderIndex(), true); }},
    {323, 323, [](std::int16_t n) { AppendLocations(n, false, true); }},
    {325, 325,
     [](std::int16_t n) {
       AppendLocations(n, true, true);
       SortLocations();
     }},
    {327, 327,
     [](std::int16_t n) {
       const std::int16_t code = payroll_category::kAccruals;
       AppendRecordsByKey(n, kRecordTypePayrollCategory, kCategoriesByCode, reinterpret_cast<const std::uint8_t*>(&code),
                          2, true, false);
     }},
    {329, 329, [](std::int16_t n) { AppendCardsExceptKind17(n, CardOrder(), false); }},
};

}  // namespace

void InstallSelectionListCases() {
  for (const CaseRange& range : kSelectionCases) {
    for (std::int16_t n = range.first; n <= range.last; ++n) SetRecordListCase(n, range.build);
  }
}

void AppendFlaggedItems(std::int16_t n, std::int16_t index, bool activeOnly) {
  std::uint8_t prefix[4];
  const std::int16_t kind = kItemKind;
  const std::int16_t one = 1;
  std::memcpy(prefix, &kind, 2);
  std::memcpy(prefix + 2, &one, 2);
  std::uint8_t* record = FindRecord(kRecordTypeItem, index, prefix, 4, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool keep = GetRecordSize(record) >= kItemInactive + 2 && GetField<std::int16_t>(record, kItemFlag118) != 0 &&
                      !(activeOnly && GetField<std::int16_t>(record, kItemInactive) != 0);
    ReleaseRecord(kRecordTypeItem, id);
    if (keep) AppendToRecordList(n, id);
    record = NextMatchingRecord(kRecordTypeItem, index, prefix, 4, kRelationEqual);
  }
}

void AppendLocalCurrencyAccountsOrCards(std::int16_t n) {
  if (n == 317 || n == 318) AppendLocalCurrencyAccounts(n);
  if (n == 319 || n == 320) AppendCardsExceptKind17(n, CardOrder(), true);
}
