// The windows' print orders (report_print_orders.h).
#include "reports/list/report_print_orders.h"

#include <algorithm>
#include <cstring>

#include "core/failure.h"
#include "objects/fiscal_periods.h"
#include "reports/engine/request_report.h"
#include "reports/fields/report_request.h"
#include "reports/list/report_commands.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/merge_templates.h"
#include "reports/list/report_export_window.h"
#include "reports/list/report_printing.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"

namespace {

template <std::size_t N>
void CopyText(const std::string& text, char (&out)[N]) {
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

std::int32_t PeriodOf(DayNumber day, bool yearEnd) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, yearEnd, &year, &period);
  return period;
}

void FillRequest(const ReportPrintOrder& order, std::int32_t catalogIndex) {
  ReportRequest& r = CurrentReportRequest;
  r.catalogueIndex = catalogIndex;
  r.reportSubKey = order.subKey;
  r.listSubKey = order.listSubKey;
  r.reportMode = order.reportMode;
  r.yearChoice = order.yearChoice;
  if (order.side >= 0) r.ledgerSide = order.side;
  if (order.filterSlot >= 0 && order.filterRecord != 0) SetReportFilterRecord(order.filterSlot, order.filterRecord);
  if (order.filterSlot >= 0 && !order.filterRecords.empty()) {
    SetReportFilterList(order.filterSlot, order.filterRecords.data(),
                        static_cast<std::int32_t>(order.filterRecords.size()));
  }
  if (order.secondSlot >= 0 && order.secondRecord != 0) SetReportFilterRecord(order.secondSlot, order.secondRecord);
  if (order.datesSet) {
    r.fromDate = order.fromDate;
    r.toDate = order.toDate;
    r.fromAdjustment = order.fromYearEnd ? 1 : 0;
    r.toAdjustment = order.toYearEnd ? 1 : 0;
    r.firstPeriod = PeriodOf(order.fromDate, order.fromYearEnd);
    r.lastPeriod = PeriodOf(order.toDate, order.toYearEnd);
  }
  if (order.includeDay != 0 && (order.includeDay < r.fromDate || order.includeDay > r.toDate)) {
    r.fromDate = std::min(r.fromDate, order.includeDay);
    r.toDate = std::max(r.toDate, order.includeDay);
    r.firstPeriod = PeriodOf(r.fromDate, r.fromAdjustment != 0);
    r.lastPeriod = PeriodOf(r.toDate, r.toAdjustment != 0);
  }
  if (order.fiscalYear >= 0) r.fiscalYear = order.fiscalYear;
  if (order.asOfSet) {
    r.asOfFlag = 1;
    r.asOfDate = order.asOfDate;
  }
  r.statusOnly = order.statementOnly ? 1 : 0;
  if (order.includeZeroRows >= 0) r.includeZeroRows = order.includeZeroRows;
  if (order.accountLevel >= 0) r.accountLevel = order.accountLevel;
  if (order.variant >= 0) r.variant = order.variant;
  if (order.thisYearBudgets) r.groupingStyle = kThisYearBudgets;
  if (order.costChoice >= 0) r.costChoice = order.costChoice;
  CopyText(order.referenceFrom, r.numberFromText);
  CopyText(order.referenceTo, r.numberToText);
  CopyText(order.memo, r.filterMemo);
  r.rangeFromAmount = order.amountFrom;
  r.rangeToAmount = order.amountTo;
}

}  // namespace

bool PrintReportForOrder(const ReportPrintOrder& asked) {
  ReportPrintOrder order = asked;
  if (order.askDestination) {
    ProgramFailureFlag = 0;
    order.destination = ChooseExportFormat(kDestinationTabs, true);
    if (ProgramFailureFlag != 0) return false;
  }
  const std::int32_t index = RequestReport(order.reportId, order.group, order.subKey, order.listNumber);
  if (index < 0) return false;
  FillRequest(order, index);
  if (!Report_CheckWidth()) {
    PostRegistryCommand(kReportListKind, index);
    return false;
  }
  if (order.destination == kReportOrderToWordProcessor) {
    MergeTemplateName = GetMergeTemplateName(order.mergeTemplate);
    MergeRecordCount = order.mergeRecordCount;
  }
  if (order.destination != kReportOrderToPrinter) {
    CurrentReportRequest.destination = order.destination;
    PostAppEvent(kOpenKindQueue, kReportExportKind, 0);
    return true;
  }
  PostAppEvent(kOpenKindQueue, kReportPrintingKind, 0);
  return true;
}
