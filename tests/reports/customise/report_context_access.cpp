#include "report_context_access.h"

#include "data/record_layout.h"
#include "objects/record_fields.h"
#include "reports/engine/report_list_filters.h"
#include "reports/list/report_contexts.h"

ReportRequest ContextRequest(std::int32_t i) {
  return ReportContexts[i].has_value() ? ReportContexts[i]->request : ReportRequest{};
}

void DisposeContexts() { DisposeReportContexts(); }

ReportColumnTable ContextColumnsOf(std::int32_t i) {
  return ReportContexts[i].has_value() ? ReportContexts[i]->columns : EmptyColumnTable();
}

std::vector<std::int32_t> AccountIdsByNumber() {
  return RecordIdsUnder(kRecordTypeAccount, account::kIndexByNumber, nullptr, 0);
}
