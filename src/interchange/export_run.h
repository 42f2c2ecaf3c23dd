// The export run: writes one export file from start to end once the export
// dialogs have chosen the kind, the delimiter, the fields and their order,
// the filters, and created the empty file. It chooses the records (record
// list 379), writes the header line of field names unless the first record
// is data, hands each record to the record writer, and finishes the file:
// the last block is written, the file closed, and deleted again when the
// run failed or wrote nothing.
//
// Design notes
// - The run is the export direction (2) of the import run's window kind;
//   RunImport hands it over here.
// - Kinds offered: the delimited exports whose records the program can
//   write (IsExportKindOffered) and the accountants' files (kinds 41, 43,
//   44 and 46), which have no field choice and no header of field names. An empty selection is a failure: the alert
//   says so and no file is left.
// - A record that cannot be read is left out of the file and counted; the
//   summary says how many, and the run shows it when there were any.
// - Export choices: the formula guard (on unless turned off) and the
//   writing of card and bank details in clear (off unless the user asks).
#pragma once

#include <cstdint>
#include <vector>

#include "sys/cstring.h"

struct ExportChoiceSettings {
  bool guardFormulas = true;
  bool sensitiveInClear = false;
  // The account-balance file: the month its balances are at (0 January to
  // 11 December, 12 the year-end adjustment period) and whether it carries
  // the journal detail of each account.
  std::int32_t month = 0;
  bool periodRecords = false;
};

extern ExportChoiceSettings ExportChoices;

struct ExportCountsRecord {
  std::int32_t written = 0;
  std::int32_t unreadable = 0;
};

extern ExportCountsRecord ExportCounts;

// Whether the export menus offer the kind.
bool IsExportKindOffered(std::int32_t kind);
// The record type the kind's records are of; 0 for a kind without export.
std::int16_t ExportRecordType(std::int32_t kind);
// The chosen fields in output order (from the matching window's export
// positions in ImportFieldOrder).
std::vector<std::int16_t> ExportFieldNumbers();
// The header line's name of a field of the kind.
sys::CString ExportFieldName(std::int32_t kind, std::int16_t field);

// Writes the file into the open export output; the failure flag tells a
// failed or empty run. The title and message are the progress window's.
void RunExport(const sys::CString& title, const sys::CString& message, bool allowEmpty);
// The whole export of the run's window kind: progress window, RunExport,
// the file's end and the summary.
void RunExportFile();
// The counts of the last export in words.
const sys::CString& ExportSummaryReport();
