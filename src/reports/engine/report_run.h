// The report run: Report_Generate builds the request's record list, sorts it
// by the format's sort levels and walks it through the body, which prints
// group headers, one detail section per record and group footers with their
// totals, repeats the page-top sections on every page and breaks pages when
// a section no longer fits. Each finished section goes to the caller's line
// sink in a line buffer; the sink kind decides how the buffer holds it
// (fixed-column text lines, or the preview's cells).
//
// Design notes.
// - Run state: one set of globals (CurrentReportRun), reset by
//   Report_Generate before the body starts. Groups nest as the walk's
//   recursion nests: entering a level opens its group (its totals become
//   active and take their opening values); a group break closes it (its
//   footer prints for the group's last record, its totals are zeroed).
// - The page number lives with the values computed fields share
//   (ReportPageNumber, report_run_values.h), so the page field reads it.
// - Row values: every field value of a row is fetched once, in the order the
//   cells ask for it, and kept until the row changes; the totals add the same
//   values the cells showed, so a computed field with state runs once per row.
// - Limits: 49 lines per section (line 1 to 49), 1500 characters per
//   fixed-column line, 350 preview cells per line; beyond them text is cut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/engine/report_cell_text.h"
#include "reports/engine/report_links.h"

constexpr std::int32_t kSectionLines = 50;
constexpr std::int32_t kFixedLineWidth = 1500;
constexpr std::int32_t kPreviewCellsPerLine = 350;
// A section within this many units of the page end starts a new page.
constexpr std::int32_t kPageFitMargin = 20;

struct PreviewCell {
  std::int16_t cellNumber = 0;  // the format cell + 1; 0 for an empty cell
  std::int16_t indent = 0;
  std::string text;
  bool hasLink = false;
  PreviewLinkData link;
};

struct ReportLineBuffer {
  std::int32_t sinkKind = kSinkText;
  std::int32_t height = 0;
  // Fixed-column text: line n of the section at n - 1, 1500 characters.
  std::vector<std::string> lines;
  // Preview: line n's cells at (n - 1) * 350.
  std::vector<PreviewCell> cells;
  // The preview cells written since the last reset.
  std::vector<std::int32_t> usedCells;
  // The text lines written since the last reset (line n at n - 1), and the
  // sink the lines were laid out blank for (-1 before the first reset).
  std::vector<std::int32_t> usedLines;
  std::int32_t linesLaidFor = -1;
  // Fixed-column text: the column after the last character written on each
  // line since the last reset (0 for a blank line), so that neither the
  // reset nor a reader goes over the blank rest of the 1500.
  std::vector<std::int32_t> lineEnds;
  // Fixed-column text kept for the screen: the linked figures placed since
  // the last reset, in characters and section lines (line n at n - 1).
  std::vector<PreviewHotSpot> hotSpots;
};

// Hands a finished section to the output; body is false for page-top
// headings.
using ReportLineSink = void (*)(const ReportLineBuffer& buffer, bool body);
using ReportProgress = void (*)(std::int32_t index, std::int32_t count);
using ReportPageBreak = void (*)(void* pageContext);
// Told, in the preview, that the page-top sections are written.
using ReportBodyStart = void (*)();

// The bookkeeping of the spreadsheet merge table (sink 5), kept after the
// run for the merge's settings.
struct MergeTableState {
  // The number the next body row takes; 0 before the body table starts.
  std::int32_t mergeRow = 0;
  // The highest cell number in use.
  std::int32_t columnCount = 0;
  // The longest line written since the body table started.
  std::int32_t longestLine = 0;
  std::int32_t groupFirstRow = 0;
  // The last section output when it was a detail or subtotal one, else -1.
  std::int32_t lastBodySection = -1;
  bool footerRowSet = false;
  // The part of the table the page-top sections write: an item of string
  // list 20510 (28 the first report header, 23 the titles, 24 the page
  // header, 25 the column headings), 0 before any.
  std::int16_t marker = 0;
  // Each section's first body row, for its subtotal formulas.
  std::vector<std::int32_t> firstMergeRows;
};

struct ReportRun {
  std::int32_t sinkKind = kSinkText;
  ReportLineSink lineSink = nullptr;
  ReportProgress progress = nullptr;
  ReportPageBreak pageBreak = nullptr;
  ReportBodyStart bodyStart = nullptr;
  std::int32_t pageHeight = 0;  // 0: no pagination
  // The fixed-column text records its linked figures as hot spots.
  bool keepsHotSpots = false;
  // Style flags: bit 0 prints the report header, bit 1 the title on page 1.
  std::int32_t displayFlags = 3;
  // The justification of the header sections (kinds 1 to 3) by kind: 0 at
  // the left, 1 centred, 2 at the right edge.
  std::int32_t kindJustify[kReportSectionKinds] = {};
  // The format's negative-number style for the fixed-column text's amounts
  // in the body and its totals: 2 puts them in parentheses instead of their
  // sign; 0 and 1 (red, which plain text cannot show) leave them as
  // formatted.
  std::int16_t negativeStyle = 0;

  std::int32_t currentIndex = -1;
  std::int32_t currentRecordId = 0;
  std::int32_t previousRecordId = 0;
  std::vector<std::vector<std::uint8_t>> currentKeys;
  std::vector<std::vector<std::uint8_t>> previousKeys;
  std::int32_t pagePosition = 0;
  bool pageStarted = false;
  std::int32_t pageY = 0;
  std::int32_t activeTotalCount = 0;
  ReportLineBuffer main;
  ReportLineBuffer pageTop;
  MergeTableState merge;
};

extern ReportRun CurrentReportRun;
// Set while a report batch prints: its reports are refused without a
// message of their own, the batch telling at its end how many failed.
extern bool ReportBatchRunning;

// Runs the current request over its loaded format: builds, sorts and walks
// the record list, then frees the list (from 332 up) and the format. An
// empty list is refused (with a message unless a batch runs). The caller sets the sink kind, the
// callbacks and the page height in CurrentReportRun first.
void Report_Generate(void* pageContext);
// The run's header switches from the current report context's text styles
// (kept as they are when the context has none): whether the report header
// and the title print, and how each header kind is aligned.
void TakeStyleDisplaySwitches();
// Resets the run state and makes both line buffers for the run's sink.
void CreateLineBuffers();
void ResetLineBuffer(ReportLineBuffer* buffer);
void Report_GenerateBody(void* pageContext);
bool Report_IsSectionVisible(std::int32_t sectionIndex, std::int32_t recordId);
// A stored value of the format code as a double (0 for texts).
double FieldValueToDouble(std::int32_t formatCode, const std::uint8_t* value);
// Builds section s for the record into the buffer.
void Report_OutputObject(std::int32_t sectionIndex, std::int32_t recordId, ReportLineBuffer* buffer);
// Puts text into a fixed-column line from the start column the
// justification gives; nothing outside lines 1 to 49. Answers the columns
// the text took (from 1, right end excluded), {0, 0} for none.
struct FixedTextSpan {
  std::int32_t first = 0;
  std::int32_t end = 0;
};
FixedTextSpan PlaceFixedText(const char* text, ReportLineBuffer* buffer, std::int32_t line, std::int32_t anchor,
                    std::int32_t justify, std::int32_t leftLength);
// Fixed-column line n (from 0) as written, without its trailing blanks;
// only the part up to the line's written end is looked at.
std::string WrittenLineText(const ReportLineBuffer& buffer, std::int32_t index);
// Fills preview cell (line, cell), with the item's link data for the record
// when it has a drill-down link that holds; nothing outside lines 1 to 49,
// cells 0 to 349 or for an empty text.
void SetPreviewCell(const char* text, ReportLineBuffer* buffer, std::int32_t line, std::int32_t indent,
                    std::int32_t cell, const ReportItem* item = nullptr, std::int32_t recordId = 0);
