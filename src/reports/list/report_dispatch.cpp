// Report run dispatch (report_dispatch.h).
#include "reports/list/report_dispatch.h"

#include "core/failure.h"
#include "core/font_names.h"
#include "objects/record_lists.h"
#include "reports/customise/report_option_checks.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_columns.h"
#include "reports/engine/report_format.h"
#include "reports/engine/report_links.h"
#include "reports/engine/report_run.h"
#include "reports/engine/request_report.h"
#include "reports/list/report_contexts.h"
#include "reports/list/report_printing.h"
#include "services/pdf_printing.h"
#include "windows/event_queues.h"

std::int32_t PreviewReport = -1;

namespace {

constexpr std::int16_t kOpenKindForParameterQueue = 13;
// Page layout of PDF output, in thousandths of an inch.
constexpr double kPageMargin = 500;
constexpr double kLineHeight = 125;
constexpr std::int16_t kPdfPointSize = 7;

// Draws the lines from the top of the current page on, a line that does
// not fit starting a new page.
void DrawLinesFromTop(PdfDevice* device, const std::vector<std::string>& lines, const TextFormat& format,
                      const DoubleRect& page) {
  double y = kPageMargin;
  for (const std::string& line : lines) {
    if (y + kLineHeight > page.Height() - kPageMargin) {
      device->EndPage();
      device->NewPage();
      device->SetFont(format);
      y = kPageMargin;
    }
    if (!line.empty()) device->DrawText(line.c_str(), {kPageMargin, y, page.Width() - kPageMargin, y + kLineHeight}, format);
    y += kLineHeight;
  }
}

std::vector<std::string>* gCollected = nullptr;
std::vector<PreviewHotSpot>* gCollectedSpots = nullptr;

void CollectLines(const ReportLineBuffer& buffer, bool /*body*/) {
  if (gCollectedSpots != nullptr) {
    const auto first = static_cast<std::int32_t>(gCollected->size());
    for (PreviewHotSpot spot : buffer.hotSpots) {
      if (spot.top >= buffer.height) continue;
      spot.top += first;
      spot.bottom += first;
      gCollectedSpots->push_back(spot);
    }
  }
  for (std::int32_t i = 0; i < buffer.height; ++i) gCollected->push_back(WrittenLineText(buffer, i));
}

void CollectPageBreak(void*) { gCollected->push_back(std::string()); }

// The prepared report run in pages of the PDF page's lines.
std::vector<std::vector<std::string>> RenderPdfPages() {
  const auto linesPerPage = static_cast<std::int32_t>((GetPdfDefaultPage().Height() - 2 * kPageMargin) / kLineHeight);
  return PaginateReportLines(RenderReportPages(linesPerPage), linesPerPage);
}

bool DrawPages(PdfDevice* device, void* data) {
  return DrawReportPagesOnPdf(device, *static_cast<const std::vector<std::vector<std::string>>*>(data));
}

}  // namespace

bool DrawReportRunOnPdf(PdfDevice* device) {
  const std::vector<std::vector<std::string>> pages = RenderPdfPages();
  return ProgramFailureFlag == 0 && DrawReportPagesOnPdf(device, pages);
}

bool DrawReportPagesOnPdf(PdfDevice* device, const std::vector<std::vector<std::string>>& pages) {
  TextFormat format;
  format.fontNumber = FindFontNameIndex("Courier New", true);
  format.pointSize = kPdfPointSize;
  const DoubleRect page = GetPdfDefaultPage();
  device->SetFont(format);
  for (std::size_t n = 0; n < pages.size(); ++n) {
    if (n > 0) {
      device->EndPage();
      device->NewPage();
      device->SetFont(format);
    }
    DrawLinesFromTop(device, pages[n], format, page);
  }
  return ProgramFailureFlag == 0;
}

std::int32_t GetReportContextIndex(std::int32_t windowKind) { return windowKind == kReportPreviewKind ? 1 : 0; }

bool PrepareReportRun(std::int32_t catalogIndex, std::int32_t windowKind) {
  if (!HasReportCatalog() || !IsValidCatalogIndex(catalogIndex)) {
    ProgramFailureFlag = 1;
    return false;
  }
  CurrentReportContextIndex = GetReportContextIndex(windowKind);
  const std::int32_t reportId = GetReportCatalogId(catalogIndex);
  LoadReportFormat(catalogIndex);
  if (ProgramFailureFlag != 0) return false;
  LayOutContextColumns(CurrentReportContextIndex, static_cast<std::int16_t>(reportId));
  const std::optional<ReportContext>& context = ReportContexts[CurrentReportContextIndex];
  // Reports that share a number and a list (a sales and a purchases side)
  // differ by their sub-key: each keeps its own options.
  if (windowKind > 0 && context.has_value() && context->holdsRequest && context->request.reportId == reportId &&
      context->request.listNumber == LoadedReportFormat.listNumber &&
      context->request.reportSubKey == GetReportSubKey(catalogIndex)) {
    LoadContextRequest(reportId);
  } else {
    SetUpReportOptions(LoadedReportFormat.listNumber, reportId, GetReportSubKey(catalogIndex));
  }
  CurrentReportRequest.catalogueIndex = catalogIndex;
  StretchPeriodColumns(CurrentReportRequest);
  return true;
}

bool PrepareCheckedReportRun(std::int32_t catalogIndex, std::int32_t windowKind) {
  if (!PrepareReportRun(catalogIndex, windowKind)) return false;
  std::int32_t field = 0;
  if (IsCustomiseWindowOpen() || CheckReportOptions(&field, true) == 0) return true;
  ProgramFailureFlag = 1;
  return false;
}

void RunReport(std::int32_t destination, std::int32_t catalogIndex, std::int32_t windowKind, const std::string& pdfPath) {
  if (!PrepareCheckedReportRun(catalogIndex, windowKind)) return;
  CurrentReportRequest.destination = destination;
  if (destination == kDestinationScreen) {
    PreviewReport = catalogIndex;
    ResetRecordList(kRequestedReportList);
    AppendToRecordList(kRequestedReportList, catalogIndex);
    PostAppEvent(kOpenKindForParameterQueue, kReportPreviewKind, 0);
  } else if (destination == kDestinationPrinter) {
    ResetRecordList(kRequestedReportList);
    AppendToRecordList(kRequestedReportList, catalogIndex);
    if (Report_CheckWidth()) PostAppEvent(kOpenKindQueue, kReportPrintingKind, 0);
  } else if (destination == kDestinationPdf) {
    PrintReportToPdf(pdfPath);
  }
}

std::vector<std::string> RenderReportLines(ReportLinkSpots* links) {
  std::vector<std::string> lines;
  gCollected = &lines;
  if (links != nullptr) {
    // The run frees the format: the links stay with the figures.
    links->links = LoadedReportFormat.links;
    links->hotSpots.clear();
    gCollectedSpots = &links->hotSpots;
  }
  CurrentReportRun = ReportRun{};
  CurrentReportRun.sinkKind = kSinkText;
  CurrentReportRun.lineSink = CollectLines;
  CurrentReportRun.pageBreak = CollectPageBreak;
  CurrentReportRun.keepsHotSpots = links != nullptr;
  CurrentReportRun.negativeStyle = ContextNegativeStyle(CurrentReportContextIndex);
  Report_Generate(nullptr);
  gCollected = nullptr;
  gCollectedSpots = nullptr;
  return lines;
}

bool ReloadReportFormat(std::int32_t catalogIndex) {
  if (LoadedReportFormat.sections.empty()) {
    const ReportRequest request = CurrentReportRequest;
    LoadReportFormat(catalogIndex);
    CurrentReportRequest = request;
    if (ProgramFailureFlag == 0) {
      LayOutContextColumns(CurrentReportContextIndex, static_cast<std::int16_t>(GetReportCatalogId(catalogIndex)));
      StretchPeriodColumns(CurrentReportRequest);
    }
  }
  return ProgramFailureFlag == 0;
}

std::vector<std::string> RenderReportLinesOf(std::int32_t catalogIndex, ReportLinkSpots* links) {
  if (!ReloadReportFormat(catalogIndex)) return {};
  return RenderReportLines(links);
}

bool PrintReportToPdf(const std::string& path) {
  std::vector<std::vector<std::string>> pages = RenderPdfPages();
  if (ProgramFailureFlag != 0) return false;
  return PrintToPdf(path.c_str(), DrawPages, &pages);
}
