// Report export to files: fixed-column text, tab- and comma-separated text
// and an HTML table. The run's delimited sinks place each item's text in
// its delimited column of the section's line (cells separated by tabs);
// the export's line sink turns every emitted line into the file's form.
//
// Policy, for files other programs open:
// - A cell's text never breaks the file's structure: tabs and line ends
//   inside it become blanks (comma-separated cells keep their line ends
//   inside quotes, as RFC 4180 has it), a comma-separated cell holding a
//   comma, double quote or line end is quoted with its quotes doubled, and
//   HTML cells are escaped.
// - A text cell starting with "=", "+", "-" or "@" would be taken for a
//   formula by a spreadsheet: it gets a leading apostrophe. Cells of number
//   fields are left as they are.
// - Lines grow as cells are placed; nothing is cut or dropped.
// - The file is written beside its target and renamed over it only when
//   the whole run succeeded, so a failed export leaves the old file.
#pragma once

#include <cstdint>
#include <string>

#include "reports/engine/report_run.h"

// The sink that writes a destination: 2 fixed-column text, 4 comma-
// separated, 5 HTML, 6 the spreadsheet merge table, anything else
// tab-separated.
std::int32_t ExportSinkKind(std::int32_t destination);
bool IsDelimitedSink(std::int32_t sinkKind);
// The default extension of a destination's file, with its dot.
const char* ExportExtension(std::int32_t destination);

// The text of one cell as a delimited sink keeps it: trimmed, made safe as
// the policy says, quoted for the comma-separated sink. Empty stays empty.
std::string DelimitedCellText(const std::string& text, std::int32_t sinkKind, bool isNumber);
// Puts the cell's text at the start of cell n (from 1) of line (1 to 49),
// adding the tabs that reach it; nothing for an empty text or a line
// outside 1 to 49.
void PlaceDelimitedCell(const std::string& text, ReportLineBuffer* buffer, std::int32_t line, std::int32_t cellNumber,
                        bool isNumber);
// "&", "<", ">" and double quotes as HTML entities.
std::string EscapeHtml(const std::string& text);
// One emitted line as the file holds it, with its CR LF: fixed-column text
// cut after its last non-blank, tabs turned into commas, or an HTML row
// (bold for headings).
std::string ExportLineText(const std::string& line, std::int32_t sinkKind, bool heading);
std::string HtmlExportHeader(const std::string& reportName);
std::string HtmlExportTrailer();

// Runs the prepared report (format loaded, request set) into the file at
// the system path; 0, or the system's error, or -1 when the run failed
// (the failure flag tells why). The old file stays unless the run
// succeeded.
std::int32_t ExportReportToFile(std::int32_t destination, const std::string& nativePath,
                                const std::string& reportName);
// Adds the prepared report's spreadsheet merge table to the end of the
// file at the system path (the merge's command file); 0, the system's
// error, or -1 when the file could not be read or the run failed. The
// file is rewritten whole and replaces the old one only when all went well.
std::int32_t AppendReportMergeTable(const std::string& nativePath);
