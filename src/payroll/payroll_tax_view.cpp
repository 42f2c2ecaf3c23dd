// What the payroll tax window shows; see payroll_tax_view.h.
#include "payroll/payroll_tax_view.h"

#include "core/failure.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/filing_status.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_liability_accounts.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/tax_table_rows.h"

namespace {

constexpr std::uint32_t kEveryPeriodBit = 1u << 6;
constexpr std::int16_t kMonthly = 4;
constexpr std::int16_t kYearly = 7;
// The statuses each scheme offers, as bits 0 to 4.
constexpr std::uint32_t kSchemeStatuses[] = {1u << 0, 1u << 1 | 1u << 2, 1u << 1 | 1u << 2 | 1u << 3,
                                             1u << 1 | 1u << 2 | 1u << 4, 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4};

std::uint32_t TaxFlags(std::int32_t tax) {
  const std::uint8_t* r = tax > 0 ? UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize) : nullptr;
  if (r == nullptr) return 0;
  const auto flags = GetField<std::uint32_t>(r, payroll_tax::kFlags);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  return flags;
}

template <class T>
T RowField(std::int32_t row, int offset) {
  const std::uint8_t* r = row > 0 ? UseRecordAtLeast(tax_table_row::kRecordType, row, tax_table_row::kSize) : nullptr;
  if (r == nullptr) return T{};
  const T value = GetField<T>(r, offset);
  ReleaseRecord(tax_table_row::kRecordType, row);
  return value;
}

// The tax's rows of the kind in group 0, in index order.
template <class Take>
void ForEachRow(std::int32_t tax, std::int16_t kind, Take take) {
  std::uint8_t prefix[10];
  PutField<std::int16_t>(prefix, 0, kind);
  PutField<std::int32_t>(prefix, 2, tax);
  PutField<std::int32_t>(prefix, 6, 0);
  for (std::int32_t row = FindRecordId(tax_table_row::kRecordType, tax_table_row::kIndexByTax, prefix, 10,
                                       kRelationEqual);
       row != 0;
       row = NextMatchingRecordId(tax_table_row::kRecordType, tax_table_row::kIndexByTax, prefix, 10, kRelationEqual)) {
    if (!take(row)) return;
  }
}

std::int32_t FirstRow(std::int32_t tax, std::int16_t kind) {
  std::int32_t first = 0;
  ForEachRow(tax, kind, [&first](std::int32_t row) {
    first = row;
    return false;
  });
  return first;
}

std::int16_t RowStatus(std::int32_t row) { return RowField<std::int16_t>(row, tax_table_row::kStatus); }

}  // namespace

std::uint32_t TaxStatusesOffered(std::int32_t tax) {
  const std::int32_t scheme = PayrollTax_GetStatusList(tax);
  return scheme >= 0 && scheme < static_cast<std::int32_t>(std::size(kSchemeStatuses)) ? kSchemeStatuses[scheme]
                                                                                         : kSchemeStatuses[0];
}

std::int16_t TaxInitialStatus(std::int32_t tax) {
  std::int32_t row = FirstRow(tax, tax_table_row::kBracket);
  if (row == 0) row = FirstRow(tax, tax_table_row::kFormula);
  return RowStatus(row);
}

std::vector<std::int32_t> TaxBracketRows(std::int32_t tax, std::int16_t status) {
  const bool everyPeriod = (TaxFlags(tax) & kEveryPeriodBit) != 0;
  std::vector<std::int32_t> rows;
  ForEachRow(tax, tax_table_row::kBracket, [&](std::int32_t row) {
    if (RowStatus(row) == status && (everyPeriod || TaxRowPeriod(row) == kMonthly)) rows.push_back(row);
    return true;
  });
  return rows;
}

std::int32_t TaxAllowanceRow(std::int32_t tax, std::int16_t status) {
  std::int32_t candidate = 0;
  ForEachRow(tax, tax_table_row::kFormula, [&](std::int32_t row) {
    const std::int16_t rowStatus = RowStatus(row);
    if (rowStatus != status && rowStatus != 0) return true;
    candidate = row;
    const std::int16_t period = TaxRowPeriod(row);
    return period != kYearly && period != kMonthly;
  });
  return candidate;
}

double TaxPeriodsPerYear(std::int16_t period) {
  switch (period) {
    case 1: return 52.0;
    case 2: return 26.0;
    case 3: return 24.0;
    case 4: return 12.0;
    default: return 1.0;
  }
}

double TaxRowValue(std::int32_t row, int n) {
  return RowField<double>(row, tax_table_row::kValues + 8 * n);
}

std::int16_t TaxRowPeriod(std::int32_t row) { return RowField<std::int16_t>(row, tax_table_row::kPeriod); }

std::int32_t PayrollTax_LiabilityAccount(std::int32_t tax) {
  const std::int32_t category = PayrollTax_GetCategory(tax);
  if (category == 0) return TaxPayableAccount(PayrollTax_GetName(tax).c_str());
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  if (r == nullptr) return 0;
  const auto account = GetField<std::int32_t>(r, payroll_category::kFirstAccount);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return account;
}

std::int32_t PayrollTax_EnsureCategory(std::int32_t tax) {
  const std::int32_t category = PayrollTax_GetCategory(tax);
  return category != 0 ? category : CreateTaxCategory(tax);
}

bool PayrollTax_StoreLiabilityAccount(std::int32_t tax, std::int32_t account) {
  if (account == 0 || (account == PayrollTax_LiabilityAccount(tax) && PayrollTax_GetCategory(tax) != 0)) return true;
  if (BeginUpdate() == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  const std::int32_t category = PayrollTax_EnsureCategory(tax);
  if (category != 0) PayrollCategory_SetPayableAccount(category, account);
  EndUpdate();
  return category != 0;
}

void PayrollTax_ReleaseCategory(std::int32_t tax) {
  const std::int32_t category = PayrollTax_GetCategory(tax);
  if (category == 0) return;
  // One update: the account, the tax's back reference and the delete go
  // together or not at all. A refused update deletes nothing.
  if (BeginUpdate() == 0) {
    ProgramFailureFlag = 0;
    return;
  }
  DeleteUnusedTaxCategory(category);
  EndUpdate();
}
