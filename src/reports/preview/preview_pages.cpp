// The preview's page view (preview_pages.h).
#include "reports/preview/preview_pages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/failure.h"
#include "reports/engine/report_format.h"
#include "reports/engine/report_links.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_printing.h"
#include "reports/preview/preview_links.h"

PreviewPageStore PreviewPages;

namespace {

constexpr gdi::COLORREF kGroundColour = 0x808080;
constexpr gdi::COLORREF kPageColour = 0xFFFFFF;
constexpr gdi::COLORREF kPageEdgeColour = 0x404040;
// Words of a metafile record before its parameters (its size and function).
constexpr std::size_t kRecordHeaderWords = 3;

struct ScaledPlay {
  double scale = 1;
  std::int32_t charWidth = 0;
};

std::int16_t Scaled(std::uint16_t word, double scale) {
  return static_cast<std::int16_t>(std::lround(static_cast<std::int16_t>(word) * scale));
}

// The parameter words of a record that hold coordinates or sizes, by its
// function; the rest are played as recorded.
std::vector<std::size_t> ScaledWords(const gdi::METARECORD& record, std::size_t words) {
  switch (record.rdFunction) {
    case gdi::META_MOVETO:
    case gdi::META_LINETO: return {0, 1};
    case gdi::META_RECTANGLE:
    case gdi::META_ELLIPSE:
    case gdi::META_INTERSECTCLIPRECT: return {0, 1, 2, 3};
    case gdi::META_PATBLT: return {2, 3, 4, 5};
    case gdi::META_CREATEFONTINDIRECT: return {0, 1};
    case gdi::META_TEXTOUT: {
      const std::size_t at = 1 + (static_cast<std::size_t>(record.rdParm[0]) + 1) / 2;
      if (at + 1 >= words) return {};
      return {at, at + 1};
    }
    default: return {};
  }
}

// A line of text set character by character at the printer's pitch, so
// that each figure stands where it prints (and where its link is).
bool PlayPitchedText(gdi::HDC dc, const gdi::METARECORD& record, std::size_t words, const ScaledPlay& play) {
  const std::size_t count = record.rdParm[0];
  const std::size_t at = 1 + (count + 1) / 2;
  if (play.charWidth <= 0 || at + 1 >= words) return false;
  const auto* text = reinterpret_cast<const char*>(&record.rdParm[1]);
  const std::int32_t y = Scaled(record.rdParm[at], play.scale);
  const std::int32_t x = static_cast<std::int16_t>(record.rdParm[at + 1]);
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] == ' ') continue;
    const auto left = static_cast<int>(std::lround((x + static_cast<double>(i) * play.charWidth) * play.scale));
    gdi::TextOut(dc, left, y, text + i, 1);
  }
  return true;
}

// Plays one record of a page with its coordinates and font sizes scaled;
// pictures of bits are left out of the screen's page.
int PlayScaledRecord(gdi::HDC dc, gdi::HANDLETABLE* table, gdi::METARECORD* record, int objects, gdi::LPARAM data) {
  const ScaledPlay& play = *reinterpret_cast<const ScaledPlay*>(data);
  const double scale = play.scale;
  if (record->rdFunction == gdi::META_TEXTOUT && record->rdSize > kRecordHeaderWords &&
      PlayPitchedText(dc, *record, record->rdSize - kRecordHeaderWords, play))
    return 1;
  if (record->rdFunction == gdi::META_DIBBITBLT || record->rdFunction == gdi::META_DIBSTRETCHBLT ||
      record->rdFunction == gdi::META_BITBLT)
    return 1;
  if (record->rdSize < kRecordHeaderWords) return 0;
  std::vector<std::uint16_t> copy(record->rdSize);
  std::copy_n(reinterpret_cast<const std::uint16_t*>(record), copy.size(), copy.data());
  auto* scaled = reinterpret_cast<gdi::METARECORD*>(copy.data());
  const std::size_t words = record->rdSize - kRecordHeaderWords;
  for (std::size_t i : ScaledWords(*record, words)) {
    if (i < words) scaled->rdParm[i] = static_cast<std::uint16_t>(Scaled(record->rdParm[i], scale));
  }
  gdi::PlayMetaFileRecord(dc, table, scaled, static_cast<gdi::UINT>(objects));
  return 1;
}

void DrawPage(gdi::HDC dc, const PreviewPageView& view, std::int32_t n, std::int32_t left, std::int32_t top) {
  const gdi::RECT page{left, top, left + view.width, top + view.height};
  gdi::HBRUSH white = gdi::CreateSolidBrush(kPageColour);
  gdi::FillRect(dc, &page, white);
  gdi::DeleteObject(white);
  gdi::HBRUSH edge = gdi::CreateSolidBrush(kPageEdgeColour);
  gdi::FrameRect(dc, &page, edge);
  gdi::DeleteObject(edge);
  PictureRecord* picture = PreviewPages.pictures.pictures[n];
  if (picture == nullptr || picture->metafile == nullptr) return;
  const int saved = gdi::SaveDC(dc);
  gdi::IntersectClipRect(dc, page.left, page.top, page.right, page.bottom);
  gdi::POINT origin{};
  gdi::GetViewportOrgEx(dc, &origin);
  gdi::SetViewportOrgEx(dc, origin.x + left, origin.y + top, nullptr);
  ScaledPlay play{view.scale, PreviewPages.charWidth};
  gdi::EnumMetaFile(dc, picture->metafile, PlayScaledRecord, reinterpret_cast<gdi::LPARAM>(&play));
  gdi::SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  gdi::RestoreDC(dc, saved);
}

}  // namespace

PreviewPageView PreviewPages_View(std::int32_t bodyWidth, std::int32_t screenDpi) {
  PreviewPageView view;
  const PreviewPageStore& store = PreviewPages;
  if (store.pageWidth <= 0 || store.pageHeight <= 0 || store.dpiX <= 0 || screenDpi <= 0 ||
      bodyWidth <= 2 * kPreviewPageGap)
    return view;
  // The screen's resolution, or smaller so that a page fits the body.
  const double natural = static_cast<double>(screenDpi) / store.dpiX;
  const double fitting = static_cast<double>(bodyWidth - 2 * kPreviewPageGap) / store.pageWidth;
  view.scale = std::min(natural, fitting);
  view.width = static_cast<std::int32_t>(std::lround(store.pageWidth * view.scale));
  view.height = static_cast<std::int32_t>(std::lround(store.pageHeight * view.scale));
  view.left = std::max(kPreviewPageGap, (bodyWidth - view.width) / 2);
  return view;
}

std::int32_t PreviewPages_TotalHeight(const PreviewPageView& view) {
  return view.height <= 0 ? 0 : view.PageTop(PreviewPages_Count());
}

std::int32_t PreviewPages_PageAt(const PreviewPageView& view, std::int32_t y) {
  if (view.height <= 0 || y < kPreviewPageGap) return -1;
  return (y - kPreviewPageGap) / (view.height + kPreviewPageGap);
}

bool PreviewPages_Build(std::int32_t catalogIndex) {
  PreviewPages_Free();
  ReportLinkSpots* links = PreviewLinkStore();
  *links = ReportLinkSpots{};
  if (!ReloadReportFormat(catalogIndex)) return false;
  // The run frees the format: the links stay with the pages.
  links->links = LoadedReportFormat.links;
  PreviewPageStore& store = PreviewPages;
  if (!RecordReportPages(&store.pictures, &store.hotSpots)) {
    PreviewPages_Free();
    return false;
  }
  const PageGeometry& page = CurrentPageGeometry();
  store.pageWidth = page.printable.right - page.printable.left;
  store.pageHeight = page.printable.bottom - page.printable.top;
  store.dpiX = page.resolutionH;
  store.dpiY = page.resolutionV;
  store.charWidth = PrintedCharWidth();
  store.hotSpots.resize(static_cast<std::size_t>(store.pictures.count));
  return true;
}

std::int32_t PreviewPages_Count() { return PreviewPages.pictures.count; }

void PreviewPages_Free() {
  PictureList_KillAll(&PreviewPages.pictures);
  PreviewPages = PreviewPageStore{};
}

bool PreviewPages_HitLink(const PreviewPageView& view, std::int32_t x, std::int32_t y, PreviewHotSpot* out) {
  const std::int32_t n = PreviewPages_PageAt(view, y);
  if (n < 0 || n >= PreviewPages_Count() || view.scale <= 0) return false;
  const std::int32_t inPageX = x - view.left;
  const std::int32_t inPageY = y - view.PageTop(n);
  if (inPageX < 0 || inPageX >= view.width || inPageY < 0 || inPageY >= view.height) return false;
  const auto deviceX = static_cast<std::int32_t>(inPageX / view.scale);
  const auto deviceY = static_cast<std::int32_t>(inPageY / view.scale);
  const PreviewHotSpot* spot = FindHotSpot(PreviewPages.hotSpots[static_cast<std::size_t>(n)], deviceX, deviceY);
  if (spot == nullptr) return false;
  *out = *spot;
  return true;
}

void PreviewPages_Draw(gdi::HDC dc, const gdi::RECT& body, std::int32_t scrollY, const PreviewPageView& view) {
  const int saved = gdi::SaveDC(dc);
  gdi::IntersectClipRect(dc, body.left, body.top, body.right, body.bottom);
  gdi::HBRUSH ground = gdi::CreateSolidBrush(kGroundColour);
  gdi::FillRect(dc, &body, ground);
  gdi::DeleteObject(ground);
  for (std::int32_t n = 0; n < PreviewPages_Count() && view.height > 0; ++n) {
    const std::int32_t top = body.top + view.PageTop(n) - scrollY;
    if (top >= body.bottom) break;
    if (top + view.height <= body.top) continue;
    DrawPage(dc, view, n, body.left + view.left, top);
  }
  gdi::RestoreDC(dc, saved);
}
