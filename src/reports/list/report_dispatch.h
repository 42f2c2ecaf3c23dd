// Running a report chosen in the report list (or by another window): the
// report's format is loaded, its options set up (or taken back from the
// window's report context), and its output sent where the destination
// says: the preview window for the screen, a PDF file, or the printer.
//
// PDF output draws the report's fixed-column lines in a fixed-pitch font,
// as many lines to a page as fit inside half-inch margins of a US Letter
// page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Window kinds whose report contexts the dispatch uses.
constexpr std::int32_t kReportListKind = 63;
constexpr std::int32_t kReportPrintingKind = 67;
constexpr std::int32_t kReportPreviewKind = 68;

// The report the preview shows (a catalogue index), -1 for none.
extern std::int32_t PreviewReport;

// The context index of a window kind: the preview's is 1, the others 0.
std::int32_t GetReportContextIndex(std::int32_t windowKind);
// Loads the report's format and sets up its options in the context of the
// window kind (taking back the request the context holds when the kind is
// positive). False, with the failure flag set, when the report is not in
// the catalogue or its format is refused.
bool PrepareReportRun(std::int32_t catalogIndex, std::int32_t windowKind);
// PrepareReportRun, then the options' full checks (left to the customise
// window while it is open); a refusal has shown why and sets the failure
// flag.
bool PrepareCheckedReportRun(std::int32_t catalogIndex, std::int32_t windowKind);
// Runs the report to the destination: the screen posts the opening of the
// preview, the printer (once a report too wide for the paper is accepted)
// the opening of the printing window; a PDF file is written at once to
// pdfPath.
void RunReport(std::int32_t destination, std::int32_t catalogIndex, std::int32_t windowKind,
               const std::string& pdfPath = std::string());
// The drill-down links of a run and its linked figures, placed on the
// lines (in characters and line indexes; report_links.h).
struct ReportLinkSpots;
// Runs the prepared report and gives its fixed-column lines, right-trimmed,
// with an empty line for each page break; with links, also the format's
// links and the hot spots of its linked figures.
std::vector<std::string> RenderReportLines(ReportLinkSpots* links = nullptr);
// Loads the report's format again, over the current request and laid out
// by the current context's columns, when a run has freed it; false when
// the format is refused.
bool ReloadReportFormat(std::int32_t catalogIndex);
// RenderReportLines for the report of the catalogue index run again over
// the current request (its format loaded again when a run has freed it);
// no lines when the format is refused.
std::vector<std::string> RenderReportLinesOf(std::int32_t catalogIndex, ReportLinkSpots* links = nullptr);
class PdfDevice;
// Draws pages of fixed-column lines on the PDF device from its current
// page, each page of lines starting a page of its own.
bool DrawReportPagesOnPdf(PdfDevice* device, const std::vector<std::vector<std::string>>& pages);
// Runs the prepared report in pages of the PDF page's lines (the page tops
// heading each) and draws them on the device.
bool DrawReportRunOnPdf(PdfDevice* device);
// Runs the prepared report into a PDF file at the path; false (the
// printing error set) when it could not be written.
bool PrintReportToPdf(const std::string& path);
