// An employee's payroll totals; see payroll_totals.h.
#include "payroll/payroll_totals.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_list_build.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"

namespace {

constexpr std::uint32_t kLeftOutWageBit = 1u << 2;
constexpr std::int32_t kMonthsInQuarter = 3;
constexpr std::int32_t kMonths = 12;

// The groups, in the order the rows show them.
enum Group { kHourly, kSalaried, kWithheld, kTax, kAccrual, kEmployerCost, kNoGroup };

bool IsEmployerPaidContribution(std::int32_t category) {
  return PayrollModeIsCounted(PayrollCategory_GetModeBits(category));
}

Group GroupOf(std::int32_t category) {
  switch (PayrollCategory_GetTypeCode(category)) {
    case payroll_category::kWages:
      return (PayrollCategory_GetFlags(category) & payroll_category::kHourlyBit) != 0 ? kHourly : kSalaried;
    case payroll_category::kDeductions: return kWithheld;
    case payroll_category::kContributions: return IsEmployerPaidContribution(category) ? kEmployerCost : kWithheld;
    case payroll_category::kTaxes: return kTax;
    case payroll_category::kAccruals: return kAccrual;
    case payroll_category::kExpenses: return kEmployerCost;
    default: return kNoGroup;
  }
}

double Rounded(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

std::int32_t listEmployee = 0;

void BuildTotalsRows(std::int16_t n) {
  for (std::int32_t row : PayrollTotalsRows(listEmployee)) AppendToRecordList(n, row);
}

}  // namespace

std::vector<std::int32_t> PayrollTotalsMonths(std::int32_t period) {
  std::vector<std::int32_t> months;
  if (period >= 0 && period < kTotalsYear) months.push_back(period);
  if (period == kTotalsYear) {
    for (std::int32_t m = 0; m < kMonths; ++m) months.push_back(m);
  }
  if (period >= kTotalsFirstQuarter && period < kTotalsLastPaycheck) {
    const std::int32_t first = (period - kTotalsFirstQuarter) * kMonthsInQuarter;
    for (std::int32_t m = first; m < first + kMonthsInQuarter; ++m) months.push_back(m);
  }
  return months;
}

std::vector<std::int32_t> PayrollTotalsRows(std::int32_t employee) {
  struct Row {
    Group group;
    sys::CString name;
    std::int32_t id;
  };
  std::vector<Row> rows;
  if (employee == 0) return {};
  for (std::uint8_t* r = FirstRecord(kRecordTypePayrollHistory, payroll_history::kIndexCategoryEmployee); r != nullptr;
       r = NextRecord(kRecordTypePayrollHistory, payroll_history::kIndexCategoryEmployee)) {
    const std::int32_t id = RecordImageId(r);
    const auto card = GetField<std::int32_t>(r, payroll_history::kEmployee);
    const auto category = GetField<std::int32_t>(r, payroll_history::kCategory);
    const auto selector = GetField<std::int16_t>(r, payroll_history::kSelector);
    ReleaseRecord(kRecordTypePayrollHistory, id);
    if (card != employee) continue;
    const Group group = GroupOf(category);
    // Accruals count hours, kept under their own selector.
    if (group == kNoGroup || (selector != 0 && group != kAccrual)) continue;
    rows.push_back({group, PayrollCategory_GetName(category), id});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.group != b.group) return a.group < b.group;
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  std::vector<std::int32_t> ids;
  Group last = kNoGroup;
  for (const Row& row : rows) {
    if (row.group != last && row.group == kAccrual) ids.push_back(kAccrualsHeaderRow);
    if (row.group != last && row.group == kEmployerCost) ids.push_back(kExpensesHeaderRow);
    last = row.group;
    ids.push_back(row.id);
  }
  return ids;
}

std::int32_t PayrollTotalsRowCategory(std::int32_t row) {
  if (row <= 0) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, row, payroll_history::kSize);
  if (r == nullptr) return 0;
  const auto category = GetField<std::int32_t>(r, payroll_history::kCategory);
  ReleaseRecord(kRecordTypePayrollHistory, row);
  return category;
}

double PayrollTotals_RowAmount(std::int32_t row, std::int32_t period) {
  if (row <= 0) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, row, payroll_history::kSize);
  if (r == nullptr) return 0;
  const bool hours = PayrollCategory_GetTypeCode(GetField<std::int32_t>(r, payroll_history::kCategory)) ==
                     payroll_category::kAccruals;
  double sum = 0;
  for (std::int32_t month : PayrollTotalsMonths(period)) {
    sum = Rounded(sum + GetField<double>(r, payroll_history::kMonthly + 8 * month), hours ? 3 : 2);
  }
  ReleaseRecord(kRecordTypePayrollHistory, row);
  return sum;
}

PayrollTotals PayrollTotalsOf(const std::vector<std::int32_t>& rows, std::int32_t period) {
  PayrollTotals totals;
  for (std::int32_t row : rows) {
    const std::int32_t category = PayrollTotalsRowCategory(row);
    if (category == 0) continue;
    const double amount = PayrollTotals_RowAmount(row, period);
    switch (GroupOf(category)) {
      case kHourly:
      case kSalaried:
        totals.gross += amount;
        if ((PayrollCategory_GetFlags(category) & kLeftOutWageBit) != 0) totals.leftOutWages += amount;
        break;
      case kTax: totals.taxes += amount; break;
      case kWithheld: totals.deductions += amount; break;
      case kEmployerCost: totals.expenses += amount; break;
      default: break;
    }
  }
  return totals;
}

void PayrollTotals_SetListEmployee(std::int32_t employee) { listEmployee = employee; }

void InstallPayrollTotalsList() { SetRecordListCase(kTotalsRowsList, BuildTotalsRows); }
