// The edits of a contribution: a new one paid by the employer on both
// linked accounts, the mode that makes it employee-paid (wage bases only,
// no expense account) or employer-paid again, its link with the first tax
// category in mode 4, the refused mode changes, the basis code that drops
// the further amount of a percent basis, the delete refused for a
// contribution named by journal lines, and the employee unticked in the
// contribution's employee list taking its standard pay line along.
#include "payroll/contribution_category_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cards/employee_payroll.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_standard_pay.h"
#include "objects/payroll_run.h"
#include "payroll/category_standard_pay.h"
#include "payroll/category_sub_lists.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_links.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr std::int32_t kContributionKind = 195;
constexpr std::int32_t kLiability = 2100;
constexpr std::int32_t kExpense = 6100;
std::int32_t categoryInPayRun = 0;
bool InPayRun(std::int32_t category) { return category == categoryInPayRun; }

class ContributionCategoryEditsTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    categoryInPayRun = 0;
    SetPayRunCategoryTest(InPayRun);
    member_ = FindPayrollCategoryMember(kContributionKind);
    ASSERT_NE(member_, nullptr);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(23, kLiability);
    SetCompanyLinkedAccount(21, kExpense);
    gross_ = CreateBasisRecord("Gross Wages", false, false, false, false);
    deduction_ = CreateDeductionCategory("Union Dues", {});
    plan_ = PayrollCategoryFrame_Create(*member_, "Retirement Plan");
    EndUpdate();
    tax_ = Category(payroll_category::kTaxes, "Federal Income Tax");
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    SetPayRunCategoryTest(nullptr);
    PayrollTest::TearDown();
  }
  static std::int32_t Long(std::int32_t category, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    const auto value = GetField<std::int32_t>(r, offset);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    return value;
  }
  static std::string Text(std::int16_t item) { return GetIndString(kContributionTexts, item).c_str(); }

  const PayrollCategoryMember* member_ = nullptr;
  std::int32_t gross_ = 0;
  std::int32_t deduction_ = 0;
  std::int32_t plan_ = 0;
  std::int32_t tax_ = 0;
};

TEST_F(ContributionCategoryEditsTest, ANewContributionIsPaidByTheEmployerOnAPercentOfTheGrossWages) {
  ASSERT_NE(plan_, 0);
  EXPECT_EQ(PayrollCategory_GetTypeCode(plan_), payroll_category::kContributions);
  EXPECT_EQ(ContributionCategory_Mode(plan_), 6);
  EXPECT_EQ(PayrollCategoryFrame_Code(plan_, false), 1u);
  EXPECT_EQ(PayrollCategoryFrame_Code(plan_, true), 0u);
  EXPECT_NE(PayrollCategory_GetFlags(plan_) & kContributionOptionBit, 0u);
  EXPECT_EQ(Long(plan_, payroll_category::kCalculationBasis), gross_);
  EXPECT_EQ(Long(plan_, payroll_category::kLimitBasis), gross_);
  EXPECT_EQ(Long(plan_, payroll_category::kFirstAccount), kLiability);
  EXPECT_EQ(Long(plan_, payroll_category::kSecondAccount), kExpense);
}

TEST_F(ContributionCategoryEditsTest, TheModeDecidesWhoPaysAndModeFourLinksTheFirstTax) {
  ASSERT_TRUE(BeginUpdate());
  PayrollCategory_SetBasisCategory(plan_, deduction_);
  EndUpdate();
  const struct {
    std::int32_t mode;
    std::int32_t expenseAccount;
    bool linkedToTax;
  } cases[] = {{0, 0, false}, {3, kExpense, false}, {4, 0, true}, {5, 0, false}, {6, kExpense, false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ContributionCategory_ChooseMode(*member_, plan_, c.mode)) << c.mode;
    EXPECT_EQ(ContributionCategory_Mode(plan_), c.mode);
    EXPECT_EQ(Long(plan_, payroll_category::kSecondAccount), c.expenseAccount) << c.mode;
    const std::vector<std::int32_t> links = LoadCategoryIdList72(plan_);
    EXPECT_EQ(std::find(links.begin(), links.end(), tax_) != links.end(), c.linkedToTax) << c.mode;
    EXPECT_FALSE(IsFileLocked());
  }
  EXPECT_EQ(Long(plan_, payroll_category::kCalculationBasis), gross_) << "an employee-paid one is on wages only";
  EXPECT_TRUE(LoadCategoryIdList71(tax_).empty());
}

TEST_F(ContributionCategoryEditsTest, AModeChangeIsRefusedWhileSomethingDependsOnTheContribution) {
  const std::int32_t other = PayrollCategoryFrame_Create(*member_, "Matching");
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::int16_t refusal;
  } cases[] = {{"in the open pay run", [&] { categoryInPayRun = plan_; }, kContributionChangeInPayRun},
               {"the basis of another",
                [&] {
                  categoryInPayRun = 0;
                  ASSERT_TRUE(BeginUpdate());
                  PayrollCategory_SetLimitCategory(other, plan_);
                  EndUpdate();
                },
                kContributionModeUsedAsBasis},
               {"named by a journal line",
                [&] {
                  ASSERT_TRUE(BeginUpdate());
                  PayrollCategory_SetLimitCategory(other, 0);
                  EndUpdate();
                  JournalLineFor(plan_);
                },
                kContributionModeJournalLines}};
  for (const auto& c : cases) {
    c.arrange();
    ProgramFailureFlag = 0;
    EXPECT_FALSE(ContributionCategory_ChooseMode(*member_, plan_, 0)) << c.what;
    EXPECT_NE(ProgramFailureFlag, 0);
    EXPECT_EQ(std::string(GetParamText(0).c_str()), Text(c.refusal)) << c.what;
    EXPECT_EQ(ContributionCategory_Mode(plan_), 6);
    EXPECT_FALSE(IsFileLocked());
  }
  ProgramFailureFlag = 0;
  EXPECT_EQ(PayrollCategoryFrame_Delete(*member_, plan_), plan_);
  EXPECT_EQ(std::string(GetParamText(0).c_str()), Text(30)) << "a journal line keeps it";
}

TEST_F(ContributionCategoryEditsTest, ABasisOtherThanAPercentDropsItsFurtherAmount) {
  ASSERT_TRUE(ContributionCategory_StoreAmount(*member_, plan_, ContributionAmount::kPercentBasis, 25.0));
  ASSERT_TRUE(ContributionCategory_StoreAmount(*member_, plan_, ContributionAmount::kFurther, 40.0));
  categoryInPayRun = plan_;
  EXPECT_TRUE(ContributionCategory_SetCode(*member_, plan_, false, 1)) << "the stored code, also in the pay run";
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_FALSE(ContributionCategory_SetCode(*member_, plan_, false, 2));
  EXPECT_FALSE(ContributionCategory_StoreAmount(*member_, plan_, ContributionAmount::kFurther, 50.0));
  EXPECT_DOUBLE_EQ(ContributionCategory_Amount(plan_, ContributionAmount::kPercentBasis), 25.0);
  categoryInPayRun = 0;
  ProgramFailureFlag = 0;
  const struct {
    std::uint32_t code;
    double percentBasisAmount;
  } cases[] = {{1, 25.0}, {2, 0.0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ContributionCategory_SetCode(*member_, plan_, false, c.code));
    EXPECT_DOUBLE_EQ(ContributionCategory_Amount(plan_, ContributionAmount::kPercentBasis), c.percentBasisAmount);
  }
  EXPECT_DOUBLE_EQ(ContributionCategory_Amount(plan_, ContributionAmount::kFurther), 40.0) << "the other stays";
  EXPECT_FALSE(IsFileLocked());
}

// An employee unticked in the contribution's list of employees leaves its
// standard pay line with it, so nothing of the employee's keeps the mode or
// the contribution; an employee still ticked keeps both.
TEST_F(ContributionCategoryEditsTest, AnUntickedEmployeeTakesItsStandardPayLineAlong) {
  const CategorySubList& employees = *FindCategorySubList(109);
  SetEmployeeCategoryLink(CardInfo_CheckPayrollCategory);
  const auto hasLine = [this](std::int32_t card) {
    const std::vector<StandardPayLine> lines = StandardPay_ReadLines(Card_GetStandardPayChain(card));
    return std::any_of(lines.begin(), lines.end(), [this](const StandardPayLine& l) { return l.category == plan_; });
  };
  for (const bool untick : {false, true}) {
    SCOPED_TRACE(untick ? "unticked" : "still ticked");
    const std::int32_t card = EmployeeCard({});
    ASSERT_TRUE(CategorySubList_ToggleRow(employees, plan_, card, true));
    ASSERT_TRUE(BeginUpdate());
    RebuildStandardPayForCategory(plan_, false);
    EndUpdate();
    ASSERT_TRUE(hasLine(card)) << "the employee's standard pay has the contribution";
    if (untick) ASSERT_TRUE(CategorySubList_ToggleRow(employees, plan_, card, false));
    EXPECT_EQ(hasLine(card), !untick);
    ProgramFailureFlag = 0;
    EXPECT_EQ(ContributionCategory_ChooseMode(*member_, plan_, 0), untick);
    EXPECT_EQ(PayrollCategoryFrame_Delete(*member_, plan_), untick ? 0 : plan_);
    EXPECT_FALSE(IsFileLocked());
    if (!untick) ASSERT_TRUE(CategorySubList_ToggleRow(employees, plan_, card, false));
  }
  SetEmployeeCategoryLink(nullptr);
}

}  // namespace
}  // namespace datatest
