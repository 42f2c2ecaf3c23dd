// The screen report's columns (preview_columns.h).
#include "reports/preview/preview_columns.h"

#include <cstdlib>

#include "core/string_lists.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_format.h"
#include "reports/list/report_contexts.h"

namespace {

// "field id=name" per field whose column is narrower than its full name.
constexpr std::int16_t kShortColumnNames = 9158;
constexpr std::int16_t kMaxShortNameItems = 200;

ReportContext* CurrentContext() {
  const std::int32_t i = CurrentReportContextIndex;
  if (i < 0 || i >= kReportContextCount || !ReportContexts[i].has_value()) return nullptr;
  return &*ReportContexts[i];
}

// The band's short name of a column's field; empty when it has none.
std::string ShortColumnName(std::int32_t fieldId) {
  for (std::int16_t item = 1; fieldId != 0 && item <= kMaxShortNameItems; ++item) {
    const std::string entry = GetIndString(kShortColumnNames, item).c_str();
    if (entry.empty()) break;
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos && std::atoi(entry.c_str()) == fieldId) return entry.substr(equals + 1);
  }
  return std::string();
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
    if (context == nullptr) {
      names.emplace_back();
      continue;
    }
    const ReportColumn& column = context->columns[static_cast<std::size_t>(span.position)];
    std::string name = ReportColumnName(column);
    const auto width = static_cast<std::size_t>(span.end - span.first);
    if (name.size() > width) {
      const std::string shorter = ShortColumnName(column.fieldId);
      if (!shorter.empty() && shorter.size() <= width) name = shorter;
    }
    names.push_back(name);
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
