// An employee's payroll totals; see payroll_totals.h.
#include "payroll/payroll_totals.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <utility>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_list_build.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"
#include "objects/user_restrictions.h"

namespace {

constexpr std::uint32_t kLeftOutWageBit = 1u << 2;
constexpr std::uint32_t kCreditLineBit = 1u << 8;
constexpr std::uint32_t kNotPaidOutLineBit = 1u << 12;
// The restriction that bars a user from the last paycheck.
constexpr std::int16_t kLastPaycheckFeature = 113;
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
std::int32_t listPeriod = 0;

void BuildTotalsRows(std::int16_t n) {
  const std::vector<std::int32_t> rows =
      listPeriod == kTotalsLastPaycheck ? LastPaycheckRows(listEmployee) : PayrollTotalsRows(listEmployee);
  for (std::int32_t row : rows) AppendToRecordList(n, row);
}

struct PaycheckLine {
  std::int32_t category = 0;
  std::uint32_t flags = 0;
};

PaycheckLine ReadPaycheckLine(std::int32_t line) {
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return {};
  const PaycheckLine read{GetField<std::int32_t>(r, journal::kPayrollCategory),
                          GetField<std::uint32_t>(r, journal::kFlags)};
  ReleaseRecord(kRecordTypeJournal, line);
  return read;
}

bool ShowsPaycheckLine(const PaycheckLine& line) {
  if (line.category == 0 || line.category == GetPayrollCategoryIdB()) return false;
  if ((line.flags & kNotPaidOutLineBit) == 0) return true;
  const std::int16_t type = PayrollCategory_GetTypeCode(line.category);
  return type != payroll_category::kWages && type != payroll_category::kExpenses &&
         !(type == payroll_category::kContributions && IsEmployerPaidContribution(line.category));
}

// The lines of the transaction of line after it; every step-th one.
std::vector<std::int32_t> LinesAfter(std::int32_t line, std::size_t step) {
  const std::vector<std::int32_t> set = TransactionLineIds(line);
  std::vector<std::int32_t> after;
  const auto at = std::find(set.begin(), set.end(), line);
  if (at == set.end()) return after;
  for (std::size_t i = static_cast<std::size_t>(at - set.begin()) + step; i < set.size(); i += step) {
    after.push_back(set[i]);
  }
  return after;
}

double JournalRowAmount(std::int32_t row) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, row, journal::kSize);
  if (r == nullptr) return 0;
  const auto category = GetField<std::int32_t>(r, journal::kPayrollCategory);
  const auto flags = GetField<std::uint32_t>(r, journal::kFlags);
  double amount = 0;
  if (PayrollCategory_GetTypeCode(category) == payroll_category::kAccruals) {
    amount = Rounded(GetField<double>(r, journal::kQuantity), 3);
  } else {
    amount = GetField<double>(r, journal::kAmount);
    if ((flags & kCreditLineBit) != 0) amount = -amount;
    if ((flags & kNotPaidOutLineBit) != 0) amount = -amount;
    amount = Rounded(amount, 2);
  }
  ReleaseRecord(kRecordTypeJournal, row);
  return amount;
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

std::vector<std::int32_t> LastPaycheckRows(std::int32_t employee) {
  std::vector<std::int32_t> ids;
  if (employee == 0 || IsFeatureRestricted(kLastPaycheckFeature)) return ids;
  const std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, employee, card::kSize);
  if (c == nullptr) return ids;
  const auto paycheck = GetField<std::int32_t>(c, card::kLatestPayLine);
  const auto liability = GetField<std::int32_t>(c, card::kOtherPayLine);
  ReleaseRecord(kRecordTypeCard, employee);
  bool accruals = false;
  bool expenses = false;
  for (std::int32_t line : paycheck != 0 ? LinesAfter(paycheck, 1) : std::vector<std::int32_t>{}) {
    const PaycheckLine read = ReadPaycheckLine(line);
    if (!ShowsPaycheckLine(read)) continue;
    const std::int16_t type = PayrollCategory_GetTypeCode(read.category);
    if (type == payroll_category::kAccruals && !std::exchange(accruals, true)) ids.push_back(kAccrualsHeaderRow);
    if (type == payroll_category::kExpenses && !std::exchange(expenses, true)) ids.push_back(kExpensesHeaderRow);
    ids.push_back(line);
  }
  if (liability != 0) {
    ids.push_back(kExpensesHeaderRow);
    ids.push_back(liability);
    for (std::int32_t line : LinesAfter(liability, 2)) ids.push_back(line);
  }
  return ids;
}

std::int32_t PayrollTotalsRowCategory(std::int32_t row, std::int32_t period) {
  if (row <= 0) return 0;
  if (period == kTotalsLastPaycheck) return ReadPaycheckLine(row).category;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, row, payroll_history::kSize);
  if (r == nullptr) return 0;
  const auto category = GetField<std::int32_t>(r, payroll_history::kCategory);
  ReleaseRecord(kRecordTypePayrollHistory, row);
  return category;
}

double PayrollTotals_RowAmount(std::int32_t row, std::int32_t period) {
  if (row <= 0) return 0;
  if (period == kTotalsLastPaycheck) return JournalRowAmount(row);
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
    const std::int32_t category = PayrollTotalsRowCategory(row, period);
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
void PayrollTotals_SetListPeriod(std::int32_t period) { listPeriod = period; }

void InstallPayrollTotalsList() { SetRecordListCase(kTotalsRowsList, BuildTotalsRows); }
