// Timesheet week grid fields (timesheet_week_fields.h).
#include "reports/fields/timesheet_week_fields.h"

#include "core/rounding.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/slip_fields.h"
#include "timebilling/timesheet_week.h"

namespace {

constexpr std::int16_t kSlipType = 32;
constexpr int kUnits = 16;

}  // namespace

std::vector<TimesheetWeekEntry>& TimesheetWeekTable() {
  static std::vector<TimesheetWeekEntry> table;
  return table;
}

void ReportWeekRangeField(std::int32_t /*id*/, char* out) {
  const DayNumber start = ReportWeekStart();
  WriteTextValue(Timesheet_FormatWeekTitle(start, start + kTimesheetWeekDays - 1), out);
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
