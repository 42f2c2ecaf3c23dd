// The payroll category lists by type code (record_list_payroll.h).
#include "objects/record_list_payroll.h"

#include <cstring>
#include <initializer_list>

#include "core/memory.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_list_selections.h"
#include "objects/record_list_walks.h"

namespace {

constexpr std::int16_t kCategoriesByCode = 2;
constexpr std::int16_t kRecordTypePayrollTax = 23;
constexpr std::int16_t kTaxesByKind = 2;
constexpr std::int16_t kTaxesByFirstFlag = 3;   // the word at 20
constexpr std::int16_t kTaxesBySecondFlag = 4;  // the word at 22
constexpr std::int16_t kTaxWithTables = 34;
constexpr std::int16_t kTaxKind37 = 37;
constexpr std::int16_t kRecordTypeTaxTableRow = 31;
constexpr std::int16_t kRowsByKindAndTax = 2;  // row kind, tax id, ...
constexpr std::int16_t kTableRowKinds[] = {35, 36};

void AppendTaxesByWord(std::int16_t n, std::int16_t index, std::int16_t word) {
  AppendRecordsByKey(n, kRecordTypePayrollTax, index, reinterpret_cast<const std::uint8_t*>(&word), 2, true, false);
}

bool HasTableRows(std::int32_t tax) {
  for (const std::int16_t kind : kTableRowKinds) {
    std::uint8_t prefix[6];
    std::memcpy(prefix, &kind, 2);
    std::memcpy(prefix + 2, &tax, 4);
    std::uint8_t* row = FindRecord(kRecordTypeTaxTableRow, kRowsByKindAndTax, prefix, 6, kRelationEqual);
    if (row != nullptr) {
      ReleaseRecord(kRecordTypeTaxTableRow, RecordImageId(row));
      return true;
    }
  }
  return false;
}

// One group of the walk: a type code alone, or with the word at 64.
struct CodeGroup {
  std::int16_t code;
  std::int16_t word;
  bool withWord;
};

void AppendGroups(std::int16_t n, std::initializer_list<CodeGroup> groups) {
  for (const CodeGroup& group : groups) {
    std::uint8_t prefix[4];
    std::memcpy(prefix, &group.code, 2);
    std::memcpy(prefix + 2, &group.word, 2);
    AppendRecordsByKey(n, kRecordTypePayrollCategory, kCategoriesByCode, prefix, group.withWord ? 4 : 2, true, false);
  }
}

// Categories in use (flag bit 0 clear) other than the company's reserved
// one, on an index walked whole, that the test keeps; sorted by name.
constexpr std::int16_t kCategoriesById = 1;
constexpr std::uint32_t kUnusedBit = 1u << 0;
constexpr std::uint32_t kLowModeLimit = 4;
constexpr std::int32_t kFieldCategoryName = 12618;
constexpr std::int32_t kFieldCategoryTypeCode = 12601;

void SortByCategoryName(bool thenTypeCode) {
  const std::int32_t count = thenTypeCode ? 2 : 1;
  SortKeyEntry* keys = nullptr;
  NewZeroedBlock(&keys, static_cast<std::int32_t>(count * sizeof(SortKeyEntry)));
  if (keys == nullptr) return;
  keys[0] = {kFieldCategoryName, {-1, -1}, 0};
  if (thenTypeCode) keys[1] = {kFieldCategoryTypeCode, {-1, -1}, 0};
  SetSortKeys(keys, count, kRecordTypePayrollCategory);
}

void WagesSortedByName(std::int16_t n) {
  AppendPayrollCategoriesOfKind(n);
  SortByCategoryName(false);
}

void WagesAndDeductionsSortedByName(std::int16_t n) {
  AppendWageAndDeductionCategories(n);
  SortByCategoryName(false);
}

template <typename Keep>
void WalkCategoriesInUse(std::int16_t n, std::int16_t index, Keep keep) {
  const std::int32_t reserved = GetCompanyLong(kCompanyPayrollIdBOffset);
  std::uint8_t* record = FirstRecord(kRecordTypePayrollCategory, index);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const auto flags = GetField<std::uint32_t>(record, payroll_category::kFlags);
    const std::int16_t code = GetField<std::int16_t>(record, payroll_category::kTypeCode);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    if ((flags & kUnusedBit) == 0 && id != reserved && keep(code, flags)) AppendToRecordList(n, id);
    record = NextRecord(kRecordTypePayrollCategory, index);
  }
}

template <typename Keep>
void AppendCategoriesInUse(std::int16_t n, std::int16_t index, Keep keep) {
  WalkCategoriesInUse(n, index, keep);
  SortByCategoryName(true);
}

void EveryCategoryInUse(std::int16_t n) {
  AppendCategoriesInUse(n, kCategoriesByCode, [](std::int16_t, std::uint32_t) { return true; });
}

// Taxes, and expenses whose mode is below 4.
void TaxAndLowModeExpenseCategories(std::int16_t n) {
  AppendCategoriesInUse(n, kCategoriesById, [](std::int16_t code, std::uint32_t flags) {
    const std::uint32_t mode = (flags >> payroll_category::kModeShift) & payroll_category::kModeMask;
    return code == payroll_category::kTaxes || (code == payroll_category::kExpenses && mode < kLowModeLimit);
  });
}

constexpr CodeGroup Code(std::int16_t code) { return {code, 0, false}; }
constexpr CodeGroup CodeAndWord(std::int16_t code, std::int16_t word) { return {code, word, true}; }

using namespace payroll_category;

struct PayrollCase {
  std::int16_t list;
  RecordListCase build;
};

constexpr PayrollCase kPayrollCases[] = {
    {48, [](std::int16_t n) { AppendTaxesByWord(n, kTaxesByFirstFlag, 1); }},
    {49, [](std::int16_t n) { AppendTaxesByWord(n, kTaxesBySecondFlag, 1); }},
    {50, [](std::int16_t n) { AppendTaxesByWord(n, kTaxesByKind, kTaxWithTables); }},
    {51, [](std::int16_t n) { AppendTaxesByWord(n, kTaxesByKind, kTaxKind37); }},
    {52, AppendPayrollCategoriesOfKind},
    {53, WagesSortedByName},
    {54, [](std::int16_t n) { AppendGroups(n, {Code(kDeductions)}); }},
    {55, [](std::int16_t n) { AppendGroups(n, {Code(kExpenses)}); }},
    {56, WagesAndDeductionsSortedByName},
    {57, AppendTaxesWithTables},
    {58, [](std::int16_t n) { AppendGroups(n, {CodeAndWord(kTaxes, 0)}); }},
    {59, [](std::int16_t n) { AppendGroups(n, {CodeAndWord(kTaxes, 0), Code(kDeductions)}); }},
    {60, [](std::int16_t n) { AppendGroups(n, {CodeAndWord(kWages, 1)}); }},
    {68, [](std::int16_t n) { AppendGroups(n, {CodeAndWord(kWages, 1), Code(kDeductions), CodeAndWord(kTaxes, 1)}); }},
    {76, AppendPayrollCategoriesOfKind},
    {77, WagesSortedByName},
    {70, EveryCategoryInUse},
    {87, TaxAndLowModeExpenseCategories},
    {88, [](std::int16_t n) { AppendGroups(n, {Code(kAccruals)}); }},
    {137, [](std::int16_t n) { AppendGroups(n, {Code(kContributions)}); }},
};

}  // namespace

void InstallPayrollListCases() {
  for (const PayrollCase& entry : kPayrollCases) SetRecordListCase(entry.list, entry.build);
}

void AppendTaxesWithTables(std::int16_t n) {
  const std::int16_t kind = kTaxWithTables;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&kind);
  std::uint8_t* record = FindRecord(kRecordTypePayrollTax, kTaxesByKind, prefix, 2, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t tax = RecordImageId(record);
    ReleaseRecord(kRecordTypePayrollTax, tax);
    if (HasTableRows(tax)) AppendToRecordList(n, tax);
    record = NextMatchingRecord(kRecordTypePayrollTax, kTaxesByKind, prefix, 2, kRelationEqual);
  }
}

void AppendTaxCategoriesInUse(std::int16_t n) {
  WalkCategoriesInUse(n, kCategoriesById,
                      [](std::int16_t code, std::uint32_t) { return code == payroll_category::kTaxes; });
}

void SortPayrollCategoriesByName() { SortByCategoryName(false); }
