// The rate edits of a wage category: the multiplier at its edges (a
// multiplier of 0 or below is refused as well as one above 999.9999), the
// locks of the base hourly wage and of the open pay run, and the fixed-rate
// flag a fixed rate sets and a multiplier clears, and the switch between
// hourly and salary: refused for the base wages, in the pay run and for a
// wage feeding an accrual, and clearing the rates on its way through a
// salary; and the delete, which keeps the base wages and a wage feeding
// an accrual. Every refusal writes nothing and leaves no update open.
#include "payroll/wage_category_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_run.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "payroll/payroll_category_creation.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

std::int32_t wageInPayRun = 0;
bool InPayRun(std::int32_t category) { return category == wageInPayRun; }

class WageCategoryEditsTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    wageInPayRun = 0;
    SetPayRunCategoryTest(InPayRun);
    ASSERT_TRUE(BeginUpdate());
    baseHourly_ = CreateWageCategory("Base Hourly", true, false, 0, 1.0);
    baseSalary_ = CreateWageCategory("Base Salary", false, false, 0, 0.0);
    overtime_ = CreateWageCategory("Overtime", true, false, 0, 1.5);
    SetCompanyLong(kCompanyPayrollIdNOffset, 648, baseSalary_);
    SetCompanyLong(kCompanyPayrollIdNOffset + 4, 649, baseHourly_);
    EndUpdate();
    Clear();
  }
  void TearDown() override {
    SetPayRunCategoryTest(nullptr);
    PayrollTest::TearDown();
  }
  static void Clear() {
    alertsShown.clear();
    ProgramFailureFlag = 0;
  }
  static std::string Alerted() { return alertsShown.empty() ? std::string() : GetParamText(0).c_str(); }
  static std::string Item(std::int16_t item) {
    return item == 0 ? std::string() : std::string(GetIndString(kWageTexts, item).c_str());
  }

  // An hourly wage whose hours feed a vacation accrual.
  static std::int32_t WageFeedingAnAccrual() {
    if (BeginUpdate() == 0) return 0;
    const std::int32_t wage = CreateWageCategory("Regular Hours", true, false, 0, 1.0);
    NewAccrual leave;
    leave.linkedWage = wage;
    CreateAccrualCategory("Vacation", leave);
    EndUpdate();
    return wage;
  }

  std::int32_t baseSalary_ = 0;
  std::int32_t baseHourly_ = 0;
  std::int32_t overtime_ = 0;
};

TEST_F(WageCategoryEditsTest, TheMultiplierIsTakenAbove0UpTo999Point9999) {
  const struct {
    double typed;
    std::int16_t refusal;
  } cases[] = {{2.0, 0},
               {999.9999, 0},
               {0.0001, 0},
               {1.5, 0},  // the stored value again
               {0.0, kWageMultiplierNotPositive},
               {-1.5, kWageMultiplierNotPositive},
               {-0.0001, kWageMultiplierNotPositive},
               {1000.0, kWageMultiplierTooLarge},
               {999.99991, kWageMultiplierTooLarge}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(BeginUpdate());
    ASSERT_TRUE(WageCategory_StoreMultiplier(overtime_, 1.5));
    EndUpdate();
    Clear();
    EXPECT_EQ(WageCategory_StoreMultiplier(overtime_, c.typed), c.refusal == 0);
    EXPECT_EQ(Alerted(), Item(c.refusal));
    EXPECT_EQ(ProgramFailureFlag != 0, c.refusal != 0);
    EXPECT_DOUBLE_EQ(WageCategory_Multiplier(overtime_), c.refusal == 0 ? c.typed : 1.5);
    EXPECT_FALSE(IsFileLocked());
  }
}

TEST_F(WageCategoryEditsTest, TheBaseHourlyWageAndTheOpenPayRunKeepTheRates) {
  const struct {
    std::int32_t wage;
    bool inPayRun;
    std::int16_t refusal;
  } cases[] = {{baseHourly_, false, kWageBaseCategoryKept}, {overtime_, true, kWageChangeInPayRun}};
  for (const auto& c : cases) {
    Clear();
    wageInPayRun = c.inPayRun ? c.wage : 0;
    const double multiplier = WageCategory_Multiplier(c.wage);
    EXPECT_FALSE(WageCategory_StoreMultiplier(c.wage, 3.0));
    EXPECT_EQ(Alerted(), Item(c.refusal));
    Clear();
    EXPECT_FALSE(WageCategory_StoreFixedRate(c.wage, 25.0));
    EXPECT_EQ(Alerted(), Item(c.refusal));
    EXPECT_DOUBLE_EQ(WageCategory_Multiplier(c.wage), multiplier);
    EXPECT_DOUBLE_EQ(WageCategory_FixedRate(c.wage), 0.0);
    EXPECT_FALSE(WageCategory_PaysFixedRate(c.wage));
    EXPECT_FALSE(IsFileLocked());
  }
}

TEST_F(WageCategoryEditsTest, AFixedRateSetsTheFixedRateFormAndAMultiplierClearsIt) {
  ASSERT_TRUE(WageCategory_StoreFixedRate(overtime_, 25.0));
  EXPECT_TRUE(WageCategory_PaysFixedRate(overtime_));
  ASSERT_TRUE(WageCategory_StoreFixedRate(overtime_, 0.0));
  EXPECT_TRUE(WageCategory_PaysFixedRate(overtime_)) << "a rate of 0 is taken and keeps the form";
  EXPECT_DOUBLE_EQ(WageCategory_FixedRate(overtime_), 0.0);
  ASSERT_TRUE(WageCategory_StoreMultiplier(overtime_, 2.0));
  EXPECT_FALSE(WageCategory_PaysFixedRate(overtime_));
  EXPECT_DOUBLE_EQ(WageCategory_Multiplier(overtime_), 2.0);
  EXPECT_FALSE(IsInTransaction());
}

TEST_F(WageCategoryEditsTest, AWageThroughASalaryComesBackHourlyByAMultiplierOf1) {
  ASSERT_TRUE(WageCategory_StoreFixedRate(overtime_, 25.0));
  ASSERT_TRUE(WageCategory_SetHourly(overtime_, false));
  EXPECT_FALSE(WageCategory_IsHourly(overtime_));
  EXPECT_DOUBLE_EQ(WageCategory_Multiplier(overtime_), 0.0);
  EXPECT_DOUBLE_EQ(WageCategory_FixedRate(overtime_), 0.0);
  EXPECT_FALSE(WageCategory_PaysFixedRate(overtime_));
  ASSERT_TRUE(WageCategory_SetHourly(overtime_, true));
  EXPECT_TRUE(WageCategory_IsHourly(overtime_));
  EXPECT_DOUBLE_EQ(WageCategory_Multiplier(overtime_), 1.0);
  EXPECT_DOUBLE_EQ(WageCategory_FixedRate(overtime_), 0.0);
  EXPECT_FALSE(WageCategory_PaysFixedRate(overtime_));
  EXPECT_FALSE(IsInTransaction());
}

TEST_F(WageCategoryEditsTest, TheTypeStaysForBaseWagesThePayRunAndAWageFeedingAnAccrual) {
  const std::int32_t feeding = WageFeedingAnAccrual();
  ASSERT_NE(feeding, 0);
  const struct {
    std::int32_t wage;
    bool hourly;  // the type it has and keeps
    bool inPayRun;
    std::int16_t refusal;
  } cases[] = {{baseSalary_, false, false, kWageBaseCategoryKept},
               {baseHourly_, true, false, kWageBaseCategoryKept},
               {overtime_, true, true, kWageChangeInPayRun},
               {feeding, true, false, kWageFeedsAccruals}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wage);
    Clear();
    wageInPayRun = c.inPayRun ? c.wage : 0;
    EXPECT_FALSE(WageCategory_SetHourly(c.wage, !c.hourly));
    EXPECT_EQ(Alerted(), Item(c.refusal));
    EXPECT_NE(ProgramFailureFlag, 0);
    EXPECT_EQ(WageCategory_IsHourly(c.wage), c.hourly);
    EXPECT_FALSE(IsFileLocked());
  }
}

TEST_F(WageCategoryEditsTest, ADeleteKeepsTheBaseWagesAndAWageFeedingAnAccrual) {
  const std::int32_t feeding = WageFeedingAnAccrual();
  ASSERT_NE(feeding, 0);
  const PayrollCategoryMember& wages = *FindPayrollCategoryMember(104);
  const struct {
    std::int32_t wage;
    std::int16_t refusal;
  } cases[] = {{baseSalary_, kWageDeleteBaseSalary},
               {baseHourly_, kWageDeleteBaseHourly},
               {feeding, kWageDeleteFeedsAccruals},
               {overtime_, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wage);
    Clear();
    EXPECT_EQ(WageCategory_Delete(wages, c.wage), c.refusal == 0 ? 0 : c.wage);
    EXPECT_EQ(Alerted(), Item(c.refusal));
    EXPECT_EQ(PayrollCategory_GetTypeCode(c.wage), c.refusal == 0 ? 0 : payroll_category::kWages);
    EXPECT_FALSE(IsFileLocked());
  }
}

// Each change of how the wage pays builds the standard pay again of the
// employee linked with it both ways, with a line for the wage; a refused
// change builds nothing.
TEST_F(WageCategoryEditsTest, EachRateOrTypeChangeRebuildsTheStandardPayOfTheWagesEmployees) {
  const std::int32_t employee = EmployeeCard({overtime_});
  ASSERT_TRUE(BeginUpdate());
  StoreIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, overtime_, {employee});
  EndUpdate();
  const struct {
    const char* change;
    std::function<bool()> step;
    bool rebuilt;
  } cases[] = {{"multiplier", [this] { return WageCategory_StoreMultiplier(overtime_, 2.0); }, true},
               {"refused multiplier", [this] { return WageCategory_StoreMultiplier(overtime_, 0.0); }, false},
               {"fixed rate", [this] { return WageCategory_StoreFixedRate(overtime_, 30.0); }, true},
               {"multiplier form", [this] { return WageCategory_SetFixedRateForm(overtime_, false); }, true},
               {"salary", [this] { return WageCategory_SetHourly(overtime_, false); }, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    Card_SetStandardPayChain(employee, 0);
    EndUpdate();
    Clear();
    EXPECT_EQ(c.step(), c.rebuilt) << c.change;
    const std::int32_t chain = Card_GetStandardPayChain(employee);
    EXPECT_EQ(chain != 0, c.rebuilt) << c.change;
    if (!c.rebuilt) continue;
    const std::vector<StandardPayLine> lines = StandardPay_ReadLines(chain);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [this](const StandardPayLine& l) {
      return l.category == overtime_;
    })) << c.change;
  }
  EXPECT_FALSE(IsFileLocked());
}

}  // namespace
}  // namespace datatest
