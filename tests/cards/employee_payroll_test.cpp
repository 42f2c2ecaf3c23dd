// An employee card's pay set-up and payroll links: the limits of the hours
// of a pay period, the conversions that follow a change of pay basis or
// frequency, the links between employees and payroll categories kept in
// both lists, the filing status of a local tax, the two tax references,
// and the yearly history amounts and pay-history periods.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cards/card_deletion.h"
#include "cards/card_services.h"
#include "cards/card_type_change.h"
#include "cards/employee_payroll.h"
#include "cards_fixture.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"

namespace datatest {
namespace {

class EmployeePayrollTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    SetPreferenceFlag(kPrefAuditTrail, 1);
    PayrollAvailable = true;
    SetPayrollYearSetUp();
    employee_ = MakeCard(3, "Jones");
  }
  void TearDown() override {
    PayrollAvailable = false;
    CardsTest::TearDown();
  }
  std::int32_t AuditEntries() const { return GetRecordCount(kRecordTypeAudit); }

  // Sets an employee's pay basis, frequency, amount and hours directly.
  void SetPay(std::int32_t card, bool hourly, std::int16_t frequency, double amount, double hours) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    auto flags = GetField<std::uint32_t>(r, card::kFlags);
    PutField<std::uint32_t>(r, card::kFlags, hourly ? flags | card::kFlagHourly : flags & ~card::kFlagHourly);
    PutField<std::int16_t>(r, card::kLayout, frequency);
    PutField<double>(r, card::kSalary, amount);
    PutField<double>(r, card::kPeriodHours, hours);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
  }
  std::int32_t MakeCategory(std::int16_t typeCode, const char* name, std::uint32_t flags = 0) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, typeCode, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kSize);
    PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
    std::strncpy(reinterpret_cast<char*>(r + payroll_category::kName), name, payroll_category::kNameLength - 1);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    EndUpdate();
    return id;
  }
  std::int32_t MakeTax(const char* name, const char* code, std::uint16_t flags = 0, const char* companion = "") {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &id);
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize);
    std::strncpy(reinterpret_cast<char*>(r + payroll_tax::kName), name, payroll_tax::kNameLength - 1);
    std::memcpy(r + payroll_tax::kCode, code, 4);
    PutFieldText(r, payroll_tax::kCompanionCode, companion, payroll_tax::kCodeLength);
    PutField<std::uint16_t>(r, payroll_tax::kFlags, flags);
    ReleaseRecord(payroll_tax::kRecordType, id);
    EndUpdate();
    return id;
  }
  // The company's base wage categories for salaried and hourly employees.
  void MakeBaseCategories() {
    salaryBase_ = MakeCategory(payroll_category::kWages, "Base Salary", payroll_category::kSalaryBit);
    hourlyBase_ = MakeCategory(payroll_category::kWages, "Base Hourly", payroll_category::kHourlyBit);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(296, 525, salaryBase_);
    SetCompanyLong(300, 525, hourlyBase_);
    EndUpdate();
  }
  std::vector<std::int32_t> EmployeesOf(std::int32_t category) {
    return LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, category);
  }
  std::int32_t employee_ = 0;
  std::int32_t salaryBase_ = 0;
  std::int32_t hourlyBase_ = 0;
};

TEST_F(EmployeePayrollTest, ANewEmployeeHasTheBaseCategoryOfItsPayBasis) {
  MakeBaseCategories();
  const std::int32_t made = MakeCard(3, "Lee");
  EXPECT_EQ(Employee_GetCategories(made), std::vector<std::int32_t>{salaryBase_});
  EXPECT_EQ(EmployeesOf(salaryBase_), std::vector<std::int32_t>{made});
  const std::int32_t turned = MakeCard(1, "Ortiz");
  EXPECT_TRUE(Employee_GetCategories(turned).empty()) << "a customer has none";
  ASSERT_TRUE(ChangeCardType(turned, 2));
  EXPECT_EQ(Employee_GetCategories(turned), std::vector<std::int32_t>{salaryBase_});
}

TEST_F(EmployeePayrollTest, PayPeriodHoursAreLimitedByTheFrequency) {
  struct Case {
    std::int16_t frequency;
    double hours;
    bool stored;
    bool message;
  } cases[] = {
      {1, 168.0, true, false}, {1, 168.01, false, true}, {2, 336.0, true, false}, {2, 336.5, false, true},
      {3, 364.0, true, false}, {3, 364.01, false, true}, {4, 728.0, true, false}, {4, 728.01, false, true},
      {0, 1000.0, true, false}, {1, 0.0, false, false},
  };
  SetPay(employee_, false, 1, 0.0, 0.0);
  EXPECT_FALSE(Employee_StorePayValue(employee_, PayValue::kPeriodHours, 0, 0.0));
  EXPECT_EQ(ProgramFailureFlag, 0) << "no hours left as they were is not refused";
  for (const Case& c : cases) {
    SetPay(employee_, false, c.frequency, 0.0, 10.0);
    alertsShown.clear();
    EXPECT_EQ(Employee_StorePayValue(employee_, PayValue::kPeriodHours, 0, c.hours), c.stored) << c.hours;
    EXPECT_EQ(ProgramFailureFlag != 0, !c.stored) << c.hours;
    EXPECT_EQ(!alertsShown.empty(), c.message) << c.hours;
    EXPECT_DOUBLE_EQ(Field<double>(employee_, card::kPeriodHours), c.stored ? c.hours : 10.0) << c.hours;
    ProgramFailureFlag = 0;
  }
}

TEST_F(EmployeePayrollTest, TheAmountOfTheOtherBasisIsNotTyped) {
  SetPay(employee_, false, 1, 52000.0, 40.0);
  EXPECT_FALSE(Employee_StorePayValue(employee_, PayValue::kHourlyRate, 0, 30.0));
  const std::int32_t before = AuditEntries();
  EXPECT_TRUE(Employee_StorePayValue(employee_, PayValue::kSalary, 0, 60000.0));
  EXPECT_EQ(AuditEntries() - before, 1);
  EXPECT_FALSE(Employee_StorePayValue(employee_, PayValue::kSalary, 0, 60000.0)) << "unchanged, not audited";
  EXPECT_EQ(AuditEntries() - before, 1);
  EXPECT_DOUBLE_EQ(Employee_GetHourlyRate(employee_), 60000.0 / (40.0 * 52.0));
}

TEST_F(EmployeePayrollTest, APayBasisChangeConvertsTheAmountAndMovesTheBaseCategory) {
  MakeBaseCategories();
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(employee_, salaryBase_, true));
  SetPay(employee_, false, 1, 52000.0, 40.0);
  EXPECT_FALSE(Employee_SetPayBasis(employee_, false)) << "the basis already stored";
  ASSERT_TRUE(Employee_SetPayBasis(employee_, true));
  EXPECT_DOUBLE_EQ(Field<double>(employee_, card::kSalary), 25.0);
  EXPECT_EQ(Employee_GetCategories(employee_), std::vector<std::int32_t>{hourlyBase_});
  EXPECT_EQ(EmployeesOf(hourlyBase_), std::vector<std::int32_t>{employee_});
  EXPECT_TRUE(EmployeesOf(salaryBase_).empty());
  ASSERT_TRUE(Employee_SetPayBasis(employee_, false));
  EXPECT_DOUBLE_EQ(Field<double>(employee_, card::kSalary), 52000.0);
  // Without hours in a pay period the rate has nothing to divide by.
  SetPay(employee_, false, 1, 52000.0, 0.0);
  ASSERT_TRUE(Employee_SetPayBasis(employee_, true));
  EXPECT_DOUBLE_EQ(Field<double>(employee_, card::kSalary), 0.0);
}

TEST_F(EmployeePayrollTest, APayFrequencyChangeConvertsTheHoursOfAPeriod) {
  SetPay(employee_, true, 1, 20.0, 40.0);
  const std::int32_t before = AuditEntries();
  EXPECT_FALSE(Employee_SetPayFrequency(employee_, 1));
  EXPECT_EQ(AuditEntries(), before);
  ASSERT_TRUE(Employee_SetPayFrequency(employee_, 4));
  EXPECT_DOUBLE_EQ(Field<double>(employee_, card::kPeriodHours), 173.333);
  EXPECT_EQ(Field<std::int16_t>(employee_, card::kLayout), 4);
  EXPECT_EQ(AuditEntries() - before, 1);
}

TEST_F(EmployeePayrollTest, CategoryLinksAreKeptInBothListsAndTheBasisCategoryStays) {
  MakeBaseCategories();
  const std::int32_t bonus = MakeCategory(payroll_category::kWages, "Bonus");
  SetPay(employee_, false, 1, 52000.0, 40.0);
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(employee_, salaryBase_, true));
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(employee_, hourlyBase_, true));
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(employee_, bonus, true));
  EXPECT_FALSE(CardInfo_CheckPayrollCategory(employee_, bonus, true)) << "already linked";
  EXPECT_EQ(Employee_GetCategories(employee_), (std::vector<std::int32_t>{salaryBase_, hourlyBase_, bonus}));
  EXPECT_EQ(EmployeesOf(bonus), std::vector<std::int32_t>{employee_});

  alertsShown.clear();
  EXPECT_FALSE(CardInfo_CheckPayrollCategory(employee_, salaryBase_, false));
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(alertsShown.size(), 1u);
  ProgramFailureFlag = 0;
  EXPECT_TRUE(CardInfo_CheckPayrollCategory(employee_, hourlyBase_, false)) << "not the salaried employee's basis";
  EXPECT_TRUE(CardInfo_CheckPayrollCategory(employee_, bonus, false));
  EXPECT_TRUE(EmployeesOf(bonus).empty());
  EXPECT_EQ(Employee_GetCategories(employee_), std::vector<std::int32_t>{salaryBase_});
  EXPECT_FALSE(CardInfo_CheckPayrollCategory(MakeCard(1, "Acme"), bonus, true)) << "customers have none";

  Employee_RemoveFromCategoryLists77(employee_);
  EXPECT_TRUE(Employee_GetCategories(employee_).empty());
  EXPECT_TRUE(EmployeesOf(salaryBase_).empty());
}

TEST_F(EmployeePayrollTest, NoCategoryKeepsAnEmployeeThatWasDeletedOrBecameAnotherType) {
  const std::int32_t bonus = MakeCategory(payroll_category::kWages, "Bonus");
  const std::int32_t other = MakeCard(3, "Smith");
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(employee_, bonus, true));
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(other, bonus, true));
  ASSERT_TRUE(BeginUpdate());
  DeleteCard(employee_);
  EndUpdate();
  EXPECT_EQ(EmployeesOf(bonus), std::vector<std::int32_t>{other});
  ASSERT_TRUE(ChangeCardType(other, 0));
  EXPECT_TRUE(EmployeesOf(bonus).empty());
  EXPECT_TRUE(Employee_GetCategories(other).empty());
  EXPECT_EQ(GetRecordCount(kRecordTypePayrollIdList), 0) << "the emptied lists keep no records";
}

TEST_F(EmployeePayrollTest, ALongCategoryListTakesSeveralRecordsAndGivesBackTheSurplus) {
  std::vector<std::int32_t> ids;
  for (std::int32_t i = 1; i <= 45; ++i) ids.push_back(1000 + i);
  ASSERT_TRUE(BeginUpdate());
  StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee_, ids);
  EndUpdate();
  EXPECT_EQ(Employee_GetCategories(employee_), ids);
  EXPECT_EQ(GetRecordCount(kRecordTypePayrollIdList), 3);
  ids.resize(5);
  ASSERT_TRUE(BeginUpdate());
  StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee_, ids);
  EndUpdate();
  EXPECT_EQ(Employee_GetCategories(employee_), ids);
  EXPECT_EQ(GetRecordCount(kRecordTypePayrollIdList), 1);
}

// Each level's pop-up is its tax's filing-status list: federal list 4,
// state list 2, local list 3, whose X (chosen 2) is stored as 3.
TEST_F(EmployeePayrollTest, ALocalFilingStatusOfTwoIsStoredAsThree) {
  MakeTax("Federal Income Tax", "FED ", 4 << 2);
  MakeTax("CA", "CA  ", 2 << 2);
  MakeTax("CA San Francisco", "CASF", 3 << 2 | 2);
  EXPECT_FALSE(Employee_SetFilingStatus(employee_, 1, 1)) << "no state tax, no list";
  ASSERT_TRUE(Employee_SetTaxReference(employee_, true, MakeTax("CA Income", "CAIT", 0, "CASF")));
  struct Case {
    std::int32_t level;
    std::int16_t chosen;
    std::int16_t stored;
  } cases[] = {{0, 2, 2}, {1, 2, 2}, {2, 2, 3}, {2, 1, 1}};
  for (const Case& c : cases) {
    Employee_SetFilingStatus(employee_, c.level, c.chosen);
    const std::int16_t stored = Field<std::int16_t>(employee_, card::kFilingStatus + 2 * c.level);
    EXPECT_EQ(stored, c.stored) << c.level;
    EXPECT_EQ(ShownFilingStatus(stored, Employee_FilingStatusList(employee_, c.level)), c.chosen) << c.level;
  }
  const std::int32_t before = AuditEntries();
  EXPECT_FALSE(Employee_SetFilingStatus(employee_, 2, 1)) << "the status already stored";
  EXPECT_EQ(AuditEntries(), before);
}

TEST_F(EmployeePayrollTest, NeitherTaxReferenceIsClearedWhileTheOtherIsSet) {
  const std::int32_t federal = MakeTax("Federal Income Tax", "FIT ");
  const std::int32_t state = MakeTax("CA Income Tax", "CAIT");
  ASSERT_TRUE(Employee_SetTaxReference(employee_, true, federal));
  ASSERT_TRUE(Employee_SetTaxReference(employee_, false, state));
  EXPECT_FALSE(Employee_SetTaxReference(employee_, true, 0));
  EXPECT_FALSE(Employee_SetTaxReference(employee_, false, 0)) << "the federal tax is set";
  EXPECT_EQ(Field<std::int32_t>(employee_, card::kTaxRef312), federal);
  EXPECT_EQ(Field<std::int32_t>(employee_, card::kTaxRef308), state);
  EXPECT_EQ(PayrollTax_GetName(state), sys::CString("CAIT"));
}

TEST_F(EmployeePayrollTest, EachWithholdingLevelFindsItsTax) {
  const std::int32_t federal = MakeTax("Federal Income Tax", "FED ");
  const std::int32_t state = MakeTax("CA", "CA  ");
  const std::int32_t local = MakeTax("CA San Francisco", "CASF", 2);
  const std::int32_t chosen = MakeTax("CA Income", "CAIT", 0, "CASF");
  EXPECT_EQ(Card_GetEmployeeTaxRecord(employee_, 0), federal);
  EXPECT_EQ(Card_GetEmployeeTaxRecord(employee_, 1), 0) << "no tax chosen yet";
  ASSERT_TRUE(Employee_SetTaxReference(employee_, true, chosen));
  EXPECT_EQ(Card_GetEmployeeTaxRecord(employee_, 1), state);
  EXPECT_EQ(Card_GetEmployeeTaxRecord(employee_, 2), local);
}

TEST_F(EmployeePayrollTest, AHistoryYearIsMadeByItsFirstAmountAndGoesWithItsLast) {
  const std::int16_t year = 2026;
  EXPECT_TRUE(SetCardHistoryAmount(employee_, year, 3, 125.5));
  EXPECT_TRUE(SetCardHistoryAmount(employee_, year, 11, -20.0));
  EXPECT_NE(FindCardHistory(employee_, year), 0);
  EXPECT_DOUBLE_EQ(CardHistoryAmount(employee_, year, 3), 125.5);
  EXPECT_DOUBLE_EQ(CardHistoryAmount(employee_, year, 11), -20.0);
  EXPECT_FALSE(SetCardHistoryAmount(employee_, year, 3, 125.5)) << "unchanged";
  EXPECT_TRUE(SetCardHistoryAmount(employee_, year, 3, 0.0));
  EXPECT_NE(FindCardHistory(employee_, year), 0) << "December still holds an amount";
  EXPECT_TRUE(SetCardHistoryAmount(employee_, year, 11, 0.0));
  EXPECT_EQ(FindCardHistory(employee_, year), 0);
  EXPECT_FALSE(SetCardHistoryAmount(employee_, year, 12, 1.0)) << "no thirteenth month";
}

TEST_F(EmployeePayrollTest, PayHistoryAddsUpTheMonthsOfThePeriod) {
  const std::int32_t wages = MakeCategory(payroll_category::kWages, "Wages");
  ASSERT_TRUE(BeginUpdate());
  for (std::int32_t month = 0; month < 12; ++month) AddToPayrollHistory(employee_, wages, 0, 100.0 * (month + 1), month);
  EndUpdate();
  const std::int32_t history = FindPayrollHistoryRecord(employee_, wages, 0);
  ASSERT_NE(history, 0);
  struct Case {
    std::int32_t period;
    double amount;
  } cases[] = {{0, 100.0}, {11, 1200.0}, {12, 600.0}, {15, 3300.0}, {16, 7800.0}, {17, 0.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PayHistoryAmount(history, c.period), c.amount) << c.period;
  EXPECT_DOUBLE_EQ(PayHistoryAmount(0, 16), 0.0);
}

}  // namespace
}  // namespace datatest
