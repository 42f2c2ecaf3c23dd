// The spreadsheet merge table: a report's lines written as INI-style text
// that fills a spreadsheet template (the merge itself is
// reports/list/spreadsheet_merge.h). The table follows the merge's "Fill"
// section of the driver's command file:
// - the report header's lines, each after the text of string list 20510
//   item 28; the title lines n (from 1) after item 23, n and "="; the page
//   header's lines n (from 0) after item 24, n and "=";
// - the column headings as "[HeaderTable]" with "Num=1", "ColCnt=" and
//   "1=" followed by the headings of the section's line 2 (its only line
//   when it has one);
// - the body as "[BodyTable]" with "ColCnt=" and one key per body line,
//   "1=", "2=", ... in order.
// Cells are separated by "^" and every line is padded to the table's
// column count; a "^" inside a text becomes a blank. The page header's
// cells and cells 0 and 1 go to the start of their line.
//
// A group's subtotal in the spreadsheet is a formula over its rows: body
// row n (the key "n=") is row n + 10 of the sheet, so a footer sums rows
// FirstMergeRow + 10 to MergeRow + 9, the rows written for its group. The
// references are relative (item 26 of list 20510, which could mark them
// absolute, is the import's amount code).
//
// Policy: text cells that a spreadsheet would take for formulas get a
// leading apostrophe as in the other exports; numbers never do, so the
// subtotal formulas stay formulas.
#pragma once

#include <cstdint>
#include <string>

#include "reports/engine/report_run.h"

constexpr std::int16_t kMergePartTexts = 20510;
constexpr std::int16_t kMergeTitlePart = 23;
constexpr std::int16_t kMergePageHeaderPart = 24;
constexpr std::int16_t kMergeHeadingsPart = 25;
constexpr std::int16_t kMergeRangeMark = 27;
constexpr std::int16_t kMergeReportHeaderPart = 28;

// Every "^" of the text as a blank.
std::string EscapeMergeText(const std::string& text);

// Puts the cell's text (trimmed, escaped, made safe) into cell n of line
// (1 to 49); the column count takes n. Nothing for an empty text or a
// line outside 1 to 49.
void PlaceMergeCell(const std::string& text, ReportLineBuffer* buffer, std::int32_t line, std::int32_t cellNumber,
                    bool isNumber);

// Turns the buffer's lines into the table's text (body lines, or the
// page-top part the run's marker names), as they go to the line sink.
void FinishMergeTableLines(ReportLineBuffer* buffer, bool body);

// Starts the table's bookkeeping for a run of the loaded format: the
// column count at the largest column any item names.
void StartMergeTable();

// Whether the total item of section s gets a subtotal formula: a
// spreadsheet merge with amounts without currency texts (preference 738),
// an item that allows it, in the report footer or in a subtotal section
// that follows body rows.
bool SubtotalFormulaApplies(const ReportItem& item, std::int32_t sectionIndex);
// "=SUBTOTAL(9" with the list separator, then the range of the column
// (0 is A) from row firstRow + 10 to row mergeRow + 9.
std::string SubtotalFormula(std::int32_t column, std::int32_t firstRow, std::int32_t mergeRow);
