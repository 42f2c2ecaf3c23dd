// The payroll information export: the code tables and the category codes
// the forms program reads (New Jersey's three fixed codes, Maryland's local
// taxes read as state ones, a key between two keys finding nothing), and
// whole files written from random payroll history checked line by line and
// field by field by a reader with its own model of the amounts
// (payroll_export_model.py): the year and a quarter, the social security
// wages cut at the wage base.
#include "payroll/payroll_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "objects/payroll_history.h"
#include "payroll/payroll_export_codes.h"
#include "payroll/payroll_export_file.h"
#include "payroll/tax_table_rows.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr std::uint32_t kKindShift = 16;

class PayrollExportTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    SetCurrentPayrollYear(2026);
    EndUpdate();
    folder_ = ::testing::TempDir() + "payroll-export-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    PayrollTest::TearDown();
  }
  static std::int32_t TaxCategory(const char* code, std::uint32_t kind, const char* name) {
    const std::int32_t id = Category(payroll_category::kTaxes, name, kind << kKindShift);
    EXPECT_TRUE(BeginUpdate());
    PutFieldText(UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize),
                 payroll_category::kTaxCode, code, 5);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    EndUpdate();
    return id;
  }
  static std::int32_t Employee(const char* name, const char* ssn) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kKindEmployeeCard, &id);
    const std::int32_t text = SetPackedText(2, 7, kRecordTypeCard, id, 0, ssn);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
    PutFieldText(r, card::kName, name, card::kCompanyNameLength);
    PutField<std::int32_t>(r, card::kMainText, text);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  }
  static void History(std::int32_t employee, std::int32_t category, std::int16_t selector,
                      const std::vector<double>& months) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollHistory, payroll_history::kKind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
    PutField<std::int32_t>(r, payroll_history::kCategory, category);
    PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
    PutField<std::int16_t>(r, payroll_history::kSelector, selector);
    for (int m = 0; m < 12; ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, months[m]);
    ReleaseRecord(kRecordTypePayrollHistory, id);
    EndUpdate();
  }
  std::string folder_;
};

TEST_F(PayrollExportTest, CodeTablesAndCategoryCodes) {
  EXPECT_EQ(LookupFormsCode("nj", 16234), LookupFormsCode("NJ", 16234)) << "keys compare without case";
  EXPECT_FALSE(LookupFormsCode("NJ", 16234).empty());
  EXPECT_EQ(LookupFormsCode("MB", 16230), "") << "between MA and MD: the first greater key stops it";
  EXPECT_EQ(LookupFormsCode("ZZ", 16230), "") << "after the last key";
  struct Case {
    const char* code;
    std::uint32_t kind;
    std::string formCode;
    std::string state;
    bool local;
  };
  const Case cases[] = {
      {"NJFL", 7, "2054", "NJ", true},
      {"NJHC", 7, "2018", "NJ", true},
      {"NJWF", 7, "2020", "NJ", true},
      {"NJDI", 7, LookupFormsCode("NJ", 16234), "NJ", false},
      {"MDBA", 2, LookupFormsCode("MD", 16230), "MD", false},
      {"PAPH", 2, LookupFormsCode("PA", 16240), "PA", true},
      {"CAIT", 1, LookupFormsCode("CA", 16230), "CA", false},
  };
  for (const Case& c : cases) {
    const ExportCategory category = ReadExportCategory(TaxCategory(c.code, c.kind, c.code));
    const CategoryCodes codes = CategoryFormCodes(category);
    EXPECT_EQ(codes.formCode, c.formCode) << c.code;
    EXPECT_FALSE(codes.formCode.empty()) << c.code;
    EXPECT_EQ(codes.stateCode, c.state) << c.code;
    EXPECT_EQ(IsLocalStyleCategory(category), c.local) << c.code;
  }
}

// Random history of three employees over wages, a deduction and five taxes,
// exported for the year and for quarter 2 and read back by the model.
TEST_F(PayrollExportTest, RandomHistoryExportsAsTheModelReadsIt) {
  const std::int32_t wages = Category(payroll_category::kWages, "Wages");
  const std::int32_t deduction = Category(payroll_category::kDeductions, "Union Dues");
  const std::int32_t fed = TaxCategory("FED ", 0, "Federal Income Tax");
  const std::int32_t fsoc = TaxCategory("FSOC", 0, "Social Security");
  const std::int32_t state = TaxCategory("CAIT", 1, "California Income Tax");
  const std::int32_t njfl = TaxCategory("NJFL", 7, "Family Leave");
  const std::int32_t local = TaxCategory("PAPH", 2, "Philadelphia Wage Tax");
  const double base = 9000.0;
  const std::int32_t tax = Tax({"FSOC", "Social Security"});
  ASSERT_TRUE(BeginUpdate());
  TaxTableRowValues row;
  row.values[1] = base;
  CreateTaxTableRow(tax, tax_table_row::kBracket, row);
  EndUpdate();
  struct Person {
    const char* name;
    const char* ssn;
    std::int32_t id = 0;
  };
  Person people[] = {{"Ames", "123-45-6789"}, {"Baker", "987 65 4321"}, {"Cole", "111-22-3333"}};
  for (Person& p : people) p.id = Employee(p.name, p.ssn);
  std::mt19937 rng(22111);
  std::uniform_int_distribution<int> pay(0, 400000);
  std::ofstream model(folder_ + "/model.tsv");
  for (const auto& [id, type, code, kind, name] :
       std::vector<std::tuple<std::int32_t, int, std::string, int, std::string>>{
           {wages, 38, "", 0, "Wages"}, {deduction, 39, "", 0, "Union Dues"}, {fed, 40, "FED ", 0, "Federal Income Tax"},
           {fsoc, 40, "FSOC", 0, "Social Security"}, {state, 40, "CAIT", 1, "California Income Tax"},
           {njfl, 40, "NJFL", 7, "Family Leave"}, {local, 40, "PAPH", 2, "Philadelphia Wage Tax"}}) {
    model << "category\t" << id << "\t" << type << "\t" << code << "\t" << kind << "\t" << name << "\n";
  }
  model << "base\t" << base << "\n";
  for (const Person& p : people) {
    std::string digits;
    for (char c : std::string(p.ssn)) {
      if (c >= '0' && c <= '9') digits += c;
    }
    model << "employee\t" << p.id << "\t" << digits << "\n";
  }
  struct Record {
    std::int32_t category;
    std::int16_t selector;
    double scale;
  };
  const Record records[] = {{wages, 0, 1.0},  {deduction, 0, 0.02}, {fed, 0, 0.15}, {fed, 2, 1.0},  {fsoc, 0, 0.062},
                            {fsoc, 2, 1.0},   {state, 0, 0.05},     {state, 2, 1.0}, {njfl, 0, 0.01}, {local, 0, 0.03},
                            {local, 2, 1.0}};
  for (const Person& p : people) {
    if (p.id == people[2].id) continue;  // an employee without history is left out
    for (const Record& r : records) {
      std::vector<double> months(12);
      for (double& m : months) m = std::round(pay(rng) * r.scale) / 100.0;
      History(p.id, r.category, r.selector, months);
      model << "history\t" << p.id << "\t" << r.category << "\t" << r.selector;
      for (double m : months) model << "\t" << ExportAmountText(m, 2);
      model << "\n";
    }
  }
  model.close();
  const std::string base_model = folder_ + "/model.tsv";
  struct Period {
    const char* what;
    TaxFormsPeriod period;
    std::vector<int> months;
    std::vector<std::string> line;
  };
  TaxFormsPeriod year{2026};
  TaxFormsPeriod quarter{2026, kPeriodQuarter, 0, 1};
  const Period periods[] = {
      {"the year", year, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {"2026", "0", "0", "01/01/2026", "12/31/2026"}},
      {"quarter 2", quarter, {3, 4, 5}, {"2026", "2", "0", "04/01/2026", "06/30/2026"}},
  };
  for (const Period& p : periods) {
    const std::string withPeriod = folder_ + "/model-" + std::to_string(p.months.front()) + ".tsv";
    std::filesystem::copy_file(base_model, withPeriod, std::filesystem::copy_options::overwrite_existing);
    std::ofstream more(withPeriod, std::ios::app);
    more << "months";
    for (int m : p.months) more << "\t" << m;
    more << "\nperiod";
    for (const std::string& f : p.line) more << "\t" << f;
    more << "\n";
    more.close();
    PayrollExportRequest request;
    request.period = p.period;
    request.folder = folder_;
    const std::string path = TaxForms_ExportPayrollInfo(request);
    ASSERT_FALSE(path.empty()) << p.what;
    const std::string check = "python3 " + std::string(ZORV_SOURCE_DIR) + "/tests/payroll/payroll_export_model.py '" +
                              withPeriod + "' '" + path + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << p.what;
  }
}

// The W-2 form ends in its five trailer lines; a file that cannot be made
// gives no path and says so.
TEST_F(PayrollExportTest, TheW2FormEndsInItsTrailerAndAFileNotMadeSaysSo) {
  const std::int32_t employee = Employee("Ames", "123456789");
  History(employee, Category(payroll_category::kWages, "Wages"), 0, std::vector<double>(12, 100.0));
  PayrollExportRequest request;
  request.period = TaxFormsPeriod{2026};
  request.folder = folder_;
  request.w2Form = true;
  request.formName = "W-2";
  const std::string path = TaxForms_ExportPayrollInfo(request);
  ASSERT_FALSE(path.empty());
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 5u);
  for (std::size_t i = lines.size() - 5; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("FORM\tW-2\t", 0), 0u) << i;
  EXPECT_NE(lines[lines.size() - 3].find("\t1\r"), std::string::npos) << "one employee with history";
  alertsShown.clear();
  request.folder = folder_ + "/missing";
  EXPECT_EQ(TaxForms_ExportPayrollInfo(request), "");
  EXPECT_EQ(alertsShown.size(), 1u);
}

}  // namespace
}  // namespace datatest
