// Recording activity slips: what each kind of activity keeps, slip IDs
// given or taken from the counter, notes, the hours paid as wages only
// where payroll may pay them, the status recomputed on every recording and
// the customers' lists told.
#include "timebilling/slip_recording.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/resource_files.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_records.h"
#include "timebilling/slip_time_units.h"
#include "windows/event_queues.h"

namespace {

using timebillingtest::ActivityValues;
using timebillingtest::MakeActivity;
using timebillingtest::SlipValue;

class SlipRecording : public timebillingtest::TimeBillingTest {
 protected:
  static std::int32_t Record(const SlipEntry& e) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = ActivitySlip_Record(e);
    EndUpdate();
    EXPECT_NE(id, 0);
    return id;
  }
  static std::int32_t MakeEmployee(std::int32_t currency) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kKindEmployeeCard, &id);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    PutField<std::int16_t>(c, card::kType, kKindEmployeeCard);
    PutField<std::int32_t>(c, card::kCurrency, currency);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  }
  static std::string SlipId(std::int32_t id) {
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    std::string text(reinterpret_cast<const char*>(s + activity_slip::kSlipId));
    ReleaseRecord(kRecordTypeActivitySlip, id);
    return text;
  }
  static std::set<std::int32_t> ListsTold() {
    std::set<std::int32_t> lists;
    for (std::int32_t i = 0; i < CountAppEvents(kQueueListUpdate); ++i) lists.insert(GetAppEvent(kQueueListUpdate, i).first);
    return lists;
  }
};

TEST_F(SlipRecording, EachKindOfActivityKeepsItsOwnValues) {
  ActivityValues byUnit, free;
  byUnit.hourly = false;
  free.chargeable = false;
  struct Case {
    const char* what;
    ActivityValues activity;
    double rate;
    std::int32_t job;
    std::uint32_t start, stop;
    std::int16_t status;
  } const cases[] = {
      {"hourly and chargeable", {}, 50, 3, kSlipTimeBase + 9 * 3600, kSlipTimeBase + 10 * 3600, 0},
      {"chargeable by unit", byUnit, 50, 3, 0, 0, 0},
      {"not chargeable", free, 0, 0, kSlipTimeBase + 9 * 3600, kSlipTimeBase + 10 * 3600, 1},
  };
  for (const Case& c : cases) {
    SlipEntry e;
    e.activity = MakeActivity(c.activity);
    e.units = 1;
    e.rate = 50;
    e.job = 3;
    e.adjustmentUnits = 0.5;
    e.startTime = kSlipTimeBase + 9 * 3600 + 20;
    e.stopTime = kSlipTimeBase + 10 * 3600 - 20;
    e.elapsedSeconds = 3600;
    const std::int32_t id = Record(e);
    EXPECT_DOUBLE_EQ(SlipValue<double>(id, activity_slip::kRate), c.rate) << c.what;
    EXPECT_EQ(SlipValue<std::int32_t>(id, activity_slip::kJob), c.job) << c.what;
    EXPECT_DOUBLE_EQ(SlipValue<double>(id, activity_slip::kAdjustmentUnits), c.status == 1 ? 0 : 0.5) << c.what;
    EXPECT_EQ(SlipValue<std::uint32_t>(id, activity_slip::kStartTime), c.start) << c.what << ": to the minute";
    EXPECT_EQ(SlipValue<std::uint32_t>(id, activity_slip::kStopTime), c.stop) << c.what;
    EXPECT_EQ(SlipValue<std::int16_t>(id, activity_slip::kStatus), c.status) << c.what;
  }
}

TEST_F(SlipRecording, EmptySlipIdsTakeTheNextDefaultAndNotesAreKept) {
  SlipEntry e;
  e.activity = MakeActivity();
  e.units = 1;
  const std::int32_t first = Record(e);
  e.slipId = "X12";
  e.notes = "Met the client";
  e.notesChanged = true;
  const std::int32_t typed = Record(e);
  e.slipId = "";
  e.notesChanged = false;
  const std::int32_t second = Record(e);
  EXPECT_EQ(SlipId(first), "AS000001");
  EXPECT_EQ(SlipId(typed), "X12");
  EXPECT_EQ(SlipId(second), "AS000002") << "a typed ID leaves the counter";
  EXPECT_EQ(std::string(GetType2Text(1, SlipValue<std::int32_t>(typed, activity_slip::kNotes)).c_str()),
            "Met the client");
  EXPECT_EQ(SlipValue<std::int32_t>(second, activity_slip::kNotes), 0);
}

TEST_F(SlipRecording, HoursArePaidAsWagesOnlyWherePayrollMayPayThem) {
  if ((InstalledFilesCode() & kInstalledDirectoryFile) == 0) GTEST_SKIP() << "the payroll file is not beside the tests";
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(1011, 1);
  EndUpdate();
  ActivityValues byUnit;
  byUnit.hourly = false;
  const std::int32_t hourly = MakeActivity();
  const std::int32_t perUnit = MakeActivity(byUnit);
  const std::int32_t local = MakeEmployee(0);
  const std::int32_t foreign = MakeEmployee(4);
  struct Case {
    const char* what;
    std::int32_t activity, employee;
    double units;
    bool fromWindow, paid;
  } const cases[] = {
      {"an hourly slip of a local employee", hourly, local, 2, false, true},
      {"from the window with hours", hourly, local, 2, true, true},
      {"from the window without hours", hourly, local, 0, true, false},
      {"imported without hours", hourly, local, 0, false, true},
      {"an activity by unit", perUnit, local, 2, false, false},
      {"an employee paid in another currency", hourly, foreign, 2, false, false},
      {"no employee card", hourly, 0, 2, false, false},
  };
  for (const Case& c : cases) {
    SlipEntry e;
    e.activity = c.activity;
    e.employee = c.employee;
    e.units = c.units;
    e.singleFromWindow = c.fromWindow;
    e.payAsWages = true;
    e.payrollCategory = 21;
    const std::int32_t id = Record(e);
    EXPECT_EQ((SlipValue<std::uint32_t>(id, activity_slip::kPayrollFlags) & 0x10) != 0, c.paid) << c.what;
    EXPECT_EQ(SlipValue<std::int32_t>(id, activity_slip::kPayrollCategory), c.paid ? 21 : 0) << c.what;
    EXPECT_EQ(SlipValue<std::int32_t>(id, activity_slip::kTimesheetLine) != 0, c.paid) << c.what;
  }
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(1011, 0);
  EndUpdate();
  SlipEntry e;
  e.activity = hourly;
  e.employee = local;
  e.units = 2;
  e.payAsWages = true;
  e.payrollCategory = 21;
  EXPECT_EQ(SlipValue<std::int32_t>(Record(e), activity_slip::kPayrollCategory), 0) << "time sheets off";
}

TEST_F(SlipRecording, EveryRecordingRecomputesTheStatusAndTellsBothCustomers) {
  SlipEntry e;
  e.activity = MakeActivity();
  e.customer = 31;
  e.units = 2;
  e.rate = 50;
  e.unitsBilled = 2;
  e.amountBilled = 100;
  ClearAppEventQueues();
  e.slip = Record(e);
  EXPECT_EQ(SlipValue<std::int16_t>(e.slip, activity_slip::kStatus), activity_slip::kStatusBilled);
  std::set<std::int32_t> told = ListsTold();
  EXPECT_TRUE(told.count(135) == 1 && told.count(131) == 1 && told.count(110) == 1 && told.count(295) == 1);

  e.units = 3;
  e.customer = 32;
  ClearAppEventQueues();
  Record(e);
  EXPECT_EQ(SlipValue<std::int16_t>(e.slip, activity_slip::kStatus), activity_slip::kStatusToBill)
      << "more units leave something to bill";
  EXPECT_EQ(SlipValue<std::int32_t>(e.slip, activity_slip::kCard), 32);
  told = ListsTold();
  EXPECT_TRUE(told.count(135) == 1 && told.count(131) == 1);
  EXPECT_EQ(told.count(110), 0u) << "employee and date unchanged";
}

}  // namespace
