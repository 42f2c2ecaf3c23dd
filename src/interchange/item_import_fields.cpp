// Reading one record of the item import (see item_import_fields.h).
#include "interchange/item_import_fields.h"

#include <cmath>

#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_run.h"

namespace item_import {
namespace {

constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kItemNoWord = 122;
constexpr std::int16_t kCardLookup = 18;
constexpr std::int16_t kFirstCustomListLookup = 91;

const Lookups* current = nullptr;

std::int32_t Lookup(const sys::CString& text, std::int16_t kind) { return current->record(text.c_str(), kind); }

// A number of the allowed characters parsed with that many decimals.
bool TakeNumber(sys::CString text, bool amount, std::int32_t limit, std::int32_t decimals, double* value) {
  if (amount) AllowAmountImportChars(limit, true, false);
  else AllowDateImportChars(limit, decimals > 0, false);
  if (CheckImportFieldChars(text) != kImportFieldOk || ParseFractionNumber(text, decimals) == 0) return false;
  if (!std::isfinite(ParsedNumberValue)) return false;
  *value = RoundToDecimals(decimals, ParsedNumberValue);
  return true;
}

bool TakeWholeCount(sys::CString text, std::int16_t* value) {
  AllowDigitImportChars(4, false, false);
  if (CheckImportFieldChars(text) != kImportFieldOk || ParseFractionNumber(text, 0) == 0) return false;
  if (!(ParsedNumberValue >= 1 && ParsedNumberValue <= 9999) || ParsedNumberValue != std::floor(ParsedNumberValue)) {
    return false;
  }
  *value = static_cast<std::int16_t>(ParsedNumberValue);
  return true;
}

// Fields 6 to 8: a separator after the first digit is dropped, the number
// is padded to five digits and looked up.
bool TakeAccount(sys::CString text, std::int16_t field, std::int32_t* value) {
  std::string digits = text.c_str();
  if (digits.size() > 1 && (digits[1] < '0' || digits[1] > '9')) digits.erase(1, 1);
  while (digits.size() < 5) digits += '0';
  sys::CString padded(digits.c_str());
  AllowDigitImportChars(5, false, false);
  if (CheckImportFieldChars(padded) != kImportFieldOk) {
    NoteImportError(kBadAccountNumber);
    return false;
  }
  if (field != 6 && padded.GetLength() > 0 && padded.c_str()[0] < '4') {
    NoteImportError(field == 7 ? kIncomeClass : kCostClass);
    return false;
  }
  *value = current->account(padded.c_str());
  if (*value != 0) return true;
  NoteImportError(field == 6 ? kAssetNotFound : field == 7 ? kIncomeNotFound : kCostNotFound);
  return false;
}

bool TakeLocation(sys::CString text, bool selling, std::int32_t* value) {
  AllowAnyImportChars(10);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check != kImportFieldOk) {
    NoteImportError(check == kImportFieldCut ? kLocationCut : kBadLocation);
    return false;
  }
  std::int32_t refusal = kLocationNotFound;
  const std::int32_t location = current->location(text.c_str(), selling, &refusal);
  if (location == 0) {
    NoteImportError(refusal);
    return false;
  }
  *value = location;
  return true;
}

bool TakeBreak(const sys::CString& text, std::int16_t field, Values& v) {
  const int t = field - 31;
  double value = 0;
  if (field == 31) {
    sys::CString plain = text;
    if (ParseFractionNumber(plain, 3) == 0 || !std::isfinite(ParsedNumberValue)) {
      NoteImportError(kBadBreak);
      return false;
    }
    value = RoundToDecimals(3, ParsedNumberValue);
    if (value != 0) NoteImportError(kFirstBreakNotZero);
  } else if (!TakeNumber(text, true, 10, 3, &value)) {
    NoteImportError(kBadBreak);
    return false;
  }
  v.breaks[t] = value;
  v.breakGiven[t] = true;
  return true;
}

bool ReadOneField(std::int16_t field, const sys::CString& text, Values& v) {
  switch (field) {
    case 1: return TakeImportText(text, 30, kBadNumber, kNumberTooLong, false, &v.number);
    case 2: return TakeImportText(text, 30, kBadName, kNameCut, true, &v.name);
    case 3: v.bought = true; return true;
    case 4: v.sold = true; return true;
    case 5: v.inventoried = true; return true;
    case 6: return TakeAccount(text, field, &v.asset);
    case 7: return TakeAccount(text, field, &v.income);
    case 8: return TakeAccount(text, field, &v.cost);
    case 9: return TakeImportText(text, 255, 0, 0, false, &v.picture);
    case 10: {
      AllowAnyImportChars(255);
      sys::CString description = text;
      const std::int32_t check = CheckImportFieldChars(description);
      if (check == kImportFieldRefused) {
        NoteImportError(kDescriptionCut);
        NoteImportError(kBadDescription);
        return false;
      }
      if (check == kImportFieldCut) NoteImportError(kDescriptionCut);
      v.description = description.c_str();
      return true;
    }
    case 11: v.detailsOption = true; return true;
    case 12:
    case 13:
    case 14: {
      const std::int32_t entry = Lookup(text, static_cast<std::int16_t>(kFirstCustomListLookup + field - 12));
      if (entry == 0) {
        NoteImportError(kListEntryNotFound);
        return false;
      }
      v.listEntries[field - 12] = entry;
      return true;
    }
    case 15:
    case 16:
    case 17: {
      AllowAnyImportChars(30);
      sys::CString custom = text;
      const std::int32_t check = CheckImportFieldChars(custom);
      if (check != kImportFieldOk) NoteImportError(check == kImportFieldCut ? kCustomFieldCut : kBadCustomField);
      v.custom[field - 15] = custom.c_str();
      return true;
    }
    case 18: {
      std::string name;
      if (!TakeImportText(text, 52, kBadSupplier, kSupplierCut, true, &name)) return false;
      v.supplier = Lookup(name.c_str(), kCardLookup);
      if (v.supplier == 0) NoteImportError(kSupplierNotFound);
      return v.supplier != 0;
    }
    case 19: return TakeImportText(text, 30, kBadSupplierNumber, kSupplierNumberCut, true, &v.supplierNumber);
    case 20: v.buyTax = 2; return true;
    case 21: return TakeImportText(text, 5, kBadUnit, kUnitCut, true, &v.buyingUnit);
    case 22:
      if (TakeWholeCount(text, &v.perBuying)) return true;
      NoteImportError(kBadPerBuying);
      return false;
    case 23:
      if (TakeNumber(text, false, 10, 3, &v.reorder)) return true;
      NoteImportError(kBadReorder);
      return false;
    case 24:
      if (TakeNumber(text, false, 10, 3, &v.restock)) return true;
      NoteImportError(kBadRestock);
      return false;
    case 25:
      if (TakeNumber(text, true, 11, 4, &v.price)) return true;
      NoteImportError(kBadPrice);
      return false;
    case 26: return TakeImportText(text, 5, kBadUnit, kUnitCut, true, &v.sellingUnit);
    case 27: v.sellTax = 2; return true;
    case 28: {
      sys::CString upper = text;
      upper.MakeUpper();
      const sys::CString no = GetIndString(kRunTexts, kItemNoWord);
      v.sellingOption = !(no.GetLength() == 1 && no.c_str()[0] == upper.c_str()[0]);
      return true;
    }
    case 29: return false;
    case 30:
      if (TakeWholeCount(text, &v.perSelling)) return true;
      NoteImportError(kBadPerSelling);
      return false;
    case 66: {
      AllowAnyImportChars(1);
      sys::CString flag = text;
      if (CheckImportFieldChars(flag) != kImportFieldOk) {
        NoteImportError(kBadInactive);
        return false;
      }
      v.inactive = !(flag == "N" || flag == "n");
      return true;
    }
    case 67:
      if (!TakeNumber(text, true, 11, 4, &v.standardCost)) NoteImportError(kBadStandardCost);
      return true;
    case 68: return TakeLocation(text, true, &v.sellLocation);
    case 69: return TakeLocation(text, false, &v.receiveLocation);
    default: break;
  }
  if (field >= 31 && field <= 35) return TakeBreak(text, field, v);
  if (field >= 36 && field <= 65) {
    const int index = field - 36;
    if (TakeNumber(text, true, 11, 4, &v.prices[index / kLevels][index % kLevels])) return true;
    NoteImportError(kBadPrice);
    return false;
  }
  return false;
}

}  // namespace

bool ReadField(std::int16_t field, const sys::CString& text, const Lookups& lookups, Values& v) {
  if (field < 1 || field > kLastField) return false;
  current = &lookups;
  const bool taken = ReadOneField(field, text, v);
  current = nullptr;
  return taken;
}

void CheckBreaks(Values& v) {
  for (int t = kBreaks - 1; t >= 1; --t) {
    const bool rises = v.breaks[t] > v.breaks[t - 1] && (t == 1 || v.breaks[t - 1] != 0);
    if (rises) continue;
    if (v.breaks[t] != 0) NoteImportError(kBreakNotRising + t - 1);
    for (int u = t; u < kBreaks; ++u) {
      v.breakGiven[u] = false;
      v.present[31 + u] = false;
      v.breaks[u] = 0;
    }
  }
}

void CheckFlags(Values& v) {
  if (v.inventoried && v.asset == 0) {
    NoteImportError(kNoAsset);
    v.inventoried = false;
  }
  if (v.sold && v.income == 0) {
    NoteImportError(kNoIncome);
    v.sold = false;
  }
  if (v.bought && !v.inventoried && v.cost == 0) {
    NoteImportError(kNoExpense);
    v.bought = false;
  }
  if (v.sold && v.inventoried && v.cost == 0) {
    NoteImportError(kNoCostOfSales);
    v.sold = false;
    v.income = 0;
  }
}

}  // namespace item_import
