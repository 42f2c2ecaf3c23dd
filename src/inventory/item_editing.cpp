// The item window's state and the storing of edited item values; see
// item_editing.h.
//
// Each store follows the same steps: begin an update, use the item and
// check that its three flags are still the window's (another user may
// have changed them: the window is then asked to check itself and the
// store fails), write the value and mark its record field, announce the
// change by list updates, release, end the update.
#include "inventory/item_editing.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/alerts.h"
#include "core/collation.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_fields.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"

namespace {

constexpr std::int16_t kAccountAlerts = 20007;
constexpr std::int16_t kHeaderAccountItem = 39;
constexpr std::int16_t kForeignAccountItem = 40;
constexpr std::int16_t kPrefNameFirst = 741;
constexpr std::int16_t kItemNumberLookup = 1;

// Messages of string list 1600.
enum : std::int16_t {
  kOnHandRefusal = 80,
  kValueRefusal = 81,
  kSoldLinesRefusal = 85,
  kBoughtLinesRefusal = 86,
  kAssetMissing = 87,
  kIncomeMissing = 88,
  kExpenseMissing = 89,
  kCostOfSalesMissing = 90,
  kDefaultName = 91,
  kEmptyNumber = 92,
  kNumberTaken = 95,
  kItemsPerBuyingZero = 100,
  kItemsPerBuyingUsed = 101,
  kItemsPerSellingZero = 102,
  kItemsPerSellingUsed = 103,
  kItemsPerBuyingRecurring = 112,
  kItemsPerSellingRecurring = 113,
  kSellingUnitQuestion = 93,
  kBuyingUnitQuestion = 94,
  kRecurringSellingUnitQuestion = 110,
  kRecurringBuyingUnitQuestion = 111,
  kNumberQuestion = 116,
  kRecurringNumberQuestion = 117,
  kLinesRefusal = 114,
  kBreakBetween = 120,
  kBreakAbove = 121,
  kCopySelf = 123,
  kCopyPricesSelf = 124,
  kInactiveNotice = 132,
  kJournalLinesRefusal = 137,
};

// Record field ids of the item (5 x 525 + field index).
enum : std::int32_t {
  // Field index 3 gives 2625 + 3 = 2628. Three of the ids begin a run: break t is marked under
  // 2659 + t, a price cell under 2663 + kPriceLevels * row + level, and text n under 2693 + n.
  kFieldBasePrice = 2628,
  kFieldReorder = 2632,
  kFieldRestock = 2633,
  kFieldIncome = 2637,
  kFieldCost = 2638,
  kFieldAsset = 2639,
  kFieldSupplier = 2640,
  kFieldBuyTax = 2641,
  kFieldSellTax = 2642,
  kFieldDetailsOption = 2643,
  kFieldSold = 2644,
  kFieldBought = 2645,
  kFieldInventoried = 2646,
  kFieldPerSelling = 2647,
  kFieldSellingUnit = 2648,
  kFieldBuyingUnit = 2649,
  kFieldNumber = 2650,
  kFieldName = 2652,
  kFieldPerBuying = 2627,
  kFieldBreakFirst = 2659,
  kFieldPriceFirst = 2663,
  kFieldTextRecord = 2693,
  kFieldPriceBasis = 2694,
  kFieldInactive = 2700,
  kFieldSellingOption = 2701,
  kFieldSellLocation = 2754,
  kFieldReceiveLocation = 2755,
  kFieldStandardCost = 2756,
};

// Lists that show items, refreshed after a change of the item.
constexpr std::int16_t kItemLists[] = {1, 2, 3, 4, 5, 6, 7, 8, 42, 78, 79, 142, 143, 144, 145, 310, 316, 322};

constexpr std::int16_t kRecordTypeLines = 16;
constexpr std::int16_t kRecordTypeJournal = 7;
constexpr std::int16_t kRecordTypeRecurringLines = 22;
constexpr std::int16_t kItemQuestionAlert = 1600;
constexpr std::int16_t kLinesItemIndex = 3;
constexpr std::int16_t kJournalItemIndex = 19;
constexpr std::int16_t kSaleLineKind = 24;
constexpr std::int16_t kPurchaseLineKind = 25;
constexpr std::int16_t kRecurringSaleLineKind = 32;
constexpr std::int16_t kRecurringPurchaseLineKind = 33;

bool locationsSwitch = true;

ItemWindowState& State() { return ItemState(); }

// Called after a change of the item; it refreshes the lists and also asks the item window to check
// itself.
void AnnounceItemChange() {
  for (const std::int16_t list : kItemLists) NotifyListUpdate(list, nullptr, false);
  NotifyCheckWindow(static_cast<std::int16_t>(kItemWindowKind), nullptr);
}

// Whether sale or purchase lines (or recurring ones) name the item; with
// a kind, only lines of that kind.
bool LinesUseItem(std::int16_t recordType, std::int32_t item, std::int16_t kind) {
  // The key is the item in 4 bytes and the kind in 2. Kind 0 shortens the comparison to the item,
  // so lines of every kind match.
  std::uint8_t prefix[6];
  std::memcpy(prefix, &item, 4);
  std::memcpy(prefix + 4, &kind, 2);
  const std::int16_t length = kind != 0 ? 6 : 4;
  std::uint8_t* r = FindRecord(recordType, kLinesItemIndex, prefix, length, kRelationEqual);
  if (r == nullptr) return false;
  // Only the existence of a line matters, so the found record is released at once.
  ReleaseRecord(recordType, RecordImageId(r));
  return true;
}

// A question of string list 1600; false (with the failure flag) when its
// second button cancels.
bool Asked(std::int16_t question) {
  ParamText(GetIndString(kItemTexts, question).c_str(), "", "", "");
  if (ShowAlert(kItemQuestionAlert, 2) != 2) return true;
  // The flag lets callers further out see that the user cancelled, beyond the false returned here.
  ProgramFailureFlag = 1;
  return false;
}

// Before a change that transactions already show: a question when current
// lines use the item, then another when recurring lines do.
bool AskedForLines(std::int32_t item, std::int16_t lineKind, std::int16_t recurringKind, std::int16_t question,
                   std::int16_t recurringQuestion) {
  // Cancelling the first question ends the matter without asking about recurring lines.
  if (LinesUseItem(kRecordTypeLines, item, lineKind) && !Asked(question)) return false;
  return !LinesUseItem(kRecordTypeRecurringLines, item, recurringKind) || Asked(recurringQuestion);
}

// The shown item's record inside the caller's update, or null (with the
// window asked to check itself) when it is missing or its flags are no
// longer the window's.
std::uint8_t* UseShownItem() {
  // On success the record stays in use, and the caller has to release it; on null there is nothing
  // left to release.
  const std::int32_t id = State().item;
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, item::kSize) : nullptr;
  if (r == nullptr) {
    NotifyCheckWindow(static_cast<std::int16_t>(kItemWindowKind), nullptr);
    return nullptr;
  }
  // The record stores the flags as numbers, so they are reduced to true or false before being
  // compared with the window's.
  const bool same = (GetField<std::int16_t>(r, item::kBought) != 0) == State().bought &&
                    (GetField<std::int16_t>(r, item::kSold) != 0) == State().sold &&
                    (GetField<std::int16_t>(r, item::kInventoried) != 0) == State().inventoried;
  if (!same) {
    ReleaseRecord(kRecordTypeItem, id);
    NotifyCheckWindow(static_cast<std::int16_t>(kItemWindowKind), nullptr);
    return nullptr;
  }
  return r;
}

// Runs a store on the shown item in its own update; the step answers
// whether it succeeded. A failed step aborts the update.
template <typename Step>
bool StoreOnItem(Step step) {
  // When the update can't begin, nothing has been used or written, so there is nothing to release
  // or abort.
  if (BeginUpdate() == 0) return false;
  std::uint8_t* r = UseShownItem();
  if (r == nullptr) {
    // The abort mark has to come before EndUpdate. The failure flag is set last so that the caller
    // sees the store failed.
    MarkUpdateForAbort();
    EndUpdate();
    ProgramFailureFlag = 1;
    return false;
  }
  // The step gets the record in use and must neither release it nor change the window's item,
  // because the release below goes by that id.
  const bool ok = step(r);
  ReleaseRecord(kRecordTypeItem, State().item);
  if (!ok) MarkUpdateForAbort();
  else AnnounceItemChange();
  EndUpdate();
  // A touched item is no longer discarded by ItemInformation_CommitNumber when the number of
  // another item is typed.
  if (!ok) ProgramFailureFlag = 1;
  else State().touched = true;
  return ok;
}

template <typename T>
void Store(std::uint8_t* r, int offset, std::int32_t fieldId, T value) {
  // An equal value is neither written nor marked, so storing the same value again leaves no trace
  // in the change marks.
  if (GetField<T>(r, offset) == value) return;
  PutField<T>(r, offset, value);
  MarkRecordChanged(fieldId, State().item);
}

void StoreText(std::uint8_t* r, int offset, int width, std::int32_t fieldId, const std::string& text) {
  // The text is laid out in a zeroed buffer first, so the comparison covers the whole field and no
  // rest of a longer former text remains. The width may not exceed these 64 bytes.
  std::uint8_t field[64] = {};
  CopyTextToField(field, width, text.c_str());
  if (std::memcmp(field, r + offset, static_cast<std::size_t>(width)) == 0) return;
  std::memcpy(r + offset, field, static_cast<std::size_t>(width));
  MarkRecordChanged(fieldId, State().item);
}

std::string FieldText(const std::uint8_t* r, int offset, int width) {
  // The length is limited to the field's width because a text that fills the field has no
  // terminator inside it.
  return std::string(reinterpret_cast<const char*>(r + offset), strnlen(reinterpret_cast<const char*>(r + offset),
                                                                        static_cast<std::size_t>(width)));
}

// The buying or selling unit stored on the item.
std::string StoredUnit(std::int32_t id, bool buying) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  if (r == nullptr) return {};
  // The text is copied into a string before the record is released.
  std::string unit = FieldText(r, buying ? item::kBuyingUnit : item::kSellingUnit, 6);
  ReleaseRecord(kRecordTypeItem, id);
  return unit;
}

// The account itself when it can take postings in the local currency;
// otherwise 0, with the reason shown.
std::int32_t PostableAccount(std::int32_t account) {
  // No account is a valid choice and passes without a message.
  if (account == 0) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kType + 2);
  // A missing account record leaves detail false, so it is answered with the same message as a
  // header account.
  const bool detail = r != nullptr && GetField<std::int16_t>(r, account::kDetail) != 0;
  const bool foreign = r != nullptr && GetField<std::int32_t>(r, account::kCurrency) != 0;
  if (r != nullptr) ReleaseRecord(kRecordTypeAccount, account);
  if (!detail) {
    AlertFromStringList(kAccountAlerts, kHeaderAccountItem);
    return 0;
  }
  // An account in a foreign currency is refused only while the multi-currency preference is on.
  if (foreign && GetPreferenceFlag(kPrefMultiCurrency) != 0) {
    AlertFromStringList(kAccountAlerts, kForeignAccountItem);
    return 0;
  }
  return account;
}

void StorePriceMatrixRow(std::uint8_t* r, int row, double value) {
  // Gives every price level of the row the same value, marking only the cells that change.
  for (int level = 0; level < kPriceLevels; ++level) {
    Store<double>(r, item::kPriceMatrix + 8 * (kPriceLevels * row + level), kFieldPriceFirst + kPriceLevels * row + level,
                  value);
  }
}

// The matrix is stored row by row in 8-byte cells, so moving down one row skips 8 * kPriceLevels
// bytes.
int PriceOffset(int row, int level) { return item::kPriceMatrix + 8 * (kPriceLevels * row + level); }

std::string Quantity3(double value) { return FormatGroupedNumberTrimmed(value, 3).c_str(); }

// History rows 0 and 1 are purchases; rows 2, 3 and 4 are sales.
std::int16_t HistoryCode(int row) { return row < 2 ? kHistoryPurchases : kHistorySales; }

// Units rows at +16, amounts at +120, cost of sales at +224, by month.
int HistoryOffset(int row, int month) {
  // Rows 0 and 2 share an offset, as do rows 1 and 3, because purchases and sales are kept in
  // separate records. Row 4 in month 2 is at 224 + 16 = 240.
  static constexpr int kRowBase[] = {item_history::kUnits, item_history::kAmounts, item_history::kUnits,
                                     item_history::kAmounts, 224};
  return kRowBase[row] + 8 * month;
}

std::int32_t HistoryFieldId(int row, int month) {
  // The bases are 13 apart, which gives months 0 to 12 an id each: the units run from 3151 to 3163
  // and the amounts start at 3164.
  static constexpr std::int32_t kRowField[] = {3151, 3164, 3151, 3164, 3177};
  return kRowField[row] + month;
}

}  // namespace

ItemWindowState& ItemState() {
  // All functions here work on this one state, which is created on first use.
  static ItemWindowState state;
  return state;
}

// Puts every field back to its initial value, whereas ItemInformation_ResetItem clears only part
// of the state.
void ItemWindow_ResetState() { State() = ItemWindowState{}; }

void SetItemLocationsSwitch(bool on) { locationsSwitch = on; }
bool ItemLocationsSwitch() { return locationsSwitch; }

// Forgets the item but keeps the bought, sold and inventoried flags, the accounts, tax codes and
// units. A new item created next takes these over from the state.
void ItemInformation_ResetItem() {
  ItemWindowState& s = State();
  s.item = 0;
  s.newNumber.clear();
  s.newName.clear();
  for (std::int32_t& e : s.customListEntries) e = 0;
  for (bool& row : s.rowInUse) row = false;
  s.inactive = false;
  s.sellLocation = s.receiveLocation = 0;
  // Prices belong to the item shown: a new item starts from none, so its
  // first base price fills every level.
  s.basePrice = s.standardCost = 0;
  s.selectedLocationRow = 0;
  // The history goes back to the current year, whatever year was being viewed for the former item.
  s.historyYear = GetCurrentFiscalYear();
}

// Every view but the profile needs a shown item, so while the item is 0 the profile is the only
// one available.
bool ItemInformation_ViewAvailable(std::int32_t view) {
  const ItemWindowState& s = State();
  const bool shown = s.item != 0;
  switch (view) {
    case kItemViewProfile: return true;
    case kItemViewDetails: return shown;
    case kItemViewBuying: return shown && s.bought;
    case kItemViewSelling: return shown && s.sold;
    case kItemViewHistory: return shown && (s.bought || s.sold);
    case kItemViewAutoBuild: return shown && s.inventoried;
    case kItemViewLocations: return shown && s.inventoried && locationsSwitch;
    default: return false;
  }
}

bool ItemInformation_LoadItem(std::int32_t itemId) {
  const std::uint8_t* r = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  // A missing record leaves the state untouched and asks the window to check itself.
  if (r == nullptr) {
    NotifyCheckWindow(static_cast<std::int16_t>(kItemWindowKind), nullptr);
    return false;
  }
  ItemWindowState& s = State();
  s.item = itemId;
  s.bought = GetField<std::int16_t>(r, item::kBought) != 0;
  s.sold = GetField<std::int16_t>(r, item::kSold) != 0;
  s.inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  s.inactive = GetField<std::int16_t>(r, item::kInactive) != 0;
  const std::int32_t options = GetField<std::int32_t>(r, item::kOptions);
  // The options field holds two independent bits: 1 for the details option and 2 for the selling
  // option.
  s.detailsOption = (options & 1) != 0;
  // The committed quantity is stored in selling units with the opposite sign. A stored -2 at 12
  // items per selling unit is shown as 24.
  s.committed = RoundToDecimals(3, -(GetField<std::int16_t>(r, item::kItemsPerSellingUnit) *
                                     GetField<double>(r, item::kCommittedQuantity)));
  for (int n = 0; n < 3; ++n) s.customListEntries[n] = GetField<std::int32_t>(r, item::kCustomListEntries + 4 * n);
  s.sellLocation = GetField<std::int32_t>(r, item::kSellLocation);
  s.receiveLocation = GetField<std::int32_t>(r, item::kReceiveLocation);
  // A quantity break of 0 means that its row is not in use.
  for (int t = 0; t < kQuantityBreaks; ++t) s.rowInUse[t] = GetField<double>(r, item::kQuantityBreaks + 8 * t) != 0;
  s.basePrice = GetField<double>(r, item::kBasePrice);  // 0 for an item not sold
  // The fields of a flag that is off are not loaded, and the state keeps what it held. Those
  // values are written if the flag is later turned on.
  if (s.bought) {
    s.supplier = GetField<std::int32_t>(r, item::kPrimarySupplier);
    s.buyingTaxCode = GetField<std::int32_t>(r, item::kBuyTaxCode);
    s.buyingUnit = FieldText(r, item::kBuyingUnit, 6);
    s.reorderQuantity = GetField<double>(r, item::kReorderQuantity);
    s.standardCost = GetField<double>(r, item::kStandardCost);
    // The record has one cost account field. It is the expense account of a bought item that is
    // not inventoried and the cost of sales account of an item both sold and inventoried.
    if (!s.inventoried) s.expenseAccount = GetField<std::int32_t>(r, item::kCostAccount);
    else s.itemsPerBuyingUnit = GetField<std::int16_t>(r, item::kItemsPerBuyingUnit);
  }
  if (s.sold) {
    s.sellingOption = (options & 2) != 0;
    s.sellingTaxCode = GetField<std::int32_t>(r, item::kSellTaxCode);
    s.incomeAccount = GetField<std::int32_t>(r, item::kIncomeAccount);
    s.sellingUnit = FieldText(r, item::kSellingUnit, 6);
    if (s.inventoried) s.itemsPerSellingUnit = GetField<std::int16_t>(r, item::kItemsPerSellingUnit);
  }
  if (s.inventoried) {
    s.assetAccount = GetField<std::int32_t>(r, item::kAssetAccount);
    s.restockLevel = GetField<double>(r, item::kRestockLevel);
    if (s.sold) s.costOfSalesAccount = GetField<std::int32_t>(r, item::kCostAccount);
  }
  s.newNumber = FieldText(r, item::kNumber, item::kTextLength);
  // A loaded item counts as touched, which protects it from being deleted when another item's
  // number is typed.
  s.touched = true;
  ReleaseRecord(kRecordTypeItem, itemId);
  return true;
}

std::int32_t ItemInformation_CostAccount() {
  const ItemWindowState& s = State();
  // The same rule tells the two uses of the record's cost account apart as in
  // ItemInformation_LoadItem.
  return s.sold && s.inventoried ? s.costOfSalesAccount : s.expenseAccount;
}

bool ItemInformation_AccountApplies(ItemAccount which) {
  const ItemWindowState& s = State();
  switch (which) {
    // An item that is inventoried but not sold has no cost account, even when it is bought.
    case kItemCostAccount: return (s.sold && s.inventoried) || (s.bought && !s.inventoried);
    case kItemIncomeAccount: return s.sold;
    case kItemAssetAccount: return s.inventoried;
  }
  return false;
}

std::int32_t ItemInformation_AccountOf(ItemAccount which) {
  switch (which) {
    case kItemCostAccount: return ItemInformation_CostAccount();
    case kItemIncomeAccount: return State().incomeAccount;
    case kItemAssetAccount: return State().assetAccount;
  }
  return 0;
}

// Fills a new record from what the window's state has gathered. It opens no update of its own, so
// the caller must have begun one, as ItemInformation_CommitNumber does.
std::int32_t ItemInformation_CreateItem(const std::string& number) {
  ItemWindowState& s = State();
  std::int32_t id = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &id);
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, item::kSize) : nullptr;
  if (r == nullptr) return 0;
  s.item = id;
  CopyTextToField(r + item::kNumber, item::kTextLength, number.c_str());
  // A name typed before the number is used only while preference 741 is on. Otherwise the item
  // starts with the default name of the string list.
  const bool typedName = GetPreferenceFlag(kPrefNameFirst) != 0 && !s.newName.empty();
  CopyTextToField(r + item::kName, item::kTextLength,
                  typedName ? s.newName.c_str() : GetIndString(kItemTexts, kDefaultName).c_str());
  // Both counts start at 1 and are replaced below only for an inventoried item, so one item per
  // unit holds for all others.
  PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
  PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
  PutField<std::int16_t>(r, item::kInactive, s.inactive ? 1 : 0);
  if (s.bought) {
    PutField<std::int16_t>(r, item::kBought, 1);
    PutField<double>(r, item::kStandardCost, s.standardCost);
    // This line and the one under the sold flag write the same field. Their conditions on
    // inventoried exclude each other, so neither overwrites the other.
    if (!s.inventoried) PutField<std::int32_t>(r, item::kCostAccount, PostableAccount(s.expenseAccount));
    PutField<std::int32_t>(r, item::kBuyTaxCode, s.buyingTaxCode);
    PutField<std::int32_t>(r, item::kPrimarySupplier, s.supplier);
    CopyTextToField(r + item::kBuyingUnit, 6, s.buyingUnit.c_str());
    PutField<double>(r, item::kReorderQuantity, s.reorderQuantity);
    if (s.inventoried) PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, s.itemsPerBuyingUnit);
  }
  if (s.sold) {
    PutField<std::int16_t>(r, item::kSold, 1);
    if (s.inventoried) PutField<std::int32_t>(r, item::kCostAccount, PostableAccount(s.costOfSalesAccount));
    // An account that can't take postings is stored as 0, after its reason has been shown.
    PutField<std::int32_t>(r, item::kIncomeAccount, PostableAccount(s.incomeAccount));
    PutField<std::int32_t>(r, item::kSellTaxCode, s.sellingTaxCode);
    PutField<std::int32_t>(r, item::kOptions, s.sellingOption ? 2 : 0);
    CopyTextToField(r + item::kSellingUnit, 6, s.sellingUnit.c_str());
    PutField<double>(r, item::kBasePrice, s.basePrice);
    // A new item starts with its base price in every level of row 0.
    for (int level = 0; level < kPriceLevels; ++level) PutField<double>(r, PriceOffset(0, level), s.basePrice);
    if (s.inventoried) PutField<std::int16_t>(r, item::kItemsPerSellingUnit, s.itemsPerSellingUnit);
  }
  if (s.inventoried) {
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, PostableAccount(s.assetAccount));
    PutField<double>(r, item::kRestockLevel, s.restockLevel);
  }
  // The values above were written without marks of their own, so one mark for the whole item
  // covers them.
  MarkRecordChanged(item::kFieldWhole, id);
  ReleaseRecord(kRecordTypeItem, id);
  // An inventoried item gets its inventory history record for the current year at once.
  if (s.inventoried) Type6Record_FindOrCreate(kHistoryInventory, id, GetCurrentFiscalYear());
  AnnounceItemChange();
  s.newNumber = number;
  s.newName.clear();
  // Until the first successful store, ItemInformation_CommitNumber may discard this item if the
  // user types the number of an existing one.
  s.touched = false;
  return id;
}

namespace {

// The item numbered exactly so, 0 when none.
std::int32_t ItemNumbered(const std::string& number) {
  std::int32_t id = 0;
  std::int32_t count = -1;
  bool exact = false;
  LookupRecordByText(false, number.c_str(), kItemNumberLookup, &id, &count, &exact);
  // The lookup can come back without an exact match, so the id counts only when exact is set.
  return exact ? id : 0;
}

void DeleteUntouchedItem(std::int32_t id) {
  if (id == 0) return;
  DeleteRecord(kRecordTypeItem, id);
  // The inventory history goes too, as ItemInformation_CreateItem makes a record of it for an
  // inventoried item.
  Type6Records_DeleteForOwner(kHistoryInventory, id);
  AnnounceItemChange();
}

}  // namespace

// A typed number can rename the shown item, load another one or create a new one. The unchanged
// and empty cases, and the questions about lines, are settled before the update begins.
NumberResult ItemInformation_CommitNumber(const std::string& typed) {
  ItemWindowState& s = State();
  // The number is read again from the record, so the comparison below uses the stored one even if
  // the state was out of date.
  if (s.item != 0) s.newNumber = Item_GetNumber(s.item).c_str();
  if (typed.empty()) {
    // With no item shown, an empty number just means nothing was entered. A shown item can't lose
    // its number and is refused.
    if (s.item == 0) return NumberResult::kUnchanged;
    AlertFromStringList(kItemTexts, kEmptyNumber);
    ProgramFailureFlag = 1;
    return NumberResult::kRefused;
  }
  if (typed == s.newNumber && s.item != 0) return NumberResult::kUnchanged;
  // Kind 0 makes sale and purchase lines count alike. Cancelling has already set the failure flag.
  if (s.item != 0 && !AskedForLines(s.item, 0, 0, kNumberQuestion, kRecurringNumberQuestion)) {
    return NumberResult::kRefused;
  }
  if (BeginUpdate() == 0) return NumberResult::kRefused;
  NumberResult result = NumberResult::kRenamed;
  // A number that finds the shown item itself is no conflict and goes on to the rename.
  if (const std::int32_t existing = ItemNumbered(typed); existing != 0 && existing != s.item) {
    // An item that was created and never edited gives way to the existing one. The reset sets the
    // window's item to 0, so the next test falls through to loading.
    if (s.item != 0 && !s.touched) {
      DeleteUntouchedItem(s.item);
      ItemInformation_ResetItem();
    }
    // A touched item is kept, so here the typed number is refused as taken.
    if (s.item != 0) {
      AlertFromStringList(kItemTexts, kNumberTaken);
      EndUpdate();
      ProgramFailureFlag = 1;
      return NumberResult::kRefused;
    }
    ItemInformation_LoadItem(existing);
    result = NumberResult::kLoaded;
  } else if (s.item != 0) {
    // The rename runs inside the update already begun, so it uses the record directly instead of
    // going through StoreOnItem.
    std::uint8_t* r = UseShownItem();
    if (r == nullptr) {
      EndUpdate();
      ProgramFailureFlag = 1;
      return NumberResult::kRefused;
    }
    StoreText(r, item::kNumber, item::kTextLength, kFieldNumber, typed);
    ReleaseRecord(kRecordTypeItem, s.item);
    AnnounceItemChange();
    s.newNumber = typed;
  } else {
    ItemInformation_CreateItem(typed);
    result = NumberResult::kCreated;
  }
  EndUpdate();
  return result;
}

bool ItemInformation_StoreName(const std::string& name) {
  // Without an item the name waits in the state until ItemInformation_CreateItem runs.
  if (State().item == 0) {
    State().newName = name;
    return true;
  }
  return StoreOnItem([&](std::uint8_t* r) {
    StoreText(r, item::kName, item::kTextLength, kFieldName, name);
    return true;
  });
}

namespace {

// The checks of turning a flag on or off; false (with the message shown)
// when refused.
bool FlagChangeAllowed(const std::uint8_t* r, std::int32_t box, bool on) {
  const std::int32_t id = State().item;
  // The name is copied from the record because the refusals for stock and value include it.
  const std::string name = FieldText(r, item::kName, item::kTextLength);
  switch (box) {
    case 4:
      // Turning inventory on is blocked by sale or purchase lines. Turning it off is blocked by
      // journal lines as well, and by any remaining stock or value.
      if (on) {
        if (!LinesUseItem(kRecordTypeLines, id, 0)) return true;
        AlertFromStringList(kItemTexts, kLinesRefusal);
        return false;
      }
      if (KeyWithValueExists(kRecordTypeJournal, kJournalItemIndex, id)) {
        AlertFromStringList(kItemTexts, kJournalLinesRefusal);
        return false;
      }
      if (LinesUseItem(kRecordTypeLines, id, 0)) {
        AlertFromStringList(kItemTexts, kLinesRefusal);
        return false;
      }
      // Stock is judged at 3 decimals and value at 2, so a residue of 0.0004 items does not stop
      // the change.
      if (RoundToDecimals(3, GetField<double>(r, item::kOnHand)) != 0) {
        AlertListStringParams(kItemTexts, kOnHandRefusal, Quantity3(GetField<double>(r, item::kOnHand)).c_str(),
                              name.c_str(), "", "");
        return false;
      }
      if (RoundToDecimals(2, GetField<double>(r, item::kValue)) != 0) {
        AlertListStringParams(kItemTexts, kValueRefusal, FormatCurrency(GetField<double>(r, item::kValue), 2, 1).c_str(),
                              name.c_str(), "", "");
        return false;
      }
      return true;
    case 3:
      // Selling can always be turned on; turning it off is refused while sale lines name the item.
      // Box 2 follows the same rule with purchase lines.
      if (on || !LinesUseItem(kRecordTypeLines, id, kSaleLineKind)) return true;
      AlertFromStringList(kItemTexts, kSoldLinesRefusal);
      return false;
    case 2:
      if (on || !LinesUseItem(kRecordTypeLines, id, kPurchaseLineKind)) return true;
      AlertFromStringList(kItemTexts, kBoughtLinesRefusal);
      return false;
    default: return true;
  }
}

// Turning the flag on writes the buying values kept in the state. Turning it off clears them in
// the record only, so ticking the box again brings them back, though not the deleted history.
void StoreBoughtFlag(std::uint8_t* r, bool on) {
  ItemWindowState& s = State();
  Store<std::int16_t>(r, item::kBought, kFieldBought, on ? 1 : 0);
  if (on) {
    // For an inventoried item the cost account field belongs to selling, so buying writes it only
    // when the item is not inventoried.
    if (!s.inventoried) Store<std::int32_t>(r, item::kCostAccount, kFieldCost, PostableAccount(s.expenseAccount));
    Store<std::int32_t>(r, item::kPrimarySupplier, kFieldSupplier, s.supplier);
    Store<std::int32_t>(r, item::kBuyTaxCode, kFieldBuyTax, s.buyingTaxCode);
    if (!s.buyingUnit.empty()) StoreText(r, item::kBuyingUnit, 6, kFieldBuyingUnit, s.buyingUnit);
    Store<double>(r, item::kReorderQuantity, kFieldReorder, s.reorderQuantity);
    Store<double>(r, item::kStandardCost, kFieldStandardCost, s.standardCost);
    if (s.inventoried) Store<std::int16_t>(r, item::kItemsPerBuyingUnit, kFieldPerBuying, s.itemsPerBuyingUnit);
    return;
  }
  // Clearing is limited in the same way, or an inventoried item that is still sold would lose its
  // cost of sales account.
  if (!s.inventoried) Store<std::int32_t>(r, item::kCostAccount, kFieldCost, 0);
  Type6Records_DeleteForOwner(kHistoryPurchases, s.item);
  Store<std::int32_t>(r, item::kPrimarySupplier, kFieldSupplier, 0);
  Store<std::int32_t>(r, item::kBuyTaxCode, kFieldBuyTax, 0);
  StoreText(r, item::kBuyingUnit, 6, kFieldBuyingUnit, "");
  Store<double>(r, item::kReorderQuantity, kFieldReorder, 0);
  Store<double>(r, item::kStandardCost, kFieldStandardCost, 0);
  // One item per buying unit is the neutral count, the same value a new item starts with.
  if (s.inventoried) Store<std::int16_t>(r, item::kItemsPerBuyingUnit, kFieldPerBuying, 1);
}

// Mirrors StoreBoughtFlag for the selling fields, with the condition on the cost account turned
// round: here the field is written only for an inventoried item.
void StoreSoldFlag(std::uint8_t* r, bool on) {
  ItemWindowState& s = State();
  Store<std::int16_t>(r, item::kSold, kFieldSold, on ? 1 : 0);
  if (on) {
    Store<std::int32_t>(r, item::kIncomeAccount, kFieldIncome, PostableAccount(s.incomeAccount));
    if (s.inventoried) Store<std::int32_t>(r, item::kCostAccount, kFieldCost, PostableAccount(s.costOfSalesAccount));
    Store<std::int32_t>(r, item::kSellTaxCode, kFieldSellTax, s.sellingTaxCode);
    const std::int32_t options = GetField<std::int32_t>(r, item::kOptions);
    // Only bit 2 changes, so the details option held in bit 1 is kept.
    Store<std::int32_t>(r, item::kOptions, kFieldSellingOption, s.sellingOption ? (options | 2) : (options & ~2));
    StoreText(r, item::kSellingUnit, 6, kFieldSellingUnit, s.sellingUnit);
    Store<double>(r, item::kBasePrice, kFieldBasePrice, s.basePrice);
    // Every level of row 0 starts again from the base price, as for a new item.
    StorePriceMatrixRow(r, 0, s.basePrice);
    if (s.inventoried) Store<std::int16_t>(r, item::kItemsPerSellingUnit, kFieldPerSelling, s.itemsPerSellingUnit);
    return;
  }
  Store<std::int16_t>(r, item::kPriceBasis, kFieldPriceBasis, 0);
  Store<std::int32_t>(r, item::kIncomeAccount, kFieldIncome, 0);
  // Without inventory the field holds the expense account of buying, so it is left alone.
  if (s.inventoried) Store<std::int32_t>(r, item::kCostAccount, kFieldCost, 0);
  Type6Records_DeleteForOwner(kHistorySales, s.item);
  Store<std::int32_t>(r, item::kSellTaxCode, kFieldSellTax, 0);
  StoreText(r, item::kSellingUnit, 6, kFieldSellingUnit, "");
  Store<double>(r, item::kBasePrice, kFieldBasePrice, 0);
  // All price rows are emptied, not just the base row.
  for (int row = 0; row < kPriceRows; ++row) StorePriceMatrixRow(r, row, 0);
  if (s.inventoried) Store<std::int16_t>(r, item::kItemsPerSellingUnit, kFieldPerSelling, 1);
}

// Needs the bought and sold flags of the state, because inventory decides which of their accounts
// and counts the record uses.
void StoreInventoriedFlag(std::uint8_t* r, bool on) {
  ItemWindowState& s = State();
  Store<std::int16_t>(r, item::kInventoried, kFieldInventoried, on ? 1 : 0);
  if (on) {
    Store<std::int32_t>(r, item::kAssetAccount, kFieldAsset, PostableAccount(s.assetAccount));
    // For a sold item the cost account field changes its meaning here, from expense account to
    // cost of sales account.
    if (s.sold) Store<std::int32_t>(r, item::kCostAccount, kFieldCost, PostableAccount(s.costOfSalesAccount));
    if (s.sold) Store<std::int16_t>(r, item::kItemsPerSellingUnit, kFieldPerSelling, s.itemsPerSellingUnit);
    if (s.bought) Store<std::int16_t>(r, item::kItemsPerBuyingUnit, kFieldPerBuying, s.itemsPerBuyingUnit);
    Store<double>(r, item::kRestockLevel, kFieldRestock, s.restockLevel);
    // The current year's history record is made, or found if it already exists.
    Type6Record_FindOrCreate(kHistoryInventory, s.item, GetCurrentFiscalYear());
    return;
  }
  Type6Records_DeleteForOwner(kHistoryInventory, s.item);
  Store<std::int32_t>(r, item::kAssetAccount, kFieldAsset, 0);
  Store<std::int32_t>(r, item::kSellLocation, kFieldSellLocation, 0);
  Store<std::int32_t>(r, item::kReceiveLocation, kFieldReceiveLocation, 0);
  // The field goes back to the expense account when the item is bought and is emptied otherwise.
  Store<std::int32_t>(r, item::kCostAccount, kFieldCost, s.bought ? PostableAccount(s.expenseAccount) : 0);
  Store<std::int16_t>(r, item::kItemsPerSellingUnit, kFieldPerSelling, 1);
  Store<std::int16_t>(r, item::kItemsPerBuyingUnit, kFieldPerBuying, 1);
  Store<double>(r, item::kRestockLevel, kFieldRestock, 0);
  // The recipe is deleted along with the inventory values, so turning the flag on again does not
  // bring it back.
  Item_DeleteBuildComponents(s.item);
}

}  // namespace

bool ItemInformation_ToggleBox(std::int32_t box) {
  ItemWindowState& s = State();
  // Boxes 2, 3 and 4 are the three type flags; any other number stands for the inactive flag.
  bool* flag = box == 2 ? &s.bought : box == 3 ? &s.sold : box == 4 ? &s.inventoried : &s.inactive;
  const bool on = !*flag;
  // Without an item the tick changes only the state, from which ItemInformation_CreateItem later
  // fills the record.
  if (s.item == 0) {
    *flag = on;
    return true;
  }
  // This is only a notice, and the store goes on after it.
  if (box == 13 && on) AlertFromStringList(kItemTexts, kInactiveNotice);
  // The flag in the state must still have its old value when StoreOnItem starts, because
  // UseShownItem compares it with the record. It is changed inside the step, once the checks have
  // passed.
  return StoreOnItem([&](std::uint8_t* r) {
    if (!FlagChangeAllowed(r, box, on)) return false;
    *flag = on;
    switch (box) {
      case 2: StoreBoughtFlag(r, on); break;
      case 3: StoreSoldFlag(r, on); break;
      case 4: StoreInventoriedFlag(r, on); break;
      default: Store<std::int16_t>(r, item::kInactive, kFieldInactive, on ? 1 : 0); break;
    }
    return true;
  });
}

bool ItemInformation_StoreAccount(ItemAccount which, std::int32_t account) {
  ItemWindowState& s = State();
  if (!ItemInformation_AccountApplies(which)) return false;
  // An account that can't take postings becomes 0, so the field is then stored empty.
  const std::int32_t stored = PostableAccount(account);
  // Keeps the account in the state. The choice between cost of sales and expense account matches
  // ItemInformation_CostAccount, which reads it back.
  auto keep = [&](std::int32_t a) {
    switch (which) {
      case kItemCostAccount: (s.sold && s.inventoried ? s.costOfSalesAccount : s.expenseAccount) = a; break;
      case kItemIncomeAccount: s.incomeAccount = a; break;
      case kItemAssetAccount: s.assetAccount = a; break;
    }
  };
  if (s.item == 0) {
    keep(stored);
    return true;
  }
  const bool ok = StoreOnItem([&](std::uint8_t* r) {
    switch (which) {
      case kItemCostAccount: Store<std::int32_t>(r, item::kCostAccount, kFieldCost, stored); break;
      case kItemIncomeAccount: Store<std::int32_t>(r, item::kIncomeAccount, kFieldIncome, stored); break;
      case kItemAssetAccount: Store<std::int32_t>(r, item::kAssetAccount, kFieldAsset, stored); break;
    }
    return true;
  });
  // The state follows only after the record was stored, so a failed store leaves both with the
  // former account.
  if (ok) keep(stored);
  return ok;
}

// Returns the window's field number of the first missing account, or 0 when none is missing. It
// judges the record's own flags and accounts, not the state's.
std::int32_t ItemInformation_CheckAccounts() {
  const ItemWindowState& s = State();
  const std::uint8_t* r = s.item != 0 ? UseRecordAtLeast(kRecordTypeItem, s.item, item::kSize) : nullptr;
  if (r == nullptr) return 0;
  const bool bought = GetField<std::int16_t>(r, item::kBought) != 0;
  const bool sold = GetField<std::int16_t>(r, item::kSold) != 0;
  const bool inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  const bool cost = GetField<std::int32_t>(r, item::kCostAccount) != 0;
  const bool income = GetField<std::int32_t>(r, item::kIncomeAccount) != 0;
  const bool asset = GetField<std::int32_t>(r, item::kAssetAccount) != 0;
  ReleaseRecord(kRecordTypeItem, s.item);
  const bool sameFlags = bought == s.bought && sold == s.sold && inventoried == s.inventoried;
  struct Need {
    bool missing;
    std::int16_t message;
    std::int32_t field;
  };
  // The order decides which account is reported when several are missing: cost first, then income,
  // then asset. The first two rows share field 4 and can't both be missing, since one requires
  // inventory and the other excludes it.
  const Need needs[] = {
      {bought && !inventoried && !cost, kExpenseMissing, 4},
      {sold && inventoried && !cost, kCostOfSalesMissing, 4},
      {sold && !income, kIncomeMissing, 10},
      {inventoried && !asset, kAssetMissing, 16},
  };
  for (const Need& need : needs) {
    if (!need.missing) continue;
    // If the flags differ from the window's, a message about the missing account might not fit
    // what is shown, so the window is asked to check itself instead.
    if (sameFlags) AlertFromStringList(kItemTexts, need.message);
    else NotifyCheckWindow(static_cast<std::int16_t>(kItemWindowKind), nullptr);
    ProgramFailureFlag = 1;
    return need.field;
  }
  return 0;
}

bool ItemInformation_StoreUnit(bool buying, const std::string& unit) {
  ItemWindowState& s = State();
  if (s.item == 0) return false;
  // The comparison ignores case, so changing "box" to "BOX" counts as no change and succeeds
  // without a store.
  if (CompareNoCase(unit.c_str(), StoredUnit(s.item, buying).c_str()) == 0) return true;
  // The questions are asked before the update begins, so the record is not in use while the user
  // decides.
  const bool asked = buying ? AskedForLines(s.item, kPurchaseLineKind, kRecurringPurchaseLineKind, kBuyingUnitQuestion,
                                            kRecurringBuyingUnitQuestion)
                            : AskedForLines(s.item, kSaleLineKind, kRecurringSaleLineKind, kSellingUnitQuestion,
                                            kRecurringSellingUnitQuestion);
  if (!asked) return false;
  const bool ok = StoreOnItem([&](std::uint8_t* r) {
    StoreText(r, buying ? item::kBuyingUnit : item::kSellingUnit, 6, buying ? kFieldBuyingUnit : kFieldSellingUnit, unit);
    return true;
  });
  // The field has 6 bytes, and the state keeps at most 5 characters to match: "carton" becomes
  // "carto".
  if (ok) (buying ? s.buyingUnit : s.sellingUnit) = unit.substr(0, 5);
  return ok;
}

bool ItemInformation_StoreItemsPerUnit(bool buying, double value) {
  ItemWindowState& s = State();
  if (s.item == 0) return false;
  // Fractions are cut off, not rounded: 12.9 becomes 12, and 0.5 becomes 0, which is refused
  // below.
  const auto count = static_cast<std::int16_t>(std::trunc(value));
  const std::int16_t current = buying ? s.itemsPerBuyingUnit : s.itemsPerSellingUnit;
  if (count == current) return true;
  const std::int16_t lineKind = buying ? kPurchaseLineKind : kSaleLineKind;
  std::int16_t refusal = 0;
  // The first reason that applies is the one shown. Lines that use the item refuse the change
  // outright here, whereas ItemInformation_StoreUnit only asks.
  if (count <= 0) refusal = buying ? kItemsPerBuyingZero : kItemsPerSellingZero;
  else if (LinesUseItem(kRecordTypeLines, s.item, lineKind)) refusal = buying ? kItemsPerBuyingUsed : kItemsPerSellingUsed;
  else if (LinesUseItem(kRecordTypeRecurringLines, s.item, buying ? kRecurringPurchaseLineKind : kRecurringSaleLineKind)) {
    refusal = buying ? kItemsPerBuyingRecurring : kItemsPerSellingRecurring;
  }
  if (refusal != 0) {
    AlertFromStringList(kItemTexts, refusal);
    ProgramFailureFlag = 1;
    return false;
  }
  const bool ok = StoreOnItem([&](std::uint8_t* r) {
    Store<std::int16_t>(r, buying ? item::kItemsPerBuyingUnit : item::kItemsPerSellingUnit,
                        buying ? kFieldPerBuying : kFieldPerSelling, count);
    return true;
  });
  // The state gets the new count only after the record has it, so the equality test above stays
  // true to the record.
  if (ok) (buying ? s.itemsPerBuyingUnit : s.itemsPerSellingUnit) = count;
  return ok;
}

bool ItemInformation_StoreRestockLevel(double value) {
  // With no item shown the condition stops before StoreOnItem, so no update begins and the result
  // is false.
  const bool ok = State().item != 0 && StoreOnItem([&](std::uint8_t* r) {
    Store<double>(r, item::kRestockLevel, kFieldRestock, RoundToDecimals(3, value));
    return true;
  });
  // The state gets the same rounded value as the record: 2.3456 is kept as 2.346 in both.
  if (ok) State().restockLevel = RoundToDecimals(3, value);
  return ok;
}

bool ItemInformation_StoreReorderQuantity(double value) {
  // Quantities are kept to 3 decimals.
  const bool ok = State().item != 0 && StoreOnItem([&](std::uint8_t* r) {
    Store<double>(r, item::kReorderQuantity, kFieldReorder, RoundToDecimals(3, value));
    return true;
  });
  if (ok) State().reorderQuantity = RoundToDecimals(3, value);
  return ok;
}

bool ItemInformation_StoreStandardCost(double value) {
  const bool ok = State().item != 0 && StoreOnItem([&](std::uint8_t* r) {
    // Costs are kept to 4 decimals, one more than quantities.
    Store<double>(r, item::kStandardCost, kFieldStandardCost, RoundToDecimals(4, value));
    return true;
  });
  if (ok) State().standardCost = RoundToDecimals(4, value);
  return ok;
}

bool ItemInformation_StoreSupplier(std::int32_t card) {
  // Only the card's id is stored; it is not looked up here.
  const bool ok = State().item != 0 && StoreOnItem([&](std::uint8_t* r) {
    Store<std::int32_t>(r, item::kPrimarySupplier, kFieldSupplier, card);
    return true;
  });
  if (ok) State().supplier = card;
  return ok;
}

bool ItemInformation_StoreBasePrice(double value) {
  const double price = RoundToDecimals(4, value);
  const bool ok = State().item != 0 && StoreOnItem([&](std::uint8_t* r) {
    // Levels that are still 0 take the new base price, and the others keep their own. With a new
    // price of 12, a level at 0 becomes 12 while a level at 8 stays 8.
    for (int level = 1; level < kPriceLevels; ++level) {
      if (GetField<double>(r, PriceOffset(0, level)) == 0) {
        Store<double>(r, PriceOffset(0, level), kFieldPriceFirst + level, price);
      }
    }
    // The first cell of the matrix and the base price field hold the same price and are always
    // written together here.
    Store<double>(r, PriceOffset(0, 0), kFieldPriceFirst, price);
    Store<double>(r, item::kBasePrice, kFieldBasePrice, price);
    return true;
  });
  if (ok) State().basePrice = price;
  return ok;
}

bool ItemInformation_StorePrice(int row, int level, double value) {
  if (row < 0 || row >= kPriceRows || level < 0 || level >= kPriceLevels) return false;
  // The first cell goes through the base price store, so that cell and the base price field don't
  // drift apart.
  if (row == 0 && level == 0) return ItemInformation_StoreBasePrice(value);
  return State().item != 0 && StoreOnItem([&](std::uint8_t* r) {
           Store<double>(r, PriceOffset(row, level), kFieldPriceFirst + kPriceLevels * row + level,
                         RoundToDecimals(4, value));
           return true;
         });
}

double ItemInformation_Price(int row, int level) {
  const std::int32_t id = State().item;
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, item::kSize) : nullptr;
  if (r == nullptr) return 0;
  // Row and level are not checked here, so the caller must keep them inside the matrix.
  const double price = GetField<double>(r, PriceOffset(row, level));
  ReleaseRecord(kRecordTypeItem, id);
  return price;
}

double ItemInformation_QuantityBreak(int t) {
  const std::int32_t id = State().item;
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, item::kSize) : nullptr;
  if (r == nullptr) return 0;
  // The caller must give t from 0 to kQuantityBreaks - 1.
  const double value = GetField<double>(r, item::kQuantityBreaks + 8 * t);
  ReleaseRecord(kRecordTypeItem, id);
  return value;
}

// A break must lie above the bound of its own row and, while the row after
// it is in use, below the next break. Zero empties its row.
bool ItemInformation_StoreQuantityBreak(int t, double value) {
  ItemWindowState& s = State();
  if (s.item == 0 || t < 0 || t >= kQuantityBreaks) return false;
  const double v = RoundToDecimals(3, value);
  // The first break only has to lie above 0; each later one must lie above the break before it.
  const double bound = t == 0 ? 0 : ItemInformation_QuantityBreak(t - 1);
  const double next = t < kQuantityBreaks - 1 ? ItemInformation_QuantityBreak(t + 1) : 0;
  // A zero escapes the check only when no break follows, so breaks are emptied from the last one
  // back. With 10, 20 and 0 stored, emptying the second works, but emptying the first is refused
  // because 20 still follows.
  const bool checked = v != 0 || (t < kQuantityBreaks - 1 && next != 0);
  const bool nextInUse = t < kQuantityBreaks - 1 && s.rowInUse[t + 1];
  // With a break of 10 before it and 30 in use after it, 10 and 30 themselves are refused, and 20
  // is accepted.
  if (checked && (v <= bound || (nextInUse && v >= next))) {
    // The message names both bounds when a break follows and only the lower one otherwise.
    if (t < kQuantityBreaks - 1 && next != 0) {
      AlertListStringParams(kItemTexts, kBreakBetween, Quantity3(bound).c_str(), Quantity3(next).c_str(), "", "");
    } else {
      AlertListStringParams(kItemTexts, kBreakAbove, Quantity3(bound).c_str(), "", "", "");
    }
    ProgramFailureFlag = 1;
    return false;
  }
  const bool ok = StoreOnItem([&](std::uint8_t* r) {
    Store<double>(r, item::kQuantityBreaks + 8 * t, kFieldBreakFirst + t, v);
    // Break t governs matrix row t + 1, because row 0 holds the prices that need no break.
    // Emptying the break empties that row.
    if (v == 0) {
      StorePriceMatrixRow(r, t + 1, 0);
    } else if (!s.rowInUse[t]) {
      for (int level = 0; level < kPriceLevels; ++level) {
        Store<double>(r, PriceOffset(t + 1, level), kFieldPriceFirst + kPriceLevels * (t + 1) + level,
                      GetField<double>(r, PriceOffset(t, level)));
      }
    }
    return true;
  });
  // Later calls rely on this flag to know whether the row's prices are already set.
  if (ok) s.rowInUse[t] = v != 0;
  return ok;
}

bool ItemInformation_SetTaxBox(bool buying, bool ticked) {
  ItemWindowState& s = State();
  // A ticked box stores tax code 2 and an unticked one stores 1; no other code is set here.
  const std::int32_t code = ticked ? 2 : 1;
  (buying ? s.buyingTaxCode : s.sellingTaxCode) = code;
  // Without an item the code waits in the state for ItemInformation_CreateItem.
  if (s.item == 0) return true;
  return StoreOnItem([&](std::uint8_t* r) {
    Store<std::int32_t>(r, buying ? item::kBuyTaxCode : item::kSellTaxCode, buying ? kFieldBuyTax : kFieldSellTax, code);
    return true;
  });
}

bool ItemInformation_SetOption(bool selling, bool ticked) {
  ItemWindowState& s = State();
  (selling ? s.sellingOption : s.detailsOption) = ticked;
  if (s.item == 0) return true;
  const std::int32_t bit = selling ? 2 : 1;
  return StoreOnItem([&](std::uint8_t* r) {
    const std::int32_t options = GetField<std::int32_t>(r, item::kOptions);
    // Only the chosen bit changes. With options 3, clearing the selling option leaves 3 & ~2 = 1,
    // so the details option stays on.
    Store<std::int32_t>(r, item::kOptions, selling ? kFieldSellingOption : kFieldDetailsOption,
                        ticked ? (options | bit) : (options & ~bit));
    return true;
  });
}

std::string ItemInformation_Text(std::int16_t n) {
  const std::int32_t id = State().item;
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, item::kSize) : nullptr;
  if (r == nullptr) return {};
  // The item holds only the id of its text record, so the item can be released before the text is
  // fetched. An id of 0 gives an empty text.
  const std::int32_t textId = GetField<std::int32_t>(r, item::kTextRecord);
  ReleaseRecord(kRecordTypeItem, id);
  return textId != 0 ? std::string(GetType2Text(n, textId).c_str()) : std::string();
}

// Text n (2 to 6) of the item's text record is marked under 2693 + n, the
// supplier's item number (text 1) under 2651.
bool ItemInformation_StoreText(std::int16_t n, const std::string& text) {
  if (State().item == 0 || n < 1 || n > 6) return false;
  // An unchanged text is answered before any update begins.
  if (ItemInformation_Text(n) == text) return true;
  return StoreOnItem([&](std::uint8_t* r) {
    const std::int32_t before = GetField<std::int32_t>(r, item::kTextRecord);
    // The call returns the id of the text record that now holds the text, which can differ from
    // the former one. It has to be stored back on the item, or the link would be wrong.
    const std::int32_t after = SetType2Text(n, kRecordTypeItem, State().item, before, text.c_str());
    Store<std::int32_t>(r, item::kTextRecord, kFieldTextRecord, after);
    MarkRecordChanged(n == 1 ? 2651 : kFieldTextRecord + n, State().item);
    return true;
  });
}

bool ItemInformation_StoreCustomListEntry(int n, std::int32_t entry) {
  if (State().item == 0 || n < 0 || n > 2) return false;
  if (BeginUpdate() == 0) return false;
  // This works by the item's id rather than on a record in use, so it runs in its own update
  // without StoreOnItem and its comparison of flags.
  Item_SetCustomListEntry(State().item, entry, n);
  EndUpdate();
  State().customListEntries[n] = entry;
  State().touched = true;
  return true;
}

bool ItemInformation_StoreLocation(bool sell, std::int32_t location) {
  // Only the location's id is stored; whether the item is kept there is not checked here.
  const bool ok = State().item != 0 && StoreOnItem([&](std::uint8_t* r) {
    Store<std::int32_t>(r, sell ? item::kSellLocation : item::kReceiveLocation,
                        sell ? kFieldSellLocation : kFieldReceiveLocation, location);
    return true;
  });
  if (ok) (sell ? State().sellLocation : State().receiveLocation) = location;
  return ok;
}

double ItemInformation_HistoryCell(int row, int month) {
  // Month 12 can be read here, though ItemInformation_StoreHistoryCell accepts only months 0 to
  // 11.
  if (row < 0 || row > 4 || month < 0 || month > 12) return 0;
  // A year without a history record reads as 0 in every cell, and none is created for reading.
  const std::int32_t id = Type6Record_Find(HistoryCode(row), State().item, State().historyYear);
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double value = GetField<double>(r, HistoryOffset(row, month));
  ReleaseRecord(kRecordTypeHistory, id);
  return value;
}

// The twelve months only: a value of period 13 stays out of the total.
double ItemInformation_HistoryTotal(int row) {
  double total = 0;
  for (int month = 0; month < 12; ++month) total += ItemInformation_HistoryCell(row, month);
  // Rows 0 and 2 are units and are rounded to 3 decimals; the other rows are amounts and are
  // rounded to 2.
  return RoundToDecimals(row == 0 || row == 2 ? 3 : 2, total);
}

bool ItemInformation_StoreHistoryCell(int row, int month, double value) {
  const ItemWindowState& s = State();
  if (s.item == 0 || row < 0 || row > 4 || month < 0 || month > 11) return false;
  if (BeginUpdate() == 0) return false;
  // The record is created when the year has none, even if the value turns out to be 0. The test
  // for an empty record below removes it again.
  const std::int32_t id = Type6Record_FindOrCreate(HistoryCode(row), s.item, s.historyYear);
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize) : nullptr;
  if (r == nullptr) {
    NotifyCheckWindow(static_cast<std::int16_t>(kItemWindowKind), nullptr);
    MarkUpdateForAbort();
    EndUpdate();
    ProgramFailureFlag = 1;
    return false;
  }
  const double v = RoundToDecimals(row == 0 || row == 2 ? 3 : 2, value);
  // The new value is compared after rounding, so typing the same figure again writes and marks
  // nothing.
  if (GetField<double>(r, HistoryOffset(row, month)) != v) {
    PutField<double>(r, HistoryOffset(row, month), v);
    MarkRecordChanged(HistoryFieldId(row, month), id);
    // Field 12 of the same row is marked along with the month that changed.
    MarkRecordChanged(HistoryFieldId(row, 12), id);
  }
  // Emptiness is tested while the record is still in use, and the deletion waits until it has been
  // released. A year cleared down to zeros thus leaves no record behind.
  const bool empty = Type6Record_AllZero(r);
  ReleaseRecord(kRecordTypeHistory, id);
  if (empty) DeleteRecord(kRecordTypeHistory, id);
  EndUpdate();
  return true;
}

bool ItemInformation_CanStepHistory(bool forward) {
  const std::int16_t current = GetCurrentFiscalYear();
  // The years that can be reached run from five before the current fiscal year to one after it.
  return forward ? State().historyYear < current + 1 : State().historyYear > current - 5;
}

double ItemInformation_BuildQuantity(std::int32_t itemId) {
  std::uint8_t key[8];
  PutField<std::int32_t>(key, 0, itemId);
  // Line number 0 in the key picks the one recipe record that carries the quantity built.
  PutField<std::int32_t>(key, 4, 0);
  std::uint8_t* r = FindRecord(kRecordTypeItemComponent, item_component::kIndexBuiltItem, key, 8, kRelationEqual);
  // An item without a recipe counts as built one at a time.
  if (r == nullptr) return 1;
  const std::int32_t id = RecordImageId(r);
  const double quantity = GetRecordSize(r) >= item_component::kSize ? GetField<double>(r, item_component::kQuantity) : 1;
  ReleaseRecord(kRecordTypeItemComponent, id);
  return quantity;
}

void CopyPriceMatrix(const std::uint8_t* from, std::uint8_t* to) {
  // One copy takes both the quantity breaks and the price matrix. This relies on the breaks lying
  // before the matrix in the record, and whatever is stored between them is copied too.
  constexpr int kMatrixEnd = item::kPriceMatrix + 8 * kPriceRows * kPriceLevels;
  std::memcpy(to + item::kQuantityBreaks, from + item::kQuantityBreaks, kMatrixEnd - item::kQuantityBreaks);
}

namespace {

// Runs the copy on the shown item and the source inside one update, then
// marks the whole item and loads it again.
template <typename Step>
bool CopyIntoShownItem(std::int32_t source, std::int16_t selfRefusal, Step step) {
  ItemWindowState& s = State();
  if (s.item == 0) return false;
  // Copying an item onto itself is refused before any update begins, with the message the caller
  // has chosen.
  if (source == s.item) {
    AlertFromStringList(kItemTexts, selfRefusal);
    ProgramFailureFlag = 1;
    return false;
  }
  if (BeginUpdate() == 0) return false;
  std::uint8_t* target = UseShownItem();
  // The source is used only when the target was obtained, so a null here can mean that either one
  // is missing.
  const std::uint8_t* from = target != nullptr ? UseRecordAtLeast(kRecordTypeItem, source, item::kSize) : nullptr;
  if (from == nullptr) {
    // The target may already be in use when the source is missing, and then it has to be released
    // here.
    if (target != nullptr) ReleaseRecord(kRecordTypeItem, s.item);
    MarkUpdateForAbort();
    EndUpdate();
    ProgramFailureFlag = 1;
    return false;
  }
  step(from, target);
  // The steps write with no marks of their own, so the whole item is marked once.
  MarkRecordChanged(item::kFieldWhole, s.item);
  ReleaseRecord(kRecordTypeItem, source);
  ReleaseRecord(kRecordTypeItem, s.item);
  AnnounceItemChange();
  EndUpdate();
  // The copy can turn on flags in the record that the state doesn't have yet. Without loading the
  // item again, UseShownItem would find them different and the next store would fail.
  ItemInformation_LoadItem(s.item);
  return true;
}

template <typename T>
void CopyField(const std::uint8_t* from, std::uint8_t* to, int offset) {
  PutField<T>(to, offset, GetField<T>(from, offset));
}

bool Flag(const std::uint8_t* r, int offset) { return GetField<std::int16_t>(r, offset) != 0; }

// Byte offsets of two 16-bit values in the item record, which ItemInformation_CopyFromItem carries
// over unchanged.
constexpr int kActivityValueA = 500;
constexpr int kActivityValueB = 202;
constexpr std::int32_t kSellingOptionBit = 2;
constexpr std::int32_t kDetailsOptionBit = 1;

// Takes one option bit from the source and leaves the target's other bits. With target 1, source 2
// and bit 2 the result is 3.
void CopyOptionBit(const std::uint8_t* from, std::uint8_t* to, std::int32_t bit) {
  const std::int32_t options = GetField<std::int32_t>(to, item::kOptions) & ~bit;
  PutField<std::int32_t>(to, item::kOptions, options | (GetField<std::int32_t>(from, item::kOptions) & bit));
}

void CopySellingPart(const std::uint8_t* from, std::uint8_t* to, bool inventorySkipped) {
  CopyField<double>(from, to, item::kBasePrice);
  CopyField<std::int32_t>(from, to, item::kSellTaxCode);
  // The flag is set outright, because this part runs only when the source is sold.
  PutField<std::int16_t>(to, item::kSold, 1);
  CopyField<std::int32_t>(from, to, item::kIncomeAccount);
  CopyField<std::int16_t>(from, to, item::kItemsPerSellingUnit);
  std::memcpy(to + item::kSellingUnit, from + item::kSellingUnit, 6);
  // Basis 2 needs an inventoried item, which the target cannot become.
  if (!inventorySkipped || GetField<std::int16_t>(from, item::kPriceBasis) != 2) {
    CopyField<std::int16_t>(from, to, item::kPriceBasis);
  }
  CopyOptionBit(from, to, kSellingOptionBit);
  // The base price was copied above, so it and the copied matrix both come from the same source.
  CopyPriceMatrix(from, to);
}

void CopyBuyingPart(const std::uint8_t* from, std::uint8_t* to) {
  CopyField<double>(from, to, item::kReorderQuantity);
  CopyField<std::int32_t>(from, to, item::kBuyTaxCode);
  PutField<std::int16_t>(to, item::kBought, 1);
  // The cost account is copied along with the buying fields, so it may replace the one the target
  // had.
  CopyField<std::int32_t>(from, to, item::kCostAccount);
  CopyField<std::int32_t>(from, to, item::kPrimarySupplier);
  CopyField<std::int16_t>(from, to, item::kItemsPerBuyingUnit);
  std::memcpy(to + item::kBuyingUnit, from + item::kBuyingUnit, 6);
}

void CopyInventoryPart(const std::uint8_t* from, std::uint8_t* to, std::int32_t target) {
  CopyField<double>(from, to, item::kRestockLevel);
  PutField<std::int16_t>(to, item::kInventoried, 1);
  CopyField<std::int32_t>(from, to, item::kAssetAccount);
  // This runs after the buying part and takes the same field from the same source, so the result
  // does not depend on which part wrote it last.
  CopyField<std::int32_t>(from, to, item::kCostAccount);
  // The target now needs an inventory history record of its own for the current year; the source's
  // history is not copied.
  Type6Record_FindOrCreate(kHistoryInventory, target, GetCurrentFiscalYear());
}

// Custom list entries and the three custom fields of the text record.
void CopyCustomParts(const std::uint8_t* from, std::uint8_t* to, std::int32_t target) {
  // Three entries of 4 bytes each.
  std::memcpy(to + item::kCustomListEntries, from + item::kCustomListEntries, 12);
  const std::int32_t sourceTexts = GetField<std::int32_t>(from, item::kTextRecord);
  // The id is carried through the loop because setting a text can change it. Each later text then
  // goes to the record the previous call returned.
  std::int32_t texts = GetField<std::int32_t>(to, item::kTextRecord);
  for (std::int16_t n = 2; n <= 4; ++n) {
    // A source without a text record gives empty texts, which replace the target's three custom
    // fields.
    const sys::CString text = sourceTexts != 0 ? GetType2Text(n, sourceTexts) : sys::CString();
    texts = SetType2Text(n, kRecordTypeItem, target, texts, text.c_str());
  }
  PutField<std::int32_t>(to, item::kTextRecord, texts);
}

}  // namespace

bool ItemInformation_CopyFromItem(std::int32_t source) {
  const std::int32_t target = State().item;
  return CopyIntoShownItem(source, kCopySelf, [&](const std::uint8_t* from, std::uint8_t* to) {
    // An item that sales or purchases use cannot become inventoried.
    const bool skipInventory = Flag(from, item::kInventoried) && !Flag(to, item::kInventoried) &&
                               LinesUseItem(kRecordTypeLines, target, 0);
    // Parts are only added: a flag that is off in the source leaves the target's flag and fields
    // as they are. Copying from an item that is only sold onto one that is bought gives an item
    // that is both.
    if (Flag(from, item::kSold)) CopySellingPart(from, to, skipInventory);
    if (Flag(from, item::kBought)) CopyBuyingPart(from, to);
    if (Flag(from, item::kInventoried) && !skipInventory) CopyInventoryPart(from, to, target);
    CopyOptionBit(from, to, kDetailsOptionBit);
    CopyField<std::int16_t>(from, to, kActivityValueA);
    CopyField<std::int16_t>(from, to, kActivityValueB);
    // The inactive flag is copied as it is, so an inactive source makes the target inactive and an
    // active one makes it active.
    CopyField<std::int16_t>(from, to, item::kInactive);
    CopyCustomParts(from, to, target);
  });
}

bool ItemInformation_CopyPricesFromItem(std::int32_t source) {
  return CopyIntoShownItem(source, kCopyPricesSelf, [](const std::uint8_t* from, std::uint8_t* to) {
    // Only prices and quantity breaks change here; the sold flag, accounts and units of the target
    // stay as they were.
    CopyField<double>(from, to, item::kBasePrice);
    CopyPriceMatrix(from, to);
  });
}
