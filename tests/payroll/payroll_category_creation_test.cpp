// Creating payroll categories of each kind and changing their bases: each
// creator's type code, flag bits, numbers and default accounts, the use
// counts a basis change moves, the accrual a linked wage feeds, and the
// expenses refreshed from the tax tables' first bracket row.
#include "payroll/payroll_category_creation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/company_record.h"
#include "objects/payroll_id_lists.h"
#include "payroll/payroll_expense_refresh.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/tax_table_rows.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr std::int32_t kLiability = 7023;
constexpr std::int32_t kExpense = 7021;

class PayrollCategoryCreationTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(kCompanyLinkedAccountsOffset + 4 * 23, 569 + 23, kLiability);
    SetCompanyLong(kCompanyLinkedAccountsOffset + 4 * 21, 569 + 21, kExpense);
    EndUpdate();
  }
  template <typename T>
  static T At(std::int32_t category, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    const T value = GetField<T>(r, offset);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    return value;
  }
  static std::int32_t Uses(std::int32_t category) { return At<std::int32_t>(category, payroll_category::kUseCount); }
  template <typename Make>
  static std::int32_t Made(Make make) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = make();
    EndUpdate();
    return id;
  }
};

TEST_F(PayrollCategoryCreationTest, EachCreatorStoresItsKindsBitsNumbersAndAccounts) {
  const std::int32_t wage = Made([] { return CreateWageCategory("Overtime", true, true, 2, 1.5); });
  const std::int32_t basis = Made([] { return CreateBasisRecord("Taxable Basis", true, true, false, true); });
  const CategoryCalculation calc{.basis = 1, .percentage = 3.5, .basisCategory = wage, .amount = 20,
                                 .amountPeriod = 1, .limit = 2, .limitPercentage = 4, .limitCategory = basis,
                                 .limitAmount = 900, .limitPeriod = 2};
  const std::int32_t deduction = Made([&] { return CreateDeductionCategory("Union Dues", calc); });
  const std::int32_t expense = Made([&] { return CreatePayrollCategory("Workers' Comp", 4, calc); });
  const std::int32_t kept = Made([&] { return CreateContributionCategory("401(k) Match", {.mode = 1, .calculation = calc, .furtherAmount116 = 5, .furtherAmount124 = 6, .code = 3}); });
  const std::int32_t deducted = Made([&] { return CreateContributionCategory("401(k)", {.mode = 5, .calculation = calc}); });
  const struct {
    const char* what;
    std::int32_t id;
    std::int16_t typeCode;
    std::uint32_t flags;
    std::int32_t first, second;
    std::int16_t selectable, order;
  } cases[] = {
      {"wage", wage, 38, 0x2 | 0x4 | 2u << 3, 0, 0, 1, 0},
      {"basis record", basis, 38, 0x1 | 0x2 | 0x8 | 0x200, 0, 0, 0, 1 + 4 + 32},
      {"deduction", deduction, 39, 1u << 6 | 2u << 8, kLiability, 0, 0, 0},
      {"expense", expense, 41, 1u << 6 | 2u << 8 | 4u << 10, kLiability, kExpense, 0, 0},
      {"counted contribution", kept, 205, 1u << 6 | 2u << 8 | 1u << 10 | 1u << 15 | 3u << 29, kLiability, kExpense, 0, 0},
      {"deducted contribution", deducted, 205, 1u << 6 | 2u << 8 | 5u << 10 | 1u << 15, kLiability, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.id, 0) << c.what;
    EXPECT_EQ(PayrollCategory_GetTypeCode(c.id), c.typeCode) << c.what;
    EXPECT_EQ(At<std::uint32_t>(c.id, payroll_category::kFlags), c.flags) << c.what;
    EXPECT_EQ(At<std::int32_t>(c.id, payroll_category::kFirstAccount), c.first) << c.what;
    EXPECT_EQ(At<std::int32_t>(c.id, payroll_category::kSecondAccount), c.second) << c.what;
    EXPECT_EQ(At<std::int16_t>(c.id, 64), c.selectable) << c.what;
    EXPECT_EQ(At<std::int16_t>(c.id, 66), c.order) << c.what;
  }
  EXPECT_EQ(PayrollCategory_GetName(deduction), sys::CString("Union Dues"));
  EXPECT_DOUBLE_EQ(At<double>(wage, payroll_category::kRateMultiplier), 1.5);
  for (std::int32_t id : {deduction, expense, kept}) {
    EXPECT_DOUBLE_EQ(At<double>(id, 68), 3.5);
    EXPECT_DOUBLE_EQ(At<double>(id, 76), 4.0);
    EXPECT_DOUBLE_EQ(At<double>(id, 84), 20.0);
    EXPECT_DOUBLE_EQ(At<double>(id, 92), 900.0);
    EXPECT_EQ(At<std::int16_t>(id, 108), 1);
    EXPECT_EQ(At<std::int16_t>(id, 110), 2);
    EXPECT_EQ(At<std::int32_t>(id, payroll_category::kCalculationBasis), wage);
    EXPECT_EQ(At<std::int32_t>(id, payroll_category::kLimitBasis), basis);
  }
  EXPECT_DOUBLE_EQ(At<double>(kept, 116), 5.0);
  EXPECT_DOUBLE_EQ(At<double>(kept, 124), 6.0);
  EXPECT_EQ(Uses(wage), 4) << "three categories and the deducted contribution name it";
  EXPECT_EQ(Uses(basis), 4);
}

TEST_F(PayrollCategoryCreationTest, ABasisChangeMovesOneUse) {
  const std::int32_t a = Category(payroll_category::kWages, "A");
  const std::int32_t b = Category(payroll_category::kWages, "B");
  const std::int32_t expense = Made([&] { return CreatePayrollCategory("Expense", 0, {.basis = 1, .basisCategory = a}); });
  const struct {
    std::int32_t basis;
    std::int32_t usesA, usesB;
  } steps[] = {{a, 1, 0}, {b, 0, 1}, {b, 0, 1}, {0, 0, 0}, {a, 1, 0}};
  for (const auto& s : steps) {
    ASSERT_TRUE(BeginUpdate());
    PayrollCategory_SetBasisCategory(expense, s.basis);
    EndUpdate();
    EXPECT_EQ(At<std::int32_t>(expense, payroll_category::kCalculationBasis), s.basis);
    EXPECT_EQ(Uses(a), s.usesA) << s.basis;
    EXPECT_EQ(Uses(b), s.usesB) << s.basis;
  }
  ASSERT_TRUE(BeginUpdate());
  PayrollCategory_SetLimitCategory(expense, b);
  EndUpdate();
  EXPECT_EQ(Uses(a), 1);
  EXPECT_EQ(Uses(b), 1);
}

TEST_F(PayrollCategoryCreationTest, AnAccrualIsFedByItsLinkedWage) {
  const std::int32_t hourly = Made([] { return CreateWageCategory("Base Hourly", true, false, 0, 1.0); });
  const std::int32_t salary = Made([] { return CreateWageCategory("Base Salary", false, false, 0, 1.0); });
  std::vector<std::int32_t> accruals;
  for (std::int32_t wage : {hourly, hourly, salary}) {
    accruals.push_back(Made([&] {
      return CreateAccrualCategory("Vacation", {.calculation = {.basis = 1, .percentage = 7.6923}, .firstOption = true,
                                                .linkedWage = wage});
    }));
  }
  EXPECT_EQ(LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, hourly),
            (std::vector<std::int32_t>{accruals[0], accruals[1]}));
  EXPECT_EQ(At<std::int16_t>(hourly, 84), 2) << "an hourly wage counts its accruals";
  EXPECT_EQ(At<std::int16_t>(salary, 84), 0);
  EXPECT_EQ(LoadIdList(224, kRecordTypePayrollCategory, accruals[2]), std::vector<std::int32_t>{salary});
  EXPECT_EQ(At<std::uint32_t>(accruals[0], payroll_category::kFlags), 1u << 6 | 1u << 22);
}

// The company's social security, Medicare and unemployment expenses and
// the state expenses by mode take their tax's first bracket row; a mode
// of 1 or above keeps its own rate; a missing row stores zeros.
TEST_F(PayrollCategoryCreationTest, AnExpenseFollowsItsTaxsFirstBracketRow) {
  const auto row = [](std::int32_t tax, double base, double rate) {
    ASSERT_TRUE(BeginUpdate());
    TaxTableRowValues v;
    v.period = TaxTablePeriodNumber('A');
    v.values[1] = base;
    v.values[3] = rate;
    CreateTaxTableRow(tax, tax_table_row::kBracket, v);
    EndUpdate();
  };
  row(Tax({"FSOC", "Social Security"}), 184500.00, 6.2);
  row(Tax({"FUTA", "Federal Unemployment"}), 7000.00, 0.6);
  row(Tax({"CAUI", "California Unemployment"}), 7000.00, 3.4);
  row(Tax({"CADI", "California Disability"}), 0.0, 1.3);
  const std::int32_t california = State("CA", "California", "", "");
  const auto expense = [&](const char* name, std::uint32_t mode, double rate) {
    return Made([&] { return CreatePayrollCategory(name, mode, {.basis = 1, .percentage = rate}); });
  };
  const std::int32_t social = expense("Social Security", 0, 9);
  const std::int32_t medicare = expense("Medicare", 0, 9);
  const std::int32_t futa = expense("FUTA", 1, 0.8);
  const std::int32_t unemployment = expense("CA Unemployment", 2, 2.9);
  const std::int32_t disability = expense("CA Disability", 3, 0);
  const std::int32_t other = expense("Workers' Comp", 4, 1.25);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyPayrollIdBOffset, 645, social);
  SetCompanyLong(kCompanyPayrollIdAOffset, 646, medicare);
  SetCompanyLong(kCompanyPayrollIdCOffset, 647, futa);
  PayrollCategory_SetLinkedTax(unemployment, california);
  PayrollCategory_SetLinkedTax(disability, california);
  PayrollCategory_SetLinkedTax(other, california);
  for (std::int32_t c : {social, medicare, futa, unemployment, disability, other}) PayrollCategory_RefreshFromTaxTable(c);
  EndUpdate();
  const struct {
    const char* what;
    std::int32_t id;
    double base, rate, maximum;
  } cases[] = {
      {"social security", social, 184500.00, 6.2, 11439.00},
      {"Medicare without a row", medicare, 0, 0, 0},
      {"FUTA at its own rate", futa, 7000.00, 0.8, 56.00},
      {"state unemployment at its own rate", unemployment, 7000.00, 2.9, 203.00},
      {"state disability at its own rate", disability, 0, 0, 0},
      {"mode 4 follows no tax", other, 0, 1.25, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(At<double>(c.id, 116), c.base) << c.what;
    EXPECT_DOUBLE_EQ(At<double>(c.id, 68), c.rate) << c.what;
    EXPECT_DOUBLE_EQ(At<double>(c.id, 92), c.maximum) << c.what;
  }
}

}  // namespace
}  // namespace datatest
