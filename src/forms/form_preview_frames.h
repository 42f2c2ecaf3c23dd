// Where the form preview puts its pages on screen: the page frame and the
// printable frame of a page at a zoom, converted from the printer's
// resolution to the screen's, the gap between pages, the scroll ranges of
// the stacked pages, and the zoom as the zoom field shows and takes it.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/gdi.h"
#include "services/printing_manager.h"

// The highest zoom the field takes, in percent (500 is taken, 501 is not).
constexpr double kMostZoomPercent = 500.5;
// How far the first page stands inside the preview area, in pixels.
constexpr std::int32_t kPreviewMargin = 20;
// The screen resolution used when the screen reports none.
constexpr std::int32_t kFallbackScreenDpi = 80;

struct FormPreviewFrames {
  gdi::RECT page{};
  gdi::RECT printable{};
  std::int32_t gap = 0;
  std::int32_t PageHeight() const { return page.bottom - page.top; }
  std::int32_t PageWidth() const { return page.right - page.left; }
};

// The frames of the first page at the zoom (1.0 is 100 percent), their
// top-left corner kPreviewMargin pixels inside the area's. A printer that
// reports no resolution stands for a page of (-20, -40, 660, 840) with a
// printable area of (0, 0, 640, 800) at 3.3125 units per inch; a screen
// that reports none for 80 pixels per inch.
FormPreviewFrames FormPreview_Frames(const PageGeometry& printer, std::int32_t screenDpiX, std::int32_t screenDpiY,
                                     double zoom, std::int32_t areaLeft, std::int32_t areaTop);
// The scroll ranges in steps of step pixels: down every page with its gap,
// across one page's width, each with the margin and one step to spare.
std::int32_t FormPreview_VerticalRange(const FormPreviewFrames& frames, std::int32_t pages, std::int32_t step);
std::int32_t FormPreview_HorizontalRange(const FormPreviewFrames& frames, std::int32_t step);
// The height of the stacked pages with their gaps.
std::int32_t FormPreview_TotalHeight(const FormPreviewFrames& frames, std::int32_t pages);

// The zoom as the field shows it: the percentage with its decimals trimmed
// and the percent sign ("150%", "87.5%").
std::string FormPreview_ZoomText(double zoom);
// The zoom a typed percentage asks for; false above kMostZoomPercent and for
// a percentage of 0 or less.
bool FormPreview_TakeZoom(double percent, double* zoom);
