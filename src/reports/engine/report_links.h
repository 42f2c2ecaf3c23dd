// Drill-down links of a report: what a linked figure carries (the link, the
// row's record, the record to open and the record type to check) and which
// window and record list the link names when it is followed. Link words and
// the field values they point at come from the format and the company
// file, so the window kind and the record list are accepted only in their
// ranges (kinds 0 to 251, lists 0 to 472); anything else counts as none.
#pragma once

#include <cstdint>
#include <vector>

#include "reports/engine/preview_link_data.h"
#include "reports/engine/report_format.h"

constexpr std::int32_t kLastWindowKind = 251;
constexpr std::int32_t kLastRecordList = 472;

// The drill-down links of a run and its linked figures.
struct ReportLinkSpots {
  std::vector<ReportLink> links;
  std::vector<PreviewHotSpot> hotSpots;
};

// The link data of an item with the drill-down flag for the row's record;
// false when the item has no link, or the link's condition field is 0.
bool MakePreviewLinkData(const ReportItem& item, std::int32_t recordId, PreviewLinkData* out);
// Appends the hot spot of an item's figure at the rectangle when the item
// has a link that holds for the record; false, nothing appended, otherwise.
bool AddHotSpot(std::vector<PreviewHotSpot>* hotSpots, std::int32_t recordId, const PreviewHotSpot& rectangle,
                const ReportItem& item);
// The first hot spot containing the point; null when none does.
const PreviewHotSpot* FindHotSpot(const std::vector<PreviewHotSpot>& hotSpots, std::int32_t x, std::int32_t y);
// The window kind the link opens for the record; 0 for none or a kind out
// of range.
std::int32_t LinkWindowKind(const ReportLink& link, std::int32_t recordId);
// The record list to refresh after the link is followed; 0 for none or a
// list out of range.
std::int32_t LinkRefreshList(const ReportLink& link, std::int32_t recordId);
