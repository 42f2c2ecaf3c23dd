// The business calendar on a small company: year records made with the
// closed weekdays, a weekday closed and opened again in every year at
// once, single days turned over, and the core's step back over closed days
// once the calendar is installed, also through the To Do List's report
// list (a contact to follow up on a closed Sunday is due by the Friday).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "analysis/business_calendar.h"
#include "core/company_links.h"
#include "core/dates.h"
#include "data/company_record.h"
#include "data/fiscal_year_records.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "analysis/todo_list_entries.h"

namespace {

constexpr std::int32_t kSunday = 1;
constexpr std::int32_t kFriday = 6;
constexpr std::int32_t kSaturday = 7;

std::int32_t WeekdayOf(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  return rec.weekday;
}

class BusinessCalendar : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    savedHook_ = YearDayBitsHook;
    InstallBusinessCalendar();
    ASSERT_TRUE(BeginUpdate());
    SetClosedWeekdays(static_cast<std::uint8_t>((1u << kSunday) | (1u << kSaturday)));
    for (std::int16_t year : {2024, 2025, 2026, 2030}) ASSERT_TRUE(Calendar_CreateYear(year));
    EndUpdate();
  }
  void TearDown() override {
    YearDayBitsHook = savedHook_;
    SetFiscalYearCreator(nullptr);
    ObjectsTest::TearDown();
  }

  // Every day of the year's record whose mark differs from "closed exactly
  // on the weekdays given".
  static std::vector<DayNumber> DaysNotMarkedAs(std::int16_t year, std::initializer_list<std::int32_t> weekdays) {
    std::vector<DayNumber> wrong;
    for (DayNumber d = DayNumberOf(year, 1, 1); d <= DayNumberOf(year, 12, 31); ++d) {
      bool closed = false;
      for (std::int32_t w : weekdays) closed = closed || WeekdayOf(d) == w;
      if (Calendar_IsClosedDay(d) != closed) wrong.push_back(d);
    }
    return wrong;
  }

  std::int32_t (*savedHook_)(std::int16_t, std::uint8_t*) = nullptr;
};

TEST_F(BusinessCalendar, NewYearsCloseTheClosedWeekdays) {
  for (std::int16_t year : {2024, 2025, 2026, 2030}) {
    EXPECT_TRUE(DaysNotMarkedAs(year, {kSunday, kSaturday}).empty()) << year;
  }
  EXPECT_FALSE(Calendar_IsClosedDay(DayNumberOf(2027, 1, 2))) << "a year without a record has no closed day";
}

TEST_F(BusinessCalendar, AWeekdayIsClosedAndOpenedInEveryYearAtOnce) {
  // A Sunday already opened by hand, and 31 December 2024 (a Tuesday, day
  // index 365 of a leap year).
  const DayNumber sunday = DayNumberOf(2025, 3, 2);
  const DayNumber lastOfLeapYear = DayNumberOf(2024, 12, 31);
  ASSERT_EQ(DayOfYearIndex(12, 31, 2024), 365);
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(Calendar_ToggleDay(sunday));
  EndUpdate();
  EXPECT_FALSE(Calendar_IsClosedDay(sunday));

  ASSERT_TRUE(BeginUpdate());
  Calendar_MarkWeekday(3, true);
  EndUpdate();
  EXPECT_TRUE(Calendar_IsClosedDay(lastOfLeapYear));
  for (std::int16_t year : {2024, 2025, 2026, 2030}) {
    const std::vector<DayNumber> wrong = DaysNotMarkedAs(year, {kSunday, 3, kSaturday});
    EXPECT_EQ(wrong, year == 2025 ? std::vector<DayNumber>{sunday} : std::vector<DayNumber>{}) << year;
  }
  EXPECT_EQ(GetClosedWeekdays(), (1u << kSunday) | (1u << 3) | (1u << kSaturday));

  ASSERT_TRUE(BeginUpdate());
  Calendar_MarkWeekday(kSunday, true);
  Calendar_MarkWeekday(3, false);
  EndUpdate();
  for (std::int16_t year : {2024, 2025, 2026, 2030}) {
    EXPECT_TRUE(DaysNotMarkedAs(year, {kSunday, kSaturday}).empty()) << year << ": the Sunday opened by hand too";
  }
  ASSERT_TRUE(BeginUpdate());
  Calendar_MarkWeekday(kSunday, false);
  EndUpdate();
  for (std::int16_t year : {2024, 2025, 2026, 2030}) EXPECT_TRUE(DaysNotMarkedAs(year, {kSaturday}).empty()) << year;
  EXPECT_EQ(GetClosedWeekdays(), 1u << kSaturday);
}

TEST_F(BusinessCalendar, DueDatesStepBackToTheLastOpenDay) {
  // Fridays closed as well: a Sunday goes back to the Thursday.
  ASSERT_TRUE(BeginUpdate());
  Calendar_MarkWeekday(kFriday, true);
  // New Year's Day 2026 (a Thursday) closed by hand.
  ASSERT_TRUE(Calendar_ToggleDay(DayNumberOf(2026, 1, 1)));
  EndUpdate();
  struct Case {
    DayNumber due, stepped;
  } const cases[] = {
      {DayNumberOf(2025, 6, 15), DayNumberOf(2025, 6, 12)},  // Sunday to Thursday
      {DayNumberOf(2025, 6, 12), DayNumberOf(2025, 6, 12)},  // open: kept
      {DayNumberOf(2025, 6, 13), DayNumberOf(2025, 6, 12)},  // Friday
      {DayNumberOf(2026, 1, 3), DayNumberOf(2025, 12, 31)},  // Saturday, across the closed New Year's Day
      {DayNumberOf(2027, 1, 2), DayNumberOf(2027, 1, 2)},    // a year without a record
  };
  for (const Case& c : cases) {
    DayNumber day = c.due;
    StepBackToCalendarDay(&day);
    EXPECT_EQ(day, c.stepped) << c.due;
    EXPECT_EQ(Calendar_LastOpenDay(c.due), c.stepped) << c.due;
  }
}

TEST_F(BusinessCalendar, AContactDueOnAClosedDayIsDueByTheDayBefore) {
  // A follow-up on Sunday 15 June 2025, listed for Saturday the 14th.
  ASSERT_TRUE(BeginUpdate());
  std::int32_t contact = 0;
  NewRecord(14, 14, &contact);
  std::uint8_t* r = UseRecordAtLeast(14, contact, 40);
  PutField<DayNumber>(r, 32, DayNumberOf(2025, 6, 15));
  MarkRecordChanged(14 * 525, contact);
  ReleaseRecord(14, contact);
  EndUpdate();
  const auto listed = [&] {
    ResetRecordList(kToDoReportList);
    AppendToDoListEntries(kToDoReportList, 8, DayNumberOf(2025, 6, 14), false);
    const bool found = RecordListCount(kToDoReportList) == 1 && RecordListBlock(kToDoReportList)[0] == contact;
    FreeRecordList(kToDoReportList);
    return found;
  };
  EXPECT_TRUE(listed()) << "due by Friday the 13th";
  YearDayBitsHook = nullptr;
  EXPECT_FALSE(listed()) << "without the calendar it is due on the Sunday";
}

TEST_F(BusinessCalendar, ShiftingTheYearsMakesCalendarYears) {
  ASSERT_TRUE(BeginUpdate());
  ShiftFiscalYearRecords(2025, 2026);
  EndUpdate();
  EXPECT_EQ(FindFiscalYearRecord(2024), 0);
  ASSERT_NE(FindFiscalYearRecord(2027), 0);
  ClearCompanySettingsCache();
  EXPECT_TRUE(DaysNotMarkedAs(2027, {kSunday, kSaturday}).empty());
}

}  // namespace
