// The filing statuses, termination reason, empty-column warnings and
// default payroll categories of the employee card import, each read back
// from files written by Python's csv module.
#include <gtest/gtest.h>

#include <string>

#include "data/company_record.h"
#include "interchange/employee_import_fixture.h"
#include "objects/payroll_categories.h"

namespace {

using importertest::kPayrollYearSwitch;

class EmployeeStatusImportTest : public importertest::EmployeeImportTest {
 protected:
  static std::int16_t FilingStatus(std::int32_t card, int level) {
    EmployeePay pay;
    EXPECT_TRUE(LoadEmployeePay(card, &pay));
    return pay.filingStatus[level];
  }
  // A payroll tax with its filing-status list and area (2 local).
  static void StatusTax(const char* code, std::uint32_t list, std::uint32_t area) {
    std::int32_t id = 0;
    NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &id);
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize);
    std::memcpy(r + payroll_tax::kCode, code, 4);
    PutField<std::uint32_t>(r, payroll_tax::kFlags, list << 2 | area);
    ReleaseRecord(payroll_tax::kRecordType, id);
  }
  // The federal tax (list 4), the state tax of CAIT (list 2) and its local
  // companion (list 3).
  void MakeStatusTaxes() {
    ASSERT_TRUE(BeginUpdate());
    StatusTax("FED ", 4, 0);
    StatusTax("CA  ", 2, 0);
    StatusTax("CALO", 3, 2);
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, california_, payroll_tax::kSize);
    std::memcpy(r + payroll_tax::kCompanionCode, "CALO", 4);
    ReleaseRecord(payroll_tax::kRecordType, california_);
    EndUpdate();
  }
  static std::int32_t MakeCategory(const char* name) {
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, 41, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kSize);
    std::strncpy(reinterpret_cast<char*>(r + payroll_category::kName), name, payroll_category::kNameLength - 1);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    return id;
  }
};

// Letters stored as the card window's pop-ups number their choices, each
// level under its tax's filing-status list: the federal tax offers S, M,
// H and X, the state tax S, M and H, the local tax S, M and X (its X kept
// as 3). A letter the level's list does not offer keeps the stored status.
TEST_F(EmployeeStatusImportTest, FilingStatusesTakeTheCardWindowsChoices) {
  MakeStatusTaxes();
  struct Case {
    std::int16_t field;
    const char* text;
    int level;
    std::int16_t stored;
  };
  const Case cases[] = {
      {193, "m", 0, 1}, {193, "X", 0, 3}, {193, "Single", 0, 0}, {193, "h", 0, 2}, {196, "H", 1, 2},
      {196, "X", 1, 0}, {196, "O", 1, 0}, {199, "O", 2, 3},      {199, "x", 2, 3}, {199, "H", 2, 0},
      {199, "R", 2, 0},
  };
  std::vector<std::map<std::int16_t, std::string>> records;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    records.push_back({{1, "Filer" + std::to_string(i)}, {172, "CAIT"}, {173, "CSDI"}, {cases[i].field, cases[i].text}});
  }
  Import(records);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::int32_t card = CardNamed(("Filer" + std::to_string(i)).c_str());
    ASSERT_NE(card, 0) << Log();
    EXPECT_EQ(FilingStatus(card, cases[i].level), cases[i].stored) << cases[i].field << " " << cases[i].text;
  }
}

// A termination reason by its name or the first letters of one reason; it
// needs a termination date. Payroll is off, so that new employees take no
// pay defaults to remark on.
TEST_F(EmployeeStatusImportTest, TheTerminationReasonIsOneOfTheTerminationWindowsReasons) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(importertest::kTaxTablesSwitch, 0);
  EndUpdate();
  Import({{{1, "Laid"}, {170, "4/30/2026"}, {210, "Laid off"}},
          {{1, "Contract"}, {170, "4/30/2026"}, {210, "c"}},
          {{1, "Quit"}, {170, "4/30/2026"}, {210, "RESIGNED"}},
          {{1, "Unclear"}, {170, "4/30/2026"}, {210, "R"}},
          {{1, "Active"}, {210, "Retired"}}});
  const struct {
    const char* name;
    std::int16_t reason;
  } stored[] = {{"Laid", 5}, {"Contract", 4}, {"Quit", 0}};
  for (const auto& s : stored) {
    EmployeeTermination termination;
    ASSERT_TRUE(EmployeeTermination_Load(CardNamed(s.name), &termination)) << s.name << "\n" << Log();
    EXPECT_EQ(termination.reason, s.reason) << s.name;
  }
  EXPECT_NE(Log().find("861,Unclear"), std::string::npos) << "R starts two reasons\n" << Log();
  EXPECT_NE(Log().find("863,Active"), std::string::npos) << Log();
}

// Each case updates one employee and names it in the log with its code; the
// stored value is kept.
TEST_F(EmployeeStatusImportTest, EachRefusalAndEmptyColumnIsLoggedAndTheCardKeepsItsValue) {
  MakeStatusTaxes();
  Import({{{1, "Filed"}, {172, "CAIT"}, {173, "CSDI"}, {193, "M"}, {196, "H"}, {199, "X"}, {170, "4/30/2026"},
           {210, "Laid off"}, {174, "H"}},
          {{1, "HalfTaxed"}, {172, "CAIT"}},
          {{1, "Untaxed"}}});
  ImportSettings.duplicateOption = 1;
  struct Case {
    const char* name;
    std::int16_t field;
    const char* text;
    std::int32_t code;
  };
  const Case cases[] = {
      {"Filed", 193, "R", 745},  {"Filed", 196, "X", 768},  {"Filed", 199, "H", 792},
      {"Filed", 193, "", 748},   {"Filed", 196, "", 770},   {"Filed", 199, "", 794},
      {"Filed", 173, "", 641},   {"Filed", 174, "", 688},   {"Filed", 176, "", 687},
      {"Filed", 178, "", 686},   {"Filed", 210, "", 860},   {"Filed", 210, "Fired", 862},
      {"Untaxed", 193, "M", 743}, {"HalfTaxed", 196, "M", 765},
  };
  for (const Case& c : cases) {
    Import({{{1, c.name}, {c.field, c.text}}});
    EXPECT_NE(Log().find(std::to_string(c.code) + "," + c.name), std::string::npos)
        << c.field << " '" << c.text << "'\n" << Log();
  }
  const std::int32_t filed = CardNamed("Filed");
  EXPECT_EQ(FilingStatus(filed, 0), 1);
  EXPECT_EQ(FilingStatus(filed, 1), 2);
  EXPECT_EQ(FilingStatus(filed, 2), 3);
  EmployeePay pay;
  ASSERT_TRUE(LoadEmployeePay(filed, &pay));
  EXPECT_TRUE(pay.hourly);
  EXPECT_EQ(pay.workTax, disability_);
  EmployeeTermination termination;
  ASSERT_TRUE(EmployeeTermination_Load(filed, &termination));
  EXPECT_EQ(termination.reason, 5);
  EXPECT_EQ(FilingStatus(CardNamed("Untaxed"), 0), 0);
}

// A new employee is linked to the company's three default payroll
// categories while payroll switch B is on; an existing one is left alone.
TEST_F(EmployeeStatusImportTest, ANewEmployeeTakesTheCompanysDefaultCategories) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t categories[] = {MakeCategory("Medicare"), MakeCategory("Social Security"), MakeCategory("Union")};
  // The company field marked does not matter to the import.
  SetCompanyLong(kCompanyPayrollIdAOffset, kFieldPayrollYear, categories[0]);
  SetCompanyLong(kCompanyPayrollIdBOffset, kFieldPayrollYear, categories[1]);
  SetCompanyLong(kCompanyPayrollIdCOffset, kFieldPayrollYear, categories[2]);
  EndUpdate();
  Import({{{1, "Linked"}}});
  const std::int32_t linked = CardNamed("Linked");
  ASSERT_NE(linked, 0) << Log();
  for (std::int32_t category : categories) EXPECT_TRUE(Employee_HasCategory(linked, category)) << category;

  ASSERT_TRUE(BeginUpdate());
  CardInfo_CheckPayrollCategory(linked, categories[2], false);
  SetCompanyFlagBit(kPayrollYearSwitch, 0);
  EndUpdate();
  Import({{{1, "Unlinked"}}});
  ImportSettings.duplicateOption = 1;
  Import({{{1, "Linked"}, {171, "123-45-6789"}}});
  for (std::int32_t category : categories) EXPECT_FALSE(Employee_HasCategory(CardNamed("Unlinked"), category));
  EXPECT_FALSE(Employee_HasCategory(linked, categories[2])) << "an update links nothing";
}

}  // namespace
