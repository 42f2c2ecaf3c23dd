// The recurring transactions report over random journal templates: each
// row's name, type, frequency, dates and amount against what the test made,
// in the order the recurring list hands over, or by name when it hands
// over none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "ledger/chart_fixture.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/field_dictionary.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/transaction_lines.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"
#include "windows/event_queues.h"

namespace {

using reporttext::From;

DayNumber D(int y, int m, int d) { return DayNumberOf(y, m, d); }

struct MadeTemplate {
  std::int32_t id = 0;
  std::string name;
  std::int32_t frequency = 0;
  DayNumber lastUse = 0;
  DayNumber nextDate = 0;
  std::int64_t cents = 0;
};

struct Row {
  std::string name, kind, frequency, lastUse, nextDate;
  std::int64_t cents = 0;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.name << '|' << r.kind << '|' << r.frequency << '|' << r.lastUse << '|' << r.nextDate << '|'
             << r.cents;
}

std::string DateOrBlank(DayNumber day) { return day != 0 ? std::string(FormatDate(day, 0).c_str()) : std::string(); }

class RecurringReport : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    RegisterDataFields();
    RegisterReportMasterLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    cash_ = Make(0, 1100, false);
    income_ = Make(3, 4100, false);
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    ChartTest::TearDown();
  }

  MadeTemplate MakeTemplate(std::mt19937& random, int n) {
    MadeTemplate t;
    char name[32];
    std::snprintf(name, sizeof name, "T%c%03d", static_cast<char>('A' + random() % 26), n);
    t.name = name;
    t.frequency = static_cast<std::int32_t>(random() % 13);
    t.nextDate = random() % 5 == 0 ? 0 : D(2025, 1, 1) + static_cast<DayNumber>(random() % 700);
    t.lastUse = random() % 3 == 0 ? 0 : D(2024, 1, 1) + static_cast<DayNumber>(random() % 360);
    t.cents = 1 + static_cast<std::int64_t>(random() % 9999999);
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = cash_;
    lines[0].debit = static_cast<double>(t.cents) / 100;
    lines[1].account = income_;
    lines[1].credit = lines[0].debit;
    RecurringSchedule s = NewRecurringSchedule(19, t.name, D(2025, 6, 1), t.frequency);
    s.frequency = t.frequency;
    s.nextDate = t.nextDate;
    s.lastUse = t.lastUse;
    s.user = CompanyFile.userId;
    t.id = SaveRecurringFromWindow(s, lines, t.name);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    return t;
  }

  // What the row of a journal template prints, by the rules of the list:
  // its next date only when it recurs.
  static Row Expected(const MadeTemplate& t) {
    const std::string frequency = GetIndString(kFrequencyTexts, static_cast<std::int16_t>(t.frequency + 1)).c_str();
    return {t.name, "General Journal", frequency, DateOrBlank(t.lastUse),
            t.frequency != 0 ? DateOrBlank(t.nextDate) : std::string(), t.cents};
  }

  static std::vector<Row> Print(const std::vector<std::int32_t>& listed) {
    ReportPrintOrder order;
    order.reportId = kRecurringReport;
    order.group = kRecurringReportGroup;
    order.listNumber = kRecurringReportList;
    order.filterSlot = 0;
    order.filterRecords = listed;
    std::vector<Row> rows;
    EXPECT_TRUE(PrintReportForOrder(order));
    for (const std::string& line : RenderReportBodyLines()) {
      std::int64_t cents = 0;
      if (!reporttext::ParseCents(From(line, 85, 14), &cents)) continue;
      rows.push_back({From(line, 0, 30), From(line, 31, 15), From(line, 47, 17), From(line, 65, 9),
                      From(line, 75, 9), cents});
    }
    ClearAppEventQueues();
    return rows;
  }

  std::int32_t cash_ = 0;
  std::int32_t income_ = 0;
};

TEST_F(RecurringReport, PrintsTheListedTemplatesInTheListsOrderOrEveryTemplateByName) {
  std::mt19937 random(7919);
  std::vector<MadeTemplate> made;
  for (int n = 0; n < 24; ++n) made.push_back(MakeTemplate(random, n));
  for (const MadeTemplate& t : made) ASSERT_GT(t.id, 0) << t.name;

  std::vector<MadeTemplate> byName = made;
  std::sort(byName.begin(), byName.end(), [](const MadeTemplate& a, const MadeTemplate& b) { return a.name < b.name; });
  std::vector<Row> want;
  for (const MadeTemplate& t : byName) want.push_back(Expected(t));
  EXPECT_EQ(Print({}), want);

  for (int round = 0; round < 4; ++round) {
    std::vector<MadeTemplate> shown = made;
    std::shuffle(shown.begin(), shown.end(), random);
    shown.resize(1 + random() % shown.size());
    std::vector<std::int32_t> listed;
    want.clear();
    for (const MadeTemplate& t : shown) {
      listed.push_back(-t.id);
      want.push_back(Expected(t));
    }
    EXPECT_EQ(Print(listed), want) << "round " << round;
  }
}

}  // namespace
