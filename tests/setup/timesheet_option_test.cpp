// The time-sheet preference: switched on only with payroll ready and the
// user's yes; switched off only once the payroll links are off every slip,
// a cancelled walk storing nothing and the next one finishing it; every
// user's preference 1022 cleared.
#include "setup/timesheet_option.h"

#include <gtest/gtest.h>

#include <map>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_records.h"

namespace {

using timebillingtest::Answer;
using timebillingtest::SlipValue;

constexpr std::int16_t kPayrollInUse = 792;
constexpr std::uint32_t kJournalSlipLinked = 0x02000000;

class TimesheetOption : public timebillingtest::TimeBillingTest {
 protected:
  void SetUp() override {
    TimeBillingTest::SetUp();
    savedPayroll_ = PayrollAvailable;
  }
  void TearDown() override {
    PayrollAvailable = savedPayroll_;
    TimeBillingTest::TearDown();
  }
  static void PayrollReady() {
    PayrollAvailable = true;
    ASSERT_TRUE(BeginUpdate());
    SetCompanyFlagBit(kPayrollInUse, 1);
    SetCompanyFlagBit(793, 1);
    EndUpdate();
  }
  static void StoreTimesheets(bool on) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefTimesheets, on ? 1 : 0);
    EndUpdate();
  }
  static std::int32_t JournalLine() {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, id, journal::kFlags + 4);
    PutField<std::uint32_t>(j, journal::kFlags, kJournalSlipLinked | 1u);
    ReleaseRecord(kRecordTypeJournal, id);
    EndUpdate();
    return id;
  }
  // A slip of the kind paid under category 21 on the journal line.
  static std::int32_t PaidSlip(std::int16_t kind, std::int32_t line, std::int32_t customer) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeActivitySlip, kind, &id);
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    PutField<std::int32_t>(s, activity_slip::kEmployee, 7);
    PutField<std::int32_t>(s, activity_slip::kCard, customer);
    PutField<std::int32_t>(s, activity_slip::kPayrollCategory, 21);
    PutField<std::uint32_t>(s, activity_slip::kPayrollFlags, 0x100 | 0x10 | 3);
    PutField<std::int32_t>(s, activity_slip::kPaidOn, line);
    ReleaseRecord(kRecordTypeActivitySlip, id);
    EndUpdate();
    return id;
  }
  static std::uint32_t JournalFlags(std::int32_t line) {
    const std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, line, journal::kFlags + 4);
    const std::uint32_t flags = GetField<std::uint32_t>(j, journal::kFlags);
    ReleaseRecord(kRecordTypeJournal, line);
    return flags;
  }

  bool savedPayroll_ = false;
};

TEST_F(TimesheetOption, SwitchingOnNeedsPayrollAndTheUsersYes) {
  PayrollAvailable = false;
  EXPECT_EQ(SetTimesheetsOption(true), 0);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(GetPreferenceFlag(kPrefTimesheets), 0) << "no payroll";
  ProgramFailureFlag = 0;

  PayrollReady();
  Answer() = 1;
  EXPECT_EQ(SetTimesheetsOption(true), 0);
  EXPECT_EQ(GetPreferenceFlag(kPrefTimesheets), 0) << "cancelled";
  Answer() = 2;
  EXPECT_EQ(SetTimesheetsOption(true), 1);
  EXPECT_EQ(GetPreferenceFlag(kPrefTimesheets), 1);
}

TEST_F(TimesheetOption, SwitchingOffStoresNothingUntilEveryLinkIsOff) {
  StoreTimesheets(true);
  const std::int32_t line = JournalLine();
  const std::int32_t first = PaidSlip(activity_slip::kKindSlip, line, 0);
  const std::int32_t second = PaidSlip(activity_slip::kKindSlip, line, 0);
  const std::int32_t entry = PaidSlip(activity_slip::kKindTimesheetEntry, 0, 33);

  Answer() = 1;
  EXPECT_EQ(SetTimesheetsOption(false), 0);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(GetPreferenceFlag(kPrefTimesheets), 1) << "a cancelled walk stores nothing";
  EXPECT_EQ(SlipValue<std::int32_t>(first, activity_slip::kPayrollCategory), 21);
  ProgramFailureFlag = 0;

  Answer() = 2;
  EXPECT_EQ(SetTimesheetsOption(false), 1);
  EXPECT_EQ(GetPreferenceFlag(kPrefTimesheets), 0);
  for (const std::int32_t slip : {first, second}) {
    EXPECT_EQ(SlipValue<std::int32_t>(slip, activity_slip::kPayrollCategory), 0);
    EXPECT_EQ(SlipValue<std::uint32_t>(slip, activity_slip::kPayrollFlags), 0x100u) << "other bits kept";
    EXPECT_EQ(SlipValue<std::int32_t>(slip, activity_slip::kPaidOn), 0);
  }
  EXPECT_EQ(JournalFlags(line), 1u) << "no slip names the paycheck line any more";
  EXPECT_EQ(SlipValue<std::int32_t>(entry, activity_slip::kCard), 0);
}

TEST_F(TimesheetOption, EveryUsersPreference1022IsCleared) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t other = CreateUserSettingsRecord("Bo");
  std::map<std::int32_t, std::uint8_t> others;  // the byte's other bits
  for (const std::int32_t user : {CompanyFile.userId, other}) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, user, 48);
    others[user] = static_cast<std::uint8_t>((r[44] | 0x01) & ~0x10);
    r[44] = static_cast<std::uint8_t>(r[44] | 0x10 | 0x01);
    ReleaseRecord(kRecordTypeSystem, user);
  }
  EndUpdate();
  ClearPreference1022ForAllUsers();
  for (const std::int32_t user : {CompanyFile.userId, other}) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, user, 48);
    EXPECT_EQ(r[44], others[user]) << "only bit 4 goes";
    ReleaseRecord(kRecordTypeSystem, user);
  }
}

}  // namespace
