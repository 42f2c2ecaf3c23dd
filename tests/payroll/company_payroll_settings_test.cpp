// The company payroll settings: each value read back as stored, the two
// texts apart from each other and from the company's other texts, and the
// category list taking as many id-list records as it needs.
#include "payroll/company_payroll_settings.h"

#include <gtest/gtest.h>

#include "data/company_record.h"
#include "data/record_navigation.h"
#include "objects/payroll_id_lists.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

using CompanyPayrollSettingsTest = PayrollTest;

TEST_F(CompanyPayrollSettingsTest, EachSettingReadsBackAsStored) {
  const std::string name = GetCompanyText(1).c_str();
  CompanyPayroll_SetSelector(3);
  for (int n = 1; n <= 4; ++n) CompanyPayroll_SetAmount(n, 1000.25 * n);
  CompanyPayroll_SetPercentage(7.6543);
  CompanyPayroll_SetIdText(1, "ID-ONE");
  CompanyPayroll_SetIdText(2, "ID-TWO");
  EXPECT_EQ(CompanyPayroll_GetSelector(), 3);
  for (int n = 1; n <= 4; ++n) EXPECT_DOUBLE_EQ(CompanyPayroll_GetAmount(n), 1000.25 * n) << n;
  EXPECT_DOUBLE_EQ(CompanyPayroll_GetAmount(5), 0.0);
  EXPECT_DOUBLE_EQ(CompanyPayroll_GetPercentage(), 7.6543);
  EXPECT_EQ(CompanyPayroll_GetIdText(1), "ID-ONE");
  EXPECT_EQ(CompanyPayroll_GetIdText(2), "ID-TWO");
  EXPECT_EQ(std::string(GetCompanyText(1).c_str()), name) << "the company's own texts are another record";
  CompanyPayroll_SetIdText(1, "");
  EXPECT_EQ(CompanyPayroll_GetIdText(1), "");
  EXPECT_EQ(CompanyPayroll_GetIdText(2), "ID-TWO");
}

TEST_F(CompanyPayrollSettingsTest, TheCategoryListTakesTheRecordsItNeeds) {
  std::vector<std::int32_t> ids;
  for (std::int32_t i = 1; i <= 41; ++i) ids.push_back(500 + i);
  const struct {
    std::size_t count;
    std::int32_t records;
  } steps[] = {{41, 3}, {5, 1}, {0, 0}};
  for (const auto& s : steps) {
    const std::vector<std::int32_t> list(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(s.count));
    CompanyPayroll_SetCategoryList(list);
    EXPECT_EQ(LoadCompanyIdList228(), list) << s.count;
    EXPECT_EQ(GetRecordCount(kRecordTypePayrollIdList), s.records) << s.count;
  }
}

}  // namespace
}  // namespace datatest
