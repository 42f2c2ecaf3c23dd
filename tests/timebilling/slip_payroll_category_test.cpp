// The wage category proposed for a slip's hours: the first of the
// employee's linked hourly wage categories by name, none while the
// employee's payroll taxes are not set up, and the message that offers the
// employee's card.
#include "timebilling/slip_payroll_category.h"

#include <gtest/gtest.h>

#include <string>

#include "cards/employee_payroll.h"
#include "core/string_lists.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "timebilling/slip_records.h"
#include "windows/event_queues.h"

namespace {

using timebillingtest::Answer;
using timebillingtest::Shown;

class SlipPayrollCategory : public timebillingtest::TimeBillingTest {
 protected:
  void SetUp() override {
    TimeBillingTest::SetUp();
    InstallRecordListServices();
    InstallSlipPayCategoryLists();
    ClearAppEventQueues();
  }
  void TearDown() override {
    SlipPayCategoriesEmployee(false) = 0;
    SlipPayCategoriesEmployee(true) = 0;
    ClearAppEventQueues();
    TimeBillingTest::TearDown();
  }
  static std::int32_t Employee(std::int32_t firstTax, std::int32_t secondTax) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kKindEmployeeCard, &id);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
    PutField<std::int16_t>(c, card::kType, kKindEmployeeCard);
    PutFieldText(c, card::kName, "Ames", card::kLastNameLength);
    PutField<std::int32_t>(c, card::kTaxRef308, firstTax);
    PutField<std::int32_t>(c, card::kTaxRef312, secondTax);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  }
  // A category linked to the employee.
  static std::int32_t Linked(std::int32_t employee, const char* name, std::int16_t code, std::uint32_t flags) {
    return timebillingtest::MakeLinkedCategory(employee, name, code, flags);
  }
  static std::string Text(std::int16_t item) { return GetIndString(8060, item).c_str(); }
  static bool CardOpening(std::int32_t employee) {
    for (std::int32_t i = 0; i < CountAppEvents(kOpenKindForValueQueue); ++i) {
      const AppEvent e = GetAppEvent(kOpenKindForValueQueue, i);
      if (e.first == 40 && e.second == employee) return true;
    }
    return false;
  }
};

constexpr std::uint32_t kHourly = payroll_category::kHourlyBit;
constexpr std::uint32_t kSalary = payroll_category::kSalaryBit;

TEST_F(SlipPayrollCategory, TheFirstLinkedHourlyWageByNameIsProposedAndNoOtherEver) {
  const std::int32_t employee = Employee(5, 6);
  Linked(employee, "Salary", payroll_category::kWages, kSalary | kHourly);
  Linked(employee, "Accrued Leave", payroll_category::kAccruals, kHourly);
  Linked(employee, "Bonus", payroll_category::kWages, 0);
  const std::int32_t overtime = Linked(employee, "Overtime", payroll_category::kWages, kHourly);
  const std::int32_t hourly = Linked(employee, "Hourly Wages", payroll_category::kWages, kHourly);
  for (const bool timesheet : {false, true}) {
    SCOPED_TRACE(timesheet ? "timesheet" : "slip window");
    SlipPayCategoriesEmployee(timesheet) = employee;
    ProgramFailureFlag = 0;
    EXPECT_EQ(ChooseSlipPayrollCategory(timesheet), hourly);
    EXPECT_EQ(ProgramFailureFlag, 0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(SlipPayCategoriesEmployee(timesheet), employee);
  }
  EXPECT_TRUE(IsSlipPayrollCategoryValid(employee, overtime));
  EXPECT_FALSE(IsSlipPayrollCategoryValid(Employee(5, 6), overtime)) << "not linked to that employee";
}

TEST_F(SlipPayrollCategory, PayrollThatCannotPayTellsWhyAndOffersTheCard) {
  struct Case {
    const char* what;
    std::int32_t firstTax, secondTax;
    bool linked, timesheet;
    std::int16_t first, second;
    const char* named;  // the first text names the employee
  } const cases[] = {
      {"no first payroll tax, though a category is linked", 0, 6, true, false, 84, 85, "Ames"},
      {"no second payroll tax", 5, 0, true, false, 86, 87, "Ames"},
      {"no hourly wage category, slip window", 5, 6, false, false, 90, 89, nullptr},
      {"no hourly wage category, timesheet", 5, 6, false, true, 88, 89, "Ames"},
  };
  for (const Case& c : cases) {
    for (const std::int16_t answer : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + (answer == 1 ? ", card opened" : ", card left closed"));
      const std::int32_t employee = Employee(c.firstTax, c.secondTax);
      if (c.linked) Linked(employee, "Hourly", payroll_category::kWages, kHourly);
      SlipPayCategoriesEmployee(c.timesheet) = employee;
      Shown().clear();
      ClearAppEventQueues();
      Answer() = answer;
      ProgramFailureFlag = 0;
      EXPECT_EQ(ChooseSlipPayrollCategory(c.timesheet), 0);
      EXPECT_EQ(ProgramFailureFlag, 1);
      ASSERT_EQ(Shown().size(), 1u);
      if (c.named != nullptr) {
        EXPECT_NE(Shown()[0].find(c.named), std::string::npos) << Shown()[0];
        EXPECT_EQ(Shown()[0].find("^0"), std::string::npos);
      } else {
        EXPECT_EQ(Shown()[0], Text(c.first));
      }
      EXPECT_EQ(GetParamText(1).c_str(), Text(c.second));
      EXPECT_EQ(CardOpening(employee), answer == 1);
      EXPECT_EQ(SlipPayCategoriesEmployee(c.timesheet), c.timesheet ? 0 : employee);
    }
  }
}

}  // namespace
