// The period columns of period reports on a small company file (fiscal
// year ending in December): a layout's walk through the columns, its
// headings, the total column and the period range it leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/item_history.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/engine/report_format.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/period_column_fields.h"
#include "reports/fields/period_cursor_fields.h"
#include "reports/fields/report_request.h"
#include "computed_field_reading.h"

namespace {

using fieldreading::Text;
using fieldreading::Value;

class PeriodColumnFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    PeriodColumns = {};
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    LoadedReportFormat = ReportFormat{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  struct Column {
    std::string heading;
    std::int32_t first;
    std::int32_t last;
    bool amountsColumn;
  };

  // Walks the columns as a layout does; the headings and the range each
  // column reads.
  static std::vector<Column> Walk() {
    std::vector<Column> columns;
    EXPECT_EQ(Value<std::int16_t>(25785, 0), 0);
    while (Value<bool>(25789, 0) && columns.size() < 20) {
      columns.push_back({Text(25790, 0), CurrentReportRequest.firstPeriod, CurrentReportRequest.lastPeriod,
                         Value<bool>(25799, 0)});
      EXPECT_EQ(Value<std::int16_t>(25784, 0), static_cast<std::int16_t>(columns.size() - 1));
      Value<std::int16_t>(25786, 0);
    }
    return columns;
  }
};

TEST_F(PeriodColumnFields, OneColumnPerPeriodThenTheTotal) {
  struct Case {
    std::int32_t first;
    std::int32_t last;
    std::int32_t reportId;
    std::int16_t count;
    std::vector<std::string> headings;
  } cases[] = {
      {3, 5, 0, 4, {"March", "April", "May", "Total"}},
      {3, 5, 62, 3, {"March", "April", "May"}},
      {11, 11, 0, 1, {"November"}},
      {12, 13, 84, 2, {"December", "Period 13"}},
      {12, 13, 1, 3, {"December", "Period 13", "Total"}},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.firstPeriod = c.first;
    CurrentReportRequest.lastPeriod = c.last;
    CurrentReportRequest.reportId = c.reportId;
    // Every report sits at the catalogue place of number 62: the place must not count.
    CurrentReportRequest.catalogueIndex = 62;
    CurrentReportRequest.reportMode = 1;
    SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last) + " in " + std::to_string(c.reportId));
    EXPECT_EQ(Value<std::int16_t>(25788, 0), c.count);
    const std::vector<Column> columns = Walk();
    ASSERT_EQ(columns.size(), c.headings.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      EXPECT_EQ(columns[i].heading, c.headings[i]);
      const bool total = columns[i].heading == "Total";
      EXPECT_EQ(columns[i].first, total ? c.first : c.first + static_cast<std::int32_t>(i));
      EXPECT_EQ(columns[i].last, total ? c.last : c.first + static_cast<std::int32_t>(i));
      EXPECT_TRUE(columns[i].amountsColumn);
    }
    EXPECT_FALSE(Value<bool>(25798, 0));
    Value<std::int16_t>(25787, 0);
    EXPECT_EQ(CurrentReportRequest.firstPeriod, c.first);
    EXPECT_EQ(CurrentReportRequest.lastPeriod, c.last);
  }
}

TEST_F(PeriodColumnFields, SelectionFlagsFollowTheReportsSelection) {
  CurrentReportRequest.firstPeriod = 1;
  CurrentReportRequest.lastPeriod = 2;
  CurrentReportRequest.reportMode = 2;
  Value<std::int16_t>(25785, 0);
  EXPECT_FALSE(Value<bool>(25798, 0));
  EXPECT_FALSE(Value<bool>(25799, 0));
  EXPECT_TRUE(Value<bool>(25800, 0));
}

TEST_F(PeriodColumnFields, HalfTheReportWidthRoundsTowardZero) {
  for (const auto& [width, half] : {std::pair{101, 50}, {100, 50}, {-7, -3}, {0, 0}}) {
    LoadedReportFormat.reportWidth = width;
    EXPECT_EQ(Value<std::int16_t>(25783, 0), half) << width;
  }
}

TEST_F(PeriodColumnFields, RowAmountsOfTheCurrentColumn) {
  const std::int32_t rent = fieldreading::Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
    PutField<std::int16_t>(r, account::kClassification, 5);
    PutField<std::int16_t>(r, account::kLevel, 2);
    PutField<double>(r, account::kCurrentYearPeriods + 8 * 2, 40.5);
    PutField<double>(r, account::kCurrentYearPeriods + 8 * 3, 9.25);
  });
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = 2;
  CurrentReportRequest.lastPeriod = 4;
  Value<std::int16_t>(25785, 0);
  const double balances[] = {0, 40.5, 49.75};
  const double ranges[] = {0, 40.5, 9.25, 49.75};
  for (int column = 0; column < 4; ++column) {
    if (column < 3) EXPECT_DOUBLE_EQ(Value<double>(25794, rent), balances[column]) << column;
    EXPECT_DOUBLE_EQ(Value<double>(25796, rent), ranges[column]) << column;
    Value<std::int16_t>(25786, 0);
  }
  CurrentReportRequest.reportMode = 1;
  EXPECT_DOUBLE_EQ(Value<double>(25796, rent), 0);
}

TEST_F(PeriodColumnFields, ItemHistoryOfTheColumnsPeriods) {
  const std::int32_t item = 77;
  const auto history = [&](std::int16_t kind, std::int16_t year, double scale) {
    fieldreading::Make(kRecordTypeHistory, kind, item_history::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, item_history::kOwner, item);
      PutField<std::int16_t>(r, item_history::kYear, year);
      for (int p = 0; p < 13; ++p) {
        PutField<double>(r, 16 + 8 * p, scale * (p + 1) + 0.0004);
        PutField<double>(r, 120 + 8 * p, scale * 10 * (p + 1));
        PutField<double>(r, 224 + 8 * p, scale * 100 * (p + 1) + 0.004);
      }
    });
  };
  history(kHistorySales, 2025, 1);
  history(kHistorySales, 2024, 2);
  history(kHistoryPurchases, 2025, 3);
  CurrentReportRequest.firstPeriod = 2;
  CurrentReportRequest.lastPeriod = 3;
  struct Case {
    std::int32_t fiscalYear;
    std::int32_t variant;
    std::int32_t reportMode;
    double value;
  } cases[] = {
      {1, 0, 0, 50},      {1, 0, 1, 5.001}, {1, 0, 2, 500.01}, {0, 0, 0, 100},
      {1, 9, 1, 15.001},  {2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.fiscalYear = c.fiscalYear;
    CurrentReportRequest.variant = c.variant;
    CurrentReportRequest.reportMode = c.reportMode;
    for (const std::int32_t field : {25801, 25802, 25803}) {
      EXPECT_DOUBLE_EQ(Value<double>(field, item), c.value) << c.fiscalYear << " " << c.variant << " " << c.reportMode;
    }
  }
  EXPECT_DOUBLE_EQ(Value<double>(25801, 78), 0);

  // The sales history by column whatever the variant: units, amounts, costs.
  struct ByColumn {
    std::int32_t fiscalYear;
    double units, amounts, costs;
  } byColumn[] = {{1, 5.001, 50, 500.01}, {0, 10.001, 100, 1000.01}, {2, 0, 0, 0}};
  for (const ByColumn& c : byColumn) {
    CurrentReportRequest.fiscalYear = c.fiscalYear;
    CurrentReportRequest.variant = 9;
    EXPECT_DOUBLE_EQ(Value<double>(25298, item), c.units) << c.fiscalYear;
    EXPECT_DOUBLE_EQ(Value<double>(25297, item), c.amounts) << c.fiscalYear;
    EXPECT_DOUBLE_EQ(Value<double>(25296, item), c.costs) << c.fiscalYear;
  }
  EXPECT_EQ(Value<double>(25297, -item), 0);

  // At the period cursor: the cursor's second year reads the year before.
  struct AtCursor {
    std::int16_t year, period;
    double quantity, amount, cost;
  } atCursor[] = {
      {0, 4, 4.0004, 40, 400.004}, {1, 4, 8.0004, 80, 800.004}, {0, 13, 13.0004, 130, 1300.004},
      {2, 1, 1.0004, 10, 100.004}, {0, 14, 0, 0, 0},            {0, 0, 0, 0, 0},
  };
  for (const AtCursor& c : atCursor) {
    PeriodCursor = {c.period, c.year, 0};
    EXPECT_DOUBLE_EQ(Value<double>(26281, item), c.quantity) << c.year << " " << c.period;
    EXPECT_DOUBLE_EQ(Value<double>(26282, item), c.amount) << c.year << " " << c.period;
    EXPECT_DOUBLE_EQ(Value<double>(26283, item), c.cost) << c.year << " " << c.period;
    EXPECT_EQ(Value<double>(26282, 78), 0);
  }
  PeriodCursor = {};
}

}  // namespace
