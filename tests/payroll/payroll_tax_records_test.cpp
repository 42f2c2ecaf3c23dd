// Payroll taxes found by their code at byte 28, never by the companion
// code at 72 or the name at 36, and the texts a tax and a state keep.
#include <gtest/gtest.h>

#include <string>

#include "payroll/payroll_tax_records.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

class PayrollTaxRecordsTest : public PayrollTest {};

TEST_F(PayrollTaxRecordsTest, ATaxIsFoundByItsOwnCodeAlone) {
  // The state tax names the unemployment tax as its companion and carries a
  // name that starts like another tax's code: neither may be taken for it.
  const std::int32_t state = Tax({"NY  ", "FUTA lookalike", "NYUI", 0, 1});
  const std::int32_t unemployment = Tax({"NYUI", "NY Unemployment"});
  const std::int32_t federal = Tax({"FED ", "Federal Income Tax", "", 1, 0});
  const struct {
    const char* typed;
    std::int32_t found;
  } cases[] = {
      {"NY  ", state}, {"NY", state}, {"NYUI", unemployment}, {"FED", federal},
      {"FUTA", 0},     {"Fed ", 0},   {"", 0},                {"NYUIX", unemployment},
  };
  for (const auto& c : cases) EXPECT_EQ(PayrollTax_FindByCode(c.typed), c.found) << '"' << c.typed << '"';
  EXPECT_EQ(FindFirstTaxByCode("FED "), federal);
  EXPECT_EQ(FindSecondTaxByCode("FED "), 0) << "the federal tax may not be a second tax";
  EXPECT_EQ(FindSecondTaxByCode("NY  "), state);
  EXPECT_EQ(FindFirstTaxByCode("NY  "), 0);
}

TEST_F(PayrollTaxRecordsTest, ATaxAndAStateReadTheirOwnFields) {
  const std::int32_t tax = Tax({"NY  ", "New York Income Tax", "NYUI"});
  const std::int32_t state = State("NY", "New York", "12-3456789", "NY-0042");
  EXPECT_EQ(std::string(PayrollTax_GetName(tax).c_str()), "NY  ");
  EXPECT_EQ(std::string(PayrollTax_GetText(tax).c_str()), "New York Income Tax");
  EXPECT_EQ(std::string(PayrollTax_GetCompanionCode(tax).c_str()), "NYUI");
  EXPECT_EQ(std::string(PayrollTax_GetName(state).c_str()), "NY");
  EXPECT_EQ(std::string(StateRecord_GetIdText1(state).c_str()), "12-3456789");
  EXPECT_EQ(std::string(StateRecord_GetIdText2(state).c_str()), "NY-0042");
  for (const std::int32_t missing : {0, -1, 9999}) {
    EXPECT_STREQ(PayrollTax_GetName(missing).c_str(), "");
    EXPECT_STREQ(PayrollTax_GetText(missing).c_str(), "");
    EXPECT_STREQ(StateRecord_GetIdText1(missing).c_str(), "");
  }
}

TEST_F(PayrollTaxRecordsTest, ATextFillingItsWholeFieldIsReadNoFurther) {
  // A name of 32 characters with no terminating zero before the companion.
  const std::int32_t tax = Tax({"FSOC", "Social Security"});
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
  std::memset(r + payroll_tax::kName, 'A', payroll_tax::kNameLength);
  std::memset(r + payroll_tax::kCode, 'B', payroll_tax::kCodeLength);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  EndUpdate();
  EXPECT_EQ(std::string(PayrollTax_GetText(tax).c_str()), std::string(payroll_tax::kNameLength - 1, 'A'));
  EXPECT_EQ(std::string(PayrollTax_GetName(tax).c_str()), "BBBB");
}

}  // namespace
}  // namespace datatest
