// The standard payroll categories: made from the payroll resource file's
// lists once, each group only while the company has none of its kind, only
// the tax group once payroll is in use; the basic employer expenses and
// the rates of the unemployment expenses.
#include "payroll/standard_payroll_categories.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "objects/payroll_wage_bases.h"
#include "payroll/accrual_category_edits.h"
#include "payroll/payroll_category_links.h"
#include "payroll/payroll_tax_links.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

class StandardPayrollCategoriesTest : public PayrollTest {
 protected:
  // The names of the categories of each type code.
  static std::map<std::int16_t, std::vector<std::string>> Made() {
    std::map<std::int16_t, std::vector<std::string>> made;
    for (std::uint8_t* r = FirstRecord(kRecordTypePayrollCategory, 1); r != nullptr;
         r = NextRecord(kRecordTypePayrollCategory, 1)) {
      const std::int32_t id = RecordImageId(r);
      made[GetField<std::int16_t>(r, payroll_category::kTypeCode)].push_back(
          RecordText(kRecordTypePayrollCategory, id, payroll_category::kName, 31));
      ReleaseRecord(kRecordTypePayrollCategory, id);
    }
    return made;
  }
  static std::uint32_t Flags(std::int32_t category) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    return flags;
  }
  static double Double(std::int32_t category, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    const double value = GetField<double>(r, offset);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    return value;
  }
  static void Build() {
    ASSERT_TRUE(BeginUpdate());
    BuildStandardPayrollCategories();
    EndUpdate();
  }
};

TEST_F(StandardPayrollCategoriesTest, EachGroupIsMadeOnceFromItsList) {
  Build();
  auto made = Made();
  EXPECT_EQ(made[payroll_category::kTaxes].size(), 8u);
  EXPECT_EQ(made[payroll_category::kWages].size(), 3u + 9u) << "three basis records and nine wages";
  EXPECT_EQ(made[payroll_category::kDeductions].size(), 4u);
  EXPECT_EQ(made[payroll_category::kAccruals].size(), 2u);
  EXPECT_EQ(made[payroll_category::kExpenses], std::vector<std::string>{"Workers' Compensation"});
  for (std::int32_t base = 0; base < 8; ++base) {
    const std::int32_t tax = FindDefaultType40Category(base);
    ASSERT_NE(tax, 0) << base;
    EXPECT_EQ(Flags(tax), 1u | (2u << base) | static_cast<std::uint32_t>(base) << 16) << base;
  }
  const std::int32_t salary = GetCompanyLong(kCompanyPayrollIdNOffset);
  const std::int32_t hourly = GetCompanyLong(kCompanyPayrollIdNOffset + 4);
  EXPECT_EQ(PayrollCategory_GetName(salary), sys::CString("Base Salary"));
  EXPECT_EQ(PayrollCategory_GetName(hourly), sys::CString("Base Hourly"));
  EXPECT_TRUE(IsHoursPayrollCategory(hourly));
  EXPECT_FALSE(IsHoursPayrollCategory(salary));
  EXPECT_NE(FindDefaultWageCategory(0), 0) << "the basis records of list 552";
  // The pre-tax retirement plan reduces the federal income tax wages.
  const std::vector<std::int32_t> links = LoadCategoryIdList71(FindDefaultType40Category(0));
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(PayrollCategory_GetName(links[0]), sys::CString("Retirement Plan (pre-tax)"));
  Build();
  EXPECT_EQ(Made(), made) << "a second run makes nothing";
}

// The lists' accruals and the workers' compensation expense name no basis
// or limit category, which the file's verification then finds unset (or
// asks to repair): an accrual accrues on the default accrual basis, the
// expense is limited by the first default wage.
TEST_F(StandardPayrollCategoriesTest, CategoriesWithoutNamedBasesTakeTheDefaultOnes) {
  Build();
  const struct {
    std::int16_t type;
    int offset;
    std::int32_t expected;
    std::size_t count;
  } cases[] = {
      {payroll_category::kAccruals, payroll_category::kCalculationBasis, FindDefaultAccrualBasis(), 2},
      {payroll_category::kExpenses, payroll_category::kLimitBasis, FindDefaultWageCategory(0), 1},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.expected, 0) << c.type;
    std::size_t seen = 0;
    for (std::uint8_t* r = FirstRecord(kRecordTypePayrollCategory, 1); r != nullptr;
         r = NextRecord(kRecordTypePayrollCategory, 1)) {
      const std::int32_t id = RecordImageId(r);
      if (GetField<std::int16_t>(r, payroll_category::kTypeCode) == c.type) {
        ++seen;
        EXPECT_EQ(GetField<std::int32_t>(r, c.offset), c.expected)
            << RecordText(kRecordTypePayrollCategory, id, payroll_category::kName, 31) << ", offset " << c.offset;
      }
      ReleaseRecord(kRecordTypePayrollCategory, id);
    }
    EXPECT_EQ(seen, c.count) << c.type;
  }
}

TEST_F(StandardPayrollCategoriesTest, OncePayrollIsInUseOnlyTheTaxGroupIsMadeAgain) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(792, 1);
  EndUpdate();
  Build();
  const auto made = Made();
  EXPECT_EQ(made.size(), 1u);
  EXPECT_EQ(made.at(payroll_category::kTaxes).size(), 8u);
}

TEST_F(StandardPayrollCategoriesTest, TheBasicExpensesAreMadeWhereTheCompanyNamesNone) {
  Build();
  static std::vector<std::int32_t> seen;
  seen.clear();
  SetEmployeeBasicCategoriesHook([](std::int32_t, bool startedNow, const std::vector<std::int32_t>& categories) {
    if (startedNow) seen = categories;
  });
  ASSERT_TRUE(BeginUpdate());
  const std::vector<std::int32_t> made = CreateMissingBasicCategories({.startedNow = true, .federalUnemploymentRate = 0.6});
  EndUpdate();
  SetEmployeeBasicCategoriesHook(nullptr);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0], GetPayrollCategoryIdC());
  EXPECT_EQ(made[1], GetPayrollCategoryIdA());
  EXPECT_EQ(made[2], GetPayrollCategoryIdB());
  EXPECT_EQ(PayrollCategory_GetName(GetPayrollCategoryIdB()), sys::CString("Employer Social Security"));
  EXPECT_EQ(PayrollCategory_GetModeBits(GetPayrollCategoryIdC()), 1);
  EXPECT_DOUBLE_EQ(Double(GetPayrollCategoryIdC(), payroll_category::kRateMultiplier), 0.6);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_TRUE(CreateMissingBasicCategories({}).empty()) << "the company names all three";
  SetFederalUnemploymentRate(0.8);
  EndUpdate();
  EXPECT_DOUBLE_EQ(Double(GetPayrollCategoryIdC(), payroll_category::kRateMultiplier), 0.8);
}

}  // namespace
}  // namespace datatest
