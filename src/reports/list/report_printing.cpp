// Report printing (report_printing.h).
#include "reports/list/report_printing.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/system_chunks.h"
#include "reports/styles/report_styles.h"
#include "gfx/gdi.h"
#include "objects/record_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_format.h"
#include "reports/engine/report_run.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/request_report.h"
#include "reports/list/report_contexts.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_send_to.h"
#include "reports/preview/report_preview_window.h"
#include "services/print_output_mode.h"
#include "services/printing_manager.h"
#include "win/messagebox.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/progress_window.h"

namespace {

constexpr std::int16_t kProgressMessageItem = 2;
constexpr std::int16_t kPrintErrorItem = 3;
constexpr std::int16_t kPageMessageItem = 4;
// The lines are set as the PDF output sets them: a fixed-pitch face of
// 7 points, eight lines to the inch, inside half-inch margins unless the
// report's style gives its own.
constexpr std::int16_t kLinePointSize = 7;
constexpr std::int32_t kLineHeightThousandths = 125;
constexpr std::int32_t kDefaultMargin = 500;
// Style-block offsets of the page's top and left margins (thousandths).
constexpr std::size_t kTopMarginOffset = 0;
constexpr std::size_t kLeftMarginOffset = 2;

std::int32_t ToDevice(std::int32_t thousandths, std::int32_t resolution) { return thousandths * resolution / 1000; }

std::int16_t StyleMargin(std::size_t offset) {
  const std::int32_t i = CurrentReportContextIndex;
  if (i < 0 || i >= kReportContextCount || !ReportContexts[i].has_value()) return 0;
  std::int16_t margin = 0;
  std::memcpy(&margin, ReportContexts[i]->styleBlock.data() + offset, sizeof margin);
  return margin;
}

std::int32_t MarginOrDefault(std::size_t offset) {
  const std::int16_t margin = StyleMargin(offset);
  return margin > 0 ? margin : kDefaultMargin;
}

gdi::HFONT LineFont(gdi::HDC dc) {
  return CreatePortFont(dc, FindFontNameIndex("Courier New", true), kLinePointSize, 0, true);
}

// The width of one character of the printed lines, in device units of the
// printer; 0 without a printer.
std::int32_t MeasureCharWidth(gdi::HDC ic) {
  gdi::HFONT font = LineFont(ic);
  gdi::HGDIOBJ old = gdi::SelectObject(ic, font);
  gdi::SIZE size{};
  gdi::GetTextExtentPoint32(ic, "0", 1, &size);
  gdi::SelectObject(ic, old);
  gdi::DeleteObject(font);
  return size.cx;
}

// The run's lines, page by page as the run broke them; and, when asked for,
// their linked figures on the same pages (in characters and page lines).
std::vector<std::vector<std::string>>* gRunPages = nullptr;
std::vector<std::vector<PreviewHotSpot>>* gRunSpots = nullptr;

// Hands a section's linked figures to the page being built, moved to the
// lines the section takes there.
void Report_FlushHotSpots(const ReportLineBuffer& buffer) {
  if (gRunSpots == nullptr) return;
  const auto first = static_cast<std::int32_t>(gRunPages->back().size());
  for (PreviewHotSpot spot : buffer.hotSpots) {
    if (spot.top >= buffer.height) continue;
    spot.top += first;
    spot.bottom += first;
    gRunSpots->back().push_back(spot);
  }
}

void CollectPageLines(const ReportLineBuffer& buffer, bool /*body*/) {
  Report_FlushHotSpots(buffer);
  for (std::int32_t i = 0; i < buffer.height; ++i) gRunPages->back().push_back(WrittenLineText(buffer, i));
}

void StartRunPage(void*) {
  gRunPages->emplace_back();
  if (gRunSpots != nullptr) gRunSpots->emplace_back();
}

void ShowPrintingProgress(std::int32_t done, std::int32_t total) { SetProgressPosition(done, total); }

}  // namespace

std::vector<std::vector<std::string>> RenderReportPages(std::int32_t linesPerPage,
                                                        std::vector<std::vector<PreviewHotSpot>>* spots) {
  std::vector<std::vector<std::string>> pages(1);
  gRunPages = &pages;
  gRunSpots = spots;
  if (spots != nullptr) spots->assign(1, {});
  CurrentReportRun = ReportRun{};
  CurrentReportRun.keepsHotSpots = spots != nullptr;
  CurrentReportRun.sinkKind = kSinkText;
  CurrentReportRun.lineSink = CollectPageLines;
  CurrentReportRun.pageBreak = StartRunPage;
  CurrentReportRun.progress = ShowPrintingProgress;
  CurrentReportRun.negativeStyle = ContextNegativeStyle(CurrentReportContextIndex);
  // A section breaks the page when it would reach the fit margin before
  // the page's end.
  CurrentReportRun.pageHeight = linesPerPage + kPageFitMargin;
  Report_Generate(nullptr);
  gRunPages = nullptr;
  gRunSpots = nullptr;
  return pages;
}

namespace {

PictureRecord* RecordPage(const std::vector<std::string>& lines, const PageGeometry& page, gdi::HDC ic) {
  PictureRecord* picture = OpenMemoryPicture(&page.printable);
  gdi::HDC dc = GetCurrentPrintDC();
  if (dc == nullptr) return picture;
  gdi::HFONT font = LineFont(ic);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
  const std::int32_t x = ToDevice(MarginOrDefault(kLeftMarginOffset), page.resolutionH);
  const std::int32_t lineHeight = ToDevice(kLineHeightThousandths, page.resolutionV);
  std::int32_t y = ToDevice(MarginOrDefault(kTopMarginOffset), page.resolutionV);
  for (const std::string& line : lines) {
    if (!line.empty()) gdi::TextOut(dc, x, y, line.c_str(), static_cast<int>(line.size()));
    y += lineHeight;
  }
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(font);
  ClosePicture();
  return picture;
}

std::int32_t LinesPerPage(const PageGeometry& page) {
  const std::int32_t lineHeight = ToDevice(kLineHeightThousandths, page.resolutionV);
  const std::int32_t usable = page.printable.bottom - page.printable.top -
                              ToDevice(MarginOrDefault(kTopMarginOffset), page.resolutionV) -
                              ToDevice(kDefaultMargin, page.resolutionV);
  return lineHeight > 0 && usable > lineHeight ? usable / lineHeight : 1;
}

std::string ItemWithNumber(std::int16_t item, std::int32_t number) {
  std::string text = GetIndString(kReportPrintingTexts, item).c_str();
  const std::size_t at = text.find("^0");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
  return text;
}

void ReportPrintError() {
  const std::int32_t error = GetPrintError();
  const std::int32_t mode = GetPrintOutputMode();
  if (mode != kOutputPrinter && mode != kOutputFaxPrinter) return;
  if (error == 0 || error == -3 || error == -2 || error == kPrintErrorStopped) return;
  AlertListStringParams(kReportPrintingTexts, kPrintErrorItem, std::to_string(error).c_str(), "", "", "");
}

void RecordPages(const std::vector<std::vector<std::string>>& pages, PictureList* pictures) {
  gdi::HDC ic = GetPrinterIC();
  const PageGeometry page = CurrentPageGeometry();
  for (const std::vector<std::string>& lines : pages) PictureList_Append(pictures, RecordPage(lines, page, ic));
  ReleasePrinterIC(ic);
}

// A page's linked figures moved from characters and lines to where
// RecordPage sets their text, in the page's device units.
std::vector<PreviewHotSpot> PreviewPage_CollectHotSpots(const std::vector<PreviewHotSpot>& spots,
                                                        const PageGeometry& page, std::int32_t charWidth) {
  const std::int32_t x = ToDevice(MarginOrDefault(kLeftMarginOffset), page.resolutionH);
  const std::int32_t y = ToDevice(MarginOrDefault(kTopMarginOffset), page.resolutionV);
  const std::int32_t lineHeight = ToDevice(kLineHeightThousandths, page.resolutionV);
  std::vector<PreviewHotSpot> placed;
  for (PreviewHotSpot spot : spots) {
    spot.left = x + spot.left * charWidth;
    spot.right = x + spot.right * charWidth;
    spot.top = y + spot.top * lineHeight;
    spot.bottom = y + spot.bottom * lineHeight;
    placed.push_back(spot);
  }
  return placed;
}

void PlacePageHotSpots(const std::vector<std::vector<PreviewHotSpot>>& pages,
                       std::vector<std::vector<PreviewHotSpot>>* placed) {
  const std::int32_t charWidth = PrintedCharWidth();
  placed->clear();
  for (const std::vector<PreviewHotSpot>& spots : pages)
    placed->push_back(PreviewPage_CollectHotSpots(spots, CurrentPageGeometry(), charWidth));
}

// Sends the recorded pages to the printer of one job; false when the job
// could not start or stopped.
bool SendPages(PictureList* pictures) {
  // The PDF file printer asks for its file here.
  if (!BeginPrintJob(nullptr)) return false;
  for (std::int32_t n = 1; n <= pictures->count; ++n) {
    if (ProgramFailureFlag != 0 || GetPrintError() != 0) break;
    SetProgressPosition(n, pictures->count);
    SetProgressMessage(ItemWithNumber(kPageMessageItem, n).c_str(), false);
    PrintPage(n, pictures->pictures[n - 1]);
  }
  const bool stopped = ProgramFailureFlag != 0 || GetPrintError() != 0;
  return EndPrintJob() && !stopped;
}

// Records every page, then sends them to the printer of the job.
void PrintPages(const std::vector<std::vector<std::string>>& pages) {
  PictureList pictures;
  RecordPages(pages, &pictures);
  SendPages(&pictures);
  PictureList_KillAll(&pictures);
}

std::int32_t CurrentReportIndex() {
  return RecordListCount(kRequestedReportList) > 0 ? RecordListBlock(kRequestedReportList)[0] : -1;
}

// The pages as the printer breaks them: the screen report's lines, or the
// report run again (the page view keeps pictures, not lines, and its run
// let the format go).
std::vector<std::vector<std::string>> PrinterPages(std::int32_t report, bool fromPreview) {
  const std::int32_t linesPerPage = LinesPerPage(CurrentPageGeometry());
  if (fromPreview && PreviewPagePictures() == nullptr) return PaginateReportLines({PreviewLines()}, linesPerPage);
  if (fromPreview && !ReloadReportFormat(report)) return {};
  return PaginateReportLines(RenderReportPages(linesPerPage), linesPerPage);
}

// The print itself, inside the progress window.
void RunPrint(bool fromPreview) {
  const std::int32_t report = CurrentReportIndex();
  if (ProgramFailureFlag != 0 || !IsValidCatalogIndex(report)) return;
  // A page that cannot be measured has been reported by the measuring.
  GetPageSize();
  if (GetPrintError() != 0) return;
  if (GetPrintOutputMode() == kOutputPrinter && !AskPrintOptions()) return;
  // The PDF file printer: the report goes to the file as its text (as Send
  // To writes it), not as page pictures, the report's name proposed.
  if (GetPrintOutputMode() == kOutputPrinter && PdfFilePrinterChosen()) {
    const std::vector<std::vector<std::string>> pages = PrinterPages(report, fromPreview);
    if (ProgramFailureFlag == 0) SaveReportAsPdfFile(report, &pages);
    ReportPrintError();
    return;
  }
  SetProgressTitle(GetReportCatalogName(report).c_str(), 0, true, nullptr);
  SetProgressMessage(GetIndString(kReportPrintingTexts, kProgressMessageItem).c_str(), true);
  // The page view's pages print as they are shown.
  if (PictureList* shown = fromPreview ? PreviewPagePictures() : nullptr) {
    SendPages(shown);
    ReportPrintError();
    return;
  }
  const std::vector<std::vector<std::string>> pages = PrinterPages(report, fromPreview);
  if (ProgramFailureFlag == 0 && !pages.empty()) PrintPages(pages);
  ReportPrintError();
}

}  // namespace

void TakeUserStyleBlock(std::int32_t catalogIndex) {
  const std::int32_t i = CurrentReportContextIndex;
  if (i < 0 || i >= kReportContextCount) return;
  if (!ReportContexts[i].has_value()) AllocateReportContext(i);
  const UserBlob blob = LoadCurrentUserBlob();
  const std::size_t at = static_cast<std::size_t>(GetUserReportStyleNumber(catalogIndex)) * kUserBlobEntrySize;
  std::array<std::uint8_t, kReportStyleBlockSize>& block = ReportContexts[i]->styleBlock;
  if (at + block.size() <= blob.size()) {
    std::memcpy(block.data(), blob.data() + at, block.size());
  } else {
    block.fill(0);
  }
}

bool RecordReportPages(PictureList* pictures, std::vector<std::vector<PreviewHotSpot>>* pageHotSpots) {
  if (ProgramFailureFlag != 0) return false;
  GetPageSize();
  if (GetPrintError() != 0) return false;
  const std::int32_t linesPerPage = LinesPerPage(CurrentPageGeometry());
  std::vector<std::vector<PreviewHotSpot>> runSpots;
  const std::vector<std::vector<std::string>> runPages =
      RenderReportPages(linesPerPage, pageHotSpots != nullptr ? &runSpots : nullptr);
  const std::vector<std::vector<std::string>> pages = PaginateReportLines(runPages, linesPerPage);
  if (ProgramFailureFlag != 0 || pages.empty()) return false;
  RecordPages(pages, pictures);
  if (pageHotSpots != nullptr) PlacePageHotSpots(PaginateHotSpots(runPages, runSpots, linesPerPage), pageHotSpots);
  return true;
}

bool PrintRecordedPages(PictureList* pictures) {
  SetProgressMessage(GetIndString(kReportPrintingTexts, kProgressMessageItem).c_str(), true);
  const bool sent = SendPages(pictures);
  ReportPrintError();
  return sent;
}

std::vector<std::vector<std::string>> PaginateReportLines(const std::vector<std::vector<std::string>>& runPages,
                                                          std::int32_t linesPerPage) {
  std::vector<std::vector<std::string>> pages;
  if (linesPerPage < 1) linesPerPage = 1;
  for (const std::vector<std::string>& runPage : runPages) {
    for (std::size_t first = 0; first < runPage.size(); first += static_cast<std::size_t>(linesPerPage)) {
      const std::size_t last = std::min(runPage.size(), first + static_cast<std::size_t>(linesPerPage));
      pages.emplace_back(runPage.begin() + static_cast<std::ptrdiff_t>(first),
                         runPage.begin() + static_cast<std::ptrdiff_t>(last));
    }
  }
  return pages;
}

std::vector<std::vector<PreviewHotSpot>> PaginateHotSpots(const std::vector<std::vector<std::string>>& runPages,
                                                          const std::vector<std::vector<PreviewHotSpot>>& runSpots,
                                                          std::int32_t linesPerPage) {
  std::vector<std::vector<PreviewHotSpot>> pages;
  if (linesPerPage < 1) linesPerPage = 1;
  for (std::size_t r = 0; r < runPages.size(); ++r) {
    const std::size_t first = pages.size();
    const auto lines = static_cast<std::int32_t>(runPages[r].size());
    pages.resize(first + static_cast<std::size_t>((lines + linesPerPage - 1) / linesPerPage));
    if (r >= runSpots.size()) continue;
    for (PreviewHotSpot spot : runSpots[r]) {
      if (spot.top < 0 || spot.top >= lines) continue;
      const std::int32_t page = spot.top / linesPerPage;
      spot.top -= page * linesPerPage;
      spot.bottom = spot.top + 1;
      pages[first + static_cast<std::size_t>(page)].push_back(spot);
    }
  }
  return pages;
}

std::int32_t PrintedCharWidth() {
  gdi::HDC ic = GetPrinterIC();
  const std::int32_t charWidth = ic != nullptr ? MeasureCharWidth(ic) : 0;
  ReleasePrinterIC(ic);
  return charWidth;
}

bool Report_CheckWidth() {
  GetPageSize();
  gdi::HDC ic = GetPrinterIC();
  if (ic == nullptr) return true;
  const std::int32_t charWidth = MeasureCharWidth(ic);
  ReleasePrinterIC(ic);
  const PageGeometry& page = CurrentPageGeometry();
  const std::int32_t needed = charWidth * LoadedReportFormat.reportRightEdge +
                              ToDevice(MarginOrDefault(kLeftMarginOffset), page.resolutionH);
  if (needed <= page.printable.right - page.printable.left) return true;
  const auto question = static_cast<win::UINT>(
      CurrentReportRequest.destination == kDestinationScreen ? kTooWideForScreen : kTooWideForPaper);
  return MessageBoxFromStrings(nullptr, question, kTooWideCaption,
                               win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES;
}

void PrintReport(bool fromPreview) {
  const bool progress = OpenProgressWindow(nullptr) != 0;
  RunPrint(fromPreview);
  if (progress) CloseProgressWindow();
  if (fromPreview) PostCloseWindowsOfKind(kReportPreviewKind);
}

void RegisterReportPrintingWindow() {
  RegisterKindProc(16, kReportPrintingKind, [](std::int32_t) { PrintReport(false); });
  RegisterKindProc(1, kReportPrintingKind, [](std::int32_t) { PrintReport(true); });
}
