// Pay stub year-to-date figures (pay_stub_year_to_date.h).
#include "forms/pay_stub_year_to_date.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "core/number_format.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "forms/field_text_limit.h"
#include "forms/form_run_state.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "reports/fields/record_image.h"

namespace {

constexpr std::int16_t kJournalByPayrollCategory = 8;
constexpr std::int16_t kAmountsSelector = 0;
constexpr std::int32_t kMonths = 12;

struct EmployeeCategory {
  std::int32_t employee = 0;
  std::int32_t category = 0;
};

EmployeeCategory FromRecord(std::int32_t id) {
  if (id > 0) {
    const RecordImage line(kRecordTypeJournal, id);
    return {line.IdAt(journal::kCard), line.IdAt(journal::kPayrollCategory)};
  }
  if (id == 0 || id == std::numeric_limits<std::int32_t>::min()) return {};
  const RecordImage history(kRecordTypePayrollHistory, -id);
  return {history.IdAt(payroll_history::kEmployee), history.IdAt(payroll_history::kCategory)};
}

DayNumber LastDayOfMonth(DayNumber day) {
  DateRec date{};
  DayNumberToDateRec(day, &date);
  const std::int32_t nextMonth = date.month == 12 ? 1 : date.month + 1;
  const std::int32_t year = date.month == 12 ? date.year + 1 : date.year;
  return DayNumberOf(year, nextMonth, 1) - 1;
}

bool PaidByEmployee(std::int16_t type, std::int32_t category) {
  if (type == payroll_category::kDeductions || type == payroll_category::kTaxes) return true;
  return type == payroll_category::kContributions && !PayrollModeIsCounted(PayrollCategory_GetModeBits(category));
}

// The history's months 1 to the month, and its opening value for an accrual.
double HistoryThroughMonth(std::int32_t employee, std::int32_t category, std::int16_t type, std::int32_t month) {
  const RecordImage history(kRecordTypePayrollHistory, FindPayrollHistoryRecord(employee, category, kAmountsSelector));
  if (!history.Exists()) return 0;
  double sum = 0;
  for (std::int32_t k = 0; k < std::min(month, kMonths); ++k) sum += history.Get<double>(payroll_history::kMonthly + 8 * k);
  if (PaidByEmployee(type, category)) sum = -sum;
  if (type == payroll_category::kAccruals) sum += history.Get<double>(payroll_history::kOpening);
  return sum;
}

// The wages of the employee whose hours feed the accrual.
std::vector<std::int32_t> WagesFeeding(std::int32_t accrual, std::int32_t employee) {
  std::vector<std::int32_t> wages;
  for (const std::int32_t category : LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee)) {
    if (PayrollCategory_GetTypeCode(category) != payroll_category::kWages) continue;
    const std::vector<std::int32_t> fed = LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, category);
    if (std::find(fed.begin(), fed.end(), accrual) != fed.end()) wages.push_back(category);
  }
  return wages;
}

}  // namespace

double PaychequeAmountsInRange(std::int32_t category, bool hours, std::int32_t employee, DayNumber from, DayNumber to) {
  const bool expense = PayrollCategory_GetTypeCode(category) == payroll_category::kExpenses;
  std::uint8_t key[4];
  std::memcpy(key, &category, 4);
  std::vector<std::int32_t> ids;
  for (const std::uint8_t* r = FindRecord(kRecordTypeJournal, kJournalByPayrollCategory, key, 4, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeJournal, kJournalByPayrollCategory, key, 4, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(kRecordTypeJournal, id);
    ids.push_back(id);
  }
  double sum = 0;
  for (const std::int32_t id : ids) {
    const RecordImage line(kRecordTypeJournal, id);
    const auto date = line.Get<DayNumber>(journal::kDate);
    if (line.IdAt(journal::kCard) != employee || date < from || date > to) continue;
    // A liability payment's lines carry the employee and category too.
    if (line.Get<std::int16_t>(journal::kSourceKind) != kSourcePayRun) continue;
    if (hours) {
      sum += line.Get<double>(journal::kQuantity);
      continue;
    }
    const bool credit = (line.Get<std::uint32_t>(journal::kFlags) & journal::kCredit) != 0;
    const double amount = line.Get<double>(journal::kAmount);
    sum += credit != expense ? -amount : amount;
  }
  return sum;
}

std::string PayStubYearToDate(std::int32_t employee, std::int32_t category, DayNumber paychequeDate) {
  const DayNumber monthEnd = LastDayOfMonth(paychequeDate);
  if (employee == 0 || category == 0 || !IsDateInCurrentPayrollYear(monthEnd)) return {};
  DateRec date{};
  DayNumberToDateRec(paychequeDate, &date);
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  const bool accrual = type == payroll_category::kAccruals;
  double sum = HistoryThroughMonth(employee, category, type, date.month);
  // Later paychecks of the month are already in the month's history.
  if (paychequeDate != monthEnd) {
    const DayNumber after = paychequeDate + 1;
    sum -= PaychequeAmountsInRange(category, accrual, employee, after, monthEnd);
    if (accrual) {
      for (const std::int32_t wage : WagesFeeding(category, employee)) {
        sum += PaychequeAmountsInRange(wage, true, employee, after, monthEnd);
      }
    }
  }
  if (sum == 0) return {};
  return (accrual ? FormatGroupedNumber(sum, 2, 1) : FormatAmount(sum, 0)).c_str();
}

void PayStubYearToDateField(std::int32_t id, char* out) {
  const EmployeeCategory owner = FromRecord(id);
  WriteFormFieldText(PayStubYearToDate(owner.employee, owner.category, CurrentFormRun().paychequeDate), out);
}
