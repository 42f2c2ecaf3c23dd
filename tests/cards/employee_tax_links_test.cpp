// An employee's payroll taxes and the categories that follow them: the
// state tax bringing its state's employer expenses (and making the state's
// unemployment category when it has none), the list of tax categories kept
// in line with a tax change, the Medicare and social security expenses
// that go with their taxes, and the pay run and slips that hold what an
// employee uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "cards/card_deletion.h"
#include "cards/card_fields.h"
#include "cards/card_services.h"
#include "cards/employee_payroll.h"
#include "cards/employee_tax_links.h"
#include "cards_fixture.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_run.h"
#include "data/preferences.h"
#include "objects/record_list_setup.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/standard_payroll_categories.h"
#include "payroll/tax_table_loading.h"
#include "payroll/tax_table_rows.h"

namespace datatest {
namespace {

using Ids = std::vector<std::int32_t>;

class EmployeeTaxLinksTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    employee_ = MakeCard(3, "Jones");
  }
  void TearDown() override {
    SetProcessPayrollWindow(nullptr);
    SetActivitySlipHeldCategory(nullptr);
    CardsTest::TearDown();
  }
  static std::int32_t Category(std::int16_t typeCode, const char* name, const char* taxCode = "",
                               std::int32_t account = 0) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, typeCode, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
    PutField<std::int16_t>(r, payroll_category::kTypeCode, typeCode);
    PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
    PutFieldText(r, payroll_category::kTaxCode, taxCode, 5);
    PutField<std::int32_t>(r, payroll_category::kFirstAccount, account);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    EndUpdate();
    return id;
  }
  // A payroll tax with its own tax category (0 for none), as the tables
  // load one: its own companion, and offered as either tax of a card.
  static std::int32_t Tax(const char* name, const char* code, std::int32_t category = 0) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &id);
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize);
    PutFieldText(r, payroll_tax::kName, name, payroll_tax::kNameLength);
    std::memcpy(r + payroll_tax::kCode, code, 4);
    std::memcpy(r + payroll_tax::kCompanionCode, code, 4);
    PutField<std::int16_t>(r, payroll_tax::kMayBeFirst, 1);
    PutField<std::int16_t>(r, payroll_tax::kMayBeSecond, 1);
    PutField<std::int32_t>(r, payroll_tax::kCategory, category);
    ReleaseRecord(payroll_tax::kRecordType, id);
    EndUpdate();
    return id;
  }
  static std::int32_t State(const char* code, std::int32_t first, std::int32_t second) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(payroll_tax::kRecordType, payroll_tax::kKindState, &id);
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize);
    PutFieldText(r, payroll_tax::kCode, code, payroll_tax::kCodeLength);
    PutField<std::int32_t>(r, payroll_tax::kStateFirstCategory, first);
    PutField<std::int32_t>(r, payroll_tax::kStateSecondCategory, second);
    ReleaseRecord(payroll_tax::kRecordType, id);
    EndUpdate();
    return id;
  }
  // The card's second tax, then its first, as the card window sets them.
  static void SetTaxes(std::int32_t card, std::int32_t first, std::int32_t second) {
    ASSERT_TRUE(BeginUpdate());
    Card_SetEmployeeStateTax(card, second);
    Card_SetEmployeeTaxRef312(card, first);
    EndUpdate();
  }
  static Ids Sorted(Ids ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static bool Exists(std::int32_t category) {
    const std::uint8_t* r = UseRecord(kRecordTypePayrollCategory, category);
    if (r != nullptr) ReleaseRecord(kRecordTypePayrollCategory, category);
    return r != nullptr;
  }
  static std::int32_t CategoryLong(std::int32_t category, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    if (r == nullptr) return -1;
    const auto value = GetField<std::int32_t>(r, offset);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    return value;
  }
  std::int32_t employee_ = 0;
};

// Each step sets the state tax after the step before; the employee's
// categories are those of the state the tax names.
TEST_F(EmployeeTaxLinksTest, TheStateTaxBringsItsStatesCategories) {
  const std::int32_t caUnemployment = Category(payroll_category::kExpenses, "CA Unemployment");
  const std::int32_t caDisability = Category(payroll_category::kExpenses, "CA Disability");
  const std::int32_t kept = Category(payroll_category::kWages, "Overtime");
  const std::int32_t gross = Category(payroll_category::kWages, GetIndString(552, 1).c_str());
  const std::int32_t taxable = Category(payroll_category::kWages, GetIndString(552, 11).c_str());
  State("CA", caUnemployment, caDisability);
  const std::int32_t ny = State("NY", 0, 0);
  State("TX", 0, 0);
  State("MA", 0, 0);
  State("ma", 0, 0);  // two records match "MA"
  const std::int32_t nyFund = Tax("NY Unemployment Insurance", "NYUI");
  const std::int32_t federal = Tax("Federal Income Tax", "FED ");
  ASSERT_TRUE(BeginUpdate());
  AddCategoryToEmployee(employee_, kept);
  Card_SetEmployeeTaxRef312(employee_, federal);
  EndUpdate();
  struct Step {
    const char* tax;
    std::int32_t made;
    bool caLinked;
    bool nyLinked;
  } steps[] = {
      {"CA Income Tax", 0, true, false},
      {"ca Local Tax", 0, true, false},  // the same state in another case: links stay
      {"NY Income Tax", 1, false, true},  // NY has no unemployment category: made
      {"TX Income Tax", 0, false, false},  // TX has none and no unemployment tax
      {"MA Income Tax", 0, false, false},  // two MA states: nothing is linked
  };
  std::int32_t nyCategory = 0;
  for (const Step& s : steps) {
    const std::int32_t tax = Tax(s.tax, (std::string(s.tax, 2) + "IT").c_str());
    ASSERT_TRUE(BeginUpdate());
    std::int32_t created = 0;
    EXPECT_EQ(Card_SetEmployeeStateTax(employee_, tax, &created), s.made) << s.tax;
    EndUpdate();
    EXPECT_EQ(Card_GetLong(employee_, card::kTaxRef308), tax) << s.tax;
    if (created != 0) nyCategory = created;
    // The tax's own category goes on the employee's paychecks too, and the
    // state's unemployment tax with it.
    Ids wanted = {kept, PayrollTax_GetCategory(federal), PayrollTax_GetCategory(tax)};
    if (s.caLinked) wanted.insert(wanted.end(), {caUnemployment, caDisability});
    if (s.nyLinked) wanted.insert(wanted.end(), {nyCategory, PayrollTax_GetCategory(nyFund)});
    EXPECT_EQ(Sorted(Employee_GetCategories(employee_)), Sorted(wanted)) << s.tax;
  }
  ASSERT_NE(nyCategory, 0);
  EXPECT_EQ(std::string(PayrollCategory_GetName(nyCategory).c_str()), "NY Unemployment");
  EXPECT_EQ(PayrollCategory_GetTypeCode(nyCategory), payroll_category::kExpenses);
  EXPECT_EQ(StateRecord_GetCategory(ny, true), nyCategory) << "the state keeps its new category";
  // Its basis is the taxable wages, limited by the gross wages.
  EXPECT_EQ(CategoryLong(nyCategory, payroll_category::kCalculationBasis), taxable);
  EXPECT_EQ(CategoryLong(nyCategory, payroll_category::kLimitBasis), gross);
  // Setting the same tax again changes nothing and makes nothing.
  const std::int32_t same = Card_GetLong(employee_, card::kTaxRef308);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(Card_SetEmployeeStateTax(employee_, same), 0);
  EndUpdate();
}

// The taxes list holds the tax categories of the taxes everyone pays and of
// the employee's own; a tax category left by its last employee goes unless
// something else keeps it.
TEST_F(EmployeeTaxLinksTest, TheTaxesListFollowsATaxChange) {
  const std::int32_t federalCategory = Category(payroll_category::kTaxes, "Federal Income Tax", "FED ");
  const std::int32_t medicareCategory = Category(payroll_category::kTaxes, "Medicare", "FMED");
  const std::int32_t oldCategory = Category(payroll_category::kTaxes, "Old Tax", "OLDT");
  const std::int32_t ownAccount = Category(payroll_category::kTaxes, "Own Account Tax", "OWNT", 77);
  const std::int32_t newCategory = Category(payroll_category::kTaxes, "New Tax", "NEWT");
  Tax("Federal Income Tax", "FED ", federalCategory);
  Tax("Medicare", "FMED", medicareCategory);
  const std::int32_t oldTax = Tax("Old Tax", "OLDT", oldCategory);
  const std::int32_t ownTax = Tax("Own Account Tax", "OWNT", ownAccount);
  const std::int32_t newTax = Tax("New Tax", "NEWT", newCategory);
  // A second tax of a state without funds brings nothing of its own.
  const std::int32_t second = Tax("Pennsylvania Income Tax", "PA  ");
  auto setTax = [this, second](std::int32_t tax) { SetTaxes(employee_, tax, second); };
  setTax(oldTax);
  EXPECT_EQ(Sorted(LoadEmployeeIdList75(employee_)), Sorted({federalCategory, medicareCategory, oldCategory}));
  EXPECT_EQ(LoadCategoryIdList73(oldCategory), Ids{employee_});
  setTax(newTax);
  EXPECT_EQ(Sorted(LoadEmployeeIdList75(employee_)), Sorted({federalCategory, medicareCategory, newCategory}));
  EXPECT_FALSE(Exists(oldCategory)) << "an unused tax category goes";
  EXPECT_EQ(PayrollTax_GetCategory(oldTax), 0) << "and its tax forgets it";
  // A second employee keeps a category the first one leaves.
  const std::int32_t other = MakeCard(3, "Lee");
  SetTaxes(other, newTax, second);
  setTax(ownTax);
  EXPECT_TRUE(Exists(newCategory));
  EXPECT_EQ(LoadCategoryIdList73(newCategory), Ids{other});
  setTax(newTax);
  EXPECT_TRUE(Exists(ownAccount)) << "a tax category with its own account stays";
  EXPECT_TRUE(LoadCategoryIdList73(ownAccount).empty());
  setTax(ownTax);
  ASSERT_TRUE(BeginUpdate());
  DeleteCard(other);
  EndUpdate();
  EXPECT_TRUE(LoadEmployeeIdList75(other).empty()) << "a deleted employee leaves no taxes list";
  EXPECT_FALSE(Exists(newCategory)) << "nor the tax category only it used";
}

// The card's two taxes give the taxes list in order: everyone's taxes, the
// first tax's companion (a local one with its state's tax), the second
// tax's companion when its code names more than a state, then the second
// tax's state funds; a fund whose rows charge nothing is left out. A card
// that names one tax or none still takes everyone's taxes.
TEST_F(EmployeeTaxLinksTest, TheTwoTaxesOfTheCardGiveTheTaxesListInOrder) {
  const std::int32_t socialExpense = Category(payroll_category::kExpenses, "Employer Social Security");
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyPayrollIdBOffset, 525, socialExpense);
  EndUpdate();
  auto charging = [](const char* name, const char* code, double rate) {
    const std::int32_t tax = Tax(name, code);
    EXPECT_TRUE(BeginUpdate());
    CreateTaxTableRow(tax, tax_table_row::kBracket, {.values = {0, 7000, 0, rate, 0}});
    EndUpdate();
    return tax;
  };
  auto write = [](std::int32_t tax, int offset, auto value) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
    if constexpr (std::is_same_v<decltype(value), const char*>) {
      std::memcpy(r + offset, value, 4);
    } else {
      PutField<std::uint32_t>(r, offset, value);
    }
    ReleaseRecord(payroll_tax::kRecordType, tax);
    EndUpdate();
  };
  for (const char* code : {"NJFL", "NJWF", "NJHC", "NJDB"}) Tax(code, code);  // made out of order
  Tax("Federal Income Tax", "FED ");
  Tax("Social Security", "FSOC");
  Tax("Earned Income Credit", "EIC ");
  charging("Federal Unemployment", "FUTA", 0.6);
  charging("NJ Unemployment", "NJUI", 0.3);
  charging("NJ Disability", "NJDI", 0);  // charges nothing
  const std::int32_t pa = Tax("Pennsylvania Income Tax", "PA  ");
  const std::int32_t local = Tax("Philadelphia Wage Tax", "PAPH");
  write(local, payroll_tax::kFlags, 2u);  // a local tax
  const std::int32_t nj = Tax("New Jersey Income Tax", "NJ  ");
  const std::int32_t njWork = Tax("New Jersey Work Tax", "NJWK");
  write(njWork, payroll_tax::kCompanionCode, "NJ  ");
  const struct {
    std::int32_t first;
    std::int32_t second;
    std::vector<std::string> codes;
  } cases[] = {
      {pa, pa, {"FED ", "FSOC", "EIC ", "FUTA", "PA  "}},
      {local, nj, {"FED ", "FSOC", "EIC ", "FUTA", "PAPH", "PA  ", "NJUI", "NJDB", "NJHC", "NJWF", "NJFL"}},
      {pa, njWork, {"FED ", "FSOC", "EIC ", "FUTA", "PA  ", "NJ  ", "NJUI", "NJDB", "NJHC", "NJWF", "NJFL"}},
      {pa, 0, {"FED ", "FSOC", "EIC ", "FUTA", "PA  "}},
      {0, nj, {"FED ", "FSOC", "EIC ", "FUTA", "NJUI", "NJDB", "NJHC", "NJWF", "NJFL"}},
      {0, 0, {"FED ", "FSOC", "EIC ", "FUTA"}},
  };
  for (const auto& c : cases) {
    const std::int32_t card = MakeCard(3, "Case");
    SetTaxes(card, c.first, c.second);
    if (c.first == 0 && c.second == 0) {  // nothing set: the rebuild as a new card runs it
      ASSERT_TRUE(BeginUpdate());
      Employee_RebuildTaxCategories(card);
      EndUpdate();
    }
    std::vector<std::string> codes;
    Ids paid = {socialExpense};
    for (std::int32_t category : LoadEmployeeIdList75(card)) {
      codes.emplace_back(PayrollCategory_GetTaxCode(category).c_str());
      if (codes.back() != "EIC ") paid.push_back(category);
      EXPECT_EQ(LoadCategoryIdList73(category), Ids{card}) << codes.back();
    }
    const std::string label = PayrollTax_GetName(c.first).c_str() + std::string("/") +
                              PayrollTax_GetName(c.second).c_str();
    EXPECT_EQ(codes, c.codes) << label;
    EXPECT_EQ(Sorted(Employee_GetCategories(card)), Sorted(paid))
        << label << ": the paychecks carry all but the credit, and the employer's social security";
    ASSERT_TRUE(BeginUpdate());
    DeleteCard(card);
    EndUpdate();
  }
}

TEST_F(EmployeeTaxLinksTest, EmployerMedicareAndSocialSecurityFollowTheirTaxes) {
  const std::int32_t medicareTax = Category(payroll_category::kTaxes, "Medicare", "FMED");
  const std::int32_t socialTax = Category(payroll_category::kTaxes, "Social Security", "FSOC");
  const std::int32_t medicareExpense = Category(payroll_category::kExpenses, "Employer Medicare");
  const std::int32_t socialExpense = Category(payroll_category::kExpenses, "Employer Social Security");
  Tax("Medicare", "FMED", medicareTax);
  Tax("Social Security", "FSOC", socialTax);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyPayrollIdAOffset, 525, medicareExpense);
  SetCompanyLong(kCompanyPayrollIdBOffset, 525, socialExpense);
  EndUpdate();
  EXPECT_TRUE(CardInfo_CheckPayrollCategory(employee_, medicareTax, true));
  EXPECT_EQ(Sorted(Employee_GetCategories(employee_)), Sorted({medicareTax, medicareExpense}));
  EXPECT_TRUE(CardInfo_CheckPayrollCategory(employee_, socialTax, true));
  EXPECT_TRUE(CardInfo_CheckPayrollCategory(employee_, socialExpense, false));
  EXPECT_EQ(Sorted(Employee_GetCategories(employee_)), Sorted({medicareTax, medicareExpense}))
      << "unlinking the employer's social security also unlinks its tax";
  EXPECT_TRUE(LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, socialTax).empty());
}

// Taxes loaded from the tables have no categories yet: the employee's
// first tax makes each of them one, and the paychecks carry them with the
// employer's social security expense, the earned income credit only in the
// taxes list.
TEST_F(EmployeeTaxLinksTest, ATaxWithoutACategoryGetsOneOnThePaychecks) {
  const std::int32_t socialExpense = Category(payroll_category::kExpenses, "Employer Social Security");
  const std::int32_t liabilities = 55;
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyPayrollIdBOffset, 525, socialExpense);
  SetCompanyLinkedAccount(23, liabilities);
  EndUpdate();
  const std::int32_t federal = Tax("Federal Income Tax", "FED ");
  const std::int32_t social = Tax("Social Security", "FSOC");
  const std::int32_t credit = Tax("Earned Income Credit", "EIC ");
  const std::int32_t state = Tax("Pennsylvania Income Tax", "PA  ");
  SetTaxes(employee_, state, state);
  struct Made {
    std::int32_t tax;
    const char* name;
    const char* code;
  } made[] = {{federal, "Federal Income Tax", "FED "},
              {social, "Social Security", "FSOC"},
              {credit, "Earned Income Credit", "EIC "},
              {state, "Pennsylvania Income Tax", "PA  "}};
  Ids taxes;
  for (const Made& m : made) {
    const std::int32_t category = PayrollTax_GetCategory(m.tax);
    ASSERT_NE(category, 0) << m.name;
    EXPECT_EQ(PayrollCategory_GetTypeCode(category), payroll_category::kTaxes) << m.name;
    EXPECT_EQ(std::string(PayrollCategory_GetName(category).c_str()), m.name);
    EXPECT_EQ(std::string(PayrollCategory_GetTaxCode(category).c_str()), m.code);
    EXPECT_EQ(CategoryLong(category, payroll_category::kFirstAccount), liabilities) << m.name;
    EXPECT_EQ(LoadCategoryIdList73(category), Ids{employee_}) << m.name;
    taxes.push_back(category);
  }
  EXPECT_EQ(Sorted(LoadEmployeeIdList75(employee_)), Sorted(taxes));
  EXPECT_EQ(Sorted(Employee_GetCategories(employee_)),
            Sorted({taxes[0], taxes[1], socialExpense, taxes[3]}));
  // Another state tax: the first one's category leaves the paychecks.
  const std::int32_t other = Tax("Ohio Income Tax", "OH  ");
  SetTaxes(employee_, other, state);
  EXPECT_EQ(Sorted(Employee_GetCategories(employee_)),
            Sorted({taxes[0], taxes[1], socialExpense, PayrollTax_GetCategory(other)}));
}

TEST_F(EmployeeTaxLinksTest, APayRunHoldsItsEmployees) {
  static std::int32_t held = 0;
  held = employee_;
  const std::int32_t other = MakeCard(3, "Lee");
  EXPECT_FALSE(CardInfo_CheckPayRunHold(employee_)) << "no pay run is open";
  SetProcessPayrollWindow([](std::int32_t card) { return card == held; });
  EXPECT_FALSE(CardInfo_CheckPayRunHold(other));
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_TRUE(CardInfo_CheckPayRunHold(employee_));
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(alertsShown.size(), 1u);
  ProgramFailureFlag = 0;
}

TEST_F(EmployeeTaxLinksTest, AnHourlyWageThatSlipsUseStaysLinked) {
  const std::int32_t hourly = Category(payroll_category::kWages, "Overtime");
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, hourly, payroll_category::kFullSize);
  PutField<std::uint32_t>(r, payroll_category::kFlags, payroll_category::kHourlyBit);
  ReleaseRecord(kRecordTypePayrollCategory, hourly);
  EndUpdate();
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(employee_, hourly, true));
  static std::int32_t slipCategory = 0;
  slipCategory = hourly;
  SetActivitySlipHeldCategory([] { return slipCategory; });
  EXPECT_FALSE(CardInfo_CheckPayrollCategory(employee_, hourly, false));
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_TRUE(Employee_HasCategory(employee_, hourly));
  ProgramFailureFlag = 0;
  // Nor does it leave an hourly employee turned salaried.
  const std::int32_t salaried = Category(payroll_category::kWages, "Base Salary");
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(296, 525, salaried);
  SetCompanyLong(300, 525, hourly);
  EndUpdate();
  ASSERT_TRUE(Employee_SetPayBasis(employee_, true));
  ASSERT_TRUE(Employee_SetPayBasis(employee_, false));
  EXPECT_EQ(Sorted(Employee_GetCategories(employee_)), Sorted({hourly, salaried}));
  EXPECT_EQ(LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, hourly), Ids{employee_});
  SetActivitySlipHeldCategory(nullptr);
  EXPECT_TRUE(CardInfo_CheckPayrollCategory(employee_, hourly, false));
}

// After the tax tables load while payroll is in use, an employee keeps a
// tax reference only while it names a tax offered there.
TEST_F(EmployeeTaxLinksTest, AfterTheTablesLoadOnlyOfferedTaxesStay) {
  const std::int32_t offered = Tax("NY Income Tax", "NYIT");
  const std::int32_t withdrawn = Tax("CA Income Tax", "CAIT");
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, offered, payroll_tax::kSize);
  PutField<std::int16_t>(r, payroll_tax::kMayBeFirst, 1);
  ReleaseRecord(payroll_tax::kRecordType, offered);
  r = UseRecordAtLeast(payroll_tax::kRecordType, withdrawn, payroll_tax::kSize);
  PutField<std::int16_t>(r, payroll_tax::kMayBeSecond, 0);  // the tables no longer offer it
  ReleaseRecord(payroll_tax::kRecordType, withdrawn);
  std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, employee_, card::kRecordLength);
  PutField<std::int32_t>(card, card::kTaxRef312, offered);
  PutField<std::int32_t>(card, card::kTaxRef308, withdrawn);
  ReleaseRecord(kRecordTypeCard, employee_);
  SetCompanyFlagBit(792, 1);
  EndUpdate();
  InstallRecordListServices();  // the employees' list, which the load walks
  InstallEmployeePayrollHooks();
  EXPECT_TRUE(LoadPayrollTaxTables());
  SetTaxTablesLoadedHook(nullptr);
  SetEmployeeBasicCategoriesHook(nullptr);
  EXPECT_EQ(Card_GetLong(employee_, card::kTaxRef312), offered);
  EXPECT_EQ(Card_GetLong(employee_, card::kTaxRef308), 0) << "no longer a second tax";
}

// A new employee of a company whose payroll names its state takes that
// state as its own state tax as well as its work state's, so everyone's
// taxes apply from the first paycheck: with its own state left empty, as
// the card showed it, nothing at all was withheld, the federal taxes
// included.
TEST_F(EmployeeTaxLinksTest, ANewEmployeeTakesTheCompanysStateAsBothItsTaxes) {
  constexpr std::int32_t kFieldPayrollState = 642;
  Tax("Federal Income Tax", "FED ");
  Tax("Social Security", "FSOC");
  Tax("Medicare", "FMED");
  const std::int32_t pa = Tax("Pennsylvania Income Tax", "PA  ");
  InstallRecordListServices();  // the lists of taxes a card may take
  SetPayrollYearSetUp();
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyPayrollTaxOffset, kFieldPayrollState, pa);
  EndUpdate();
  PayrollAvailable = true;
  const std::int32_t hired = MakeCard(3, "Rivera");
  PayrollAvailable = false;
  EXPECT_EQ(Card_GetLong(hired, card::kTaxRef312), pa) << "her own state";
  EXPECT_EQ(Card_GetLong(hired, card::kTaxRef308), pa) << "the state she works in";
  std::vector<std::string> codes;
  for (std::int32_t category : LoadEmployeeIdList75(hired)) {
    codes.emplace_back(PayrollCategory_GetTaxCode(category).c_str());
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"FED ", "FMED", "FSOC", "PA  "}));
}

}  // namespace
}  // namespace datatest
