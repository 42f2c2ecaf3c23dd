// The screen report's columns (preview_columns.h).
#include "reports/preview/preview_columns.h"

#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_format.h"
#include "reports/list/report_contexts.h"

namespace {

ReportContext* CurrentContext() {
  const std::int32_t i = CurrentReportContextIndex;
  if (i < 0 || i >= kReportContextCount || !ReportContexts[i].has_value()) return nullptr;
  return &*ReportContexts[i];
}

}  // namespace

std::vector<ReportColumnSpan> PreviewColumns_Spans() {
  const ReportContext* context = CurrentContext();
  if (context == nullptr || !LoadedReportFormat.columnLayoutOn || context->savedColumnCount <= 0) return {};
  return ShownColumnSpans(context->columns, context->savedColumnCount, LoadedReportFormat.leftMargin);
}

std::vector<std::string> PreviewColumns_Names(const std::vector<ReportColumnSpan>& spans) {
  const ReportContext* context = CurrentContext();
  std::vector<std::string> names;
  for (const ReportColumnSpan& span : spans) {
    names.push_back(context != nullptr ? ReportColumnName(context->columns[static_cast<std::size_t>(span.position)])
                                       : std::string());
  }
  return names;
}

bool PreviewColumns_Move(const std::vector<ReportColumnSpan>& spans, std::int32_t dragged, std::int32_t doubledCentre,
                         bool customReport) {
  ReportContext* context = CurrentContext();
  if (context == nullptr) return false;
  const std::int32_t target = DroppedColumnIndex(spans, dragged, doubledCentre);
  if (!MoveShownColumn(&context->columns, context->savedColumnCount, spans, dragged, target)) return false;
  // A saved custom report now differs from its file; the catalogue's
  // reports keep no file to differ from.
  if (customReport) context->changed = true;
  return true;
}

bool PreviewColumns_SetWidth(const std::vector<ReportColumnSpan>& spans, std::int32_t shown, std::int32_t width,
                             bool customReport) {
  ReportContext* context = CurrentContext();
  if (context == nullptr || !SetShownColumnWidth(&context->columns, spans, shown, width)) return false;
  if (customReport) context->changed = true;
  return true;
}

const ReportColumnTable* PreviewColumns_Table() {
  const ReportContext* context = CurrentContext();
  return context != nullptr ? &context->columns : nullptr;
}

bool PreviewColumns_Changed() {
  const ReportContext* context = CurrentContext();
  return context != nullptr && context->changed;
}
