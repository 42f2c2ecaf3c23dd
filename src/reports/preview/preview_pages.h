// The preview's page view: the report run as the printing runs it, its
// pages recorded as the pictures the printer plays, with each page's
// linked figures where the page shows them. On screen the pages stand one
// under another on a grey ground, each drawn from its picture at the
// screen's resolution, or smaller when the body is narrower than a page.
// Printing from the page view prints these same pages.
#pragma once

#include <cstdint>
#include <vector>

#include "core/drawing_primitives.h"
#include "reports/engine/preview_link_data.h"
#include "services/printing_manager.h"

// The gap around the pages on screen, in pixels.
constexpr std::int32_t kPreviewPageGap = 8;

// The pages of the last page-view run.
struct PreviewPageStore {
  PictureList pictures;
  // Each page's linked figures, in the page's device units.
  std::vector<std::vector<PreviewHotSpot>> hotSpots;
  // The printable page in device units and the device's resolution.
  std::int32_t pageWidth = 0;
  std::int32_t pageHeight = 0;
  std::int32_t dpiX = 0;
  std::int32_t dpiY = 0;
  // The printed lines' character width in device units: on screen each
  // character goes where the printer puts it, whatever the width of the
  // screen's smaller font.
  std::int32_t charWidth = 0;
};

extern PreviewPageStore PreviewPages;

// Where the pages stand in a body of the given width: the scale from
// device units to pixels, each page's size on screen, and its left edge.
struct PreviewPageView {
  double scale = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t left = 0;
  // The top of page n, pixels from the top of the first (scrolled) row.
  std::int32_t PageTop(std::int32_t n) const { return kPreviewPageGap + n * (height + kPreviewPageGap); }
};
PreviewPageView PreviewPages_View(std::int32_t bodyWidth, std::int32_t screenDpi);
// The height in pixels of every page with its gaps.
std::int32_t PreviewPages_TotalHeight(const PreviewPageView& view);
// The page whose top lies at or above the point y of the stacked pages;
// -1 above the first.
std::int32_t PreviewPages_PageAt(const PreviewPageView& view, std::int32_t y);

// Runs the report of the catalogue index (its format loaded again when a
// run has freed it) into pages and their links; false when the report was
// refused or gave no page. The links go to the preview's link store.
bool PreviewPages_Build(std::int32_t catalogIndex);
std::int32_t PreviewPages_Count();
void PreviewPages_Free();

// The linked figure at the point (x, y) of the stacked pages in the view:
// only page n = the page the point lies on counts, and only its own hot
// spots; false below the last page, between pages and off the figures.
bool PreviewPages_HitLink(const PreviewPageView& view, std::int32_t x, std::int32_t y, PreviewHotSpot* out);

// Draws the pages that meet the body, with the stacked pages scrolled up by
// scrollY pixels; everything clipped to the body.
void PreviewPages_Draw(gdi::HDC dc, const gdi::RECT& body, std::int32_t scrollY, const PreviewPageView& view);
