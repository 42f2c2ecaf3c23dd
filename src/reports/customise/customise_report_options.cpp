// The customise window's context options (customise_report_options.h).
#include "reports/customise/customise_report_options.h"

#include <optional>

#include "reports/engine/report_catalog.h"
#include "reports/list/report_contexts.h"
#include "reports/list/report_dispatch.h"

namespace {

constexpr std::size_t kDisplayFlagsByte = 132;

ReportContext* ContextAt(std::int32_t i) {
  if (i < 0 || i >= kReportContextCount || !ReportContexts[i].has_value()) return nullptr;
  return &*ReportContexts[i];
}

}  // namespace

CustomiseContextFacts CustomiseContextFactsOf(std::int32_t contextIndex) {
  const ReportContext* context = ContextAt(contextIndex);
  if (context == nullptr) return {};
  return CustomiseContextFacts{true, context->reportId, context->reportSubKey, context->savedColumnCount};
}

SavedReportOptions* CustomiseKeptOptions(std::int32_t contextIndex) {
  ReportContext* context = ContextAt(contextIndex);
  return context != nullptr ? &context->keptOptions : nullptr;
}

DisplayFlags ContextDisplayFlags(std::int32_t contextIndex) {
  const ReportContext* context = ContextAt(contextIndex);
  if (context == nullptr) return {};
  return DisplayFlags{context->styleBlock[kDisplayFlagsByte], context->styleBlock[kDisplayFlagsByte + 1]};
}

void StoreContextDisplayFlags(std::int32_t contextIndex, const DisplayFlags& flags, bool customReport) {
  ReportContext* context = ContextAt(contextIndex);
  if (context == nullptr) return;
  if (ContextDisplayFlags(contextIndex) != flags && customReport) context->changed = true;
  context->styleBlock[kDisplayFlagsByte] = flags[0];
  context->styleBlock[kDisplayFlagsByte + 1] = flags[1];
}

std::int32_t* CustomiseOptionWord(std::int32_t box, ReportRequest& r, SavedReportOptions& kept) {
  switch (box) {
    case 500: case 502: case 503: return &r.includeZeroRows;
    case 504: return &r.checkOption504;
    case 506: return &r.checkOption506;
    case 509: return &r.checkOption509;
    case 198: return &kept.checkOption198;
    case 501: return &kept.checkOption501;
    case 505: return &kept.checkOption505;
    case 507: return &kept.checkOption507;
    case 510: return &kept.checkOption510;
    case 511: case 513: return &kept.checkOption511;
    case 512: case 519: case 530: return &kept.checkOption512;
    case 514: return &kept.checkOption514;
    case 515: return &kept.checkOption515;
    case 516: return &kept.checkOption516;
    case 517: return &kept.checkOption517;
    case 518: return &kept.checkOption518;
    default: return nullptr;
  }
}

void NoteContextReport(std::int32_t contextIndex, std::int32_t catalogIndex) {
  ReportContext* context = ContextAt(contextIndex);
  if (context == nullptr || !IsValidCatalogIndex(catalogIndex)) return;
  context->reportId = static_cast<std::int16_t>(GetReportCatalogId(catalogIndex));
  context->reportGroup = static_cast<std::int16_t>(GetReportGroup(catalogIndex));
  context->reportSubKey = static_cast<std::int16_t>(GetReportSubKey(catalogIndex));
}

void SeedPreviewContext() {
  const std::int32_t preview = GetReportContextIndex(kReportPreviewKind);
  if (!ReportContexts[preview].has_value()) CopyReportContext(preview);
}

ReportColumnTable* ContextColumns(std::int32_t contextIndex, std::int32_t* count) {
  ReportContext* context = ContextAt(contextIndex);
  *count = context != nullptr ? context->savedColumnCount : 0;
  return context != nullptr ? &context->columns : nullptr;
}

void MarkContextChanged(std::int32_t contextIndex) {
  if (ReportContext* context = ContextAt(contextIndex)) context->changed = true;
}
