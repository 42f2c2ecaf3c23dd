// The budget spread's five methods, and budgets stored on an account
// rolling up into its headers.
#include <gtest/gtest.h>

#include "ledger/account_budgets.h"
#include "ledger/chart_fixture.h"

namespace ledgertest {
namespace {

using Months = std::array<double, 12>;

// Puts one spread per case through SpreadBudget and compares all twelve periods. The first two
// cases leave the method at its default and differ only in byPercentage. EXPECT_DOUBLE_EQ allows
// just a few units in the last place, so the results must come back rounded to cents. The
// percentage case also fixes that growth compounds on the unrounded amount: period 8 is 100 *
// 1.1^7 = 194.87, whereas 1.1 times the rounded 177.16 would give 194.88.
TEST(BudgetSpreadMethods, EachMethodFillsTheTwelvePeriods) {
  BudgetSpread byAmount;
  byAmount.starting = 100;
  byAmount.increase = 10;
  BudgetSpread byPercent;
  byPercent.starting = 100;
  byPercent.byPercentage = true;
  byPercent.percentage = 10;
  BudgetSpread fromMonth;
  fromMonth.method = SpreadMethod::kAnnualFromMonth;
  fromMonth.annual = 900;
  // The month counts from zero, so 3 is period 4: periods 1 to 3 keep their loaded values and 900
  // / 9 = 100 goes into each of the rest.
  fromMonth.fromMonth = 3;
  fromMonth.loaded = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  BudgetSpread quarterly;
  quarterly.method = SpreadMethod::kQuarterly;
  quarterly.quarters = {300, 600, 900, 100};
  BudgetSpread halves;
  halves.method = SpreadMethod::kHalfYearly;
  // 100 / 6 rounds to 16.67 in each month, and the extra 0.02 is not taken out of the last one.
  halves.halves = {600, 100};
  BudgetSpread evenly;
  evenly.method = SpreadMethod::kAnnualEvenly;
  evenly.annual = 1000;
  struct Case {
    const char* what;
    BudgetSpread spread;
    Months expected;
  } cases[] = {
      {"starting amount by amount", byAmount, {100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210}},
      {"starting amount by percentage", byPercent,
       {100, 110, 121, 133.1, 146.41, 161.05, 177.16, 194.87, 214.36, 235.79, 259.37, 285.31}},
      {"annual from month 4", fromMonth, {1, 2, 3, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
      {"quarterly", quarterly, {100, 100, 100, 200, 200, 200, 300, 300, 300, 33.33, 33.33, 33.33}},
      {"half-yearly", halves, {100, 100, 100, 100, 100, 100, 16.67, 16.67, 16.67, 16.67, 16.67, 16.67}},
      {"annual evenly", evenly, {83.33, 83.33, 83.33, 83.33, 83.33, 83.33, 83.33, 83.33, 83.33, 83.33, 83.33, 83.33}},
  };
  for (const Case& c : cases) {
    const Months got = SpreadBudget(c.spread);
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << c.what << " period " << i + 1;
  }
}

using AccountBudgets = ChartTest;

// The sales account lands under the 1000 header, so each store must reach that header and the top
// one.
TEST_F(AccountBudgets, StoredBudgetsRollUpInTheStoredSign) {
  std::int32_t h1000 = Make(3, 1000, true);
  std::int32_t sales = Make(3, 1100, false);
  Months amounts{};
  amounts[0] = 50;
  amounts[11] = 70;
  ASSERT_TRUE(Account_StoreBudgets(sales, 1, amounts));
  EXPECT_DOUBLE_EQ(Field<double>(sales, account::kSecondBudgets), -50) << "income is credit-normal";
  // Period 12 lies 11 doubles of 8 bytes past the first, hence 88.
  EXPECT_DOUBLE_EQ(Field<double>(h1000, account::kSecondBudgets + 88), -70);
  // A second store replaces the first: the top header must show -20, not -70.
  amounts[0] = 20;
  ASSERT_TRUE(Account_StoreBudgets(sales, 1, amounts));
  EXPECT_DOUBLE_EQ(Field<double>(top_[3], account::kSecondBudgets), -20);
  EXPECT_FALSE(Account_StoreBudgets(h1000, 0, amounts)) << "a header takes no budget of its own";
}

}  // namespace
}  // namespace ledgertest
