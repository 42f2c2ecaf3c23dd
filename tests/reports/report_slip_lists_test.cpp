// The time-billing report lists that go employee by employee, on a small
// company file: each table row sets the report's request and names the ids
// the list must hold, in order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_slip_lists.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"
#include "timebilling/activity_slip_record.h"

namespace {

using reportlisttest::Built;
using reportlisttest::Day;
using reportlisttest::Ids;
using reportlisttest::Make;

class ReportSlipLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterReportSlipLists();
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.fromDate = Day(3, 1);
    CurrentReportRequest.toDate = Day(3, 31);
    ASSERT_TRUE(BeginUpdate());
    weekly_ = Employee("Ann", 1, 0);
    monthly_ = Employee("Bob", 3, 0);
    customer_ = Make(kRecordTypeCard, kKindCustomerCard, 420, [](std::uint8_t* r) {
      PutFieldText(r, card::kName, "Cole", card::kCompanyNameLength);
    });
    // Ann: one slip of each payroll state on 10 March, one without a
    // category, one on the to date, one after it; a timesheet entry of
    // state 2. Bob: one slip of state 0.
    for (std::uint32_t state = 0; state <= 3; ++state) state_[state] = Slip(59, weekly_, Day(3, 10), 21, state);
    uncategorised_ = Slip(59, weekly_, Day(3, 10), 0, 0);
    onToDate_ = Slip(59, weekly_, Day(3, 31), 21, 0);
    after_ = Slip(59, weekly_, Day(4, 1), 21, 0);
    entry_ = Slip(220, weekly_, Day(3, 12), 21, 2);
    bobs_ = Slip(59, monthly_, Day(3, 5), 21, 0);
    Slip(59, customer_, Day(3, 5), 21, 0);
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    CurrentReportRequest = ReportRequest{};
    ObjectsTest::TearDown();
  }

  static std::int32_t Employee(const char* name, std::int16_t frequency, std::int32_t recurringHead) {
    return Make(kRecordTypeCard, kKindEmployeeCard, 420, [&](std::uint8_t* r) {
      PutFieldText(r, card::kName, name, card::kLastNameLength);
      PutField<std::int16_t>(r, card::kLayout, frequency);
      PutField<std::int32_t>(r, 416, recurringHead);
    });
  }
  static std::int32_t Slip(std::int16_t kind, std::int32_t employee, DayNumber date, std::int32_t category,
                           std::uint32_t state) {
    return Make(kRecordTypeActivitySlip, kind, activity_slip::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, activity_slip::kEmployee, employee);
      PutField<DayNumber>(r, activity_slip::kDate, date);
      PutField<std::int32_t>(r, activity_slip::kPayrollCategory, category);
      PutField<std::uint32_t>(r, activity_slip::kPayrollFlags, 0x10 | state);
    });
  }

  std::int32_t weekly_ = 0, monthly_ = 0, customer_ = 0;
  std::int32_t state_[4] = {};
  std::int32_t uncategorised_ = 0, onToDate_ = 0, after_ = 0, entry_ = 0, bobs_ = 0;
};

TEST_F(ReportSlipLists, PaidSlipsFollowTheStateChoiceEmployeeByEmployee) {
  struct Case {
    const char* what;
    std::int32_t frequency, stateChoice;
    std::vector<std::int32_t> slot;
    Ids paid;
  } const cases[] = {
      {"every state but paid", 0, 0, {}, {state_[0], state_[1], state_[2], onToDate_, bobs_}},
      {"state 0", 0, 1, {}, {state_[0], onToDate_, bobs_}},
      {"state 1 only", 0, 2, {}, {state_[1]}},
      {"the weekly employees", 1, 0, {}, {state_[0], state_[1], state_[2], onToDate_}},
      {"slot 0 in its order", 0, 1, {monthly_, weekly_}, {bobs_, state_[0], onToDate_}},
      {"a customer in slot 0 is no employee", 0, 0, {customer_}, {}},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.reportMode = c.frequency;
    CurrentReportRequest.yearChoice = c.stateChoice;
    CurrentReportRequest.filterSlots[0] = c.slot;
    EXPECT_EQ(Built(kEmployeePaidSlipsList), c.paid) << c.what;
  }
}

TEST_F(ReportSlipLists, TimesheetSlipsTakeEntriesAndBothStatesOfAPayRun) {
  CurrentReportRequest.filterSlots[0] = {weekly_};
  CurrentReportRequest.yearChoice = 2;
  const Ids taken = Built(kEmployeeTimesheetSlipsList);
  EXPECT_EQ(std::set<std::int32_t>(taken.begin(), taken.end()), (std::set<std::int32_t>{state_[1], state_[2], entry_}));
  CurrentReportRequest.yearChoice = 0;
  const Ids every = Built(kEmployeeTimesheetSlipsList);
  EXPECT_EQ(std::set<std::int32_t>(every.begin(), every.end()),
            (std::set<std::int32_t>{state_[0], state_[1], state_[2], onToDate_, entry_}))
      << "the to date is in, the day after and a paid slip are not";
}

TEST_F(ReportSlipLists, RecurringChainsStartAtEachEmployeesHead) {
  ASSERT_TRUE(BeginUpdate());
  auto Recurring = [](std::int32_t chain) {
    return Make(8, 0, 56, [&](std::uint8_t* r) { PutField<std::int32_t>(r, 52, chain); });
  };
  const std::int32_t head = Recurring(7);
  const std::int32_t next = Recurring(7);
  Recurring(8);
  const std::int32_t withChain = Employee("Cy", 1, head);
  EndUpdate();
  CurrentReportRequest.filterSlots[0] = {weekly_, withChain};
  EXPECT_EQ(Built(kEmployeeRecurringList), (Ids{head, next})) << "nothing for an employee without a head";
}

// Three activities (hourly and chargeable, chargeable by unit, hourly and
// free) with one slip each in March: an open one with notes, a billed one
// with a job, and one dated in April.
TEST_F(ReportSlipLists, SlipListsKeepTheSlipsTheirFiltersTake) {
  ASSERT_TRUE(BeginUpdate());
  auto Activity = [](bool chargeable, bool hourly) {
    return Make(kRecordTypeItem, 57, 560, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, 116, chargeable ? 1 : 0);
      PutField<std::int16_t>(r, 500, hourly ? 1 : 0);
    });
  };
  const std::int32_t hourly = Activity(true, true), byUnit = Activity(true, false), free = Activity(false, true);
  const std::int32_t otherCustomer = Make(kRecordTypeCard, kKindCustomerCard, 420, [](std::uint8_t*) {});
  auto MakeSlip = [&](std::int32_t activity, std::int32_t employee, std::int32_t customer, DayNumber date, double units,
                      double rate, std::int16_t billed, std::int32_t job, const char* id) {
    return Make(kRecordTypeActivitySlip, 59, activity_slip::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, activity_slip::kActivity, activity);
      PutField<std::int32_t>(r, activity_slip::kEmployee, employee);
      PutField<std::int32_t>(r, activity_slip::kCard, customer);
      PutField<DayNumber>(r, activity_slip::kDate, date);
      PutField<double>(r, activity_slip::kUnits, units);
      PutField<double>(r, activity_slip::kRate, rate);
      PutField<std::int16_t>(r, activity_slip::kStatus, billed);
      if (billed == 2) PutField<double>(r, activity_slip::kUnitsBilled, units);
      PutField<std::int32_t>(r, activity_slip::kJob, job);
      PutFieldText(r, activity_slip::kSlipId, id, activity_slip::kSlipIdLength);
    });
  };
  const std::int32_t open = MakeSlip(hourly, weekly_, customer_, Day(3, 10), 2, 50, 0, 0, "S1");
  const std::int32_t billed = MakeSlip(byUnit, monthly_, otherCustomer, Day(3, 20), 1, 10, 2, 5, "S2");
  MakeSlip(free, weekly_, 0, Day(4, 2), 3, 0, 1, 0, "S3");
  std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, open, activity_slip::kSize);
  PutField<std::int32_t>(s, activity_slip::kNotes, SetType2Text(1, kRecordTypeActivitySlip, open, 0, "Site visit"));
  ReleaseRecord(kRecordTypeActivitySlip, open);
  EndUpdate();

  struct Case {
    const char* what;
    std::int16_t list;
    std::function<void(ReportRequest&)> set;
    Ids slips;
  } const cases[] = {
      {"every activity in the range", kSlipsByActivityList, [](ReportRequest&) {}, {open, billed}},
      {"hourly activities", kSlipsByActivityList, [](ReportRequest& r) { r.reportMode = 1; }, {open}},
      {"billed slips", kSlipsByActivityList, [](ReportRequest& r) { r.yearChoice = 2; }, {billed}},
      {"an activity of slot 0", kSlipsByActivityList, [&](ReportRequest& r) { r.filterSlots[0] = {byUnit}; }, {billed}},
      {"the memo in the notes", kSlipsByActivityList, [](ReportRequest& r) { std::strcpy(r.filterMemo, "site"); },
       {open}},
      {"an amount from 50", kSlipsByActivityList, [](ReportRequest& r) { r.rangeFromAmount = 50; }, {open}},
      {"a reference range", kSlipsByActivityList,
       [](ReportRequest& r) {
         std::strcpy(r.rangeFromText, "S2");
         std::strcpy(r.rangeToText, "S9");
       },
       {billed}},
      {"an employee of slot 0", kSlipsByEmployeeList, [&](ReportRequest& r) { r.filterSlots[0] = {weekly_}; }, {open}},
      {"a customer of slot 0", kSlipsByCustomerList, [&](ReportRequest& r) { r.filterSlots[0] = {otherCustomer}; },
       {billed}},
      {"chargeable activities", kSlipsOfChosenActivitiesList, [](ReportRequest& r) { r.yearChoice = 1; },
       {open, billed}},
      {"hourly slips", kHourlySlipsList, [](ReportRequest&) {}, {open}},
      {"units left to bill", kSlipsLeftToBillList, [](ReportRequest&) {}, {open}},
      {"a job of slot 4", kSlipsByJobList, [](ReportRequest& r) { r.filterSlots[4] = {5}; }, {billed}},
  };
  for (const Case& c : cases) {
    ReportRequest request;
    request.fromDate = Day(3, 1);
    request.toDate = Day(3, 31);
    c.set(request);
    CurrentReportRequest = request;
    EXPECT_EQ(Built(c.list), c.slips) << c.what;
  }
}

// Run from the report list, each slip list starts on the month to date:
// a slip of this month is listed, one of next month is not.
TEST_F(ReportSlipLists, SlipListsSetUpFromTheReportListTakeTheMonthToDate) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t activity = Make(kRecordTypeItem, 57, 560, [](std::uint8_t* r) {
    PutField<std::int16_t>(r, 116, 1);
    PutField<std::int16_t>(r, 500, 1);
  });
  auto MakeSlip = [&](DayNumber date) {
    return Make(kRecordTypeActivitySlip, 59, activity_slip::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, activity_slip::kActivity, activity);
      PutField<std::int32_t>(r, activity_slip::kEmployee, weekly_);
      PutField<std::int32_t>(r, activity_slip::kCard, customer_);
      PutField<DayNumber>(r, activity_slip::kDate, date);
      PutField<double>(r, activity_slip::kUnits, 2);
      PutField<double>(r, activity_slip::kRate, 50);
      PutField<std::int32_t>(r, activity_slip::kJob, 5);
    });
  };
  const std::int32_t thisMonth = MakeSlip(Day(3, 10));
  MakeSlip(Day(4, 2));
  EndUpdate();
  const DayNumber today = TodayDayNumber;
  TodayDayNumber = Day(3, 17);
  for (const std::int16_t list : {kSlipsByActivityList, kSlipsByEmployeeList, kSlipsByCustomerList,
                                  kSlipsOfChosenActivitiesList, kHourlySlipsList, kSlipsLeftToBillList,
                                  kSlipsByJobList}) {
    ResetPreviousRequest();
    SetUpReportOptions(list, 0, 0);
    EXPECT_EQ(Built(list), Ids{thisMonth}) << list;
  }
  TodayDayNumber = today;
}

}  // namespace

