// The payroll tax engine over the test tables (pay_calc_tables.tsv, stored
// through the tax-table loader): rounding, the wage-base taxes, federal
// withholding and the state rules at their edges, then the random cases
// that pay_calc_model.py worked out apart from the program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bin_folder.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/updates.h"
#include "engine/engine.h"
#include "objects/payroll_history.h"
#include "payroll/kept_tax_tables.h"
#include "payroll/pay_calc_record.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_load.h"
#include "payroll/tax_table_rows.h"
#include "pay_calc_fixture.h"

namespace datatest {
namespace {

std::vector<std::string> SplitTabs(const std::string& line, char separator = '\t') {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!line.empty() && line.back() == separator) fields.emplace_back();
  return fields;
}

template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// What a pay's caller writes before it runs the engine.
struct Pay {
  char frequency = 'W';
  char federalStatus = 'S';
  char stateStatus = 'S';
  const char* stateTaxCode = "TX  ";
  const char* localTaxCode = "TX  ";
  double wages = 0;
  std::int16_t federalAllowances = 0;
  double stateAllowances = 0;
  double federalExtra = 0;
  double stateExtra = 0;
  double secondExtra = 0;
};

// The taxes whose history the cases seed.
class PayCalcTest : public PayCalcTablesTest {
 protected:
  void SetUp() override {
    PayCalcTablesTest::SetUp();
    LoadTables({{"FSOC", 0}, {"FMED", 0}, {"AKUI", 0}, {"CADI", 0}, {"NJUI", 0}, {"NJDI", 0}, {"NJHC", 0},
                {"NJWF", 0}, {"NJFL", 0}});
  }

  // An employee card and its year-to-date tax (selector 0) and wages
  // (selector 2) of a tax code, inside an update.
  static std::int32_t MakeEmployee() {
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, 3, &card);
    UseRecordAtLeast(kRecordTypeCard, card, 448);
    ReleaseRecord(kRecordTypeCard, card);
    return card;
  }
  void AddHistory(std::int32_t card, const std::string& code, double tax, double wages) {
    if (tax != 0) AddToPayrollHistory(card, categories_[code], 0, tax, 0);
    if (wages != 0) AddToPayrollHistory(card, categories_[code], 2, wages, 0);
  }
  std::int32_t NewEmployee() {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t card = MakeEmployee();
    EndUpdate();
    return card;
  }
  void History(std::int32_t card, const char* code, double tax, double wages) {
    ASSERT_TRUE(BeginUpdate());
    AddHistory(card, code, tax, wages);
    EndUpdate();
  }

  static PayCalcRecord Record(std::int32_t card) {
    PayCalcRecord r;
    std::memset(&r, 0, sizeof r);
    std::snprintf(r.employeeKey, sizeof r.employeeKey, "%-9d", card);
    r.medicareApplies = r.socialSecurityApplies = r.disabilityApplies = r.unemploymentApplies = 'Y';
    r.noSecondTable = r.railroadTier1Applies = r.railroadTier2Applies = 'N';
    r.eicEligible = 'N';
    return r;
  }
  PayCalcRecord Run(const Pay& p, std::int32_t card = 0) {
    PayCalcRecord r = Record(card == 0 ? NewEmployee() : card);
    r.payFrequency = p.frequency;
    r.federalStatus = r.eicStatus = p.federalStatus;
    r.stateStatus = r.secondStatus = p.stateStatus;
    Put(r.stateTaxCode, p.stateTaxCode);
    Put(r.stateMainCode, std::string(p.stateTaxCode, 2) + "  ");
    Put(r.localTaxCode, p.localTaxCode);
    r.federalAllowances = p.federalAllowances;
    r.stateAllowances = p.stateAllowances;
    r.federalExtra = p.federalExtra;
    r.stateExtra = p.stateExtra;
    r.secondExtra = p.secondExtra;
    for (double* wages : {&r.grossWages, &r.localGrossWages, &r.federalWages, &r.stateWages, &r.secondWages,
                          &r.medicareWages, &r.socialSecurityWages, &r.futaWages, &r.unemploymentWages,
                          &r.disabilityWages}) {
      *wages = p.wages;
    }
    PayCalc_RunEmployeeTaxes(r);
    return r;
  }
};

TEST(RoundHalfUp, CutsTowardZeroAfterAddingAHalfAtAnyMagnitude) {
  const struct {
    double x;
    int decimals;
    double expected;
  } cases[] = {
      {2.125, 2, 2.13},
      {-2.125, 2, -2.12},
      {0.004, 2, 0},
      {123.5, 0, 124},
      {21474836.47, 2, 21474836.47},
      {-21474836.48, 2, -21474836.47},
      {26000000.004, 2, 26000000.00},     // 500,000.00 a week for a year
      {1449999.99985, 2, 1450000.00},     // the yearly Medicare tax of an unlimited base
      {-90000000.126, 2, -90000000.12},
      {1e300, 2, 1e300},
      {std::numeric_limits<double>::infinity(), 2, 0},
      {std::numeric_limits<double>::quiet_NaN(), 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    const double got = RoundHalfUp(c.x, c.decimals);
    EXPECT_TRUE(std::isfinite(got));
    EXPECT_NEAR(got, c.expected, std::fabs(c.expected) * 1e-15);
  }
}

TEST_F(PayCalcTest, SocialSecurityStopsAtTheWageBaseAndTruesTheYearMedicareHasNone) {
  const struct {
    const char* name;
    double yearWages, yearTax, wages;
    double socialSecurity, medicare;
  } cases[] = {
      {"crossing the base inside the pay: 4,500.00 taxed, the year 11,439.00", 180000, 11160, 10000, 279.00, 145.00},
      {"a year a cent short is trued", 180000, 11159.99, 10000, 279.01, 145.00},
      {"the next pay after the base", 184500, 11439, 1000, 0, 14.50},
      {"no history and one pay above the base", 0, 0, 200000, 11439.00, 2900.00},
      {"no history, a million in one pay", 0, 0, 1000000, 11439.00, 14500.00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t card = NewEmployee();
    History(card, "FSOC", c.yearTax, c.yearWages);
    History(card, "FMED", RoundHalfUp(c.yearWages * 0.0145, 2), c.yearWages);
    const PayCalcRecord r = Run({.frequency = 'A', .wages = c.wages}, card);
    EXPECT_DOUBLE_EQ(r.socialSecurityTax, c.socialSecurity);
    EXPECT_DOUBLE_EQ(r.medicareTax, c.medicare);
  }
}

// The engine reads its records from one held snapshot: inside an update it
// still sees the history the update posted, and it leaves no hold behind.
TEST_F(PayCalcTest, InsideAnUpdateTheEngineReadsTheUpdatesHistoryAndLeavesNoSnapshotHeld) {
  const std::int32_t card = NewEmployee();
  ASSERT_TRUE(BeginUpdate());
  AddHistory(card, "FSOC", 11160, 180000);
  const PayCalcRecord r = Run({.frequency = 'A', .wages = 10000}, card);
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_DOUBLE_EQ(r.socialSecurityTax, 279.00);
  EXPECT_EQ(DMHoldReads(CompanyFile.db, 0), 0) << "a read hold was left";
  EXPECT_EQ(DMGetError(CompanyFile.db), kDMErrBadArgument);
}

// Sets the social security rate of the first FSOC row, inside an update.
void SetSocialSecurityRate(double rate) {
  const std::int32_t row = TaxTables_RowIds(PayrollTax_FindByCode("FSOC"), tax_table_row::kBracket, 0).at(0);
  PutField<double>(UseRecordAtLeast(tax_table_row::kRecordType, row, tax_table_row::kSize),
                   tax_table_row::kValues + 3 * 8, rate);
  ReleaseRecord(tax_table_row::kRecordType, row);
}

// The other program of the kept tables test: it raises the rate to 7%.
TEST(TaxTableChanger, RaisesTheSocialSecurityRate) {
  if (HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the other program of the kept tables test";
  OpenAsOtherProgram(HelperFolder());
  ASSERT_TRUE(IsCompanyFileOpen());
  ASSERT_TRUE(BeginUpdate());
  SetSocialSecurityRate(7.0);
  EndUpdate();
  CloseCompanyFile();
  ExitDataEngine();
}

// The engine keeps the tax tables and the history it read from run to run
// while the file stays as it was; each change, whoever makes it, is seen
// at the next run, and an aborted one leaves the tables as they were.
TEST_F(PayCalcTest, EachRunTaxesByTheTablesTheFileHoldsThen) {
  const std::int32_t card = NewEmployee();
  const std::string folder = dir_;
  const struct {
    const char* name;
    std::function<void()> change;
    double socialSecurity;
  } steps[] = {
      {"the loaded tables", [] {}, 62.00},
      {"the same tables again", [] {}, 62.00},
      {"another program's 7%",
       [&] {
         const pid_t changer = SpawnHelper("TaxTableChanger.RaisesTheSocialSecurityRate", folder);
         ASSERT_NE(changer, 0);
         int status = 0;
         waitpid(changer, &status, 0);
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
       },
       70.00},
      {"this program's update of 6.5%",
       [] {
         ASSERT_TRUE(BeginUpdate());
         SetSocialSecurityRate(6.5);
         EndUpdate();
       },
       65.00},
      {"an aborted update of 6%",
       [] {
         ASSERT_TRUE(BeginUpdate());
         SetSocialSecurityRate(6.0);
         MarkUpdateForAbort();
         EndUpdate();
       },
       65.00},
      {"6% inside the update the engine runs in",
       [] {
         ASSERT_TRUE(BeginUpdate());
         SetSocialSecurityRate(6.0);
       },
       60.00},
      {"that update aborted",
       [] {
         MarkUpdateForAbort();
         EndUpdate();
       },
       65.00},
      {"a year's wages up to the base posted", [&] { History(card, "FSOC", 11992.50, 184500); }, 0.00},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_DOUBLE_EQ(Run({.wages = 1000}, card).socialSecurityTax, step.socialSecurity);
  }
}

TEST_F(PayCalcTest, FederalWithholdingDividesAnnualRowsByEachFrequency) {
  // One allowance of 4,300.00 a year, single; each row's bounds, base tax
  // and allowance divided by the periods and rounded to cents.
  const struct {
    char frequency;
    double wages;
    double expected;
  } cases[] = {
      {'W', 1000.00, 90.72},   // (917.31 - 352.40) x 12% + 22.93
      {'E', 2000.00, 181.45},  // (1834.62 - 704.81) x 12% + 45.87
      {'T', 2000.00, 176.56},  // (1820.83 - 763.54) x 12% + 49.69
      {'M', 4000.00, 353.13},  // (3641.67 - 1527.08) x 12% + 99.38
      {'A', 40000.00, 3277.50},  // (35700 - 18325) x 12% + 1192.50
      {'W', 123.08 + 82.69, 0.00},  // at the first taxed bracket's lower bound: 10% of nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    const PayCalcRecord r = Run({.frequency = c.frequency, .wages = c.wages, .federalAllowances = 1});
    EXPECT_DOUBLE_EQ(r.federalTax, c.expected);
  }
}

// The worksheet way of the same tables: the pay annualised, the yearly
// allowances taken off, the annual brackets, the year's tax divided back.
// The engine divides the rows instead; at every bracket edge, for each
// frequency, status and 0 to 5 allowances, the two stay within 5 cents.
TEST_F(PayCalcTest, FederalWithholdingStaysWithinCentsOfTheAnnualisedWorksheet) {
  struct Bracket {
    double from, base, rate;
  };
  const struct {
    char status;
    std::vector<Bracket> brackets;
  } tables[] = {
      {'S', {{0, 0, 0}, {6400, 0, 10}, {18325, 1192.50, 12}, {54875, 5578.50, 22}}},
      {'M', {{0, 0, 0}, {12000, 0, 10}, {35850, 2385.00, 12}}},
  };
  constexpr double kAllowance = 4300;
  double largest = 0;
  for (const auto& table : tables) {
    for (const char frequency : {'W', 'E', 'T', 'M'}) {
      const int periods = frequency == 'W' ? 52 : frequency == 'E' ? 26 : frequency == 'T' ? 24 : 12;
      for (std::int16_t allowances = 0; allowances <= 5; ++allowances) {
        for (const Bracket& edge : table.brackets) {
          for (const double step : {-0.01, 0.0, 0.01}) {
            const double wages = RoundHalfUp((edge.from + allowances * kAllowance) / periods + step, 2);
            if (wages <= 0) continue;
            const double annual = wages * periods - allowances * kAllowance;
            double yearTax = 0;
            for (const Bracket& b : table.brackets) {
              if (annual >= b.from) yearTax = (annual - b.from) * b.rate / 100 + b.base;
            }
            const double worksheet = annual > 0 ? RoundHalfUp(yearTax / periods, 2) : 0;
            const PayCalcRecord r = Run(
                {.frequency = frequency, .federalStatus = table.status, .wages = wages, .federalAllowances = allowances});
            SCOPED_TRACE(testing::Message() << table.status << frequency << " " << allowances << " allowances, "
                                            << wages);
            EXPECT_NEAR(r.federalTax, worksheet, 0.05);
            largest = std::max(largest, std::fabs(r.federalTax - worksheet));
          }
        }
      }
    }
  }
  RecordProperty("largest_difference", testing::PrintToString(largest));
}

// The 2026 tables the program ships, loaded as a company loads them: each
// pay's withholding against the year's tax worked out by hand from the
// annual percentage method for a Form W-4 from 2019 or earlier (wages times
// the periods, less 4,300.00 an allowance, on the status's schedule,
// divided back), and Pennsylvania's flat 3.07%. The engine divides the rows
// instead of the year, so the two may differ by cents.
class ShippedTablesTest : public PayCalcTest {
 protected:
  void SetUp() override {
    PayCalcTablesTest::SetUp();
    LoadTables({{"FSOC", 0}, {"FMED", 0}}, TestBinFolder() + "/" + GetIndString(6030, 10).c_str());
  }
};

TEST_F(ShippedTablesTest, FederalAndPennsylvaniaWithholdingFollowThe2026Tables) {
  const struct {
    char frequency;
    char status;
    std::int16_t allowances;
    double wages;
    double federal;  // by hand: the year's tax over the periods
    double state;
  } cases[] = {
      {'M', 'S', 1, 5000.00, 461.33, 153.50},    // 55,700: 1,240 + 12% of 35,800 = 5,536 a year
      {'E', 'M', 2, 2000.00, 92.69, 61.40},      // 43,400: 10% of 24,100 = 2,410 a year
      {'W', 'S', 0, 1500.00, 196.58, 46.05},     // 78,000: 5,800 + 22% of 20,100 = 10,222 a year
      {'M', 'S', 1, 600.00, 0.00, 18.42},        // 2,900: under the 7,500 the schedule leaves untaxed
      {'M', 'M', 3, 20000.00, 2928.33, 614.00},  // 227,100: 11,600 + 22% of 107,000 = 35,140 a year
      {'T', 'S', 2, 12000.00, 2663.93, 368.40},  // 279,400: 58,448 + 35% of 15,675 = 63,934.25 a year
      {'E', 'M', 0, 35000.00, 9681.67, 1074.50},  // 910,000: 206,583.50 + 37% of 122,000 = 251,723.50
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frequency << c.status << " " << c.allowances << " allowances, " << c.wages);
    const PayCalcRecord r = Run({.frequency = c.frequency,
                                 .federalStatus = c.status,
                                 .stateStatus = c.status,
                                 .stateTaxCode = "PA  ",
                                 .localTaxCode = "PA  ",
                                 .wages = c.wages,
                                 .federalAllowances = c.allowances});
    EXPECT_NEAR(r.federalTax, c.federal, 0.05);
    EXPECT_NEAR(r.stateTax, c.state, 0.005);
  }
}

TEST_F(PayCalcTest, FederalExtraStandsAloneForNinetyNineAllowancesAndNoTaxableWages) {
  const struct {
    const char* name;
    Pay pay;
    double expected;
  } cases[] = {
      {"99 allowances withhold exactly the extra", {.wages = 5000, .federalAllowances = 99, .federalExtra = 25}, 25},
      {"taxable wages of nothing withhold the extra", {.wages = 50, .federalAllowances = 1, .federalExtra = 25}, 25},
      {"no rows for head of household: the extra", {.federalStatus = 'H', .wages = 5000, .federalExtra = 25}, 25},
      {"a blank status finds no rows: the extra", {.federalStatus = ' ', .wages = 5000, .federalExtra = 25}, 25},
      {"zero gross: the extra is cut to what is left, nothing", {.wages = 0, .federalExtra = 25}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(Run(c.pay).federalTax, c.expected);
  }
}

TEST_F(PayCalcTest, TaxesAboveThePayAreCutInTheChainsOrder) {
  // 100.00 of pay, 99 allowances: social security 6.20 and Medicare 1.45
  // first, then a federal extra of 90.00 takes the rest of the pay but for
  // 2.35, the state extra takes that and the county extra gets nothing.
  const PayCalcRecord r = Run({.stateTaxCode = "MD01", .localTaxCode = "MD  ", .wages = 100,
                               .federalAllowances = 99, .stateAllowances = 99, .federalExtra = 90,
                               .stateExtra = 5, .secondExtra = 3});
  EXPECT_DOUBLE_EQ(r.socialSecurityTax, 6.20);
  EXPECT_DOUBLE_EQ(r.medicareTax, 1.45);
  EXPECT_DOUBLE_EQ(r.federalTax, 90.00);
  EXPECT_NEAR(r.stateTax, 2.35, 1e-9);
  EXPECT_DOUBLE_EQ(r.secondStateTax, 0);
}

TEST_F(PayCalcTest, StateRulesAtTheirEdges) {
  // Annual pays ('A'), so the wages are the year's and nothing is divided.
  const struct {
    const char* name;
    Pay pay;
    double state, second;
  } cases[] = {
      {"California single at 12,226.00 is untaxed", {.frequency = 'A', .stateTaxCode = "CA  ", .wages = 12226.00}, 0, 0},
      {"California single at 12,226.01 is taxed", {.frequency = 'A', .stateTaxCode = "CA  ", .wages = 12226.01}, 67.26, 0},
      {"California married, two allowances, at 24,452.00 is untaxed",
       {.frequency = 'A', .stateStatus = 'M', .stateTaxCode = "CA  ", .wages = 24452.00, .stateAllowances = 2}, 0, 0},
      {"California married, one allowance, at 20,000.00: 145.00 less the 99.00 credit",
       {.frequency = 'A', .stateStatus = 'M', .stateTaxCode = "CA  ", .wages = 20000.00, .stateAllowances = 1}, 46.00, 0},
      {"Connecticut A at 24,000.00: exemption 12,000, credit 15%",
       {.frequency = 'A', .stateTaxCode = "CT-A", .localTaxCode = "CT  ", .wages = 24000.00}, 340.00, 0},
      {"Connecticut A at 24,000.01: exemption 11,000",
       {.frequency = 'A', .stateTaxCode = "CT-A", .localTaxCode = "CT  ", .wages = 24000.01}, 382.50, 0},
      {"Connecticut A at 35,000.01: no exemption, credit 10%",
       {.frequency = 'A', .stateTaxCode = "CT-A", .localTaxCode = "CT  ", .wages = 35000.01}, 1395.00, 0},
      {"Connecticut B at 46,000: credit 11%",
       {.frequency = 'A', .stateTaxCode = "CT-B", .localTaxCode = "CT  ", .wages = 46000.00}, 1557.50, 0},
      {"Connecticut B at 46,001: credit 10%",
       {.frequency = 'A', .stateTaxCode = "CT-B", .localTaxCode = "CT  ", .wages = 46001.00}, 1620.045, 0},
      {"Missouri 123.50 is withheld as 124.00",
       {.frequency = 'A', .stateTaxCode = "MO  ", .wages = 7700.00, .stateExtra = 56.50}, 124.00, 0},
      {"99 state allowances withhold exactly the extra",
       {.frequency = 'A', .stateTaxCode = "CA  ", .wages = 50000, .stateAllowances = 99, .stateExtra = 12.34}, 12.34, 0},
      {"Arkansas's supplement is 1% of the state tax and its extra",
       {.frequency = 'A', .stateTaxCode = "AR01", .localTaxCode = "AR  ", .wages = 10000, .secondExtra = 1}, 320.00,
       4.20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pay pay = c.pay;
    pay.federalAllowances = 99;  // no federal tax: Missouri's and Iowa's allowances read it
    const PayCalcRecord r = Run(pay);
    EXPECT_NEAR(r.stateTax, c.state, 1e-9);
    EXPECT_NEAR(r.secondStateTax, c.second, 1e-9);
  }
}

TEST_F(PayCalcTest, StatePayrollTaxesStopAtTheirBases) {
  const struct {
    const char* name;
    const char* code;
    double yearWages;
    Pay pay;
    double unemployment, disability;
  } cases[] = {
      {"New York's weekly disability never passes 0.60", "FSOC", 0,
       {.stateTaxCode = "NY  ", .localTaxCode = "NY  ", .wages = 1000}, 0, 0.60},
      {"Alaska past its base: nothing", "AKUI", 52000, {.stateTaxCode = "AK  ", .localTaxCode = "AK  ", .wages = 1000},
       0, 0},
      {"Alaska crossing its base: the remainder", "AKUI", 51000,
       {.stateTaxCode = "AK  ", .localTaxCode = "AK  ", .wages = 1000}, 3.50, 0},
      {"California disability below its base", "CADI", 1000,
       {.stateTaxCode = "CA  ", .localTaxCode = "CA  ", .wages = 1000}, 0, 12.00},
      {"Pennsylvania unemployment has no cap", "FSOC", 0,
       {.stateTaxCode = "PA  ", .localTaxCode = "PA  ", .wages = 20000}, 14.00, 0},
      {"a state with none of these taxes", "FSOC", 0, {.stateTaxCode = "TX  ", .localTaxCode = "TX  ", .wages = 1000},
       0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t card = NewEmployee();
    History(card, c.code, 0, c.yearWages);
    Pay pay = c.pay;
    pay.federalAllowances = 99;
    const PayCalcRecord r = Run(pay, card);
    EXPECT_DOUBLE_EQ(r.unemploymentTax, c.unemployment);
    EXPECT_DOUBLE_EQ(r.disabilityTax, c.disability);
  }
}

TEST_F(PayCalcTest, ANewYorkWorkerLivingInNewJerseyHasTheWorkStateTaxCreditedAtHome) {
  // Yearly: NJ 300.00 + 3.5% of 30,000 = 1,350.00. NY on annual rows with
  // the federal status: 50,000 - 8,000 = 42,000 taxed 340 + 5.5% of
  // 33,500 = 2,182.50, which takes the New Jersey tax down to nothing.
  const PayCalcRecord r = Run({.frequency = 'A', .stateTaxCode = "NJ-A", .localTaxCode = "NYNJ", .wages = 50000,
                               .federalAllowances = 99});
  EXPECT_DOUBLE_EQ(r.localTax, 2182.50);
  EXPECT_DOUBLE_EQ(r.stateTax, 0);
  const PayCalcRecord low = Run({.frequency = 'A', .stateTaxCode = "NJ-A", .localTaxCode = "NYNJ", .wages = 9000,
                                 .federalAllowances = 99});
  EXPECT_DOUBLE_EQ(low.localTax, 40.00) << "1,000.00 taxed at 4%";
  EXPECT_DOUBLE_EQ(low.stateTax, 95.00) << "135.00 less the New York tax";
}

// The model's cases, one line each: the inputs, the history and the taxes.
struct ModelCase {
  std::map<std::string, std::string> field;
  std::vector<std::string> history;
};

std::vector<ModelCase> ReadModelCases() {
  std::ifstream in(std::string(ZORV_PAY_CALC_DIR) + "/pay_calc_cases.tsv");
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> names = SplitTabs(line);
  std::vector<ModelCase> cases;
  while (std::getline(in, line)) {
    const std::vector<std::string> values = SplitTabs(line);
    EXPECT_EQ(values.size(), names.size()) << line;
    ModelCase c;
    for (std::size_t k = 0; k < names.size() && k < values.size(); ++k) c.field[names[k]] = values[k];
    if (c.field["history"] != "-") c.history = SplitTabs(c.field["history"], ',');
    cases.push_back(c);
  }
  return cases;
}

TEST_F(PayCalcTest, RandomPaysMatchTheModel) {
  const std::vector<ModelCase> cases = ReadModelCases();
  ASSERT_FALSE(cases.empty());
  std::vector<std::int32_t> cards;
  ASSERT_TRUE(BeginUpdate());
  for (const ModelCase& c : cases) {
    cards.push_back(MakeEmployee());
    for (const std::string& entry : c.history) {
      const std::vector<std::string> parts = SplitTabs(entry, ':');
      ASSERT_EQ(parts.size(), 3u);
      AddHistory(cards.back(), parts[0], std::strtod(parts[1].c_str(), nullptr), std::strtod(parts[2].c_str(), nullptr));
    }
  }
  EndUpdate();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    ModelCase c = cases[k];
    SCOPED_TRACE("case line " + std::to_string(k + 2));
    PayCalcRecord r = Record(cards[k]);
    auto letter = [&c](const char* name) { return c.field[name].empty() ? '\0' : c.field[name][0]; };
    auto amount = [&c](const char* name) { return std::strtod(c.field[name].c_str(), nullptr); };
    r.payFrequency = letter("payFrequency");
    r.eicEligible = letter("eicEligible");
    r.eicStatus = letter("eicStatus");
    r.federalStatus = letter("federalStatus");
    r.stateStatus = letter("stateStatus");
    r.secondStatus = letter("secondStatus");
    Put(r.stateTaxCode, c.field["stateTaxCode"]);
    Put(r.stateMainCode, c.field["stateMainCode"]);
    Put(r.localTaxCode, c.field["localTaxCode"]);
    r.stateAllowances = amount("stateAllowances");
    r.federalExtra = amount("federalExtra");
    r.secondExtra = amount("secondExtra");
    r.stateExtra = amount("stateExtra");
    r.federalAllowances = static_cast<std::int16_t>(amount("federalAllowances"));
    r.secondAllowances = static_cast<std::int16_t>(amount("secondAllowances"));
    const struct {
      const char* name;
      double* field;
    } wages[] = {{"grossWages", &r.grossWages},       {"localGrossWages", &r.localGrossWages},
                 {"federalWages", &r.federalWages},   {"stateWages", &r.stateWages},
                 {"secondWages", &r.secondWages},     {"medicareWages", &r.medicareWages},
                 {"socialSecurityWages", &r.socialSecurityWages}, {"futaWages", &r.futaWages},
                 {"unemploymentWages", &r.unemploymentWages},     {"disabilityWages", &r.disabilityWages}};
    for (const auto& w : wages) *w.field = amount(w.name);
    PayCalc_RunEmployeeTaxes(r);
    const struct {
      const char* name;
      double got;
    } taxes[] = {{"federalTax", r.federalTax},           {"eicAmount", r.eicAmount},
                 {"medicareTax", r.medicareTax},         {"socialSecurityTax", r.socialSecurityTax},
                 {"stateTax", r.stateTax},               {"secondStateTax", r.secondStateTax},
                 {"localTax", r.localTax},               {"unemploymentTax", r.unemploymentTax},
                 {"disabilityTax", r.disabilityTax},     {"healthCareTax", r.healthCareTax},
                 {"workforceTax", r.workforceTax},       {"familyLeaveTax", r.familyLeaveTax}};
    for (const auto& t : taxes) EXPECT_NEAR(t.got, amount(t.name), 1e-9) << t.name << " of " << c.field["stateTaxCode"];
  }
}

}  // namespace
}  // namespace datatest
