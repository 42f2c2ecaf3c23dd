// Timesheet week grid fields (timesheet_week_fields.h).
#include "reports/fields/timesheet_week_fields.h"

#include <string>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/slip_fields.h"

namespace {

constexpr std::int16_t kSlipType = 32;
constexpr int kUnits = 16;
constexpr std::int16_t kMonthNames = 20202;
constexpr std::int16_t kWeekTexts = 8060;
constexpr std::int16_t kTitleItem = 53;
constexpr std::int16_t kYearSeparatorItem = 54;
constexpr std::int16_t kDaySeparatorItem = 55;

std::string MonthAndDay(const DateRec& date) {
  return std::string(GetIndString(kMonthNames, date.month).c_str()) + GetIndString(kWeekTexts, kDaySeparatorItem).c_str() +
         std::to_string(date.day);
}

std::string WithYear(const std::string& text, const DateRec& date) {
  return text + GetIndString(kWeekTexts, kYearSeparatorItem).c_str() + std::to_string(date.year);
}

}  // namespace

std::vector<TimesheetWeekEntry>& TimesheetWeekTable() {
  static std::vector<TimesheetWeekEntry> table;
  return table;
}

sys::CString TimesheetWeekRangeText(DayNumber first, DayNumber last) {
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

void ReportWeekRangeField(std::int32_t /*id*/, char* out) {
  const DayNumber start = ReportWeekStart();
  WriteTextValue(TimesheetWeekRangeText(start, start + kTimesheetWeekDays - 1), out);
}

template <std::int32_t Day>
void WeekTableUnitsField(std::int32_t row, char* out) {
  double units = 0;
  for (const TimesheetWeekEntry& entry : TimesheetWeekTable()) {
    if (entry.key != row) continue;
    units = RoundToDecimals(2, RecordImage(kSlipType, entry.slips[Day - 1]).Get<double>(kUnits));
    break;
  }
  ReportWorkingValues[Day - 1] = units;
  WriteMoneyValue(units, out);
}
template void WeekTableUnitsField<1>(std::int32_t, char*);
template void WeekTableUnitsField<2>(std::int32_t, char*);
template void WeekTableUnitsField<3>(std::int32_t, char*);
template void WeekTableUnitsField<4>(std::int32_t, char*);
template void WeekTableUnitsField<5>(std::int32_t, char*);
template void WeekTableUnitsField<6>(std::int32_t, char*);
template void WeekTableUnitsField<7>(std::int32_t, char*);
