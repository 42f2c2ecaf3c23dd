// The payroll reports as they print over random posted payroll lines and
// random payroll history: each line of the report's dates the report takes,
// with its employee's and category's names and its amount (a credit
// negative), grouped and totalled as the report groups them; the register's
// and the summary's history amounts over the dates' months; the pay run
// report over an open run's paychecks. Each against a
// model of the records the test made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/failure.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "payroll/company_payroll_settings.h"
#include "payroll/pay_run_building.h"
#include "payroll/pay_run_report_rows.h"
#include "payroll/payroll_totals.h"
#include "payroll/payroll_totals_window.h"
#include "reports/calculators/payroll_accrual_rows.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_payroll_lists.h"
#include "reports/engine/report_payroll_line_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/payroll_totals_printing.h"
#include "reports/list/report_dispatch.h"
#include "reports/report_list_test_support.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"
#include "windows/procedure_registry.h"

namespace {

using reportlisttest::Make;
using Cents = std::int64_t;

constexpr std::int32_t kCategoryTransactionsReport = 162;
constexpr std::int32_t kLiabilityPaymentsReport = 164;
constexpr std::int32_t kRegisterReport = 226;
constexpr std::int32_t kSummaryReport = 229;
constexpr std::int32_t kActivitySummaryReport = 234;
constexpr std::int32_t kActivityDetailReport = 235;
constexpr std::int32_t kLiabilitiesReport = 238;
constexpr std::int32_t kAccrualBalancesReport = 239;
constexpr std::int32_t kCategoryTransactionsByEmployeeReport = 241;
constexpr std::int32_t kLiabilityPaymentsByEmployeeReport = 242;
constexpr std::int32_t kEmployeeHistoryReport = 69;
constexpr std::int32_t kTaxesAndExpensesReport = 71;
constexpr std::int32_t kUnemploymentWagesReport = 94;
constexpr std::int32_t kEmployeeListReport = 92;
constexpr std::int32_t kActivityByPaymentMethodReport = 93;
constexpr std::int32_t kLiabilitiesDetailReport = 89;
constexpr std::int32_t kRegisterWithZeroAmountsReport = 99;
constexpr std::int32_t kAccrualActivityReportId = 95;
constexpr std::int32_t kPayrollGroup = 7;
// The catalogue that holds the payroll group.
constexpr std::int32_t kCatalogueWithPayroll = 9002;
// Columns of the layouts (0-based start, width).
constexpr std::size_t kDateColumn = 0, kDateWidth = 8;
constexpr std::size_t kEmployeeColumn = 9, kCategoryColumn = 32, kNameWidth = 22;
constexpr std::size_t kAmountColumn = 55, kAmountWidth = 14;

using reporttext::From;
using reporttext::ParseCents;

struct Row {
  std::string employee, category;
  Cents amount = 0;
  bool operator==(const Row&) const = default;
  friend void PrintTo(const Row& r, std::ostream* out) { *out << r.employee << " | " << r.category << " | " << r.amount; }
  bool operator<(const Row& o) const {
    return std::tie(employee, category, amount) < std::tie(o.employee, o.category, o.amount);
  }
};

struct Printed {
  std::vector<Row> rows;
  std::vector<Cents> totals;  // lines with an amount and no date
};

Printed Read(const std::vector<std::string>& lines) {
  Printed printed;
  for (const std::string& line : lines) {
    Cents cents = 0;
    if (!ParseCents(From(line, kAmountColumn, kAmountWidth), &cents)) continue;
    if (From(line, kDateColumn, kDateWidth).empty()) {
      printed.totals.push_back(cents);
      continue;
    }
    printed.rows.push_back({From(line, kEmployeeColumn, kNameWidth), From(line, kCategoryColumn, kNameWidth), cents});
  }
  return printed;
}

// A report printed in groups: each group's heading (or in a summary the
// name on its total line), its rows and its totals, then the report's
// totals. A row is a line with text in the marker column; a line of
// amounts alone closes the open group, or after it is the report's total.
struct GroupedLayout {
  std::size_t markerColumn, markerWidth;  // text only a row has
  std::size_t textColumn, textWidth;      // the row's name
  std::vector<std::size_t> amountColumns;
  bool summary = false;  // no rows: a group is its name and its totals
};

struct GroupRow {
  std::string text;
  std::vector<Cents> amounts;
  bool operator==(const GroupRow&) const = default;
  bool operator<(const GroupRow& o) const { return std::tie(text, amounts) < std::tie(o.text, o.amounts); }
  friend void PrintTo(const GroupRow& r, std::ostream* out) {
    *out << r.text;
    for (Cents c : r.amounts) *out << " | " << c;
  }
};

struct Group {
  std::string name;
  std::vector<GroupRow> rows;  // sorted: the order within a group is the list's
  std::vector<Cents> totals;
  bool operator==(const Group&) const = default;
  friend void PrintTo(const Group& g, std::ostream* out) {
    *out << "[" << g.name << ":";
    for (const GroupRow& r : g.rows) PrintTo(r, out), *out << ";";
    for (Cents c : g.totals) *out << " =" << c;
    *out << "]";
  }
};

struct GroupedReport {
  std::vector<Group> groups;
  std::vector<Cents> totals;
};

GroupedReport ReadGrouped(const std::vector<std::string>& lines, const GroupedLayout& layout) {
  GroupedReport printed;
  bool open = false;
  for (const std::string& line : lines) {
    std::vector<Cents> amounts;  // a blank column reads 0
    bool anyAmount = false;
    for (std::size_t column : layout.amountColumns) {
      Cents cents = 0;
      if (ParseCents(From(line, column, kAmountWidth), &cents)) anyAmount = true;
      amounts.push_back(cents);
    }
    const std::string name = From(line, 0, 31);
    if (!anyAmount) {
      if (!name.empty()) printed.groups.push_back({name, {}, {}}), open = true;
      continue;
    }
    if (layout.summary && !name.empty()) {
      printed.groups.push_back({name, {}, amounts});
      continue;
    }
    if (!layout.summary && !From(line, layout.markerColumn, layout.markerWidth).empty() && open) {
      printed.groups.back().rows.push_back({From(line, layout.textColumn, layout.textWidth), amounts});
    } else if (open) {
      printed.groups.back().totals = amounts;
      open = false;
    } else {
      printed.totals = amounts;
    }
  }
  for (Group& g : printed.groups) std::sort(g.rows.begin(), g.rows.end());
  return printed;
}

// Rows gathered into groups by name, the groups in name order, each with
// the totals of its rows' amounts, and the totals of all.
struct GroupedModel {
  std::map<std::string, Group> groups;
  std::vector<Cents> totals;

  void Add(const std::string& group, const GroupRow& row, bool withRow = true) {
    Group& g = groups[group];
    g.name = group;
    if (withRow) g.rows.push_back(row);
    g.totals.resize(row.amounts.size());
    totals.resize(row.amounts.size());
    for (std::size_t i = 0; i < row.amounts.size(); ++i) {
      g.totals[i] += row.amounts[i];
      totals[i] += row.amounts[i];
    }
  }
  GroupedReport Report() const {
    GroupedReport want;
    for (const auto& [name, g] : groups) {
      want.groups.push_back(g);
      std::sort(want.groups.back().rows.begin(), want.groups.back().rows.end());
    }
    want.totals = totals;
    return want;
  }
};

struct Line {
  DayNumber day;
  std::int16_t kind;
  bool paycheck;  // the paycheck line mark
  bool credit;
  std::size_t employee;  // index into the names, or none
  std::size_t payee;     // the card a liability adjustment is for, or none
  std::size_t category;
  Cents cents;
};

constexpr std::size_t kNoEmployee = 99;
const char* const kEmployeeNames[] = {"Avery Stone", "Blake Moreno", "Casey Lindqvist"};
struct CategoryMade {
  const char* name;
  std::int16_t typeCode;
};
const CategoryMade kCategories[] = {
    {"Health Plan", payroll_category::kDeductions},  {"Union Dues", payroll_category::kDeductions},
    {"Workers Comp", payroll_category::kExpenses},    {"Federal Tax", payroll_category::kTaxes},
    {"State Tax", payroll_category::kTaxes},          {"Retirement Match", payroll_category::kContributions},
    {"Base Hourly", payroll_category::kWages},        {"Dental Match", payroll_category::kContributions},
};

class PayrollReports : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    RegisterDataFields();
    RegisterReportPayrollLineLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    void* catalogue = GetResource(MakeResType("RInd"), kCatalogueWithPayroll);
    ASSERT_NE(catalogue, nullptr);
    AdoptReportCatalog(catalogue, GetHandleSize(catalogue));
    ReleaseResource(catalogue);
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ObjectsTest::TearDown();
  }

  // The employees and categories of the names given, inside an update.
  template <typename Names, typename Categories>
  void MakeEmployeesAndCategories(const Names& names, const Categories& categories) {
    for (const char* name : names) {
      employees_.push_back(Make(kRecordTypeCard, kKindEmployeeCard, card::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, card::kName, name, card::kLastNameLength);
      }));
    }
    for (const auto& c : categories) {
      categories_.push_back(Make(kRecordTypePayrollCategory, c.typeCode, payroll_category::kFullSize,
                                 [&](std::uint8_t* r) { PutFieldText(r, payroll_category::kName, c.name, 32); }));
    }
  }

  std::vector<Line> RandomBooks(unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng); };
    EXPECT_TRUE(BeginUpdate());
    MakeEmployeesAndCategories(kEmployeeNames, kCategories);
    const std::int16_t kinds[] = {113, 113, 113, 232, 232, 98};
    std::vector<Line> made;
    for (int i = 0; i < 240; ++i) {
      Line l{};
      l.day = DayNumberOf(2025, 1, 1) + i;
      l.kind = kinds[pick(std::size(kinds))];
      l.paycheck = pick(5) != 0;
      l.credit = pick(2) == 0;
      l.employee = pick(6) == 0 ? kNoEmployee : pick(std::size(kEmployeeNames));
      l.payee = pick(3) == 0 ? kNoEmployee : pick(std::size(kEmployeeNames));
      l.category = pick(std::size(kCategories));
      l.cents = 1 + static_cast<Cents>(pick(250000));
      Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
        std::int32_t year = 0;
        std::int16_t period = 0;
        Date_ToFiscalPeriod(l.day, false, &year, &period);
        PutField<DayNumber>(r, journal::kDate, l.day);
        PutField<std::int16_t>(r, journal::kJournalClass, 3);
        PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
        PutField<std::int16_t>(r, journal::kPeriod, period);
        PutField<std::int16_t>(r, journal::kSecondKind, l.kind);
        PutField<std::uint32_t>(r, journal::kFlags, (l.paycheck ? journal::kFlagI : 0u) | (l.credit ? journal::kCredit : 0u));
        PutField<double>(r, journal::kAmount, static_cast<double>(l.cents) / 100.0);
        PutField<std::int32_t>(r, journal::kCard, l.employee == kNoEmployee ? 0 : employees_[l.employee]);
        PutField<std::int32_t>(r, journal::kPaymentMethod, l.payee == kNoEmployee ? 0 : employees_[l.payee]);
        PutField<std::int32_t>(r, journal::kPayrollCategory, categories_[l.category]);
        PutField<std::int32_t>(r, journal::kSetId, 7000 + i);
      });
      made.push_back(l);
    }
    EndUpdate();
    return made;
  }

  // The report's body lines from the catalogue's payroll group, over the
  // dates in the current payroll year.
  std::vector<std::string> Render(std::int32_t report, std::int32_t categoryChoice = 0) {
    const std::int32_t index = FindReportCatalogEntry(report, kPayrollGroup, 0);
    EXPECT_GE(index, 0) << report;
    if (index < 0 || !PrepareReportRun(index, kReportListKind)) return {};
    CurrentReportRequest.fromDate = from_;
    CurrentReportRequest.toDate = to_;
    CurrentReportRequest.reportChoice2 = categoryChoice;
    CurrentReportRequest.yearChoice = 0;
    CurrentReportRequest.payrollYearChoice = 1;
    std::vector<std::string> lines = RenderReportBodyLines();
    ProgramFailureFlag = 0;
    return lines;
  }
  Printed Print(std::int32_t report, std::int32_t categoryChoice) { return Read(Render(report, categoryChoice)); }

  // The model: the lines of the dates that pass, latest first, a credit
  // negated, and their total.
  Printed Model(const std::vector<Line>& made, const std::vector<std::int16_t>& types, bool liabilityPayments) const {
    Printed want;
    Cents total = 0;
    for (auto l = made.rbegin(); l != made.rend(); ++l) {
      const CategoryMade& c = kCategories[l->category];
      if (l->day < from_ || l->day > to_ || l->employee == kNoEmployee) continue;
      if (std::find(types.begin(), types.end(), c.typeCode) == types.end()) continue;
      if (liabilityPayments ? l->kind != 232 : (l->kind != 113 || !l->paycheck)) continue;
      const Cents signed_ = l->credit ? -l->cents : l->cents;
      want.rows.push_back({kEmployeeNames[l->employee], c.name, signed_});
      total += signed_;
    }
    want.totals.push_back(total);
    return want;
  }

  bool InDates(const Line& l) const { return l.day >= from_ && l.day <= to_; }

  // A contribution paid with a paycheck that names its employee.
  static bool IsContribution(const Line& l) {
    return l.kind == 113 && l.paycheck && l.employee != kNoEmployee &&
           kCategories[l.category].typeCode == payroll_category::kContributions;
  }
  // A liability adjustment for a card, or a payment of a contribution.
  static bool IsLiability(const Line& l) {
    if (l.kind == 98) return l.payee != kNoEmployee;
    return l.kind == 232 && kCategories[l.category].typeCode == payroll_category::kContributions;
  }
  static std::string EmployeeName(std::size_t employee) {
    return employee == kNoEmployee ? std::string() : kEmployeeNames[employee];
  }
  static Cents Signed(const Line& l) { return l.credit ? -l.cents : l.cents; }

  std::vector<std::int32_t> employees_;
  std::vector<std::int32_t> categories_;
  DayNumber from_ = DayNumberOf(2025, 2, 1), to_ = DayNumberOf(2025, 7, 31);
};

// The paychecks' lines of each category type the request can choose, latest
// first, and the liability payments naming an employee of the chosen types.
TEST_F(PayrollReports, CategoryReportsPrintEachLineTheyTakeAndTheTotal) {
  const std::vector<Line> made = RandomBooks(2607);
  const std::vector<std::int16_t> payable = {payroll_category::kDeductions, payroll_category::kExpenses,
                                             payroll_category::kTaxes, payroll_category::kContributions};
  struct Case {
    std::int32_t choice;
    std::vector<std::int16_t> paycheckTypes, paymentTypes;
  } cases[] = {
      {0, {payroll_category::kDeductions}, payable},
      {1, {payroll_category::kExpenses}, {payroll_category::kDeductions}},
      {2, {payroll_category::kTaxes}, {payroll_category::kExpenses}},
      {3, {payroll_category::kContributions}, {payroll_category::kTaxes}},
  };
  for (const Case& c : cases) {
    const Printed want = Model(made, c.paycheckTypes, false);
    ASSERT_GT(want.rows.size(), 2u) << "too few lines to tell, choice " << c.choice;
    const Printed got = Print(kCategoryTransactionsReport, c.choice);
    EXPECT_EQ(got.rows, want.rows) << "choice " << c.choice;
    EXPECT_EQ(got.totals, want.totals) << "choice " << c.choice;

    // The payments' list runs in its own order: compared as a set of rows.
    Printed wantPaid = Model(made, c.paymentTypes, true);
    ASSERT_GT(wantPaid.rows.size(), 2u) << "too few payments to tell, choice " << c.choice;
    Printed gotPaid = Print(kLiabilityPaymentsReport, c.choice);
    std::sort(wantPaid.rows.begin(), wantPaid.rows.end());
    std::sort(gotPaid.rows.begin(), gotPaid.rows.end());
    EXPECT_EQ(gotPaid.rows, wantPaid.rows) << "choice " << c.choice;
    EXPECT_EQ(gotPaid.totals, wantPaid.totals) << "choice " << c.choice;
  }
}

// The contributions by employee (one total line each), by category (line by
// line) and the liabilities by category; the deductions of the paychecks and
// the payments of taxes employee by employee; each group's total and the
// report's.
TEST_F(PayrollReports, ActivityAndLiabilityReportsGroupTheLinesTheyTake) {
  const std::vector<Line> made = RandomBooks(8831);
  GroupedModel byEmployee, byCategory, liabilities, deductionsByEmployee, taxesPaidByEmployee;
  for (const Line& l : made) {
    if (!InDates(l)) continue;
    const GroupRow row{EmployeeName(l.employee), {Signed(l)}};
    const GroupRow categoryRow{kCategories[l.category].name, {Signed(l)}};
    const std::int16_t type = kCategories[l.category].typeCode;
    if (IsContribution(l)) {
      byEmployee.Add(EmployeeName(l.employee), row, false);
      byCategory.Add(kCategories[l.category].name, row);
    }
    if (IsLiability(l)) liabilities.Add(kCategories[l.category].name, row);
    if (l.kind == 113 && l.paycheck && l.employee != kNoEmployee && type == payroll_category::kDeductions)
      deductionsByEmployee.Add(EmployeeName(l.employee), categoryRow);
    if (l.kind == 232 && l.employee != kNoEmployee && type == payroll_category::kTaxes)
      taxesPaidByEmployee.Add(EmployeeName(l.employee), categoryRow);
  }
  const GroupedLayout summary{0, 0, 0, 0, {32}, true};
  const GroupedLayout detail{2, kDateWidth, 11, 31, {43}};
  struct Case {
    std::int32_t report;
    const GroupedModel& model;
    const GroupedLayout& layout;
    std::int32_t categoryChoice;
  } cases[] = {
      {kActivitySummaryReport, byEmployee, summary, 0},
      {kActivityDetailReport, byCategory, detail, 0},
      {kLiabilitiesReport, liabilities, detail, 0},
      {kCategoryTransactionsByEmployeeReport, deductionsByEmployee, detail, 0},
      {kLiabilityPaymentsByEmployeeReport, taxesPaidByEmployee, detail, 3},
  };
  for (const Case& c : cases) {
    const GroupedReport want = c.model.Report();
    ASSERT_GT(want.groups.size(), 1u) << "too few groups to tell, report " << c.report;
    const GroupedReport got = ReadGrouped(Render(c.report, c.categoryChoice), c.layout);
    EXPECT_EQ(got.groups, want.groups) << "report " << c.report;
    EXPECT_EQ(got.totals, want.totals) << "report " << c.report;
  }
}

// The contributions of the paychecks and the liability lines, each line of
// the dates latest first with its employee, category and amount, and the
// total.
TEST_F(PayrollReports, ContributionAndLiabilityDetailsPrintEachLineLatestFirst) {
  const std::vector<Line> made = RandomBooks(3313);
  struct Case {
    std::int32_t report;
    bool (*takes)(const Line&);
  } cases[] = {
      {kActivityByPaymentMethodReport, IsContribution},
      {kLiabilitiesDetailReport, IsLiability},
  };
  for (const Case& c : cases) {
    Printed want;
    want.totals.push_back(0);
    for (auto l = made.rbegin(); l != made.rend(); ++l) {
      if (!InDates(*l) || !c.takes(*l)) continue;
      want.rows.push_back({EmployeeName(l->employee), kCategories[l->category].name, Signed(*l)});
      want.totals[0] += Signed(*l);
    }
    ASSERT_GT(want.rows.size(), 5u) << "too few lines to tell, report " << c.report;
    const Printed got = Read(Render(c.report));
    EXPECT_EQ(got.rows, want.rows) << "report " << c.report;
    EXPECT_EQ(got.totals, want.totals) << "report " << c.report;
  }
}

// The employee list prints every employee, or the employees of the cards
// chosen, by name; other cards are not employees.
TEST_F(PayrollReports, EmployeeListPrintsTheEmployeesChosen) {
  RegisterReportPayrollLists();
  const char* const names[] = {"Quinn Adler", "Avery Stone", "Morgan Hale", "Blake Moreno"};
  ASSERT_TRUE(BeginUpdate());
  MakeEmployeesAndCategories(names, std::vector<CategoryMade>{});
  const std::int32_t customer = Make(kRecordTypeCard, 15, card::kSize, [&](std::uint8_t* r) {
    PutFieldText(r, card::kName, "Casey Customer", card::kLastNameLength);
  });
  EndUpdate();
  const auto printed = [&](const std::vector<std::int32_t>& chosen) {
    const std::int32_t index = FindReportCatalogEntry(kEmployeeListReport, kPayrollGroup, 0);
    EXPECT_GE(index, 0);
    std::vector<std::string> got;
    if (index < 0 || !PrepareReportRun(index, kReportListKind)) return got;
    CurrentReportRequest.filterSlots[0] = chosen;
    for (const std::string& line : RenderReportBodyLines()) {
      if (!From(line, 0, 22).empty()) got.push_back(From(line, 0, 22));
    }
    ProgramFailureFlag = 0;
    return got;
  };
  EXPECT_EQ(printed({}), (std::vector<std::string>{"Avery Stone", "Blake Moreno", "Morgan Hale", "Quinn Adler"}));
  EXPECT_EQ(printed({employees_[2], customer, employees_[0]}), (std::vector<std::string>{"Morgan Hale", "Quinn Adler"}));
}

// Payroll history of every employee in random categories of each kind and
// mode, the company's register list a random part of them.
class PayrollHistoryReports : public PayrollReports {
 protected:
  struct CategoryMade {
    std::int32_t id;
    std::string name;
    std::int16_t typeCode;
    std::int32_t mode;
    bool inRegister;
  };
  struct HistoryMade {
    std::size_t employee, category;
    std::int16_t selector;
    Cents months[12];
    // The months of the report's dates, February to May.
    Cents InDates() const { return months[1] + months[2] + months[3] + months[4]; }
  };

  void SetUp() override {
    PayrollReports::SetUp();
    RegisterReportPayrollLists();
    SetCurrentPayrollYear(2025);
    from_ = DayNumberOf(2025, 2, 1);
    to_ = DayNumberOf(2025, 5, 31);
  }

  std::vector<HistoryMade> RandomHistory(unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng); };
    const std::int16_t types[] = {payroll_category::kWages,    payroll_category::kDeductions,
                                  payroll_category::kExpenses, payroll_category::kTaxes,
                                  payroll_category::kAccruals, payroll_category::kContributions};
    EXPECT_TRUE(BeginUpdate());
    for (const char* name : kEmployeeNames) {
      employees_.push_back(Make(kRecordTypeCard, kKindEmployeeCard, card::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, card::kName, name, card::kLastNameLength);
      }));
    }
    std::vector<std::int32_t> registerList;
    for (int i = 0; i < 16; ++i) {
      const std::int16_t type = i < 6 ? types[i] : i < 13 ? payroll_category::kContributions : types[pick(6)];
      CategoryMade c{0, "Category " + std::string(1, static_cast<char>('A' + i)), type,
                     static_cast<std::int32_t>(i >= 6 && i < 13 ? i - 6 : pick(8)), pick(4) != 0};
      c.id = Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [&](std::uint8_t* r) {
        PutField<std::int16_t>(r, payroll_category::kTypeCode, type);
        PutField<std::uint32_t>(r, payroll_category::kFlags, static_cast<std::uint32_t>(c.mode) << payroll_category::kModeShift);
        PutFieldText(r, payroll_category::kName, c.name.c_str(), 32);
      });
      if (c.inRegister) registerList.push_back(c.id);
      made_.push_back(c);
    }
    std::vector<HistoryMade> history;
    for (std::size_t e = 0; e < employees_.size(); ++e) {
      for (std::size_t c = 0; c < made_.size(); ++c) {
        if (pick(4) == 0) continue;
        HistoryMade h{e, c, static_cast<std::int16_t>(pick(5) == 0 ? 2 : made_[c].typeCode == payroll_category::kAccruals),
                      {}};
        const bool quiet = pick(6) == 0;  // nothing in the report's months
        for (int m = 0; m < 12; ++m) {
          const bool inDates = m >= 1 && m <= 4;
          h.months[m] = (quiet && inDates) || pick(3) == 0 ? 0 : 1 + static_cast<Cents>(pick(90000));
        }
        Make(kRecordTypePayrollHistory, payroll_history::kKind, payroll_history::kSize, [&](std::uint8_t* r) {
          PutField<std::int32_t>(r, payroll_history::kCategory, made_[c].id);
          PutField<std::int32_t>(r, payroll_history::kEmployee, employees_[e]);
          PutField<std::int16_t>(r, payroll_history::kSelector, h.selector);
          for (int m = 0; m < 12; ++m)
            PutField<double>(r, payroll_history::kMonthly + 8 * m, static_cast<double>(h.months[m]) / 100.0);
        });
        history.push_back(h);
      }
    }
    EndUpdate();
    CompanyPayroll_SetCategoryList(registerList);
    return history;
  }

  static bool CountedMode(std::int32_t mode) { return mode == 1 || mode == 2 || mode == 3 || mode == 6; }

  // The register's rows under each employee: the amount records with an
  // amount over the dates (with withZero those without too). Of the
  // categories the register list names: wages, deductions (negated) and
  // expenses in the paycheck column; a contribution of a counted mode or of
  // mode 4 in the employer's column, one of mode 4 also negated in the
  // paycheck column. The others' amounts in the last column, negated for
  // deductions and contributions withheld from the pay; with withZero a
  // contribution of neither a counted mode nor mode 4 is not a row.
  GroupedModel RegisterModel(const std::vector<HistoryMade>& history, bool withZero) const {
    GroupedModel reg;
    for (const HistoryMade& h : history) {
      const CategoryMade& c = made_[h.category];
      if (h.selector != 0 || (!withZero && h.InDates() == 0)) continue;
      const Cents amount = h.InDates();
      const auto row = [&](Cents paycheck, Cents employer, Cents other) {
        reg.Add(kEmployeeNames[h.employee], {c.name, {paycheck, employer, other}});
      };
      switch (c.typeCode) {
        case payroll_category::kWages:
        case payroll_category::kExpenses:
          c.inRegister ? row(amount, 0, 0) : row(0, 0, amount);
          break;
        case payroll_category::kDeductions:
          c.inRegister ? row(-amount, 0, 0) : row(0, 0, -amount);
          break;
        case payroll_category::kContributions:
          if (withZero && !CountedMode(c.mode) && c.mode != 4) break;
          if (c.mode == 4 && c.inRegister) row(-amount, 0, 0);
          if (c.inRegister && (CountedMode(c.mode) || c.mode == 4)) {
            row(0, amount, 0);
          } else {
            row(0, 0, CountedMode(c.mode) ? amount : -amount);  // withheld from the pay
          }
          break;
        default:
          break;
      }
    }
    return reg;
  }

  // The report's body lines over the period the report mode picks, in the
  // current payroll year.
  std::vector<std::string> RenderPeriod(std::int32_t report, std::int32_t mode) {
    const std::int32_t index = FindReportCatalogEntry(report, kPayrollGroup, 0);
    EXPECT_GE(index, 0) << report;
    if (index < 0 || !PrepareReportRun(index, kReportListKind)) return {};
    CurrentReportRequest.reportMode = mode;
    CurrentReportRequest.payrollYearChoice = 1;
    std::vector<std::string> lines = RenderReportBodyLines();
    ProgramFailureFlag = 0;
    return lines;
  }

  // A history record of the employee and category with the months given.
  std::int32_t MakeHistory(std::int32_t employee, std::int32_t category, std::int16_t selector, const Cents* months) {
    return Make(kRecordTypePayrollHistory, payroll_history::kKind, payroll_history::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, payroll_history::kCategory, category);
      PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
      PutField<std::int16_t>(r, payroll_history::kSelector, selector);
      for (int m = 0; m < 12; ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, static_cast<double>(months[m]) / 100.0);
    });
  }

  std::vector<CategoryMade> made_;
};

// The months a period code of the history reports sums: a month (0-11), a
// quarter (12-15) or the year (16).
std::pair<int, int> MonthsOfPeriod(std::int32_t code) {
  if (code < 12) return {code, code};
  if (code < 16) return {3 * (code - 12), 3 * (code - 12) + 2};
  return {0, 11};
}

Cents SumOfMonths(const Cents* months, std::pair<int, int> span) {
  Cents sum = 0;
  for (int m = span.first; m <= span.second; ++m) sum += months[m];
  return sum;
}

// The register prints, under each employee, the rows with an amount over
// the dates. Of the categories the register list names: wages, deductions
// (negated) and expenses in the paycheck column; a contribution of a
// counted mode or of mode 4 in the employer's column, one of mode 4 also
// negated in the paycheck column. The others' amounts in the last column,
// negated for deductions and contributions withheld from the pay. The
// summary prints each category's amount of every employee (an accrual's
// hours) but wages kept apart.
TEST_F(PayrollHistoryReports, RegisterAndSummaryPrintTheHistoryOfTheDatesMonths) {
  const std::vector<HistoryMade> history = RandomHistory(4417);
  GroupedModel summary;
  for (const HistoryMade& h : history) {
    const CategoryMade& c = made_[h.category];
    const bool accrual = c.typeCode == payroll_category::kAccruals;
    if (h.selector == (accrual ? 1 : 0)) summary.Add(c.name, {"", {h.InDates()}}, false);
  }
  const GroupedReport wantRegister = RegisterModel(history, false).Report();
  ASSERT_EQ(wantRegister.groups.size(), std::size(kEmployeeNames));
  const GroupedLayout registerLayout{2, 30, 2, 30, {33, 48, 63}};
  const GroupedReport gotRegister = ReadGrouped(Render(kRegisterReport), registerLayout);
  EXPECT_EQ(gotRegister.groups, wantRegister.groups);
  EXPECT_EQ(gotRegister.totals, wantRegister.totals);

  const GroupedReport wantSummary = summary.Report();
  ASSERT_GT(wantSummary.groups.size(), 10u);
  const GroupedReport gotSummary = ReadGrouped(Render(kSummaryReport), {0, 0, 0, 0, {kAmountColumn}, true});
  EXPECT_EQ(gotSummary.groups, wantSummary.groups);
}

// The register with zero amounts prints the register's rows of every
// employee, those without an amount over the dates too, and leaves out the
// contributions of a mode it does not count.
TEST_F(PayrollHistoryReports, RegisterWithZeroAmountsPrintsTheQuietRowsToo) {
  std::vector<HistoryMade> history = RandomHistory(5521);
  // Wages of every employee paid only outside the dates' months.
  ASSERT_TRUE(BeginUpdate());
  CategoryMade quiet{0, "Seasonal Wages", payroll_category::kWages, 0, false};
  quiet.id = Make(kRecordTypePayrollCategory, quiet.typeCode, payroll_category::kFullSize, [&](std::uint8_t* r) {
    PutField<std::int16_t>(r, payroll_category::kTypeCode, quiet.typeCode);
    PutFieldText(r, payroll_category::kName, quiet.name.c_str(), 32);
  });
  made_.push_back(quiet);
  for (std::size_t e = 0; e < employees_.size(); ++e) {
    HistoryMade h{e, made_.size() - 1, 0, {125000, 0, 0, 0, 0, 98000, 0, 0, 0, 0, 0, 41000}};
    MakeHistory(employees_[e], quiet.id, 0, h.months);
    history.push_back(h);
  }
  EndUpdate();
  const GroupedReport want = RegisterModel(history, true).Report();
  ASSERT_EQ(want.groups.size(), std::size(kEmployeeNames));
  std::size_t quietRows = 0;
  for (const Group& g : want.groups) {
    quietRows += std::count_if(g.rows.begin(), g.rows.end(), [](const GroupRow& r) {
      return std::all_of(r.amounts.begin(), r.amounts.end(), [](Cents c) { return c == 0; });
    });
  }
  ASSERT_GT(quietRows, 2u) << "too few quiet rows to tell";
  const GroupedReport got = ReadGrouped(Render(kRegisterWithZeroAmountsReport), {2, 30, 2, 30, {33, 48, 63}});
  EXPECT_EQ(got.groups, want.groups);
  EXPECT_EQ(got.totals, want.totals);
}

// Over a month, a quarter and the year: the employee history prints under
// each employee its accruals' records and its amount records of the other
// categories; the taxes and expenses report prints under each tax and each
// employer expense of a mode below 4 every employee's amount record, with
// the wages its companion record holds, each category's totals and the
// total of the amounts.
TEST_F(PayrollHistoryReports, EmployeeHistoryAndTaxesPrintThePeriodsAmounts) {
  std::vector<HistoryMade> history = RandomHistory(7703);
  std::mt19937 rng(77);
  std::map<std::pair<std::size_t, std::size_t>, std::vector<Cents>> wages;  // by (employee, category)
  ASSERT_TRUE(BeginUpdate());
  // Two more taxes and an expense of each mode, every employee paying them.
  for (std::int32_t i = 0; i < 10; ++i) {
    const std::int16_t type = i < 2 ? payroll_category::kTaxes : payroll_category::kExpenses;
    CategoryMade c{0, "Levy " + std::string(1, static_cast<char>('A' + i)), type, i < 2 ? 0 : i - 2, false};
    c.id = Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, payroll_category::kTypeCode, type);
      PutField<std::uint32_t>(r, payroll_category::kFlags, static_cast<std::uint32_t>(c.mode) << payroll_category::kModeShift);
      PutFieldText(r, payroll_category::kName, c.name.c_str(), 32);
    });
    made_.push_back(c);
    for (std::size_t e = 0; e < employees_.size(); ++e) {
      HistoryMade h{e, made_.size() - 1, 0, {}};
      for (Cents& m : h.months) m = std::uniform_int_distribution<Cents>(0, 90000)(rng);
      MakeHistory(employees_[e], c.id, 0, h.months);
      history.push_back(h);
    }
  }
  for (const HistoryMade& h : history) {
    const std::int16_t type = made_[h.category].typeCode;
    if (h.selector != 0 || (type != payroll_category::kTaxes && type != payroll_category::kExpenses)) continue;
    std::vector<Cents>& months = wages[{h.employee, h.category}];
    for (int m = 0; m < 12; ++m) months.push_back(std::uniform_int_distribution<Cents>(0, 500000)(rng));
    MakeHistory(employees_[h.employee], made_[h.category].id, 2, months.data());
  }
  EndUpdate();
  for (const std::int32_t code : {3, 13, 16}) {
    const std::pair<int, int> span = MonthsOfPeriod(code);
    GroupedModel byEmployee, taxes;
    for (const HistoryMade& h : history) {
      const CategoryMade& c = made_[h.category];
      const Cents amount = SumOfMonths(h.months, span);
      if (c.typeCode == payroll_category::kAccruals || h.selector == 0) {
        byEmployee.Add(kEmployeeNames[h.employee], {c.name, {amount}});
      }
      const bool taxOrExpense = c.typeCode == payroll_category::kTaxes ||
                                (c.typeCode == payroll_category::kExpenses && c.mode < 4);
      if (h.selector == 0 && taxOrExpense) {
        taxes.Add(c.name, {kEmployeeNames[h.employee], {SumOfMonths(wages[{h.employee, h.category}].data(), span), amount}});
      }
    }
    GroupedReport wantHistory = byEmployee.Report();
    wantHistory.totals.clear();  // no totals: hours and amounts together
    for (Group& g : wantHistory.groups) g.totals.clear();
    ASSERT_EQ(wantHistory.groups.size(), std::size(kEmployeeNames));
    const GroupedReport gotHistory = ReadGrouped(RenderPeriod(kEmployeeHistoryReport, code), {2, 30, 2, 30, {kAmountColumn}});
    EXPECT_EQ(gotHistory.groups, wantHistory.groups) << "period " << code;
    EXPECT_EQ(gotHistory.totals, wantHistory.totals) << "period " << code;

    GroupedReport wantTaxes = taxes.Report();
    ASSERT_GT(wantTaxes.groups.size(), 4u) << "too few taxes and expenses to tell";
    wantTaxes.totals[0] = 0;  // the report totals the amounts alone
    const GroupedReport gotTaxes = ReadGrouped(RenderPeriod(kTaxesAndExpensesReport, code), {2, 30, 2, 30, {33, 48}});
    EXPECT_EQ(gotTaxes.groups, wantTaxes.groups) << "period " << code;
    EXPECT_EQ(gotTaxes.totals, wantTaxes.totals) << "period " << code;
  }
}

// The federal unemployment wages over each quarter and the year: each
// employee's wages of the company's unemployment expense over the period,
// and the part of them above its wage base counting the year's wages up to
// the period's end; the totals of both. The expense's own amounts and other
// categories' wages are not rows.
TEST_F(PayrollHistoryReports, UnemploymentWagesSplitAtTheWageBaseOverTheYearSoFar) {
  RandomHistory(6197);
  constexpr Cents kWageBase = 700000;
  std::mt19937 rng(61);
  std::vector<std::vector<Cents>> wages;
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t unemployment = Make(kRecordTypePayrollCategory, payroll_category::kExpenses,
                                         payroll_category::kFullSize, [&](std::uint8_t* r) {
                                           PutField<std::int16_t>(r, payroll_category::kTypeCode, payroll_category::kExpenses);
                                           PutFieldText(r, payroll_category::kName, "Federal Unemployment", 32);
                                           PutField<double>(r, 116, static_cast<double>(kWageBase) / 100.0);
                                         });
  SetCompanyLong(kCompanyPayrollIdCOffset, 647, unemployment);
  for (std::size_t e = 0; e < employees_.size(); ++e) {
    std::vector<Cents>& months = wages.emplace_back();
    const Cents top = e == 0 ? 40000 : 350000;  // one employee stays under the base all year
    for (int m = 0; m < 12; ++m) months.push_back(std::uniform_int_distribution<Cents>(0, top)(rng));
    MakeHistory(employees_[e], unemployment, 2, months.data());
    const Cents others[12] = {123456, 654321};
    MakeHistory(employees_[e], unemployment, 0, others);
    MakeHistory(employees_[e], made_[3].id, 2, others);
  }
  EndUpdate();
  for (const std::int32_t quarter : {0, 1, 2, 3, 4}) {
    const std::pair<int, int> span = quarter == 4 ? std::pair{0, 11} : std::pair{3 * quarter, 3 * quarter + 2};
    GroupedModel model;
    for (std::size_t e = 0; e < employees_.size(); ++e) {
      const Cents period = SumOfMonths(wages[e].data(), span);
      const Cents yearSoFar = SumOfMonths(wages[e].data(), {0, span.second});
      const Cents excess = yearSoFar > kWageBase ? std::min(period, yearSoFar - kWageBase) : 0;
      model.Add(kEmployeeNames[e], {"", {period, excess}}, false);
    }
    const GroupedReport want = model.Report();
    const GroupedReport got = ReadGrouped(RenderPeriod(kUnemploymentWagesReport, quarter), {0, 0, 0, 0, {32, 47}, true});
    EXPECT_EQ(got.groups, want.groups) << "quarter " << quarter;
    EXPECT_EQ(got.totals, want.totals) << "quarter " << quarter;
  }
}

// The payroll totals report prints, for the employee the window's list is
// built for, each amount record of a category but an accrual and each
// record of an accrual, with its months summed over the window's period;
// the list's group headers print nothing.
TEST_F(PayrollHistoryReports, TotalsReportPrintsTheEmployeesRowsOverTheWindowsPeriod) {
  const std::vector<HistoryMade> history = RandomHistory(9127);
  InstallPayrollTotalsList();
  struct Period {
    std::int32_t code;
    int first, last;  // months summed
  };
  const Period periods[] = {{0, 0, 0}, {11, 11, 11}, {12, 0, 11}, {13, 0, 2}, {15, 6, 8}, {16, 9, 11}};
  const std::int32_t index = FindReportCatalogEntry(kPayrollTotalsReport, kPayrollGroup, 0);
  ASSERT_GE(index, 0);
  for (std::size_t e = 0; e < employees_.size(); ++e) {
    for (const Period& p : periods) {
      std::vector<Row> want;
      for (const HistoryMade& h : history) {
        const CategoryMade& c = made_[h.category];
        if (h.employee != e || (h.selector != 0 && c.typeCode != payroll_category::kAccruals)) continue;
        Cents sum = 0;
        for (int m = p.first; m <= p.last; ++m) sum += h.months[m];
        want.push_back({"", c.name, sum});
      }
      PayrollTotals_SetListEmployee(employees_[e]);
      ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
      CurrentReportRequest.reportMode = PayrollTotalsReportPeriod(p.code);
      CurrentReportRequest.payrollYearChoice = 1;
      std::vector<Row> got;
      for (const std::string& line : RenderReportBodyLines()) {
        Cents cents = 0;
        if (!ParseCents(From(line, kAmountColumn, kAmountWidth), &cents)) continue;
        EXPECT_FALSE(From(line, 0, 31).empty()) << line;
        got.push_back({"", From(line, 0, 31), cents});
      }
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want) << "employee " << e << " period " << p.code;
    }
  }
}

// Print in the payroll totals window asks for the totals report over the
// window's list, limited to its employee, for its period.
TEST_F(PayrollHistoryReports, TotalsWindowPrintRequestsTheTotalsReportOverItsList) {
  RandomHistory(31);
  RegisterPayrollTotalsWindow();
  RegisterPayrollTotalsPrinting();
  CurrentReportRequest = ReportRequest{};
  WindowProcRegistry_Construct();
  DispatchKindTable19(kPayrollTotalsKind);
  EXPECT_EQ(CurrentReportRequest.catalogueIndex, FindReportCatalogEntry(kPayrollTotalsReport, kPayrollGroup, 0));
  EXPECT_EQ(CurrentReportRequest.reportNumber, kPayrollTotalsReport);
  EXPECT_EQ(CurrentReportRequest.listNumber, kTotalsRowsList);
  EXPECT_EQ(CurrentReportRequest.reportMode, PayrollTotalsReportPeriod(PayrollTotals_ShownPeriod()));
  WindowProcRegistry_Destruct();
  ProgramFailureFlag = 0;
}

// Two accruals and a wage linked to both, each accrual naming the wage
// back: the categories the accrual reports read.
struct AccrualCategories {
  std::vector<std::int32_t> accruals;
  std::int32_t holidayPay = 0;
};

AccrualCategories MakeAccrualCategories(const char* const (&names)[2]) {
  const auto category = [](std::int16_t type, const char* name) {
    return Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, payroll_category::kTypeCode, type);
      PutFieldText(r, payroll_category::kName, name, 32);
    });
  };
  AccrualCategories made;
  for (const char* name : names) made.accruals.push_back(category(payroll_category::kAccruals, name));
  made.holidayPay = category(payroll_category::kWages, "Holiday Pay");
  StoreIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, made.holidayPay, made.accruals);
  for (std::int32_t a : made.accruals) StoreIdList(224, kRecordTypePayrollCategory, a, {made.holidayPay});
  return made;
}

// A paycheck line of the employee's category on the day, its hours in
// quarter hours, as transaction set number set.
void MakeAccrualPaycheckLine(std::int32_t set, std::int32_t employee, std::int32_t cat, DayNumber day,
                             std::int64_t quarters) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, false, &year, &period);
  Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
    PutField<std::int32_t>(r, journal::kCard, employee);
    PutField<std::int32_t>(r, journal::kPayrollCategory, cat);
    PutField<double>(r, journal::kQuantity, static_cast<double>(quarters) / 4.0);
    PutField<DayNumber>(r, journal::kDate, day);
    PutField<std::int32_t>(r, journal::kSetId, set);
    PutField<std::int16_t>(r, journal::kSourceKind, 113);
    PutField<std::int16_t>(r, journal::kJournalClass, 3);
    PutField<std::int16_t>(r, journal::kPeriod, period);
    PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
  });
}

// Accrual hours in quarter hours and pay rates in cents, so that every
// figure is exact: each employee's history of two accruals over the first
// half of the year with hours carried into it, and over April to June
// paycheck lines accruing hours and a wage linked to both accruals using
// them.
TEST_F(PayrollHistoryReports, AccrualBalancesCarryAccrueUseAndValueTheHours) {
  RegisterPayrollAccrualList();
  from_ = DayNumberOf(2025, 4, 1);
  to_ = DayNumberOf(2025, 6, 30);
  std::mt19937 rng(9127);
  const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); };
  const char* const accrualNames[] = {"Sick Leave", "Vacation"};
  const std::int64_t rateCents[] = {2000, 1840, 3116};
  struct Hours {
    std::int64_t months[6] = {}, carried = 0, accrued = 0, used = 0;  // quarter hours
    bool inPaychecks = false;
  };
  Hours hours[3][2];
  ASSERT_TRUE(BeginUpdate());
  const AccrualCategories made = MakeAccrualCategories(accrualNames);
  const std::vector<std::int32_t>& accruals = made.accruals;
  const std::int32_t holidayPay = made.holidayPay;
  std::int32_t set = 900;
  const auto paycheckLine = [&](std::int32_t employee, std::int32_t cat, DayNumber day, std::int64_t quarters) {
    MakeAccrualPaycheckLine(++set, employee, cat, day, quarters);
  };
  std::vector<std::int32_t> employees;
  for (std::size_t e = 0; e < std::size(kEmployeeNames); ++e) {
    const std::int32_t employee = Make(kRecordTypeCard, kKindEmployeeCard, card::kRecordLength, [&](std::uint8_t* r) {
      PutFieldText(r, card::kName, kEmployeeNames[e], card::kLastNameLength);
      PutField<std::uint32_t>(r, card::kFlags, card::kFlagHourly);
      PutField<double>(r, card::kSalary, static_cast<double>(rateCents[e]) / 100.0);
    });
    employees.push_back(employee);
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee, {accruals[0], accruals[1], holidayPay});
    for (std::size_t a = 0; a < 2; ++a) {
      Hours& h = hours[e][a];
      if (pick(4) == 0) continue;  // no history of this accrual
      h.carried = pick(3) == 0 ? 0 : pick(160);
      for (std::int64_t& m : h.months) m = pick(3) == 0 ? 0 : pick(64) - 8;
      Make(kRecordTypePayrollHistory, payroll_history::kKind, payroll_history::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, payroll_history::kCategory, accruals[a]);
        PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
        PutField<std::int16_t>(r, payroll_history::kSelector, 1);
        PutField<double>(r, payroll_history::kOpening, static_cast<double>(h.carried) / 4.0);
        for (int m = 0; m < 6; ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, static_cast<double>(h.months[m]) / 4.0);
      });
    }
    for (int i = 0; i < 6; ++i) {
      const DayNumber day = from_ + pick(to_ - from_ + 1);
      const std::int64_t quarters = 1 + pick(40);
      if (pick(3) == 0) {
        paycheckLine(employee, holidayPay, day, quarters);
        for (Hours& h : hours[e]) h.used += quarters, h.inPaychecks = true;
      } else {
        const std::size_t a = static_cast<std::size_t>(pick(2));
        paycheckLine(employee, accruals[a], day, quarters);
        hours[e][a].accrued += quarters;
        hours[e][a].inPaychecks = true;
      }
    }
  }
  // A paycheck line before the dates counts for nothing here.
  paycheckLine(employees[0], accruals[0], from_ - 3, 40);
  EndUpdate();

  // The model, rows in employee and category order; Opening, Accrued, Used,
  // Balance in quarter hours, Value in cents.
  GroupedModel want;
  for (std::size_t e = 0; e < std::size(kEmployeeNames); ++e) {
    for (std::size_t a = 0; a < 2; ++a) {
      const Hours& h = hours[e][a];
      const std::int64_t before = h.months[0] + h.months[1] + h.months[2];
      const std::int64_t during = h.months[3] + h.months[4] + h.months[5];
      std::int64_t accrued = h.accrued, used = h.used;
      if (!h.inPaychecks && during == 0 && h.carried + before == 0) continue;
      const std::int64_t rest = during - accrued + used;  // the history beyond the paychecks
      (rest >= 0 ? accrued : used) += rest >= 0 ? rest : -rest;
      const std::int64_t opening = h.carried + before, balance = opening + accrued - used;
      const std::int64_t value = balance * rateCents[e];  // in quarter cents
      const std::int64_t valueCents = value >= 0 ? (value + 2) / 4 : -((-value + 2) / 4);
      // Hours print with the cents' two decimals: a quarter hour is 25.
      want.Add(kEmployeeNames[e] + std::string(" / ") + accrualNames[a],
               {"", {25 * opening, 25 * accrued, 25 * used, 25 * balance, valueCents}}, false);
    }
  }
  GroupedReport got;
  for (const std::string& line : Render(kAccrualBalancesReport)) {
    std::vector<Cents> amounts;
    for (std::size_t column : {46u, 57u, 68u, 79u, 90u}) {
      Cents cents = 0;
      if (ParseCents(From(line, column, column == 90u ? 12 : 10), &cents)) amounts.push_back(cents);
    }
    const std::string employee = From(line, 0, 24);
    if (amounts.size() == 5 && !employee.empty()) {
      got.groups.push_back({employee + " / " + From(line, 25, 20), {}, amounts});
    } else if (amounts.size() == 1) {
      got.totals = amounts;
    }
  }
  const GroupedReport model = want.Report();
  ASSERT_GT(model.groups.size(), 3u);
  EXPECT_EQ(got.groups, model.groups);
  EXPECT_EQ(got.totals, std::vector<Cents>{model.totals[4]});
}

// The accrual activity over April to June, in quarter hours: under each
// employee's accrual its hours carried in (carry-over and the history of
// January to March), then each paycheck line accruing hours and each line
// of a wage linked to the accrual using them, with the balance each leaves;
// an accrual with hours carried in and no line shows its opening alone.
// The rows of a group are compared as a set, their last balance with the
// opening and the hours of the rows.
TEST_F(PayrollHistoryReports, AccrualActivityCarriesAccruesAndUsesTheHoursLineByLine) {
  RegisterPayrollAccrualList();
  from_ = DayNumberOf(2025, 4, 1);
  to_ = DayNumberOf(2025, 6, 30);
  std::mt19937 rng(4471);
  const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); };
  const char* const accrualNames[] = {"Sick Leave", "Vacation"};
  struct Activity {
    std::int64_t opening = 0;  // quarter hours
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;  // accrued, used
  };
  std::map<std::string, Activity> want;
  ASSERT_TRUE(BeginUpdate());
  const AccrualCategories made = MakeAccrualCategories(accrualNames);
  const std::vector<std::int32_t>& accruals = made.accruals;
  const std::int32_t holidayPay = made.holidayPay;
  std::int32_t set = 500;
  const auto paycheckLine = [&](std::int32_t employee, std::int32_t cat, DayNumber day, std::int64_t quarters) {
    MakeAccrualPaycheckLine(++set, employee, cat, day, quarters);
  };
  for (std::size_t e = 0; e < std::size(kEmployeeNames); ++e) {
    const std::int32_t employee = Make(kRecordTypeCard, kKindEmployeeCard, card::kRecordLength, [&](std::uint8_t* r) {
      PutFieldText(r, card::kName, kEmployeeNames[e], card::kLastNameLength);
    });
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee, {accruals[0], accruals[1], holidayPay});
    Activity* activity[2];
    for (std::size_t a = 0; a < 2; ++a) {
      activity[a] = &want[kEmployeeNames[e] + std::string(" / ") + accrualNames[a]];
      const std::int64_t carried = 4 + pick(160), months[3] = {pick(40), pick(40), pick(40)};
      activity[a]->opening = carried + months[0] + months[1] + months[2];
      Make(kRecordTypePayrollHistory, payroll_history::kKind, payroll_history::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, payroll_history::kCategory, accruals[a]);
        PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
        PutField<std::int16_t>(r, payroll_history::kSelector, 1);
        PutField<double>(r, payroll_history::kOpening, static_cast<double>(carried) / 4.0);
        for (int m = 0; m < 3; ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, static_cast<double>(months[m]) / 4.0);
      });
    }
    if (e == 2) continue;  // only hours carried in
    for (int i = 0; i < 8; ++i) {
      const DayNumber day = from_ + pick(to_ - from_ + 1);
      const std::int64_t quarters = 1 + pick(40);
      if (pick(3) == 0) {
        paycheckLine(employee, holidayPay, day, quarters);
        for (Activity* a : activity) a->rows.push_back({0, quarters});
      } else {
        const std::size_t a = static_cast<std::size_t>(pick(2));
        paycheckLine(employee, accruals[a], day, quarters);
        activity[a]->rows.push_back({quarters, 0});
      }
    }
  }
  EndUpdate();

  // Hours print with three decimals; quarter hours need only two of them.
  const auto hours = [](const std::string& text, std::int64_t* thousandths) {
    Cents hundredths = 0;
    if (!ParseCents(text, &hundredths)) return false;
    *thousandths = 10 * hundredths;
    return true;
  };
  std::map<std::string, Activity> got;
  Activity* open = nullptr;
  std::string openName;
  std::map<std::string, std::int64_t> balances;  // the last balance printed
  for (const std::string& line : Render(kAccrualActivityReportId)) {
    std::int64_t opening = 0, accrued = 0, used = 0, balance = 0;
    if (!hours(From(line, 90, 11), &balance)) continue;
    // A group's first row names the employee and the accrual.
    if (!From(line, 0, 20).empty() && hours(From(line, 38, 10), &opening)) {
      openName = From(line, 0, 20) + " / " + From(line, 21, 16);
      open = &got[openName];
      open->opening = opening / 250;
    }
    ASSERT_NE(open, nullptr) << line;
    const bool isAccrued = hours(From(line, 68, 10), &accrued);
    const bool isUsed = hours(From(line, 79, 10), &used);
    EXPECT_FALSE(isAccrued && isUsed) << line;
    if (isAccrued || isUsed) open->rows.push_back({accrued / 250, used / 250});
    balances[openName] = balance;
  }
  ASSERT_EQ(got.size(), want.size());
  for (auto& [name, w] : want) {
    Activity& g = got[name];
    EXPECT_EQ(g.opening, w.opening) << name;
    std::sort(w.rows.begin(), w.rows.end());
    std::sort(g.rows.begin(), g.rows.end());
    EXPECT_EQ(g.rows, w.rows) << name;
    std::int64_t end = w.opening;
    for (const auto& [accrued, used] : w.rows) end += accrued - used;
    EXPECT_EQ(balances[name], 250 * end) << name << ": the last balance";
  }
}

// The pay run report over random paychecks of an open pay run: a row for
// each paycheck line with something to show, in the run's order or in the
// order of the employees the report chooses, with the employee's and the
// category's names, the hours and the amount (a credit negative). Against
// a model of the lines the test made.
namespace payrun {

using reporttext::From;
using reporttext::ParseCents;

constexpr std::int32_t kPayRunReport = 224;
// Columns of the layout (0-based start, width).
constexpr std::size_t kEmployeeColumn = 0, kEmployeeWidth = 22;
constexpr std::size_t kNameColumn = 23, kNameWidth = 26;
constexpr std::size_t kHoursColumn = 71, kHoursWidth = 10;
constexpr std::size_t kAmountColumn = 83, kAmountWidth = 14;

const char* const kEmployeeNames[] = {"Avery", "Blake", "Casey", "Devon", "Emery"};
struct CategoryMade {
  const char* name;
  std::int16_t typeCode;
};
const CategoryMade kCategories[] = {{"Base Hourly", payroll_category::kWages},
                                    {"Base Salary", payroll_category::kWages},
                                    {"Union Dues", payroll_category::kDeductions},
                                    {"Federal Income Tax", payroll_category::kTaxes},
                                    {"Vacation Accrual", payroll_category::kAccruals}};

struct Row {
  std::string employee, category;
  Cents hours = 0, amount = 0;
  bool operator==(const Row&) const = default;
  friend void PrintTo(const Row& r, std::ostream* out) {
    *out << r.employee << " | " << r.category << " | " << r.hours << " | " << r.amount;
  }
};

struct LineMade {
  std::size_t category;
  Cents cents;  // negative: a credit
  Cents hours;
};
struct PaycheckMade {
  std::size_t employee;
  std::vector<LineMade> lines;
};

class PayRunReport : public PayrollReports {
 protected:
  void SetUp() override {
    PayrollReports::SetUp();
    InstallPayRunReportList();
    RegisterReportPayrollLists();
    ASSERT_TRUE(BeginUpdate());
    MakeEmployeesAndCategories(kEmployeeNames, kCategories);
    EndUpdate();
    ResetRecordList(kPayRunEmployees);
    ProcessPayroll_SetOpenRun(&run_);
  }
  void TearDown() override {
    ProcessPayroll_SetOpenRun(nullptr);
    run_.lines.clear();
    PayrollReports::TearDown();
  }

  // Random paychecks, each employee once, some lines empty.
  std::vector<PaycheckMade> RandomRun(unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng); };
    std::vector<PaycheckMade> made;
    for (std::size_t e = 0; e < std::size(kEmployeeNames); ++e) {
      if (pick(4) == 0) continue;
      PaycheckMade p{e, {}};
      const std::size_t count = 1 + pick(6);
      for (std::size_t i = 0; i < count; ++i) {
        LineMade l{pick(std::size(kCategories)), 0, 0};
        if (pick(5) != 0) l.cents = static_cast<Cents>(pick(400000)) * (pick(4) == 0 ? -1 : 1);
        const std::int16_t type = kCategories[l.category].typeCode;
        if ((type == payroll_category::kWages || type == payroll_category::kAccruals) && pick(2) == 0)
          l.hours = static_cast<Cents>(pick(8000));
        p.lines.push_back(l);
      }
      made.push_back(p);
      AddPaycheck(p);
    }
    return made;
  }

  void AddPaycheck(const PaycheckMade& p) {
    AppendToRecordList(kPayRunEmployees, employees_[p.employee]);
    auto line = std::make_unique<PayRunLine>();
    line->paycheck.employee = employees_[p.employee];
    NewZeroedBlock(&line->lines, static_cast<std::int32_t>(sizeof(TransactionLine)));
    line->lines[0].flagF = 1;
    for (const LineMade& m : p.lines) {
      const std::int32_t n = LineCount(line->lines);
      Lines_Insert(&line->lines, n);
      TransactionLine& l = line->lines[n];
      std::memset(&l, 0, sizeof l);
      l.payrollCategory = categories_[m.category];
      (m.cents >= 0 ? l.debit : l.credit) = static_cast<double>(m.cents >= 0 ? m.cents : -m.cents) / 100.0;
      l.quantity = static_cast<double>(m.hours) / 100.0;
    }
    run_.lines.push_back(std::move(line));
  }

  // The model: of the chosen employees (every one when none is chosen) in
  // their order, each line that holds an amount, or hours for wages and
  // accruals.
  static std::vector<Row> Model(const std::vector<PaycheckMade>& made, const std::vector<std::size_t>& chosen) {
    std::vector<const PaycheckMade*> taken;
    if (chosen.empty()) {
      for (const PaycheckMade& p : made) taken.push_back(&p);
    } else {
      for (std::size_t e : chosen)
        for (const PaycheckMade& p : made)
          if (p.employee == e) taken.push_back(&p);
    }
    std::vector<Row> rows;
    for (const PaycheckMade* p : taken) {
      for (const LineMade& l : p->lines) {
        const std::int16_t type = kCategories[l.category].typeCode;
        const bool hoursCount = type == payroll_category::kWages || type == payroll_category::kAccruals;
        if (l.cents == 0 && (!hoursCount || l.hours == 0)) continue;
        rows.push_back({kEmployeeNames[p->employee], kCategories[l.category].name, l.hours, l.cents});
      }
    }
    return rows;
  }

  std::vector<Row> Print(const std::vector<std::size_t>& chosen) {
    const std::int32_t index = FindReportCatalogEntry(kPayRunReport, kPayrollGroup, 0);
    EXPECT_GE(index, 0);
    if (index < 0 || !PrepareReportRun(index, kReportListKind)) return {};
    CurrentReportRequest.filterSlots[0].clear();
    for (std::size_t e : chosen) CurrentReportRequest.filterSlots[0].push_back(employees_[e]);
    std::vector<Row> rows;
    for (const std::string& line : RenderReportBodyLines()) {
      Row r{From(line, kEmployeeColumn, kEmployeeWidth), From(line, kNameColumn, kNameWidth)};
      if (!ParseCents(From(line, kHoursColumn, kHoursWidth), &r.hours)) r.hours = 0;
      if (!ParseCents(From(line, kAmountColumn, kAmountWidth), &r.amount)) continue;
      rows.push_back(r);
    }
    ProgramFailureFlag = 0;
    return rows;
  }

  PayRun run_;
};

TEST_F(PayRunReport, ShowsEachPaycheckLineWithSomethingToShowOfTheChosenEmployees) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    run_.lines.clear();
    ResetRecordList(kPayRunEmployees);
    const std::vector<PaycheckMade> made = RandomRun(seed);
    ASSERT_FALSE(Model(made, {}).empty());
    const struct {
      const char* what;
      std::vector<std::size_t> chosen;
    } cases[] = {
        {"no employee chosen: every paycheck in the run's order", {}},
        {"the chosen employees in their order", {3, 0, 4}},
        {"one employee", {1}},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(Print(c.chosen), Model(made, c.chosen)) << c.what;
    }
  }
}

// A wage line split over two jobs shows a row for each job's share, so the
// run's wages add up to the paycheck's once.
TEST_F(PayRunReport, AWageLineSplitOverTwoJobsShowsEachJobsShare) {
  AddPaycheck({1, {{1, 160000, 0}}});
  TransactionLine& salary = run_.lines.back()->lines[1];
  NewZeroedBlock(&salary.jobAllocations, static_cast<std::int32_t>(2 * sizeof(AllocationEntry)));
  salary.jobAllocations[0] = {960.00, 0, 11, 0, 0};
  salary.jobAllocations[1] = {640.00, 0, 12, 0, 0};
  EXPECT_EQ(Print({}), (std::vector<Row>{{"Blake", "Base Salary", 0, 96000}, {"Blake", "Base Salary", 0, 64000}}));
}

TEST_F(PayRunReport, ShowsNothingWhileNoRunIsOpen) {
  RandomRun(7);
  ProcessPayroll_SetOpenRun(nullptr);
  EXPECT_TRUE(Print({}).empty());
}

}  // namespace payrun

}  // namespace
