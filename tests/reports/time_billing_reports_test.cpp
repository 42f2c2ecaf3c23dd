// The time-billing reports as they print over random activity slips: Bill
// Customer Slips lists a customer's slips still to bill or billed, each
// with its units and amount (adjustments included), what is billed and
// what is left, with the customer's and the report's totals, against a
// model in hundredths of units, ten-thousandths of the rate and cents.
// The activity log reports print an employee's slips with their units,
// adjustments, billed and left, and notes and slip IDs; the timesheet
// report one employee's lines of a week with their hours day by day;
// each against a model of the records made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/failure.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/payroll_categories.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/report_slip_lists.h"
#include "reports/engine/report_timesheet_list.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"
#include "reports/report_list_test_support.h"
#include "reports/report_run_probe.h"
#include "reports/fields/timesheet_week_fields.h"
#include "reports/report_text_columns.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"

namespace {

using Cents = std::int64_t;
using reportlisttest::Day;
using reportlisttest::Make;
using reporttext::From;
using reporttext::ParseCents;

constexpr std::int32_t kBillCustomerSlipsReport = 125;
constexpr std::int32_t kTimeBillingGroup = 8;
// The catalogue that holds the payroll group.
constexpr std::int16_t kCatalogueWithPayroll = 9002;
// Columns of the layout (0-based start, width).
constexpr std::size_t kDateColumn = 0, kDateWidth = 8;
constexpr std::size_t kActivityColumn = 9, kActivityWidth = 15;
constexpr std::size_t kEmployeeColumn = 25, kEmployeeWidth = 20;
constexpr std::size_t kUnitsColumn = 46, kUnitsWidth = 8;
constexpr std::size_t kMoneyColumns[] = {55, 66, 77};
constexpr std::size_t kMoneyWidths[] = {10, 10, 11};

// Half away from zero of n / d, d above 0.
Cents Divide(std::int64_t n, std::int64_t d) { return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d)); }

struct Row {
  std::string activity, employee;
  std::int64_t units = 0;
  Cents amount = 0, billed = 0, left = 0;
  bool operator==(const Row&) const = default;
  bool operator<(const Row& o) const {
    return std::tie(activity, employee, units, amount, billed, left) <
           std::tie(o.activity, o.employee, o.units, o.amount, o.billed, o.left);
  }
  friend void PrintTo(const Row& r, std::ostream* out) {
    *out << r.activity << " | " << r.employee << " | " << r.units << " | " << r.amount << " | " << r.billed << " | "
         << r.left;
  }
};

// A customer's group: its name, rows and totals of amount, billed, left.
struct Group {
  std::string name;
  std::vector<Row> rows;
  Cents totals[3] = {};
  bool operator==(const Group& o) const {
    return name == o.name && rows == o.rows && totals[0] == o.totals[0] && totals[1] == o.totals[1] &&
           totals[2] == o.totals[2];
  }
  friend void PrintTo(const Group& g, std::ostream* out) {
    *out << "[" << g.name << ":";
    for (const Row& r : g.rows) PrintTo(r, out), *out << ";";
    *out << " =" << g.totals[0] << "," << g.totals[1] << "," << g.totals[2] << "]";
  }
};

struct Printed {
  std::vector<Group> groups;
  Cents totals[3] = {};
};

// A line of text alone opens a customer's group; a line with a date is a
// slip's row; a line of money alone closes the group, or after it is the
// report's totals.
Printed Read(const std::vector<std::string>& lines) {
  Printed printed;
  bool open = false;
  for (const std::string& line : lines) {
    Cents money[3] = {};
    bool any = false;
    for (int i = 0; i < 3; ++i) any = ParseCents(From(line, kMoneyColumns[i], kMoneyWidths[i]), &money[i]) || any;
    if (!any) {
      if (!From(line, 0, 40).empty()) printed.groups.push_back({From(line, 0, 40), {}, {}}), open = true;
      continue;
    }
    if (!From(line, kDateColumn, kDateWidth).empty() && open) {
      Cents units = 0;
      ParseCents(From(line, kUnitsColumn, kUnitsWidth), &units);
      printed.groups.back().rows.push_back({From(line, kActivityColumn, kActivityWidth),
                                            From(line, kEmployeeColumn, kEmployeeWidth), units, money[0], money[1],
                                            money[2]});
      continue;
    }
    Cents* totals = open ? printed.groups.back().totals : printed.totals;
    for (int i = 0; i < 3; ++i) totals[i] = money[i];
    open = false;
  }
  for (Group& g : printed.groups) std::sort(g.rows.begin(), g.rows.end());
  return printed;
}

struct SlipMade {
  std::size_t customer, employee, activity;
  std::int16_t status;
  std::int64_t units, rate, adjustUnits;  // hundredths; ten-thousandths
  Cents adjust, billed;
  Cents Amount() const { return Divide(units * rate, 10000) + adjust; }
};

void AdoptCatalogue(std::int16_t id) {
  void* catalogue = GetResource(MakeResType("RInd"), id);
  ASSERT_NE(catalogue, nullptr);
  AdoptReportCatalog(catalogue, GetHandleSize(catalogue));
  ReleaseResource(catalogue);
}

// Between rounds of random slips.
void DeleteEverySlip() {
  ASSERT_TRUE(BeginUpdate());
  for (std::int32_t id = 1; id < 200; ++id) {
    if (GetKey(kRecordTypeActivitySlip, id) != 0) DeleteRecord(kRecordTypeActivitySlip, id);
  }
  EndUpdate();
}

std::int32_t Card(std::int16_t kind, const char* name) {
  return Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
    PutFieldText(r, card::kName, name, card::kCompanyNameLength);
  });
}

const char* const kCustomers[] = {"Harbor Design", "Quay Books"};
const char* const kEmployees[] = {"Ames", "Moss"};
const char* const kActivities[] = {"CONSULT", "DRAFTING"};

class TimeBillingReports : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    RegisterDataFields();
    RegisterReportSlipLists();
    RegisterReportMasterLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    AdoptCatalogue(kReportCatalogResource);
    ASSERT_TRUE(BeginUpdate());
    for (const char* name : kCustomers) customers_.push_back(Card(kKindCustomerCard, name));
    for (const char* name : kEmployees) employees_.push_back(Card(kKindEmployeeCard, name));
    for (const char* name : kActivities) {
      activities_.push_back(Make(kRecordTypeItem, 57, activity::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, activity::kName, name, activity::kNameLength);
        PutField<std::int16_t>(r, activity::kChargeable, 1);
        PutField<std::int16_t>(r, activity::kHourly, 1);
      }));
    }
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ObjectsTest::TearDown();
  }
  std::vector<SlipMade> RandomSlips(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); };
    std::vector<SlipMade> made;
    EXPECT_TRUE(BeginUpdate());
    for (int i = 0; i < 14; ++i) {
      SlipMade m{static_cast<std::size_t>(pick(0, 1)), static_cast<std::size_t>(pick(0, 1)),
                 static_cast<std::size_t>(pick(0, 1)), pick(0, 1) == 0 ? activity_slip::kStatusToBill
                                                                      : activity_slip::kStatusBilled,
                 pick(1, 1200), pick(0, 1500000), pick(0, 3) == 0 ? pick(-50, 50) : 0, 0, 0};
      m.adjust = pick(0, 3) == 0 ? pick(-2000, 2000) : 0;
      m.billed = m.status == activity_slip::kStatusBilled ? m.Amount() : pick(0, 1) * pick(0, std::max<Cents>(m.Amount(), 0));
      Make(kRecordTypeActivitySlip, activity_slip::kKindSlip, activity_slip::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, activity_slip::kCard, customers_[m.customer]);
        PutField<std::int32_t>(r, activity_slip::kEmployee, employees_[m.employee]);
        PutField<std::int32_t>(r, activity_slip::kActivity, activities_[m.activity]);
        PutField<DayNumber>(r, activity_slip::kDate, Day(3, static_cast<unsigned>(pick(1, 28))));
        PutField<std::int16_t>(r, activity_slip::kStatus, m.status);
        PutField<double>(r, activity_slip::kUnits, static_cast<double>(m.units) / 100);
        PutField<double>(r, activity_slip::kRate, static_cast<double>(m.rate) / 10000);
        PutField<double>(r, activity_slip::kAdjustmentUnits, static_cast<double>(m.adjustUnits) / 100);
        PutField<double>(r, activity_slip::kAdjustmentAmount, static_cast<double>(m.adjust) / 100);
        PutField<double>(r, activity_slip::kAmountBilled, static_cast<double>(m.billed) / 100);
      });
      made.push_back(m);
    }
    EndUpdate();
    return made;
  }

  // The report over March, of the slips of the billing state (1 to bill,
  // 2 billed), of one customer or every one.
  Printed Print(std::int32_t state, std::int32_t customer) {
    const std::int32_t index = FindReportCatalogEntry(kBillCustomerSlipsReport, kTimeBillingGroup, 0);
    EXPECT_GE(index, 0);
    if (index < 0 || !PrepareReportRun(index, kReportListKind)) return {};
    CurrentReportRequest.fromDate = Day(3, 1);
    CurrentReportRequest.toDate = Day(3, 31);
    CurrentReportRequest.yearChoice = state;
    CurrentReportRequest.reportMode = 0;
    if (customer != 0) SetReportFilterRecord(0, customer);
    const Printed printed = Read(RenderReportBodyLines());
    ProgramFailureFlag = 0;
    return printed;
  }

  Printed Model(const std::vector<SlipMade>& made, std::int16_t status, std::int32_t customer) const {
    std::map<std::string, Group> groups;
    Printed want;
    for (const SlipMade& m : made) {
      if (m.status != status || (customer != 0 && customers_[m.customer] != customer)) continue;
      Group& g = groups[kCustomers[m.customer]];
      g.name = kCustomers[m.customer];
      const Row row{kActivities[m.activity], kEmployees[m.employee], m.units + m.adjustUnits, m.Amount(), m.billed,
                    m.Amount() - m.billed};
      g.rows.push_back(row);
      const Cents values[3] = {row.amount, row.billed, row.left};
      for (int i = 0; i < 3; ++i) g.totals[i] += values[i], want.totals[i] += values[i];
    }
    for (auto& [name, g] : groups) {
      std::sort(g.rows.begin(), g.rows.end());
      want.groups.push_back(g);
    }
    return want;
  }

  std::vector<std::int32_t> customers_, employees_, activities_;
};

void ExpectSame(const Printed& printed, const Printed& want) {
  EXPECT_EQ(printed.groups, want.groups);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(printed.totals[i], want.totals[i]) << "report total " << i;
}

TEST_F(TimeBillingReports, BillCustomerSlipsPrintsTheChosenSlipsFiguresAsTheModelWorksThemOut) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<SlipMade> made = RandomSlips(seed);
    struct Case {
      std::int16_t status;
      std::int32_t customer;
    } const cases[] = {{activity_slip::kStatusToBill, customers_[0]},
                       {activity_slip::kStatusBilled, customers_[0]},
                       {activity_slip::kStatusToBill, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "status " << c.status << " customer " << c.customer);
      ExpectSame(Print(c.status == activity_slip::kStatusToBill ? 1 : 2, c.customer), Model(made, c.status, c.customer));
    }
    DeleteEverySlip();
  }
}

struct ListedActivity {
  std::string identifier, name, rate;
  bool operator==(const ListedActivity&) const = default;
  friend void PrintTo(const ListedActivity& r, std::ostream* out) {
    *out << r.identifier << " | " << r.name << " | " << r.rate;
  }
};

// The activities list prints each activity chosen (every one without a
// choice) by identifier with its name and rate.
TEST_F(TimeBillingReports, TheActivitiesListPrintsTheChosenActivitiesWithTheirRates) {
  std::int32_t copies = 0;
  ASSERT_TRUE(BeginUpdate());
  copies = Make(kRecordTypeItem, 57, activity::kSize, [&](std::uint8_t* r) {
    PutFieldText(r, activity::kIdentifier, "COPIES", activity::kIdentifierLength);
    PutFieldText(r, activity::kName, "Photocopies", activity::kNameLength);
    PutField<double>(r, activity::kRate, 0.1234);
  });
  for (std::size_t i = 0; i < activities_.size(); ++i) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, activities_[i], activity::kSize);
    PutFieldText(r, activity::kIdentifier, kActivities[i], activity::kIdentifierLength);
    PutField<double>(r, activity::kRate, i == 0 ? 75 : 1234.5);
    ReleaseRecord(kRecordTypeItem, activities_[i]);
  }
  EndUpdate();
  const ListedActivity consult{"CONSULT", "CONSULT", "$75.00"};
  const ListedActivity drafting{"DRAFTING", "DRAFTING", "$1,234.50"};
  const ListedActivity photocopies{"COPIES", "Photocopies", "$0.1234"};
  struct Case {
    std::vector<std::int32_t> chosen;
    std::vector<ListedActivity> rows;
  } const cases[] = {
      {{}, {consult, photocopies, drafting}},
      {{copies, activities_[1]}, {photocopies, drafting}},
  };
  for (const Case& c : cases) {
    const std::int32_t index = FindReportCatalogEntry(119, kTimeBillingGroup, 0);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
    CurrentReportRequest.reportMode = CurrentReportRequest.yearChoice = 0;
    if (!c.chosen.empty()) SetReportFilterList(0, c.chosen.data(), static_cast<std::int32_t>(c.chosen.size()));
    std::vector<ListedActivity> rows;
    for (const std::string& line : RenderReportBodyLines()) {
      if (From(line, 0, 15).empty()) continue;
      rows.push_back({From(line, 0, 15), From(line, 16, 25), From(line, 42, 14)});
    }
    ProgramFailureFlag = 0;
    EXPECT_EQ(rows, c.rows) << c.chosen.size();
  }
}

// --- The activity log reports ----------------------------------------------------------------

constexpr std::int32_t kActivityLogDetailsReport = 126;
constexpr std::int32_t kActivityLogBillingReport = 127;

// A slip's row of either report: its customer, activity and slip ID, and
// hundredths of units, adjustment, total, billed and left.
struct LogRow {
  std::string customer, activity, slipId;
  std::int64_t units[5] = {};
  bool operator==(const LogRow& o) const {
    return std::tie(customer, activity, slipId) == std::tie(o.customer, o.activity, o.slipId) &&
           std::equal(units, units + 5, o.units);
  }
  bool operator<(const LogRow& o) const {
    return std::tie(customer, activity, slipId) < std::tie(o.customer, o.activity, o.slipId) ||
           (std::tie(customer, activity, slipId) == std::tie(o.customer, o.activity, o.slipId) &&
            std::lexicographical_compare(units, units + 5, o.units, o.units + 5));
  }
  friend void PrintTo(const LogRow& r, std::ostream* out) {
    *out << r.customer << " | " << r.activity << " | " << r.slipId;
    for (const std::int64_t u : r.units) *out << " | " << u;
  }
};

struct Log {
  std::vector<std::string> cards;
  std::vector<LogRow> rows;
  std::int64_t totals[5] = {};
};

// Card names alone on their lines, rows with a date, then the card's and
// the report's totals (the last line of totals is the report's).
Log ReadLog(const std::vector<std::string>& lines, bool billing) {
  constexpr std::size_t kUnitsColumns[] = {41, 50, 61, 70, 78};
  constexpr std::size_t kUnitsWidths[] = {8, 10, 8, 7, 8};
  Log log;
  for (const std::string& line : lines) {
    std::int64_t units[5] = {};
    bool any = false;
    for (std::size_t k = 0; k < (billing ? 5U : 1U); ++k) {
      any = ParseCents(From(line, kUnitsColumns[k], kUnitsWidths[k]), &units[k]) || any;
    }
    if (!any) {
      if (!From(line, 0, 40).empty()) log.cards.push_back(From(line, 0, 40));
      continue;
    }
    if (From(line, kDateColumn, kDateWidth).empty()) {
      std::copy(units, units + 5, log.totals);
      continue;
    }
    LogRow row{From(line, 9, 15), From(line, 25, 15), billing ? std::string() : From(line, 76, 10), {}};
    std::copy(units, units + 5, row.units);
    log.rows.push_back(row);
  }
  std::sort(log.rows.begin(), log.rows.end());
  return log;
}

TEST_F(TimeBillingReports, TheActivityLogsPrintTheCardsSlipsOfTheDatesAsTheModelWorksThemOut) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&](std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); };
    std::vector<LogRow> details, billing;
    std::int64_t totals[5] = {};
    ASSERT_TRUE(BeginUpdate());
    for (int i = 0; i < 12; ++i) {
      const std::size_t employee = static_cast<std::size_t>(pick(0, 1));
      const std::size_t customer = static_cast<std::size_t>(pick(0, 1));
      const std::size_t activity = static_cast<std::size_t>(pick(0, 1));
      const unsigned day = static_cast<unsigned>(pick(1, 31));  // March 31 lies past the to date
      const std::int64_t units = pick(1, 900), adjust = pick(0, 2) == 0 ? pick(-50, 50) : 0;
      const std::int64_t billed = pick(0, 1) * pick(0, std::max<std::int64_t>(units + adjust, 0));
      const std::string slipId = "AS" + std::to_string(100 * seed + static_cast<unsigned>(i));
      Make(kRecordTypeActivitySlip, activity_slip::kKindSlip, activity_slip::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, activity_slip::kCard, customers_[customer]);
        PutField<std::int32_t>(r, activity_slip::kEmployee, employees_[employee]);
        PutField<std::int32_t>(r, activity_slip::kActivity, activities_[activity]);
        PutField<DayNumber>(r, activity_slip::kDate, Day(3, day));
        PutField<double>(r, activity_slip::kUnits, static_cast<double>(units) / 100);
        PutField<double>(r, activity_slip::kAdjustmentUnits, static_cast<double>(adjust) / 100);
        PutField<double>(r, activity_slip::kUnitsBilled, static_cast<double>(billed) / 100);
        PutFieldText(r, activity_slip::kSlipId, slipId.c_str(), activity_slip::kSlipIdLength);
      });
      if (employee != 0 || day > 30) continue;
      details.push_back({kCustomers[customer], kActivities[activity], slipId, {units}});
      const std::int64_t values[5] = {units, adjust, units + adjust, billed, units + adjust - billed};
      LogRow row{kCustomers[customer], kActivities[activity], "", {}};
      std::copy(values, values + 5, row.units);
      billing.push_back(row);
      for (int k = 0; k < 5; ++k) totals[k] += values[k];
    }
    EndUpdate();
    std::sort(details.begin(), details.end());
    std::sort(billing.begin(), billing.end());
    for (const bool onBilling : {false, true}) {
      SCOPED_TRACE(onBilling ? "billing" : "details");
      const std::int32_t report = onBilling ? kActivityLogBillingReport : kActivityLogDetailsReport;
      const std::int32_t index = FindReportCatalogEntry(report, kTimeBillingGroup, 0);
      ASSERT_GE(index, 0);
      ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
      CurrentReportRequest.fromDate = Day(3, 1);
      CurrentReportRequest.toDate = Day(3, 30);
      CurrentReportRequest.reportMode = CurrentReportRequest.yearChoice = 0;
      SetReportFilterRecord(0, employees_[0]);
      const Log log = ReadLog(RenderReportBodyLines(), onBilling);
      ProgramFailureFlag = 0;
      const std::vector<LogRow>& want = onBilling ? billing : details;
      if (!want.empty()) EXPECT_EQ(log.cards, std::vector<std::string>{kEmployees[0]});
      EXPECT_EQ(log.rows, want);
      for (int k = 0; k < (onBilling ? 5 : 1); ++k) EXPECT_EQ(log.totals[k], totals[k]) << "total " << k;
    }
    DeleteEverySlip();
  }
}

// --- The timesheet report --------------------------------------------------------------------

constexpr std::int32_t kTimesheetReport = 211;
constexpr std::int32_t kPayrollGroup = 7;
constexpr std::size_t kCategoryColumn = 0, kCategoryWidth = 12;
constexpr std::size_t kCustomerColumn = 13, kCustomerWidth = 13;
constexpr std::size_t kFirstDayColumn = 39, kDayStep = 6, kDayWidth = 5;
constexpr std::size_t kWeekColumn = 81, kWeekWidth = 7;

// A line of the sheet: its texts and hundredths of hours of each day and
// of the week.
struct SheetRow {
  std::string category, customer;
  std::int64_t hours[8] = {};
  bool operator==(const SheetRow& o) const {
    return category == o.category && customer == o.customer && std::equal(hours, hours + 8, o.hours);
  }
  bool operator<(const SheetRow& o) const {
    return std::tie(category, customer) < std::tie(o.category, o.customer) ||
           (std::tie(category, customer) == std::tie(o.category, o.customer) &&
            std::lexicographical_compare(hours, hours + 8, o.hours, o.hours + 8));
  }
  friend void PrintTo(const SheetRow& r, std::ostream* out) {
    *out << r.category << " | " << r.customer;
    for (const std::int64_t h : r.hours) *out << " | " << h;
  }
};

struct Sheet {
  std::string employee;
  std::vector<SheetRow> rows;
  std::int64_t totals[8] = {};
};

// The employee's name alone on its line, then a row for each line with a
// category, then the day and week totals.
Sheet ReadSheet(const std::vector<std::string>& lines) {
  Sheet sheet;
  for (const std::string& line : lines) {
    std::int64_t hours[8] = {};
    bool any = false;
    for (std::size_t d = 0; d < 7; ++d) any = ParseCents(From(line, kFirstDayColumn + d * kDayStep, kDayWidth), &hours[d]) || any;
    any = ParseCents(From(line, kWeekColumn, kWeekWidth), &hours[7]) || any;
    if (!any) {
      if (sheet.employee.empty()) sheet.employee = From(line, 0, 40);
      continue;
    }
    if (From(line, kCategoryColumn, kCategoryWidth).empty()) {
      std::copy(hours, hours + 8, sheet.totals);
      continue;
    }
    SheetRow row{From(line, kCategoryColumn, kCategoryWidth), From(line, kCustomerColumn, kCustomerWidth), {}};
    std::copy(hours, hours + 8, row.hours);
    sheet.rows.push_back(row);
  }
  std::sort(sheet.rows.begin(), sheet.rows.end());
  return sheet;
}

const char* const kCategoryNames[] = {"Base Hourly", "Overtime"};

class TimesheetReport : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    RegisterDataFields();
    RegisterReportTimesheetList();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    AdoptCatalogue(kCatalogueWithPayroll);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(422, RecordFieldId(1, 0), 0);  // weeks start on Monday
    employee_ = Card(kKindEmployeeCard, "Ames");
    other_ = Card(kKindEmployeeCard, "Moss");
    for (const char* name : kCustomers) customers_.push_back(Card(kKindCustomerCard, name));
    for (const char* name : kCategoryNames) {
      categories_.push_back(Make(kRecordTypePayrollCategory, payroll_category::kWages, payroll_category::kFullSize,
                                 [&](std::uint8_t* r) {
                                   PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
                                 }));
    }
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    TimesheetWeekTable().clear();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ObjectsTest::TearDown();
  }
  static void Entry(std::int32_t employee, DayNumber date, std::int32_t link, std::int32_t category,
                    std::int32_t customer, std::int64_t hundredths) {
    Make(kRecordTypeActivitySlip, activity_slip::kKindTimesheetEntry, activity_slip::kSize, [&](std::uint8_t* r) {
      PutField<double>(r, activity_slip::kUnits, static_cast<double>(hundredths) / 100);
      PutField<std::int32_t>(r, activity_slip::kEmployee, employee);
      PutField<std::int32_t>(r, activity_slip::kCard, customer);
      PutField<DayNumber>(r, activity_slip::kDate, date);
      PutField<std::int32_t>(r, activity_slip::kPayrollCategory, category);
      PutField<std::int32_t>(r, activity_slip::kTimesheetLine, link);
    });
  }
  Sheet Print(DayNumber from) {
    const std::int32_t index = FindReportCatalogEntry(kTimesheetReport, kPayrollGroup, 0);
    EXPECT_GE(index, 0);
    if (index < 0 || !PrepareReportRun(index, kReportListKind)) return {};
    CurrentReportRequest.fromDate = CurrentReportRequest.toDate = from;
    SetReportFilterRecord(0, employee_);
    const Sheet sheet = ReadSheet(RenderReportBodyLines());
    ProgramFailureFlag = 0;
    return sheet;
  }
  std::int32_t employee_ = 0, other_ = 0;
  std::vector<std::int32_t> customers_, categories_;
};

TEST_F(TimesheetReport, PrintsTheEmployeesLinesOfTheWeekDayByDayAsTheModelAddsThemUp) {
  const DayNumber monday = DayNumberOf(2026, 3, 2);
  for (unsigned seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&](std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); };
    std::vector<SheetRow> want;
    std::int64_t totals[8] = {};
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t lines = static_cast<std::int32_t>(pick(1, 4));
    for (std::int32_t line = 0; line < lines; ++line) {
      const std::size_t category = static_cast<std::size_t>(pick(0, 1));
      const std::size_t customer = static_cast<std::size_t>(pick(0, 1));
      SheetRow row{kCategoryNames[category], kCustomers[customer], {}};
      const std::int32_t link = 1000 * static_cast<std::int32_t>(seed) + line;
      for (std::int32_t day = 0; day < 7; ++day) {
        if (pick(0, 2) == 0) continue;
        const std::int64_t hours = pick(25, 1200);
        Entry(employee_, monday + day, link, categories_[category], customers_[customer], hours);
        row.hours[day] = hours;
        row.hours[7] += hours;
        totals[day] += hours;
        totals[7] += hours;
      }
      if (row.hours[7] != 0) want.push_back(row);
    }
    // Another employee's hours and the employee's of the weeks around.
    Entry(other_, monday + 1, 1, categories_[0], customers_[0], 800);
    Entry(employee_, monday - 1, 1, categories_[0], customers_[0], 500);
    Entry(employee_, monday + 7, 1, categories_[0], customers_[0], 500);
    EndUpdate();
    std::sort(want.begin(), want.end());
    const Sheet sheet = Print(monday + static_cast<DayNumber>(pick(0, 6)));
    EXPECT_EQ(sheet.employee, "Ames");
    EXPECT_EQ(sheet.rows, want);
    for (int d = 0; d < 8; ++d) EXPECT_EQ(sheet.totals[d], totals[d]) << "day " << d;
    DeleteEverySlip();
  }
}

}  // namespace
