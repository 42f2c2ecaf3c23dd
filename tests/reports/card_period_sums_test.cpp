// A card's sales or purchases over the report's periods and its balance
// less the lines of the report's dates, on a small company file (fiscal
// years ending in December, 2025 the current one), against models of
// random documents and lines written apart from the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "cards/card_services.h"
#include "core/dates.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/fiscal_periods.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/card_period_sums.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/period_cursor_fields.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "computed_field_reading.h"

namespace {

using fieldreading::Make;
using fieldreading::Value;

constexpr std::int32_t kCurrentYear = 2025;

struct Document {
  std::int32_t card;
  bool vendor;
  DayNumber date;
  std::int64_t cents;
  std::int16_t status;
};

class CardPeriodSums : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t MakeCard(std::int16_t kind, double balance) {
    return Make(kRecordTypeCard, kind, card::kSize,
                [&](std::uint8_t* r) { PutField<double>(r, card::kBalanceBase + 8, balance); });
  }

  static void WriteDocument(const Document& d) {
    Make(kRecordTypeDocument, d.vendor ? kKindPurchase : kKindSale, sale::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale::kCard, d.card);
      PutField<DayNumber>(r, sale::kDate, d.date);
      PutField<double>(r, sale::kSubtotal, static_cast<double>(d.cents) / 100.0);
      PutField<std::int16_t>(r, sale::kStatus, d.status);
    });
  }

  // The history of one card and calendar year: amounts by month.
  static void WriteHistory(std::int32_t card, std::int16_t year, const std::int64_t (&cents)[13]) {
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t id = FindOrCreateCardHistory(card, year);
    std::uint8_t* r = UseRecordAtLeast(card_history::kRecordType, id, 24 + 8 * 13);
    for (int p = 1; p <= 13; ++p) PutField<double>(r, 24 + 8 * (p - 1), static_cast<double>(cents[p - 1]) / 100.0);
    MarkRecordChanged(card_history::kRecordType * 525, id);
    ReleaseRecord(card_history::kRecordType, id);
    EndUpdate();
  }
};

DateRec DateOf(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  return rec;
}

// The model: a card's invoiced documents of the months first to last of the
// year read, held to the report's dates when that year is the one chosen.
std::int64_t ModelSum(const std::vector<Document>& documents, std::int32_t card, bool useCurrentYear,
                      const ReportRequest& request) {
  const std::int32_t year = useCurrentYear ? kCurrentYear : kCurrentYear + request.fiscalYear - 1;
  const bool heldToDates = !useCurrentYear || request.fiscalYear == 1;
  std::int64_t sum = 0;
  for (const Document& d : documents) {
    const DateRec at = DateOf(d.date);
    if (d.card != card || d.status < 2 || at.year != year) continue;
    if (at.month < request.firstPeriod || at.month > request.lastPeriod) continue;
    if (heldToDates && (d.date < request.fromDate || d.date > request.toDate)) continue;
    sum += d.vendor ? -d.cents : d.cents;
  }
  return sum;
}

TEST_F(CardPeriodSums, PeriodSumsMatchTheModelOfRandomDocuments) {
  const std::int32_t customer = MakeCard(kKindCustomerCard, 0);
  const std::int32_t vendor = MakeCard(kKindVendorCard, 0);
  const std::int32_t employee = MakeCard(kKindEmployeeCard, 0);
  std::mt19937 random(54);
  const DayNumber first = DayNumberOf(2024, 1, 1);
  const DayNumber last = DayNumberOf(2025, 12, 31);
  std::vector<Document> documents;
  std::map<std::tuple<std::int32_t, int>, std::int64_t[13]> history;
  for (int i = 0; i < 40; ++i) {
    const bool isVendor = random() % 2 == 0;
    const Document d{isVendor ? vendor : customer, isVendor, first + static_cast<DayNumber>(random() % (last - first + 1)),
                     static_cast<std::int64_t>(random() % 200000) - 50000, static_cast<std::int16_t>(1 + random() % 4)};
    WriteDocument(d);
    documents.push_back(d);
    const DateRec at = DateOf(d.date);
    if (d.status >= 2) history[{d.card, at.year}][at.month - 1] += d.vendor ? -d.cents : d.cents;
  }
  for (auto& [key, cents] : history) WriteHistory(std::get<0>(key), static_cast<std::int16_t>(std::get<1>(key)), cents);
  // A salesperson's history is never held to the dates.
  const std::int64_t employeeMonths[13] = {100, 200, 300};
  WriteHistory(employee, kCurrentYear, employeeMonths);

  for (int run = 0; run < 16; ++run) {
    ReportRequest& request = CurrentReportRequest;
    request.fiscalYear = static_cast<std::int32_t>(random() % 2);
    request.firstPeriod = static_cast<std::int32_t>(1 + random() % 12);
    request.lastPeriod = request.firstPeriod + static_cast<std::int32_t>(random() % (13 - request.firstPeriod));
    const int year = kCurrentYear + request.fiscalYear - 1;
    request.fromDate = DayNumberOf(year, request.firstPeriod, 1 + static_cast<int>(random() % 20));
    request.toDate = DayNumberOf(year, request.lastPeriod, 1) + static_cast<DayNumber>(random() % 28);
    for (const std::int32_t card : {customer, vendor}) {
      for (const bool current : {true, false}) {
        EXPECT_NEAR(CardPeriodSum(card, current), static_cast<double>(ModelSum(documents, card, current, request)) / 100.0,
                    1e-6)
            << run << " card " << card << " current " << current;
      }
      EXPECT_EQ(Value<double>(25797, card), CardPeriodSum(card, request.fiscalYear == 1));
      EXPECT_EQ(Value<double>(26467, card), CardPeriodSum(card, request.fiscalYear == 1));
      EXPECT_EQ(Value<bool>(25308, card), ReportWorkingValues[0] != 0 || ReportWorkingValues[1] != 0);
      EXPECT_EQ(ReportWorkingValues[0], CardPeriodSum(card, true));
      EXPECT_EQ(ReportWorkingValues[1], CardPeriodSum(card, false));
    }
    if (request.fiscalYear == 1) {
      std::int64_t months = 0;
      for (std::int32_t p = request.firstPeriod; p <= request.lastPeriod; ++p) months += employeeMonths[p - 1];
      EXPECT_NEAR(CardPeriodSum(employee, true), static_cast<double>(months) / 100.0, 1e-9);
    }
  }
}

TEST_F(CardPeriodSums, RowFiltersShowEmptyRowsOnlyWhenAsked) {
  const std::int32_t customer = MakeCard(kKindCustomerCard, 0);
  const std::int32_t quiet = MakeCard(kKindCustomerCard, 0);
  const std::int64_t months[13] = {0, 0, 5000};
  WriteHistory(customer, kCurrentYear, months);
  CurrentReportRequest.firstPeriod = 1;
  CurrentReportRequest.lastPeriod = 12;
  CurrentReportRequest.fromDate = DayNumberOf(kCurrentYear, 1, 1);
  CurrentReportRequest.toDate = DayNumberOf(kCurrentYear, 12, 31);
  struct Case {
    std::int32_t card;
    std::int32_t includeZero;
    bool shown;
    double value;
  } cases[] = {{customer, 0, true, 50}, {quiet, 0, false, 0}, {quiet, 1, true, 0}, {0, 0, false, 0}};
  for (const Case& c : cases) {
    CurrentReportRequest.includeZeroRows = c.includeZero;
    ReportWorkingValues[0] = 99;
    EXPECT_EQ(Value<bool>(25307, c.card), c.shown) << c.card;
    EXPECT_EQ(ReportWorkingValues[0], c.value) << c.card;
  }
  CurrentReportRequest.lastPeriod = INT32_MAX;
  EXPECT_EQ(CardPeriodSum(customer, true), 50);
}

TEST_F(CardPeriodSums, DepositBalanceByKindAndHistoryAtTheCursor) {
  const auto card = [](std::int16_t kind, double deposits) {
    return Make(kRecordTypeCard, kind, card::kSize,
                [&](std::uint8_t* r) { PutField<double>(r, card::kBalanceBase + 16, deposits); });
  };
  const std::int32_t customer = card(kKindCustomerCard, -120.5);
  const std::int32_t vendor = card(kKindVendorCard, 75.25);
  const std::int32_t employee = card(kKindEmployeeCard, 10);
  EXPECT_EQ(Value<double>(26224, customer), 120.5);
  EXPECT_EQ(Value<double>(26224, vendor), 75.25);
  EXPECT_EQ(Value<double>(26224, employee), 0);
  EXPECT_EQ(Value<double>(26224, 99999), 0);
  const std::int64_t thisYear[13] = {100, 200, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1300};
  const std::int64_t lastYear[13] = {1, 2, 3};
  WriteHistory(customer, kCurrentYear, thisYear);
  WriteHistory(customer, kCurrentYear - 1, lastYear);
  struct Case {
    std::int16_t year, period;
    double amount;
  } cases[] = {{0, 2, 2}, {1, 2, 0.02}, {2, 3, 3}, {0, 13, 13}, {0, 14, 0}, {1, 0, 0}};
  for (const Case& c : cases) {
    PeriodCursor = {c.period, c.year, 0};
    EXPECT_DOUBLE_EQ(Value<double>(26280, customer), c.amount) << c.year << " " << c.period;
    EXPECT_EQ(Value<double>(26280, vendor), 0);
  }
  PeriodCursor = {};
}

struct Line {
  std::int32_t card;
  DayNumber date;
  std::int64_t cents;  // signed: credit lines negative
  std::int16_t window;
  bool ofOrder;
};

TEST_F(CardPeriodSums, CardBalanceTakesOutTheLinesOfTheReportDates) {
  // The first card's lines come first in the card index, the earliest of
  // them before any report's start.
  const std::int32_t customer = MakeCard(kKindCustomerCard, 1234.56);
  const std::int32_t vendor = MakeCard(kKindVendorCard, -800.25);
  const std::int32_t order = Make(kRecordTypeDocument, kKindSale, sale::kSize,
                                  [](std::uint8_t* r) { PutField<std::int16_t>(r, sale::kStatus, 1); });
  const std::int32_t invoice = Make(kRecordTypeDocument, kKindSale, sale::kSize,
                                    [](std::uint8_t* r) { PutField<std::int16_t>(r, sale::kStatus, 2); });
  std::mt19937 random(26985);
  const DayNumber first = DayNumberOf(2024, 1, 1);
  const DayNumber last = DayNumberOf(2026, 3, 31);
  std::vector<Line> lines;
  std::vector<std::int32_t> rowOf;
  for (int i = 0; i < 80; ++i) {
    const std::int16_t windows[] = {19, 22, 23, 30, 31};
    const Line l{random() % 2 == 0 ? customer : vendor,
                 i == 0 ? first : first + static_cast<DayNumber>(random() % (last - first + 1)),
                 static_cast<std::int64_t>(random() % 100000) - 50000, windows[random() % 5], random() % 6 == 0};
    lines.push_back(l);
    std::int32_t year = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(l.date, false, &year, &period);
    rowOf.push_back(Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kCard, l.card);
      PutField<std::int32_t>(r, journal::kBalanceCard, l.card);
      PutField<std::int32_t>(r, journal::kDocument, l.ofOrder ? order : invoice);
      PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, journal::kPeriod, period);
      PutField<DayNumber>(r, journal::kDate, l.date);
      PutField<double>(r, journal::kAmount, static_cast<double>(l.cents < 0 ? -l.cents : l.cents) / 100.0);
      PutField<std::uint32_t>(r, journal::kFlags, l.cents < 0 ? journal::kCredit : 0u);
      PutField<std::int16_t>(r, journal::kSourceKind, l.window);
    }));
  }
  for (int run = 0; run < 30; ++run) {
    const DayNumber a = first + 1 + static_cast<DayNumber>(random() % (last - first));
    const DayNumber b = first + 1 + static_cast<DayNumber>(random() % (last - first));
    CurrentReportRequest.fromDate = std::min(a, b);
    CurrentReportRequest.toDate = std::max(a, b);
    for (const std::int32_t card : {customer, vendor}) {
      std::int64_t cents = card == customer ? 123456 : -80025;
      std::int32_t row = 0;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.card != card) continue;
        row = rowOf[i];
        if (l.window == 22 || l.window == 23 || l.ofOrder) continue;
        if (l.date >= CurrentReportRequest.fromDate && l.date <= CurrentReportRequest.toDate) cents -= l.cents;
      }
      const double expected = static_cast<double>(card == vendor ? -cents : cents) / 100.0;
      EXPECT_NEAR(Value<double>(26985, row), expected, 1e-6) << run << " card " << card;
    }
  }
  EXPECT_EQ(Value<double>(26985, 99999), 0);
  const std::int32_t noCard = Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [](std::uint8_t*) {});
  EXPECT_EQ(Value<double>(26985, noCard), 0);
}

}  // namespace
