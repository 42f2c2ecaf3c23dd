// Drill-down links (report_links.h). A word above its range's end names the
// field whose value for the record gives the number.
#include "reports/engine/report_links.h"

#include "reports/engine/report_values.h"

namespace {

// Constants up to 48 name a record type directly.
constexpr std::int32_t kLastConstantRecordType = 48;
// Above these, a link word is a field id.
constexpr std::int32_t kLastKindWord = 252;
// A word of 473 is still taken as a list number, but LinkRefreshList then turns it into 0, since
// the highest list it accepts is 472.
constexpr std::int32_t kLastListWord = 473;

std::int32_t FieldNumber(std::int32_t recordId, std::int32_t fieldId) {
  std::uint32_t value = 0;
  GetFieldValueAsId(recordId, static_cast<std::int16_t>(fieldId), &value);
  return static_cast<std::int32_t>(value);
}

// The limit decides how a word is read: 300 against the window kind limit of 252 is field 300's
// value for the record, while against the list limit of 473 it is list 300 itself.
std::int32_t WordOrField(std::int32_t word, std::int32_t lastWord, std::int32_t recordId) {
  return word > lastWord ? FieldNumber(recordId, word) : word;
}

}  // namespace

bool MakePreviewLinkData(const ReportItem& item, std::int32_t recordId, PreviewLinkData* out) {
  const std::vector<ReportLink>& links = LoadedReportFormat.links;
  if (!(item.itemFlags & kItemLink) || item.linkIndex < 0 || static_cast<std::size_t>(item.linkIndex) >= links.size())
    return false;
  const ReportLink& link = links[static_cast<std::size_t>(item.linkIndex)];
  // The condition is tested before anything is written, so a false return leaves *out as it was.
  if (link.conditionFieldId != 0 && FieldNumber(recordId, link.conditionFieldId) == 0) return false;
  out->linkIndex = static_cast<std::int16_t>(item.linkIndex);
  out->recordId = recordId;
  out->targetId = link.idFieldId != 0 ? FieldNumber(recordId, link.idFieldId) : 0;
  // The resolved value is cut to 16 bits and, unlike the window kind and the refresh list, gets no
  // range test here.
  out->targetKind = static_cast<std::int16_t>(
      link.flagField <= kLastConstantRecordType ? link.flagField : FieldNumber(recordId, link.flagField));
  return true;
}

bool AddHotSpot(std::vector<PreviewHotSpot>* hotSpots, std::int32_t recordId, const PreviewHotSpot& rectangle,
                const ReportItem& item) {
  // The link data is filled in on a copy, so a refused link leaves both the vector and the
  // caller's rectangle unchanged.
  PreviewHotSpot spot = rectangle;
  if (!MakePreviewLinkData(item, recordId, &spot.link)) return false;
  hotSpots->push_back(spot);
  return true;
}

// Where spots overlap, the one added first wins. The pointer refers into the vector, so a later
// AddHotSpot on it can invalidate the result.
const PreviewHotSpot* FindHotSpot(const std::vector<PreviewHotSpot>& hotSpots, std::int32_t x, std::int32_t y) {
  for (const PreviewHotSpot& spot : hotSpots) {
    if (spot.Contains(x, y)) return &spot;
  }
  return nullptr;
}

std::int32_t LinkWindowKind(const ReportLink& link, std::int32_t recordId) {
  const std::int32_t kind = WordOrField(link.targetKind, kLastKindWord, recordId);
  return kind >= 0 && kind <= kLastWindowKind ? kind : 0;
}

std::int32_t LinkRefreshList(const ReportLink& link, std::int32_t recordId) {
  const std::int32_t list = WordOrField(link.refreshList, kLastListWord, recordId);
  return list >= 0 && list <= kLastRecordList ? list : 0;
}
