// The import run: drives one import from the open file to the closing
// report. It takes the company file for itself, shows the progress window,
// closes the window that edits the records about to be imported, hands the
// file record by record to the importer of the chosen import kind, logs
// every record an importer marked with a status code, and ends with a
// summary in the log file and on screen.
//
// Design notes
// - Status codes: negative codes (1 to 303) refuse a record, positive codes
//   (1 to 879) are warnings; a record keeps one code (NoteImportError).
//   Code -303 is the reader's own: a quote still open at the end of the
//   file; it outranks every other code of its record, whichever importer
//   reads it, since the record was cut short at the quote's line.
// - Besides its one code a record keeps every code noted for it with the
//   place it concerns (the record's first line unless the importer or the
//   reader named another, as the journal import does for each line of an
//   entry). The codes of a refused record become its refused lines, each
//   line with its reasons, which the summary window lists and the log
//   keeps after the counts.
// - Each importer reads one record per call, stores it in an update of its
//   own unless its code is negative, and ends with LogImportRecord; the run
//   does not look at what the importer returns.
// - The log is a file only the user may read, made anew in the company
//   file's folder for each run and deleted again when nothing was written
//   to it. It copies each logged record as it stood in the file, with the
//   columns that feed card numbers, expiry dates and bank account numbers
//   masked. A log that cannot be written never stops an import.
// - Stop in the progress window sets the failure flag; the run winds down
//   with the counts reached, and the summary says after which record it
//   stopped. Records already stored stay stored.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sys/cstring.h"

struct ImportRunSettings {
  std::int32_t importKind = 0;
  std::int32_t direction = 0;  // 0 none, 1 import, 2 export
  std::int32_t delimiterType = 1;
  bool firstRecordIsData = false;
  std::int32_t duplicateOption = 0;
  std::int32_t identificationOption = 0;
  // Index into string list 3001 (kinds other than sales and purchases).
  std::int32_t journalOption = 0;
  // Index into string list 532 (sales) or 533 (purchases).
  std::int32_t statusOption = 0;
  // Index into string list 3002 (journal option 3) or 3003 (option 4).
  std::int32_t journalSubOption = 0;
  // Sales and purchases: a card the file names that does not exist is
  // added (quick add) instead of refusing the transaction.
  bool addMissingCards = false;
  bool quiet = false;
  bool unattended = false;
  bool updateLockMode = false;
};

extern ImportRunSettings ImportSettings;

// The enabled fields of an import kind, from its 'Ints' field list.
class ImportFieldList {
 public:
  explicit ImportFieldList(std::int32_t kind = 0) { SetKind(kind); }
  // Reloads only when the kind changes.
  void SetKind(std::int32_t kind);
  std::int32_t Kind() const { return kind_; }
  std::int32_t Count() const { return static_cast<std::int32_t>(fields_.size()); }
  // The n-th enabled field number, counted from 1; 0 out of range.
  std::int16_t GetField(std::int32_t n) const;

 private:
  std::int32_t kind_ = -1;
  std::vector<std::int16_t> fields_;
};

std::int32_t CountImportFields(std::int32_t kind);
// The 'Ints' resource of an import kind's field list.
std::int16_t ImportFieldListResource(std::int32_t kind);

// Entry i: the file column (from 1) that feeds the field at list position
// i + 1, or 0 when that field is not imported.
extern std::vector<std::int16_t> ImportFieldOrder;

// The importer of an import kind: reads and stores one record per call.
using ImportRecordProc = void (*)();
void SetImporterOfKind(std::int32_t kind, ImportRecordProc importer);
ImportRecordProc ImporterOfKind(std::int32_t kind);
// The export of the chosen kind, run when the settings' direction is 2;
// handed in with the importers so that the import run stands alone.
void SetExportRun(ImportRecordProc run);

constexpr std::int32_t kImportQuoteOpenAtEnd = -303;
constexpr std::int32_t kImportCompanyFileBusy = -181;
constexpr std::int32_t kLastImportErrorCode = 303;
constexpr std::int32_t kLastImportWarningCode = 879;

struct ImportCountsRecord {
  std::int32_t clean = 0;
  std::int32_t rejected = 0;
  std::int32_t warnings = 0;
};

extern std::int32_t ImportStatusCode;
extern ImportCountsRecord ImportCounts;

// Keeps one status code for the current record: any error beats any
// warning; among warnings the smallest wins, among errors the one nearest
// to zero. The code is also kept as a reason of the record, at the place
// given (an absolute position of the file) or, without one, at the
// record's first line.
void NoteImportError(std::int32_t code);
void NoteImportErrorAt(std::int32_t code, std::int32_t position);
// Merges a code into the status code without keeping it as a reason (it
// was kept when it was noted).
void KeepImportStatusCode(std::int32_t code);
// Places the reasons noted since the last placing that have no place yet
// at the position (the start of the line just read).
void PlaceImportReasons(std::int32_t position);
// Starts a record: clears its status code and its reasons.
void BeginImportStatus();
// Clears the counts, the codes seen and the status code.
void ClearImportRunState();
bool ImportCodeSeen(std::int32_t code);

// Counts the finished record and logs it when its status code is not 0.
void LogImportRecord();

// The log (framework flag: 1 the import framework, 0 the bank statement
// import); false when it could not be made (the run goes on without it).
bool OpenImportLog(bool framework);
void CloseImportLog();
bool ImportLogInUse();
const sys::CString& ImportLogPath();
void WriteImportLogText(const char* text);

// Writes the closing lines to the log and, unless unattended, shows the
// summary dialog; the report text is kept for ImportSummaryReport and the
// refused lines, one line of text each, for ImportRefusedLinesReport.
void ShowImportSummary();
const sys::CString& ImportSummaryReport();
const sys::CString& ImportRefusedLinesReport();

// Makes every data character of the given columns (from 1) of a raw record
// a star, keeping delimiters, quotes and line ends.
void MaskImportRecordColumns(std::string& record, std::int32_t delimiterType, const std::set<std::int32_t>& columns);

void CloseImportTargetWindow();
// Whether the signed-on user is barred from a window kind whose data the
// import (or export) of the kind writes or reads: the window that edits its
// records, and for the journal and QIF imports the general journal and the
// accounts; with alert the refusal is shown.
bool IsImportKindRestricted(std::int32_t kind, bool alert);
void SetImportProgressTotal(std::int32_t total);
void SetImportProgressCurrent(std::int32_t current);

// Runs the import with the file open and the reader reset (the settings'
// direction 1); the open procedure of the run's window kind.
void RunImport();
void RunImportFromWindow();
// Asks for the file to import and opens it; false (with the failure flag
// set) when the user cancels.
bool ChooseImportFile();

constexpr std::int32_t kImportRunKind = 97;
void RegisterImportRun();
