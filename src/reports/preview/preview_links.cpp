// Drill-down from the report preview (preview_links.h).
#include "reports/preview/preview_links.h"

#include <cstdint>
#include <cstdlib>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/list_refresh.h"
#include "reports/engine/report_links.h"
#include "reports/engine/report_values.h"
#include "reports/preview/preview_link_transfers.h"
#include "windows/procedure_registry.h"

std::int32_t FollowingLink = 0;

namespace {

ReportLinkSpots PreviewLinks;
constexpr std::int16_t kPreviewTexts = 9500;
constexpr std::int16_t kLinkGoneItem = 21;

// A record type that names no record file counts as a record gone.
bool RecordStillExists(std::int16_t recordType, std::int32_t id) {
  if (recordType == 0) return true;
  if (recordType < 0 || recordType >= kRecordTypeCount || id == 0 || id == INT32_MIN) return false;
  const std::int32_t absolute = std::abs(id);
  if (UseRecord(recordType, absolute) == nullptr) return false;
  ReleaseRecord(recordType, absolute);
  return true;
}

bool ConditionHolds(const ReportLink& link, std::int32_t recordId) {
  if (link.conditionFieldId == 0) return true;
  std::uint32_t value = 0;
  GetFieldValueAsId(recordId, link.conditionFieldId, &value);
  return value != 0;
}

}  // namespace

ReportLinkSpots* PreviewLinkStore() { return &PreviewLinks; }

const std::vector<PreviewHotSpot>& ReportPreview_HotSpots() { return PreviewLinks.hotSpots; }

void ReportPreview_ForgetLinks() { PreviewLinks = ReportLinkSpots{}; }

bool ReportPreview_HitLink(std::int32_t column, std::int32_t line, PreviewHotSpot* out) {
  const PreviewHotSpot* spot = FindHotSpot(PreviewLinks.hotSpots, column, line);
  if (spot == nullptr) return false;
  *out = *spot;
  return true;
}

void ReportPreview_ApplyLinkParams(const ReportLink& link, const PreviewHotSpot& spot) {
  for (const ReportLinkTransfer& transfer : link.transfers) ApplyLinkTransfer(transfer.words, spot.link.recordId);
}

bool ReportPreview_FollowLink(const PreviewHotSpot& spot) {
  const auto index = static_cast<std::size_t>(spot.link.linkIndex);
  if (spot.link.linkIndex < 0 || index >= PreviewLinks.links.size()) return false;
  const ReportLink& link = PreviewLinks.links[index];
  const std::int32_t record = spot.link.recordId;
  // Values are read afresh: the books may have changed since the run.
  ForgetRowValues();
  if (!ConditionHolds(link, record) || !RecordStillExists(spot.link.targetKind, spot.link.targetId)) {
    AlertFromStringList(kPreviewTexts, kLinkGoneItem);
    return false;
  }
  const std::int32_t kind = LinkWindowKind(link, record);
  if (kind == 0) return false;
  FollowingLink = 1;
  if (ProcTable_Dispatch(kind, spot.link.targetId) == 0 && DispatchKindOpen(kind) == 0) ProgramFailureFlag = 1;
  FollowingLink = 0;
  if (ProgramFailureFlag != 0) return false;
  ReportPreview_ApplyLinkParams(link, spot);
  const std::int32_t list = LinkRefreshList(link, record);
  if (list != 0) RefreshDependentWindows(list);
  return true;
}
