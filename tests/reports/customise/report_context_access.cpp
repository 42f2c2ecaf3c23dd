#include "report_context_access.h"

#include "reports/list/report_contexts.h"

ReportRequest ContextRequest(std::int32_t i) {
  return ReportContexts[i].has_value() ? ReportContexts[i]->request : ReportRequest{};
}

void DisposeContexts() { DisposeReportContexts(); }
