// Report contexts (report_contexts.h).
#include "reports/list/report_contexts.h"

std::optional<ReportContext> ReportContexts[kReportContextCount];

namespace {

bool IsContext(std::int32_t i) { return i >= 0 && i < kReportContextCount; }

}  // namespace

void AllocateReportContext(std::int32_t i) {
  if (!IsContext(i)) return;
  ReportContext context;
  for (std::int32_t c = 0; c < kMaxReportColumn; ++c) context.columns[c].columnNumber = static_cast<std::int16_t>(c + 1);
  ReportContexts[i] = std::move(context);
}

void DisposeReportContext(std::int32_t i) {
  if (IsContext(i)) ReportContexts[i].reset();
}

void ResetReportContext(std::int32_t i) {
  DisposeReportContext(i);
  AllocateReportContext(i);
}

void DisposeReportContexts() {
  for (std::int32_t i = 0; i < kReportContextCount; ++i) DisposeReportContext(i);
}

void CopyReportContext(std::int32_t i) {
  if (!IsContext(i)) return;
  ReportContexts[i] = ReportContexts[1 - i];
}
