// Drill-down links of a report: what a linked figure carries (the link, the
// row's record, the record to open and the record type to check) and which
// window and record list the link names when it is followed. Link words and
// the field values they point at come from the format and the company
// file, so the window kind and the record list are accepted only in their
// ranges (kinds 0 to 251, lists 0 to 472); anything else counts as none.
#pragma once

#include <cstdint>

#include "reports/engine/report_format.h"

constexpr std::int32_t kLastWindowKind = 251;
constexpr std::int32_t kLastRecordList = 472;

struct PreviewLinkData {
  std::int16_t linkIndex = 0;
  std::int32_t recordId = 0;
  std::int32_t targetId = 0;
  std::int16_t targetKind = 0;  // the record type to check, 0 none

  bool operator==(const PreviewLinkData&) const = default;
};

// The link data of an item with the drill-down flag for the row's record;
// false when the item has no link, or the link's condition field is 0.
bool MakePreviewLinkData(const ReportItem& item, std::int32_t recordId, PreviewLinkData* out);
// The window kind the link opens for the record; 0 for none or a kind out
// of range.
std::int32_t LinkWindowKind(const ReportLink& link, std::int32_t recordId);
// The record list to refresh after the link is followed; 0 for none or a
// list out of range.
std::int32_t LinkRefreshList(const ReportLink& link, std::int32_t recordId);
