// Showing one report for a window outside the reports: the integrity check
// (kind 211) shows the reports that explain what it found over its date
// range, the process payroll window (kind 208) the pay run's reports for
// its payment date, pay period and employee, and the command centres a
// report by its catalogue key. The report list closes (and for reports 220
// and 224 the preview), the report's options are set up as usual, then
// overwritten from the calling window's values, and the report runs to the
// preview.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "reports/fields/report_request.h"

constexpr std::int32_t kIntegrityCheckCaller = 211;
constexpr std::int32_t kProcessPayrollCaller = 208;

// What the calling window hands over.
struct ReportPresetSource {
  // The integrity check's date range, with the year-end adjustment flags.
  DayNumber rangeStart = 0;
  std::int32_t rangeStartAdjust = 0;
  DayNumber rangeEnd = 0;
  std::int32_t rangeEndAdjust = 0;
  // A value some integrity-check presets read: the tax side of report 158
  // (10 collected, anything else paid); -1 for none.
  std::int32_t extra = -1;
  // The process payroll window, while it is open.
  bool payrollOpen = false;
  DayNumber paymentDate = 0;
  DayNumber payPeriodStart = 0;
  DayNumber payPeriodEnd = 0;
  bool allEmployees = true;
  std::int32_t employee = 0;
  std::int32_t payFrequency = 0;
};

// Overwrites the request's options with the presets of the calling kind and
// report; other kinds and reports leave it as it is.
void ApplyReportPresets(ReportRequest* request, std::int32_t reportId, std::int32_t callingKind,
                        const ReportPresetSource& source);

// Runs the report of the catalogue key to the preview with the presets;
// failures set the failure flag (nothing more happens when a window
// refuses to close).
void RunReportWithPresets(std::int32_t reportId, std::int32_t group, std::int32_t subKey, std::int32_t listNumber,
                          std::int32_t callingKind, const ReportPresetSource& source);
