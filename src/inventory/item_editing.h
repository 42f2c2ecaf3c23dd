// What the item information window edits, apart from its drawing: the
// window's program-wide item state (it outlives the window, so a new item
// starts from the last values held), loading an item into it, creating an
// item from it when a number is committed, and storing each edited value
// of an item at once, each in its own update, marked changed field by
// field. A refusal shows its message from string list 1600, sets the
// failure flag and leaves the record as it was.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kItemWindowKind = 34;
constexpr std::int16_t kItemTexts = 1600;

enum ItemView : std::int32_t {
  kItemViewProfile = 0,
  kItemViewDetails = 1,
  kItemViewBuying = 2,
  kItemViewSelling = 3,
  kItemViewHistory = 4,
  kItemViewAutoBuild = 5,
  kItemViewLocations = 6,
};

// The three accounts the flags call for; the cost account is the
// cost-of-sales account of a sold inventoried item, else the expense
// account of a bought one.
enum ItemAccount : std::int32_t { kItemCostAccount = 0, kItemIncomeAccount = 1, kItemAssetAccount = 2 };

constexpr int kPriceLevels = 6;
constexpr int kPriceRows = 5;
constexpr int kQuantityBreaks = 4;

struct ItemWindowState {
  std::int32_t item = 0;  // 0 while a new item is being started
  std::int32_t view = kItemViewProfile;
  std::int32_t requestedView = -1;
  bool bought = false, sold = false, inventoried = false;
  std::int32_t costOfSalesAccount = 0, expenseAccount = 0, incomeAccount = 0, assetAccount = 0;
  std::int32_t buyingTaxCode = 1, sellingTaxCode = 1;
  std::int32_t supplier = 0;
  bool sellingOption = false, detailsOption = false, inactive = false;
  std::string buyingUnit, sellingUnit;
  std::int16_t itemsPerBuyingUnit = 1, itemsPerSellingUnit = 1;
  double basePrice = 0, reorderQuantity = 0, restockLevel = 0, standardCost = 0;
  bool rowInUse[kQuantityBreaks] = {};
  std::int32_t customListEntries[3] = {};
  std::int32_t sellLocation = 0, receiveLocation = 0;
  double committed = 0;
  std::int16_t historyYear = 0;
  std::int32_t selectedLocationRow = 0;
  std::string locationSearch;
  std::string newNumber, newName;
  bool accountsByName = false;
  // The window's item-touched mark: set when an item is loaded or one of
  // its values stored, cleared when a new item is started.
  bool touched = false;
};

ItemWindowState& ItemState();
// The state of a company file just opened: no item, the profile, tax codes
// 1, units empty, items per unit 1, figures and references none.
void ItemWindow_ResetState();
// Forgets the shown item and its prices (not the flags, accounts and units
// held).
void ItemInformation_ResetItem();

// Whether the view can be shown for the window's item and flags; the
// locations view also needs the program's locations switch.
bool ItemInformation_ViewAvailable(std::int32_t view);
void SetItemLocationsSwitch(bool on);
bool ItemLocationsSwitch();

// Copies the stored item into the state, each member only where the
// item's flags call for it; false when the item is missing.
bool ItemInformation_LoadItem(std::int32_t itemId);

// The cost account that applies to the state's flags (cost of sales when
// sold and inventoried, expense when bought and not), and whether the
// account applies at all.
std::int32_t ItemInformation_CostAccount();
bool ItemInformation_AccountApplies(ItemAccount which);
std::int32_t ItemInformation_AccountOf(ItemAccount which);

// Typed number committed: for a new item an existing number loads that
// item and a free one creates the item; for a shown item the number is
// changed. An empty number for a shown item is refused (1600/92).
enum class NumberResult { kUnchanged, kRefused, kCreated, kLoaded, kRenamed };
NumberResult ItemInformation_CommitNumber(const std::string& typed);
// Creates the item from the state with the number (inside an update).
std::int32_t ItemInformation_CreateItem(const std::string& number);
bool ItemInformation_StoreName(const std::string& name);

// The check boxes I buy (2), I sell (3), I inventory (4) and inactive (13):
// the checks of turning one on or off, then the store; false when refused.
bool ItemInformation_ToggleBox(std::int32_t box);
// An account typed or chosen for the shown item (0 clears it); a header
// or foreign-currency account is stored as none.
bool ItemInformation_StoreAccount(ItemAccount which, std::int32_t account);
// Before leaving an item: the first account the stored flags need but the
// item lacks is reported and its number field (4, 10, 16) given back, 0
// when none; the window edits the name field instead when it shows
// accounts by name.
std::int32_t ItemInformation_CheckAccounts();

// Buying and selling details.
bool ItemInformation_StoreUnit(bool buying, const std::string& unit);
bool ItemInformation_StoreItemsPerUnit(bool buying, double value);
bool ItemInformation_StoreRestockLevel(double value);
bool ItemInformation_StoreReorderQuantity(double value);
bool ItemInformation_StoreStandardCost(double value);
bool ItemInformation_StoreSupplier(std::int32_t card);
bool ItemInformation_StoreBasePrice(double value);
// Price of row 0-4 and level 0-5 (A-F); row 0 level A is the base price.
bool ItemInformation_StorePrice(int row, int level, double value);
double ItemInformation_Price(int row, int level);
// Quantity break t (0-3), the lower bound of row t + 1.
bool ItemInformation_StoreQuantityBreak(int t, double value);
double ItemInformation_QuantityBreak(int t);
bool ItemInformation_SetTaxBox(bool buying, bool ticked);
bool ItemInformation_SetOption(bool selling, bool ticked);

// Copies the price matrix (every row's bound and the six levels' prices)
// of one item record into another.
void CopyPriceMatrix(const std::uint8_t* from, std::uint8_t* to);
// Copy commands of the profile and selling views: another item's profile
// (its buying, selling and inventory parts, flags only ever turned on, its
// options, custom lists and custom fields) or its prices go into the shown
// item, which is then loaded again. The shown item itself is refused
// (1600/123, 1600/124); false when refused or a record is missing.
bool ItemInformation_CopyFromItem(std::int32_t source);
bool ItemInformation_CopyPricesFromItem(std::int32_t source);

// Texts of the item text record: 1 the supplier's item number, 2-4 the
// custom fields, 5 the description, 6 the picture.
std::string ItemInformation_Text(std::int16_t n);
bool ItemInformation_StoreText(std::int16_t n, const std::string& text);
bool ItemInformation_StoreCustomListEntry(int n, std::int32_t entry);
bool ItemInformation_StoreLocation(bool sell, std::int32_t location);

// History cells: row 0-1 units and amounts bought, 2-4 units, amounts and
// cost of sales sold; month 0-11 of the state's history year.
double ItemInformation_HistoryCell(int row, int month);
double ItemInformation_HistoryTotal(int row);
bool ItemInformation_StoreHistoryCell(int row, int month, double value);
// Whether the history year may step back or forward (five years back, one
// ahead of the current fiscal year).
bool ItemInformation_CanStepHistory(bool forward);
// The number built of the item's recipe: its heading line's quantity, 1
// without a recipe.
double ItemInformation_BuildQuantity(std::int32_t itemId);
