// A paycheck's tax lines over the engine's test tables: the wage bases and
// their exemptions, the employee card's inputs, each tax written onto its
// category's lines, the mirrored lines and the net pay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cards/employee_payroll.h"
#include "cards/employee_tax_links.h"
#include "core/memory.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "payroll/pay_line_taxes.h"
#include "payroll/paycheck_checks.h"
#include "pay_calc_fixture.h"

namespace datatest {
namespace {

struct EmployeeFields {
  std::int16_t frequency = 1;
  double allowances[3] = {1, 1, 0};
  double extra[3] = {};
  const char* firstTax = "CA  ";
  const char* secondTax = "CA  ";
};

class PayLineTaxesTest : public PayCalcTablesTest {
 protected:
  void SetUp() override {
    PayCalcTablesTest::SetUp();
    LoadTables({{"FED ", 1}, {"CA  ", 2}, {"FMED", 4}, {"FSOC", 5}, {"CADI", 8}, {"EIC ", 0}, {"MD01", 2},
                {"NJ-A", 2}, {"NJUI", 7}, {"NJDI", 8}, {"NJHC", 0}, {"NJWF", 0}, {"NJFL", 0}});
    wage_ = Category(payroll_category::kWages, "Base Salary");
  }
  void TearDown() override {
    if (lines_ != nullptr) DisposeHandle(lines_);
    PayCalcTablesTest::TearDown();
  }

  std::int32_t Employee(const EmployeeFields& f) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &card);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<std::int16_t>(r, card::kLayout, f.frequency);
    for (int level = 0; level < 3; ++level) {
      PutField<double>(r, 256 + 8 * level, f.allowances[level]);
      PutField<double>(r, 280 + 8 * level, f.extra[level]);
    }
    PutField<std::int32_t>(r, card::kTaxRef312, *f.firstTax != '\0' ? PayrollTax_FindByCode(f.firstTax) : 0);
    PutField<std::int32_t>(r, card::kTaxRef308, *f.secondTax != '\0' ? PayrollTax_FindByCode(f.secondTax) : 0);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    return card;
  }
  static void MayBeFirstTax(const char* code) {
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t tax = PayrollTax_FindByCode(code);
    PutField<std::int16_t>(UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize),
                           payroll_tax::kMayBeFirst, 1);
    ReleaseRecord(payroll_tax::kRecordType, tax);
    EndUpdate();
  }

  // Line 0, then a line per entry with the entry's category; wage amounts
  // as debits in entry order.
  Paycheck Build(std::int32_t employee, std::vector<std::int32_t> entries, std::vector<double> wages) {
    lines_ = static_cast<TransactionLine*>(NewHandle(0));
    for (std::size_t i = 0; i <= entries.size(); ++i) Lines_Insert(&lines_, static_cast<std::int32_t>(i));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      lines_[i + 1].payrollCategory = entries[i];
      if (i < wages.size()) lines_[i + 1].debit = wages[i];
    }
    Paycheck p;
    p.lines = lines_;
    p.employee = employee;
    p.entries = std::move(entries);
    return p;
  }
  double Credit(const char* code) const { return lines_[FindPaycheckLineOfCategory(lines_, categories_.at(code))].credit; }

  std::int32_t wage_ = 0;
  TransactionLine* lines_ = nullptr;
};

TEST_F(PayLineTaxesTest, AWeeklyCaliforniaPayWithholdsEachTaxAndNetsTheRest) {
  MayBeFirstTax("CA  ");
  const std::int32_t employee = Employee({});
  Paycheck p = Build(employee,
                     {wage_, categories_["FED "], categories_["CA  "], categories_["FMED"], categories_["FSOC"],
                      categories_["CADI"]},
                     {1000.00});
  const PayLineBases bases = ComputeWageBases(p);
  BuildPayrollTaxLines(p, bases);
  UpdateMirrorsAndNet(p);
  // Federal (917.31 - 352.40) x 12% + 22.93; California (52,000 - 5,500)
  // taxed 1,530.00 a year, a week's 29.42 less 1.90 for the allowance.
  const struct {
    const char* code;
    double credit;
  } taxes[] = {{"FED ", 90.72}, {"CA  ", 27.52}, {"FMED", 14.50}, {"FSOC", 62.00}, {"CADI", 12.00}};
  for (const auto& t : taxes) EXPECT_DOUBLE_EQ(Credit(t.code), t.credit) << t.code;
  EXPECT_DOUBLE_EQ(lines_[0].credit, 793.26) << "the net pay";
  EXPECT_DOUBLE_EQ(lines_[0].debit, 0);
}

// An employee whose card names no state, in a company whose payroll names
// none either, still pays the federal taxes: the card's taxes bring them
// onto the paycheck, and nothing of a state's.
TEST_F(PayLineTaxesTest, AnEmployeeWithoutAStateIsWithheldTheFederalTaxes) {
  const std::int32_t employee = Employee({.firstTax = "", .secondTax = ""});
  ASSERT_TRUE(BeginUpdate());
  StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee, {wage_});
  Employee_RebuildTaxCategories(employee);
  EndUpdate();
  const std::vector<std::int32_t> own = Employee_GetCategories(employee);
  for (const char* code : {"FED ", "FMED", "FSOC"}) {
    ASSERT_NE(std::find(own.begin(), own.end(), categories_[code]), own.end()) << code << " is on the paychecks";
  }
  for (const char* code : {"CA  ", "CADI"}) {
    EXPECT_EQ(std::find(own.begin(), own.end(), categories_[code]), own.end()) << code;
  }
  Paycheck p = Build(employee, own, {1000.00});
  BuildPayrollTaxLines(p, ComputeWageBases(p));
  UpdateMirrorsAndNet(p);
  // The week's federal tax as in California's, 1.45% and 6.2% of 1,000.00.
  const struct {
    const char* code;
    double credit;
  } taxes[] = {{"FED ", 90.72}, {"FMED", 14.50}, {"FSOC", 62.00}};
  for (const auto& t : taxes) EXPECT_DOUBLE_EQ(Credit(t.code), t.credit) << t.code;
  EXPECT_DOUBLE_EQ(lines_[0].credit, 1000.00 - 90.72 - 14.50 - 62.00) << "the net pay";
}

TEST_F(PayLineTaxesTest, ANegativeOrEmptyPayWithholdsNothingAndANegativeNetIsRefused) {
  const struct {
    const char* name;
    double wages;
    double net;
    std::int32_t zero, negative;
  } cases[] = {
      {"a negative wage line", -100.00, -100.00, 0, 11},
      {"no pay, with a federal extra of 20.00", 0, 0, 13, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Paycheck p = Build(Employee({.extra = {20, 0, 0}}),
                       {wage_, categories_["FED "], categories_["FMED"], categories_["FSOC"], categories_["CADI"]},
                       {c.wages});
    if (c.wages < 0) {
      lines_[1].debit = 0;
      lines_[1].credit = -c.wages;
    }
    BuildPayrollTaxLines(p, ComputeWageBases(p));
    UpdateMirrorsAndNet(p);
    for (const char* code : {"FED ", "FMED", "FSOC", "CADI"}) {
      const TransactionLine& line = lines_[FindPaycheckLineOfCategory(lines_, categories_[code])];
      EXPECT_EQ(line.credit, 0) << code;
      EXPECT_EQ(line.debit, 0) << code;
    }
    EXPECT_DOUBLE_EQ(lines_[0].credit - lines_[0].debit, c.net);
    EXPECT_EQ(PaycheckCheck_NetPayNotZero(lines_), c.zero);
    EXPECT_EQ(PaycheckCheck_NetPayNotNegative(lines_), c.negative);
    DisposeHandle(lines_);
    lines_ = nullptr;
  }
}

TEST_F(PayLineTaxesTest, AWageExemptFromATaxKindStaysOutOfThatBaseOnly) {
  const std::int32_t tips = Category(payroll_category::kWages, "Tips");
  ASSERT_TRUE(BeginUpdate());
  StoreIdList(payroll_id_list::kCategoryLinks, kRecordTypePayrollCategory, tips, {categories_["FED "]});
  EndUpdate();
  Paycheck p = Build(Employee({}), {wage_, tips}, {1000.00, 100.00});
  const PayLineBases bases = ComputeWageBases(p);
  for (int slot = 0; slot < 9; ++slot) {
    EXPECT_DOUBLE_EQ(bases.gross[slot], slot == 1 ? 1000.00 : 1100.00) << slot;
    EXPECT_DOUBLE_EQ(bases.taxable[slot], bases.gross[slot]) << slot;
  }
}

TEST_F(PayLineTaxesTest, TheEarnedIncomeCreditIsPaidAsADebit) {
  const std::int32_t employee = Employee({.allowances = {99, 0, 0}, .firstTax = "TX  ", .secondTax = "TX  "});
  ASSERT_TRUE(BeginUpdate());
  StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee, {wage_, categories_["EIC "]});
  EndUpdate();
  Paycheck p = Build(employee, {wage_, categories_["EIC "], categories_["FMED"], categories_["FSOC"]}, {100.00});
  BuildPayrollTaxLines(p, ComputeWageBases(p));
  UpdateMirrorsAndNet(p);
  const TransactionLine& eic = lines_[2];
  EXPECT_DOUBLE_EQ(eic.debit, 20.00) << "20% of 100.00";
  EXPECT_DOUBLE_EQ(eic.credit, 0);
  EXPECT_DOUBLE_EQ(lines_[0].credit, 100.00 + 20.00 - 1.45 - 6.20);
}

TEST_F(PayLineTaxesTest, MarylandTakesItsCountyOnTheStateLineAndNewJerseyItsFamilyLeave) {
  for (const char* code : {"MD01", "NJ-A"}) MayBeFirstTax(code);
  Paycheck md = Build(Employee({.frequency = 4, .firstTax = "MD01", .secondTax = "MD  "}), {wage_, categories_["MD01"]},
                      {5000.00});
  BuildPayrollTaxLines(md, ComputeWageBases(md));
  // A year of 60,000: 4.75% is 237.50 a month, the county's 3.2% 160.00;
  // the state line takes both.
  EXPECT_DOUBLE_EQ(Credit("MD01"), 237.50 + 160.00);
  DisposeHandle(lines_);
  Paycheck nj = Build(Employee({.frequency = 4, .firstTax = "NJ-A", .secondTax = "NJ  "}),
                      {wage_, categories_["NJ-A"], categories_["NJUI"], categories_["NJDI"], categories_["NJFL"]},
                      {5000.00});
  BuildPayrollTaxLines(nj, ComputeWageBases(nj));
  // 300.00 + 3.5% of 40,000 a year; the state taxes of the month's wages,
  // family leave on the disability wages.
  const struct {
    const char* code;
    double credit;
  } taxes[] = {{"NJ-A", 141.67}, {"NJUI", 21.25}, {"NJDI", 9.50}, {"NJFL", 4.50}};
  for (const auto& t : taxes) EXPECT_DOUBLE_EQ(Credit(t.code), t.credit) << t.code;
}

TEST_F(PayLineTaxesTest, AMirroredLineLeavesTheNetPayAsItWas) {
  const std::int32_t expense = Category(payroll_category::kExpenses, "Workers Comp", 1u << payroll_category::kModeShift);
  Paycheck p = Build(Employee({}), {wage_, expense, -expense}, {1000.00});
  lines_[2].debit = 50.00;
  lines_[2].quantity = 4;
  UpdateMirrorsAndNet(p);
  EXPECT_DOUBLE_EQ(lines_[3].credit, 50.00);
  EXPECT_DOUBLE_EQ(lines_[3].debit, 0);
  EXPECT_DOUBLE_EQ(lines_[3].quantity, -4);
  EXPECT_DOUBLE_EQ(lines_[0].credit, 1000.00);
}

TEST_F(PayLineTaxesTest, TheCardsFrequencyGivesThePeriodLetter) {
  const struct {
    std::int16_t frequency;
    char letter;
  } cases[] = {{1, 'W'}, {2, 'E'}, {3, 'T'}, {4, 'M'}, {5, '\0'}, {0, '\0'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    EXPECT_EQ(EmployeeTaxInputs(Employee({.frequency = c.frequency}), PayLineBases{}).payFrequency, c.letter);
  }
}

}  // namespace
}  // namespace datatest
