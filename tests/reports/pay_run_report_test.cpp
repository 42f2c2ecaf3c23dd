// The pay run report over random paychecks of an open pay run: a row for
// each paycheck line with something to show, in the run's order or in the
// order of the employees the report chooses, with the employee's and the
// category's names, the hours and the amount (a credit negative). Against
// a model of the lines the test made.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/resource_files.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/payroll_categories.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "payroll/pay_run_building.h"
#include "payroll/pay_run_report_rows.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_payroll_lists.h"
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
using reporttext::From;
using reporttext::ParseCents;
using Cents = std::int64_t;

constexpr std::int32_t kPayRunReport = 224;
constexpr std::int32_t kPayrollGroup = 7;
constexpr std::int32_t kCatalogueWithPayroll = 9002;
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

class PayRunReport : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    RegisterDataFields();
    InstallPayRunReportList();
    RegisterReportPayrollLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    void* catalogue = GetResource(MakeResType("RInd"), kCatalogueWithPayroll);
    ASSERT_NE(catalogue, nullptr);
    AdoptReportCatalog(catalogue, GetHandleSize(catalogue));
    ReleaseResource(catalogue);
    ASSERT_TRUE(BeginUpdate());
    for (const char* name : kEmployeeNames) {
      employees_.push_back(Make(kRecordTypeCard, kKindEmployeeCard, card::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, card::kName, name, card::kLastNameLength);
      }));
    }
    for (const CategoryMade& c : kCategories) {
      categories_.push_back(Make(kRecordTypePayrollCategory, c.typeCode, payroll_category::kFullSize,
                                 [&](std::uint8_t* r) { PutFieldText(r, payroll_category::kName, c.name, 32); }));
    }
    EndUpdate();
    ResetRecordList(kPayRunEmployees);
    ProcessPayroll_SetOpenRun(&run_);
  }
  void TearDown() override {
    ProcessPayroll_SetOpenRun(nullptr);
    run_.lines.clear();
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ObjectsTest::TearDown();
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
  std::vector<std::int32_t> employees_, categories_;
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

TEST_F(PayRunReport, ShowsNothingWhileNoRunIsOpen) {
  RandomRun(7);
  ProcessPayroll_SetOpenRun(nullptr);
  EXPECT_TRUE(Print({}).empty());
}

}  // namespace
