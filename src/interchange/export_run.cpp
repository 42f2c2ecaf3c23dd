// The export run (see the design notes in the header).
#include "interchange/export_run.h"

#include <algorithm>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/file_access.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "interchange/accountant_files.h"
#include "interchange/export_record_writer.h"
#include "interchange/export_selection.h"
#include "interchange/export_writer.h"
#include "interchange/import_dialogs.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "windows/progress_window.h"

// Runs a whole export, from the user's choices to a finished or deleted file. RunExportFile checks
// the kind, opens the progress window and calls RunExport, which holds one snapshot while
// ExportRecords builds the record list and writes it, either through WriteExportRecord or, for the
// accountants' kinds, through a list of records paired with their writers. ProgramFailureFlag is
// the shared stop signal: the loops test it on each pass, and FinishExportFile deletes the file
// when it is set. ExportCounts gathers the results for the summary.
ExportChoiceSettings ExportChoices;
ExportCountsRecord ExportCounts;

namespace {

constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kImportKindNames = 5051;
constexpr std::int16_t kItemNothingToExport = 85;
constexpr std::int16_t kItemProgressMessage = 80;
constexpr std::int16_t kItemProgressHeading = 83;
constexpr std::int16_t kItemWrittenCount = 138;
constexpr std::int16_t kItemUnreadableCount = 139;
constexpr std::int16_t kItemUnreadableNotice = 140;
constexpr std::int32_t kRunStopButton = 9401;
constexpr std::int16_t kAccountIndexByNumber = 2;
// The records the run reads together ahead of writing them, one statement.
constexpr std::int32_t kRecordsReadAhead = 64;
// The journal lines a journal run reads at once with their texts.
constexpr std::int32_t kLinesReadAhead = 1024;

// Outlives the run that made it, so that ExportSummaryReport can hand it out until the next run
// replaces it.
sys::CString SummaryReport;

sys::CString WithCount(std::int16_t item, std::int32_t count) {
  sys::CString text = GetIndString(kRunTexts, item);
  SubstituteParams(text, LongToString(count).c_str(), "", "", "");
  return text;
}

void WriteHeaderLine(const std::vector<std::int16_t>& fields) {
  for (const std::int16_t field : fields) {
    std::string name = ExportFieldName(ImportSettings.importKind, field).c_str();
    // Field names may end in a colon, as labels do; one is dropped, so "Name:" becomes the heading
    // "Name".
    if (!name.empty() && name.back() == ':') name.pop_back();
    WriteExportField(name.c_str(), ',', ExportValueKind::kProgramValue);
  }
  EndExportRecord();
}

// The accounts in number order, as the tilde-separated file lists them.
std::vector<std::int32_t> AccountsByNumber() {
  std::vector<std::int32_t> ids;
  // The walk keeps its place in the index between calls, and an id of 0 ends it. The ids are
  // collected first so that the writers do not run in the middle of the walk.
  for (std::int32_t id = FirstRecordId(kRecordTypeAccount, kAccountIndexByNumber); id != 0;
       id = NextRecordId(kRecordTypeAccount, kAccountIndexByNumber)) {
    ids.push_back(id);
  }
  return ids;
}

// What an accountants' file writes for each of the records the run hands
// over: the accounts first (kind 43), the list's records, then, for the
// account-balance file with its period records, each account again.
struct AccountantRecord {
  std::int32_t id;
  bool (*write)(std::int32_t id);
};

// These two fix the kind argument, so that both writers fit the one-argument pointer in
// AccountantRecord.
bool WriteTrLine(std::int32_t id) { return WriteAccountantJournalLine(kTildeFileKind, id); }
bool WriteEightFieldLine(std::int32_t id) { return WriteAccountantJournalLine(kEightFieldJournalKind, id); }

// Makes the whole work list before anything is written, so the progress total is known at the
// start. Three accounts and five listed lines give eight entries for the tilde file; four listed
// accounts with period records give eight for the account-balance file.
std::vector<AccountantRecord> AccountantRecords(std::int32_t kind, const std::int32_t* listed, std::int32_t count) {
  std::vector<AccountantRecord> records;
  if (kind == kTildeFileKind) {
    for (const std::int32_t id : AccountsByNumber()) records.push_back({id, WriteTildeAccountLine});
  }
  // A kind that matches none of the three tests gets the quoted journal writer.
  bool (*write)(std::int32_t) = kind == kAccountBalanceFileKind ? WriteAccountantExportAccounts
                                : kind == kTildeFileKind        ? WriteTrLine
                                : kind == kEightFieldJournalKind ? WriteEightFieldLine
                                                                 : WriteQuotedJournalLine;
  for (std::int32_t i = 0; i < count; ++i) records.push_back({listed[i], write});
  if (kind == kAccountBalanceFileKind && ExportChoices.periodRecords) {
    // A second pass over the same ids, so the period records follow after the last account instead
    // of alternating with the accounts.
    for (std::int32_t i = 0; i < count; ++i) records.push_back({listed[i], WriteAccountantExportJournal});
  }
  return records;
}

// The two remaining accountants' kinds start straight with their records.
void WriteAccountantHeader(std::int32_t kind) {
  if (kind == kAccountBalanceFileKind) WriteAccountBalanceCompanyLine();
  if (kind == kTildeFileKind) WriteTildeHeaderLine(ExportFilters.startDate, ExportFilters.endDate);
}

void MakeSummary() {
  // Built from the counts alone, after a failed run as well; the line for unreadable records
  // appears when there were some.
  SummaryReport = WithCount(kItemWrittenCount, ExportCounts.written) + "\r\n";
  if (ExportCounts.unreadable > 0) SummaryReport += WithCount(kItemUnreadableCount, ExportCounts.unreadable) + "\r\n";
}

// Tells the user how many records went out, and how many could not be
// read when some could not.
void ShowExportSummary() {
  // One message is shown, not two: the plain count when everything could be read, otherwise the
  // notice with the number of unreadable records.
  if (ExportCounts.unreadable == 0) {
    ShowMessage(WithCount(kItemWrittenCount, ExportCounts.written).c_str());
    return;
  }
  sys::CString notice = GetIndString(kRunTexts, kItemUnreadableNotice);
  SubstituteParams(notice, LongToString(ExportCounts.unreadable).c_str(), "", "", "");
  ShowMessage(notice.c_str());
}

// Writes the last block, closes the file and deletes it when the run
// failed or wrote nothing.
void FinishExportFile() {
  // The flush stands before the test so that the failure flag and the byte count are looked at
  // with the last block already sent.
  FlushExportOutput();
  const bool keep = ProgramFailureFlag == 0 && ExportBytesWritten() > 0;
  // The path is copied before the close, so the delete does not depend on what closing leaves in
  // ImportReader.
  const sys::CString path = ImportReader.filePath;
  CloseImportFile();
  if (!keep && path.GetLength() > 0) FSDelete(path.c_str());
}

}  // namespace

bool IsExportKindOffered(std::int32_t kind) { return ExportRecordType(kind) != 0; }

// Several kinds share a record type and differ in which records and fields they write. The 0 of
// the default doubles as "not offered" in IsExportKindOffered, so a kind missing here is refused
// by RunExportFile.
std::int16_t ExportRecordType(std::int32_t kind) {
  switch (kind) {
    case 1:
    case 25:
    case kAccountBalanceFileKind: return 4;
    case 2:
    case 3: return 5;
    case 4:
    case 26: return 32;
    case 5:
    case 21:
    case 22:
    case 23:
    case 27:
    case kTildeFileKind:
    case kEightFieldJournalKind:
    case kQuotedJournalKind: return 7;
    case 6:
    case 7:
    case 8:
    case 9: return 11;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18: return 16;
    case 19: return 30;
    case 20: return 36;
    case 24: return 13;
    case 28: return 20;
    case 29: return 14;
    default: return 0;
  }
}

// Turns the user's ordering around: ImportFieldOrder holds, for each field of the list, the column
// it goes to, counted from 1, and the result holds the field number for each column.
std::vector<std::int16_t> ExportFieldNumbers() {
  const ImportFieldList list(ImportSettings.importKind);
  std::vector<std::int16_t> fields;
  for (std::size_t p = 0; p < ImportFieldOrder.size(); ++p) {
    const std::int16_t position = ImportFieldOrder[p];
    // A position of 0 or less marks a field that is not exported.
    if (position <= 0) continue;
    // Columns may be named in any order, so the vector grows to the highest seen so far. A column
    // that no field claims keeps 0.
    if (fields.size() < static_cast<std::size_t>(position)) fields.resize(static_cast<std::size_t>(position), 0);
    // Example: positions {2, 0, 1} put the first list field in column 2 and the third in column 1,
    // and leave the second out. If two fields name one column, the later one stays.
    fields[static_cast<std::size_t>(position - 1)] = list.GetField(static_cast<std::int32_t>(p) + 1);
  }
  return fields;
}

// Exports use the import's field names, so headings match what an import of the same kind shows.
sys::CString ExportFieldName(std::int32_t kind, std::int16_t field) { return ImportFieldName(kind, field); }

namespace {

void RunAccountantExport(std::int32_t kind, const sys::CString& title, const sys::CString& message, bool allowEmpty) {
  const bool quiet = ImportSettings.quiet;
  // After a failure the list may not have been built, so its count is taken as 0.
  const std::int32_t count = ProgramFailureFlag == 0 ? RecordListCount(kExportRecordList) : 0;
  const std::vector<AccountantRecord> records = AccountantRecords(kind, RecordListBlock(kExportRecordList), count);
  const auto total = static_cast<std::int32_t>(records.size());
  // The total includes the accounts put in front for the tilde file, so that kind counts as empty
  // when there are neither accounts nor listed lines.
  if (ProgramFailureFlag == 0 && total == 0 && !allowEmpty) {
    if (!quiet) AlertFromStringList(kRunTexts, kItemNothingToExport);
    ProgramFailureFlag = 1;
  }
  if (ProgramFailureFlag != 0) return;
  if (!quiet) UpdateProgress(0, total, title.c_str(), message.c_str());
  // Written after the check for an empty run, so a refused run puts no header in the file.
  WriteAccountantHeader(kind);
  for (std::int32_t i = 0; i < total && ProgramFailureFlag == 0; ++i) {
    if (records[static_cast<std::size_t>(i)].write(records[static_cast<std::size_t>(i)].id)) {
      // Entries are counted, not distinct records: an account written with its period records adds
      // two.
      ++ExportCounts.written;
    } else {
      ++ExportCounts.unreadable;
    }
    if (!quiet) UpdateProgress(i + 1, total, title.c_str(), message.c_str());
  }
}

void ExportRecords(const sys::CString& title, const sys::CString& message, bool allowEmpty) {
  const bool quiet = ImportSettings.quiet;
  const std::int32_t kind = ImportSettings.importKind;
  // Reset before anything can fail, so a run that stops early does not report the counts of the
  // one before.
  ExportCounts = ExportCountsRecord{};
  if (!quiet) SetProgressMessage(message.c_str(), true);
  const std::vector<std::int16_t> fields = ExportFieldNumbers();
  if (ProgramFailureFlag == 0) {
    // The selection has to be registered first, because the list is built from it.
    RegisterExportSelection();
    BuildRecordList(kExportRecordList);
  }
  // The accountants' files have fixed layouts, so this path leaves the chosen fields and the
  // heading line aside. Both paths free the record list, after a failure too.
  if (IsAccountantExportKind(kind)) {
    RunAccountantExport(kind, title, message, allowEmpty);
    FreeRecordList(kExportRecordList);
    return;
  }
  const std::int32_t total = RecordListCount(kExportRecordList);
  if (ProgramFailureFlag == 0 && total == 0 && !allowEmpty) {
    if (!quiet) AlertFromStringList(kRunTexts, kItemNothingToExport);
    ProgramFailureFlag = 1;
  }
  if (ProgramFailureFlag == 0) {
    if (!quiet) UpdateProgress(0, total, title.c_str(), message.c_str());
    // The heading line is left out when the user has said that the first record is data.
    if (!ImportSettings.firstRecordIsData) WriteHeaderLine(fields);
    const std::int16_t recordType = ExportRecordType(kind);
    std::uint32_t companyFlags = 0;
    // Read once here and handed to each write, instead of once per record.
    GetCompanyFlagWord(&companyFlags);
    const bool linesAhead = ExportReadsLinesAhead(kind);
    const std::int32_t chunk = linesAhead ? kLinesReadAhead : kRecordsReadAhead;
    for (std::int32_t i = 0; i < total && ProgramFailureFlag == 0; ++i) {
      // The block is fetched again on each pass, so no pointer into the list is held across the
      // writes and the progress calls.
      const std::int32_t* ids = RecordListBlock(kExportRecordList);
      // At the start of a chunk the next ids are read together, cut short at the end of the list:
      // 2500 lines are read as 1024, 1024 and 452.
      if (i % chunk == 0 && linesAhead) ReadExportLinesAhead(ids + i, std::min(chunk, total - i));
      // Other kinds use the smaller chunk: 150 records are read ahead as 64, 64 and 22.
      // WriteExportRecord then takes them into use one by one.
      if (i % chunk == 0 && !linesAhead) ReadRecordsAhead(recordType, ids + i, std::min(chunk, total - i));
      const std::int32_t id = ids[i];
      if (WriteExportRecord(kind, fields, recordType, id, companyFlags)) {
        ++ExportCounts.written;
      } else {
        ++ExportCounts.unreadable;
      }
      if (!quiet) UpdateProgress(i + 1, total, title.c_str(), message.c_str());
    }
  }
  FreeRecordList(kExportRecordList);
}

}  // namespace

// The selection and the records go out as one snapshot of the file holds them.
void RunExport(const sys::CString& title, const sys::CString& message, bool allowEmpty) {
  BeginHeldReads();
  // Dropped before the run so that nothing looked up under an earlier snapshot is used, and again
  // afterwards because the values hold just for this one.
  ForgetExportRunReads();
  ExportRecords(title, message, allowEmpty);
  ForgetExportRunReads();
  EndHeldReads();
}

void RunExportFile() {
  const bool quiet = ImportSettings.quiet;
  const std::int32_t kind = ImportSettings.importKind;
  const sys::CString kindName = GetIndString(kImportKindNames, static_cast<std::int16_t>(kind));
  const sys::CString title = GetIndString(kRunTexts, kItemProgressHeading);
  sys::CString message = GetIndString(kRunTexts, kItemProgressMessage);
  SubstituteParams(message, kindName.c_str(), "", "", "");
  // A refused kind sets the flag and goes on instead of returning, so that the file is still
  // closed and deleted and the settings are reset below.
  if (!IsExportKindOffered(kind) || IsImportKindRestricted(kind, !quiet)) ProgramFailureFlag = 1;
  // Kept in a variable because the flag may change during the run, and the window must be closed
  // exactly when it was opened.
  const bool windowOpen = !quiet && ProgramFailureFlag == 0;
  if (windowOpen) {
    OpenProgressWindow(nullptr);
    SetProgressTitle(title.c_str(), kRunStopButton, false, "");
  }
  // Set before the run, so that it is in force from the first field written.
  SetExportFormulaGuard(ExportChoices.guardFormulas);
  // An empty selection is not allowed here: it sets the failure flag, and the file is then
  // deleted.
  if (ProgramFailureFlag == 0) RunExport(title, message, false);
  if (windowOpen) {
    // Closing the window keeps the failure flag a Stop set.
    const std::int32_t failure = ProgramFailureFlag;
    ProgramFailureFlag = 0;
    CloseProgressWindow();
    ProgramFailureFlag = failure;
  }
  // Finishing comes before the message, so the user is told of success with the file already
  // closed, and the flag tested below includes what happened up to then.
  FinishExportFile();
  MakeSummary();
  if (!quiet && !ImportSettings.unattended && ProgramFailureFlag == 0) ShowExportSummary();
  // The direction and the field order belong to this run; clearing them keeps them from carrying
  // over into the next import or export.
  ImportSettings.direction = 0;
  ImportFieldOrder.clear();
}

// Returns a reference to the stored text, which changes when another run finishes; copy it to keep
// it longer.
const sys::CString& ExportSummaryReport() { return SummaryReport; }
