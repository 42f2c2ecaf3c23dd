// The timesheet report's rows (report_timesheet_list.h).
#include "reports/engine/report_timesheet_list.h"

#include <vector>

#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/fields/report_request.h"
#include "reports/fields/slip_fields.h"
#include "reports/fields/timesheet_week_fields.h"
#include "timebilling/record_list_slips.h"

void BuildTimesheetReportList(std::int16_t n) {
  std::vector<TimesheetWeekEntry>& table = TimesheetWeekTable();
  table.clear();
  const std::vector<std::int32_t>& employees = CurrentReportRequest.filterSlots[0];
  if (employees.size() != 1) return;
  // The groups are built with the report's week in place of the timesheet
  // window's, which gets its own back.
  SlipListSettings& settings = SlipListSettingsNow();
  const SlipListSettings windowSettings = settings;
  settings.groupEmployee = employees[0];
  settings.groupStart = ReportWeekStart();
  settings.groupEnd = settings.groupStart + kTimesheetWeekDays - 1;
  BuildSlipGroups(n);
  settings = windowSettings;
  const std::int32_t* block = RecordListBlock(n);
  const std::vector<std::int32_t> groups(block, block + RecordListCount(n));
  ResetRecordList(n);
  for (std::size_t g = 0; g + kSlipGroupSlots <= groups.size(); g += kSlipGroupSlots) {
    TimesheetWeekEntry entry;
    entry.key = groups[g];
    for (int d = 0; d < kTimesheetWeekDays; ++d) entry.slips[d] = groups[g + 1 + static_cast<std::size_t>(d)];
    table.push_back(entry);
    AppendToRecordList(n, entry.key);
  }
}

void RegisterReportTimesheetList() { SetRecordListCase(kTimesheetReportList, BuildTimesheetReportList); }
