// Sending a report to a spreadsheet: the report's merge table
// (reports/engine/report_merge_table.h) goes into the merge driver's
// command file (services/merge_driver.h) after the settings that name the
// spreadsheet and its template, and the driver's spreadsheet target fills
// the template from it.
//
// The spreadsheet targets are the driver's targets that cannot merge a
// word-processor data file. The command file gets, in order:
// - "Settings"/"AppID": each spreadsheet target's id (the last one stays);
// - "Template"/"TemplateFName": the template's path: the report's own
//   template (its catalogue entry's) in the spreadsheet templates folder
//   (list 20045 item 71 below the program's folder), or one the user finds
//   when it is not there (alert 20201 first: its first button gives up;
//   a report naming no template goes straight to the open dialog);
// - "Settings"/"MacroDir" when the word processor chosen is "ZORV.WRDPRF";
// - "Fill"/"x" = "x", then the merge table;
// - after the run: "BodyTable"/"Num" (the body rows, at most 16,000),
//   "Settings"/"LongestLine" and "Settings"/"LinesPerBlock" (16,000 over
//   the longest line + 2, at most 64).
// A report of more than 16,000 body rows merges its first 16,000 and says
// how many were left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/merge_driver.h"

// String list 20200: no spreadsheet target (3); rows left out (4, ^0).
constexpr std::int16_t kNoSpreadsheetItem = 3;
constexpr std::int16_t kMergeRowsLeftOutItem = 4;
constexpr std::int32_t kMergeTableRowLimit = 16000;
constexpr std::int32_t kMergeLinesPerBlockLimit = 64;

// "LinesPerBlock" for the longest line.
std::int32_t MergeLinesPerBlock(std::int32_t longestLine);

// The ids of the driver's spreadsheet targets, in the driver's order.
std::vector<std::string> SpreadsheetTargetIds(MergeDriver& driver);

// Merges the prepared report (format loaded, request set) into the
// spreadsheet template named templateName for the report reportName.
// False (the failure flag set) when nothing was merged; with no
// spreadsheet target the user is told so and nothing runs.
bool MergePreparedReportToSpreadsheet(MergeDriver& driver, const std::string& reportName,
                                      const std::string& templateName, std::uint32_t timeoutMs);

// The send-to choice: prepares the report of the catalogue index in the
// context of the window kind and merges it with the built-in driver.
bool MergeReportToSpreadsheet(std::int32_t catalogIndex, std::int32_t windowKind);
