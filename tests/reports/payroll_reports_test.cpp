// The payroll category reports as they print over random posted payroll
// lines: each line of the report's dates the report takes, with its
// employee's and category's names and its amount (a credit negative), and
// the total at the end, against a model of the lines the test made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/failure.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_payroll_line_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"
#include "reports/report_list_test_support.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"

namespace {

using reportlisttest::Make;
using Cents = std::int64_t;

constexpr std::int32_t kCategoryTransactionsReport = 162;
constexpr std::int32_t kLiabilityPaymentsReport = 164;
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

struct Line {
  DayNumber day;
  std::int16_t kind;
  bool paycheck;  // the paycheck line mark
  bool credit;
  std::size_t employee;  // index into the names, or none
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
    {"Base Hourly", payroll_category::kWages},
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

  std::vector<Line> RandomBooks(unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng); };
    EXPECT_TRUE(BeginUpdate());
    for (const char* name : kEmployeeNames) {
      employees_.push_back(Make(kRecordTypeCard, kKindEmployeeCard, card::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, card::kName, name, card::kLastNameLength);
      }));
    }
    for (const CategoryMade& c : kCategories) {
      categories_.push_back(Make(kRecordTypePayrollCategory, c.typeCode, payroll_category::kFullSize,
                                 [&](std::uint8_t* r) { PutFieldText(r, payroll_category::kName, c.name, 32); }));
    }
    const std::int16_t kinds[] = {113, 113, 113, 232, 232, 98};
    std::vector<Line> made;
    for (int i = 0; i < 240; ++i) {
      Line l{};
      l.day = DayNumberOf(2025, 1, 1) + i;
      l.kind = kinds[pick(std::size(kinds))];
      l.paycheck = pick(5) != 0;
      l.credit = pick(2) == 0;
      l.employee = pick(6) == 0 ? kNoEmployee : pick(std::size(kEmployeeNames));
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
        PutField<std::int32_t>(r, journal::kPayrollCategory, categories_[l.category]);
        PutField<std::int32_t>(r, journal::kSetId, 7000 + i);
      });
      made.push_back(l);
    }
    EndUpdate();
    return made;
  }

  // The report's lines from the catalogue's payroll group, over the dates.
  Printed Print(std::int32_t report, std::int32_t categoryChoice) {
    const std::int32_t index = FindReportCatalogEntry(report, kPayrollGroup, 0);
    EXPECT_GE(index, 0) << report;
    if (index < 0 || !PrepareReportRun(index, kReportListKind)) return {};
    CurrentReportRequest.fromDate = from_;
    CurrentReportRequest.toDate = to_;
    CurrentReportRequest.reportChoice2 = categoryChoice;
    CurrentReportRequest.yearChoice = 0;
    Printed printed = Read(RenderReportBodyLines());
    ProgramFailureFlag = 0;
    return printed;
  }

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

}  // namespace
