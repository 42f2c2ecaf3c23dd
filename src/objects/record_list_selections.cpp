// The record list cases of lists 309 to 332 (record_list_selections.h).
#include "objects/record_list_selections.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/item_history.h"
#include "objects/item_location_record.h"
#include "objects/item_record.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_records.h"

namespace {

constexpr std::int16_t kItemKind = 8;
constexpr int kItemFlag118 = 118;
constexpr int kItemInactive = 544;
constexpr std::int16_t kDetailAccountsByNumber = 5;  // detail flag, classification, number
constexpr std::int16_t kCategoriesByCode = 2;
constexpr std::int32_t kFieldLocationSort = 21528;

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

constexpr std::int16_t kItemsList = 4;
constexpr std::int16_t kLocationsList = 302;
constexpr int kItemQuantity = 64;
constexpr std::int32_t kOnlyLocation = 1;

std::vector<ItemQuantityRow> quantityTable;

double RoundedQuantity(double quantity) { return std::round(quantity * 1000.0) / 1000.0; }

// The ids of a list, built first when it is not.
std::vector<std::int32_t> IdsOfList(std::int16_t n) {
  if (!IsRecordListBuilt(n)) BuildRecordList(n);
  const std::int32_t* block = RecordListBlock(n);
  const std::int32_t count = RecordListCount(n);
  return block == nullptr || count <= 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>(block, block + count);
}

bool Exists(std::int16_t type, std::int32_t id) {
  if (UseRecord(type, id) == nullptr) return false;
  ReleaseRecord(type, id);
  return true;
}

double LocationQuantity(std::int32_t record) {
  if (record == 0) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItemLocation, record, item_location::kSize);
  if (r == nullptr) return 0;
  const double quantity = GetField<double>(r, item_location::kOnHand);
  ReleaseRecord(kRecordTypeItemLocation, record);
  return quantity;
}

// The window's selection of one kind, sorted when it holds several; the
// list when there is none.
std::vector<std::int32_t> GroupsToWalk(const std::vector<std::int32_t>& selection, bool items) {
  if (selection.empty()) return IdsOfList(items ? kItemsList : kLocationsList);
  std::vector<std::int32_t> sorted = selection;
  auto text = [items](std::int32_t id) { return std::string((items ? Item_GetNumber(id) : Location_GetCode(id)).c_str()); };
  std::stable_sort(sorted.begin(), sorted.end(), [&](std::int32_t a, std::int32_t b) { return text(a) < text(b); });
  return sorted;
}

std::int32_t itemOfList309 = 0;
std::int32_t itemsListTab = 0;
ItemsListFilter itemsListFilter = nullptr;
ItemsListNumberFilter itemsListNumberFilter = nullptr;

// The tab's item numbers with their items, in key order, as the last walk
// of the tab's number index read them; list 78 is built from them while
// the search is typed, and every other build walks the index again.
struct ItemNumber {
  std::string number;
  std::int32_t item;
};
struct ItemNumbers {
  bool valid = false;
  std::int32_t tab = -1;
  std::vector<ItemNumber> entries;
};
ItemNumbers itemNumbers;
bool itemsListTyping = false;

void ReadItemNumbers(std::int16_t index, const std::uint8_t* prefix, std::int16_t length) {
  itemNumbers = ItemNumbers{true, itemsListTab, {}};
  const std::int16_t flags = kKeyPrefixNative | kKeyResultNative;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t keyLength = kKeyBufferSize;
  std::int32_t found = FindByKey(kRecordTypeItem, index, flags, prefix, length, kRelationEqual, key, &keyLength, nullptr);
  while (found != 0) {
    const char* number = reinterpret_cast<const char*>(key + length);
    std::int32_t id = 0;
    if (KeyBufferRecordId(kRecordTypeItem, index, key, &id) != 0 && id != 0) {
      itemNumbers.entries.push_back({std::string(number, strnlen(number, item::kTextLength)), id});
    }
    keyLength = kKeyBufferSize;
    found = FindNextKeyMatch(kRecordTypeItem, index, flags, prefix, length, kRelationEqual, key, &keyLength, nullptr);
  }
}

// The items of the Items List's tab on the index by number (2) or by name
// (3), then by each flag; list 78 keeps those that pass the search, tested
// on the number index's keys when the search is by number.
void AppendItemsOfTab(std::int16_t n, std::int16_t firstIndex, ItemsListFilter filter,
                      ItemsListNumberFilter numberFilter) {
  const auto index = static_cast<std::int16_t>(firstIndex + 2 * itemsListTab);
  if (numberFilter != nullptr) {
    if (!itemsListTyping || !itemNumbers.valid || itemNumbers.tab != itemsListTab) {
      // The key leads with the kind, then the tab's flag word, then the number.
      std::uint8_t prefix[4];
      const std::int16_t kind = kItemKind;
      const std::int16_t one = 1;
      std::memcpy(prefix, &kind, 2);
      std::memcpy(prefix + 2, &one, 2);
      ReadItemNumbers(index, prefix, itemsListTab == 0 ? 2 : 4);
    }
    for (const ItemNumber& entry : itemNumbers.entries) {
      if (numberFilter(entry.number)) AppendToRecordList(n, entry.item);
    }
    return;
  }
  AppendItemsByIndex(n, kItemKind, index, false);
  if (filter == nullptr) return;
  IntArray& list = RecordListArray(n);
  const std::int32_t* end =
      std::remove_if(list.block, list.block + list.count, [filter](std::int32_t id) { return !filter(id); });
  list.count = static_cast<std::int32_t>(end - list.block);
}

// List 78: any build but one made as the search is typed drops the numbers
// kept, so that a change of an item is seen.
void AppendItemsListRows(std::int16_t n) {
  if (!itemsListTyping) itemNumbers = ItemNumbers{};
  AppendItemsOfTab(n, 2, itemsListFilter, itemsListNumberFilter);
}
std::int32_t combineCardsKept = 0;
LocationsListFilter locationsListFilter = nullptr;

// Every location in code order; the locations list's search keeps those
// that pass it.
void AppendSearchedLocations(std::int16_t n) {
  AppendLocations(n, false, false);
  if (locationsListFilter == nullptr) return;
  IntArray& list = RecordListArray(n);
  const std::int32_t* end = std::remove_if(list.block, list.block + list.count,
                                           [](std::int32_t id) { return !locationsListFilter(id); });
  list.count = static_cast<std::int32_t>(end - list.block);
}
std::int32_t itemOfList313 = 0;

// The quantity records of an item on index 2 (item, location), each
// handed to visit with its location.
template <typename Visit>
void WalkItemLocations(std::int32_t item, Visit visit) {
  if (item == 0) return;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&item);
  std::uint8_t* record =
      FindRecord(kRecordTypeItemLocation, item_location::kIndexItemLocation, prefix, 4, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const std::int32_t location = GetField<std::int32_t>(record, item_location::kLocation);
    ReleaseRecord(kRecordTypeItemLocation, id);
    visit(id, location);
    record = NextMatchingRecord(kRecordTypeItemLocation, item_location::kIndexItemLocation, prefix, 4, kRelationEqual);
  }
}

// Walks the payroll categories of a type code on index 2, handing each id
// and flag word to the visitor until it answers false.
template <typename Test>
void WalkCategoriesOfCode(std::int16_t code, Test test) {
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&code);
  std::uint8_t* record = FindRecord(kRecordTypePayrollCategory, kCategoriesByCode, prefix, 2, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const auto flags = GetField<std::uint32_t>(record, payroll_category::kFlags);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    if (!test(id, flags)) return;
    record = NextMatchingRecord(kRecordTypePayrollCategory, kCategoriesByCode, prefix, 2, kRelationEqual);
  }
}

// The categories of the code whose id and flags pass keep.
template <typename Keep>
void AppendCategoriesOfCode(std::int16_t n, std::int16_t code, Keep keep) {
  WalkCategoriesOfCode(code, [&](std::int32_t id, std::uint32_t flags) {
    if (keep(id, flags)) AppendToRecordList(n, id);
    return true;
  });
}

constexpr std::int16_t kWagesWithoutReservedList = 53;
constexpr std::int16_t kHourlyWagesList = 76;
constexpr std::int16_t kFlaggedWagesList = 77;
constexpr std::uint32_t kCategoryBit9 = 1u << 9;

// Lists 53 and 77 put in front, in walk order, the leading basis records
// (flag bit 0, which the basis records walk ahead of the wages with): list
// 53 those without bit 9 (the reserved one left out), list 77 those with
// it. The walk ends at the first wage that is no basis record.
void InsertLeadingFlaggedWages(std::int16_t n, std::int32_t reserved) {
  std::int32_t position = 0;
  WalkCategoriesOfCode(payroll_category::kWages, [&](std::int32_t id, std::uint32_t flags) {
    if ((flags & payroll_category::kBasisRecordBit) == 0) return false;
    const bool bit9 = (flags & kCategoryBit9) != 0;
    const bool take = n == kFlaggedWagesList ? bit9 : !bit9 && id != reserved;
    if (take) InsertIntoRecordList(n, id, position++);
    return true;
  });
}

struct CaseRange {
  std::int16_t first;
  std::int16_t last;
  RecordListCase build;
};

// List 46: the inventoried items that have a recipe, in the order of
// list 4.
void AppendBuiltItems(std::int16_t n) {
  for (const std::int32_t item : IdsOfList(kItemsList)) {
    if (Item_IsInventoried(item) != 0 && ItemRecipe_FindHeading(item) != 0) AppendToRecordList(n, item);
  }
}

std::int32_t recipeItem = 0;

// List 106: the component records of the recipe of the item information
// window's item, the heading left out, in recipe order; keys only.
void AppendRecipeComponents(std::int16_t n) {
  if (recipeItem == 0) return;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&recipeItem);
  const std::int16_t index = item_component::kIndexBuiltItem;
  bool heading = true;
  for (std::int32_t id = FindRecordId(kRecordTypeItemComponent, index, prefix, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeItemComponent, index, prefix, 4, kRelationEqual)) {
    if (!heading) AppendToRecordList(n, id);
    heading = false;
  }
}

InventoryAnalysisSelection analysis;

constexpr std::int16_t kAnalysisGroupKeys = 314;
constexpr int kLineItem = 60;
constexpr std::int16_t kDocumentsBySideAndStatus = 3;
constexpr std::int16_t kLinesOfDocument = 2;

std::vector<std::int32_t> EveryItemByNumber() {
  std::vector<std::int32_t> ids;
  const std::int16_t kind = kItemKind;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&kind);
  for (std::int32_t id = FindRecordId(kRecordTypeItem, 2, prefix, 2, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeItem, 2, prefix, 2, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

std::vector<std::int32_t> EveryLocationByCode() {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FirstRecordId(kRecordTypeLocation, 2); id != 0; id = NextRecordId(kRecordTypeLocation, 2)) {
    ids.push_back(id);
  }
  return ids;
}

// Groups of rows: by item (view 0) a heading item then its locations
// negated, by location (view 1) a heading location negated then its items.
// List 314 takes each row's group key: the item or the location id. With
// all combinations every group and pair is listed, else only pairs with a
// quantity record, and a group only before its first pair.
void AppendItemLocationRows(std::int16_t n) {
  ResetRecordList(kAnalysisGroupKeys);
  const bool byItem = analysis.view == 0;
  const std::vector<std::int32_t> items = EveryItemByNumber();
  const std::vector<std::int32_t> locations = EveryLocationByCode();
  for (const std::int32_t group : byItem ? items : locations) {
    bool headed = false;
    auto append = [&](std::int32_t row) {
      AppendToRecordList(n, row);
      AppendToRecordList(kAnalysisGroupKeys, group);
    };
    if (analysis.allCombinations) {
      append(byItem ? group : -group);
      headed = true;
    }
    for (const std::int32_t member : byItem ? locations : items) {
      const std::int32_t item = byItem ? group : member;
      const std::int32_t location = byItem ? member : group;
      if (!analysis.allCombinations && FindItemLocationRecord(item, location) == 0) continue;
      if (!headed) append(byItem ? group : -group);
      headed = true;
      append(byItem ? -member : member);
    }
  }
  TrimRecordList(kAnalysisGroupKeys);
}

// The sales (kind 22), then the purchases (23), of status 1 with a line of
// the item; each once.
void AppendDocumentsOfItem(std::int16_t n, std::int32_t item) {
  for (const std::int16_t side : {std::int16_t{22}, std::int16_t{23}}) {
    const std::int16_t key[2] = {side, 1};
    const auto* prefix = reinterpret_cast<const std::uint8_t*>(key);
    std::vector<std::int32_t> documents;
    for (std::int32_t id = FindRecordId(kRecordTypeDocument, kDocumentsBySideAndStatus, prefix, 4, kRelationEqual);
         id != 0; id = NextMatchingRecordId(kRecordTypeDocument, kDocumentsBySideAndStatus, prefix, 4, kRelationEqual)) {
      documents.push_back(id);
    }
    for (const std::int32_t document : documents) {
      const auto* lines = reinterpret_cast<const std::uint8_t*>(&document);
      for (std::uint8_t* r = FindRecord(kRecordTypeDocumentLine, kLinesOfDocument, lines, 4, kRelationEqual);
           r != nullptr; r = NextMatchingRecord(kRecordTypeDocumentLine, kLinesOfDocument, lines, 4, kRelationEqual)) {
        const std::int32_t id = RecordImageId(r);
        const bool names = GetRecordSize(r) >= kLineItem + 4 && GetField<std::int32_t>(r, kLineItem) == item;
        ReleaseRecord(kRecordTypeDocumentLine, id);
        if (names) {
          AppendToRecordList(n, document);
          break;
        }
      }
    }
  }
}

// List 43: the inventory analysis rows of the view chosen.
void AppendInventoryAnalysisRows(std::int16_t n) {
  if (analysis.view == 0 || analysis.view == 1) {
    if (HasSeveralLocations()) {
      AppendItemLocationRows(n);
    } else {
      const std::int16_t kind = kItemKind;
      AppendRecordsByKey(n, kRecordTypeItem, 2, reinterpret_cast<const std::uint8_t*>(&kind), 2, true, false);
    }
  } else if (analysis.view == 2 && analysis.item != 0) {
    AppendDocumentsOfItem(n, analysis.item);
  }
}

constexpr CaseRange kSelectionCases[] = {
    {43, 43, AppendInventoryAnalysisRows},
    {46, 46, AppendBuiltItems},
    {78, 78, AppendItemsListRows},
    {79, 79,
     [](std::int16_t n) { AppendItemsOfTab(n, GetPreferenceFlag(kPrefItemsByName) != 0 ? 3 : 2, nullptr, nullptr); }},
    {106, 106, AppendRecipeComponents},
    {306, 306, [](std::int16_t n) { AppendCombineCardCandidates(n, combineCardsKept, CardOrder(), true); }},
    {307, 307, [](std::int16_t n) { AppendCombineCardCandidates(n, combineCardsKept, CardOrder(), false); }},
    {309, 309, [](std::int16_t n) { AppendItemLocationRecords(n, itemOfList309); }},
    {310, 310, [](std::int16_t n) { AppendItemsByIndex(n, kItemKind, 9, false); }},
    {311, 311, [](std::int16_t n) { AppendLocations(n, true, true); }},
    {312, 312,
     [](std::int16_t) {
       if (HasSeveralLocations()) {
         AppendItemLocationQuantityTable();
       } else {
         AppendItemQuantityTable();
       }
     }},
    {313, 313, [](std::int16_t n) { AppendLocationsOfItem(n, itemOfList313); }},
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
    {328, 328, AppendSearchedLocations},
    {329, 329, [](std::int16_t n) { AppendCardsExceptKind17(n, CardOrder(), false); }},
    {330, 330, AppendPayrollCategoriesForList330},
};

}  // namespace

void SetCombineCardsKeptCard(std::int32_t card) { combineCardsKept = card; }

void SetRecipeListItem(std::int32_t item) { recipeItem = item; }

void SetInventoryAnalysisSelection(const InventoryAnalysisSelection& selection) { analysis = selection; }

void SetItemsListSelection(std::int32_t tab, ItemsListFilter filter, ItemsListNumberFilter numberFilter) {
  itemsListTab = tab >= 0 && tab <= 3 ? tab : 0;
  itemsListFilter = filter;
  itemsListNumberFilter = numberFilter;
}

void SetItemsListTyping(bool typing) { itemsListTyping = typing; }

void SetLocationsListFilter(LocationsListFilter filter) { locationsListFilter = filter; }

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

CountInventorySelection& CountSelection() {
  static CountInventorySelection selection;
  return selection;
}

const std::vector<ItemQuantityRow>& CountQuantityTable() { return quantityTable; }

void AppendItemQuantityTable() {
  quantityTable.clear();
  for (const std::int32_t item : IdsOfList(kItemsList)) {
    double quantity = 0;
    if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, kItemQuantity + 8)) {
      quantity = GetField<double>(r, kItemQuantity);
      ReleaseRecord(kRecordTypeItem, item);
    }
    quantityTable.push_back(ItemQuantityRow{RoundedQuantity(quantity), item, FindItemLocationRecord(item, kOnlyLocation),
                                            kOnlyLocation, item, 0});
  }
}

// The rows grow with what is walked, so a selection larger than the lists
// it was made from cannot run past the table.
void AppendItemLocationQuantityTable() {
  quantityTable.clear();
  const CountInventorySelection& selection = CountSelection();
  const bool byLocation = selection.byLocation;
  const std::vector<std::int32_t> groups = GroupsToWalk(byLocation ? selection.locations : selection.items, !byLocation);
  const std::vector<std::int32_t> members = IdsOfList(byLocation ? kItemsList : kLocationsList);
  std::int32_t detail = 0;
  for (const std::int32_t group : groups) {
    if (!Exists(byLocation ? kRecordTypeLocation : kRecordTypeItem, group)) continue;
    bool opened = false;
    for (const std::int32_t member : members) {
      const std::int32_t item = byLocation ? member : group;
      const std::int32_t location = byLocation ? group : member;
      const std::int32_t record = FindItemLocationRecord(item, location);
      const double quantity = RoundedQuantity(LocationQuantity(record));
      if (!selection.includeZeroQuantities && quantity == 0) continue;
      if (!opened) {
        quantityTable.push_back(ItemQuantityRow{0, 0, 0, location, item, 1});
        opened = true;
      }
      quantityTable.push_back(ItemQuantityRow{quantity, ++detail, record, location, item, 0});
    }
  }
}

void SetLocationListItems(std::int32_t itemOf309, std::int32_t itemOf313) {
  itemOfList309 = itemOf309;
  itemOfList313 = itemOf313;
}

void AppendItemLocationRecords(std::int16_t n, std::int32_t item) {
  WalkItemLocations(item, [n](std::int32_t record, std::int32_t) { AppendToRecordList(n, record); });
}

void AppendLocationsOfItem(std::int16_t n, std::int32_t item) {
  WalkItemLocations(item, [n](std::int32_t, std::int32_t location) {
    if (location != 0) AppendToRecordList(n, location);
  });
}

void AppendPayrollCategoriesOfKind(std::int16_t n) {
  // The wages, salaried and hourly, without the basis records; lists 76
  // and 77 keep the hourly ones (flag bit 1) alone; list 53 leaves out the
  // company's reserved category.
  const bool flaggedOnly = n == kHourlyWagesList || n == kFlaggedWagesList;
  const std::int32_t reserved = n == kWagesWithoutReservedList ? GetCompanyLong(kCompanyPayrollIdBOffset) : 0;
  AppendCategoriesOfCode(n, payroll_category::kWages, [=](std::int32_t id, std::uint32_t flags) {
    return (flags & payroll_category::kBasisRecordBit) == 0 &&
           (!flaggedOnly || (flags & payroll_category::kHourlyBit) != 0) && (reserved == 0 || id != reserved);
  });
  if (n == kWagesWithoutReservedList || n == kFlaggedWagesList) InsertLeadingFlaggedWages(n, reserved);
}

void AppendWageAndDeductionCategories(std::int16_t n) {
  const std::int32_t reserved = GetCompanyLong(kCompanyPayrollIdBOffset);
  const std::uint32_t setAside = payroll_category::kBasisRecordBit | kCategoryBit9;
  AppendCategoriesOfCode(n, payroll_category::kWages, [=](std::int32_t id, std::uint32_t flags) {
    return (flags & setAside) != setAside && id != reserved;
  });
  AppendCategoriesOfCode(n, payroll_category::kDeductions, [](std::int32_t, std::uint32_t) { return true; });
}

void AppendPayrollCategoriesForList330(std::int16_t n) {
  AppendPayrollCategoriesOfKind(n);
  AppendCategoriesOfCode(n, payroll_category::kDeductions, [](std::int32_t, std::uint32_t) { return true; });
  AppendCategoriesOfCode(n, payroll_category::kContributions, [](std::int32_t, std::uint32_t flags) {
    const std::uint32_t mode = flags & 0x1C00u;
    return mode == 0x400u || mode == 0x800u || mode == 0xC00u || mode == 0x1000u || mode == 0x1800u;
  });
}
