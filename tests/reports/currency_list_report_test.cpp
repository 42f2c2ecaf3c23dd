// The currency list report as the currencies list prints it: every
// currency by name with its code, symbol and exchange rate, against the
// currencies the test gives random names, symbols and rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/currency_cache.h"
#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_print_orders.h"
#include "reports/printed_report_fixture.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"
#include "windows/event_queues.h"

namespace {

// Six currency records are stored with values from a fixed seed and remembered as rows, which the
// test sorts by name itself. The report is then run from a print order and its text lines are cut
// back into rows at fixed columns. Comparing the two lists as a whole checks order, content and
// count together.
constexpr std::int32_t kCurrencyNameField = 17858;

struct Row {
  std::string code, name, symbol;
  // Held as an integer so that the defaulted equality compares rates exactly.
  std::int64_t micros;  // the rate in millionths
  bool operator==(const Row&) const = default;
};

// Lets a failed comparison print its rows readably.
std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.code << " " << r.name << " " << r.symbol << " " << r.micros;
}

class CurrencyListReport : public reporttest::PrintedReportTest {
 protected:
  void TearDown() override {
    // Emptied before the base teardown, so that no currency cached here outlasts this test.
    FlushCurrencyCache();
    PrintedReportTest::TearDown();
  }
};

TEST_F(CurrencyListReport, ListsEveryCurrencyByNameWithItsCodeSymbolAndRate) {
  std::mt19937 random(131);
  std::vector<Row> want;
  ASSERT_TRUE(BeginUpdate());
  for (int i = 0; i < 6; ++i) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeCurrency, currency::kKind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCurrency, id, currency::kSize);
    // From 0.001 to 250.000999, so the whole part never reaches the thousands.
    const std::int64_t micros = 1000 + static_cast<std::int64_t>(random() % 250000000);
    // The loop index keeps codes and names distinct whatever the random parts: i = 2 may give
    // "QCX" and "Money 417c". Symbols may repeat.
    Row row{std::string(1, static_cast<char>('A' + random() % 26)) + static_cast<char>('A' + i) + "X",
            "Money " + std::to_string(random() % 1000) + static_cast<char>('a' + i), "S" + std::to_string(random() % 100), micros};
    PutField<double>(r, currency::kRate, static_cast<double>(micros) / 1e6);
    std::memcpy(r + currency::kCode, row.code.data(), row.code.size());
    std::memcpy(r + currency::kName, row.name.data(), row.name.size());
    std::memcpy(r + currency::kSymbol, row.symbol.data(), row.symbol.size());
    MarkRecordChanged(kCurrencyNameField, id);
    ReleaseRecord(kRecordTypeCurrency, id);
    want.push_back(row);
  }
  EndUpdate();
  // Drops anything cached earlier, so the report can't be given currencies from before the update.
  FlushCurrencyCache();
  // Distinct names: by name alone.
  std::sort(want.begin(), want.end(), [](const Row& a, const Row& b) { return a.name < b.name; });

  ReportPrintOrder order;
  order.reportId = 131;
  order.group = 1;
  order.listNumber = 399;
  ASSERT_TRUE(PrintReportForOrder(order));
  std::vector<Row> rows;
  for (const std::string& line : RenderReportBodyLines()) {
    // Lines with nothing in the rate columns are no currency rows, and std::stod would throw on
    // empty text.
    const std::string rate = reporttext::From(line, 47, 14);
    if (rate.empty()) continue;
    // Rounding absorbs the binary error of the parsed decimal, so 1.234567 comes back as exactly
    // 1234567.
    rows.push_back({reporttext::From(line, 0, 4), reporttext::From(line, 5, 32), reporttext::From(line, 38, 8), std::llround(std::stod(rate) * 1e6)});
  }
  EXPECT_EQ(rows, want);
}

}  // namespace
