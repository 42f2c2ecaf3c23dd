// The edits the payroll category windows share: percents at the 1000 edge
// and the radio a stored value selects, names trimmed and refused when
// empty or taken by a category of the same type, codes and the pay-run
// lock, and deletes: each refusal keeps the category, shows its alert and
// leaves no update open behind it; a delete takes the category's links and
// the uses it gave its bases with it.
#include "payroll/payroll_category_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_run.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/w2_setup.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr std::int32_t kDeductionKind = 106;
constexpr std::int32_t kExpenseKind = 108;
constexpr std::int32_t kWageKind = 104;
std::int32_t categoryInPayRun = 0;
bool InPayRun(std::int32_t category) { return category == categoryInPayRun; }

class PayrollCategoryFrameTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    categoryInPayRun = 0;
    SetPayRunCategoryTest(InPayRun);
    deductions_ = FindPayrollCategoryMember(kDeductionKind);
    ASSERT_NE(deductions_, nullptr);
    ASSERT_TRUE(BeginUpdate());
    wage_ = CreateWageCategory("Base Pay", false, false, 0, 1.0);
    CategoryCalculation onWage;
    onWage.basisCategory = wage_;
    onWage.limitCategory = wage_;
    dues_ = CreateDeductionCategory("Union Dues", onWage);
    health_ = CreateDeductionCategory("Health Plan", {});
    EndUpdate();
    alertsShown.clear();
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    SetPayRunCategoryTest(nullptr);
    PayrollTest::TearDown();
  }
  // The text of the member's item that the last alert showed; empty for none.
  static std::string Shown(const PayrollCategoryMember& member, std::int16_t item) {
    return alertsShown.empty() ? std::string() : std::string(GetIndString(member.texts, item).c_str());
  }
  static std::string Alerted() { return alertsShown.empty() ? std::string() : GetParamText(0).c_str(); }
  static double Percent(std::int32_t category, bool limit) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    const double value = GetField<double>(r, limit ? 76 : payroll_category::kRateMultiplier);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    return value;
  }
  static std::int32_t Uses(std::int32_t category) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    const auto value = GetField<std::int32_t>(r, payroll_category::kUseCount);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    return value;
  }
  static bool Exists(std::int32_t category) { return PayrollCategory_GetTypeCode(category) != 0; }

  const PayrollCategoryMember* deductions_ = nullptr;
  std::int32_t wage_ = 0;
  std::int32_t dues_ = 0;
  std::int32_t health_ = 0;
};

TEST_F(PayrollCategoryFrameTest, PercentsAreTakenUpTo1000AndSelectTheirRadio) {
  const struct {
    bool limit;
    double typed;
    bool taken;
    std::int32_t radio;
  } cases[] = {{false, 1000.0, true, 21}, {false, 1000.00001, false, 0}, {false, 0.0, true, 0},
               {true, 12.5, true, 24},    {true, 1000.0001, false, 0},    {true, 0.0, true, 0}};
  for (const auto& c : cases) {
    alertsShown.clear();
    ProgramFailureFlag = 0;
    const double before = Percent(dues_, c.limit);
    std::int32_t radio = -1;
    EXPECT_EQ(PayrollCategoryFrame_StorePercent(*deductions_, dues_, c.limit, c.typed, &radio), c.taken) << c.typed;
    EXPECT_EQ(radio, c.radio) << c.typed;
    EXPECT_EQ(Percent(dues_, c.limit), c.taken ? c.typed : before) << c.typed;
    EXPECT_EQ(Alerted(), c.taken ? std::string() : Shown(*deductions_, deductions_->percentTooLarge)) << c.typed;
    EXPECT_FALSE(IsFileLocked());
  }
}

TEST_F(PayrollCategoryFrameTest, TheOpenPayRunLocksCalculationValuesButNotTheName) {
  categoryInPayRun = dues_;
  std::int32_t radio = 0;
  EXPECT_FALSE(PayrollCategoryFrame_StorePercent(*deductions_, dues_, false, 5.0, &radio));
  EXPECT_EQ(Percent(dues_, false), 0.0);
  EXPECT_EQ(Alerted(), Shown(*deductions_, deductions_->changeInPayRun));
  EXPECT_FALSE(PayrollCategoryFrame_SetCode(*deductions_, dues_, true, 2));
  EXPECT_EQ(PayrollCategoryFrame_Code(dues_, true), 0u);
  EXPECT_TRUE(PayrollCategoryFrame_Rename(*deductions_, dues_, "Union Fees"));
  EXPECT_EQ(std::string(PayrollCategory_GetName(dues_).c_str()), "Union Fees");
}

TEST_F(PayrollCategoryFrameTest, CodesAreWrittenApartFromEachOther) {
  ASSERT_TRUE(PayrollCategoryFrame_SetCode(*deductions_, dues_, false, 2));
  ASSERT_TRUE(PayrollCategoryFrame_SetCode(*deductions_, dues_, true, 1));
  EXPECT_EQ(PayrollCategoryFrame_Code(dues_, false), 2u);
  EXPECT_EQ(PayrollCategoryFrame_Code(dues_, true), 1u);
  ASSERT_TRUE(PayrollCategoryFrame_SetCode(*deductions_, dues_, false, 0));
  EXPECT_EQ(PayrollCategoryFrame_Code(dues_, false), 0u);
  EXPECT_EQ(PayrollCategoryFrame_Code(dues_, true), 1u);
}

TEST_F(PayrollCategoryFrameTest, ANameIsTrimmedAndRefusedWhenEmptyOrTakenByTheSameType) {
  const struct {
    const char* typed;
    const char* stored;
    std::int16_t refusal;  // 0 taken
  } cases[] = {{"  Union Fees  ", "Union Fees", 0},
               {"   ", "Union Fees", deductions_->nameEmpty},
               {"health plan", "Union Fees", deductions_->nameInUse},
               {"Base Pay", "Base Pay", 0},
               {"Base Pay", "Base Pay", 0}};
  for (const auto& c : cases) {
    alertsShown.clear();
    ProgramFailureFlag = 0;
    EXPECT_EQ(PayrollCategoryFrame_Rename(*deductions_, dues_, c.typed), c.refusal == 0) << c.typed;
    EXPECT_EQ(std::string(PayrollCategory_GetName(dues_).c_str()), c.stored) << c.typed;
    EXPECT_EQ(Alerted(), c.refusal == 0 ? std::string() : Shown(*deductions_, c.refusal)) << c.typed;
    EXPECT_EQ(ProgramFailureFlag != 0, c.refusal != 0) << c.typed;
    EXPECT_FALSE(IsFileLocked()) << c.typed;
  }
}

TEST_F(PayrollCategoryFrameTest, ARefusedDeleteKeepsTheCategoryAndLeavesNoUpdateOpen) {
  ASSERT_TRUE(BeginUpdate());
  CategoryCalculation onHealth;
  onHealth.basisCategory = health_;
  const std::int32_t basedOnHealth = CreateDeductionCategory("On Health", onHealth);
  const std::int32_t withHistory = CreateDeductionCategory("Garnishment", {});
  AddToPayrollHistory(1, withHistory, 0, 25.0, 3);
  EndUpdate();
  ASSERT_NE(basedOnHealth, 0);
  const PayrollCategoryMember& expenses = *FindPayrollCategoryMember(kExpenseKind);
  const struct {
    const PayrollCategoryMember& member;
    std::int32_t category;
    bool inPayRun;
    std::int16_t refusal;
  } cases[] = {{*deductions_, dues_, true, deductions_->deleteInPayRun},
               {*deductions_, health_, false, deductions_->deleteUsedAsBasis},
               {*deductions_, withHistory, false, deductions_->deleteHistory},
               {expenses, withHistory, false, expenses.deleteHistory}};
  for (const auto& c : cases) {
    alertsShown.clear();
    ProgramFailureFlag = 0;
    categoryInPayRun = c.inPayRun ? c.category : 0;
    EXPECT_EQ(PayrollCategoryFrame_Delete(c.member, c.category), c.category);
    EXPECT_TRUE(Exists(c.category));
    EXPECT_EQ(Alerted(), Shown(c.member, c.refusal));
    EXPECT_NE(ProgramFailureFlag, 0);
    EXPECT_FALSE(IsFileLocked()) << "the refused delete's update was left open";
  }
  // The next edit commits on its own.
  categoryInPayRun = 0;
  ProgramFailureFlag = 0;
  ASSERT_TRUE(PayrollCategoryFrame_Rename(*deductions_, health_, "Health Cover"));
  EXPECT_FALSE(IsInTransaction());
  EXPECT_EQ(std::string(PayrollCategory_GetName(health_).c_str()), "Health Cover");
}

TEST_F(PayrollCategoryFrameTest, ADeleteTakesTheLinksAndTheUsesOfItsBases) {
  using namespace payroll_id_list;
  constexpr std::int32_t kEmployee = 41;
  ASSERT_TRUE(BeginUpdate());
  StoreIdList(kCategoryEmployees, kRecordTypePayrollCategory, dues_, {kEmployee});
  StoreIdList(kEmployeeCategories, kRecordTypeCard, kEmployee, {health_, dues_});
  EndUpdate();
  const std::int32_t usesBefore = Uses(wage_);
  ASSERT_EQ(PayrollCategoryFrame_Delete(*deductions_, dues_), 0);
  EXPECT_FALSE(Exists(dues_));
  EXPECT_EQ(Uses(wage_), usesBefore - 2) << "basis and limit";
  EXPECT_EQ(LoadIdList(kEmployeeCategories, kRecordTypeCard, kEmployee), std::vector<std::int32_t>{health_});
  EXPECT_TRUE(LoadIdList(kCategoryEmployees, kRecordTypePayrollCategory, dues_).empty());
  EXPECT_FALSE(IsFileLocked());
}

// A deleted wage, deduction or expense leaves every W-2 box list it was
// summed into, its own list of boxes goes with it, and the other members
// of those lists stay.
TEST_F(PayrollCategoryFrameTest, ADeletedCategoryLeavesTheW2BoxLists) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t bonus = CreateWageCategory("Bonus", false, false, 0, 1.0);
  const std::int32_t care = CreatePayrollCategory("Child Care", 4, {});
  EndUpdate();
  const struct {
    std::int32_t kind;
    std::int32_t category;
    std::vector<std::int32_t> boxes;
  } cases[] = {{kWageKind, bonus, {0, 8}}, {kDeductionKind, health_, {2, 3, 8}}, {kExpenseKind, care, {6}}};
  for (const auto& c : cases) {
    for (std::int32_t box : c.boxes) W2Setup_SetBoxCategory(box, c.category, true);
  }
  W2Setup_SetBoxCategory(8, dues_, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_EQ(PayrollCategoryFrame_Delete(*FindPayrollCategoryMember(c.kind), c.category), 0);
    for (std::int32_t box = 0; box < w2_setup::kBoxes; ++box) {
      EXPECT_FALSE(W2Setup_BoxHasCategory(box, c.category)) << "box list " << box;
    }
    EXPECT_TRUE(LoadIdList(w2_setup::kCategoryBoxes, kRecordTypePayrollCategory, c.category).empty());
  }
  EXPECT_TRUE(W2Setup_BoxHasCategory(8, dues_));
  EXPECT_FALSE(IsFileLocked());
}

// A basis leaving, or coming back to, the amount entered on each paycheck
// asks first while an employee has the deduction both ways; declined,
// the code stays. Other changes of the basis, the limit and a deduction
// no employee has ask nothing.
TEST_F(PayrollCategoryFrameTest, ABasisLeavingOrReturningToTheEnteredAmountAsksWhileEmployeesHaveIt) {
  const std::int32_t employee = EmployeeCard({dues_});
  ASSERT_TRUE(BeginUpdate());
  StoreIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, dues_, {employee});
  EndUpdate();
  const struct {
    std::int32_t category;
    bool limit;
    std::uint32_t from, to;
    std::int16_t answer;
    bool asked;
    bool changed;
  } cases[] = {{dues_, false, 0, 1, 2, true, false},   {dues_, false, 0, 2, 1, true, true},
               {dues_, false, 2, 1, 2, false, true},   {dues_, false, 1, 0, 2, true, false},
               {dues_, false, 1, 0, 1, true, true},    {dues_, true, 0, 2, 2, false, true},
               {health_, false, 0, 1, 2, false, true}, {health_, false, 1, 0, 2, false, true}};
  for (const auto& c : cases) {
    alertAnswer = 1;
    alertsShown.clear();
    ASSERT_TRUE(PayrollCategoryFrame_SetCode(*deductions_, c.category, c.limit, c.from) || alertsShown.empty());
    ASSERT_EQ(PayrollCategoryFrame_Code(c.category, c.limit), c.from);
    alertsShown.clear();
    alertAnswer = c.answer;
    EXPECT_EQ(PayrollCategoryFrame_SetCode(*deductions_, c.category, c.limit, c.to), c.changed)
        << c.from << " to " << c.to;
    EXPECT_EQ(std::count(alertsShown.begin(), alertsShown.end(), 691) == 1, c.asked) << c.from << " to " << c.to;
    EXPECT_EQ(PayrollCategoryFrame_Code(c.category, c.limit), c.changed ? c.to : c.from) << c.from << " to " << c.to;
    EXPECT_FALSE(IsFileLocked());
  }
  alertAnswer = 1;
}

// While another open holds the file the basis cannot change, so the
// employees' question is not put at all.
TEST_F(PayrollCategoryFrameTest, ABasisChangeWithTheFileHeldElsewhereAsksNothing) {
  const std::int32_t employee = EmployeeCard({dues_});
  ASSERT_TRUE(BeginUpdate());
  StoreIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, dues_, {employee});
  EndUpdate();
  ASSERT_EQ(PayrollCategoryFrame_Code(dues_, false), 0u);
  alertsShown.clear();
  bool set = true;
  WithTheFileLockedElsewhere([&] { set = PayrollCategoryFrame_SetCode(*deductions_, dues_, false, 1); });
  alertAnswer = 1;
  EXPECT_FALSE(set);
  EXPECT_EQ(std::count(alertsShown.begin(), alertsShown.end(), 691), 0);
  EXPECT_EQ(PayrollCategoryFrame_Code(dues_, false), 0u);
  EXPECT_FALSE(IsFileLocked());
}

}  // namespace
}  // namespace datatest
