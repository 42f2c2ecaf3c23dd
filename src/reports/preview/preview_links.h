// Drill-down from the report preview: the linked figures of the last run
// and what a click on one does. Following a link checks that it still
// applies (its condition field is not 0, the record it names still
// exists: otherwise a message and nothing opens), opens the window kind the
// link names on the record it names (the kind's open with a record, else
// its plain open), passes the link's transfers to the opened window and
// refreshes the windows of the record list the link names. The preview
// stays open behind the window it opened, so closing that window returns
// to it.
#pragma once

#include <cstdint>
#include <vector>

#include "reports/engine/preview_link_data.h"

struct ReportLink;
struct ReportLinkSpots;

// Set while a followed link opens its window.
extern std::int32_t FollowingLink;
// The links and linked figures of the preview's last run, to be filled by
// the run; emptied by ReportPreview_ForgetLinks.
ReportLinkSpots* PreviewLinkStore();
const std::vector<PreviewHotSpot>& ReportPreview_HotSpots();
void ReportPreview_ForgetLinks();

// The hot spot at character column and line index of the preview's lines.
bool ReportPreview_HitLink(std::int32_t column, std::int32_t line, PreviewHotSpot* out);
// Follows the hot spot's link; false when nothing was opened (a refused
// link has shown why; a window that would not open sets the failure flag).
bool ReportPreview_FollowLink(const PreviewHotSpot& spot);
// Passes each transfer of the link from the hot spot's record to the
// opened window (preview_link_transfers.h).
void ReportPreview_ApplyLinkParams(const ReportLink& link, const PreviewHotSpot& spot);
