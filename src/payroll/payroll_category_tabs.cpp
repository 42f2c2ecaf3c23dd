// The payroll category list's tabs; see payroll_category_tabs.h.
#include "payroll/payroll_category_tabs.h"

#include <cstring>
#include <string>

#include "core/string_lists.h"
#include "data/record_access.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "objects/record_list_payroll.h"
#include "objects/record_list_walks.h"

namespace {

constexpr std::int16_t kCategoriesByCode = 2;
constexpr std::int16_t kPayBases = 548;
constexpr std::int16_t kCalculationKinds = 554;
constexpr std::int16_t kExpenseModes = 556;
constexpr std::int16_t kTaxKinds = 563;
constexpr std::int16_t kContributionModes = 604;
constexpr std::int16_t kAccrualKindsFrom = 4;

// One tab: its button, the type code its entries have (0 for the taxes,
// which are not categories), whether only the selectable ones are listed,
// and the detail window kind.
struct TabRow {
  std::int32_t tab;
  std::int32_t button;
  std::int16_t typeCode;
  bool selectableOnly;
  std::int32_t detailKind;
};

constexpr TabRow kTabs[] = {
    {kWagesTab, 11, payroll_category::kWages, true, 104},
    {kContributionsTab, 12, payroll_category::kContributions, false, 195},
    {kAccrualsTab, 13, payroll_category::kAccruals, false, 127},
    {kDeductionsTab, 14, payroll_category::kDeductions, false, 106},
    {kExpensesTab, 15, payroll_category::kExpenses, false, 108},
    {kTaxesTab, 16, 0, false, 116},
};

const TabRow* FindTab(std::int32_t tab) {
  for (const TabRow& row : kTabs) {
    if (row.tab == tab) return &row;
  }
  return nullptr;
}

std::int32_t shownTab = kWagesTab;

std::int32_t TaxKindBits(std::int32_t tax) {
  const std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kFlags + 2);
  if (r == nullptr) return 0;
  const std::int32_t bits = GetField<std::int16_t>(r, payroll_tax::kFlags) & 3;
  ReleaseRecord(payroll_tax::kRecordType, tax);
  return bits;
}

std::string FieldText(const std::uint8_t* r, int offset, int length) {
  const char* text = reinterpret_cast<const char*>(r + offset);
  return std::string(text, strnlen(text, static_cast<std::size_t>(length - 1)));
}

}  // namespace

std::int32_t PayrollTabOfPosition(std::int32_t position) {
  constexpr std::int32_t kTabOfPosition[] = {kWagesTab,     kAccrualsTab, kAccrualsTab,
                                             kDeductionsTab, kExpensesTab, kTaxesTab};
  if (position >= 0 && position < static_cast<std::int32_t>(std::size(kTabOfPosition))) {
    return kTabOfPosition[position];
  }
  return position;
}

std::int32_t PayrollPositionOfTab(std::int32_t tab) {
  if (tab >= kAccrualsTab && tab <= kTaxesTab) return tab + 1;
  return tab == kContributionsTab ? kContributionsTab : 0;
}

std::int32_t PayrollTabButton(std::int32_t tab) {
  const TabRow* row = FindTab(tab);
  return row != nullptr ? row->button : -1;
}

std::int32_t PayrollTabOfButton(std::int32_t button) {
  for (const TabRow& row : kTabs) {
    if (row.button == button) return row.tab;
  }
  return -1;
}

std::int32_t PayrollTabDetailKind(std::int32_t tab) {
  const TabRow* row = FindTab(tab);
  return row != nullptr ? row->detailKind : -1;
}

std::int32_t PayrollTabNewParameter(std::int32_t tab) { return tab == kWagesTab ? -1 : 0; }

sys::CString PayrollTabKindText(std::int32_t tab, std::int32_t id) {
  if (tab == kTaxesTab) return GetIndString(kTaxKinds, TaxKindBits(id) + 1);
  const std::uint32_t flags = PayrollCategory_GetFlags(id);
  const auto calculation =
      static_cast<std::int32_t>((flags >> payroll_category::kCalculationShift) & payroll_category::kCalculationMask);
  const auto mode = static_cast<std::int32_t>((flags >> payroll_category::kModeShift) & payroll_category::kModeMask);
  switch (tab) {
    case kWagesTab: return GetIndString(kPayBases, (flags & payroll_category::kHourlyBit) != 0 ? 2 : 1);
    case kAccrualsTab: return GetIndString(kCalculationKinds, calculation + kAccrualKindsFrom);
    case kDeductionsTab: return GetIndString(kCalculationKinds, calculation + 1);
    case kExpensesTab: return GetIndString(kExpenseModes, mode + 1);
    case kContributionsTab: return GetIndString(kContributionModes, mode + 1);
    default: return sys::CString();
  }
}

sys::CString PayrollTabEntryName(std::int32_t tab, std::int32_t id) {
  if (tab != kTaxesTab) return PayrollCategory_GetName(id);
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kName) : nullptr;
  if (r == nullptr) return sys::CString();
  const std::string name = FieldText(r, payroll_tax::kName, payroll_tax::kNameLength);
  ReleaseRecord(payroll_tax::kRecordType, id);
  return sys::CString(name.c_str());
}

std::int32_t PayrollCategoryListTab() { return shownTab; }

void SetPayrollCategoryListTab(std::int32_t tab) { shownTab = tab; }

void BuildPayrollCategoryTabList(std::int16_t n) {
  const TabRow* row = FindTab(shownTab);
  if (row == nullptr) return;
  if (row->tab == kTaxesTab) {
    AppendTaxesWithTables(n);
    return;
  }
  std::uint8_t prefix[4] = {};
  const std::int16_t selectable = 1;
  std::memcpy(prefix, &row->typeCode, 2);
  std::memcpy(prefix + 2, &selectable, 2);
  AppendRecordsByKey(n, kRecordTypePayrollCategory, kCategoriesByCode, prefix, row->selectableOnly ? 4 : 2, true,
                     false);
}
