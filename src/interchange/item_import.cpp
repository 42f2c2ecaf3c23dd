// The item importer (see item_import.h).
#include "interchange/item_import.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/failure.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/item_import_fields.h"
#include "inventory/location_object.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/record_texts.h"

namespace {

using namespace item_import;

// Turns one file record into a new item or into changes to a stored one. ImportItemRecord reads
// the fields into a Values with a present flag per field number, then opens one update in which
// CreateItem or UpdateItem writes the item. Both first bring the bought, sold and inventoried
// settings into line with the other values, then write straight into the item's record while it is
// in use. A negative status code or a program failure at any point aborts the update, so the
// writers may note a refusal after they have begun to write.
constexpr std::int16_t kItemTexts = 1600;
constexpr std::int16_t kDefaultNameItem = 91;
constexpr std::int16_t kHistoryInventory = 127;
constexpr std::int16_t kItemLookup = 1;
constexpr std::int16_t kAccountLookup = 114;
constexpr std::int16_t kLocationLookup = 302;
constexpr std::int16_t kRecordTypeLines = 16;
constexpr std::int16_t kLinesItemIndex = 3;

// Record field ids of the item.
enum : std::int32_t {
  // These ids tell MarkRecordChanged which field changed; where the value lies in the record is
  // given separately by the item offsets.
  kFieldPerBuying = 2627,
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
  kFieldSupplierNumber = 2651,
  kFieldName = 2652,
  // First id of a run: break t is 2658 + t. The price ids below run on in the same way, row by
  // row.
  kFieldBreakFirst = 2658,
  kFieldPriceFirst = 2663,
  kFieldTextRecord = 2693,
  kFieldInactive = 2700,
  kFieldSellingOption = 2701,
  kFieldSellLocation = 2754,
  kFieldReceiveLocation = 2755,
  kFieldStandardCost = 2756,
};

// The record a lookup kind finds for exactly the text; 0 when none.
std::int32_t Lookup(const char* text, std::int16_t kind) {
  std::int32_t id = 0, count = 0;
  bool exact = false;
  LookupRecordByText(true, text, kind, &id, &count, &exact);
  return exact ? id : 0;
}

// The digits are put into the stored form of an account number before the lookup, which accepts an
// exact match alone.
std::int32_t AccountOfDigits(const char* digits) {
  return Lookup(NormalizeAccountNumberText(digits, false).c_str(), kAccountLookup);
}

// A selling location must not be one kept out of the transactions' lists.
std::int32_t LocationOfCode(const char* code, bool selling, std::int32_t* refusal) {
  const std::int32_t location = Lookup(code, kLocationLookup);
  // An unknown code also gives 0 but leaves refusal untouched, so the caller can tell it from an
  // excluded location.
  if (location == 0 || !selling || !HasSeveralLocations()) return location;
  LocationObject object;
  LocationObject_Construct(object, location);
  if (!LocationObject_GetExclusion1(object)) return location;
  *refusal = kLocationExcluded;
  return 0;
}

// The lookups ReadField uses to turn texts into record ids. Passing them in keeps the field
// reading apart from the company's data.
constexpr Lookups kCompanyLookups = {AccountOfDigits, Lookup, LocationOfCode};

// Lists that show items, refreshed after an item changed.
constexpr std::int16_t kItemLists[] = {1, 2, 3, 4, 5, 6, 7, 8, 15, 42, 43, 78, 79, 142, 143, 144, 145, 241, 242, 310, 316, 322};

// --- Writing --------------------------------------------------------------------------------

template <typename T>
void Store(std::uint8_t* r, int offset, std::int32_t fieldId, std::int32_t item, T value) {
  // An equal value is neither written nor marked, so importing the same record again does not
  // report changes that did not happen. The item's record must be in use by the caller.
  if (GetField<T>(r, offset) == value) return;
  PutField<T>(r, offset, value);
  MarkRecordChanged(fieldId, item);
}

// Writes a fixed field padded with zeros, so that the comparison can cover its full length. The
// length includes the closing zero: a unit field of 6 keeps 5 characters, and "carton" becomes
// "carto". It must not exceed the 32 bytes of the buffer.
void StoreText(std::uint8_t* r, int offset, int length, std::int32_t fieldId, std::int32_t item, const std::string& text) {
  char field[32] = {};
  std::memcpy(field, text.c_str(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(length - 1)));
  if (std::memcmp(r + offset, field, static_cast<std::size_t>(length)) == 0) return;
  std::memcpy(r + offset, field, static_cast<std::size_t>(length));
  MarkRecordChanged(fieldId, item);
}

// Text n of the item's text record, when it differs.
void StoreItemText(std::uint8_t* r, std::int32_t item, std::int16_t n, const std::string& text, std::int32_t fieldId) {
  const std::int32_t before = GetField<std::int32_t>(r, item::kTextRecord);
  if (before != 0 && GetType2Text(n, before).c_str() == text) return;
  // An empty text does not create a text record for an item that has none.
  if (before == 0 && text.empty()) return;
  const std::int32_t after = SetType2Text(n, kRecordTypeItem, item, before, text.c_str());
  // Setting a text may give the item another text record; the new id must be stored, or the item
  // would lose its link to the text.
  if (after != before) {
    PutField<std::int32_t>(r, item::kTextRecord, after);
    MarkRecordChanged(kFieldTextRecord, item);
  }
  // Custom texts pass 0, as they have no field id to mark.
  if (fieldId != 0) MarkRecordChanged(fieldId, item);
}

// Looks for a single line record through the index that begins with the item's id. One hit settles
// the question, and the found record must be released again.
bool UsedOnLines(std::int32_t item) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &item, 4);
  std::uint8_t* r = FindRecord(kRecordTypeLines, kLinesItemIndex, prefix, 4, kRelationEqual);
  if (r == nullptr) return false;
  ReleaseRecord(kRecordTypeLines, RecordImageId(r));
  return true;
}

void AnnounceItems() {
  for (const std::int16_t list : kItemLists) NotifyListUpdate(list, nullptr, false);
}

// The prices of the rows whose break was given; level A of row 0 is the
// selling price.
void StorePrices(std::uint8_t* r, std::int32_t id, const Values& v, bool sold) {
  for (int row = 0; row < kBreaks; ++row) {
    for (int level = 0; level < kLevels; ++level) {
      // Field numbers run by row and then by level from 36: with six levels, row 1 level B is 36 +
      // 6 + 1 = 43.
      const std::int16_t field = static_cast<std::int16_t>(36 + row * kLevels + level);
      if (!v.present[field]) continue;
      if (!v.breakGiven[row]) {
        // Noted if the break's own field was given; otherwise the price is passed over silently.
        if (v.present[31 + row]) NoteImportError(kPriceWithoutBreak);
        continue;
      }
      double price = v.prices[row][level];
      // Field 25 and the first price of the matrix are the same price. If both are given and
      // differ, field 25 wins and the replacement is noted.
      if (row == 0 && level == 0 && v.present[25] && price != v.price) {
        NoteImportError(kPriceReplaced);
        price = v.price;
      }
      if (!sold) {
        if (price != 0) NoteImportError(kPriceOfUnsold);
        continue;
      }
      Store<double>(r, item::kPriceMatrix + 8 * (row * kLevels + level), kFieldPriceFirst + row * kLevels + level, id,
                    price);
      // The base price repeats level A of row 0 and must change together with it.
      if (row == 0 && level == 0) Store<double>(r, item::kBasePrice, kFieldBasePrice, id, price);
    }
  }
}

// The selling price fills the empty levels B to F of row 0, then level A.
void StoreSellingPrice(std::uint8_t* r, std::int32_t id, double price) {
  // With A 10, B 0 and C 9, a price of 12 gives A 12, B 12 and C 9: levels that already have a
  // price keep it.
  for (int level = 1; level < kLevels; ++level) {
    if (GetField<double>(r, item::kPriceMatrix + 8 * level) == 0) {
      Store<double>(r, item::kPriceMatrix + 8 * level, kFieldPriceFirst + level, id, price);
    }
  }
  Store<double>(r, item::kPriceMatrix, kFieldPriceFirst, id, price);
  Store<double>(r, item::kBasePrice, kFieldBasePrice, id, price);
}

// Several settings share the options word, so one bit is changed and the others are kept.
void SetOption(std::uint8_t* r, std::int32_t id, std::int32_t bit, std::int32_t fieldId, bool on) {
  const std::int32_t options = GetField<std::int32_t>(r, item::kOptions);
  Store<std::int32_t>(r, item::kOptions, fieldId, id, on ? (options | bit) : (options & ~bit));
}

// Writes the fields that do not depend on the item being bought, sold or inventoried. Fields the
// record did not give keep what is stored.
void StoreCommon(std::uint8_t* r, std::int32_t id, const Values& v) {
  if (v.present[9]) StoreItemText(r, id, 6, v.picture, 2699);
  if (v.present[10]) StoreItemText(r, id, 5, v.description, 2698);
  if (v.present[11]) SetOption(r, id, 1, kFieldDetailsOption, v.detailsOption);
  for (int n = 0; n < 3; ++n) {
    // An entry of 0 is skipped, so the list entry the item has stays.
    if (v.present[12 + n] && v.listEntries[n] != 0) Item_SetCustomListEntry(id, v.listEntries[n], n);
    // In the item's text record number 1 is the supplier's number, 2 to 4 are the custom texts, 5
    // the description and 6 the picture.
    if (v.present[15 + n]) StoreItemText(r, id, static_cast<std::int16_t>(2 + n), v.custom[n], 0);
  }
  if (v.present[66]) Store<std::int16_t>(r, item::kInactive, kFieldInactive, id, v.inactive ? 1 : 0);
  if (v.present[28]) SetOption(r, id, 2, kFieldSellingOption, v.sellingOption);
}

// Values of settings the item does not have go back to their defaults.
void DropValuesOfMissingSettings(Values& v) {
  // Compares with the defaults, so that a column holding just default values raises no note. The
  // cost account counts as a buying value when the item is not inventoried; otherwise it belongs
  // to selling.
  const bool buyingGiven = v.supplier != 0 || !v.supplierNumber.empty() || v.buyTax == 2 || !v.buyingUnit.empty() ||
                           v.reorder != 0 || v.perBuying != 1 || v.standardCost != 0 || (!v.inventoried && v.cost != 0);
  if (!v.bought && buyingGiven) {
    NoteImportError(kNotBought);
    v.supplier = 0;
    v.supplierNumber.clear();
    v.buyTax = 1;
    v.buyingUnit.clear();
    v.reorder = v.standardCost = 0;
    // Resetting the factor here keeps the stock test further down from reporting it a second time:
    // 12 per buying unit on an item that is neither bought nor inventoried gives one note.
    v.perBuying = 1;
    if (!v.inventoried) v.cost = 0;
  }
  const bool sellingGiven =
      v.price != 0 || !v.sellingUnit.empty() || v.sellTax == 2 || v.income != 0 || v.perSelling != 1;
  if (!v.sold && sellingGiven) {
    NoteImportError(kNotSold);
    v.price = 0;
    v.sellingUnit.clear();
    v.sellTax = 1;
    v.income = 0;
    v.perSelling = 1;
  }
  const bool stockGiven = v.restock != 0 || v.asset != 0 || v.perBuying != 1 || v.perSelling != 1 ||
                          v.sellLocation != 0 || v.receiveLocation != 0;
  if (!v.inventoried && stockGiven) {
    NoteImportError(kNotInventoried);
    v.restock = 0;
    v.asset = 0;
    v.perBuying = v.perSelling = 1;
    v.sellLocation = v.receiveLocation = 0;
  }
}

std::int32_t CreateItem(Values& v) {
  // The settings are checked first, because the next step drops values according to them.
  CheckFlags(v);
  DropValuesOfMissingSettings(v);
  std::int32_t id = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &id);
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, item::kSize) : nullptr;
  if (r == nullptr) {
    // The flag makes ImportItemRecord abort the update.
    ProgramFailureFlag = 1;
    return 0;
  }
  StoreText(r, item::kNumber, item::kTextLength, 2650, id, v.number);
  if (v.name.empty()) {
    NoteImportError(kDefaultName);
    v.name = GetIndString(kItemTexts, kDefaultNameItem).c_str();
  }
  StoreText(r, item::kName, item::kTextLength, kFieldName, id, v.name);
  // Plain writes suffice from here on, as the new record is marked as a whole at the end. Both
  // factors start at 1 and stay there unless the item is inventoried.
  PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
  PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
  PutField<std::int16_t>(r, item::kBought, v.bought ? 1 : 0);
  PutField<std::int16_t>(r, item::kSold, v.sold ? 1 : 0);
  PutField<std::int16_t>(r, item::kInventoried, v.inventoried ? 1 : 0);
  PutField<std::int32_t>(r, item::kOptions, v.sellingOption ? 2 : 0);
  PutField<std::int16_t>(r, item::kInactive, v.inactive ? 1 : 0);
  PutField<std::int32_t>(r, item::kSellLocation, v.sellLocation);
  PutField<std::int32_t>(r, item::kReceiveLocation, v.receiveLocation);
  if (v.bought) {
    PutField<double>(r, item::kStandardCost, v.standardCost);
    // One field holds the cost account for two cases: a bought item that is not inventoried here,
    // and a sold item that is inventoried below.
    if (!v.inventoried) PutField<std::int32_t>(r, item::kCostAccount, v.cost);
    PutField<std::int32_t>(r, item::kPrimarySupplier, v.supplier);
    StoreItemText(r, id, 1, v.supplierNumber, kFieldSupplierNumber);
    StoreText(r, item::kBuyingUnit, 6, kFieldBuyingUnit, id, v.buyingUnit);
    PutField<double>(r, item::kReorderQuantity, v.reorder);
    if (v.inventoried) PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, v.perBuying);
    PutField<std::int32_t>(r, item::kBuyTaxCode, v.buyTax);
  }
  if (v.sold) {
    PutField<std::int32_t>(r, item::kIncomeAccount, v.income);
    if (v.inventoried) PutField<std::int32_t>(r, item::kCostAccount, v.cost);
    StoreText(r, item::kSellingUnit, 6, kFieldSellingUnit, id, v.sellingUnit);
    if (v.inventoried) PutField<std::int16_t>(r, item::kItemsPerSellingUnit, v.perSelling);
    StoreSellingPrice(r, id, v.price);
    PutField<std::int32_t>(r, item::kSellTaxCode, v.sellTax);
  }
  if (v.inventoried) {
    PutField<double>(r, item::kRestockLevel, v.restock);
    PutField<std::int32_t>(r, item::kAssetAccount, v.asset);
    // An inventoried item needs its history record for the current fiscal year; UpdateItem does
    // the same when it turns the setting on.
    Type6Record_FindOrCreate(kHistoryInventory, id, GetCurrentFiscalYear());
  }
  StoreCommon(r, id, v);
  if (v.sold && v.breakGiven[1]) {
    for (int t = 0; t < kBreaks; ++t) {
      if (v.breakGiven[t]) Store<double>(r, item::kQuantityBreaks + 8 * t, kFieldBreakFirst + t, id, v.breaks[t]);
    }
  } else if (v.breaks[3] != 0) {
    NoteImportError(kBreakOfUnsold);
  }
  if (v.present[36]) StorePrices(r, id, v, v.sold);
  // Covers the plain writes above, which marked nothing themselves.
  MarkRecordChanged(item::kFieldWhole, id);
  ReleaseRecord(kRecordTypeItem, id);
  AnnounceItems();
  return id;
}

// The stored item keeps every setting it has; missing accounts come from
// it. Refused when a setting it has would still be lost.
bool MergeStoredSettings(std::uint8_t* r, std::int32_t id, Values& v) {
  const bool storedBought = GetField<std::int16_t>(r, item::kBought) != 0;
  const bool storedSold = GetField<std::int16_t>(r, item::kSold) != 0;
  const bool storedInventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  // Settings are joined with the stored ones: a record can turn one on, but a "no" does not turn
  // it off.
  v.bought = v.bought || storedBought;
  v.sold = v.sold || storedSold;
  const bool wantsInventory = v.inventoried && !storedInventoried;
  v.inventoried = v.inventoried || storedInventoried;
  // An item that already stands on lines cannot become inventoried. The wish is dropped, and noted
  // if field 5 asked for it, while the rest of the import goes on.
  if (wantsInventory && UsedOnLines(id)) {
    v.inventoried = false;
    if (v.present[5]) NoteImportError(kUsedOnLines);
  }
  // Missing accounts are filled in before CheckFlags, so that it judges the item as it would be
  // stored and not the record alone.
  if (v.sold && v.income == 0) v.income = GetField<std::int32_t>(r, item::kIncomeAccount);
  if (v.inventoried && v.asset == 0) v.asset = GetField<std::int32_t>(r, item::kAssetAccount);
  if (v.cost == 0 && (v.bought || (v.sold && v.inventoried))) v.cost = GetField<std::int32_t>(r, item::kCostAccount);
  CheckFlags(v);
  // CheckFlags may have taken a setting away. If the stored item has that setting, the import
  // stops here, before anything was written to the item.
  if ((storedBought && !v.bought) || (storedSold && !v.sold) || (storedInventoried && !v.inventoried)) {
    NoteImportError(kSettingWouldBeLost);
    return false;
  }
  if (!v.inventoried) v.asset = 0;
  if (!v.sold) v.income = 0;
  // The cost account is kept for a sold item that is inventoried or a bought one that is not. An
  // inventoried item that is not sold ends with 0.
  if (!((v.sold && v.inventoried) || (v.bought && !v.inventoried))) v.cost = 0;
  return true;
}

void UpdateBuying(std::uint8_t* r, std::int32_t id, Values& v) {
  // Notes the refusal and tells the caller to store an empty value instead. It is asked for fields
  // that are present, so absent ones raise no note.
  auto notBought = [&v](std::int16_t field) {
    if (!v.present[field] || v.bought) return false;
    NoteImportError(kNotBought);
    return true;
  };
  if (v.present[18]) Store<std::int32_t>(r, item::kPrimarySupplier, kFieldSupplier, id, notBought(18) ? 0 : v.supplier);
  if (v.present[19]) StoreItemText(r, id, 1, notBought(19) ? std::string() : v.supplierNumber, kFieldSupplierNumber);
  // Field 3 counts as well, because a change of the bought setting changes whether the item has a
  // buying tax code at all.
  if (v.present[20] || v.present[3]) {
    if (!v.bought && v.buyTax == 2) NoteImportError(kNotBought);
    Store<std::int32_t>(r, item::kBuyTaxCode, kFieldBuyTax, id, v.bought ? v.buyTax : 0);
  }
  if (v.present[21]) StoreText(r, item::kBuyingUnit, 6, kFieldBuyingUnit, id, notBought(21) ? std::string() : v.buyingUnit);
  if (v.present[22]) {
    std::int16_t per = v.perBuying;
    // A factor needs an item both bought and inventoried: 12 given for any other item is noted and
    // stored as 1.
    if (per != 1 && !(v.bought && v.inventoried)) {
      NoteImportError(kPerBuyingUnused);
      per = 1;
    }
    Store<std::int16_t>(r, item::kItemsPerBuyingUnit, kFieldPerBuying, id, per);
  }
  if (v.present[23]) {
    double reorder = v.reorder;
    if (reorder != 0 && !v.bought) {
      NoteImportError(kNotBought);
      reorder = 0;
    }
    Store<double>(r, item::kReorderQuantity, kFieldReorder, id, reorder);
  }
  if (v.present[67]) {
    // For an item that is not bought the stored standard cost stays as it is.
    if (v.bought) Store<double>(r, item::kStandardCost, kFieldStandardCost, id, v.standardCost);
    else NoteImportError(kCostOfUnbought);
  }
}

void UpdateSelling(std::uint8_t* r, std::int32_t id, Values& v) {
  if (v.present[25]) {
    if (v.price != 0 && !v.sold) {
      NoteImportError(kNotSold);
    } else if (v.price != GetField<double>(r, item::kBasePrice)) {
      StoreSellingPrice(r, id, v.price);
    }
  }
  if (v.present[26]) {
    const bool drop = !v.sold;
    if (drop) NoteImportError(kNotSold);
    StoreText(r, item::kSellingUnit, 6, kFieldSellingUnit, id, drop ? std::string() : v.sellingUnit);
  }
  if (v.present[27] || v.present[4]) {
    if (!v.sold && v.sellTax == 2) NoteImportError(kNotSold);
    Store<std::int32_t>(r, item::kSellTaxCode, kFieldSellTax, id, v.sold ? v.sellTax : 0);
  }
  if (v.present[30]) {
    std::int16_t per = v.perSelling;
    if (per != 1 && !(v.sold && v.inventoried)) {
      NoteImportError(kPerSellingUnused);
      per = 1;
    }
    Store<std::int16_t>(r, item::kItemsPerSellingUnit, kFieldPerSelling, id, per);
  }
  for (int t = 0; t < kBreaks; ++t) {
    if (!v.present[31 + t] || !v.breakGiven[t]) continue;
    if (!v.sold) {
      if (v.breaks[t] != 0) NoteImportError(kBreakOfUnsold);
      continue;
    }
    // Neighbours come from the record as it stands: lower rows may already hold breaks from this
    // import, higher rows still hold the stored ones.
    const double next = t < kBreaks - 1 ? GetField<double>(r, item::kQuantityBreaks + 8 * (t + 1)) : 0;
    const double before = t > 0 ? GetField<double>(r, item::kQuantityBreaks + 8 * (t - 1)) : 0;
    // If row 1 is given as 60 and row 2 holds 50, code 232 is noted and the stored break stays. A
    // next break of 0 is empty and sets no limit.
    if (t < kBreaks - 1 && next != 0 && v.breaks[t] > next) {
      NoteImportError(200 + 31 + t);
      continue;
    }
    // The last row has no row above it, so it is compared with the one below instead.
    if (t == kBreaks - 1 && v.breaks[t] < before) {
      NoteImportError(kBreakNotRising + 3);
      continue;
    }
    Store<double>(r, item::kQuantityBreaks + 8 * t, kFieldBreakFirst + t, id, v.breaks[t]);
  }
  // Comes after the selling price, so that a matrix price given in the file is written last and
  // replaces what the selling price filled in.
  StorePrices(r, id, v, v.sold);
}

void UpdateStock(std::uint8_t* r, std::int32_t id, Values& v) {
  if (v.present[24]) {
    double restock = v.restock;
    if (restock != 0 && !v.inventoried) {
      NoteImportError(kNotInventoried);
      restock = 0;
    }
    Store<double>(r, item::kRestockLevel, kFieldRestock, id, restock);
  }
  // Both locations follow one rule: an item that is not inventoried gets 0, with a note.
  for (const std::int16_t field : {68, 69}) {
    if (!v.present[field]) continue;
    std::int32_t location = field == 68 ? v.sellLocation : v.receiveLocation;
    if (!v.inventoried) {
      NoteImportError(kNotInventoried);
      location = 0;
    }
    Store<std::int32_t>(r, field == 68 ? item::kSellLocation : item::kReceiveLocation,
                        field == 68 ? kFieldSellLocation : kFieldReceiveLocation, id, location);
  }
}

std::int32_t UpdateItem(std::int32_t id, Values& v) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  if (r == nullptr) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (!MergeStoredSettings(r, id, v)) {
    // The record must be released on this path too, and the 0 returned means that no item was
    // changed.
    ReleaseRecord(kRecordTypeItem, id);
    return 0;
  }
  if (v.present[2]) StoreText(r, item::kName, item::kTextLength, kFieldName, id, v.name);
  // After the merge a stored setting is still on, so these writes can turn one on but not off.
  Store<std::int16_t>(r, item::kBought, kFieldBought, id, v.bought ? 1 : 0);
  Store<std::int16_t>(r, item::kSold, kFieldSold, id, v.sold ? 1 : 0);
  if (v.inventoried && GetField<std::int16_t>(r, item::kInventoried) == 0) {
    Store<std::int16_t>(r, item::kInventoried, kFieldInventoried, id, 1);
    Type6Record_FindOrCreate(kHistoryInventory, id, GetCurrentFiscalYear());
  }
  // Written without asking whether the fields were given, because the merge has put the stored
  // accounts in place of missing ones. Equal values are not marked.
  Store<std::int32_t>(r, item::kAssetAccount, kFieldAsset, id, v.asset);
  Store<std::int32_t>(r, item::kIncomeAccount, kFieldIncome, id, v.income);
  Store<std::int32_t>(r, item::kCostAccount, kFieldCost, id, v.cost);
  UpdateBuying(r, id, v);
  UpdateSelling(r, id, v);
  UpdateStock(r, id, v);
  StoreCommon(r, id, v);
  ReleaseRecord(kRecordTypeItem, id);
  AnnounceItems();
  return id;
}

}  // namespace

std::int32_t ImportItemRecord() {
  ImportStatusCode = 0;
  Values v;
  const bool any = ReadMatchedImportFields([&v](std::int16_t field, const sys::CString& text) {
    // A field counts as present once ReadField has accepted it; the writers rely on this to leave
    // the others alone.
    if (ReadField(field, text, kCompanyLookups, v)) v.present[field] = true;
  });
  if (ProgramFailureFlag == 0) BeginImportRecord();
  // A blank record is neither an error nor logged.
  if (!any) return 0;
  std::int32_t id = 0;
  if (ImportStatusCode >= 0 && ProgramFailureFlag == 0) {
    // Without a number the item can be neither found nor created, so this comes before the test
    // for the standard cost, which a bought item needs on changes too.
    if (!v.present[1]) NoteImportError(kNoNumber);
    else if (v.bought && !v.present[67]) NoteImportError(kNoStandardCost);
  }
  if (ImportStatusCode >= 0 && ProgramFailureFlag == 0 && BeginUpdate()) {
    if (v.sold) CheckBreaks(v);
    const std::int32_t existing = Lookup(v.number.c_str(), kItemLookup);
    // With option 0 an item that exists is not changed; any other option updates it.
    if (existing != 0 && ImportSettings.duplicateOption == 0) NoteImportError(kItemExists);
    else id = existing != 0 ? UpdateItem(existing, v) : CreateItem(v);
    // Must come before EndUpdate. Refusals can turn up after fields were written, and the abort
    // takes back the whole item.
    if (ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
  }
  LogImportRecord();
  // A refused record gives 0 even if an item had been created, since the abort has undone it.
  return ImportStatusCode < 0 ? 0 : id;
}

// For callers that do not need the item's id; the outcome stays in ImportStatusCode.
void ImportItemRecordOfRun() { ImportItemRecord(); }
