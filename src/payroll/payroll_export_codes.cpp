// What the payroll information export writes for a payroll category; see
// payroll_export_codes.h.
#include "payroll/payroll_export_codes.h"

#include <vector>

#include "core/collation.h"
#include "core/string_lists.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/payroll_export_file.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_rows.h"

namespace {

// Turns a payroll category into the codes, rate text and tag choice that the export writes.
// ReadExportCategory copies the record into a plain struct and the other category functions work
// from that copy, so it has to run first. CategoryFormCodes picks a string list by type, kind or
// mode, and falls back to the W-2 boxes when that gives no form code. Rates of taxes and wage
// bases both go through slot 2 of the tax table.
constexpr std::int16_t kStateIncomeCodes = 16230, kModeTwoCodes = 16231, kKindSixCodes = 16232,
                       kModeThreeCodes = 16233, kKindSevenCodes = 16234, kBoxCodes = 16235, kLongBox12Codes = 16236,
                       kShortBox12Codes = 16237, kModeThreeOtherCodes = 16238, kLocalTaxCodes = 16239,
                       kLocalStateCodes = 16240;
constexpr std::int16_t kBox1Item = 10, kBox2Item = 11, kBox14Item = 14, kAllocatedTipsItem = 8;
constexpr std::int16_t kTags = 16229;
constexpr std::int16_t kDefaultCodeItem = 17;
constexpr std::int16_t kW2BoxList = 70;
constexpr std::uint32_t kAllocatedTips = 2;
constexpr int kCategoryLimitSize = 136;
// The company's W-2 set-up record: four default box 12 codes of three
// bytes and three box 14 labels of twelve.
constexpr int kW2SetupCodes = payroll_tax::kEmployerStateCodes, kW2SetupCodeWidth = 3;
constexpr int kW2SetupLabels = payroll_tax::kEmployerIdTexts, kW2SetupLabelWidth = 12;
constexpr int kW2SetupEmployerId = payroll_tax::kStateIdText1, kW2SetupEmployerIdWidth = 20;

std::string Item(std::int16_t list, std::int16_t item) { return GetIndString(list, item).c_str(); }

std::string TwoLetters(const std::string& text) { return text.substr(0, 2); }

// Searches with a two-byte key that holds just the record's kind; the callers take 0 as no record.
std::int32_t W2SetupRecord() {
  std::uint8_t prefix[2];
  PutField<std::int16_t>(prefix, 0, payroll_tax::kKindEmployerDetails);
  return FindRecordId(payroll_tax::kRecordType, payroll_tax::kIndexKind, prefix, 2, kRelationEqual);
}

std::string W2SetupText(int offset, int width) {
  const std::int32_t id = W2SetupRecord();
  return id != 0 ? RecordText(payroll_tax::kRecordType, id, offset, width) : std::string();
}

std::string StateIdText(const std::string& code, bool second) {
  if (code.empty()) return std::string();
  // Each record found is compared again by its own code, ignoring case; the first equal one
  // decides, even when its text is empty.
  for (std::int32_t state : FindStateRecords(code.c_str())) {
    const std::string own = RecordText(payroll_tax::kRecordType, state, payroll_tax::kCode, payroll_tax::kCodeLength - 1);
    if (CompareNoCase(own.c_str(), code.c_str()) != 0) continue;
    return (second ? StateRecord_GetIdText2(state) : StateRecord_GetIdText1(state)).c_str();
  }
  return std::string();
}

}  // namespace

// Walks the pairs, keys at items 1, 3, 5 and values one item later, until an empty key or one that
// sorts after the wanted key. With keys CA and NY, a search for MD passes CA, stops at NY and
// returns empty, so an unsorted list would hide entries.
std::string LookupFormsCode(const std::string& key, std::int16_t list) {
  std::string value;
  for (std::int16_t item = 1;; item += 2) {
    const std::string entry = Item(list, item);
    if (entry.empty()) break;
    const std::int32_t order = CompareNoCase(key.c_str(), entry.c_str());
    if (order < 0) break;
    // The loop goes on after a match, which is how the last of several equal keys wins.
    if (order == 0) value = Item(list, static_cast<std::int16_t>(item + 1));
  }
  return value;
}

ExportCategory ReadExportCategory(std::int32_t id) {
  ExportCategory c;
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, id, kCategoryLimitSize) : nullptr;
  if (r == nullptr) return c;
  c.id = id;
  c.read = true;
  c.type = GetField<std::int16_t>(r, payroll_category::kTypeCode);
  const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
  // Flags of 0x00060000 give kind 6 here; flags of 0x10 give tip bits 2 below, the allocated tips
  // case.
  c.kind = (flags >> 16) & 0xF;
  c.mode = (flags >> payroll_category::kModeShift) & payroll_category::kModeMask;
  c.tipBits = (flags >> 3) & 3;
  c.rate = GetField<double>(r, payroll_category::kRateMultiplier);
  const std::int32_t linked = GetField<std::int32_t>(r, payroll_category::kLinkedState);
  // Everything needed from r is copied out before this, because the pointer must not be used after
  // the release.
  ReleaseRecord(kRecordTypePayrollCategory, id);
  c.name = PayrollCategory_GetName(id).c_str();
  // For other types the code stays empty, and an empty key finds nothing in the code tables.
  if (c.type == payroll_category::kTaxes) c.taxCode = PayrollCategory_GetTaxCode(id).c_str();
  if (c.type == payroll_category::kExpenses && linked > 0) c.linkedTax = PayrollTax_GetText(linked).c_str();
  return c;
}

bool IsStateOrLocalKind(std::uint32_t kind) { return kind == 1 || kind == 2 || kind == 6 || kind == 7; }

// Takes the choices in list order, so a later choice replaces the code set by an earlier one.
std::string CategoryW2BoxCode(const ExportCategory& c, std::string* box14Label) {
  std::string code;
  for (std::int32_t choice : LoadIdList(kW2BoxList, kRecordTypePayrollCategory, c.id)) {
    if (choice == 1) code = Item(kBoxCodes, kBox1Item);
    if (choice == 2) code = Item(kBoxCodes, kBox2Item);
    if (choice >= 3 && choice <= 6 && W2SetupRecord() != 0) {
      // Choice 5 reads the third default code, 3 * (5 - 3) = 6 bytes past the first.
      const std::string box12 = W2SetupText(kW2SetupCodes + kW2SetupCodeWidth * (choice - 3), kW2SetupCodeWidth);
      code = LookupFormsCode(box12, box12.size() == 2 ? kShortBox12Codes : kLongBox12Codes);
    }
    if (choice >= 7 && choice <= 9) {
      code = Item(kBoxCodes, kBox14Item);
      *box14Label = W2SetupText(kW2SetupLabels + kW2SetupLabelWidth * (choice - 7), kW2SetupLabelWidth);
    }
  }
  // Stands after the loop so that allocated tips override whatever the box list chose.
  if (c.type == payroll_category::kWages && c.tipBits == kAllocatedTips) code = Item(kBoxCodes, kAllocatedTipsItem);
  return code;
}

CategoryCodes CategoryFormCodes(const ExportCategory& c) {
  CategoryCodes k;
  if (c.type == payroll_category::kTaxes) {
    const std::string state = TwoLetters(c.taxCode);
    if (c.kind == 1) k.formCode = LookupFormsCode(state, kStateIncomeCodes);
    if (c.kind == 2 && state == "MD") k.formCode = LookupFormsCode(state, kStateIncomeCodes);
    if (c.kind == 2 && state != "MD") {
      // The full tax code is tried first; the state's two letters serve only when it has no entry.
      k.formCode = LookupFormsCode(c.taxCode, kLocalTaxCodes);
      if (k.formCode.empty()) k.formCode = LookupFormsCode(state, kLocalStateCodes);
    }
    if (c.kind == 6) k.formCode = LookupFormsCode(state, kKindSixCodes);
    if (c.kind == 7) {
      if (c.taxCode == "NJHC") k.formCode = "2018";
      else if (c.taxCode == "NJWF") k.formCode = "2020";
      else if (c.taxCode == "NJFL") k.formCode = "2054";
      else k.formCode = LookupFormsCode(state, kKindSevenCodes);
    }
    // Set even when no form code was found; the box fallback below may still replace it.
    if (c.kind == 1 || c.kind == 2 || c.kind == 6 || c.kind == 7) k.stateCode = state;
  }
  if (c.type == payroll_category::kExpenses && c.mode == 2) {
    k.stateCode = c.linkedTax;
    k.formCode = LookupFormsCode(k.stateCode, kModeTwoCodes);
  }
  if (c.type == payroll_category::kExpenses && c.mode == 3) {
    k.stateCode = c.linkedTax;
    k.formCode = LookupFormsCode(k.stateCode, kModeThreeCodes);
    if (k.formCode.empty()) k.formCode = LookupFormsCode(k.stateCode, kModeThreeOtherCodes);
  }
  const bool boxed = c.type == payroll_category::kWages || c.type == payroll_category::kDeductions ||
                     c.type == payroll_category::kTaxes;
  // Expenses are left out, so one without a table entry keeps an empty form code. For the other
  // three types a box code also replaces the state code with the default one; without a box code
  // the state code stays.
  if (k.formCode.empty() && boxed) {
    k.formCode = CategoryW2BoxCode(c, &k.box14Label);
    if (!k.formCode.empty()) k.stateCode = Item(kTags, kDefaultCodeItem);
  }
  return k;
}

std::string CategoryRateText(const ExportCategory& c) {
  if (c.type == payroll_category::kExpenses && c.mode <= 3) return ExportAmountText(c.rate, 5);
  if (c.type == payroll_category::kTaxes && (c.kind == 6 || c.kind == 7)) {
    // Nonzero means no row was found, and the rate is then left empty rather than written as zero.
    if (TaxTable_Lookup(c.taxCode.c_str(), 2, 0) != 0) return std::string();
    double values[5] = {};
    TaxTable_ReadValues(2, values);
    TaxTable_ClearSlot(2);
    return ExportAmountText(values[2], 4);
  }
  return std::string();
}

// Repeats the case choices of CategoryFormCodes, so a change to one must be matched in the other.
// An expense of mode 3 counts only if its linked tax misses the first table and is in the second.
bool IsLocalStyleCategory(const ExportCategory& c) {
  if (c.type == payroll_category::kTaxes && c.kind == 2) return TwoLetters(c.taxCode) != "MD";
  if (c.type == payroll_category::kTaxes && c.kind == 7) {
    return c.taxCode == "NJHC" || c.taxCode == "NJWF" || c.taxCode == "NJFL";
  }
  if (c.type == payroll_category::kExpenses && c.mode == 3) {
    return LookupFormsCode(c.linkedTax, kModeThreeCodes).empty() && !LookupFormsCode(c.linkedTax, kModeThreeOtherCodes).empty();
  }
  return false;
}

std::string W2SetupEmployerId() { return W2SetupText(kW2SetupEmployerId, kW2SetupEmployerIdWidth); }

std::string TaxIdTextForCode(const std::string& code) { return StateIdText(code, false); }

std::string TaxSecondIdTextForCode(const std::string& code) { return StateIdText(code, true); }

double TaxWageBase(const std::string& code) {
  if (code.empty() || TaxTable_Lookup(code.c_str(), 2, 0) != 0) return 0;
  double values[5] = {};
  TaxTable_ReadValues(2, values);
  TaxTable_ClearSlot(2);
  // The array counts from 0, so index 1 is the row's second value; CategoryRateText takes index 2.
  return values[1];
}
