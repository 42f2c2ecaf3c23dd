// Time on slips: timed seconds rounded into billable hours under each
// setting (with billing units that are 0 or no number rounding nothing),
// hours shown and typed in billing units, times of day on the 1990 base,
// and the stopwatch's runs, resumes, typed times and clearing.
#include "timebilling/slip_time_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/local_time.h"
#include "core/number_parse.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"

namespace {

TimeBillingSettings Rounding(std::int16_t mode, std::int16_t increment) {
  TimeBillingSettings s;
  s.roundTime = true;
  s.roundingMode = mode;
  s.roundingIncrement = increment;
  s.userSettingsRead = true;
  return s;
}

TimeBillingSettings Units(double minutes, bool roundTime = false, std::int16_t mode = 0) {
  TimeBillingSettings s;
  s.timeUnits = true;
  s.minutesPerUnit = minutes;
  s.roundTime = roundTime;
  s.roundingMode = mode;
  s.userSettingsRead = true;
  return s;
}

TEST(SlipTimeUnits, SecondsRoundIntoBillableHoursByTheUsersSettings) {
  TimeBillingSettings none;
  none.userSettingsRead = true;
  TimeBillingSettings unread = Rounding(0, 15);
  unread.userSettingsRead = false;
  const double noNumber = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    TimeBillingSettings settings;
    std::uint32_t seconds;
    double hours;
  } const cases[] = {
      {"up to 15 minutes, 1 second", Rounding(0, 15), 1, 0.25},
      {"up to 15 minutes, 61 seconds", Rounding(0, 15), 61, 0.25},
      {"up to 15 minutes, exactly 15", Rounding(0, 15), 900, 0.25},
      {"up to 15 minutes, a second over", Rounding(0, 15), 901, 0.5},
      {"down to 15 minutes", Rounding(1, 15), 1799, 0.25},
      {"nearest 6 minutes, below half", Rounding(2, 6), 179, 0},
      {"nearest 6 minutes, at half", Rounding(2, 6), 180, 0.1},
      {"an unknown mode leaves the seconds", Rounding(7, 15), 61, 0.02},
      {"round time with no increment", Rounding(0, 0), 61, 0.02},
      {"neither flag", none, 5400, 1.5},
      {"neither flag, 61 seconds", none, 61, 0.02},
      {"no user settings", unread, 61, 0.02},
      {"no seconds", Rounding(0, 15), 0, 0},
      {"6-minute units round up", Units(6), 1, 0.1},
      {"6-minute units, the user's mode", Units(6, true, 1), 719, 0.1},
      {"a unit of 7.9 minutes steps by 7", Units(7.9), 1, 0.12},
      {"a unit of 0 minutes rounds nothing", Units(0), 61, 0.02},
      {"a negative unit rounds nothing", Units(-6), 61, 0.02},
      {"a unit that is no number rounds nothing", Units(noNumber), 61, 0.02},
      {"a unit under a minute rounds nothing", Units(0.5), 61, 0.02},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(BillableHours(c.seconds, c.settings), c.hours) << c.what;
}

TEST(SlipTimeUnits, HoursShowAndAreTypedInBillingUnitsOfAPositiveLength) {
  struct Case {
    const char* what;
    TimeBillingSettings settings;
    double hours, shown, typed, typedHours;
  } const cases[] = {
      {"6-minute units", Units(6), 0.5, 5, 3, 0.3},
      {"15-minute units", Units(15), 1.25, 5, 2, 0.5},
      {"no time units", TimeBillingSettings{}, 0.5, 0.5, 3, 3},
      {"a unit of 0 shows hours", Units(0), 0.5, 0.5, 3, 3},
      {"a unit of no number shows hours", Units(std::numeric_limits<double>::quiet_NaN()), 0.5, 0.5, 3, 3},
      {"typed hours keep 2 decimals", TimeBillingSettings{}, 1, 1, 1.237, 1.24},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(HoursToShownUnits(c.hours, c.settings), c.shown) << c.what;
    EXPECT_DOUBLE_EQ(ShownUnitsToHours(c.typed, c.settings), c.typedHours) << c.what;
  }
}

ProgramTime At(int year, int month, int day, int hour, int minute, int second = 0) {
  DateRec rec{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), static_cast<std::int16_t>(day),
              static_cast<std::int16_t>(hour), static_cast<std::int16_t>(minute), static_cast<std::int16_t>(second), 0};
  ProgramTime t = 0;
  DateRecToTime(rec, &t);
  return t;
}

std::uint32_t OfDay(int hour, int minute) { return static_cast<std::uint32_t>(kSlipTimeBase + hour * 3600 + minute * 60); }

TEST(SlipTimeUnits, TimesOfDayLieOnTheFirstDayOf1990RoundedToTheMinute) {
  EXPECT_EQ(At(1990, 1, 1, 0, 0), kSlipTimeBase);
  EXPECT_EQ(SlipTimeOfDay(At(2026, 12, 19, 9, 30, 15)), OfDay(9, 30) + 15);
  EXPECT_EQ(RoundSlipTimeToMinute(OfDay(9, 30) + 29), OfDay(9, 30));
  EXPECT_EQ(RoundSlipTimeToMinute(OfDay(9, 30) + 30), OfDay(9, 31));
  EXPECT_EQ(RoundSlipTimeToMinute(0), 0u);
}

TEST(SlipTimeUnits, TheStopwatchCountsRunsAcrossMidnightAndResumes) {
  SlipStopwatch w;
  const ProgramTime late = At(2026, 12, 18, 23, 59);
  SlipStopwatch_Start(&w, late);
  EXPECT_TRUE(w.running);
  EXPECT_EQ(w.start, OfDay(23, 59));
  SlipStopwatch_Stop(&w, late + 120);
  EXPECT_FALSE(w.running);
  EXPECT_EQ(w.elapsed, 120u) << "counted from the program time";
  EXPECT_EQ(w.stop, OfDay(0, 1));

  SlipStopwatch r;
  const ProgramTime first = At(2026, 12, 18, 10, 0);
  SlipStopwatch_Start(&r, first);
  SlipStopwatch_Stop(&r, first + 600);
  SlipStopwatch_Start(&r, first + 3600);
  EXPECT_EQ(r.stop, 0u) << "resuming clears the stop time";
  SlipStopwatch_Catch(&r, first + 3900);
  EXPECT_EQ(r.elapsed, 900u) << "the display brings it up to date";
  SlipStopwatch_Stop(&r, first + 3900);
  EXPECT_EQ(r.elapsed, 900u);
  EXPECT_EQ(r.start, OfDay(10, 0));
  EXPECT_EQ(r.stop, OfDay(11, 5));

  SlipStopwatch_Clear(&r);
  EXPECT_EQ(r.start, 0u);
  EXPECT_EQ(r.stop, 0u);
  EXPECT_EQ(r.elapsed, 0u);
  EXPECT_FALSE(r.running);
}

TEST(SlipTimeUnits, TypedTimesSetTheElapsedTime) {
  SlipStopwatch w;
  EXPECT_TRUE(SlipStopwatch_TypeStart(&w, OfDay(9, 0)));
  SlipStopwatch_Start(&w, At(2026, 12, 18, 10, 30));
  EXPECT_TRUE(w.running);
  EXPECT_EQ(w.elapsed, 5400u) << "from the typed start";
  SlipStopwatch_Stop(&w, At(2026, 12, 18, 10, 30));

  EXPECT_FALSE(SlipStopwatch_TypeStart(&w, OfDay(9, 0))) << "the same start changes nothing";
  EXPECT_TRUE(SlipStopwatch_TypeStart(&w, OfDay(8, 0)));
  EXPECT_EQ(w.stop, 0u);
  EXPECT_EQ(w.elapsed, 0u) << "a new start clears stop and elapsed";

  EXPECT_TRUE(SlipStopwatch_TypeStop(&w, OfDay(8, 45)));
  EXPECT_EQ(w.elapsed, 2700u);
  EXPECT_TRUE(SlipStopwatch_TypeStart(&w, OfDay(22, 0)));
  EXPECT_TRUE(SlipStopwatch_TypeStop(&w, OfDay(1, 0)));
  EXPECT_EQ(w.elapsed, 3u * 3600) << "a stop before the start is on the next day";
  EXPECT_TRUE(SlipStopwatch_TypeStop(&w, 0));
  EXPECT_EQ(w.elapsed, 0u) << "an empty stop time";
}

class SlipTimeSettings : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
  }
};

// The flags come from the preference words, the unit, mode and increment
// from the user's settings record, the unit's length from list 2169.
TEST_F(SlipTimeSettings, TheSignedOnUsersSettingsAreRead) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(773, 1);
  const std::int32_t id = GetUserSettingsRecord();
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, id, 680);
  ASSERT_NE(r, nullptr);
  PutField<std::int16_t>(r, 674, 0);
  PutField<std::int16_t>(r, 676, 0);
  PutField<std::int16_t>(r, 678, 15);
  ReleaseRecord(kRecordTypeSystem, id);
  EndUpdate();
  TimeBillingSettings s = CurrentTimeBillingSettings();
  EXPECT_TRUE(s.roundTime);
  EXPECT_FALSE(s.timeUnits);
  EXPECT_TRUE(s.userSettingsRead);
  EXPECT_EQ(s.roundingIncrement, 15);
  EXPECT_DOUBLE_EQ(SecondsToBillableHours(61), 0.25);

  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(772, 1);
  EndUpdate();
  s = CurrentTimeBillingSettings();
  EXPECT_TRUE(s.timeUnits);
  const double minutes = ScanDouble(GetIndString(2169, 1).c_str());
  EXPECT_TRUE(s.minutesPerUnit == minutes || (std::isnan(minutes) && std::isnan(s.minutesPerUnit)));
  EXPECT_DOUBLE_EQ(SecondsToBillableHours(61), BillableHours(61, s));
}

}  // namespace
