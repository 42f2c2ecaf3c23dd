// Payroll Information's settings: the typed year, hours and rates checked
// at their edges, and the first store starting payroll with the standard
// categories even when nothing was changed; a later store keeps the year
// and takes the new rates.
#include "payroll/payroll_information.h"

#include <gtest/gtest.h>

#include <string>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "payroll/payroll_readiness.h"
#include "payroll/payroll_tax_links.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

using PayrollInformationTest = PayrollTest;

TEST_F(PayrollInformationTest, TypedValuesAreCheckedAtTheirEdges) {
  const struct {
    std::int32_t typed;
    std::int32_t year;  // 0 refused
  } years[] = {{7, 2007}, {50, 2050}, {0, 2000}, {2026, 2026}, {100, 100}, {99999, 0}};
  for (const auto& c : years) EXPECT_EQ(TypedPayrollYear(c.typed, 2026), c.year) << c.typed;
  const struct {
    double value;
    bool hours, rate;
    std::int16_t refusal;  // item of list 6040; 0 taken
  } values[] = {{168.0, true, false, 0},  {168.01, true, false, 23}, {0.0, true, false, 33},
                {100.0, false, true, 0},  {100.00001, false, true, 24}};
  for (const auto& c : values) {
    alertsShown.clear();
    ParamText("", "", "", "");
    const bool taken = c.hours ? TakeWeekHours(c.value) : TakeRate(c.value);
    EXPECT_EQ(taken, c.refusal == 0) << c.value;
    if (c.refusal != 0) EXPECT_EQ(std::string(GetParamText(0).c_str()), GetIndString(6040, c.refusal).c_str());
  }
}

TEST_F(PayrollInformationTest, TheFirstStoreStartsPayrollAndALaterOneKeepsTheYear) {
  const std::int32_t california = State("CA", "California", "", "");
  PayrollInformation opened = LoadPayrollInformation();
  EXPECT_FALSE(opened.started);
  PayrollInformation edited = opened;
  edited.year = 2026;
  ASSERT_TRUE(StorePayrollInformation(edited, opened));
  EXPECT_TRUE(PayrollSetUpFlag(792));
  EXPECT_EQ(GetCurrentPayrollYear(), 2026);
  EXPECT_NE(GetPayrollCategoryIdB(), 0) << "the basic expenses";
  EXPECT_NE(GetCompanyLong(kCompanyPayrollIdNOffset), 0) << "the standard wages";

  opened = LoadPayrollInformation();
  ASSERT_TRUE(opened.started);
  edited = opened;
  edited.year = 2030;
  edited.hours = 37.5;
  edited.federalRate = 0.6;
  edited.state = california;
  edited.stateText1 = "123-4567-8";
  edited.stateRate = 3.4;
  ASSERT_TRUE(StorePayrollInformation(edited, opened));
  const PayrollInformation stored = LoadPayrollInformation();
  EXPECT_EQ(stored.year, 2026) << "the year is fixed once payroll started";
  EXPECT_DOUBLE_EQ(stored.hours, 37.5);
  EXPECT_DOUBLE_EQ(stored.federalRate, 0.6);
  EXPECT_EQ(stored.state, california);
  EXPECT_EQ(stored.stateText1, "123-4567-8");
  EXPECT_NE(StateRecord_GetCategory(california, true), 0) << "a rate for a state without an expense makes one";
  EXPECT_DOUBLE_EQ(stored.stateRate, 3.4);
}

}  // namespace
}  // namespace datatest
