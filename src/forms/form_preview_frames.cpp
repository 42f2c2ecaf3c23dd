/*
 * Converts a page measured in printer units into whole screen pixels and scroll ranges, as plain
 * arithmetic that reads no window or device. The frames are laid out from the paper's top-left
 * corner first and moved into the preview area last. Total height and both ranges are taken from
 * finished frames, so after a zoom the frames must be computed again before the ranges.
 */
#include "forms/form_preview_frames.h"

#include <cmath>
#include <cstdio>

#include "win/rects.h"

namespace {

constexpr gdi::RECT kFallbackPage{-20, -40, 660, 840};
constexpr gdi::RECT kFallbackPrintable{0, 0, 640, 800};
constexpr double kFallbackPrinterDpi = 3.3125;
constexpr std::int32_t kGapAtFullSize = 50;
constexpr std::int32_t kScrollSpare = 39;

// Cuts fractions toward zero: 5100 units at zoom 0.5, 96 on screen and 600 on the printer give 408
// pixels.
std::int32_t ToScreen(double printerUnits, double zoom, double screenDpi, double printerDpi) {
  return static_cast<std::int32_t>(printerUnits * zoom * screenDpi / printerDpi);
}

}  // namespace

FormPreviewFrames FormPreview_Frames(const PageGeometry& printer, std::int32_t screenDpiX, std::int32_t screenDpiY,
                                     double zoom, std::int32_t areaLeft, std::int32_t areaTop) {
  // One zero resolution drops all of the printer's figures, so rectangles and resolutions come
  // from the same source.
  const bool measured = printer.resolutionH != 0 && printer.resolutionV != 0;
  const gdi::RECT page = measured ? printer.paper : kFallbackPage;
  const gdi::RECT printable = measured ? printer.printable : kFallbackPrintable;
  const double dpiX = measured ? printer.resolutionH : kFallbackPrinterDpi;
  const double dpiY = measured ? printer.resolutionV : kFallbackPrinterDpi;
  const double screenX = screenDpiX > 0 ? screenDpiX : kFallbackScreenDpi;
  const double screenY = screenDpiY > 0 ? screenDpiY : kFallbackScreenDpi;
  FormPreviewFrames frames;
  frames.page = {0, 0, ToScreen(page.right - page.left, zoom, screenX, dpiX),
                 ToScreen(page.bottom - page.top, zoom, screenY, dpiY)};
  // Measured from the paper's corner, which may be negative: the fallback page gives 0 - -20 = 20
  // units.
  const std::int32_t left = ToScreen(printable.left - page.left, zoom, screenX, dpiX);
  const std::int32_t top = ToScreen(printable.top - page.top, zoom, screenY, dpiY);
  frames.printable = {left, top, left + ToScreen(printable.right - printable.left, zoom, screenX, dpiX),
                      top + ToScreen(printable.bottom - printable.top, zoom, screenY, dpiY)};
  const std::int32_t dx = areaLeft + kPreviewMargin;
  const std::int32_t dy = areaTop + kPreviewMargin;
  win::OffsetRect(&frames.page, dx, dy);
  win::OffsetRect(&frames.printable, dx, dy);
  frames.gap = static_cast<std::int32_t>(zoom * kGapAtFullSize);
  return frames;
}

std::int32_t FormPreview_TotalHeight(const FormPreviewFrames& frames, std::int32_t pages) {
  return pages * (frames.PageHeight() + frames.gap);
}

std::int32_t FormPreview_VerticalRange(const FormPreviewFrames& frames, std::int32_t pages, std::int32_t step) {
  if (step <= 0) return 0;
  // Two pages of 450 pixels with gaps of 50 and a step of 16 give (1000 + 16 + 39) / 16 = 65.
  return (FormPreview_TotalHeight(frames, pages) + step + kScrollSpare) / step;
}

std::int32_t FormPreview_HorizontalRange(const FormPreviewFrames& frames, std::int32_t step) {
  if (step <= 0) return 0;
  return (frames.PageWidth() + step + kScrollSpare) / step;
}

std::string FormPreview_ZoomText(double zoom) {
  char text[32];
  // Four fixed decimals ensure a point before the zeros are trimmed: 150.0000 ends as 150, not 15.
  std::snprintf(text, sizeof text, "%.4f", zoom * 100.0);
  std::string shown = text;
  while (!shown.empty() && shown.back() == '0') shown.pop_back();
  if (!shown.empty() && shown.back() == '.') shown.pop_back();
  return shown + "%";
}

bool FormPreview_TakeZoom(double percent, double* zoom) {
  // The negated comparison refuses a NaN too; on refusal the caller's zoom stays untouched.
  if (!(percent > 0) || percent > kMostZoomPercent) return false;
  *zoom = percent / 100.0;
  return true;
}
