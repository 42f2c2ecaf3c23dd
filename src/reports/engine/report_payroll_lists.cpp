// The payroll reports' record lists (report_payroll_lists.h).
#include "reports/engine/report_payroll_lists.h"

#include <algorithm>
#include <vector>

#include "data/company_record.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_selection_tests.h"
#include "payroll/company_payroll_settings.h"
#include "payroll/pay_run_report_rows.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/payroll_category_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kCardsByName = 2;
constexpr std::int16_t kHistoryById = 1;
constexpr std::int16_t kHistoryByEmployee = 3;
constexpr std::int16_t kAmounts = 0;
constexpr std::int16_t kHours = 1;
constexpr std::int16_t kCompanions = 2;
constexpr std::int32_t kContributionsChoice = 99;

const ReportRequest& Request() { return CurrentReportRequest; }

struct HistoryEntry {
  std::int32_t category;
  std::int16_t selector;
  std::int16_t typeCode;
};

HistoryEntry EntryOf(std::int32_t id) {
  const RecordImage record(kRecordTypePayrollHistory, id);
  const std::int32_t category = record.Get<std::int32_t>(payroll_history::kCategory);
  return {category, record.Get<std::int16_t>(payroll_history::kSelector), PayrollCategory_GetTypeCode(category)};
}

std::vector<std::int32_t> ChosenEmployees() {
  std::vector<std::int32_t> cards = Request().filterSlots[0];
  if (cards.empty()) cards = RecordIdsUnder(kRecordTypeCard, kCardsByName, nullptr, 0);
  std::vector<std::int32_t> employees;
  const bool identifiers = ReportHasIdentifierFilter(Request().rangeCode.data());
  for (std::int32_t id : cards) {
    if (RecordImage(kRecordTypeCard, id).Kind() != card::kEmployee) continue;
    if (identifiers && !CardHasIdentifiers(Request().rangeCode.data(), id)) continue;
    if (!CardMatchesCustomLists(id, Request().customListEntries)) continue;
    employees.push_back(id);
  }
  return employees;
}

void BuildReportEmployees(std::int16_t n) {
  for (std::int32_t id : ChosenEmployees()) AppendToRecordList(n, id);
}

void BuildEmployeeHistory(std::int16_t n) {
  const std::int32_t reserved = GetExcludedPayrollCategory();
  for (std::int32_t employee : ChosenEmployees()) {
    for (std::int32_t id : RecordIdsUnder(kRecordTypePayrollHistory, kHistoryByEmployee, &employee, 4)) {
      const HistoryEntry e = EntryOf(id);
      if (e.typeCode == payroll_category::kAccruals || (e.selector == kAmounts && e.category != reserved)) {
        AppendToRecordList(n, id);
      }
    }
  }
}

// The type code a choice of list 367 keeps; 0 keeps every one.
std::int16_t TypeCodeOfChoice(std::int32_t choice) {
  switch (choice) {
    case 1: return payroll_category::kWages;
    case 2: return payroll_category::kDeductions;
    case 3: return payroll_category::kTaxes;
    case 4: return payroll_category::kExpenses;
    case 5: return payroll_category::kAccruals;
    case kContributionsChoice: return payroll_category::kContributions;
    default: return choice == 0 ? 0 : -1;
  }
}

// An accrual's hours record or another category's amount record, of a
// category other than the reserved one.
bool IsReportedHistory(const HistoryEntry& e, std::int32_t reserved) {
  const bool accrual = e.typeCode == payroll_category::kAccruals;
  return e.category != reserved && e.selector == (accrual ? kHours : kAmounts);
}

void BuildHistoryByCategoryKind(std::int16_t n) {
  const std::int32_t reserved = GetExcludedPayrollCategory();
  const std::int16_t wanted = TypeCodeOfChoice(Request().yearChoice);
  for (std::int32_t id : RecordIdsUnder(kRecordTypePayrollHistory, kHistoryById, nullptr, 0)) {
    const HistoryEntry e = EntryOf(id);
    if (IsReportedHistory(e, reserved) && (wanted == 0 || e.typeCode == wanted)) AppendToRecordList(n, id);
  }
}

// The payroll register's rows: wages, deductions and expenses once; a
// contribution of mode 4 also as its negated id first when the company's
// register list holds its category; a contribution of another mode in list
// 470, and in list 471 only when its mode is counted. List 471 keeps the
// records without an amount over the report's dates too.
void BuildRegisterHistory(std::int16_t n) {
  const std::int32_t reserved = GetExcludedPayrollCategory();
  const std::vector<std::int32_t> register228 = LoadCompanyIdList228();
  const bool withZero = n == kPayrollRegisterAllHistoryList;
  for (std::int32_t id : RecordIdsUnder(kRecordTypePayrollHistory, kHistoryById, nullptr, 0)) {
    const HistoryEntry e = EntryOf(id);
    if (!IsReportedHistory(e, reserved)) continue;
    if (!withZero && GetHistoryAmountForReportPeriod(id) == 0) continue;
    switch (e.typeCode) {
      case payroll_category::kWages:
      case payroll_category::kDeductions:
      case payroll_category::kExpenses: AppendToRecordList(n, id); break;
      case payroll_category::kContributions: {
        const std::int32_t mode = PayrollCategory_GetModeBits(e.category);
        if (mode == 4) {
          if (std::find(register228.begin(), register228.end(), e.category) != register228.end()) {
            AppendToRecordList(n, -id);
          }
          AppendToRecordList(n, id);
        } else if (!withZero || PayrollModeIsCounted(mode)) {
          AppendToRecordList(n, id);
        }
        break;
      }
      default: break;
    }
  }
}

bool IsTaxOrCountedExpense(std::int32_t category, std::int16_t typeCode) {
  return typeCode == payroll_category::kTaxes ||
         (typeCode == payroll_category::kExpenses && PayrollCategory_GetModeBits(category) < 4);
}

void BuildTaxHistory(std::int16_t n) {
  for (std::int32_t id : RecordIdsUnder(kRecordTypePayrollHistory, kHistoryById, nullptr, 0)) {
    const HistoryEntry e = EntryOf(id);
    if (e.selector == kAmounts && SlotAccepts(0, e.category) && IsTaxOrCountedExpense(e.category, e.typeCode)) {
      AppendToRecordList(n, id);
    }
  }
}

void BuildCompanionHistory(std::int16_t n) {
  const std::int32_t category = GetPayrollCategoryIdC();
  if (category == 0) return;
  for (std::int32_t id : RecordIdsUnder(kRecordTypePayrollHistory, payroll_history::kIndexCategoryEmployee, &category, 4)) {
    if (EntryOf(id).selector == kCompanions) AppendToRecordList(n, id);
  }
}

}  // namespace

void RegisterReportPayrollLists() {
  SetRecordListCase(kPayrollReportEmployeesList, BuildReportEmployees);
  SetRecordListCase(kPayrollEmployeeHistoryList, BuildEmployeeHistory);
  SetRecordListCase(kPayrollHistoryByCategoryKindList, BuildHistoryByCategoryKind);
  SetRecordListCase(kPayrollTaxHistoryList, BuildTaxHistory);
  SetRecordListCase(kPayrollCompanionHistoryList, BuildCompanionHistory);
  SetRecordListCase(kPayrollRegisterHistoryList, BuildRegisterHistory);
  SetRecordListCase(kPayrollRegisterAllHistoryList, BuildRegisterHistory);
  // The pay run's rows are those of the employees the report chooses.
  SetPayRunReportCards([] { return Request().filterSlots[0]; });
}
