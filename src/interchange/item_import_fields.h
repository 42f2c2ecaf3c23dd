// Reading one record of the item import (see item_import.h): the working
// values of a record, the rule of each field and the checks made once the
// record is read. What the record names (accounts, cards, list entries,
// locations) is found through lookups the caller hands in, so the rules
// can be run over any row without a company file.
#pragma once

#include <cstdint>
#include <string>

#include "sys/cstring.h"

namespace item_import {

constexpr std::int32_t kLastField = 69;
constexpr int kBreaks = 5;
constexpr int kLevels = 6;

// Status codes.
enum Code : std::int32_t {
  kNoNumber = -6,
  kNumberTooLong = -7,
  kBadNumber = -8,
  kItemExists = -9,
  // A stored item that would lose a setting it has: refused whole.
  kSettingWouldBeLost = -60,
  kNameCut = 42,
  kBadName = 43,
  kBadAccountNumber = 44,
  kSupplierCut = 45,
  kBadSupplier = 46,
  kSupplierNumberCut = 47,
  kBadSupplierNumber = 48,
  kUnitCut = 49,
  kBadUnit = 50,
  kBadPerBuying = 51,
  kBadPerSelling = 52,
  kBadReorder = 53,
  kBadRestock = 54,
  kBadPrice = 55,
  kDefaultName = 56,
  kNoAsset = 57,
  kNoIncome = 58,
  kNoExpense = 59,
  kNoCostOfSales = 60,
  kAssetNotFound = 61,
  kIncomeNotFound = 62,
  kCostNotFound = 63,
  kIncomeClass = 64,
  kCostClass = 65,
  kSupplierNotFound = 66,
  kNotBought = 70,
  kNotSold = 71,
  kNotInventoried = 72,
  kPerBuyingUnused = 74,
  kPerSellingUnused = 75,
  kDescriptionCut = 225,
  kBadDescription = 226,
  kListEntryNotFound = 227,
  kCustomFieldCut = 228,
  kBadCustomField = 229,
  kBadBreak = 230,
  kFirstBreakNotZero = 231,
  kBreakNotRising = 232,  // to 235 for breaks 2 to 5
  kBreakOfUnsold = 236,
  kPriceWithoutBreak = 238,
  kPriceOfUnsold = 239,
  kPriceReplaced = 240,
  kCostOfUnbought = 291,
  kBadInactive = 401,
  kUsedOnLines = 454,
  kNoStandardCost = 604,
  kBadStandardCost = 605,
  kLocationCut = 613,
  kBadLocation = 614,
  kLocationNotFound = 615,
  kLocationExcluded = 616,
};

struct Values {
  bool present[kLastField + 1] = {};
  std::string number, name, buyingUnit, sellingUnit, supplierNumber, description, picture;
  std::string custom[3];
  bool bought = false, sold = false, inventoried = false;
  bool detailsOption = false, sellingOption = false, inactive = false;
  std::int32_t asset = 0, income = 0, cost = 0, supplier = 0;
  std::int32_t listEntries[3] = {};
  std::int32_t sellLocation = 0, receiveLocation = 0;
  std::int16_t buyTax = 1, sellTax = 1;
  std::int16_t perBuying = 1, perSelling = 1;
  double reorder = 0, restock = 0, price = 0, standardCost = 0;
  double breaks[kBreaks] = {};
  bool breakGiven[kBreaks] = {};
  double prices[kBreaks][kLevels] = {};  // [break row][level A-F]
};

// --- Reading --------------------------------------------------------------------------------


// What a record names, found for the reading: the account of a five-digit
// number, the record a lookup kind finds for exactly the text, and the
// location of a code (0 with the refusal's code when it cannot be used).
struct Lookups {
  std::int32_t (*account)(const char* digits);
  std::int32_t (*record)(const char* text, std::int16_t kind);
  std::int32_t (*location)(const char* code, bool selling, std::int32_t* refusal);
};

// Reads one field by its rule; true when its value was taken.
bool ReadField(std::int16_t field, const sys::CString& text, const Lookups& lookups, Values& v);
// The quantity breaks of a sold item must rise: from the last down, a
// break not above the one before it (or after a break of 0) goes with
// those after it.
void CheckBreaks(Values& v);
// Each setting needs its accounts; a setting without them is dropped.
void CheckFlags(Values& v);

}  // namespace item_import
