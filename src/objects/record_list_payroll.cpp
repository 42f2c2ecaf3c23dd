// The payroll category lists by type code (record_list_payroll.h).
#include "objects/record_list_payroll.h"

#include <cstring>
#include <initializer_list>

#include "objects/payroll_categories.h"
#include "objects/record_list_build.h"
#include "objects/record_list_selections.h"
#include "objects/record_list_walks.h"

namespace {

constexpr std::int16_t kCategoriesByCode = 2;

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

constexpr CodeGroup Code(std::int16_t code) { return {code, 0, false}; }
constexpr CodeGroup CodeAndWord(std::int16_t code, std::int16_t word) { return {code, word, true}; }

using namespace payroll_category;

struct PayrollCase {
  std::int16_t list;
  RecordListCase build;
};

constexpr PayrollCase kPayrollCases[] = {
    {52, AppendPayrollCategoriesOfKind},
    {54, [](std::int16_t n) { AppendGroups(n, {Code(kDeductions)}); }},
    {55, [](std::int16_t n) { AppendGroups(n, {Code(kExpenses)}); }},
    {58, [](std::int16_t n) { AppendGroups(n, {CodeAndWord(kTaxes, 0)}); }},
    {59, [](std::int16_t n) { AppendGroups(n, {CodeAndWord(kTaxes, 0), Code(kDeductions)}); }},
    {60, [](std::int16_t n) { AppendGroups(n, {CodeAndWord(kWages, 1)}); }},
    {68, [](std::int16_t n) { AppendGroups(n, {CodeAndWord(kWages, 1), Code(kDeductions), CodeAndWord(kTaxes, 1)}); }},
    {76, AppendPayrollCategoriesOfKind},
    {88, [](std::int16_t n) { AppendGroups(n, {Code(kAccruals)}); }},
    {137, [](std::int16_t n) { AppendGroups(n, {Code(kContributions)}); }},
};

}  // namespace

void InstallPayrollListCases() {
  for (const PayrollCase& entry : kPayrollCases) SetRecordListCase(entry.list, entry.build);
}
