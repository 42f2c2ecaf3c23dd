// The category of an employee's standard pay in the employee card import,
// read back from files written by Python's csv module: kept in the first
// record of the standard pay built for the employee, with the warnings of
// untracked categories, unknown names and payroll switched off.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/company_record.h"
#include "interchange/employee_import_fixture.h"
#include "ledger/category_object.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_standard_pay.h"

namespace {

class EmployeePayCategoryImportTest : public importertest::EmployeeImportTest {
 protected:
  static std::int32_t NewCategory(const std::string& name) {
    CategoryObject cat;
    CategoryObject_Construct(cat, 0);
    EXPECT_TRUE(CategoryObject_CreateNamed(cat, name)) << name;
    return cat.categoryId;
  }
  static std::int32_t PayCategory(const char* name) {
    return PayrollRecord_GetCategory(Card_GetStandardPayChain(CardNamed(name)));
  }
  static std::int32_t MakePayrollCategory(const char* name) {
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, 41, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kSize);
    std::strncpy(reinterpret_cast<char*>(r + payroll_category::kName), name, payroll_category::kNameLength - 1);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    return id;
  }
  void SetSwitch(std::int16_t bit, int on) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyFlagBit(bit, on);
    EndUpdate();
  }
};

// The employees are made first, so that each record's first warning is the
// category's own; new employees take the company's wage category, which
// gives their standard pay a line.
TEST_F(EmployeePayCategoryImportTest, TheCategoryIsKeptWithTheStandardPayWhileCategoriesAreTracked) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyPayrollIdAOffset, kFieldPayrollYear, MakePayrollCategory("Base Wages"));
  EndUpdate();
  const char* names[] = {"Early", "Clerk", "Lost", "Long"};
  std::vector<std::map<std::int16_t, std::string>> employees;
  for (const char* name : names) employees.push_back({{1, name}, {172, "CAIT"}, {173, "CSDI"}});
  Import(employees);
  ImportSettings.duplicateOption = 1;
  Import({{{1, "Early"}, {202, "Retail"}}});
  EXPECT_NE(Log().find("814,Early"), std::string::npos) << Log();
  EXPECT_EQ(PayCategory("Early"), 0);

  const std::int32_t retail = NewCategory("Retail");
  NewCategory("Retail Outlet 1");
  ASSERT_TRUE(CategoryTrackingOn());
  Import({{{1, "Clerk"}, {202, "Retail"}},
          {{1, "Lost"}, {202, "Nowhere"}},
          // Cut to 15 characters this would name the other category.
          {{1, "Long"}, {202, "Retail Outlet 12"}}});
  EXPECT_NE(Card_GetStandardPayChain(CardNamed("Clerk")), 0) << Log();
  EXPECT_EQ(PayCategory("Clerk"), retail) << Log();
  for (const char* refused : {"815,Lost", "815,Long"}) {
    EXPECT_NE(Log().find(refused), std::string::npos) << refused << "\n" << Log();
  }
  EXPECT_EQ(PayCategory("Lost"), 0);
  EXPECT_EQ(PayCategory("Long"), 0);

  ImportSettings.duplicateOption = 0;
  Import({{{1, "Fresh"}, {172, "CAIT"}, {173, "CSDI"}, {202, "Retail"}}});
  EXPECT_EQ(PayCategory("Fresh"), retail) << "a new employee\n" << Log();
}

TEST_F(EmployeePayCategoryImportTest, EachPayrollSwitchOffDropsTheCategoryWithItsWarning) {
  NewCategory("Retail");
  struct Case {
    std::int16_t offSwitch;
    const char* name;
    const char* warning;
  } const cases[] = {{importertest::kTaxTablesSwitch, "OffA", "810,OffA"},
                     {importertest::kPayrollYearSwitch, "OffB", "811,OffB"}};
  for (const Case& c : cases) {
    SetSwitch(c.offSwitch, 0);
    Import({{{1, c.name}, {202, "Retail"}}});
    SetSwitch(c.offSwitch, 1);
    ASSERT_NE(CardNamed(c.name), 0) << Log();
    EXPECT_NE(Log().find(c.warning), std::string::npos) << Log();
    EXPECT_EQ(PayCategory(c.name), 0) << c.name;
  }
}

}  // namespace
