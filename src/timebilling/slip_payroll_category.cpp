// The wage category of a slip's hours (slip_payroll_category.h).
#include "timebilling/slip_payroll_category.h"

#include <algorithm>
#include <vector>

#include "cards/employee_payroll.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/collation.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kTexts = 8060;
constexpr std::int16_t kNoPayrollAlert = 678;
constexpr std::int32_t kCardWindowKind = 40;

struct Message {
  std::int16_t first;   // takes the employee's full name, unless the next is false
  bool named;
  std::int16_t second;
};
constexpr Message kNoFirstTax{84, true, 85};
constexpr Message kNoSecondTax{86, true, 87};
constexpr Message kNoTimesheetCategory{88, true, 89};
constexpr Message kNoSlipCategory{90, false, 89};

bool IsHourlyWage(std::int32_t category) {
  const std::uint8_t* r = UseRecord(kRecordTypePayrollCategory, category);
  if (r == nullptr) return false;
  const auto code = GetField<std::int16_t>(r, payroll_category::kTypeCode);
  const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return code == payroll_category::kWages && (flags & payroll_category::kSalaryBit) == 0 &&
         (flags & payroll_category::kHourlyBit) != 0;
}

// By name, as the category lists sort.
void AppendHourlyWages(std::int16_t n, std::int32_t employee) {
  if (employee == 0) return;
  std::vector<std::int32_t> wages = Employee_GetCategories(employee);
  std::erase_if(wages, [](std::int32_t category) { return !IsHourlyWage(category); });
  std::stable_sort(wages.begin(), wages.end(), [](std::int32_t a, std::int32_t b) {
    return CompareLocaleText(PayrollCategory_GetName(a).c_str(), PayrollCategory_GetName(b).c_str()) < 0;
  });
  for (const std::int32_t category : wages) AppendToRecordList(n, category);
}

// Which tax reference of the card is missing: the first message, the
// second, or none.
const Message* MissingTax(std::int32_t employee) {
  const std::uint8_t* c = employee != 0 ? UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength) : nullptr;
  if (c == nullptr) return nullptr;
  const Message* missing = GetField<std::int32_t>(c, card::kTaxRef308) == 0   ? &kNoFirstTax
                           : GetField<std::int32_t>(c, card::kTaxRef312) == 0 ? &kNoSecondTax
                                                                              : nullptr;
  ReleaseRecord(kRecordTypeCard, employee);
  return missing;
}

// The first button opens the employee's card; either way payroll pays nothing.
void Tell(const Message& m, std::int32_t employee) {
  sys::CString first = GetIndString(kTexts, m.first);
  if (m.named) SubstituteParams(first, Card_GetFullName(employee).c_str(), "", "", "");
  ParamText(first.c_str(), GetIndString(kTexts, m.second).c_str(), "", "");
  if (AlertKind2(kNoPayrollAlert) == 1) PostAppEvent(kOpenKindForValueQueue, kCardWindowKind, employee);
  ProgramFailureFlag = 1;
}

}  // namespace

std::int32_t& SlipPayCategoriesEmployee(bool forTimesheet) {
  static std::int32_t employees[2] = {};
  return employees[forTimesheet ? 1 : 0];
}

std::int32_t FirstSlipPayrollCategory(bool forTimesheet) {
  const std::int16_t list = forTimesheet ? kTimesheetPayCategoriesList : kSlipPayCategoriesList;
  BuildRecordList(list);
  return RecordListCount(list) > 0 ? RecordListBlock(list)[0] : 0;
}

std::int32_t ChooseSlipPayrollCategory(bool forTimesheet) {
  std::int32_t& employee = SlipPayCategoriesEmployee(forTimesheet);
  const std::int32_t worker = employee;
  if (const Message* missing = MissingTax(worker)) {
    Tell(*missing, worker);
  } else if (const std::int32_t category = FirstSlipPayrollCategory(forTimesheet); category != 0) {
    return category;
  } else {
    Tell(forTimesheet ? kNoTimesheetCategory : kNoSlipCategory, worker);
  }
  if (forTimesheet) employee = 0;
  return 0;
}

bool IsSlipPayrollCategoryValid(std::int32_t employee, std::int32_t category) {
  const std::vector<std::int32_t> linked = Employee_GetCategories(employee);
  return std::find(linked.begin(), linked.end(), category) != linked.end() && IsHoursPayrollCategory(category);
}

void InstallSlipPayCategoryLists() {
  SetRecordListCase(kSlipPayCategoriesList, [](std::int16_t n) { AppendHourlyWages(n, SlipPayCategoriesEmployee(false)); });
  SetRecordListCase(kTimesheetPayCategoriesList,
                    [](std::int16_t n) { AppendHourlyWages(n, SlipPayCategoriesEmployee(true)); });
}
