// The comparison fields over the working values: differences, percentages
// of change and share, ratios and signed amounts, checked through the
// dictionary's entries against figures worked out here.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "core/failure.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "objects/field_dictionary.h"
#include "objects/objects_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/working_value_fields.h"

namespace {

class WorkingValueFieldsTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();  // the resource files' string lists
    RegisterDataFields();
    ClearReportRunValues();
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static double Number(std::int32_t id) {
    std::uint8_t out[kReportValueSize];
    GetReportFieldValue(1, id, out);
    double value = 0;
    std::memcpy(&value, out, 8);
    return value;
  }
  static std::string Text(std::int32_t id) {
    std::uint8_t out[kReportValueSize];
    GetReportFieldValue(1, id, out);
    return reinterpret_cast<const char*>(out);
  }
  static std::string Item(std::int32_t item, const std::string& param = "") {
    sys::CString text;
    LoadListStringParams(text, 20056, item, param.c_str(), "", "", "");
    return text.c_str();
  }
};

TEST_F(WorkingValueFieldsTest, DifferencesFollowTheirWorkingValues) {
  struct Case {
    std::int32_t id, a, b;
    bool absolute;
  };
  const Case cases[] = {{25299, 5, 6, false}, {25300, 0, 5, false}, {25301, 2, 7, false}, {25769, 5, 10, false},
                        {25293, 4, 5, false}, {25247, 0, 1, false}, {25249, 2, 3, false}, {25270, 0, 1, true}};
  std::mt19937 random(112);
  for (int round = 0; round < 20; ++round) {
    for (double& v : ReportWorkingValues) v = static_cast<double>(static_cast<int>(random() % 200001) - 100000) / 100;
    for (const Case& c : cases) {
      const double d = ReportWorkingValues[c.a] - ReportWorkingValues[c.b];
      EXPECT_DOUBLE_EQ(Number(c.id), c.absolute && d < 0 ? -d : d) << c.id;
    }
  }
}

TEST_F(WorkingValueFieldsTest, PercentagesOfChangeAndShare) {
  struct Case {
    std::int32_t id;
    double a, base;
    std::string text;
    double last;
  };
  const std::string noBase = Item(3);
  const Case cases[] = {
      {25248, -50, -100, Item(5, "50.0"), 50},                     // change against a negative base
      {25248, 150, 100, Item(5, "50.0"), 50},
      {25248, 87.66, 100, Item(6, Item(5, "12.3")), -12.34},       // a fall of 12.34 %
      {25248, 10, 0, noBase, 0},                                    // no base: no division
      {25267, 25, 200, Item(5, "12.5"), 12.5},                      // a share
      {25267, -25, 200, Item(6, Item(5, "12.5")), -12.5},
      {25267, 123456, 100, Item(5, "123,456.0"), 123456},
  };
  for (const Case& c : cases) {
    ReportWorkingValues[0] = c.a;
    ReportWorkingValues[1] = c.base;
    LastPercentage = 99;
    EXPECT_EQ(Text(c.id), c.text) << c.id << " " << c.a << " " << c.base;
    EXPECT_NEAR(LastPercentage, c.last, 1e-9) << c.id;
  }
  EXPECT_EQ(Item(5, "1"), "1%");
}

TEST_F(WorkingValueFieldsTest, SignsRatiosAndShareChanges) {
  ReportWorkingValues[0] = 0;
  EXPECT_EQ(Text(25236)[0], 0);  // a value of exactly 0 is not negative
  ReportWorkingValues[0] = -0.01;
  EXPECT_EQ(Text(25236)[0], 1);

  CurrentReportRequest = ReportRequest{};
  ReportWorkingValues[0] = -5;
  EXPECT_EQ(Text(25254), std::string(FormatCurrencyMinDecimals(5, 2).c_str()) + Item(7));
  EXPECT_EQ(LastCreditFlag, 1);
  // The profit and loss's amounts are on their accounts' own sides: below
  // zero is a negative amount (a loss), not a credit.
  CurrentReportRequest.listNumber = 340;
  EXPECT_EQ(Text(25254), std::string(FormatCurrencyMinDecimals(-5, 2).c_str()));
  CurrentReportRequest.listNumber = 0;
  ReportWorkingValues[1] = 5;
  EXPECT_EQ(Text(25255), std::string(FormatCurrencyMinDecimals(5, 2).c_str()));
  EXPECT_EQ(LastCreditFlag, 0);
  CurrentReportRequest.checkOption506 = 1;  // whole dollars
  ReportWorkingValues[0] = -1234.5;
  EXPECT_EQ(Text(25254), std::string(FormatAmount(1235, 1).c_str()) + Item(7));
  CurrentReportRequest.checkOption506 = 0;

  ReportWorkingValues[1] = 3;
  ReportWorkingValues[2] = 0;
  EXPECT_EQ(Number(25950), 0);
  ReportWorkingValues[2] = 4;
  EXPECT_DOUBLE_EQ(Number(25950), 0.75);
  EXPECT_EQ(Text(25292), std::string(FormatCurrencyMinDecimals(0.75, 3).c_str()));

  ReportWorkingValues[0] = 200;  // value 3 is 25 % of value 0,
  ReportWorkingValues[3] = 50;
  ReportWorkingValues[5] = 100;  // value 8 was 20 % of value 5
  ReportWorkingValues[8] = 20;
  EXPECT_EQ(Text(25309), Item(5, "5.0"));
  ReportWorkingValues[5] = 0;
  EXPECT_EQ(Text(25309), Item(3));
}

TEST_F(WorkingValueFieldsTest, PrintedFormRowsShowTheirWorkingValues) {
  const std::int32_t byValue[][7] = {
      {25201, 25323, 25352, 25564, 25579, 25581, 26468}, {25202, 25324, 25353, 25565, 25577, 26469},
      {25203, 25295, 25344, 25354, 25566, 27004},        {25325, 25355, 25392, 25567, 25578},
      {25393, 25568, 27005},                             {25394, 25569},
      {25395},                                           {25570, 25915},
      {25640, 26781},                                    {25641, 26782}};
  for (std::int32_t k = 0; k < 10; ++k) ReportWorkingValues[k] = 1000.25 * (k + 1) - 3000;
  for (std::int32_t k = 0; k < 10; ++k) {
    for (std::int32_t id : byValue[k]) {
      if (id != 0) EXPECT_DOUBLE_EQ(Number(id), ReportWorkingValues[k]) << id << " shows value " << k;
    }
  }
}

TEST_F(WorkingValueFieldsTest, AGivenDifferenceEmptiesThePairItCameFrom) {
  struct Case {
    std::int32_t id;
    double value0, value1, shown;
    bool emptied;
  };
  const Case cases[] = {
      {27049, 90, 40, 50, true},  {27049, 40, 40, 0, true},   {27049, 40, 90, 0, false},
      {27073, 40, 90, 50, true},  {27073, 40, 40, 0, false},  {27073, 90, 40, 0, false},
  };
  for (const Case& c : cases) {
    ReportWorkingValues[0] = c.value0;
    ReportWorkingValues[1] = c.value1;
    ReportWorkingValues[2] = 7;
    EXPECT_DOUBLE_EQ(Number(c.id), c.shown) << c.id << " of " << c.value0 << ", " << c.value1;
    EXPECT_EQ(ReportWorkingValues[0], c.emptied ? 0 : c.value0) << c.id;
    EXPECT_EQ(ReportWorkingValues[1], c.emptied ? 0 : c.value1) << c.id;
    EXPECT_EQ(ReportWorkingValues[2], 7);
  }
}

}  // namespace
