/*
 * Checks the calendar arithmetic behind dates and times: day numbers, recurring steps, fiscal
 * ordering, marked days and 64-bit program times. The expected dates are mostly written as Ymd
 * values, which DayNumberOf turns into day numbers and YmdOf turns back, so a fault in either
 * conversion shows up in many tests at once. The fiscal and marked-day tests work through globals,
 * CompanyFiscal and YearDayBitsHook, which must be put back afterwards because later tests run in
 * the same process. The text tests take their separators and date order from the intl fixture's
 * settings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "core/company_links.h"
#include "core/date_value.h"
#include "core/dates.h"
#include "core/program_time.h"
#include "intl_test_support.h"
#include "sys/localtime.h"

namespace {

struct Ymd {
  std::int32_t year;
  std::int32_t month;
  std::int32_t day;
};

// Converts through DayNumberToDateRec and drops the weekday and the time, so a comparison on the
// result covers only the calendar date.
Ymd YmdOf(DayNumber n) {
  DateRec rec;
  DayNumberToDateRec(n, &rec);
  return {rec.year, rec.month, rec.day};
}

// This operator and the one below stand in the same namespace as Ymd, so the gtest macros find
// them by argument lookup. Without the stream operator a failure would print raw bytes instead of
// 2024-2-29.
bool operator==(const Ymd& a, const Ymd& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::ostream& operator<<(std::ostream& out, const Ymd& d) {
  return out << d.year << "-" << d.month << "-" << d.day;
}

// Weekdays count from 1 for Sunday to 7 for Saturday: 31 December 1899 was a Sunday and expects 1,
// 1 January 2000 a Saturday and expects 7.
TEST(DayNumbers, KnownDaysAndWeekdays) {
  struct Case {
    Ymd date;
    DayNumber day;
    std::int16_t weekday;
  } cases[] = {
      {{2000, 1, 1}, 2451545, 7},   {{1899, 12, 31}, 2415020, 1}, {{1970, 1, 1}, 2440588, 5},
      {{100, 1, 1}, 1757585, 6},    {{9999, 12, 31}, 5373484, 6}, {{2024, 2, 29}, 2460370, 5},
      {{1900, 3, 1}, 2415080, 5},   {{2036, 2, 6}, 2464730, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumberOf(c.date.year, c.date.month, c.date.day), c.day) << c.date;
    DateRec rec;
    // Filling the record with 0x7F first makes a field that the conversion leaves unwritten fail
    // the weekday or the zero-time check below.
    std::memset(&rec, 0x7F, sizeof rec);
    DayNumberToDateRec(c.day, &rec);
    EXPECT_EQ(YmdOf(c.day), c.date);
    EXPECT_EQ(rec.weekday, c.weekday) << c.date;
    EXPECT_EQ(rec.hour + rec.minute + rec.second, 0);
  }
}

// Walks about 3.6 million days. Each must convert to a date and back to the same number, and must
// directly follow the day before it. The ASSERT forms stop at the first bad day, where EXPECT
// could print a failure for every later one.
TEST(DayNumbers, EveryDayFromYear100To9999RoundTrips) {
  const DayNumber first = DayNumberOf(100, 1, 1);
  const DayNumber last = DayNumberOf(9999, 12, 31);
  DateRec previous;
  // The loop compares with the previous day, so it is primed with 31 December 99, one day before
  // the tested span.
  DayNumberToDateRec(first - 1, &previous);
  for (DayNumber n = first; n <= last; ++n) {
    DateRec rec;
    DayNumberToDateRec(n, &rec);
    DayNumber back = 0;
    DateRecToDayNumber(rec, &back);
    ASSERT_EQ(back, n);
    const bool nextDay = rec.day == previous.day + 1 && rec.month == previous.month;
    // The first of a month may follow only the month before it, or December when the month is
    // January.
    const bool nextMonth = rec.day == 1 && (rec.month == previous.month + 1 || (rec.month == 1 && previous.month == 12));
    ASSERT_TRUE(nextDay || nextMonth) << rec.year << "-" << rec.month << "-" << rec.day;
    // The remainder takes Saturday, 7, back to Sunday: 7 % 7 + 1 = 1, while 3 % 7 + 1 = 4.
    ASSERT_EQ(rec.weekday, previous.weekday % 7 + 1);
    previous = rec;
  }
}

// Excess days and months carry forward. February 2023 has 28 days, so its 30th is 2 March; month
// 13 is January of the next year; day 0 is the last day of the month before.
TEST(DayNumbers, OutOfRangeDaysRollOver) {
  EXPECT_EQ(YmdOf(DayNumberOf(2023, 2, 30)), (Ymd{2023, 3, 2}));
  EXPECT_EQ(YmdOf(DayNumberOf(2023, 13, 1)), (Ymd{2024, 1, 1}));
  EXPECT_EQ(YmdOf(DayNumberOf(2024, 3, 0)), (Ymd{2024, 2, 29}));
}

// Century years are leap years only when divisible by 400, hence 29 days in 2000 but 28 in 1900.
// DayOfYearIndex takes month, day, year and counts from 0: 1 March 2023 is 31 + 28 = 59.
TEST(DayNumbers, DaysInMonthAndDayOfYear) {
  EXPECT_EQ(DaysInMonth(2, 2000), 29);
  EXPECT_EQ(DaysInMonth(2, 1900), 28);
  EXPECT_EQ(DaysInMonth(2, 2024), 29);
  EXPECT_EQ(DaysInMonth(4, 2023), 30);
  EXPECT_EQ(DaysInMonth(12, 9999), 31);
  EXPECT_EQ(DayOfYearIndex(1, 1, 2023), 0);
  EXPECT_EQ(DayOfYearIndex(12, 31, 2024), 365);
  EXPECT_EQ(DayOfYearIndex(3, 1, 2023), 59);
}

struct StepCase {
  Ymd from;
  // The rows expect 1 to step by a week, 2 by two weeks, 3 twice a month, 4 by one month, 5 by
  // three, 6 by six and 7 by a year. The unknown code 9 leaves the date alone.
  std::int32_t frequency;
  // When 1, the result goes to the last day of its month: 30 April steps to 31 May, not 30 May.
  std::int32_t endOfMonth;
  // The day the series aims for, kept apart from the start date so that a short month does not
  // shorten later ones: 29 February with 31 here steps to 31 March.
  std::int32_t dayOfMonth;
  // Its sign gives the direction. In the weekly rows the size does not multiply the step: -3 goes
  // back 7 days and 5 at frequency 2 goes on 14. In the half-yearly and yearly rows it does: -2 at
  // frequency 6 goes back twelve months.
  std::int32_t count;
  Ymd expected;
};

TEST(RecurringDates, StepsByFrequency) {
  // In the twice-a-month rows, day 1 pairs with the 15th and day 20 with the month's end. In the
  // yearly rows, 29 February rolls over to 1 March in a common year, and 9998 plus 5 stops at
  // 9999.
  const StepCase cases[] = {
      {{2024, 12, 28}, 1, 0, 0, 1, {2025, 1, 4}},
      {{2024, 3, 5}, 1, 0, 0, -3, {2024, 2, 27}},
      {{2024, 2, 20}, 2, 0, 0, 5, {2024, 3, 5}},
      // twice a month
      {{2024, 4, 1}, 3, 0, 1, 1, {2024, 4, 15}},
      {{2024, 4, 15}, 3, 0, 1, 1, {2024, 5, 1}},
      {{2024, 4, 10}, 3, 0, 20, 1, {2024, 4, 20}},
      {{2024, 4, 20}, 3, 0, 20, 1, {2024, 4, 30}},
      {{2024, 4, 30}, 3, 0, 20, 1, {2024, 5, 20}},
      {{2024, 4, 25}, 3, 0, 20, -1, {2024, 4, 20}},
      {{2024, 4, 20}, 3, 0, 20, -1, {2024, 3, 31}},
      {{2024, 4, 1}, 3, 0, 1, -1, {2024, 3, 15}},
      // monthly, month ends
      {{2023, 1, 31}, 4, 0, 31, 1, {2023, 2, 28}},
      {{2024, 1, 31}, 4, 0, 31, 1, {2024, 2, 29}},
      {{2024, 2, 29}, 4, 0, 31, 1, {2024, 3, 31}},
      {{2024, 4, 30}, 4, 1, 30, 1, {2024, 5, 31}},
      {{2024, 3, 31}, 4, 0, 31, -1, {2024, 2, 29}},
      {{2024, 1, 15}, 4, 0, 15, -1, {2023, 12, 15}},
      {{2023, 11, 30}, 5, 0, 30, 1, {2024, 2, 29}},
      {{2023, 8, 31}, 6, 1, 31, 1, {2024, 2, 29}},
      {{2023, 8, 15}, 6, 0, 15, -2, {2022, 8, 15}},
      // yearly
      {{2004, 2, 29}, 7, 0, 29, 1, {2005, 3, 1}},
      {{2004, 2, 29}, 7, 0, 29, 4, {2008, 2, 29}},
      {{9998, 5, 1}, 7, 0, 1, 5, {9999, 5, 1}},
      {{2024, 5, 1}, 9, 0, 1, 1, {2024, 5, 1}},
  };
  for (const StepCase& c : cases) {
    const DayNumber from = DayNumberOf(c.from.year, c.from.month, c.from.day);
    EXPECT_EQ(YmdOf(AdvanceDateByFrequency(from, c.frequency, c.endOfMonth, c.dayOfMonth, c.count)), c.expected)
        << c.from << " frequency " << c.frequency << " count " << c.count;
  }
}

// A week before day 5 would fall below zero, and 0xFFFFFFF5 is only 11 short of 2^32, so two weeks
// more would wrap round to 3. Both calls must return the start day unchanged.
TEST(RecurringDates, WeeklyStepsStayWithinTheDayNumberRange) {
  EXPECT_EQ(AdvanceDateByFrequency(5, 1, 0, 0, -1), 5u);
  EXPECT_EQ(AdvanceDateByFrequency(0xFFFFFFF5u, 2, 0, 0, 1), 0xFFFFFFF5u);
}

// The month still moves when the year is held at its limit: November 9999 plus 3 gives February
// 9999, and February 100 less 3 gives November 100. Inside the limits 25 months are two years and
// one month, with the 31st cut to 28 February 2026.
TEST(RecurringDates, AddMonthsKeepsTheYearLimits) {
  DayNumber day = DayNumberOf(9999, 11, 15);
  AddMonths(&day, 0, 15, 3);
  EXPECT_EQ(YmdOf(day), (Ymd{9999, 2, 15}));
  day = DayNumberOf(100, 2, 10);
  AddMonths(&day, 1, 10, -3);
  EXPECT_EQ(YmdOf(day), (Ymd{100, 11, 30}));
  day = DayNumberOf(2024, 1, 31);
  AddMonths(&day, 0, 31, 25);
  EXPECT_EQ(YmdOf(day), (Ymd{2026, 2, 28}));
}

class FiscalOrder : public ::testing::Test {
 protected:
  // The fiscal settings are global, so the value found here is kept and TearDown puts it back,
  // which gtest does even after a failed assertion.
  void SetUp() override {
    saved_ = CompanyFiscal;
    CompanyFiscal = {13, 6, 2024};  // the fiscal year 2024 ends in June 2024
  }
  void TearDown() override { CompanyFiscal = saved_; }
  CompanyFiscalSettings saved_;
};

// Year index 1 is the configured year, July 2023 to June 2024, with 0 before it and 2 after it.
// Periods count from July, so January is 7 and June is 12. A flag of 1 gives period 13 whatever
// the month: 1 August 2024 is still year 2 but period 13.
TEST_F(FiscalOrder, PeriodsAndYearIndexes) {
  struct Case {
    Ymd date;
    std::int32_t flag;
    std::int16_t yearIndex;
    std::int16_t period;
  } cases[] = {
      {{2024, 6, 30}, 0, 1, 12}, {{2024, 7, 1}, 0, 2, 1},  {{2023, 7, 1}, 0, 1, 1},
      {{2023, 6, 30}, 0, 0, 12}, {{2024, 1, 15}, 0, 1, 7}, {{2024, 6, 15}, 1, 1, 13},
      {{2024, 8, 1}, 1, 2, 13},
  };
  for (const Case& c : cases) {
    const FiscalPeriod p = FiscalPeriodOf(DayNumberOf(c.date.year, c.date.month, c.date.day), c.flag);
    EXPECT_EQ(p.yearIndex, c.yearIndex) << c.date;
    EXPECT_EQ(p.period, c.period) << c.date;
  }
  // Day 0 means no date and must yield zeros even with the flag set, not period 13.
  const FiscalPeriod none = FiscalPeriodOf(0, 1);
  EXPECT_EQ(none.yearIndex + none.period + static_cast<std::int32_t>(none.day), 0);
}

// A flagged date sorts after the ordinary dates of its fiscal year and before the next year:
// flagged 15 June comes after 30 June but before 1 July. Two equal flagged dates are neither
// before nor after each other.
TEST_F(FiscalOrder, AdjustmentDatesCloseTheirYear) {
  const DayNumber june15 = DayNumberOf(2024, 6, 15);
  const DayNumber june30 = DayNumberOf(2024, 6, 30);
  const DayNumber july1 = DayNumberOf(2024, 7, 1);
  EXPECT_EQ(FiscalDateBefore(june30, 0, june15, 1), 1);
  EXPECT_EQ(FiscalDateBefore(june15, 1, july1, 0), 1);
  EXPECT_EQ(FiscalDateAfter(june15, 1, june30, 0), 1);
  EXPECT_EQ(FiscalDateBefore(june15, 1, june15, 1), 0);
  EXPECT_EQ(FiscalDateAfter(june15, 1, june15, 1), 0);

  // Each bound carries its own flag. Flagged 15 June lies beyond an ordinary 30 June and so
  // outside the range, until the end bound is flagged too.
  EXPECT_EQ(FiscalDateInRange(june15, 1, june15, 0, june30, 0), 0);
  EXPECT_EQ(FiscalDateInRange(june15, 1, june15, 0, june30, 1), 1);
  EXPECT_EQ(FiscalDateInRange(june30, 0, june15, 0, june30, 0), 1);
  EXPECT_EQ(FiscalDateInRange(july1, 0, june15, 0, june30, 1), 0);
  // A last argument of 1 admits the flagged date although the end bound is unflagged; with 0 the
  // answer is that of the plain range check.
  EXPECT_EQ(FiscalDateInRangeAdjusted(june15, 1, june15, 0, june30, 0, 1), 1);
  EXPECT_EQ(FiscalDateInRangeAdjusted(june15, 1, june15, 0, june30, 0, 0), 0);
  EXPECT_EQ(FiscalDateInRangeAdjusted(june30, 0, june15, 0, june30, 0, 1), 1);
}

// Year records of the test: marked days per calendar year.
std::map<std::int16_t, std::vector<Ymd>>& MarkedDays() {
  // A function static gives the test and the hook one shared map, which keeps its contents until
  // something assigns to it.
  static std::map<std::int16_t, std::vector<Ymd>> days;
  return days;
}

// Returns 0 and leaves the buffer alone for a year without a record. Otherwise it clears the
// buffer, sets one bit for each marked day and returns 1.
std::int32_t TestYearDayBits(std::int16_t year, std::uint8_t* bits) {
  auto found = MarkedDays().find(year);
  if (found == MarkedDays().end()) return 0;
  std::memset(bits, 0, kYearDayBitsSize);
  for (const Ymd& d : found->second) {
    const std::int32_t i = DayOfYearIndex(d.month, d.day, d.year);
    // The lowest bit of each byte is its earliest day: 10 March 2024 has index 31 + 29 + 9 = 69,
    // which is byte 8, bit 5.
    bits[i / 8] = static_cast<std::uint8_t>(bits[i / 8] | (1 << (i % 8)));
  }
  return 1;
}

// A marked day steps back until an unmarked one is found, over a year's start if need be: 2 and 1
// January 2024 and 31 December 2023 are marked, so the result is 30 December. Unmarked days stay
// where they are.
TEST(StepBackToCalendarDay, StepsOverMarkedDaysAcrossYears) {
  MarkedDays() = {
      {2024, {{2024, 1, 1}, {2024, 1, 2}, {2024, 3, 9}, {2024, 3, 10}}},
      {2023, {{2023, 12, 31}}},
      {2022, {{2022, 12, 31}, {2022, 12, 30}}},
  };
  YearDayBitsHook = TestYearDayBits;
  struct Case {
    Ymd from;
    Ymd expected;
  } cases[] = {
      {{2024, 3, 10}, {2024, 3, 8}}, {{2024, 3, 11}, {2024, 3, 11}}, {{2024, 1, 2}, {2023, 12, 30}},
      {{2025, 1, 1}, {2025, 1, 1}},
  };
  for (const Case& c : cases) {
    DayNumber day = DayNumberOf(c.from.year, c.from.month, c.from.day);
    StepBackToCalendarDay(&day);
    EXPECT_EQ(YmdOf(day), c.expected) << c.from;
  }
  // With 2022 gone from the map, the step back from 1 January 2023 reaches a year without a record
  // and must stop at its last day.
  MarkedDays()[2023] = {{2023, 1, 1}};
  MarkedDays().erase(2022);
  DayNumber day = DayNumberOf(2023, 1, 1);
  StepBackToCalendarDay(&day);
  EXPECT_EQ(YmdOf(day), (Ymd{2022, 12, 31}));
  // Without a hook no day counts as marked, so 10 March stays this time. Clearing it also keeps
  // the test's days out of later tests.
  YearDayBitsHook = nullptr;
  day = DayNumberOf(2024, 3, 10);
  StepBackToCalendarDay(&day);
  EXPECT_EQ(YmdOf(day), (Ymd{2024, 3, 10}));
}

class HoursText : public intl_test::IntlFixture {};

// Hours are a running total, not a time of day: 6000 minutes give 100:00. The separator comes from
// the sTime setting, so a changed profile must show in the next call.
TEST_F(HoursText, MinutesAsHoursAndMinutes) {
  EXPECT_EQ(std::string(FormatMinutesAsHoursText(0)), "00:00");
  EXPECT_EQ(std::string(FormatMinutesAsHoursText(5)), "00:05");
  EXPECT_EQ(std::string(FormatMinutesAsHoursText(605)), "10:05");
  EXPECT_EQ(std::string(FormatMinutesAsHoursText(6000)), "100:00");
  WriteProfile("sTime=.\n");
  EXPECT_EQ(std::string(FormatMinutesAsHoursText(605)), "10.05");
}

struct TimeCase {
  ProgramTime t;
  std::int32_t year;
  std::int32_t month;
  std::int32_t day;
  std::int32_t hour;
  std::int32_t minute;
  std::int32_t second;
  std::int32_t weekday;  // Sunday = 0
};

// Program time counts seconds from midnight on 31 December 1899, so 86400 + 3661 is 01:01:01 on
// the next day. 4294967295 is the largest 32-bit value, and the row after it must run on by one
// second instead of wrapping.
TEST(ProgramTime, UtcBreakdownAcrossTheEpochsAndPast2036) {
  const TimeCase cases[] = {
      {0, 1899, 12, 31, 0, 0, 0, 0},
      {86400 + 3661, 1900, 1, 1, 1, 1, 1, 1},
      {1577923200, 1950, 1, 1, 0, 0, 0, 0},
      {2209075199, 1969, 12, 31, 23, 59, 59, 3},
      {2209075200, 1970, 1, 1, 0, 0, 0, 4},
      {4294967295, 2036, 2, 6, 6, 28, 15, 3},
      {4294967296, 2036, 2, 6, 6, 28, 16, 3},
      {4418064000, 2040, 1, 1, 0, 0, 0, 0},
  };
  for (const TimeCase& c : cases) {
    std::tm rec;
    ASSERT_EQ(WideRangeGmTime(c.t, &rec), 1) << c.t;
    EXPECT_EQ(rec.tm_year + 1900, c.year) << c.t;
    EXPECT_EQ(rec.tm_mon + 1, c.month) << c.t;
    EXPECT_EQ(rec.tm_mday, c.day) << c.t;
    EXPECT_EQ(rec.tm_hour, c.hour) << c.t;
    EXPECT_EQ(rec.tm_min, c.minute) << c.t;
    EXPECT_EQ(rec.tm_sec, c.second) << c.t;
    EXPECT_EQ(rec.tm_wday, c.weekday) << c.t;
    EXPECT_EQ(rec.tm_yday, DayOfYearIndex(c.month, c.day, c.year)) << c.t;
  }
  // The text has the form of the C library's ctime, with a one-digit day padded by a space and a
  // newline at the end.
  EXPECT_EQ(std::string(ProgramTimeText(0)), "Sun Dec 31 00:00:00 1899\n");
  EXPECT_EQ(std::string(ProgramTimeText(4418064000)), "Sun Jan  1 00:00:00 2040\n");
}

// The times lie on both sides of 1950, 1970 and 2^32. The expected value is the input itself, so
// the test needs no particular time zone.
TEST(ProgramTime, LocalRoundTripIncludingPast2036) {
  for (ProgramTime t : {ProgramTime{0}, ProgramTime{1000000000}, kProgramTimeOf1950 - 1, kProgramTimeOf1950,
                        kProgramTimeOf1970 - 1, kProgramTimeOf1970, ProgramTime{3000000000},
                        ProgramTime{4294967296}, ProgramTime{4418064000 + 12 * 3600}}) {
    std::tm rec;
    ASSERT_EQ(WideRangeLocalTime(t, &rec), 1) << t;
    EXPECT_EQ(WideRangeMkTime(&rec), t) << t;
  }
}

TEST(ProgramTime, MkTimeNormalisesTheDate) {
  std::tm rec = {};
  rec.tm_year = 1940 - 1900;
  rec.tm_mon = 1;
  rec.tm_mday = 30;  // 30 February 1940 is 1 March
  rec.tm_hour = 12;
  // A negative value asks the conversion to work out daylight time itself, so the hour must still
  // be 12 afterwards.
  rec.tm_isdst = -1;
  ASSERT_NE(WideRangeMkTime(&rec), -1);
  EXPECT_EQ(rec.tm_mon, 2);
  EXPECT_EQ(rec.tm_mday, 1);
  EXPECT_EQ(rec.tm_hour, 12);
}

TEST(ProgramTime, NowIsSixtyFourBitsFrom1899) {
  ProgramTime now = 0;
  GetProgramTime(&now);
  // Unix time starts in 1970 and is shifted to the program's epoch before comparing. Two seconds
  // are allowed for the clock moving on between the two readings.
  EXPECT_NEAR(static_cast<double>(now), static_cast<double>(sys::GetUnixTime() + kProgramTimeOf1970), 2.0);
  EXPECT_EQ(ProgramTimeDifference(4294967296 + 10, 4294967296 - 10), 20.0);
}

// These forms follow the C library's tm: months from 0, years from 1900, weekdays from 0 for
// Sunday. So (0, 1, 100) is 1 January 2000, and 31 December 1899 has month 11 and year -1. Day 0
// has no weekday and gives -1.
TEST(ProgramTime, RuntimeDayNumberForms) {
  EXPECT_EQ(DateToDayNumber(0, 1, 100), 2451545u);
  std::int32_t month = 0, day = 0, years = 0;
  DayNumberToDate(2415020, &month, &day, &years);
  EXPECT_EQ(month, 11);
  EXPECT_EQ(day, 31);
  EXPECT_EQ(years, -1);
  EXPECT_EQ(WeekdayOfDayNumber(0), -1);
  EXPECT_EQ(WeekdayOfDayNumber(2451545), 6);
  EXPECT_EQ(YearDayOfDayNumber(DayNumberOf(2024, 12, 31)), 365);
}

// The constructor takes day, month, year. Cutting the day to fit a shorter month still counts as
// success for SetMonth, unlike a month or day given out of range.
TEST(DateValue, RepairsIntoRealDates) {
  DateValue jan31(31, 1, 2023);
  EXPECT_TRUE(jan31.SetMonth(2));
  EXPECT_EQ(jan31.Day(), 28);
  EXPECT_EQ(jan31.Weekday(), 3);  // a Tuesday

  DateValue leap(31, 1, 2024);
  leap.NextMonth();
  EXPECT_EQ(leap.ToDayNumber(), DayNumberOf(2024, 2, 29));
  leap.SetDayNumber(DayNumberOf(2024, 1, 15));
  leap.PreviousMonth();
  EXPECT_EQ(leap.ToDayNumber(), DayNumberOf(2023, 12, 15));
  leap.SetDayNumber(DayNumberOf(2023, 12, 31));
  leap.NextMonth();
  EXPECT_EQ(leap.ToDayNumber(), DayNumberOf(2024, 1, 31));

  // The constructor keeps 30 February as given, whereas SetDMY cuts it to the 28th and returns
  // false to tell the caller that the date was changed. SetMonth(14) likewise returns false and
  // leaves 12.
  DateValue wrong(30, 2, 2023);
  EXPECT_FALSE(wrong.IsValid());
  EXPECT_TRUE(wrong.DayValid(false));
  EXPECT_FALSE(wrong.DayValid(true));
  DateValue set(1, 1, 2023);
  EXPECT_FALSE(set.SetDMY(30, 2, 2023));
  EXPECT_EQ(set.ToDayNumber(), DayNumberOf(2023, 2, 28));
  EXPECT_FALSE(wrong.SetMonth(14));
  EXPECT_EQ(wrong.Month(), 12);

  DateValue v(DayNumberOf(2024, 3, 1));
  v.AddDays(-1);
  EXPECT_EQ(v.ToDayNumber(), DayNumberOf(2024, 2, 29));
  // Day number 0 is the empty date. Adding days must not turn it into a real one, and its weekday
  // 0 lies outside 1 to 7.
  v.SetDayNumber(0);
  EXPECT_TRUE(v.IsEmpty());
  v.AddDays(5);
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_EQ(DateValue(0u).Weekday(), 0);
}

// Year 0 is refused with false, yet the value does not keep 2020: it takes the current year.
TEST(DateValue, YearZeroTakesTodaysYear) {
  DateValue today;
  today.Today();
  ASSERT_TRUE(today.IsValid());
  DateValue v(15, 6, 2020);
  EXPECT_FALSE(v.SetYear(0));
  EXPECT_EQ(v.Year(), today.Year());
}

class DateValueText : public intl_test::IntlFixture {};

// 7 March 2004 comes out month first with a two-digit year, as the fixture's settings ask. An
// empty date gives an empty text, not a zero date.
TEST_F(DateValueText, TextThroughTheSettings) {
  EXPECT_EQ(std::string(DateValue(7, 3, 2004).Text()), "3/7/04");
  EXPECT_EQ(std::string(DateValue().Text()), "");
}

}  // namespace
