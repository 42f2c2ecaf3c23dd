// The timesheet's whole-entry writes: an entry made from a row's values by
// kind, a week copied from the latest earlier one, an erase that keeps what
// a sale or payroll holds, the totals of the rows, and the week's headings.
#include "timebilling/timesheet_writes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dates.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/shared_operations.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_records.h"
#include "timebilling/timesheet_week.h"

namespace {

using timebillingtest::Shown;
using timebillingtest::SlipValue;

constexpr std::int32_t kEmployee = 7;
constexpr std::int32_t kCategory = 5;

class TimesheetWrites : public timebillingtest::TimeBillingTest {
 protected:
  static std::int32_t Create(const TimesheetRowValues& row, DayNumber date, double hours) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Timesheet_CreateSlip(row, kEmployee, date, hours);
    EndUpdate();
    return id;
  }
  static TimesheetRowValues Row(std::int32_t activity = 0, std::int32_t job = 0, std::int32_t customer = 0) {
    TimesheetRowValues row;
    row.category = kCategory;
    row.activity = activity;
    row.job = job;
    row.customer = customer;
    return row;
  }
  // The employee's entries as (date, hours), by date.
  static std::vector<std::pair<DayNumber, double>> Entries() {
    std::vector<std::pair<DayNumber, double>> entries;
    std::uint8_t key[4];
    PutField<std::int32_t>(key, 0, kEmployee);
    for (std::int32_t id = FindRecordId(kRecordTypeActivitySlip, 10, key, 4, kRelationEqual); id != 0;
         id = NextMatchingRecordId(kRecordTypeActivitySlip, 10, key, 4, kRelationEqual)) {
      entries.emplace_back(SlipValue<DayNumber>(id, activity_slip::kDate), SlipValue<double>(id, activity_slip::kUnits));
    }
    return entries;
  }
  static void SetPayrollStatus(std::int32_t id, std::uint32_t status) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    PutField<std::uint32_t>(s, activity_slip::kPayrollFlags, 0x10 | status);
    ReleaseRecord(kRecordTypeActivitySlip, id);
    EndUpdate();
  }
  static std::string SlipId(std::int32_t id) {
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    if (s == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(s + activity_slip::kSlipId));
    ReleaseRecord(kRecordTypeActivitySlip, id);
    return text;
  }
  static bool Exists(std::int32_t id) {
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    if (s != nullptr) ReleaseRecord(kRecordTypeActivitySlip, id);
    return s != nullptr;
  }
};

TEST_F(TimesheetWrites, AnEntryTakesItsKindRateJobAndStatusFromTheRowsActivity) {
  timebillingtest::ActivityValues consulting;
  consulting.identifier = "CONSULT";
  consulting.rate = 75;
  const std::int32_t chargeable = timebillingtest::MakeActivity(consulting);
  timebillingtest::ActivityValues admin;
  admin.identifier = "ADMIN";
  admin.chargeable = false;
  const std::int32_t unbilled = timebillingtest::MakeActivity(admin);
  const DayNumber day = DayNumberOf(2026, 12, 14);
  struct Case {
    const char* what;
    std::int32_t activity;
    std::int16_t kind;
    double rate;
    std::int32_t job;
    std::int16_t status;
    bool slipId;
  } cases[] = {
      {"no activity: a timesheet entry keeping its job", 0, activity_slip::kKindTimesheetEntry, 0, 4,
       activity_slip::kStatusNonChargeable, false},
      {"a chargeable activity: a slip at its rate", chargeable, activity_slip::kKindSlip, 75, 4,
       activity_slip::kStatusToBill, true},
      {"an activity not charged: a slip without job or rate", unbilled, activity_slip::kKindSlip, 0, 0,
       activity_slip::kStatusNonChargeable, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimesheetRowValues row = Row(c.activity, 4, 3);
    row.first = "Site visit";
    const std::int32_t id = Create(row, day, 6.5);
    ASSERT_NE(id, 0);
    EXPECT_EQ(SlipValue<std::int16_t>(id, kRecordKindOffset), c.kind);
    EXPECT_DOUBLE_EQ(SlipValue<double>(id, activity_slip::kRate), c.rate);
    EXPECT_EQ(SlipValue<std::int32_t>(id, activity_slip::kJob), c.job);
    EXPECT_EQ(SlipValue<std::int16_t>(id, activity_slip::kStatus), c.status);
    EXPECT_DOUBLE_EQ(SlipValue<double>(id, activity_slip::kUnits), 6.5);
    EXPECT_EQ(SlipValue<std::uint32_t>(id, activity_slip::kPayrollFlags), 0x10u) << "made by the timesheet, open";
    EXPECT_NE(SlipValue<std::int32_t>(id, activity_slip::kTimesheetLine), 0);
    EXPECT_EQ(std::string(GetType2Text(1, SlipValue<std::int32_t>(id, activity_slip::kNotes)).c_str()), "Site visit");
    const std::string slipId = SlipId(id);
    EXPECT_EQ(slipId.rfind("AS", 0) == 0, c.slipId) << slipId;
    const std::int32_t again = Create(row, day + 1, 1);
    EXPECT_EQ(SlipValue<std::int32_t>(again, activity_slip::kTimesheetLine),
              SlipValue<std::int32_t>(id, activity_slip::kTimesheetLine))
        << "the same row values share the line";
  }
}

TEST_F(TimesheetWrites, CopyingTakesTheLatestEarlierWeekDayByDayBesideTheShownEntries) {
  const DayNumber shown = DayNumberOf(2026, 12, 14);  // a Monday
  EXPECT_FALSE(Timesheet_CopyPreviousWeek(kEmployee, shown, 0));
  ASSERT_EQ(Shown().size(), 1u) << "nothing earlier to copy";
  Create(Row(), shown + 8, 3);  // after the shown week: never copied
  EXPECT_FALSE(Timesheet_CopyPreviousWeek(kEmployee, shown, 0));
  const DayNumber older = shown - 21;
  Create(Row(), older + 6, 9);  // a week before the latest one
  const DayNumber latest = shown - 14;
  Create(Row(), latest, 8);
  Create(Row(), latest + 4, 7.25);
  Create(Row(), shown + 2, 1);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_TRUE(Timesheet_CopyPreviousWeek(kEmployee, shown, 0));
  EndUpdate();
  const std::vector<std::pair<DayNumber, double>> expected = {
      {older + 6, 9}, {latest, 8}, {latest + 4, 7.25}, {shown, 8}, {shown + 2, 1}, {shown + 4, 7.25}, {shown + 8, 3}};
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(TimesheetWrites, ErasingKeepsEntriesOnASaleOrTakenByPayrollTellingEachReasonOnce) {
  const DayNumber week = DayNumberOf(2026, 12, 14);
  timebillingtest::ActivityValues consulting;
  consulting.rate = 75;
  const std::int32_t activity = timebillingtest::MakeActivity(consulting);
  const std::int32_t open = Create(Row(), week, 8);
  const std::int32_t chosen = Create(Row(), week + 1, 8);
  const std::int32_t taken = Create(Row(), week + 2, 8);
  const std::int32_t paid = Create(Row(), week + 3, 8);
  const std::int32_t billed = Create(Row(activity, 0, 3), week, 2);
  const std::int32_t billedToo = Create(Row(activity, 0, 3), week + 1, 2);
  SetPayrollStatus(chosen, 1);
  SetPayrollStatus(taken, 2);
  SetPayrollStatus(paid, 3);
  timebillingtest::BillSlip(billed);
  timebillingtest::BillSlip(billedToo);
  const std::vector<std::int32_t> groups = {open, open, chosen, taken, paid, 0, 0, 0,
                                            billed, billed, billedToo, 0, 0, 0, 0, 0};
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(Timesheet_EraseRows(groups.data(), static_cast<std::int32_t>(groups.size())), 2);
  EndUpdate();
  const struct {
    std::int32_t id;
    bool kept;
  } cases[] = {{open, false}, {chosen, false}, {taken, true}, {paid, true}, {billed, true}, {billedToo, true}};
  for (const auto& c : cases) EXPECT_EQ(Exists(c.id), c.kept) << c.id;
  EXPECT_EQ(Shown().size(), 2u) << "each reason once";
}

TEST_F(TimesheetWrites, TotalsSumEachDayAndTheWeekToCents) {
  const DayNumber week = DayNumberOf(2026, 12, 14);
  const std::int32_t a = Create(Row(), week, 0.333);
  const std::int32_t b = Create(Row(), week, 0.333);
  const std::int32_t c = Create(Row(), week + 6, 7.5);
  const std::vector<std::int32_t> groups = {a, a, 0, 0, 0, 0, 0, c, b, b, 0, 0, 0, 0, 0, 0};
  TimesheetTotals expected;
  expected.days[0] = 0.67;
  expected.days[6] = 7.5;
  expected.week = 8.17;
  EXPECT_EQ(Timesheet_SumTotals(groups.data(), static_cast<std::int32_t>(groups.size())), expected);
}

TEST_F(TimesheetWrites, TheWeekStartsOnTheFirstWeekdayAndItsHeadingsFollowIt) {
  const DayNumber sunday = DayNumberOf(2026, 12, 13);
  const struct {
    DayNumber date;
    std::int32_t firstWeekday;
    DayNumber start;
  } starts[] = {
      {sunday, 6, sunday},
      {sunday + 6, 6, sunday},  // a Saturday
      {sunday, 0, sunday - 6},
      {sunday + 3, 2, sunday + 3},  // a Wednesday starting its own week
  };
  for (const auto& s : starts) EXPECT_EQ(GetWeekStart(s.date, s.firstWeekday), s.start) << s.date;
  const struct {
    std::int32_t firstWeekday;
    std::int16_t items[7];
  } weekdays[] = {{0, {3, 4, 5, 6, 7, 8, 9}}, {6, {9, 3, 4, 5, 6, 7, 8}}, {3, {6, 7, 8, 9, 3, 4, 5}}};
  for (const auto& w : weekdays) {
    for (std::int32_t day = 1; day <= 7; ++day) {
      EXPECT_EQ(Timesheet_WeekdayTextItem(w.firstWeekday, day), w.items[day - 1]) << w.firstWeekday << " " << day;
    }
  }
  const struct {
    DayNumber start;
    std::int16_t items[7];
  } numbers[] = {
      {DayNumberOf(2026, 12, 29), {44, 45, 46, 16, 17, 18, 19}},
      {DayNumberOf(2026, 2, 26), {41, 42, 43, 16, 17, 18, 19}},
      {DayNumberOf(2026, 6, 1), {16, 17, 18, 19, 20, 21, 22}},
  };
  for (const auto& n : numbers) {
    for (std::int32_t day = 1; day <= 7; ++day) EXPECT_EQ(Timesheet_DayNumberTextItem(n.start, day), n.items[day - 1]);
  }
}

}  // namespace
