// The W-2 set-up: which box 12 codes pass, a changed default reaching only
// the employees that held the old one, and a category put into a box list
// and taken out again on both sides.
#include "payroll/w2_setup.h"

#include <gtest/gtest.h>

#include "core/failure.h"
#include "data/company_record.h"
#include "objects/payroll_id_lists.h"
#include "payroll/w2_box_amounts.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

using W2SetupTest = PayrollTest;

TEST_F(W2SetupTest, Box12CodesOfOneCharacterOrTheTwoDoubledLetters) {
  const struct {
    const char* code;
    bool accepted;
  } cases[] = {{"", true},    {"A", true},   {"D", true},   {"AA", true}, {"BB", true},
               {"aa", false}, {"bb", false}, {"AB", false}, {"ABC", false}, {"AAA", false}};
  for (const auto& c : cases) {
    ProgramFailureFlag = 0;
    EXPECT_EQ(W2_CheckBox12Code(c.code), c.accepted) << c.code;
    EXPECT_EQ(ProgramFailureFlag != 0, !c.accepted) << c.code;
  }
  ProgramFailureFlag = 0;
}

TEST_F(W2SetupTest, AChangedDefaultReachesOnlyTheEmployeesHoldingTheOldOne) {
  const std::int32_t d = EmployeeWithW2("D", "UNION DUES");
  const std::int32_t g = EmployeeWithW2("G", "HEALTH");
  const std::int32_t lower = EmployeeWithW2("d", "union dues");
  ASSERT_TRUE(W2Setup_StoreDefault(0, "D"));
  ASSERT_TRUE(W2Setup_StoreDefault(4, "UNION DUES"));

  EXPECT_TRUE(W2Setup_StoreDefault(0, "E"));
  EXPECT_TRUE(W2Setup_StoreDefault(4, "DUES"));
  EXPECT_EQ(W2Setup_Default(0), "E");
  EXPECT_EQ(EmployeeW2_Text(d, 12), "E");
  EXPECT_EQ(EmployeeW2_Text(g, 12), "G");
  EXPECT_EQ(EmployeeW2_Text(lower, 12), "d");
  EXPECT_EQ(EmployeeW2_Text(d, 16), "DUES");
  EXPECT_EQ(EmployeeW2_Text(g, 16), "HEALTH");
  EXPECT_EQ(EmployeeW2_Text(lower, 16), "union dues");

  // A refused code stores nothing and leaves the employees alone.
  EXPECT_FALSE(W2Setup_StoreDefault(0, "AB"));
  EXPECT_NE(ProgramFailureFlag, 0);
  ProgramFailureFlag = 0;
  EXPECT_EQ(W2Setup_Default(0), "E");
  EXPECT_EQ(EmployeeW2_Text(d, 12), "E");
  // A label is cut to its eleven characters, in the set-up and the employee.
  EXPECT_TRUE(W2Setup_StoreDefault(4, "RETIREMENT PLAN"));
  EXPECT_EQ(W2Setup_Default(4), "RETIREMENT ");
  EXPECT_EQ(EmployeeW2_Text(d, 16), "RETIREMENT ");
}

TEST_F(W2SetupTest, ACategoryInABoxIsListedOnBothSides) {
  const std::int32_t dues = Category(payroll_category::kDeductions, "Dues");
  const std::int32_t setup = W2Setup_Id();
  ASSERT_NE(setup, 0);
  EXPECT_EQ(GetCompanyLong(kCompanyPayrollRecordOffset), setup);
  W2Setup_SetBoxCategory(0, dues, true);
  W2Setup_SetBoxCategory(0, dues, true);
  W2Setup_SetBoxCategory(3, dues, true);
  EXPECT_TRUE(W2Setup_BoxHasCategory(0, dues));
  EXPECT_EQ(LoadIdList(78, 23, setup), (std::vector<std::int32_t>{dues}));
  EXPECT_EQ(LoadIdList(70, kRecordTypePayrollCategory, dues), (std::vector<std::int32_t>{1, 4}));
  W2Setup_SetBoxCategory(0, dues, false);
  EXPECT_FALSE(W2Setup_BoxHasCategory(0, dues));
  EXPECT_TRUE(W2Setup_BoxHasCategory(3, dues));
  EXPECT_EQ(LoadIdList(70, kRecordTypePayrollCategory, dues), (std::vector<std::int32_t>{4}));
}

}  // namespace
}  // namespace datatest
