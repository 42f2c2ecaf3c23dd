// The edits of an employer expense: a new expense's calculation, the rate
// and wage base with the maximum they give (against a model in whole
// numbers on random values), the mode with its refusals and what it does to
// the basis, limit and state, the state link with its identification text,
// the state-linked expense that may not be left without a state, and the
// delete that keeps the company's own employer taxes.
#include "payroll/expense_category_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_run.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_links.h"
#include "payroll/payroll_tax_links.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr std::int32_t kExpenseKind = 108;
constexpr int kLimitPeriod = 110;
std::int32_t categoryInPayRun = 0;
bool InPayRun(std::int32_t category) { return category == categoryInPayRun; }

class ExpenseCategoryEditsTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    categoryInPayRun = 0;
    SetPayRunCategoryTest(InPayRun);
    member_ = FindPayrollCategoryMember(kExpenseKind);
    ASSERT_NE(member_, nullptr);
    ASSERT_TRUE(BeginUpdate());
    gross_ = CreateBasisRecord("Gross Wages", false, false, false, false);
    taxable_ = CreateBasisRecord("Taxable Wages", false, false, false, false);
    EndUpdate();
    california_ = State("CA", "California", "CA-1", "CA-2");
    oregon_ = State("OR", "Oregon", "", "");
    expense_ = NewExpense("Unemployment");
    alertsShown.clear();
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    SetPayRunCategoryTest(nullptr);
    PayrollTest::TearDown();
  }
  std::int32_t NewExpense(const char* name) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = PayrollCategoryFrame_Create(*member_, name);
    EndUpdate();
    return id;
  }
  // An expense in the mode, tied to the state, as the company's files have.
  std::int32_t ExpenseInMode(const char* name, std::int32_t mode, std::int32_t state) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = CreatePayrollCategory(name, static_cast<std::uint32_t>(mode), CategoryCalculation{});
    if (state != 0) PayrollCategory_SetLinkedTax(id, state);
    EndUpdate();
    return id;
  }
  static void Put(std::int32_t expense, int offset, double value) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, expense, payroll_category::kFullSize);
    PutField<double>(r, offset, value);
    ReleaseRecord(kRecordTypePayrollCategory, expense);
    EndUpdate();
  }
  static std::int32_t Long(std::int32_t expense, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, expense, payroll_category::kFullSize);
    const auto value = GetField<std::int32_t>(r, offset);
    ReleaseRecord(kRecordTypePayrollCategory, expense);
    return value;
  }
  static std::int16_t LimitPeriod(std::int32_t expense) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, expense, payroll_category::kFullSize);
    const auto value = GetField<std::int16_t>(r, kLimitPeriod);
    ReleaseRecord(kRecordTypePayrollCategory, expense);
    return value;
  }
  static std::string Refusal() { return GetParamText(0).c_str(); }
  static std::string Text(std::int16_t item) { return GetIndString(kExpenseTexts, item).c_str(); }
  void ExpectRefused(bool stored, std::int16_t item) {
    EXPECT_FALSE(stored);
    EXPECT_NE(ProgramFailureFlag, 0);
    EXPECT_EQ(Refusal(), Text(item));
    EXPECT_FALSE(IsFileLocked());
    ProgramFailureFlag = 0;
  }

  const PayrollCategoryMember* member_ = nullptr;
  std::int32_t gross_ = 0;
  std::int32_t taxable_ = 0;
  std::int32_t california_ = 0;
  std::int32_t oregon_ = 0;
  std::int32_t expense_ = 0;
};

constexpr int kMaximum = 92;
constexpr int kWageBase = 116;

TEST_F(ExpenseCategoryEditsTest, ANewExpenseIsAPercentOfTheGrossWagesWithoutALimit) {
  ASSERT_NE(gross_, 0);
  ASSERT_EQ(FindDefaultWageCategory(0), gross_);
  EXPECT_EQ(PayrollCategory_GetTypeCode(expense_), payroll_category::kExpenses);
  EXPECT_EQ(ExpenseCategory_Mode(expense_), 4);
  EXPECT_EQ(PayrollCategoryFrame_Code(expense_, false), 1u);
  EXPECT_EQ(PayrollCategoryFrame_Code(expense_, true), 0u);
  EXPECT_EQ(Long(expense_, payroll_category::kCalculationBasis), gross_);
  EXPECT_EQ(Long(expense_, payroll_category::kLimitBasis), gross_);
  EXPECT_EQ(ExpenseCategory_State(expense_), 0);
}

TEST_F(ExpenseCategoryEditsTest, TheRateAndWageBaseSetTheMaximum) {
  const std::int32_t futa = ExpenseInMode("Federal Unemployment", 0, 0);
  const struct {
    bool rate;
    double value;
    bool taken;
    double maximum;
  } cases[] = {{false, 7000.0, true, 0.0},  {true, 1.0, true, 70.0},   {true, 2.0, true, 140.0},
               {true, 100.0, true, 7000.0}, {true, 100.00001, false, 7000.0}, {false, 7500.0, true, 7500.0},
               {true, 0.6, true, 45.0},     {false, 0.0, true, 0.0}};
  for (const auto& c : cases) {
    ProgramFailureFlag = 0;
    const bool taken = c.rate ? ExpenseCategory_StoreRate(*member_, futa, c.value)
                              : ExpenseCategory_StoreWageBase(*member_, futa, c.value);
    EXPECT_EQ(taken, c.taken) << c.value;
    if (!c.taken) EXPECT_EQ(Refusal(), Text(kExpenseRateTooLarge));
    EXPECT_DOUBLE_EQ(ExpenseCategory_Maximum(futa), c.maximum) << c.value;
    EXPECT_FALSE(IsFileLocked());
  }
  ProgramFailureFlag = 0;
  categoryInPayRun = futa;
  ExpectRefused(ExpenseCategory_StoreRate(*member_, futa, 3.0), kExpenseChangeInPayRun);
  ExpectRefused(ExpenseCategory_StoreWageBase(*member_, futa, 9000.0), kExpenseChangeInPayRun);
  EXPECT_DOUBLE_EQ(ExpenseCategory_Rate(futa), 0.6);
  EXPECT_DOUBLE_EQ(ExpenseCategory_WageBase(futa), 0.0);
}

// The maximum in cents from the rate in hundred-thousandths of a percent and
// the wage base in cents, rounded half away from zero in whole numbers.
std::int64_t ModelMaximumCents(std::int64_t rateE5, std::int64_t baseCents) {
  const std::int64_t product = rateE5 * baseCents;  // cents × 10^7
  constexpr std::int64_t kScale = 10'000'000;
  return (product + kScale / 2) / kScale;
}

TEST_F(ExpenseCategoryEditsTest, TheMaximumFollowsTheModelOnRandomRatesAndWageBases) {
  const std::int32_t sui = ExpenseInMode("State Unemployment", 2, california_);
  std::mt19937 random(8524);
  std::uniform_int_distribution<std::int64_t> rates(0, 100'00000);
  std::uniform_int_distribution<std::int64_t> bases(0, 500'000'00);
  std::int64_t rateE5 = 0;
  std::int64_t baseCents = 0;
  for (int step = 0; step < 300; ++step) {
    if (random() % 2 == 0) {
      rateE5 = rates(random);
      ASSERT_TRUE(ExpenseCategory_StoreRate(*member_, sui, static_cast<double>(rateE5) / 1e5));
    } else {
      baseCents = bases(random);
      ASSERT_TRUE(ExpenseCategory_StoreWageBase(*member_, sui, static_cast<double>(baseCents) / 100.0));
    }
    const double stored = ExpenseCategory_Maximum(sui);
    EXPECT_EQ(std::llround(stored * 100.0), ModelMaximumCents(rateE5, baseCents))
        << "rate " << rateE5 << "e-5, base " << baseCents << " cents";
    EXPECT_DOUBLE_EQ(stored * 100.0, std::round(stored * 100.0)) << "two decimals";
  }
}

TEST_F(ExpenseCategoryEditsTest, AModeBelow4TakesThePercentBasisAndTheYearlyLimitOfTheGrossWages) {
  const struct {
    double percent, maximum, wageBase;
    std::int32_t mode;
    double expectedBase;
    std::int32_t basis;
  } cases[] = {{2.0, 140.0, 5000.0, 2, 7000.0, 0},  // 0 stands for the taxable wages
               {0.0, 140.0, 5000.0, 3, 5000.0, 0},
               {0.5, 35.0, 0.0, 3, 7000.0, 0}};
  for (const auto& c : cases) {
    const std::int32_t expense = NewExpense("Tax-like");
    Put(expense, payroll_category::kRateMultiplier, c.percent);
    Put(expense, kMaximum, c.maximum);
    Put(expense, kWageBase, c.wageBase);
    ASSERT_TRUE(ExpenseCategory_ChooseMode(*member_, expense, c.mode)) << c.percent;
    EXPECT_EQ(ExpenseCategory_Mode(expense), c.mode);
    EXPECT_DOUBLE_EQ(ExpenseCategory_WageBase(expense), c.expectedBase) << c.percent;
    EXPECT_EQ(PayrollCategoryFrame_Code(expense, false), 1u);
    EXPECT_EQ(PayrollCategoryFrame_Code(expense, true), 2u);
    EXPECT_EQ(LimitPeriod(expense), 2);
    EXPECT_EQ(Long(expense, payroll_category::kCalculationBasis), taxable_);
    EXPECT_EQ(Long(expense, payroll_category::kLimitBasis), gross_);
    EXPECT_FALSE(IsFileLocked());
  }
  // Back to a calculated mode the bases stay.
  ASSERT_TRUE(ExpenseCategory_ChooseMode(*member_, expense_, 3));
  ASSERT_TRUE(ExpenseCategory_ChooseMode(*member_, expense_, 5));
  EXPECT_EQ(Long(expense_, payroll_category::kCalculationBasis), taxable_);
}

TEST_F(ExpenseCategoryEditsTest, TheModeMovesTheStateLinkOrRemovesIt) {
  const std::int32_t sui = ExpenseInMode("CA Unemployment", 2, california_);
  ASSERT_EQ(StateRecord_GetCategory(california_, true), sui);
  const struct {
    std::int32_t mode;
    std::int32_t state, firstSlot, secondSlot;
  } cases[] = {{3, california_, 0, sui}, {2, california_, sui, 0}, {5, 0, 0, 0}, {2, 0, 0, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ExpenseCategory_ChooseMode(*member_, sui, c.mode)) << c.mode;
    EXPECT_EQ(ExpenseCategory_State(sui), c.state) << c.mode;
    EXPECT_EQ(StateRecord_GetCategory(california_, true), c.firstSlot) << c.mode;
    EXPECT_EQ(StateRecord_GetCategory(california_, false), c.secondSlot) << c.mode;
  }
}

TEST_F(ExpenseCategoryEditsTest, AModeOrStateWhoseSlotIsTakenIsRefusedAndChangesNothing) {
  const std::int32_t sui = ExpenseInMode("CA Unemployment", 2, california_);
  const std::int32_t sdi = ExpenseInMode("CA Disability", 3, california_);
  const std::int32_t orSui = ExpenseInMode("OR Unemployment", 2, oregon_);
  ExpectRefused(ExpenseCategory_ChooseMode(*member_, sdi, 2), kExpenseFirstSlotTaken);
  ExpectRefused(ExpenseCategory_ChooseMode(*member_, sui, 3), kExpenseSecondSlotTaken);
  ExpectRefused(ExpenseCategory_LinkState(*member_, orSui, california_), kExpenseFirstSlotTaken);
  categoryInPayRun = sui;
  ExpectRefused(ExpenseCategory_ChooseMode(*member_, sui, 4), kExpenseChangeInPayRun);
  ExpectRefused(ExpenseCategory_LinkState(*member_, sui, oregon_), kExpenseChangeInPayRun);
  EXPECT_EQ(ExpenseCategory_Mode(sui), 2);
  EXPECT_EQ(ExpenseCategory_Mode(sdi), 3);
  EXPECT_EQ(ExpenseCategory_State(sdi), california_);
  EXPECT_EQ(ExpenseCategory_State(orSui), oregon_);
  EXPECT_EQ(StateRecord_GetCategory(california_, true), sui);
  EXPECT_EQ(StateRecord_GetCategory(california_, false), sdi);
  EXPECT_EQ(StateRecord_GetCategory(oregon_, true), orSui);
}

TEST_F(ExpenseCategoryEditsTest, ANewStateTakesTheOldStatesTextWhichKeepsItsCopy) {
  const struct {
    std::int32_t mode;
    const char* carried;  // the text of the mode: the second in mode 2
  } cases[] = {{2, "CA-2"}, {3, "CA-1"}};
  for (const auto& c : cases) {
    const std::int32_t expense = ExpenseInMode("Linked", c.mode, california_);
    EXPECT_EQ(std::string(ExpenseCategory_StateText(expense).c_str()), c.carried);
    ASSERT_TRUE(ExpenseCategory_LinkState(*member_, expense, oregon_));
    EXPECT_EQ(ExpenseCategory_State(expense), oregon_);
    EXPECT_EQ(std::string(ExpenseCategory_StateText(expense).c_str()), c.carried);
    EXPECT_EQ(StateRecord_GetCategory(oregon_, c.mode == 2), expense);
    EXPECT_EQ(StateRecord_GetCategory(california_, c.mode == 2), 0) << "the old slot is freed";
    ASSERT_TRUE(ExpenseCategory_LinkState(*member_, expense, california_));
    EXPECT_EQ(std::string(ExpenseCategory_StateText(expense).c_str()), c.carried) << "California kept its copy";
    ASSERT_TRUE(ExpenseCategory_StoreStateText(expense, "NEW-ID"));
    EXPECT_EQ(std::string(ExpenseCategory_StateText(expense).c_str()), "NEW-ID");
    ASSERT_TRUE(ExpenseCategory_StoreStateText(expense, c.carried));
    ASSERT_EQ(ExpenseCategory_Delete(*member_, expense), 0);
  }
}

TEST_F(ExpenseCategoryEditsTest, AStateLinkedModeIsNotLeftWithoutAState) {
  const struct {
    std::int32_t mode;
    bool linked;
    std::int16_t refusal;
  } cases[] = {{2, false, kExpenseMode2WithoutState}, {3, false, kExpenseMode3WithoutState},
               {2, true, 0},  {3, true, 0},  {4, false, 0},  {0, false, 0}};
  for (const auto& c : cases) {
    const std::int32_t expense = ExpenseInMode("Any", c.mode, c.linked ? oregon_ : 0);
    ProgramFailureFlag = 0;
    const bool may = ExpenseCategory_MayLeave(*member_, expense);
    EXPECT_EQ(may, c.refusal == 0) << c.mode;
    if (c.refusal != 0) EXPECT_EQ(Refusal(), Text(c.refusal));
    if (c.linked) PayrollCategory_SetLinkedTax(expense, 0);
  }
}

TEST_F(ExpenseCategoryEditsTest, TheCompanysEmployerTaxesAreNotDeleted) {
  for (std::int32_t mode = 0; mode <= 7; ++mode) {
    const std::int32_t expense = ExpenseInMode("Any", mode, mode == 2 || mode == 3 ? oregon_ : 0);
    const bool kept = mode <= 1;
    EXPECT_EQ(ExpenseCategory_Delete(*member_, expense), kept ? expense : 0) << mode;
    EXPECT_EQ(PayrollCategory_GetTypeCode(expense), kept ? payroll_category::kExpenses : 0) << mode;
    EXPECT_EQ(StateRecord_GetCategory(oregon_, mode == 2), 0) << "a deleted expense frees its slot";
    EXPECT_FALSE(IsFileLocked());
  }
}

TEST_F(ExpenseCategoryEditsTest, LeavingAnAggregateBasisEmptiesTheLeftOutWages) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t regular = CreateWageCategory("Regular", true, false, 0, 1.0);
  LinkCategories(true, expense_, regular);
  EndUpdate();
  ASSERT_TRUE(ExpenseCategory_HasAggregateBasis(expense_));
  ASSERT_TRUE(ExpenseCategory_ChooseMode(*member_, expense_, 5));
  EXPECT_EQ(LoadCategoryIdList72(expense_), std::vector<std::int32_t>{regular}) << "still a percent of the gross";
  ASSERT_TRUE(ExpenseCategory_ChooseMode(*member_, expense_, 2));
  EXPECT_FALSE(ExpenseCategory_HasAggregateBasis(expense_));
  EXPECT_TRUE(LoadCategoryIdList72(expense_).empty());
  EXPECT_TRUE(LoadCategoryIdList71(regular).empty());
}

TEST_F(ExpenseCategoryEditsTest, AChangeWhoseUpdateIsRefusedWritesNothing) {
  const std::int32_t sui = ExpenseInMode("CA Unemployment", 2, california_);
  bool moded = true;
  bool linked = true;
  bool rated = true;
  WithTheFileLockedElsewhere([&] {
    moded = ExpenseCategory_ChooseMode(*member_, sui, 5);
    linked = ExpenseCategory_LinkState(*member_, sui, oregon_);
    rated = ExpenseCategory_StoreRate(*member_, sui, 3.0);
  });
  EXPECT_FALSE(moded);
  EXPECT_FALSE(linked);
  EXPECT_FALSE(rated);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(ExpenseCategory_Mode(sui), 2);
  EXPECT_EQ(ExpenseCategory_State(sui), california_);
  EXPECT_EQ(StateRecord_GetCategory(california_, true), sui);
  EXPECT_EQ(StateRecord_GetCategory(oregon_, true), 0);
  EXPECT_DOUBLE_EQ(ExpenseCategory_Rate(sui), 0.0);
  EXPECT_FALSE(IsFileLocked());
}

}  // namespace
}  // namespace datatest
