// The item sales reports' row filter on a small company file (fiscal years
// ending in December, 2025 the current one): the sales history's amount,
// cost and quantity over the report's periods, held to its dates, against a
// model of random invoiced and uninvoiced sale lines written apart from the
// program.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "core/dates.h"
#include "data/record_access.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "computed_field_reading.h"

namespace {

using fieldreading::Make;
using fieldreading::Value;

constexpr int kCurrentYear = 2025;

struct SaleLine {
  DayNumber date;
  std::int64_t cents, costCents, milliUnits;
  std::int16_t status;
};

struct Sums {
  std::int64_t cents = 0, costCents = 0, milliUnits = 0;
};

class ItemSalesHistoryFilter : public objectstest::ObjectsTest {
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
};

DateRec DateOf(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  return rec;
}

// The model: invoiced lines of the year's months first to last, those of
// the chosen year only within the report's dates.
Sums ModelSums(const std::vector<SaleLine>& lines, int year, const ReportRequest& request) {
  const bool heldToDates = year == kCurrentYear + request.fiscalYear - 1;
  Sums sums;
  for (const SaleLine& l : lines) {
    const DateRec at = DateOf(l.date);
    if (l.status < 2 || at.year != year || at.month < request.firstPeriod || at.month > request.lastPeriod) continue;
    if (heldToDates && (l.date < request.fromDate || l.date > request.toDate)) continue;
    sums.cents += l.cents;
    sums.costCents += l.costCents;
    sums.milliUnits += l.milliUnits;
  }
  return sums;
}

TEST_F(ItemSalesHistoryFilter, SumsMatchTheModelOfRandomSaleLines) {
  const std::int32_t item = Make(kRecordTypeItem, kKindItemRecord, item::kSize, [](std::uint8_t*) {});
  const std::int32_t quiet = Make(kRecordTypeItem, kKindItemRecord, item::kSize, [](std::uint8_t*) {});
  std::mt19937 random(25291);
  const DayNumber first = DayNumberOf(2024, 1, 1);
  const DayNumber last = DayNumberOf(2025, 12, 31);
  std::vector<SaleLine> lines;
  std::map<int, std::vector<Sums>> history;
  for (int i = 0; i < 40; ++i) {
    const SaleLine l{first + static_cast<DayNumber>(random() % (last - first + 1)),
                     static_cast<std::int64_t>(random() % 100000) - 20000, static_cast<std::int64_t>(random() % 50000),
                     static_cast<std::int64_t>(random() % 20000) - 5000, static_cast<std::int16_t>(1 + random() % 4)};
    lines.push_back(l);
    const std::int32_t document = Make(kRecordTypeDocument, kKindSale, sale::kSize, [&](std::uint8_t* r) {
      PutField<DayNumber>(r, sale::kDate, l.date);
      PutField<std::int16_t>(r, sale::kStatus, l.status);
    });
    Make(kRecordTypeDocumentLine, kKindSaleLine, sale_line::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, document);
      PutField<std::int32_t>(r, sale_line::kItem, item);
      PutField<double>(r, sale_line::kAmount, static_cast<double>(l.cents) / 100.0);
      PutField<double>(r, sale_line::kCostOfGoods, static_cast<double>(l.costCents) / 100.0);
      PutField<double>(r, sale_line::kQuantity, static_cast<double>(l.milliUnits) / 1000.0);
    });
    if (l.status < 2) continue;
    const DateRec at = DateOf(l.date);
    std::vector<Sums>& year = history[at.year];
    year.resize(13);
    year[at.month - 1].cents += l.cents;
    year[at.month - 1].costCents += l.costCents;
    year[at.month - 1].milliUnits += l.milliUnits;
  }
  for (const auto& entry : history) {
    const int year = entry.first;
    const std::vector<Sums>& months = entry.second;
    Make(kRecordTypeHistory, kHistorySales, item_history::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, item_history::kOwner, item);
      PutField<std::int16_t>(r, item_history::kYear, static_cast<std::int16_t>(year));
      for (int p = 0; p < 13; ++p) {
        PutField<double>(r, item_history::kUnits + 8 * p, static_cast<double>(months[p].milliUnits) / 1000.0);
        PutField<double>(r, item_history::kAmounts + 8 * p, static_cast<double>(months[p].cents) / 100.0);
        PutField<double>(r, 224 + 8 * p, static_cast<double>(months[p].costCents) / 100.0);
      }
    });
  }
  for (int run = 0; run < 24; ++run) {
    ReportRequest& request = CurrentReportRequest;
    request.reportId = run % 3 == 0 ? 24 : 7;
    // The comparison report sits at another report's place, and that one at its number.
    request.catalogueIndex = run % 3 == 0 ? 7 : 24;
    request.fiscalYear = static_cast<std::int32_t>(random() % 2);
    request.firstPeriod = static_cast<std::int32_t>(1 + random() % 12);
    request.lastPeriod = request.firstPeriod + static_cast<std::int32_t>(random() % (13 - request.firstPeriod));
    const int chosen = kCurrentYear + request.fiscalYear - 1;
    request.fromDate = DayNumberOf(chosen, request.firstPeriod, 1 + static_cast<int>(random() % 20));
    request.toDate = DayNumberOf(chosen, request.lastPeriod, 10) + static_cast<DayNumber>(random() % 18);
    const bool comparison = request.reportId == 24;
    const Sums stored = ModelSums(lines, comparison ? kCurrentYear : chosen, request);
    const Sums other = comparison ? ModelSums(lines, chosen, request) : Sums{};
    const bool any = stored.cents != 0 || stored.costCents != 0 || stored.milliUnits != 0 || other.cents != 0 ||
                     other.costCents != 0 || other.milliUnits != 0;
    EXPECT_EQ(Value<bool>(25291, item), any) << run;
    EXPECT_NEAR(ReportWorkingValues[0], static_cast<double>(stored.cents) / 100.0, 1e-6) << run;
    EXPECT_NEAR(ReportWorkingValues[1], static_cast<double>(stored.costCents) / 100.0, 1e-6) << run;
    EXPECT_NEAR(ReportWorkingValues[2], static_cast<double>(stored.milliUnits) / 1000.0, 1e-9) << run;
    request.includeZeroRows = 0;
    EXPECT_FALSE(Value<bool>(25291, quiet));
    EXPECT_EQ(ReportWorkingValues[0], 0);
    request.includeZeroRows = 1;
    EXPECT_TRUE(Value<bool>(25291, quiet));
    request.includeZeroRows = 0;
  }
}

}  // namespace
