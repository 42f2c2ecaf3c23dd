// The export window (kind 69): the open that other windows post to export
// the report they prepared (its format loaded, the request set, record list
// 331 naming it) to a file. The user names the file in the save dialog; the
// report then runs into it under a progress window headed with the report's
// name. The request's destination picks the form: fixed-column text,
// tab- or comma-separated text or an HTML table; the spreadsheet
// destination merges the report into its spreadsheet template
// (spreadsheet_merge.h) and the word-processor destination merges it with
// the word processor (report_merge.h); any other destination is written
// tab-separated.
#pragma once

#include <cstdint>

constexpr std::int32_t kReportExportKind = 69;

// The form an export of the destination is written in.
std::int32_t ExportWindowDestination(std::int32_t destination);
// Exports the prepared report; false when cancelled or not written.
bool ExportToFile();
void RegisterReportExportWindow();
