// Refreshing an expense from the tax tables; see payroll_expense_refresh.h.
#include "payroll/payroll_expense_refresh.h"

#include <string>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_rows.h"

namespace {

constexpr std::int16_t kTaxSuffixes = 560;
constexpr std::int32_t kSocialSecuritySuffix = 2;
constexpr std::int32_t kMedicareSuffix = 3;
constexpr std::int32_t kThirdSuffix = 4;
constexpr std::int32_t kUnemploymentSuffix = 6;
constexpr std::int32_t kDisabilitySuffix = 7;
constexpr int kWageBase = 116;
constexpr int kMaximum = 92;
constexpr int kRowWageBase = 24;
constexpr int kRowRate = 40;
constexpr std::int32_t kFieldRate = 12624;
constexpr std::int32_t kFieldMaximum = 12627;
constexpr std::int32_t kFieldWageBase = 12633;

struct TableTax {
  std::int32_t suffix = 0;
  std::string prefix;
};

TableTax TableTaxOf(std::int32_t category) {
  TableTax t;
  if (category == 0) return t;
  if (category == GetPayrollCategoryIdB()) t.suffix = kSocialSecuritySuffix;
  else if (category == GetPayrollCategoryIdA()) t.suffix = kMedicareSuffix;
  else if (category == GetPayrollCategoryIdC()) t.suffix = kThirdSuffix;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  if (r == nullptr) return TableTax{};
  const std::int32_t state = GetField<std::int32_t>(r, payroll_category::kLinkedState);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  if (state == 0) return t;
  const std::int32_t mode = PayrollCategory_GetModeBits(category);
  if (mode == 2 || mode == 3) {
    t.suffix = mode == 2 ? kUnemploymentSuffix : kDisabilitySuffix;
    t.prefix = PayrollTax_GetName(state).c_str();
  }
  return t;
}

// The wage base and rate of the tax's first bracket row; 0 and 0 for none.
void FirstBracketRow(std::int32_t tax, double* wageBase, double* rate) {
  *wageBase = 0.0;
  *rate = 0.0;
  if (tax == 0) return;
  std::uint8_t prefix[6];
  PutField<std::int16_t>(prefix, 0, tax_table_row::kBracket);
  PutField<std::int32_t>(prefix, 2, tax);
  const std::int32_t row = FindRecordId(tax_table_row::kRecordType, tax_table_row::kIndexByTax, prefix, 6, kRelationEqual);
  const std::uint8_t* r = row != 0 ? UseRecordAtLeast(tax_table_row::kRecordType, row, tax_table_row::kSize) : nullptr;
  if (r == nullptr) return;
  *wageBase = GetField<double>(r, kRowWageBase);
  *rate = GetField<double>(r, kRowRate);
  ReleaseRecord(tax_table_row::kRecordType, row);
}

void PutIfDifferent(std::uint8_t* r, std::int32_t id, int offset, double value, std::int32_t field) {
  if (GetField<double>(r, offset) == value) return;
  PutField<double>(r, offset, value);
  MarkRecordChanged(field, id);
}

// The code of the tax the expense follows; empty for any other category.
std::string TableTaxCode(std::int32_t category) {
  const TableTax t = TableTaxOf(category);
  if (t.suffix == 0) return std::string();
  return t.prefix + GetIndString(kTaxSuffixes, t.suffix).c_str();
}

}  // namespace

void PayrollCategory_RefreshFromTaxTable(std::int32_t category) {
  const std::string code = TableTaxCode(category);
  if (code.empty()) return;
  double wageBase = 0.0;
  double rate = 0.0;
  FirstBracketRow(PayrollTax_FindByCode(code.c_str()), &wageBase, &rate);
  const bool ownRate = PayrollCategory_GetModeBits(category) >= 1;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  if (r == nullptr) return;
  if (ownRate) rate = GetField<double>(r, payroll_category::kRateMultiplier);
  PutIfDifferent(r, category, kWageBase, wageBase, kFieldWageBase);
  PutIfDifferent(r, category, payroll_category::kRateMultiplier, rate, kFieldRate);
  PutIfDifferent(r, category, kMaximum, RoundToDecimals(2, rate * wageBase / 100.0), kFieldMaximum);
  ReleaseRecord(kRecordTypePayrollCategory, category);
}
