// The timesheet's week (timesheet_week.h).
#include "timebilling/timesheet_week.h"

#include <string>

#include "core/string_lists.h"

namespace {

constexpr std::int16_t kMonthNames = 20202;
constexpr std::int16_t kWeekTexts = 8060;
constexpr std::int16_t kTitleItem = 53;
constexpr std::int16_t kYearSeparatorItem = 54;
constexpr std::int16_t kDaySeparatorItem = 55;
constexpr std::int16_t kMondayItem = 3;
constexpr std::int16_t kBeforeFirstDayItem = 15;

std::string MonthAndDay(const DateRec& date) {
  return std::string(GetIndString(kMonthNames, date.month).c_str()) + GetIndString(kWeekTexts, kDaySeparatorItem).c_str() +
         std::to_string(date.day);
}

std::string WithYear(const std::string& text, const DateRec& date) {
  return text + GetIndString(kWeekTexts, kYearSeparatorItem).c_str() + std::to_string(date.year);
}

}  // namespace

sys::CString Timesheet_FormatWeekTitle(DayNumber first, DayNumber last) {
  DateRec start{};
  DateRec end{};
  DayNumberToDateRec(first, &start);
  DayNumberToDateRec(last, &end);
  std::string startText = MonthAndDay(start);
  if (start.year != end.year) startText = WithYear(startText, start);
  const std::string endText = WithYear(MonthAndDay(end), end);
  sys::CString title;
  LoadListStringParams(title, kWeekTexts, kTitleItem, startText.c_str(), endText.c_str(), "", "");
  return title;
}

std::int16_t Timesheet_WeekdayTextItem(std::int32_t firstWeekday, std::int32_t day) {
  return static_cast<std::int16_t>(kMondayItem + (firstWeekday + day - 1) % kTimesheetDays);
}

// The days of the month count on from the week's first day and start again
// at 1 past the length of that day's month.
std::int16_t Timesheet_DayNumberTextItem(DayNumber weekStart, std::int32_t day) {
  DateRec start{};
  DayNumberToDateRec(weekStart, &start);
  const std::int32_t length = DaysInMonth(start.month, start.year);
  std::int32_t dayOfMonth = start.day + day - 1;
  if (dayOfMonth > length) dayOfMonth -= length;
  return static_cast<std::int16_t>(kBeforeFirstDayItem + dayOfMonth);
}
