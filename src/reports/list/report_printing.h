// Printing a report on paper: the printing window (kind 67) prints the
// report of record list 331 while a progress window shows the pages going
// out. The user picks the printer in the Print dialog: a printer queue of
// the print service, or the PDF file printer, which asks for a file. The
// report's fixed-column lines are laid out in pages (the page-top headings
// repeat on each), each page recorded as a picture and played onto the
// printer. Report_CheckWidth asks before a report wider than the paper (or
// the screen) runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/engine/preview_link_data.h"

// Texts of the printing: item 2 the progress message, 3 a printing error
// (^0 its number), 4 the page being printed (^0 its number).
constexpr std::int16_t kReportPrintingTexts = 20054;
// Program strings of the too-wide question: its caption, and the question
// for paper and for the screen.
constexpr std::int32_t kTooWideCaption = 261;
constexpr std::int32_t kTooWideForPaper = 336;
constexpr std::int32_t kTooWideForScreen = 337;

// Whether the loaded report may run: true when its lines fit the printable
// width (or there is no printer to measure); otherwise the user is asked,
// for the screen or the paper as the request's destination says, and Yes
// gives true.
bool Report_CheckWidth();
// Prints the report of record list 331 (fromPreview: the lines or the
// pages the preview shows, and the preview closes) inside a progress
// window, on the printer the user picks in the Print dialog. Failures are
// reported once.
void PrintReport(bool fromPreview);
// Runs the prepared report in pages of linesPerPage lines, each page
// starting with the report's page tops; with spots, also each page's
// linked figures (in characters and the page's lines).
std::vector<std::vector<std::string>> RenderReportPages(std::int32_t linesPerPage,
                                                        std::vector<std::vector<PreviewHotSpot>>* spots = nullptr);
// The report's lines cut into pages of at most linesPerPage lines; a page
// break of the run (an empty marker page) starts a new page.
std::vector<std::vector<std::string>> PaginateReportLines(const std::vector<std::vector<std::string>>& runPages,
                                                          std::int32_t linesPerPage);
// The signed-on user's text styles of the report into the current report
// context (made when missing); zeros when the user has none for it.
void TakeUserStyleBlock(std::int32_t catalogIndex);
// The linked figures of the run's pages (in characters and the page's
// lines) moved to the pages PaginateReportLines cuts the same run into.
std::vector<std::vector<PreviewHotSpot>> PaginateHotSpots(const std::vector<std::vector<std::string>>& runPages,
                                                          const std::vector<std::vector<PreviewHotSpot>>& runSpots,
                                                          std::int32_t linesPerPage);
// The width of one character of the printed lines on the current
// printer, in its device units; 0 without a printer.
std::int32_t PrintedCharWidth();
struct PictureList;
// Runs the prepared report for the current printer's pages and records
// them onto the list; false when the report failed or gave no page. With
// pageHotSpots, also gives each page's linked figures where the page
// shows them, in the page's device units from its printable top left.
bool RecordReportPages(PictureList* pictures, std::vector<std::vector<PreviewHotSpot>>* pageHotSpots = nullptr);
// Prints recorded pages as one job, inside the caller's progress window
// (the PDF file printer asks for its file once); false when the job failed
// or stopped. Failures are reported.
bool PrintRecordedPages(PictureList* pictures);
// The printing window's procedures: open prints the current report, open
// with a parameter prints the preview's lines.
void RegisterReportPrintingWindow();
