// The payroll information export: the code tables and the category codes
// the forms program reads (New Jersey's three fixed codes, Maryland's local
// taxes read as state ones, a key between two keys finding nothing), and
// whole files written from random payroll history checked line by line and
// field by field by a reader with its own model of the amounts
// (payroll_export_model.py): from the monthly history for the year and a
// quarter, the social security wages cut at the wage base; from the
// paychecks for a range of days and, with the history's wages, for whole
// months.
#include "payroll/payroll_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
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

// The tax kind sits in the upper half of the 32-bit value given to `Category`: kind 7 becomes 7 <<
// 16, or 458752.
constexpr std::uint32_t kKindShift = 16;

// Builds small payroll books by writing records straight into the data layer, so the export can be
// tried on known figures. Each helper makes its changes between `BeginUpdate` and `EndUpdate`, and
// releases each record it has taken for use before the update ends.
class PayrollExportTest : public PayrollTest {
 protected:
  void SetUp() override {
    // The base set-up runs first and its tear-down last, so the records are there for as long as
    // this fixture uses them.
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
  // Makes the category first and then writes its tax code in an update of its own. Codes are four
  // characters long, so the federal one is passed as "FED " with a trailing blank.
  static std::int32_t TaxCategory(const char* code, std::uint32_t kind, const char* name) {
    const std::int32_t id = Category(payroll_category::kTaxes, name, kind << kKindShift);
    // An `EXPECT` and not an `ASSERT`, since a fatal assertion cannot be used in a function that
    // returns a value.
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
    // The number is not stored in the card itself: `SetPackedText` keeps it apart and returns an
    // id, which the card then holds in `kMainText`. The text is therefore made before the card is
    // filled.
    const std::int32_t text = SetPackedText(2, 7, kRecordTypeCard, id, 0, ssn);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
    PutFieldText(r, card::kName, name, card::kCompanyNameLength);
    PutField<std::int32_t>(r, card::kMainText, text);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  }
  // Writes one history record for an employee, a category and a selector. `months` must hold at
  // least twelve values, January first, as the loop reads twelve without checking.
  static void History(std::int32_t employee, std::int32_t category, std::int16_t selector,
                      const std::vector<double>& months) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollHistory, payroll_history::kKind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
    PutField<std::int32_t>(r, payroll_history::kCategory, category);
    PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
    PutField<std::int16_t>(r, payroll_history::kSelector, selector);
    // The months are eight-byte doubles side by side, so December, m = 11, starts 88 bytes after
    // January.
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
  // The first three codes have fixed form codes and are written out here. For the others the
  // expected value comes from the table that should be used, so the case tests the choice of
  // table. NJDI shares kind 7 with the fixed ones yet is not local; MDBA shares kind 2 with PAPH
  // yet counts as a state tax.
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
    // Needed because expected and actual values can come from the same lookup: two empty results
    // would pass the comparison above.
    EXPECT_FALSE(codes.formCode.empty()) << c.code;
    EXPECT_EQ(codes.stateCode, c.state) << c.code;
    EXPECT_EQ(IsLocalStyleCategory(category), c.local) << c.code;
  }
}

// Three employees (the last without history) over wages, a deduction and
// five taxes with random monthly history, written to the model file.
struct Books {
  std::int32_t wages = 0, deduction = 0, fed = 0, fsoc = 0, state = 0, njfl = 0, local = 0;
  std::vector<std::int32_t> employees;
};

// Writes each fact twice, once as records and once as a line of `model.tsv`, so the script can
// judge the export without using the program's own sums. `SetUp` enters categories, employees and
// monthly history; a test may add paychecks and then calls `ExpectModelReads` for each period. A
// figure put in one place and not in the other makes the comparison meaningless.
class PayrollExportBooksTest : public PayrollExportTest {
 protected:
  void SetUp() override {
    PayrollExportTest::SetUp();
    b_.wages = Category(payroll_category::kWages, "Wages");
    b_.deduction = Category(payroll_category::kDeductions, "Union Dues");
    b_.fed = TaxCategory("FED ", 0, "Federal Income Tax");
    b_.fsoc = TaxCategory("FSOC", 0, "Social Security");
    b_.state = TaxCategory("CAIT", 1, "California Income Tax");
    b_.njfl = TaxCategory("NJFL", 7, "Family Leave");
    b_.local = TaxCategory("PAPH", 2, "Philadelphia Wage Tax");
    // Gives the social security tax its wage base through a tax table row; the same figure goes to
    // the model in the "base" line.
    const std::int32_t tax = Tax({"FSOC", "Social Security"});
    ASSERT_TRUE(BeginUpdate());
    TaxTableRowValues row;
    row.values[1] = kBase;
    CreateTaxTableRow(tax, tax_table_row::kBracket, row);
    EndUpdate();
    // Opened after the base set-up, which empties and recreates the folder.
    model_.open(folder_ + "/model.tsv");
    for (const auto& [id, type, code, kind, name] :
         std::vector<std::tuple<std::int32_t, int, std::string, int, std::string>>{
             {b_.wages, 38, "", 0, "Wages"}, {b_.deduction, 39, "", 0, "Union Dues"},
             {b_.fed, 40, "FED ", 0, "Federal Income Tax"}, {b_.fsoc, 40, "FSOC", 0, "Social Security"},
             {b_.state, 40, "CAIT", 1, "California Income Tax"}, {b_.njfl, 40, "NJFL", 7, "Family Leave"},
             {b_.local, 40, "PAPH", 2, "Philadelphia Wage Tax"}}) {
      model_ << "category\t" << id << "\t" << type << "\t" << code << "\t" << kind << "\t" << name << "\n";
    }
    model_ << "base\t" << kBase << "\n";
    const std::pair<const char*, const char*> people[] = {
        {"Ames", "123-45-6789"}, {"Baker", "987 65 4321"}, {"Cole", "111-22-3333"}};
    for (const auto& [name, ssn] : people) {
      b_.employees.push_back(Employee(name, ssn));
      std::string digits;
      // The model gets bare digits: "987 65 4321" becomes 987654321. The samples mix dashes and
      // blanks so that both separators are met.
      for (char c : std::string(ssn)) {
        if (c >= '0' && c <= '9') digits += c;
      }
      model_ << "employee\t" << b_.employees.back() << "\t" << digits << "\n";
    }
    struct Record {
      std::int32_t category;
      std::int16_t selector;
      double scale;
    };
    // Selector 0 holds a category's own amounts, the taxes being scaled to a plausible rate, while
    // selector 2 records are drawn at the full scale of wages. The family leave tax is the one tax
    // here without a selector 2 record.
    const Record records[] = {{b_.wages, 0, 1.0},  {b_.deduction, 0, 0.02}, {b_.fed, 0, 0.15},  {b_.fed, 2, 1.0},
                              {b_.fsoc, 0, 0.062}, {b_.fsoc, 2, 1.0},       {b_.state, 0, 0.05}, {b_.state, 2, 1.0},
                              {b_.njfl, 0, 0.01},  {b_.local, 0, 0.03},     {b_.local, 2, 1.0}};
    // Stops before the last employee, who is to have no history. Adding 1 on the left avoids
    // subtracting from an unsigned size.
    for (std::size_t e = 0; e + 1 < b_.employees.size(); ++e) {
      for (const Record& r : records) {
        std::vector<double> months(12);
        // `Pay` gives whole cents, and rounding after the scale keeps them whole: 123456 * 0.062 =
        // 7654.272 becomes 7654, or 76.54. The amounts then survive being written with two
        // decimals.
        for (double& m : months) m = std::round(Pay() * r.scale) / 100.0;
        History(b_.employees[e], r.category, r.selector, months);
        model_ << "history\t" << b_.employees[e] << "\t" << r.category << "\t" << r.selector;
        for (double m : months) model_ << "\t" << ExportAmountText(m, 2);
        model_ << "\n";
      }
    }
  }
  // Draws 0 to 400000. The generator has a fixed seed and belongs to the fixture, so each test
  // starts the same sequence again and a failure can be repeated.
  double Pay() { return std::uniform_int_distribution<int>(0, 400000)(rng_); }

  struct Period {
    const char* what;
    TaxFormsPeriod period;
    // Months count from 0, for the model. `line` holds the period fields the file should show:
    // year, quarter, month, first day and last day, with 0 for a quarter or month that was not
    // selected.
    std::vector<int> months;
    std::vector<std::string> line;
  };
  // Exports the period and has the model read the file.
  void ExpectModelReads(const Period& p, const char* mode) {
    // Without this, lines still in the stream's buffer would be missing from the copy below.
    model_.flush();
    // The period goes into a copy, so `model.tsv` stays free of it for the next one. The name uses
    // the first month, so `months` must not be empty; periods that start alike, such as the three
    // that begin with March, overwrite the same copy.
    const std::string withPeriod = folder_ + "/model-" + std::to_string(p.months.front()) + ".tsv";
    std::filesystem::copy_file(folder_ + "/model.tsv", withPeriod, std::filesystem::copy_options::overwrite_existing);
    std::ofstream more(withPeriod, std::ios::app);
    more << "mode\t" << mode << "\nmonths";
    for (int m : p.months) more << "\t" << m;
    more << "\nperiod";
    for (const std::string& f : p.line) more << "\t" << f;
    more << "\n";
    // Closed before the script starts, so that it finds the mode, months and period lines on disk.
    more.close();
    PayrollExportRequest request;
    request.period = p.period;
    request.folder = folder_;
    const std::string path = TaxForms_ExportPayrollInfo(request);
    // A failure here leaves this helper but not the caller's loop, so the remaining periods are
    // still tried.
    ASSERT_FALSE(path.empty()) << p.what;
    // The quotes keep a blank in the temporary folder's path from splitting the argument. The
    // script reports agreement by ending with status 0.
    const std::string check = "python3 " + std::string(ZORV_SOURCE_DIR) + "/tests/payroll/payroll_export_model.py '" +
                              withPeriod + "' '" + path + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << p.what;
  }

  // Low enough to matter: monthly wages average about 2,000, so a year's total usually passes
  // 9,000 and the cut at the base is put to use.
  static constexpr double kBase = 9000.0;
  Books b_;
  std::ofstream model_;
  std::mt19937 rng_{22111};
};

TEST_F(PayrollExportBooksTest, RandomHistoryExportsAsTheModelReadsIt) {
  TaxFormsPeriod year{2026};
  // Index 1 must come out as quarter "2" in the file, and month index 4 below as month "5".
  TaxFormsPeriod quarter{2026, kPeriodQuarter, 0, 1};
  TaxFormsPeriod may{2026, kPeriodMonth, 4};
  for (const Period& p : {Period{"the year", year, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                                 {"2026", "0", "0", "01/01/2026", "12/31/2026"}},
                          Period{"quarter 2", quarter, {3, 4, 5}, {"2026", "2", "0", "04/01/2026", "06/30/2026"}},
                          Period{"May", may, {4}, {"2026", "0", "5", "05/01/2026", "05/31/2026"}}}) {
    ExpectModelReads(p, "history");
  }
}

// Paychecks of the two employees with history on four days: a range or a
// day that is not whole months reads them alone; a form that reads
// paychecks over whole months, or the whole year, adds the history's wages.
TEST_F(PayrollExportBooksTest, RandomPaychecksExportAsTheModelReadsIt) {
  // Raised before each use, so the eight paychecks, four days for two employees, get set ids 1001
  // to 1008.
  std::int32_t set = 1000;
  for (const DayNumber day : {DayNumberOf(2026, 3, 6), DayNumberOf(2026, 3, 20), DayNumberOf(2026, 4, 3),
                              DayNumberOf(2026, 4, 17)}) {
    for (std::size_t e = 0; e + 1 < b_.employees.size(); ++e) {
      const std::int32_t employee = b_.employees[e];
      const double gross = Pay() / 100.0, extra = Pay() / 1000.0, dues = Pay() / 5000.0, fed = Pay() / 800.0,
                   state = Pay() / 2000.0;
      struct Line {
        std::int32_t category;
        double debit;
        bool excluded;
      };
      // Leaves out `extra`, whose line is flagged as excluded. With gross 2000, dues 40, federal
      // tax 250 and state tax 100, net is 1610, and apart from rounding the lines that are not
      // excluded add up to zero.
      const double net = std::round((gross - dues - fed - state) * 100.0) / 100.0;
      const Line lines[] = {{0, -net, false},          {b_.wages, gross, false}, {b_.wages, extra, true},
                            {b_.deduction, -dues, false}, {b_.fed, -fed, false},   {b_.state, -state, false}};
      ++set;
      ASSERT_TRUE(BeginUpdate());
      for (std::size_t n = 0; n < std::size(lines); ++n) {
        const Line& l = lines[n];
        // The journal keeps the size of the amount here and its direction in the credit flag,
        // while the model gets one signed number. Both use this rounded value, so they cannot
        // differ by a cent.
        const double amount = std::round(std::fabs(l.debit) * 100.0) / 100.0;
        std::int32_t id = 0;
        NewRecord(kRecordTypeJournal, 10, &id);
        std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
        PutField<std::int32_t>(r, journal::kSetId, set);
        PutField<std::int32_t>(r, journal::kLineNumber, static_cast<std::int32_t>(n));
        PutField<DayNumber>(r, journal::kDate, day);
        PutField<std::int16_t>(r, journal::kSourceKind, 113);
        PutField<std::int16_t>(r, journal::kJournalClass, 3);
        PutField<std::int32_t>(r, journal::kBalanceCard, n == 0 ? employee : 0);
        PutField<std::int32_t>(r, journal::kCard, employee);
        PutField<std::int32_t>(r, journal::kPayrollCategory, l.category);
        PutField<double>(r, journal::kAmount, amount);
        PutField<std::uint32_t>(r, journal::kFlags,
                                (l.debit < 0 ? journal::kCredit : 0) | (l.excluded ? journal::kFlagI : 0));
        ReleaseRecord(kRecordTypeJournal, id);
        DateRec d;
        DayNumberToDateRec(day, &d);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
        model_ << "paycheck\t" << set << "\t" << n << "\t" << date << "\t" << (n == 0 ? employee : 0) << "\t"
               << l.category << "\t" << ExportAmountText(l.debit < 0 ? -amount : amount, 2) << "\t"
               << (l.excluded ? 1 : 0) << "\n";
      }
      EndUpdate();
    }
  }
  // Cuts through both months: the paychecks of 20 March and 3 April fall inside, those of 6 March
  // and 17 April outside.
  TaxFormsPeriod range{2026, kPeriodRange, 0, 0, 0, DayNumberOf(2026, 3, 15), DayNumberOf(2026, 4, 10),
                       kFormChosenPeriod, 0};
  // The same range widened to whole months takes in all four pay days. The flag makes the form
  // read paychecks where whole months would otherwise be served from history.
  TaxFormsPeriod months = range;
  months.firstDay = DayNumberOf(2026, 3, 1);
  months.lastDay = DayNumberOf(2026, 4, 30);
  months.formPeriodFlag = kFormFromPaychecks;
  TaxFormsPeriod day{2026, kPeriodDay, 0, 0, DayNumberOf(2026, 3, 20), 0, 0, kFormChosenPeriod, 0};
  TaxFormsPeriod year{2026};
  year.formPeriodFlag = kFormFromPaychecks;
  // The month list names the months a period touches, so the partial range and the single day list
  // theirs too.
  for (const Period& p : {Period{"15 March to 10 April", range, {2, 3}, {"2026", "0", "0", "03/15/2026", "04/10/2026"}},
                          Period{"March and April", months, {2, 3}, {"2026", "0", "0", "03/01/2026", "04/30/2026"}},
                          Period{"20 March", day, {2}, {"2026", "0", "0", "03/20/2026", "03/20/2026"}},
                          Period{"the year", year, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                                 {"2026", "0", "0", "01/01/2026", "12/31/2026"}}}) {
    ExpectModelReads(p, "paychecks");
  }
}

// The W-2 form ends in its five trailer lines; a name goes out in UTF-8 as
// the program holds it; a file that cannot be made gives no path and says
// so.
TEST_F(PayrollExportTest, TheW2FormEndsInItsTrailerAndAFileNotMadeSaysSo) {
  const std::int32_t employee = Employee("Zoë Núñez", "123456789");
  History(employee, Category(payroll_category::kWages, "Wages"), 0, std::vector<double>(12, 100.0));
  PayrollExportRequest request;
  request.period = TaxFormsPeriod{2026};
  request.folder = folder_;
  request.w2Form = true;
  request.formName = "W-2";
  const std::string path = TaxForms_ExportPayrollInfo(request);
  ASSERT_FALSE(path.empty());
  // Binary mode keeps the "\r" before each line break, and `getline` removes just the "\n"; the
  // check on the employee count relies on that "\r".
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Must hold before going on, as `lines.size() - 5` would wrap to a huge number on a shorter
  // file.
  ASSERT_GE(lines.size(), 5u);
  // `rfind` with position 0 can match at the start alone, so this tests a prefix.
  for (std::size_t i = lines.size() - 5; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("FORM\tW-2\t", 0), 0u) << i;
  // The third line from the end carries the employee count as its last field: a tab, 1 and the
  // line end.
  EXPECT_NE(lines[lines.size() - 3].find("\t1\r"), std::string::npos) << "one employee with history";
  bool named = false;
  for (const std::string& line : lines) {
    // The line has two empty fields before the name and one between it and the number. The loop
    // accepts it anywhere in the file, as its place is not what is tested.
    named = named || line.rfind("EMPLOYEE\t\t\tZoë Núñez\t\t123456789\t", 0) == 0;
  }
  EXPECT_TRUE(named);
  // Emptied so that the count of one below belongs to the failed export. That export fails because
  // its folder does not exist and is not created for it.
  alertsShown.clear();
  request.folder = folder_ + "/missing";
  EXPECT_EQ(TaxForms_ExportPayrollInfo(request), "");
  EXPECT_EQ(alertsShown.size(), 1u);
}

}  // namespace
}  // namespace datatest
