// Random timesheet work against a model of its own. The model knows only
// the timesheet's rules: an entry holds its row's values and texts, its
// day and its hours in thousandths; entries with equal values and texts
// share a line, across weeks, and any difference keeps them apart; new
// hours replace an entry's, and 0 hours delete it and an erase deletes a
// week's entries, except entries payroll has taken (status 2 and above);
// copying a week adds the latest earlier week's entries day by day. Steps:
// entries typed, hours changed (to 0 too), the pay run's statuses set as
// the pay run would, weeks erased and copied, lines deleted, and the
// standard hours of the employee's standard pay loaded at a pay frequency.
// After each step the employee's entries, their hours and lines, and each
// week's day and week totals (to the cent of an hour) are the model's; at
// the end the file verifies clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "cards/card_creation.h"
#include "cards/employee_standard_pay.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/job_field.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/record_list_slips.h"
#include "timebilling/slip_payroll_category.h"
#include "timebilling/slip_records.h"
#include "timebilling/timesheet_entries.h"
#include "timebilling/timesheet_writes.h"

namespace {

using timebillingtest::Shown;
using timebillingtest::SlipValue;

constexpr int kWeeks = 4;
constexpr int kSteps = 160;

struct ModelEntry {
  std::tuple<std::int32_t, std::int32_t, std::int32_t, std::string, std::string> row;  // category, job, customer, texts
  int week = 0, day = 0;
  std::int64_t thousandths = 0;  // hours
  std::uint32_t status = 0;
};

// Thousandths of hours to hundredths, half up (hours are never below 0).
std::int64_t Hundredths(std::int64_t thousandths) { return (thousandths + 5) / 10; }

// Hours a pay period of the pay frequency as hours a week, in thousandths:
// weekly as they are, every other week half, twice a month 24/52, monthly
// 12/52, other frequencies none; half away from zero.
std::int64_t WeeklyThousandths(std::int16_t frequency, std::int64_t periodThousandths) {
  const std::int64_t weeks[][2] = {{0, 1}, {1, 1}, {1, 2}, {24, 52}, {12, 52}};
  const auto [times, per] = frequency >= 1 && frequency <= 4 ? weeks[frequency] : weeks[0];
  return (2 * periodThousandths * times + per) / (2 * per);
}

DayNumber WeekStart(int week) { return DayNumberOf(2026, 11, 30) + 7 * week; }  // Mondays

class TimesheetModel : public timebillingtest::TimeBillingTest {
 protected:
  void SetUp() override {
    TimeBillingTest::SetUp();
    InstallSlipListCases();
    InstallSlipPayCategoryLists();
    FreeRecordList(kTimesheetPayCategoriesList);  // another test's employee's
    timebillingtest::CreatedCompany::GiveCompanyWhatCreationGives();
    ASSERT_TRUE(BeginUpdate());
    CreateCard(&employee_, 3, "Ames", "", false, false, false);
    CreateCard(&customer_, 1, "Acme Stores", "", false, false, false);
    EndUpdate();
    ASSERT_NE(employee_, 0);
    ASSERT_NE(customer_, 0);
    job_ = CreateJobFromNumber("100");
    ASSERT_NE(job_, 0);
    hourly_ = timebillingtest::MakeLinkedCategory(employee_, "Hourly", payroll_category::kWages, payroll_category::kHourlyBit);
    overtime_ = timebillingtest::MakeLinkedCategory(employee_, "Overtime", payroll_category::kWages, payroll_category::kHourlyBit);
    const std::int32_t salary = timebillingtest::MakeLinkedCategory(employee_, "Salary", payroll_category::kWages, 0);
    // Standard pay: 80 hours of Hourly and none of Overtime a pay period,
    // and 10 of Salary, which is no timesheet category.
    standardHours_ = {{hourly_, 80000}, {overtime_, 0}, {salary, 10000}};
    ASSERT_TRUE(BeginUpdate());
    TransactionLine* lines = nullptr;
    StandardPay_Rebuild(employee_, 0, &lines, false);
    EndUpdate();
    for (std::int32_t i = 0; i < LineCount(lines); ++i) {
      for (const auto& [category, hours] : standardHours_) {
        if (lines[i].payrollCategory == category) lines[i].quantity = hours / 1000.0;
      }
    }
    CardInfo_SaveStandardPay(employee_, lines, 0);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
  }
  void TearDown() override {
    FreeRecordList(kTimesheetPayCategoriesList);
    SlipPayCategoriesEmployee(true) = 0;
    TimeBillingTest::TearDown();
  }
  void SetPayFrequency(std::int16_t frequency) const {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, employee_, card::kRecordLength);
    PutField<std::int16_t>(c, card::kLayout, frequency);
    ReleaseRecord(kRecordTypeCard, employee_);
    EndUpdate();
  }
  std::vector<std::int32_t> Groups(int week) const {
    SlipListSettings& s = SlipListSettingsNow();
    s.groupEmployee = employee_;
    s.groupStart = WeekStart(week);
    s.groupEnd = WeekStart(week) + 6;
    FreeRecordList(kTimesheetGroupsList);
    BuildRecordList(kTimesheetGroupsList);
    const std::int32_t* block = RecordListBlock(kTimesheetGroupsList);
    return block == nullptr ? std::vector<std::int32_t>{}
                            : std::vector<std::int32_t>(block, block + RecordListCount(kTimesheetGroupsList));
  }
  static bool Exists(std::int32_t id) {
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    if (s != nullptr) ReleaseRecord(kRecordTypeActivitySlip, id);
    return s != nullptr;
  }
  static std::vector<std::int32_t> StoredEntries() {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 1; id < 2000; ++id) {
      if (GetKey(kRecordTypeActivitySlip, id) != 0) ids.push_back(id);
    }
    return ids;
  }

  // Checks the file against the model after the step named.
  void Check(const std::map<std::int32_t, ModelEntry>& model, const std::string& step) {
    SCOPED_TRACE(step);
    std::vector<std::int32_t> expected;
    for (const auto& [id, e] : model) expected.push_back(id);
    ASSERT_EQ(StoredEntries(), expected);
    for (const auto& [id, e] : model) {
      EXPECT_EQ(std::llround(SlipValue<double>(id, activity_slip::kUnits) * 1000), e.thousandths) << id;
      EXPECT_EQ(SlipValue<DayNumber>(id, activity_slip::kDate), WeekStart(e.week) + e.day) << id;
    }
    for (const auto& [a, ea] : model) {
      for (const auto& [b, eb] : model) {
        if (a >= b) continue;
        const bool sameLine = SlipValue<std::int32_t>(a, activity_slip::kTimesheetLine) ==
                              SlipValue<std::int32_t>(b, activity_slip::kTimesheetLine);
        EXPECT_EQ(sameLine, ea.row == eb.row) << a << " and " << b;
      }
    }
    for (int week = 0; week < kWeeks; ++week) {
      std::int64_t days[7] = {};
      std::int64_t total = 0;
      for (const auto& [id, e] : model) {
        if (e.week != week) continue;
        days[e.day] += e.thousandths;
        total += e.thousandths;
      }
      const std::vector<std::int32_t> groups = Groups(week);
      const TimesheetTotals t = Timesheet_SumTotals(groups.data(), static_cast<std::int32_t>(groups.size()));
      // The totals are rounded to 2 places.
      for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(std::llround(t.days[d] * 100), Hundredths(days[d])) << "week " << week << " day " << d;
      }
      EXPECT_EQ(std::llround(t.week * 100), Hundredths(total)) << "week " << week;
    }
  }

  std::int32_t employee_ = 0, customer_ = 0, job_ = 0, hourly_ = 0, overtime_ = 0;
  std::vector<std::pair<std::int32_t, std::int64_t>> standardHours_;  // category, thousandths of hours a pay period
};

TEST_F(TimesheetModel, RandomEntriesChangesErasesAndCopiesKeepTheModelsLinesHoursAndTotals) {
  std::mt19937 random(0x87);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::int32_t categories[] = {hourly_, overtime_};
  const std::int32_t jobs[] = {0, job_};
  const std::int32_t customers[] = {0, customer_};
  const char* firsts[] = {"", "Site visit", "Call"};
  const char* seconds[] = {"", "Late"};
  std::map<std::int32_t, ModelEntry> model;
  int standardEntries = 0;
  for (int step = 0; step < kSteps; ++step) {
    const int what = model.empty() ? 0 : pick(12);
    std::string name;
    if (what < 5) {
      ModelEntry e;
      TimesheetRowValues row;
      row.category = categories[pick(2)];
      row.job = jobs[pick(2)];
      row.customer = customers[pick(2)];
      row.first = firsts[pick(3)];
      row.second = seconds[pick(2)];
      e.row = {row.category, row.job, row.customer, row.first, row.second};
      e.week = pick(kWeeks);
      e.day = pick(7);
      e.thousandths = 250 * (1 + pick(40));
      ASSERT_TRUE(BeginUpdate());
      const std::int32_t id = Timesheet_CreateSlip(row, employee_, WeekStart(e.week) + e.day, e.thousandths / 1000.0);
      EndUpdate();
      ASSERT_NE(id, 0);
      model[id] = e;
      name = "entry " + std::to_string(id) + " typed";
    } else {
      auto it = model.begin();
      std::advance(it, pick(static_cast<int>(model.size())));
      const std::int32_t id = it->first;
      ModelEntry& e = it->second;
      if (what < 7) {
        const std::int64_t thousandths = pick(3) == 0 ? 0 : 250 * (1 + pick(40));
        ASSERT_TRUE(BeginUpdate());
        Timesheet_ChangeHours(id, thousandths / 1000.0);
        EndUpdate();
        if (thousandths != 0) {
          e.thousandths = thousandths;
        } else if (e.status < 2) {
          model.erase(it);
        }
        name = "hours of " + std::to_string(id) + " to " + std::to_string(thousandths);
      } else if (what == 7) {
        e.status = static_cast<std::uint32_t>(pick(4));
        ASSERT_TRUE(BeginUpdate());
        std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
        const std::uint32_t flags = GetField<std::uint32_t>(s, activity_slip::kPayrollFlags);
        PutField<std::uint32_t>(s, activity_slip::kPayrollFlags, (flags & ~activity_slip::kPayrollStatusMask) | e.status);
        ReleaseRecord(kRecordTypeActivitySlip, id);
        EndUpdate();
        name = "payroll status of " + std::to_string(id) + " to " + std::to_string(e.status);
      } else if (what == 8) {
        const int week = e.week;
        const std::vector<std::int32_t> groups = Groups(week);
        ASSERT_TRUE(BeginUpdate());
        Timesheet_EraseRows(groups.data(), static_cast<std::int32_t>(groups.size()));
        EndUpdate();
        for (auto m = model.begin(); m != model.end();) {
          m = m->second.week == week && m->second.status < 2 ? model.erase(m) : std::next(m);
        }
        name = "week " + std::to_string(week) + " erased";
      } else if (what == 11) {
        // The standard hours of the pay frequency: on the week's first day
        // an entry of each timesheet category whose weekly hours are not 0.
        const auto frequency = static_cast<std::int16_t>(1 + pick(5));
        const int week = pick(kWeeks);
        SetPayFrequency(frequency);
        std::vector<ModelEntry> expected;
        for (const auto& [category, hours] : standardHours_) {
          ModelEntry made;
          made.row = {category, 0, 0, "", ""};
          made.week = week;
          made.thousandths = WeeklyThousandths(frequency, hours);
          if ((category == hourly_ || category == overtime_) && made.thousandths != 0) expected.push_back(made);
        }
        const std::map<std::int32_t, ModelEntry> before = model;
        ASSERT_TRUE(BeginUpdate());
        EXPECT_EQ(Timesheet_LoadStandardHours(employee_, WeekStart(week)), static_cast<std::int32_t>(expected.size()));
        EndUpdate();
        for (const std::int32_t id : StoredEntries()) {
          if (before.count(id) != 0) continue;
          const TimesheetRowValues row = Timesheet_RowValuesOf(id);
          const auto c = std::find_if(expected.begin(), expected.end(),
                                      [&row](const ModelEntry& m) { return std::get<0>(m.row) == row.category; });
          ASSERT_NE(c, expected.end()) << "entry " << id << " of category " << row.category;
          model[id] = *c;
          expected.erase(c);
          ++standardEntries;
        }
        EXPECT_TRUE(expected.empty()) << expected.size() << " standard entries missing";
        name = "standard hours of frequency " + std::to_string(frequency) + " into week " + std::to_string(week);
      } else if (what == 10) {
        // The line of the entry is deleted from its week: its row of the
        // week's groups, all of the entry's line and week.
        const std::vector<std::int32_t> groups = Groups(e.week);
        std::vector<std::int32_t> line;
        for (std::size_t g = 0; g + kSlipGroupSlots <= groups.size() && line.empty(); g += kSlipGroupSlots) {
          const std::vector<std::int32_t> slots(groups.begin() + static_cast<std::ptrdiff_t>(g),
                                                groups.begin() + static_cast<std::ptrdiff_t>(g + kSlipGroupSlots));
          if (std::find(slots.begin(), slots.end(), id) != slots.end()) line = slots;
        }
        ASSERT_FALSE(line.empty()) << id << " is in no row of its week";
        const int week = e.week;
        const auto row = e.row;
        ASSERT_TRUE(BeginUpdate());
        Timesheet_EraseRows(line.data(), static_cast<std::int32_t>(line.size()));
        EndUpdate();
        for (const std::int32_t slot : line) {
          const auto m = model.find(slot);
          if (m == model.end()) continue;
          EXPECT_EQ(m->second.row, row) << slot << " shares the row of " << id;
          EXPECT_EQ(m->second.week, week) << slot;
          if (m->second.status < 2) model.erase(m);
        }
        name = "the line of " + std::to_string(id) + " deleted";
      } else {
        const int week = pick(kWeeks);
        int latest = -1;
        for (const auto& [other, o] : model) {
          if (o.week < week && o.week > latest) latest = o.week;
        }
        const std::map<std::int32_t, ModelEntry> before = model;
        ASSERT_TRUE(BeginUpdate());
        Timesheet_CopyPreviousWeek(employee_, WeekStart(week), 0);
        EndUpdate();
        if (latest >= 0) {
          std::vector<std::int32_t> made;
          for (const std::int32_t stored : StoredEntries()) {
            if (before.count(stored) == 0) made.push_back(stored);
          }
          std::vector<ModelEntry> copies;
          for (const auto& [other, o] : before) {
            if (o.week != latest) continue;
            ModelEntry copy = o;
            copy.week = week;
            copy.status = 0;
            copies.push_back(copy);
          }
          ASSERT_EQ(made.size(), copies.size()) << "copies of week " << latest << " into " << week;
          // Copies are made in the order of the index of date, so each is
          // matched to the model's copy of its day and row.
          for (const std::int32_t id : made) {
            const TimesheetRowValues row = Timesheet_RowValuesOf(id);
            const std::int32_t day = SlipValue<DayNumber>(id, activity_slip::kDate) - WeekStart(week);
            const std::int64_t thousandths = std::llround(SlipValue<double>(id, activity_slip::kUnits) * 1000);
            bool matched = false;
            for (auto c = copies.begin(); c != copies.end() && !matched; ++c) {
              if (c->day == day && c->thousandths == thousandths &&
                  c->row == std::make_tuple(row.category, row.job, row.customer, row.first, row.second)) {
                model[id] = *c;
                copies.erase(c);
                matched = true;
              }
            }
            ASSERT_TRUE(matched) << "copy " << id << " is no entry of week " << latest;
          }
        }
        Shown().clear();
        name = "week " + std::to_string(latest) + " copied into " + std::to_string(week);
      }
    }
    Check(model, name);
    if (HasFatalFailure() || HasFailure()) return;
  }
  EXPECT_GT(standardEntries, 0) << "no standard hours were loaded";
  EXPECT_EQ(timebillingtest::FileProblems({kRecordTypeCard, kRecordTypePayrollCategory, kRecordTypeActivitySlip}), std::vector<std::string>{});
}

}  // namespace
