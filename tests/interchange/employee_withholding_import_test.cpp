// The payroll taxes, allowances, extra withholding and termination texts of
// the employee card import: a file written by Python's csv module read back
// field by field, and each refusal or warning on an employee being updated.
#include <gtest/gtest.h>

#include <string>

#include "interchange/employee_import_fixture.h"

namespace {

using EmployeeWithholdingImportTest = importertest::EmployeeImportTest;
using importertest::kTaxTablesSwitch;

TEST_F(EmployeeWithholdingImportTest, AGoodFileReadsBackFieldByField) {
  Import({{{1, "Diaz"}, {172, "CAIT"}, {173, "CSDI"}, {176, "W"}, {177, "38"}, {194, "2"}, {195, "25.50"},
           {197, "1"}, {198, "10"}, {200, "3"}, {201, "5.25"}, {170, "4/30/2026"}, {209, "Moved out of state"},
           {211, "Final pay mailed, \"with\" bonus"}},
          {{1, "Ortiz"}, {172, "AZIT"}, {173, "CSDI"}, {197, "12.5"}}});

  const std::int32_t diaz = CardNamed("Diaz");
  ASSERT_NE(diaz, 0) << Log();
  EmployeePay pay;
  ASSERT_TRUE(LoadEmployeePay(diaz, &pay));
  EXPECT_EQ(pay.residentTax, california_) << "the tax at 312\n" << Log();
  EXPECT_EQ(pay.workTax, disability_) << "the tax at 308";
  EXPECT_EQ(pay.frequency, 1) << "the pay fields find the taxes in place";
  EXPECT_DOUBLE_EQ(pay.periodHours, 38);
  const double allowances[] = {2, 1, 3};
  const double extra[] = {25.5, 10, 5.25};
  for (int level = 0; level < kWithholdingLevels; ++level) {
    EXPECT_DOUBLE_EQ(pay.allowances[level], allowances[level]) << level;
    EXPECT_DOUBLE_EQ(pay.extra[level], extra[level]) << level;
  }
  const EmployeeTermination termination = Termination(diaz);
  EXPECT_NE(termination.date, 0);
  EXPECT_EQ(termination.text, "Moved out of state");
  EXPECT_EQ(termination.notes, "Final pay mailed, \"with\" bonus");

  const std::int32_t ortiz = CardNamed("Ortiz");
  ASSERT_NE(ortiz, 0) << Log();
  ASSERT_TRUE(LoadEmployeePay(ortiz, &pay));
  EXPECT_EQ(pay.residentTax, arizona_);
  EXPECT_DOUBLE_EQ(pay.allowances[1], 12.5) << "an allowance of a tax named AZ is a percentage";
}

// Each case updates one employee and names it in the log with its code;
// the refused value leaves the stored one as it was.
TEST_F(EmployeeWithholdingImportTest, EachRefusalIsLoggedAndTheCardKeepsItsValue) {
  Import({{{1, "Taxed"}, {172, "CAIT"}, {173, "CSDI"}, {194, "4"}, {170, "4/30/2026"}},
          {{1, "HalfTaxed"}, {172, "CAIT"}},
          {{1, "Untaxed"}},
          {{1, "Active"}}});
  ImportSettings.duplicateOption = 1;
  const std::int32_t taxed = CardNamed("Taxed");
  ASSERT_NE(taxed, 0) << Log();
  struct Case {
    const char* name;
    std::int16_t field;
    const char* text;
    std::int32_t code;
  };
  const Case cases[] = {
      {"Taxed", 172, "ZZZZ", 636},      // no tax at 312 with the code
      {"Taxed", 172, "CSDI", 636},      // a tax of the other list
      {"Taxed", 173, "QQQQ", 639},      // no tax found while one is held
      {"Taxed", 194, "12a", 755},       {"Taxed", 200, "1234", 802},  {"Taxed", 195, "abc", 761},
      {"Taxed", 198, "1.2.3", 785},     {"Taxed", 201, "x", 809},
      {"Taxed", 197, "12.5", 778},      // a count for a state not named AZ or MS
      {"Untaxed", 194, "2", 752},       {"HalfTaxed", 195, "5", 759},
      {"Active", 209, "Laid off", 859}, {"Active", 211, "Notes", 866},
  };
  for (const Case& c : cases) {
    Import({{{1, c.name}, {c.field, c.text}}});
    EXPECT_NE(Log().find(std::to_string(c.code) + "," + c.name), std::string::npos)
        << c.field << " " << c.text << "\n" << Log();
  }
  EmployeePay pay;
  ASSERT_TRUE(LoadEmployeePay(taxed, &pay));
  EXPECT_EQ(pay.residentTax, california_);
  EXPECT_EQ(pay.workTax, disability_);
  EXPECT_DOUBLE_EQ(pay.allowances[0], 4);
  EXPECT_EQ(Termination(CardNamed("Active")).text, "");

  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(kTaxTablesSwitch, 0);
  EndUpdate();
  Import({{{1, "Taxed"}, {194, "7"}}});
  EXPECT_NE(Log().find("750,Taxed"), std::string::npos) << "payroll switch A off\n" << Log();
  EXPECT_NE(Log().find("Warning 750: Payroll tax tables are not set up"), std::string::npos) << Log();
  ASSERT_TRUE(LoadEmployeePay(taxed, &pay));
  EXPECT_DOUBLE_EQ(pay.allowances[0], 4);
}

}  // namespace
