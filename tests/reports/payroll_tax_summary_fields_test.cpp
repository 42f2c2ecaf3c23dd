// The payroll tax summary and wage-limit fields over payroll taxes,
// tax-table rows, employees and history records written in their stored
// layouts: wages split at the yearly limit (tables of the edge cases and a
// model of random employees), the summary's lines and the labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/payroll_tax_summary_fields.h"
#include "reports/fields/report_request.h"
#include "reports/computed_field_reading.h"
#include "reports/fields/report_run_values.h"

namespace {

using namespace fieldreading;
class PayrollTaxSummaryFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // A payroll tax of the code with its history category, and its federal
  // tax-table row.
  static std::int32_t Tax(const char* code, double wageBase, double rate) {
    const std::int32_t category = Make(kRecordTypePayrollCategory, payroll_category::kTaxes, 140, [](std::uint8_t*) {});
    const std::int32_t tax = Make(23, 34, 80, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, 16, category);
      std::memcpy(r + 28, code, 4);
    });
    Make(31, 35, 72, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, 56, tax);
      PutField<double>(r, 24, wageBase);
      PutField<double>(r, 40, rate);
    });
    return category;
  }
  static std::int32_t Employee() { return Make(kRecordTypeCard, 17, 448, [](std::uint8_t*) {}); }
  // History of the selector whose months (0 January) hold the amounts.
  static std::int32_t History(std::int32_t employee, std::int32_t category, std::int16_t selector,
                              const std::vector<double>& months) {
    return Make(kRecordTypePayrollHistory, 1, payroll_history::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, payroll_history::kCategory, category);
      PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
      PutField<std::int16_t>(r, payroll_history::kSelector, selector);
      for (std::size_t m = 0; m < months.size(); ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, months[m]);
    });
  }
  // The company's wage-limited category with its rate and yearly limit.
  static std::int32_t WageLimitCategory(double rate, double limit) {
    const std::int32_t id = Make(kRecordTypePayrollCategory, payroll_category::kExpenses, 140, [&](std::uint8_t* r) {
      PutField<double>(r, 68, rate);
      PutField<double>(r, 116, limit);
    });
    EXPECT_TRUE(BeginUpdate());
    SetCompanyLong(kCompanyPayrollIdCOffset, 525, id);
    EndUpdate();
    ClearCompanySettingsCache();
    return id;
  }
};

TEST_F(PayrollTaxSummaryFields, AWageLimitRowSplitsThePeriodAtTheLimit) {
  const std::int32_t category = WageLimitCategory(0.6, 7000);
  struct Case {
    double before;  // wages of the first quarter
    double period;  // wages of the second
    double excess;
    double taxable;
  } cases[] = {
      {6000, 3000, 2000, 1000}, {9000, 3000, 3000, 0}, {3500, 3000, 0, 3000}, {7000, 3000, 3000, 0},
      {4000, 3000, 0, 3000},
  };
  CurrentReportRequest.reportMode = 1;  // the second quarter
  for (const Case& c : cases) {
    const std::int32_t row = History(Employee(), category, 2, {c.before, 0, 0, c.period, 0, 0});
    ClearReportRunValues();
    EXPECT_DOUBLE_EQ(Value<double>(25866, row), c.period) << c.before;
    EXPECT_DOUBLE_EQ(ReportWorkingValues[0], c.excess) << c.before;
    EXPECT_DOUBLE_EQ(ReportWorkingValues[1], c.taxable) << c.before;
  }
  ClearReportRunValues();
  EXPECT_DOUBLE_EQ(Value<double>(25866, 0), 0);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[0] + ReportWorkingValues[1], 0);
  EXPECT_DOUBLE_EQ(Value<double>(25865, 0), 0.6);
  EXPECT_NE(Text(25864, 0).find("7,000"), std::string::npos) << Text(25864, 0);
  ReportWorkingValues[2] = 1000;
  ReportWorkingValues[3] = 0.6;
  EXPECT_DOUBLE_EQ(Value<double>(25867, 0), 6);
}

TEST_F(PayrollTaxSummaryFields, TheSocialSecurityLinesMatchAModelOfRandomEmployees) {
  // Year to date 120 against a limit of 100 with a part of 30: excess part 5
  // and excess wages 20.
  const std::int32_t social = Tax("FSOC", 100, 6.2);
  const std::int32_t first = Employee();
  History(first, social, 2, {120});
  History(first, social, 3, {30});
  CurrentReportRequest.reportMode = 0;
  EXPECT_DOUBLE_EQ(SumTaxableUnderWageLimit(0, true), 25);
  EXPECT_DOUBLE_EQ(SumTaxableUnderWageLimit(0, false), 75);

  std::mt19937 random(1120);
  struct Model {
    double wages[12] = {};
    double parts[12] = {};
  };
  std::vector<Model> models(1);
  models[0].wages[0] = 120;
  models[0].parts[0] = 30;
  for (int n = 0; n < 12; ++n) {
    Model m;
    for (int k = 0; k < 12; ++k) {
      m.wages[k] = static_cast<double>(random() % 4000) / 100;
      m.parts[k] = std::floor(m.wages[k] * static_cast<double>(random() % 50)) / 100;
    }
    const std::int32_t employee = Employee();
    History(employee, social, 2, std::vector<double>(m.wages, m.wages + 12));
    History(employee, social, 3, std::vector<double>(m.parts, m.parts + 12));
    models.push_back(m);
  }
  for (std::int32_t period = 0; period <= 4; ++period) {
    const int from = period == 4 ? 0 : 3 * period;
    const int to = period == 4 ? 11 : 3 * period + 2;
    double expectedWages = 0;
    double expectedParts = 0;
    for (const Model& m : models) {
      double ytd = 0, ytdPart = 0, wages = 0, part = 0;
      for (int k = 0; k <= to; ++k) {
        ytd += m.wages[k];
        ytdPart += m.parts[k];
        if (k >= from) {
          wages += m.wages[k];
          part += m.parts[k];
        }
      }
      const double excessWages = ytd > 100 ? ytd - 100 : 0;
      const double excessPart = ytd > 100 ? ytdPart * (1 - 100 / ytd) : 0;
      const double periodWages = std::max(0.0, wages - excessWages);
      const double periodPart = std::max(0.0, part - excessPart);
      expectedParts = std::round((expectedParts + periodPart) * 100) / 100;
      expectedWages = std::round((expectedWages + periodWages - periodPart) * 100) / 100;
    }
    EXPECT_NEAR(SumTaxableUnderWageLimit(period, true), expectedParts, 0.0051) << period;
    EXPECT_NEAR(SumTaxableUnderWageLimit(period, false), expectedWages, 0.0051) << period;
  }
}

TEST_F(PayrollTaxSummaryFields, TheSummaryLinesAddUp) {
  const std::int32_t federal = Tax("FED ", 0, 0);
  const std::int32_t social = Tax("FSOC", 100000, 6.2);
  const std::int32_t medicare = Tax("FMED", 0, 1.45);
  const std::int32_t employee = Employee();
  History(employee, federal, 2, {1000, 2000, 3000});
  History(employee, federal, 0, {100, 200, 300});
  History(employee, social, 2, {1000, 2000, 3000});
  History(employee, medicare, 2, {1000, 2000, 3000});
  History(employee, federal, 1, {40, 40, 40});  // hours count nowhere
  CurrentReportRequest.reportMode = 0;
  struct Line {
    std::int32_t line;
    double amount;
    double wages;
    double rate;
    bool shown;
  } lines[] = {
      {1, 6000, 0, 0, true},      {2, 600, 0, 0, true},        {3, 0, 0, 0, false},
      {4, 744, 6000, 12.4, true}, {5, 0, 0, 12.4, true},       {6, 174, 6000, 2.9, true},
      {8, 918, 0, 0, true},       {10, 1518, 0, 0, true},      {12, 0, 0, 0, true},
      {14, 1518, 0, 0, true},     {7, 0, 0, 0, false},
  };
  for (const Line& l : lines) {
    EXPECT_DOUBLE_EQ(Value<double>(25873, l.line), l.amount) << l.line;
    EXPECT_DOUBLE_EQ(Value<double>(25869, l.line), l.wages) << l.line;
    EXPECT_NEAR(Value<double>(25871, l.line), l.rate, 1e-9) << l.line;
    char out[256] = {};
    ComputedFieldCallbackOf(25911)(l.line, out);
    EXPECT_EQ(out[0] != 0, l.shown) << l.line;
  }
  EXPECT_EQ(Text(25872, 1), "Wages, tips and other pay");
  EXPECT_EQ(Text(25872, 3), "");
  EXPECT_EQ(Text(25872, 4), "Wage base");
  EXPECT_EQ(Text(25868, 4), "Taxable social security wages");
  EXPECT_EQ(Text(25868, 1), "");
  EXPECT_EQ(Text(25870, 5), "x");
  EXPECT_EQ(Text(25870, 8), "");
  // The earned income credit lowers line 14 once a tax "EIC " exists.
  const std::int32_t credit = Tax("EIC ", 0, 0);
  History(employee, credit, 0, {-50});
  EXPECT_DOUBLE_EQ(Value<double>(25873, 12), 50);
  EXPECT_DOUBLE_EQ(Value<double>(25873, 14), 1468);
}

}  // namespace
