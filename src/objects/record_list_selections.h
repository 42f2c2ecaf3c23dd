// Record list 43 (the inventory analysis rows, with its companion list
// 314), 46 (items built from recipes), the record lists 78 and 79 of the
// Items List, 106 (the recipe lines of the item information window's
// item), and 306, 307 and 309 to 332 of combine candidates, items,
// locations, local-currency accounts, cards and payroll categories that
// lookups and window selections use.
// InstallSelectionListCases registers the cases with the build frame; list
// 315 (it needs the report request) and list 326 (the process-payroll
// window's marked rows) are not registered here and build empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::int16_t kFlaggedItemsList = 316;
constexpr std::int16_t kActiveFlaggedItemsList = 322;

void InstallSelectionListCases();

// The Items List's tab (0 every item, 1 items sold, 2 bought, 3 inventoried)
// and the search its list 78 keeps to (none: every item of the tab); list
// 79 holds the tab's items by name. A number filter, when given, is tested
// on the item numbers the number index's keys hold, so that no item record
// is read; the item filter is then not used.
using ItemsListFilter = bool (*)(std::int32_t item);
using ItemsListNumberFilter = bool (*)(const std::string& number);
void SetItemsListSelection(std::int32_t tab, ItemsListFilter filter, ItemsListNumberFilter numberFilter = nullptr);
// Set while the Items List builds list 78 for a change of its search: a
// search by number then tests the numbers the last build by number read,
// walking no index. Every other build (after a change of an item by this
// program or another, a tab or an opening) drops them and reads afresh.
void SetItemsListTyping(bool typing);

// The search the locations list's list 328 keeps to (none: every location).
using LocationsListFilter = bool (*)(std::int32_t location);
void SetLocationsListFilter(LocationsListFilter filter);

// The card to keep of the open combine cards window (0 when it is closed):
// lists 306 (active) and 307 (all) hold the cards it may be combined with.
void SetCombineCardsKeptCard(std::int32_t card);

// The item whose recipe lines (component records) list 106 holds; 0 for
// none.
void SetRecipeListItem(std::int32_t item);

// The inventory analysis view of list 43: 0 by item (each item, then its
// locations as negated ids), 1 by location (each location negated, then its
// items), every pair or only those with a quantity record; 2 the open sales
// and purchases with a line of the item. With one location, views 0 and 1
// list every item. List 314 holds each row's group key (item or location).
struct InventoryAnalysisSelection {
  std::int32_t view = 0;
  bool allCombinations = false;
  std::int32_t item = 0;
};
void SetInventoryAnalysisSelection(const InventoryAnalysisSelection& selection);

// The item whose location quantities list 309 holds (the item information
// window's) and the item whose locations list 313 holds (the location
// field's); 0 for none.
void SetLocationListItems(std::int32_t itemOfList309, std::int32_t itemOfList313);

// The item-location quantity records of an item, in location order.
void AppendItemLocationRecords(std::int16_t n, std::int32_t item);
// The locations at which an item has a quantity record, in location order.
void AppendLocationsOfItem(std::int16_t n, std::int32_t item);
// The wages (type code 38) that are no basis record (flag bit 0), salaried
// and hourly; for lists 76 and 77 only the hourly ones (flag bit 1), for
// list 53 not the company's reserved one. Lists 53 and 77 then put the
// leading basis records in front: list 53 those without flag bit 9, list
// 77 those with it.
void AppendPayrollCategoriesOfKind(std::int16_t n);
// List 56: the wages but the basis records with flag bit 9 and the
// company's reserved one, then every deduction.
void AppendWageAndDeductionCategories(std::int16_t n);
// List 330: active wages, the deductions, then the contributions whose
// mode (bits 10-12 of the flags) is 1, 2, 3, 4 or 6.
void AppendPayrollCategoriesForList330(std::int16_t n);

// Items under (8, 1) of the index whose flag at 118 is set; with activeOnly
// only those whose value at 544 is 0.
void AppendFlaggedItems(std::int16_t n, std::int16_t index, bool activeOnly);
// Lists 317 and 318: active detail accounts in the local currency; lists
// 319 and 320: active cards that are not employees; other lists untouched.
void AppendLocalCurrencyAccountsOrCards(std::int16_t n);

// List 312: the count-inventory window's quantity table. The window sets
// the selection; the build of list 312 fills the table and leaves the list
// itself empty.
struct CountInventorySelection {
  bool byLocation = false;
  bool includeZeroQuantities = false;
  std::vector<std::int32_t> items;
  std::vector<std::int32_t> locations;
};
CountInventorySelection& CountSelection();

// One row of the table: an item's quantity at a location (rounded to 3
// decimals), or the group row that opens an item's (or a location's)
// rows. The row key is the item id with one location, else the running
// number of the detail rows (0 for a group row).
struct ItemQuantityRow {
  double quantity = 0;
  std::int32_t rowKey = 0;
  std::int32_t quantityRecord = 0;
  std::int32_t location = 0;
  std::int32_t item = 0;
  std::int32_t groupRow = 0;
};
const std::vector<ItemQuantityRow>& CountQuantityTable();
// Lists 4 (items) and 302 (locations) are built first when missing; the
// rows walk the window's selection (sorted by item number or location
// code) or, without one, those lists. A row per item with one location.
void AppendItemQuantityTable();
void AppendItemLocationQuantityTable();
