// Report contexts (report_contexts.h).
#include "reports/list/report_contexts.h"

#include "reports/list/report_context_moves.h"

std::optional<ReportContext> ReportContexts[kReportContextCount];

namespace {

bool IsContext(std::int32_t i) { return i >= 0 && i < kReportContextCount; }

// The lists whose year choice follows the dates.
bool YearChoiceFollowsDates(std::int32_t list) {
  for (std::int32_t l : {339, 340, 341, 345, 374, 382, 415, 416, 418, 425, 426, 440, 458, 472}) {
    if (l == list) return true;
  }
  return false;
}

// The saved request with the options whose changes do not count taken
// from the current one.
ReportRequest WithUncountedOptions(ReportRequest saved, const ReportRequest& current) {
  saved.destination = current.destination;
  saved.fromDate = current.fromDate;
  saved.toDate = current.toDate;
  saved.fromAdjustment = current.fromAdjustment;
  saved.toAdjustment = current.toAdjustment;
  saved.secondFromDate = current.secondFromDate;
  saved.secondToDate = current.secondToDate;
  saved.firstPeriod = current.firstPeriod;
  saved.lastPeriod = current.lastPeriod;
  saved.fiscalYear = current.fiscalYear;
  saved.secondFiscalYear = current.secondFiscalYear;
  saved.asOfDate = current.asOfDate;
  saved.asOfAdjustment = current.asOfAdjustment;
  saved.payrollYearChoice = current.payrollYearChoice;
  if (YearChoiceFollowsDates(current.listNumber)) saved.yearChoice = current.yearChoice;
  return saved;
}

}  // namespace

void AllocateReportContext(std::int32_t i) {
  if (!IsContext(i)) return;
  ReportContext context;
  context.columns = EmptyColumnTable();
  ReportContexts[i] = std::move(context);
}

void DisposeReportContext(std::int32_t i) {
  if (IsContext(i)) ReportContexts[i].reset();
}

void ResetReportContext(std::int32_t i) {
  DisposeReportContext(i);
  AllocateReportContext(i);
}

std::int16_t ContextNegativeStyle(std::int32_t i) {
  if (!IsContext(i) || !ReportContexts[i].has_value()) return 0;
  return StyleBlockFromBytes(ReportContexts[i]->styleBlock.data()).negativeStyle;
}

void DisposeReportContexts() {
  for (std::int32_t i = 0; i < kReportContextCount; ++i) DisposeReportContext(i);
}

void CopyReportContext(std::int32_t i) {
  if (!IsContext(i)) return;
  ReportContexts[i] = ReportContexts[1 - i];
}

bool ReportChangedSinceSaved(std::int32_t i) {
  if (!IsContext(i) || !ReportContexts[i] || !ReportContexts[i]->savedRequest) return true;
  return !(WithUncountedOptions(*ReportContexts[i]->savedRequest, CurrentReportRequest) == CurrentReportRequest);
}

void LayOutContextColumns(std::int32_t i, std::int16_t reportId) {
  if (!IsContext(i)) return;
  if (!ReportContexts[i]) AllocateReportContext(i);
  ReportContext& context = *ReportContexts[i];
  ReportColumnTable format;
  const std::int32_t count = FormatReportColumns(&format);
  if (context.columnsReportId == reportId && context.savedColumnCount > 0) {
    MergeReportColumns(format, count, &context.columns);
  } else {
    context.columns = format;
  }
  context.savedColumnCount = count;
  context.columnsReportId = reportId;
  ApplyReportColumns(context.columns, count);
}

void MoveReportContextsForSelection(bool previewOpen, bool showedOld, bool showsNew, bool emptyOnSwitch) {
  if (!previewOpen) {
    if (emptyOnSwitch) DisposeReportContext(0);
    return;
  }
  if (showedOld && !showsNew) {
    CopyReportContext(1);
    DisposeReportContext(0);
  } else if (showsNew && !showedOld) {
    CopyReportContext(0);
    DisposeReportContext(1);
  } else if (!showedOld && !showsNew && emptyOnSwitch && !ReportContexts[1].has_value()) {
    CopyReportContext(1);
    DisposeReportContext(0);
  }
}

void EmptyReportContext(std::int32_t i) { DisposeReportContext(i); }

std::int32_t ReportContextReportId(std::int32_t i) {
  if (i < 0 || i >= kReportContextCount || !ReportContexts[i].has_value() || !ReportContexts[i]->holdsRequest) return 0;
  return ReportContexts[i]->request.reportId;
}

bool AnyReportContextChanged() {
  for (const std::optional<ReportContext>& context : ReportContexts) {
    if (context.has_value() && context->changed) return true;
  }
  return false;
}

void ForgetReportContextChanges() {
  for (std::optional<ReportContext>& context : ReportContexts) {
    if (context.has_value()) context->changed = false;
  }
}
