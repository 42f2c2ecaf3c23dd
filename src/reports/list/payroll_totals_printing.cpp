// The payroll totals window's Print; see payroll_totals_printing.h.
#include "reports/list/payroll_totals_printing.h"

#include "payroll/payroll_totals.h"
#include "payroll/payroll_totals_window.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/report_request.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_printing.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"

namespace {

constexpr std::int32_t kPrintProcedureTable = 19;
constexpr std::int32_t kEmployeeSlot = 0;
constexpr std::int32_t kYearReportPeriod = 17;

}  // namespace

std::int32_t PayrollTotalsReportPeriod(std::int32_t windowPeriod) {
  if (windowPeriod < kTotalsYear) return windowPeriod + 1;
  if (windowPeriod == kTotalsYear) return kYearReportPeriod;
  return windowPeriod;
}

bool PayrollTotals_Print() {
  // The last paycheck's rows are journal lines, which the history report
  // cannot read: they print through the report over the lines.
  const std::int32_t period = PayrollTotals_ShownPeriod();
  const bool lastPaycheck = period == kTotalsLastPaycheck;
  const std::int32_t index = lastPaycheck
                                 ? RequestReport(kLastPaycheckTotalsReport, kHiddenReportGroup, 0, kTotalsRowsList)
                                 : RequestReport(kPayrollTotalsReport, kPayrollTotalsReportGroup, 0, kTotalsRowsList);
  if (index < 0) return false;
  CurrentReportRequest.catalogueIndex = index;
  SetReportFilterRecord(kEmployeeSlot, PayrollTotals_ShownEmployee());
  CurrentReportRequest.reportMode = lastPaycheck ? 0 : PayrollTotalsReportPeriod(period);
  if (!Report_CheckWidth()) return false;
  PostAppEvent(kOpenKindQueue, kReportPrintingKind, 0);
  return true;
}

void RegisterPayrollTotalsPrinting() {
  RegisterKindProc(kPrintProcedureTable, kPayrollTotalsKind, [](std::int32_t) { PayrollTotals_Print(); });
}
