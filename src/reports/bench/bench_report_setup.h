// Setting a catalogued report up for a benchmark's run, as the report list
// sets it up: the kept request and the shared run values cleared first.
#pragma once

#include <cstdint>

#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"

inline bool PrepareReportFromList(std::int32_t reportId) {
  PreviousRequest = ReportRequest{};
  ClearReportRunValues();
  const std::int32_t index = FindReportCatalogEntry(reportId, 1, 0);
  return index >= 0 && PrepareReportRun(index, kReportListKind);
}
