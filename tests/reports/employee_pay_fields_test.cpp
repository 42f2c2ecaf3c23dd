// Employee pay fields: the yearly amount and hourly rate of hourly and
// salaried employees over the pay frequencies, and the pay basis texts.
#include <gtest/gtest.h>

#include <string>

#include "core/number_format.h"
#include "core/string_lists.h"
#include "objects/posting_fixture.h"
#include "reports/fields/employee_pay_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class EmployeePayFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
};

TEST_F(EmployeePayFields, YearlyAmountsAndHourlyRates) {
  struct Case {
    bool hourly;
    std::int16_t frequency;
    double rate;
    double hours;
    double yearly;
    double hourlyRate;
  } cases[] = {
      {true, 2, 20, 80, 41600, 20},          {false, 1, 52000, 40, 52000, 25},
      {false, 9, 52000, 40, 52000, 0},       {true, 1, 0.0004, 40, 0, 0.0004},
      {true, 4, 30, 130, 30 * 52 * 30.0, 30}, {false, 3, 31200, 65, 31200, 20},
  };
  for (const Case& c : cases) {
    const std::int32_t card = Card(17, [&](std::uint8_t* r) {
      PutField<std::uint32_t>(r, 176, c.hourly ? 2u : 0u);
      PutField<std::int16_t>(r, 246, c.frequency);
      PutField<double>(r, 248, c.rate);
      PutField<double>(r, 408, c.hours);
    });
    EXPECT_NEAR(Money(card, 27340), c.yearly, 1e-6) << c.hourly << " " << c.frequency;
    EXPECT_NEAR(Money(card, 27341), c.hourlyRate, 1e-9) << c.hourly << " " << c.frequency;
    EXPECT_EQ(Text(card, 27153), c.hourly ? "Hourly Rate:" : "Annual Salary:");
    EXPECT_EQ(Text(card, 25863), GetIndString(548, c.hourly ? 2 : 1).c_str());
    EXPECT_EQ(Text(card, 27127), (c.hourly ? FormatCurrencyMinDecimals(c.rate, 4) : FormatAmount(c.rate, 0)).c_str());
  }
  EXPECT_EQ(Money(9999, 27340), 0);
  EXPECT_EQ(Text(9999, 27153), "");
  EXPECT_EQ(Text(9999, 25863), "");
}

TEST_F(EmployeePayFields, TheFirstFilingStatusInTheReportsWords) {
  for (std::int16_t status : {0, 1, 3}) {
    const std::int32_t card = Card(17, [&](std::uint8_t* r) { PutField<std::int16_t>(r, 336, status); });
    EXPECT_FALSE(std::string(GetIndString(568, status + 1).c_str()).empty());
    EXPECT_EQ(Text(card, 25895), GetIndString(568, status + 1).c_str()) << status;
  }
  EXPECT_EQ(Text(Card(17, [](std::uint8_t* r) { PutField<std::int16_t>(r, 336, 9); }), 25895), "");
  EXPECT_EQ(Text(9999, 25895), "");
}

}  // namespace
