// The payroll journal line fields over payroll categories and lines written
// in their stored layouts: category kind, names, hours, the signed amount of
// the paycheck detail report and the linked paycheck's dates.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/intl_settings.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/payroll_line_fields.h"
#include "reports/fields/report_request.h"
#include "reports/computed_field_reading.h"

namespace {

using namespace fieldreading;
class PayrollLineFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t Category(std::int16_t type, const char* name) {
    return Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [&](std::uint8_t* r) {
      PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
    });
  }
  static std::int32_t Line(std::int32_t category, double amount, bool credit,
                           const std::function<void(std::uint8_t*)>& fill = [](std::uint8_t*) {}) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kPayrollCategory, category);
      PutField<double>(r, journal::kAmount, amount);
      PutField<std::uint32_t>(r, journal::kFlags, credit ? 1u << 8 : 0u);
      fill(r);
    });
  }
};

TEST_F(PayrollLineFields, KindsNamesHoursAndSignedAmounts) {
  const std::int32_t wages = Category(payroll_category::kWages, "Base Hourly");
  const std::int32_t vacation = Category(payroll_category::kAccruals, "Vacation");
  const std::int32_t insurance = Category(payroll_category::kExpenses, "Insurance");
  const std::int32_t dues = Category(payroll_category::kDeductions, "Union Dues");
  const std::int32_t match = Category(payroll_category::kContributions, "Match");
  struct Case {
    std::int32_t category;
    bool credit;
    std::int16_t kind;
    double signedAmount;
    std::int16_t group;
  } cases[] = {
      {wages, false, 2, 100, 1},  {wages, true, 2, -100, 1},   {vacation, false, 1, 100, 1},
      {insurance, false, 2, -100, 1}, {insurance, true, 2, 100, 1}, {dues, true, 2, -100, 3},
      {match, false, 2, 100, 2},  {0, false, 0, 100, 1},
  };
  for (const Case& c : cases) {
    const std::int32_t line = Line(c.category, 100, c.credit, [](std::uint8_t* r) {
      PutField<double>(r, journal::kQuantity, 7.5);
    });
    EXPECT_EQ(Value<std::int16_t>(25419, line), c.kind) << c.category;
    EXPECT_EQ(Value<std::int16_t>(27694, c.category), c.group) << c.category;
    EXPECT_DOUBLE_EQ(JournalLine_SignedPayrollAmount(line), c.signedAmount) << c.category << c.credit;
    // Only the paycheck detail report (number 108, wherever the catalogue
    // holds it) shows the amount.
    CurrentReportRequest.reportId = 108;
    CurrentReportRequest.catalogueIndex = 12;
    EXPECT_DOUBLE_EQ(Value<double>(26230, line), c.signedAmount);
    CurrentReportRequest.reportId = 0;
    EXPECT_DOUBLE_EQ(Value<double>(26230, line), 0);
    CurrentReportRequest.catalogueIndex = 108;
    EXPECT_DOUBLE_EQ(Value<double>(26230, line), 0) << "the catalogue place is not the report";
    EXPECT_DOUBLE_EQ(Value<double>(26231, line), 7.5);
  }
  const std::int32_t line = Line(wages, 1, false);
  EXPECT_EQ(Text(26228, line), "Base Hourly");
  EXPECT_EQ(Text(26229, line), "Wages");
  EXPECT_EQ(Text(26228, Line(0, 1, false)), "");
  EXPECT_EQ(Value<std::int16_t>(25419, 9999), 0);
}

TEST_F(PayrollLineFields, TheLinkedPaychecksDates) {
  const std::int32_t wages = Category(payroll_category::kWages, "Base Hourly");
  const std::int32_t other = Category(payroll_category::kWages, "Overtime");
  const std::int32_t paycheck = Line(wages, 500, false, [](std::uint8_t* r) {
    PutField<DayNumber>(r, journal::kValueS, DayNumberOf(2025, 3, 14));
    PutField<DayNumber>(r, journal::kValueT, DayNumberOf(2025, 3, 7));
  });
  const std::int32_t undated = Line(wages, 500, false);
  const std::int32_t elsewhere = Line(other, 500, false, [](std::uint8_t* r) {
    PutField<DayNumber>(r, journal::kValueS, DayNumberOf(2025, 3, 14));
  });
  const auto linkedTo = [&](std::int32_t category, std::int32_t target) {
    return Line(category, 1, false, [=](std::uint8_t* r) { PutField<std::int32_t>(r, journal::kLinkedLine, target); });
  };
  const std::int32_t line = linkedTo(wages, paycheck);
  EXPECT_EQ(Text(25717, line), FormatDate(DayNumberOf(2025, 3, 14), 0).c_str());
  EXPECT_EQ(Text(25716, line), FormatDate(DayNumberOf(2025, 3, 7), 0).c_str());
  EXPECT_EQ(Text(25717, linkedTo(wages, undated)), "");
  // The paycheck is looked for among the lines of the line's own category.
  EXPECT_EQ(Text(25717, linkedTo(wages, elsewhere)), "");
  EXPECT_EQ(Text(25717, linkedTo(wages, 0)), "");
}

TEST_F(PayrollLineFields, AnAccountsPayrollLiabilitiesAtTheFromDate) {
  const std::int32_t tax = Category(payroll_category::kTaxes, "Federal Income Tax");
  const std::int32_t wages = Category(payroll_category::kWages, "Base Hourly");
  constexpr std::int32_t kAccount = 501;
  struct Posted {
    std::int32_t category;
    std::int32_t account;
    DayNumber day;
    double amount;
    bool credit;
    std::int16_t secondKind;
    bool liability;
    std::int16_t role;
  } posted[] = {
      {tax, kAccount, DayNumberOf(2025, 3, 1), 100, true, 113, true, 0},    // counts +100
      {tax, kAccount, DayNumberOf(2025, 4, 1), 40, false, 113, true, 1},    // counts -40
      {tax, kAccount, DayNumberOf(2025, 6, 15), 10, true, 113, true, 0},    // the day itself counts
      {tax, kAccount, DayNumberOf(2025, 6, 16), 500, true, 113, true, 0},   // after the day
      {tax, kAccount, DayNumberOf(2025, 3, 2), 500, true, 113, true, 2},    // another line role
      {tax, 502, DayNumberOf(2025, 3, 2), 500, true, 113, true, 0},         // another account
      {tax, kAccount, DayNumberOf(2025, 3, 2), 500, true, 113, false, 0},   // not a liability line
      {tax, kAccount, DayNumberOf(2025, 3, 2), 500, true, 0, true, 0},      // not a pay run
      {wages, kAccount, DayNumberOf(2025, 3, 2), 500, true, 113, true, 0},  // wages owe nothing
  };
  for (const Posted& p : posted) {
    Line(p.category, p.amount, p.credit, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(p.day, false, &year, &period);
      PutField<std::int32_t>(r, journal::kAccount, p.account);
      PutField<DayNumber>(r, journal::kDate, p.day);
      PutField<std::int16_t>(r, journal::kJournalClass, 3);
      PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, journal::kPeriod, period);
      PutField<std::int16_t>(r, journal::kSecondKind, p.secondKind);
      PutField<std::int16_t>(r, journal::kPaymentStatus, p.role);
      PutField<std::uint32_t>(r, journal::kFlags, (p.credit ? 1u << 8 : 0u) | (p.liability ? 1u << 12 : 0u));
    });
  }
  CurrentReportRequest.fromDate = DayNumberOf(2025, 6, 15);
  EXPECT_DOUBLE_EQ(Account_PayrollLiabilityTotal(kAccount), 70);
  EXPECT_DOUBLE_EQ(Value<double>(27222, -kAccount), 70);
  CurrentReportRequest.fromDate = DayNumberOf(2025, 3, 31);
  EXPECT_DOUBLE_EQ(Account_PayrollLiabilityTotal(kAccount), 100);
  EXPECT_DOUBLE_EQ(Account_PayrollLiabilityTotal(502), 500);
  EXPECT_DOUBLE_EQ(Account_PayrollLiabilityTotal(503), 0);
}

TEST_F(PayrollLineFields, APayLineFindsItsEmployeeThroughItsChain) {
  const auto payLine = [&](std::int32_t chain, std::int32_t number, std::int32_t card, std::int32_t category) {
    return Make(8, 40, 160, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, 36, card);
      PutField<std::int32_t>(r, 44, number * 10);
      PutField<std::int32_t>(r, 48, category);
      PutField<std::int32_t>(r, 52, chain);
      PutField<std::int32_t>(r, 56, number);
    });
  };
  const std::int32_t first = payLine(900, 0, 0, 0);
  const std::int32_t named = payLine(900, 1, 77, 5);
  const std::int32_t third = payLine(900, 2, 0, 6);
  const std::int32_t alone = payLine(901, 0, 0, 0);
  struct Case {
    std::int32_t line;
    std::int32_t employee, category, value;
  } cases[] = {{first, 77, 0, 0}, {named, 77, 5, 10}, {-third, 77, 6, 20}, {alone, 0, 0, 0}, {9999, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Value<std::int32_t>(27054, c.line), c.employee) << c.line;
    EXPECT_EQ(Value<std::int32_t>(27064, c.line), c.category) << c.line;
    EXPECT_EQ(Value<std::int32_t>(27065, c.line), c.value) << c.line;
  }
}

// The job of a pay line's set is the one its first line names.
TEST_F(PayrollLineFields, APayLineShowsTheJobOfItsSetsFirstLine) {
  const std::int32_t job = Make(13, 0, 820, [](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 788), "J-100"); });
  const auto payLine = [&](std::int32_t chain, std::int32_t predecessor, std::int32_t lineJob) {
    return Make(8, 40, 160, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, 52, chain);
      PutField<std::int32_t>(r, 56, predecessor);
      PutField<std::int32_t>(r, 136, lineJob);
    });
  };
  const std::int32_t first = payLine(910, 0, job);
  const std::int32_t second = payLine(910, first, 0);
  const std::int32_t other = payLine(911, 0, 0);
  struct Case {
    std::int32_t line;
    const char* job;
  } cases[] = {{first, "J-100"}, {second, "J-100"}, {-second, "J-100"}, {other, ""}, {9999, ""}, {0, ""}};
  for (const Case& c : cases) EXPECT_EQ(Text(27058, c.line), c.job) << c.line;
}

}  // namespace
